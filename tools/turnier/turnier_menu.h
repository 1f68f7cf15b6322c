#pragma once
// The menu of VelmTurnier's main window. Each subsystem of the tournament side has its own
// pop-up ("Geld", and those that later subsystems add); the window list and the program's
// own commands sit in "Datei" and "Fenster".

#include "platform/gui/menu.h"

#include <memory>

namespace velm::turnier {

namespace command {
inline constexpr int kExit = 29002;
inline constexpr int kFeeCapture = 29101;      // "Gelderfassung", GELDERFASSUNG
inline constexpr int kPreCaptureMode = 29102;  // switch LVORERFASSUNG
inline constexpr int kLateEntryMode = 29103;   // switch LNACHERFASSUNG
inline constexpr int kEntryFile = 29201;       // "Nennungsdatei einlesen...", NENNUNGSDATEIEINLESEN
inline constexpr int kComputeResults = 29301;  // "Ergebnisse berechnen...", ERGEBNISSEBERECHNEN
inline constexpr int kDivision = 29302;        // "Teilung nach Leistung...", TEILUNGNACHLEISTUNG
inline constexpr int kResultExport = 29303;    // "Internationaler Ergebnisexport...", ERGEBNISEXPORT
}  // namespace command

const gui::MenuSpec& turnierMenuSpec();
std::unique_ptr<gui::Menu> TURNIERMENU();

}  // namespace velm::turnier
