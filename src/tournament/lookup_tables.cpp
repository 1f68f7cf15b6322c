#include "tournament/lookup_tables.h"

#include "data/tournament/repair_advice.h"
#include "data/tournament/tournament_table.h"
#include "toolkit/message_boxes.h"

namespace velm::tournament {
namespace {

struct LookUpTable {
    std::string_view className;
    std::string_view wayOn;  // what the user does while the table is missing
};

// clang-format off
constexpr LookUpTable kLookUpTables[] = {
    {"REITER", "Die Reiterstammdaten legt das Turnierprogramm an. Bis dahin geben Sie PK und Name von Hand ein "
               "oder w\xE4hlen einen Reiter der Veranstaltung."},
    {"RT", "Die Reiter der Veranstaltung legt das Turnierprogramm an. Bis dahin geben Sie PK und Name von Hand ein "
           "oder w\xE4hlen einen Reiter der Reiterstammdaten."},
    {"BANKEN", "Die Bankleitzahlen legt das Turnierprogramm an. Bis dahin geben Sie Bank und Ort von Hand ein."},
};
// clang-format on

}  // namespace

std::string lookUpTableRefusal(const dbs::DbServer& server, std::string_view className)
{
    std::string text = server.STATUS();
    if (!text.empty() && text.back() != '.')
        text += '.';
    if (server.statusKind() == rt::ErrorKind::NotFound) {
        for (const LookUpTable& table : kLookUpTables)
            if (table.className == className)
                return text + "\r\n" + std::string(table.wayOn);
        return text;
    }
    if (const std::string advice = data::tournament::damageAdvice(server); !advice.empty())
        text += "\r\n" + advice;
    return text;
}

std::unique_ptr<data::tournament::TournamentServer> LookUpTables::open(std::string_view className)
{
    auto server =
        std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable(className), host_);
    if (server->isOpen())
        return server;
    if (said_.insert(std::string(className)).second)
        toolkit::STOPBOX(lookUpTableRefusal(*server, className));
    else
        toolkit::MessageBeep(toolkit::kSimpleBeep);
    return nullptr;
}

}  // namespace velm::tournament
