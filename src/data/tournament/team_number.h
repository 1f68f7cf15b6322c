#pragma once
// The team number MANUM of the starters (vapr.dbf) and of the team results (MS.DBF), in
// whatever form a program stored it: "01", "1 " and " 1" are one team 1, as the forms of a
// competition number are one competition (competition_key.h). Every grouping of riders into
// teams and every look-up of a team goes by the team a form stands for, never by the text.

#include "platform/dbserver/dbserver.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::data::tournament {

// The one form a team number stands for: "01" for "01", "1 " and " 1"; a text that is no
// number of 1 to 99 as it is stored.
std::string teamNumberKey(std::string_view manum);

// A team of one competition whose number a table holds in more than one form (the starters:
// "1 " beside "01") or in more than one row (the team results): the competition and division
// as the first of its records stores them, the team's number and each record with MANUM as
// stored, in record order.
struct TeamInTwoForms {
    std::string competition;  // PRNR / PRNUM as stored in the first record
    std::string division;
    int team = 0;
    std::vector<std::pair<std::string, std::uint32_t>> records;  // MANUM, record number
};

// The teams a table keyed by competition, division and MANUM holds in two forms, read in record
// order over the whole table (records marked deleted are passed over). `competitionField` and
// `divisionField` name the table's fields (PRNUM/ABTEILUNG, PRNR/ABTEILUNG). With `everyRow` a
// team counts when it has more than one row (one row per team, as in MS.DBF), else when its
// rows hold more than one form of its number; then one record of each form is named. The
// server is left on another record.
std::vector<TeamInTwoForms> teamsInTwoForms(dbs::DbServer& table, const char* competitionField,
                                            const char* divisionField, bool everyRow);

// "Mannschaft 1 der Prüfung 8 steht in S000000001MS.DBF unter MANUM "1 " (Satz 1), "01" (Satz 2)".
std::string teamInTwoFormsText(const TeamInTwoForms& team, std::string_view table);
// What to do about a team whose number stands in two forms.
extern const char* const kTeamInTwoFormsAdvice;

}  // namespace velm::data::tournament
