/*
 * Describes the main window's menu as constant tables and builds menu objects from them. The
 * entries form a flat list in which each pop-up runs from its popup() to the matching endPopup().
 * The position of the window list is computed from that list, and one shared specification ties
 * entries, keys and position together for every menu made.
 */
#include "turnier/turnier_menu.h"

namespace velm::turnier {
namespace {

using gui::endPopup;
using gui::item;
using gui::popup;
using gui::separator;

// Some literals are split after a hex escape because the escape would otherwise swallow following
// letters that are hex digits, such as the "b" in "bernehmen" or the "f" in "ffnen".
constexpr gui::MenuItemSpec kTurnierItems[] = {
    popup("&Datei", 29001, "FILE"),
    item("&Beenden", "Alt+F4", command::kExit, "FILEEXIT", "Anwendung beenden"),
    endPopup(),
    popup("&Geld", 29100, "_GELD"),
    item("&Gelderfassung", "", command::kFeeCapture, "GELDERFASSUNG",
         "Zahlungen, Geb\xFC"
         "hren und Kasse"),
    separator(),
    item("&Vorerfassung", "", command::kPreCaptureMode, "VORERFASSUNGSCHALTEN",
         "Gelderfassung im Vorerfassungsmodus \xF6"
         "ffnen"),
    item("&Nacherfassung", "", command::kLateEntryMode, "NACHERFASSUNGSCHALTEN",
         "Gelderfassung im Nacherfassungsmodus \xF6"
         "ffnen"),
    endPopup(),
    popup("&Nennungen", 29200, "_NENNUNGEN"),
    item("Nennungsdatei &einlesen\x85", "", command::kEntryFile, "NENNUNGSDATEIEINLESEN",
         "Nennungsdatei der FEI (HorseSport) in die Veranstaltung \xFC"
         "bernehmen"),
    endPopup(),
    popup("&Ergebnisse", 29300, "_ERGEBNISSE"),
    item("Ergebnisse &berechnen\x85", "", command::kComputeResults, "ERGEBNISSEBERECHNEN",
         "Zeitfehler und Ergebnisse einer Pr\xFC"
         "fung berechnen"),
    item("&Teilung nach Leistung\x85", "", command::kDivision, "TEILUNGNACHLEISTUNG",
         "Eine Pr\xFC"
         "fung nach Leistung in Abteilungen teilen"),
    item("&Internationaler Ergebnisexport\x85", "", command::kResultExport, "ERGEBNISEXPORT",
         "Ergebnisse einer Disziplin als FEI-Ergebnisdatei schreiben"),
    endPopup(),
    popup("&Fenster", 29900, "WINDOW"),
    item("\xDC"
         "ber&lappend",
         "", 29901, "WINDOWCASCADE"),
    item("&Nebeneinander", "", 29902, "WINDOWTILE"),
    endPopup(),
};

// The window list is the last pop-up, so that pop-ups added before it keep it in place.
constexpr int lastPopup(std::span<const gui::MenuItemSpec> items)
{
    // Counts pop-ups and turns the count into a zero-based index: the five above give 4. A nested
    // pop-up would be counted too, and a list without any gives -1.
    int popups = 0;
    for (const gui::MenuItemSpec& entry : items)
        popups += entry.entry == gui::MenuEntry::Popup ? 1 : 0;
    return popups - 1;
}

// The key text also stands in the "Beenden" item, so a change concerns both places.
constexpr gui::AcceleratorSpec kTurnierKeys[] = {
    {"Alt+F4", command::kExit},
};

}  // namespace

const gui::MenuSpec& turnierMenuSpec()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const gui::MenuSpec spec{
        .name = "TURNIERMENU",
        .items = kTurnierItems,
        .accelerators = kTurnierKeys,
        .windowListPosition = lastPopup(kTurnierItems),
    };
    return spec;
}

std::unique_ptr<gui::Menu> TURNIERMENU()
{
    return std::make_unique<gui::Menu>(turnierMenuSpec());
}

}  // namespace velm::turnier
