/*
 * Answers questions about exams, mark sequences and badge types by walking their tables from one
 * end until a record fits. The exam lookups first narrow the table to the active event. The
 * badge-type lookups share withBadgeType, which opens, searches and closes the table and hands the
 * match to a callback. BUILDNAMEBLOCK stands apart: it formats the current record of a server its
 * caller holds.
 */
#include "data/lookups.h"

#include "data/abzeichentyp.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/table_messages.h"
#include "platform/runtime/strings.h"

namespace velm::data {

// The literals are split after \xfc because a hex escape takes in every hex digit that follows,
// and the "f" of "fung" is one.
const char* const kNoFurtherExamNumberMessage =
    "F\xfcr diese Veranstaltung kann keine weitere Pr\xfc"
    "fung angelegt werden: "
    "die Pr\xfc"
    "fungsnummern 001 bis 999 sind vergeben.";

namespace {

// The active event's exams in number order: order 2 (VANS) scoped to the event number.
void scopeToActiveEvent(PRSTAMM& exams, const std::string& eventNumber)
{
    // The order is selected first because the scope applies to the order in use. Equal top and
    // bottom values leave just this event's exams visible.
    exams.SETORDER(2);
    exams.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(eventNumber));
    exams.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(eventNumber));
}

}  // namespace

std::uint32_t GETNOTENFOLGE(const DataHost& host, std::string_view markSequenceId)
{
    NOTFOL sequences(host, OpenArgs::forReading());  // only read
    const std::uint32_t found = GETNOTENFOLGE(sequences, markSequenceId);
    sequences.CLOSE();
    return found;
}

std::uint32_t GETNOTENFOLGE(NOTFOL& sequences, std::string_view markSequenceId)
{
    // Ten blanks are added before the cut, so "A19" becomes "A19" and seven blanks, the form in
    // which a ten-character field holds it. The comparison below is exact, including case.
    const std::string key = rt::Left(std::string(markSequenceId) + std::string(10, ' '), 10);
    std::uint32_t found = 0;
    for (sequences.GOTOP(); !sequences.eof(); sequences.SKIP(1)) {
        if (sequences.ID() == key) {
            found = sequences.RECNO();
            break;
        }
    }
    return found;
}

rt::Result<std::string> GETNEXTPRNUM(const DataHost& host)
{
    PRSTAMM exams(host);
    // Going on with a closed table would look like an event without exams and hand out "001", a
    // number that may be in use.
    if (!exams.isOpen())
        return rt::fail(exams.statusKind(), exams.STATUS());
    scopeToActiveEvent(exams, host.CVANUMMER());
    exams.GOBOTTOM();
    // An exam number of another form (written by another program) is passed over.
    const long long next = dbs::numberBackFromHere(exams, "PRNUM", kExamNumberForm).value_or(0) + 1;
    exams.clearScope();
    exams.CLOSE();
    // The check comes after the close, so a refused number leaves no table open.
    if (next > 999)
        return rt::fail(kNoFurtherExamNumberMessage);
    // With "041" as the highest number the result is "042"; an event without a number in this form
    // starts at "001".
    return rt::StrZero(static_cast<double>(next), 3);
}

std::string BUILDNAMEBLOCK(const dbs::DataServer& person)
{
    auto part = [&](std::string_view field) { return rt::AllTrim(dbs::asText(person.FIELDGET(field))); };
    auto withBlank = [](std::string text) { return text.empty() ? text : text + ' '; };
    // The blank after VNAME is written even when VNAME is empty, while the other parts bring a
    // blank only when they have text.
    return withBlank(part("ANREDE")) + withBlank(part("ACADEMIC")) + part("VNAME") + ' ' +
           withBlank(part("ARISTO")) + part("NNAME");
}

std::uint32_t GETPRSATZ(const DataHost& host, std::string_view examNumber)
{
    PRSTAMM exams(host, OpenArgs::forReading());  // only read
    scopeToActiveEvent(exams, host.CVANUMMER());
    std::uint32_t found = 0;
    int examined = 0;
    for (exams.GOTOP(); !exams.eof(); exams.SKIP(1)) {
        // The count rises before the test, so the 500th exam is still compared and the 501st ends
        // the search with 0.
        if (++examined > 500)
            break;
        // Compared as text, so the caller must pass the full form: "001" is found, "1" is not.
        if (exams.PRNUM() == examNumber) {
            found = exams.RECNO();
            break;
        }
    }
    exams.clearScope();
    exams.CLOSE();
    return found;
}

namespace {

// Walks the badge types from the top and hands the first whose ID reads as `id` to `take`.
// The table is only read: one the system lets read but not write serves. One that cannot
// be read fails with the table's name and the reason.
template <typename Take>
rt::Status withBadgeType(const DataHost& host, double id, Take take)
{
    ABZEICHENTYP types(host, OpenArgs::forReading());
    if (!types.isOpen())
        return rt::failAs(types.statusError(), tableErrorLine(types.CNAME(), types.statusError()));
    for (types.GOTOP(); !types.eof(); types.SKIP(1)) {
        // IDs are compared as numbers, so leading zeros do not matter: "0000000101" matches 101.
        if (rt::Val(types.ID()) == id) {
            // The callback must copy what it needs, since the server closes right afterwards.
            // Without a match it is not called, the status is still success, and the caller's
            // preset values stand.
            take(types);
            break;
        }
    }
    types.CLOSE();
    return {};
}

}  // namespace

rt::Result<std::array<std::string, 4>> GETABZDRUBEZ(const DataHost& host, double badgeTypeId)
{
    auto sourced = badgeTypePrintTexts(host, badgeTypeId);
    if (!sourced)
        return sourced.failure();
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = (*sourced)[i].text;
    return texts;
}

rt::Result<std::array<dbs::SourcedText, 4>> badgeTypePrintTexts(const DataHost& host, double badgeTypeId)
{
    // These single blanks remain when no type matches; a matching type with an empty field gives
    // "" instead, so the two cases differ.
    std::array<dbs::SourcedText, 4> texts{{{" "}, {" "}, {" "}, {" "}}};
    const rt::Status read = withBadgeType(host, badgeTypeId, [&](const ABZEICHENTYP& type) {
        const dbs::TextSource from = dbs::sourceOf(type);
        texts = {{{rt::AllTrim(type.KURZ()), from},
                  {rt::AllTrim(type.DRUBEZ()), from},
                  {rt::AllTrim(type.BEZEICH()), from},
                  {rt::AllTrim(type.NOFOL()), from}}};
    });
    if (!read)
        return read.failure();
    return texts;
}

rt::Result<std::array<double, 3>> GETABZVALIDATE(const DataHost& host, double badgeTypeId)
{
    // A type whose three minimums are all zero gives the same answer as no matching type.
    std::array<double, 3> minimums{0, 0, 0};
    const rt::Status read = withBadgeType(host, badgeTypeId, [&](const ABZEICHENTYP& type) {
        minimums = {type.NOTEMIN(), type.NOTESP(), type.NOTEAV()};
    });
    if (!read)
        return read.failure();
    return minimums;
}

}  // namespace velm::data
