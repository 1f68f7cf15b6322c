/*
 * Describes the fee-capture window as constant tables and hands them out through four functions at
 * the end. The control table gives each control its place, name and default text, and a second
 * table adds library numbers for some of them. Menu items, tool bar and keys are separate tables
 * that meet in one menu spec and are tied together only by the command numbers in namespace geld.
 * The tables are private to this source, so other code reaches them through the functions alone. A
 * string with an umlaut is split where the next letter is a hex digit: in "\xFCfung" the escape
 * would swallow the f.
 */
#include "tournament/gelderfassung_form.h"

namespace velm::tournament {
namespace {

using gui::ControlKind;
using gui::endPopup;
using gui::item;
using gui::popup;
using gui::separator;
namespace style = gui::style;

// The font of the form as a whole; kGroupFont replaces it on the three group boxes only, those for
// the cash box, the payer and the split.
constexpr gui::FontSpec kDialogFont{"MS Shell Dlg", 8, false, false};
constexpr gui::FontSpec kGroupFont{"Microsoft Sans Serif", 8, true, false};

// The payer buttons in "Nennerdaten" top left, the split buttons to its right, the cash box
// below them, the balance text and the search under the payer group, the two lists across
// the lower part.
// clang-format off
constexpr gui::ControlSpec kGelderfassungFormControls[] = {
    {.id = geld::kCashBox, .kind = ControlKind::GroupBox, .name = "KABURAHMEN",
     .caption = "Kassen\xFC" "bersicht - Verwaltungsbuchungen ", .x = 252, .y = 44, .width = 250, .height = 34,
     .font = kGroupFont, .style = style::HyperLabelTip,
     .description = "Anfangsbest\xE4nde/Kassenleerungen / Entnahmen / Einlagen etc. -  normalerweise KEINE "
                    "teilnehmerbezogenen Buchungen"},
    {.id = geld::kCashIncome, .kind = ControlKind::PushButton, .name = "KABUEINNAHME", .caption = "E&innahme",
     .x = 258, .y = 57, .width = 56, .height = 14,
     .description = "Einnahme f\xFCr die Kasse - z.B. Anfangsbestand setzen etc."},
    {.id = geld::kCashExpense, .kind = ControlKind::PushButton, .name = "KABUAUSGABE", .caption = "Aus&gabe",
     .x = 318, .y = 57, .width = 56, .height = 14,
     .description = "Ausgabe aus der Kasse z.B. Kassenleerung/Absch\xF6pfung etc."},
    {.id = geld::kCashHelp, .kind = ControlKind::PushButton, .name = "LOADHELP2", .caption = "Hil&fe",
     .x = 378, .y = 57, .width = 56, .height = 14},
    {.id = geld::kCashPrint, .kind = ControlKind::PushButton, .name = "DRUCKKASSE", .caption = "Dr&uck",
     .x = 438, .y = 57, .width = 56, .height = 14, .description = "Ausdruck des/der Kassenjournale"},
    {.id = geld::kPayerGroup, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX1", .caption = "Nennerdaten",
     .x = 4, .y = 2, .width = 242, .height = 38, .font = kGroupFont},
    {.id = geld::kSplitGroup, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX2",
     .caption = "Aufteilung/Starterdaten", .x = 252, .y = 2, .width = 250, .height = 38},
    {.id = geld::kNewPayer, .kind = ControlKind::PushButton, .name = "NENNERNEU", .caption = "&Neu",
     .x = 10, .y = 16, .width = 54, .height = 16, .style = style::HyperLabelTip, .description = "Neuen Geldeingang"},
    {.id = geld::kEditPayer, .kind = ControlKind::PushButton, .name = "NENNEREDIT", .caption = "\xC4nd&ern",
     .x = 68, .y = 16, .width = 54, .height = 16, .style = style::HyperLabelTip, .description = "Ausgew\xE4hlten"},
    {.id = geld::kDeletePayer, .kind = ControlKind::PushButton, .name = "NENNERDELETE", .caption = "&L\xF6schen",
     .x = 126, .y = 16, .width = 54, .height = 16, .style = style::HyperLabelTip, .description = " l\xF6schen"},
    {.id = geld::kCompetitions, .kind = ControlKind::PushButton, .name = "PRUEFUNG", .caption = "&Pr\xFC" "fung",
     .x = 184, .y = 16, .width = 54, .height = 16, .style = style::HyperLabelTip, .description = "Pr\xFC" "fungen"},
    {.id = geld::kEditSplit, .kind = ControlKind::PushButton, .name = "STARTEREDIT", .caption = "&Bearbeiten",
     .x = 258, .y = 16, .width = 60, .height = 16, .style = style::HyperLabelTip,
     .description = "Ausgew\xE4hlte Aufteilung \xE4ndern"},
    {.id = geld::kPreCapture, .kind = ControlKind::PushButton, .name = "VAVORERFASSUNG",
     .caption = "Vorerf&assung", .x = 322, .y = 16, .width = 60, .height = 16, .style = style::HyperLabelTip,
     .description = "[F10]"},
    {.id = geld::kBalanceText, .kind = ControlKind::FixedText, .name = "SALDOTEXT", .x = 4, .y = 46,
     .width = 242, .height = 10, .style = style::Centred},
    {.id = geld::kSearchLabel, .kind = ControlKind::FixedText, .name = "THEFIXEDTEXT1", .caption = "Suchen",
     .x = 4, .y = 64, .width = 30, .height = 10},
    {.id = geld::kSearch, .kind = ControlKind::Edit, .name = "SUCHNENNER", .x = 36, .y = 62, .width = 210,
     .height = 12},
    {.id = geld::kPayersList, .kind = ControlKind::Custom, .name = "NENNER", .x = 4, .y = 88, .width = 240,
     .height = 201},
    {.id = geld::kStarterAccountList, .kind = ControlKind::Custom, .name = "STARTERKONTO", .x = 252, .y = 88,
     .width = 250, .height = 201},
};

// Keyed by control number, not by position, so the order is free. The defaults repeat the texts of
// the control table and have to be changed together with them. For example, kEditPayer takes
// caption 19912 and description 22001, with the same two German texts as its row above. The split
// group names no description number, so it keeps 0, which stands for no description. Controls
// without a row here, such as the four cash buttons, have no library number.
constexpr LibraryText kLibraryTexts[] = {
    {.control = geld::kSplitGroup, .captionNumber = 22005, .captionDefault = "Aufteilung/Starterdaten"},
    {.control = geld::kNewPayer, .captionNumber = 19911, .captionDefault = "&Neu",
     .descriptionNumber = 22000, .descriptionDefault = "Neuen Geldeingang"},
    {.control = geld::kEditPayer, .captionNumber = 19912, .captionDefault = "\xC4nd&ern",
     .descriptionNumber = 22001, .descriptionDefault = "Ausgew\xE4hlten"},
    {.control = geld::kDeletePayer, .captionNumber = 19908, .captionDefault = "&L\xF6schen",
     .descriptionNumber = 22002, .descriptionDefault = " l\xF6schen"},
    {.control = geld::kCompetitions, .captionNumber = 22003, .captionDefault = "&Pr\xFC" "fung",
     .descriptionNumber = 22004, .descriptionDefault = "Pr\xFC" "fungen"},
    {.control = geld::kEditSplit, .captionNumber = 19906, .captionDefault = "&Bearbeiten",
     .descriptionNumber = 22008, .descriptionDefault = "Ausgew\xE4hlte Aufteilung \xE4ndern"},
    {.control = geld::kPreCapture, .captionNumber = 22006, .captionDefault = "Vorerf&assung",
     .descriptionNumber = 22007, .descriptionDefault = "[F10]"},
};

// A flat list in which popup and endPopup act as brackets: the settlement popup opens and closes
// inside the lists popup, and a missing endPopup would shift every later entry into the wrong
// menu. The second text of an item names its key for the reader, as "STRG+F4"; the binding itself
// is the entry "Ctrl+F4" in kMenuKeys, so a key has to be changed in both. Commands have numbers
// of their own even where a button bears the same name: NENNERNEU is control 107 on the form and
// command 25850 here.
constexpr gui::MenuItemSpec kMenuItems[] = {
    popup("&Daten", geld::kDataPopup, "_DATEN"),
    item("&Scheckeinreicher aktualisieren", "", geld::kPatch, "DOPATCH",
         "\xDC" "bernahme von Daten aus der aktiven Veranstaltung"),
    item("&XQN-Vorerfassung verwenden", "F10", geld::kPreCaptureCommand, "VAVORERFASSUNG",
         "XQN-Vorerfassung aktivieren"),
    separator(),
    item("&Neuer Nenner", "ALT+N", geld::kNewPayerCommand, "NENNERNEU"),
    item("&Beenden", "STRG+F4", geld::kCloseCommand, "FILECLOSE", "Geldvorerfassung schlie\xDF" "en"),
    endPopup(),
    popup("Listen/D&ruck", geld::kListsPopup, "_LISTEN"),
    item("&Scheckeinreicherliste", "", geld::kChequeSubmitters, "SCHECKEIN"),
    item("&Kwet - Statistik", "", geld::kKwetStatistics, "GETKWETSTAT"),
    item("Kwet - &R\xFC" "cklastschriften", "", geld::kKwetReturnDebits, "GETKWETRUECK",
         "Erstellt eine \xDC" "bersicht  von zur\xFC" "ckgegangenen Laschriften."),
    item("&Lastschriftdiskette/Datei erstellen", "", geld::kBankDisk, "DOBANKDISK",
         "f\xFCr den beleglosen Datentr\xE4gentr\xE4gertausch mit Banken"),
    item("&Geldaufteilungsliste", "", geld::kSplitList, "DOAUFTEILUNGSLISTE",
         "Liste von Teilnehmern mit aufgeteilten Zahlungseing\xE4ngen"),
    item("&\xDC" "bersichten", "", geld::kOpenItems, "GUTLASTSCHRIFTEN", "Offene Post / Gutschriften"),
    item("&Pr\xFC" "fungsstatistik", "", geld::kCompetitionStatistics, "PRUEFUNGSSTATISTIK"),
    item("\xDC" "bersicht &Bemerkungen im Geldeingang", "", geld::kRemarks, "DOINFOGELD"),
    item("Kassen\xFC" "bersicht [&Druck]", "", geld::kCashOverview, "KABUDRUCK"),
    popup("&Abrechung", geld::kSettlementPopup, "DOABRECHNUNG"),
    item("Abrechnung &Einzelteilnehmer", "", geld::kSettleOne, "DOABRECHNUNG",
         "Druckt das Kontoblatt des markierten Reiters"),
    item("Abrechnung &alle Teilnehmer", "", geld::kSettleAll, "DOALLEABRECHNUNG",
         "Druckt f\xFCr jeden Teilnehmer ein Kontoblatt"),
    item("&Globaler Kontoausgleich", "", geld::kGlobalBalancing, "DOGLOBALKONTO",
         "Erzeugt einen globalen Kontoausgleich auf der aktiven Va"),
    endPopup(),
    separator(),
    endPopup(),
    popup("&Hilfe", geld::kHelpPopup, "_HILFE", "Hilfe zu diesem Bildschirm"),
    item("&Online-Hilfe zeigen", "F1", geld::kHelp, "HILFE", "Zeigt die Onlinehilfe f\xFCr dieses Modul"),
    endPopup(),
};

// Each button reuses the command number of a menu item, so both raise the same command and a
// renumbered command stays in step through its constant. The entry {0, 0} has neither command nor
// texts and stands between the two groups.
constexpr gui::ToolBarItemSpec kMenuTools[] = {
    {3, geld::kCloseCommand, "Schliessen", "Geldvorerfassung schliessen"},
    {16, geld::kSettleOne, "Konto/Saldo", "Druckt das Kontoblatt bzw. zeigt das Saldo (Vorerfassung)"},
    {0, 0},
    {120, geld::kHelp, "Hilfe", "Zeigt die Online-Hilfe an"},
    {125, geld::kBankDisk, "DatAus", "erstellt Diskette f\xFCr beleglosen Datentr\xE4gertausch"},
};

// Each key leads to a command that is also a menu item. The key names are written in English here,
// unlike the German key texts shown in the menu.
constexpr gui::AcceleratorSpec kMenuKeys[] = {
    {"F10", geld::kPreCaptureCommand},
    {"Alt+N", geld::kNewPayerCommand},
    {"Ctrl+F4", geld::kCloseCommand},
    {"F1", geld::kHelp},
};
// clang-format on

}  // namespace

// The size leaves a margin of 5 around the outermost controls: the split list ends at 252 + 250 =
// 502 of 507 across and at 88 + 201 = 289 of 294 down. A control moved or enlarged beyond that
// needs a larger form as well.
const gui::DialogSpec& gelderfassungForm()
{
    // Built on the first call and kept to the end of the program, so the returned reference stays
    // valid and every caller sees the same object.
    static const gui::DialogSpec spec{
        .name = "_Gelderfassung",
        .caption = "DataWindow Caption",
        .width = 507,
        .height = 294,
        .font = kDialogFont,
        .controls = kGelderfassungFormControls,
    };
    return spec;
}

// The span points into the constant table itself; nothing is copied, and it can be kept as long as
// the program runs.
std::span<const LibraryText> gelderfassungLibraryTexts()
{
    return kLibraryTexts;
}

// Joins the three menu tables into one spec. Like the form's spec it is built once, at the first
// call, and shared by reference.
const gui::MenuSpec& geldMenueSpec()
{
    static const gui::MenuSpec spec{
        .name = "GELDMENUE",
        .items = kMenuItems,
        .accelerators = kMenuKeys,
        .toolBar = gui::ToolBarSpec{.showTitles = true, .items = kMenuTools},
    };
    return spec;
}

// Makes a new menu on each call, owned by the caller, while the spec behind it is the one shared
// object.
std::unique_ptr<gui::Menu> GELDMENUE()
{
    return std::make_unique<gui::Menu>(geldMenueSpec());
}

}  // namespace velm::tournament
