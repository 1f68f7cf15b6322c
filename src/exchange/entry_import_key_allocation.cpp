/*
 * Makes new keys for horses and riders by finding the highest number in a key range and counting
 * on from it, in the master tables or in the event's. The two horse methods search in whatever
 * index order was set last, so SETPFISOORDER or SETPFIDORDER must be called first; GETRPNR sets
 * its own. Both horse methods remember their keys in ALISTE1 and ALISTE2, but with the roles
 * swapped, and the order calls empty the lists. No key is stored here: that is left to the caller.
 */
#include "exchange/entry_import_key_allocation.h"

#include "data/tournament/tournament_server.h"
#include "platform/dbserver/numbered_keys.h"
#include "platform/runtime/strings.h"

#include <cstdio>

namespace velm::exchange {
namespace {

// An unknown class gives a server that was never opened instead of a null pointer, so isOpen()
// reports it.
std::unique_ptr<dbs::DbServer> open(const data::DataHost& host, const char* className)
{
    const auto* table = data::tournament::findTable(className);
    if (!table)
        return std::make_unique<dbs::DbServer>();
    return std::make_unique<data::tournament::TournamentServer>(*table, host);
}

// `prefix` followed by `number` in `digits` zero-filled digits; refused when it does not fit.
rt::Result<std::string> key(std::string_view prefix, long long number, int digits)
{
    char text[32];
    // The width is only a minimum, so a number that is too big comes out longer and is caught
    // below: 7 in five digits with "#5" gives "#500007", while 100000 is refused.
    std::snprintf(text, sizeof text, "%0*lld", digits, number);
    if (static_cast<int>(std::string_view(text).size()) > digits)
        return rt::fail(rt::ErrorKind::Invalid, std::string(kRangeExhaustedText) + std::string(prefix));
    return std::string(prefix) + text;
}

// The list look-up with exact matching off: an element matches when it begins with the
// text looked for.
std::optional<std::size_t> findNonExact(const std::vector<std::string>& list, std::string_view wanted)
{
    for (std::size_t n = 0; n < list.size(); ++n)
        if (std::string_view(list[n]).substr(0, wanted.size()) == wanted)
            return n;
    return std::nullopt;
}

}  // namespace

GETKATCSCHLUESSEL::GETKATCSCHLUESSEL(const data::DataHost& host, bool LPARCHIV, bool LRARCHIV)
    : OPF(open(host, "PF")), OPFERD(open(host, "PFERD")), ORT(open(host, "RT")),
      OREITER(open(host, "REITER")), LPARCHIV_(LPARCHIV), LRARCHIV_(LRARCHIV)
{}

GETKATCSCHLUESSEL::~GETKATCSCHLUESSEL()
{
    DESTROY();
}

bool GETKATCSCHLUESSEL::isOpen() const
{
    // One null test is enough, as DESTROY releases all four tables together.
    return OPF && OPF->isOpen() && OPFERD->isOpen() && ORT->isOpen() && OREITER->isOpen();
}

// Tables already released are skipped, so an empty text does not prove that the tables are open.
std::string GETKATCSCHLUESSEL::status() const
{
    for (const auto* table : {&OPFERD, &OPF, &OREITER, &ORT})
        if (*table && !(*table)->isOpen())
            return (*table)->STATUS();
    return {};
}

// Can be called again, as the destructor does, because released tables are skipped. The key
// methods must not be called afterwards: they use the tables unchecked.
void GETKATCSCHLUESSEL::DESTROY()
{
    for (auto* table : {&OPFERD, &OPF, &OREITER, &ORT})
        if (*table) {
            (void)(*table)->COMMIT();  // the key look-ups only read: there is nothing to write
            (*table)->CLOSE();
            table->reset();
        }
    ALISTE1.clear();
    ALISTE2.clear();
}

// The old scope goes before GOTOP, which would otherwise stop at the first record of that range.
void GETKATCSCHLUESSEL::SETPFIDORDER()
{
    OPFERD->SETORDER(1);
    OPF->SETORDER(3);
    for (dbs::DbServer* table : {OPFERD.get(), OPF.get()}) {
        table->clearScope();
        table->GOTOP();
    }
    ALISTE1.clear();
    ALISTE2.clear();
}

void GETKATCSCHLUESSEL::SETPFISOORDER()
{
    OPFERD->SETORDER(3);
    OPF->SETORDER(6);
    for (dbs::DbServer* table : {OPFERD.get(), OPF.get()}) {
        table->clearScope();
        table->GOTOP();
    }
    ALISTE1.clear();
    ALISTE2.clear();
}

// With the prefix as both bounds, only keys that begin with it remain. Zero-filled digits sort
// like numbers, so the last record holds the highest. The scope stays set on return.
std::optional<long long> GETKATCSCHLUESSEL::highest(dbs::DbServer& server, std::string_view field,
                                                    std::string_view prefix, int digits)
{
    const dbs::FieldValue bound{std::string(prefix)};
    server.ORDERSCOPE(dbs::ScopeSide::Top, bound);
    server.ORDERSCOPE(dbs::ScopeSide::Bottom, bound);
    server.GOBOTTOM();
    // A key of the range in another form (typed by hand, "#1ABC") is no number of it.
    return dbs::numberBackFromHere(server, field, {prefix, digits});
}

// Keeps the keys of a run apart while none is stored: after a highest number of 41, three calls
// give 42, 43 and 44.
void GETKATCSCHLUESSEL::runCounter(bool continueRun)
{
    NCOUNT = continueRun ? NCOUNT + 1 : 1;
}

// ALISTE1 holds the old keys here and ALISTE2 the new ones. A known old key returns its earlier
// result without moving the counter.
rt::Result<std::string> GETKATCSCHLUESSEL::GETISOSCHLUESSEL(std::string_view oldKey, bool continueRun)
{
    if (!ALISTE1.empty() && oldKey != kNoOldKey)
        if (auto known = findNonExact(ALISTE1, oldKey))
            return ALISTE2[*known];
    runCounter(continueRun);
    const long long step = static_cast<long long>(NCOUNT);
    rt::Result<std::string> made = std::string();
    if (LPARCHIV_) {
        const auto inMaster = highest(*OPFERD, "ISOSCHL", "XXXC1", 10);
        long long candidate = inMaster ? *inMaster + step : 9600000000LL;
        made = key("XXXC1", candidate, 10);
        // The event may already use the number that is next in the master, so the count then goes
        // on from the event's highest.
        if (made && OPF->SEEK(dbs::FieldValue(*made))) {
            const auto inEvent = highest(*OPF, "ISOSCHL", "XXXC1", 10);
            candidate = inEvent ? *inEvent + step : 9600000000LL;
            made = key("XXXC1", candidate, 10);
        }
    } else {
        const auto inEvent = highest(*OPF, "ISOSCHL", "XXXC0", 10);
        made = key("XXXC0", inEvent ? *inEvent + step : 9100000000LL, 10);
    }
    if (made && oldKey != kNoOldKey) {
        ALISTE1.emplace_back(oldKey);
        ALISTE2.push_back(*made);
    }
    return made;
}

// The lists are the other way round here: ALISTE1 holds the new keys, ALISTE2 the old ones.
rt::Result<std::string> GETKATCSCHLUESSEL::GETPFID(std::string_view oldKey, bool continueRun)
{
    if (!ALISTE1.empty()) {
        const auto known = findNonExact(ALISTE2, oldKey);
        // A full key is "#", one range digit and eight digits, ten characters in all.
        if (known && ALISTE1[*known].size() == 10) {
            runCounter(continueRun);
            return ALISTE1[*known];
        }
    }
    runCounter(continueRun);
    const long long step = static_cast<long long>(NCOUNT);
    rt::Result<std::string> made = std::string();
    if (LPARCHIV_) {
        const auto inMaster = highest(*OPFERD, "PFSCHL", "#4", 8);
        made = key("#4", inMaster ? *inMaster + step : 0, 8);
        if (made && OPF->SEEK(dbs::FieldValue(*made))) {
            const auto inEvent = highest(*OPF, "PFSCHL", "#4", 8);
            made = key("#4", inEvent ? *inEvent + step : 0, 8);
        }
    } else {
        const auto inEvent = highest(*OPF, "PFSCHL", "#1", 8);
        // An empty range starts at 0; a run whose keys are not stored meanwhile counts on
        // from the run counter.
        made = key("#1", inEvent ? *inEvent + step : continueRun ? step : 0, 8);
    }
    OPF->clearScope();
    OPF->GOTOP();
    if (made) {
        ALISTE1.push_back(*made);
        ALISTE2.emplace_back(oldKey);
    }
    return made;
}

// Uses neither run counter nor lists, so the number must be stored before the next call, which
// would otherwise return it again.
rt::Result<std::string> GETKATCSCHLUESSEL::GETRPNR()
{
    if (LRARCHIV_) {
        OREITER->SETORDER(2);
        const auto last = highest(*OREITER, "RPNR", "#5", 5);
        return key("#5", last && *last > 0 ? *last + 1 : 1, 5);
    }
    ORT->SETORDER(2);
    ORT->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(std::string("#0")));
    ORT->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(std::string("#4")));
    ORT->GOBOTTOM();
    // All six digits after "#" count as the number, so "#099999" is followed by "#100000".
    const long long last = dbs::numberBackFromHere(*ORT, "RPNR", {"#", 6}).value_or(0);
    // The event's numbers end below the master range "#5".
    if (last + 1 >= 500000)
        return rt::fail(rt::ErrorKind::Invalid, std::string(kRangeExhaustedText) + "#0 - #4");
    return key("#", last > 0 ? last + 1 : 1, 6);
}

}  // namespace velm::exchange
