#pragma once
// The tables the fee capture's dialogs look riders and banks up in (the rider master
// "REITER.DBF", the event's riders, the bank codes "BLZ.DBF"): the tournament program makes
// them, and a data folder may lack them. A look-up that cannot open one names the table
// once per dialog with what the user can do instead, and later look-ups of that dialog only
// beep, so that a look-up run by a focus change never brings its box back.

#include "data/data_host.h"
#include "data/tournament/tournament_server.h"

#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace velm::tournament {

// Why a look-up table cannot serve and what to do instead: a missing table named with the
// program that makes it and the way on in the dialog (the other rider table only while the
// folder holds it, so that the two refusals never send the user from one to the other);
// another failure with the server's reason (and the repair of a damaged table).
std::string lookUpTableRefusal(const dbs::DbServer& server, std::string_view className,
                               const data::DataHost& host);

class LookUpTables {
public:
    explicit LookUpTables(const data::DataHost& host) : host_(host) {}

    // The table of the class, open; none when it cannot be opened (said the first time), and
    // then the keyboard goes to `byHand`, the field the user types into instead.
    std::unique_ptr<data::tournament::TournamentServer> open(std::string_view className, QWidget* byHand);

private:
    const data::DataHost& host_;
    std::set<std::string, std::less<>> said_;
};

}  // namespace velm::tournament
