#include "tournament/lookup_tables.h"

#include "data/tournament/repair_advice.h"
#include "data/tournament/tournament_access.h"
#include "data/tournament/tournament_table.h"
#include "toolkit/message_boxes.h"

namespace velm::tournament {
namespace {

struct LookUpTable {
    std::string_view className;
    std::string_view madeBy;       // who makes the table
    std::string_view byHand;       // what the user types while it is missing
    std::string_view otherTable;   // the table the dialog offers instead, if any
    std::string_view otherChoice;  // how the user takes from it
    std::string_view otherMissing; // said when the folder lacks that one too
};

// clang-format off
constexpr LookUpTable kLookUpTables[] = {
    {"REITER", "Die Reiterstammdaten legt das Turnierprogramm an.", "PK und Name", "RT",
     "einen Reiter der Veranstaltung", "die Reiter der Veranstaltung"},
    {"RT", "Die Reiter der Veranstaltung legt das Turnierprogramm an.", "PK und Name", "REITER",
     "einen Reiter der Reiterstammdaten", "die Reiterstammdaten"},
    {"BANKEN", "Die Bankleitzahlen legt das Turnierprogramm an.", "Bank und Ort", {}, {}, {}},
};
// clang-format on

// What the user does while the table is missing: types by hand, or takes from the other
// table while the folder holds it.
std::string wayOn(const LookUpTable& table, const data::DataHost& host)
{
    std::string text = std::string(table.madeBy) + " Bis dahin geben Sie " + std::string(table.byHand) +
                       " von Hand ein";
    if (table.otherTable.empty())
        return text + ".";
    if (data::tournament::isInFolder(*data::tournament::findTable(table.otherTable), host))
        return text + " oder w\xE4hlen " + std::string(table.otherChoice) + ".";
    return text + "; auch " + std::string(table.otherMissing) + " fehlen im Datenordner.";
}

}  // namespace

std::string lookUpTableRefusal(const dbs::DbServer& server, std::string_view className,
                               const data::DataHost& host)
{
    std::string text = server.STATUS();
    if (!text.empty() && text.back() != '.')
        text += '.';
    if (server.statusKind() == rt::ErrorKind::NotFound) {
        for (const LookUpTable& table : kLookUpTables)
            if (table.className == className)
                return text + "\r\n" + wayOn(table, host);
        return text;
    }
    if (const std::string advice = data::tournament::damageAdvice(server); !advice.empty())
        text += "\r\n" + advice;
    return text;
}

std::unique_ptr<data::tournament::TournamentServer> LookUpTables::open(std::string_view className,
                                                                      QWidget* byHand)
{
    auto server =
        std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable(className), host_);
    if (server->isOpen())
        return server;
    if (said_.insert(std::string(className)).second)
        toolkit::STOPBOX(lookUpTableRefusal(*server, className, host_));
    else
        toolkit::MessageBeep(toolkit::kSimpleBeep);
    if (byHand)
        byHand->setFocus();
    return nullptr;
}

}  // namespace velm::tournament
