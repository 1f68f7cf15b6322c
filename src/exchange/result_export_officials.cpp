// The persons who officiate in the result document: the jury of a dressage competition and
// the officials block of the exported competitions and the event's officials table.

#include "exchange/result_export.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <set>

namespace velm::exchange {
namespace {

// The role codes in the order they are tried, with their role texts.
struct Role {
    const char* code;
    // Not unique: "JP" and "VP" both give "President", so only the element around it tells a judge
    // from a veterinarian.
    const char* text;
};
constexpr Role kRoles[] = {{"JP", "President"}, {"JM", "Member"},    {"JF", "Foreign"}, {"SC", "Chief"},
                           {"SA", "Assistant"}, {"VP", "President"}, {"VF", "Foreign"}, {"VA", "Assistant"},
                           {"PC", "Chief"},     {"PA", "Assistant"}, {"TD", "TD"}};

// The passes over the officials table: the role code and the element each writes.
struct OfficialPass {
    // Compared with the first two characters of a record's ROLE, so a longer role still finds its
    // pass.
    const char* code;
    const char* element;
    // Eventing writes the role only when the export kind is "EV".
    enum class RoleAttribute { Always, Eventing, Never } role;
    bool dressageToo;  // written in a dressage export
};
// clang-format off
constexpr OfficialPass kPasses[] = {
    {"JP", "Judge",             OfficialPass::RoleAttribute::Always,   true},
    {"JM", "Judge",             OfficialPass::RoleAttribute::Always,   true},
    {"PC", "CourseDesigner",    OfficialPass::RoleAttribute::Always,   false},
    {"PA", "CourseDesigner",    OfficialPass::RoleAttribute::Always,   false},
    {"TD", "TechnicalDelegate", OfficialPass::RoleAttribute::Never,    true},
    {"SC", "Steward",           OfficialPass::RoleAttribute::Always,   true},
    {"SA", "Steward",           OfficialPass::RoleAttribute::Always,   true},
    {"VP", "Veterinarian",      OfficialPass::RoleAttribute::Eventing, true},
    {"VF", "Veterinarian",      OfficialPass::RoleAttribute::Eventing, true},
    {"VA", "Veterinarian",      OfficialPass::RoleAttribute::Eventing, true},
};
// clang-format on

// GETROLEDIRECT: a code matches when it begins with the table's code.
std::string roleOfCode(const std::string& code)
{
    // A blank code gives "unknown", but a code missing from the table is returned unchanged.
    if (rt::EmptyText(code))
        return "unknown";
    for (const Role& role : kRoles)
        if (code.compare(0, 2, role.code) == 0)
            return role.text;
    return code;
}

// Characters `from` (1-based) to `from + length - 1` of a text, fewer where it is shorter.
std::string piece(const std::string& text, std::size_t from, std::size_t length)
{
    // The start is checked first because substr throws when it lies beyond the end of the text.
    return from - 1 < text.size() ? text.substr(from - 1, length) : std::string();
}

}  // namespace

// Splits at the last blank: "First Middle Last" gives "First Middle" and "Last", and a single word
// becomes the family name. The name must come in trimmed, since a trailing blank would be taken as
// the split and leave the family name empty; both callers here trim it.
SplitName SPLITPERSONNAME(std::string_view name)
{
    const std::size_t blank = name.find_last_of(' ');
    if (blank == std::string_view::npos)
        return {{}, std::string(name)};
    return {rt::AllTrim(name.substr(0, blank)), rt::AllTrim(name.substr(blank + 1))};
}

// The codes stand in one text, three characters for each position counted from 1: position 2 reads
// characters 4 to 6, position 8 characters 22 to 24. A text that ends earlier gives an empty
// nation.
std::string GETNF(int position, const std::string& codes)
{
    return rt::AllTrim(piece(codes, static_cast<std::size_t>(3 * position - 2), 3));
}

// Works like GETNF but with two characters for each position: position 3 reads characters 5 and 6.
// A code not in the table is returned as it stands, and "unknown" comes only from a text that is
// blank throughout.
std::string GENXML::GETROLE(int position, const std::string& codes)
{
    std::string role = "unknown";
    if (!rt::EmptyText(codes)) {
        role = piece(codes, static_cast<std::size_t>(2 * position - 1), 2);
        for (const Role& r : kRoles)
            if (role == r.code) {
                role = r.text;
                break;
            }
    }
    return role;
}

void GENXML::JURY()
{
    if (s_->request.kind != "DRE")
        return;
    add("<Jury>");
    JUDGE();
    add("</Jury>");
}

// Reads the five judges from the current record of pr1, so the caller must have placed it on the
// right competition.
void GENXML::JUDGE()
{
    dbs::DbServer& pr1 = tables_.pr1;
    const std::string nations = field(pr1, "RINAT");
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        const std::string name = trimmed(pr1, ("RICHTER" + n).c_str());
        // A blank judge is skipped without closing the gap: k still selects the nation, the id and
        // the SPK field of the judges after it.
        if (name.empty())
            continue;
        const SplitName split = SPLITPERSONNAME(name);
        s_->CNF = GETNF(k, nations);
        add("<Judge Position=" + xmlValue(GETJUDGEPOSNEW(k, field(pr1, ("SPK" + n).c_str()))) +
            " FEIID = " + xmlValue(trimmed(pr1, ("RI_FEI" + n).c_str())) +
            " FirstName=" + xmlValue(split.first, pr1.textPage()) +
            " FamilyName=" + xmlValue(split.family, pr1.textPage()) + " NF=" + xmlValue(s_->CNF) + " />");
    }
}

