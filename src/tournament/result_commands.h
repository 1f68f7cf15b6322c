#pragma once
// The commands of VelmTurnier's menu "Ergebnisse": computing the results of a competition,
// dividing a competition by performance and the international result export. Each first
// opens the event's tables it reads and writes through their servers and gives each the one
// look for damage every check takes (a table that cannot be used is refused at once, before
// anything is asked), then asks for what it needs and tells the user what came of it.

#include "data/data_host.h"
#include "exchange/result_export.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace velm::tournament {

// "Ergebnisse berechnen…": a competition and its settings (prefilled from PR and PR1), then
// time faults and sort key of every starter of the competition, with the team results.
void ERGEBNISSEBERECHNEN(QWidget* owner, const data::DataHost& host);
// How the host program shows a list: the report folder, and the preview of one of its
// templates over the tables laid out for it (false when it was not shown; the host said why).
struct ListPrint {
    std::string reportFolder;
    std::function<bool(QWidget* owner, const std::string& report)> preview;
};
// The report of the stored division's list, in the report folder.
inline constexpr std::string_view kDivisionReport = "teilung";
// "Teilung nach Leistung…": the ranked starters of a competition in the division dialog;
// once "Druck" has stored the division, its list of the divisions, each starter with the
// place within its division, in the preview.
void TEILUNGNACHLEISTUNG(QWidget* owner, const data::DataHost& host, const ListPrint& print);
// Said when a competition has fewer starters with a result than the divisions asked for,
// with both numbers and the ways on.
std::string fewerStartersThanDivisionsText(std::size_t startersWithResult, int divisions);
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
