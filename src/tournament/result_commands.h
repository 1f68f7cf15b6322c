#pragma once
// The commands of VelmTurnier's menu "Ergebnisse": computing the results of a competition,
// dividing a competition by performance and the international result export. Each first
// opens the event's tables it reads and writes through their servers and gives each the one
// look for damage every check takes (a table that cannot be used is refused at once, before
// anything is asked), then asks for what it needs and tells the user what came of it.

#include "data/data_host.h"
#include "exchange/result_export.h"

#include <string>
#include <vector>

class QWidget;

namespace velm::tournament {

// "Ergebnisse berechnen…": a competition and its settings (prefilled from PR and PR1), then
// time faults and sort key of every starter of the competition, with the team results.
void ERGEBNISSEBERECHNEN(QWidget* owner, const data::DataHost& host);
// "Teilung nach Leistung…": the ranked starters of a competition in the division dialog.
void TEILUNGNACHLEISTUNG(QWidget* owner, const data::DataHost& host);
// What the host program gives the export beyond the folders and the event: its version
// (NVERSION) and its table of status complements (AVISTATUSCOMPLEMENT).
struct ExportSettings {
    std::string version;
    std::vector<exchange::StatusComplement> statusComplements;
};
// "Internationaler Ergebnisexport…": kind, driving event code and folder, then the file
// with the event's officials, the special jumping kinds and the status complements.
void ERGEBNISEXPORT(QWidget* owner, const data::DataHost& host, const ExportSettings& settings);

}  // namespace velm::tournament