// Collects the judges and officials named in the competitions of APREVENT, then lets OFFICIAL2 add
// those of the event's table within the same element. It moves pr1 and does not put it back.
void GENXML::OFFICIAL()
{
    State& s = *s_;
    dbs::DbServer& pr1 = tables_.pr1;
    std::set<std::string> seen;
    GETPRFARRAY();
    add("<Officials>");
    for (const State::Row& row : s.APREVENT) {
        pr1.GOTO(row.pr1);
        const std::string roles = field(pr1, "GJURY");
        const std::string nations = field(pr1, "RINAT");
        struct Slot {
            std::string id, name;
            int position;
        };
        std::vector<Slot> officialSlots;
        for (int k = 1; k <= 5; ++k)
            officialSlots.push_back({field(pr1, ("RI_FEI" + std::to_string(k)).c_str()),
                             field(pr1, ("RICHTER" + std::to_string(k)).c_str()), k});
        // The second five take positions 8 to 12 in the role and nation texts, not 6 to 10.
        // OFFICIAL1 therefore reads role characters 15 and 16 and nation characters 22 to 24.
        for (int k = 1; k <= 5; ++k)
            officialSlots.push_back({field(pr1, ("OF_FEI" + std::to_string(k)).c_str()),
                             field(pr1, ("OFFICIAL" + std::to_string(k)).c_str()), k + 7});
        for (const Slot& slot : officialSlots) {
            // Each id once: the first competition that names it gives role and nation, even
            // when it names no person.
            if (rt::EmptyText(slot.id) || !seen.insert(slot.id).second || rt::EmptyText(slot.name))
                continue;
            const SplitName split = SPLITPERSONNAME(rt::AllTrim(slot.name));
            s.CNF = GETNF(slot.position, nations);
            add("<Judge FEIID = " + xmlValue(rt::AllTrim(slot.id)) +
                " Role=" + xmlValue(GETROLE(slot.position, roles)) +
                " FirstName=" + xmlValue(split.first, pr1.textPage()) +
                " FamilyName=" + xmlValue(split.family, pr1.textPage()) + " NF=" + xmlValue(s.CNF) + " />");
        }
    }
    OFFICIAL2();
    add("</Officials>");
}

// Goes through the event's officials once for each entry of kPasses, so the lines come out grouped
// in the order of that table and not in record order. A role whose code has no pass is not
// written.
void GENXML::OFFICIAL2()
{
    dbs::DbServer* officials = tables_.officials;
    if (!officials)
        return;
    const std::string& kind = s_->request.kind;
    officials->SETORDER(1);
    // Limits all the passes to the records of this event's code; each pass then starts again at
    // the top of that range.
    officials->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(s_->CIDENTCODE));
    officials->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(s_->CIDENTCODE));
    for (const OfficialPass& pass : kPasses) {
        for (officials->GOTOP(); !officials->eof(); officials->SKIP()) {
            const std::string role = field(*officials, "ROLE");
            if (rt::EmptyText(role) || role.compare(0, 2, pass.code) != 0)
                continue;
            // An official needs both an id and a family name to be written; a missing first name
            // does not matter.
            if (rt::EmptyText(field(*officials, "FEI_ID")) || rt::EmptyText(field(*officials, "FAMNAM")))
                continue;
            // This keeps course designers out of a dressage export, as their passes are the ones
            // marked false.
            if (!pass.dressageToo && kind == "DRE")
                continue;
            // Veterinarians get a Role only in eventing and the technical delegate never does; the
            // other passes write it for every kind.
            const bool withRole = pass.role == OfficialPass::RoleAttribute::Always ||
                                  (pass.role == OfficialPass::RoleAttribute::Eventing && kind == "EV");
            std::string line =
                std::string("<") + pass.element + " FEIID = " + xmlValue(trimmed(*officials, "FEI_ID"));
            if (withRole)
                line += " Role=" + xmlValue(roleOfCode(role));
            add(line + " FirstName=" + xmlValue(trimmed(*officials, "FIRSTNAM"), officials->textPage()) +
                " FamilyName=" + xmlValue(trimmed(*officials, "FAMNAM"), officials->textPage()) +
                " NF=" + xmlValue(field(*officials, "NF")) + " />");
        }
    }
    // Takes the event's limits off the shared table again, so that later readers see all its
    // records.
    officials->clearScope();
    officials->GOTOP();
}

}  // namespace velm::exchange
