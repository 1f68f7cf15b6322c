/*
 * Defines the menus, shortcut keys and tool bars of three windows as constant tables and builds
 * menu objects from them. Each item list is flat: a popup entry opens a level and the next
 * unmatched endPopup closes it, so the two have to stay paired. A command id ties a menu item to
 * its shortcut and its tool-bar button, so a changed id must be changed in all the tables of that
 * window. Umlauts are single bytes, and a literal is split after such an escape wherever the next
 * letter, such as the "f" in "fungen", would count as a hex digit.
 */
#include "shell/menus.h"

namespace velm::shell {
namespace {

using gui::endPopup;
using gui::item;
using gui::popup;
using gui::separator;

// ---- The main window ----------------------------------------------------------------

constexpr gui::MenuItemSpec kEmptyShellItems[] = {
    popup("&Stammdaten", 28361, "FILE", "", "File"),
    item("&Veranstaltung", "", 32001, "VASTAMM", "", "File_Open"),
    separator(),
    item("P&rint Setup...", "", 28364, "FILEPRINTERSETUP", "Setup printer options", "File_Printer_Setup"),
    separator(),
    item("&Send...", "", 28366, "MAILDLG", "Send Mail via MS Exchange"),
    separator(),
    item("E&xit", "ALT+F4", 28368, "FILEEXIT", "Anwendung beenden", "File_Exit"),
    endPopup(),
    popup("&Pr\xFC"
          "fungen",
          28369,
          "_PR\xDC"
          "FUNGEN"),
    item("&Pr\xFC"
         "fung bearbeiten/\xF6"
         "ffnen",
         "", 28370, "PROPEN"),
    endPopup(),
    popup("&Landesverband", 28371, "_LANDESVERBAND"),
    item("&R\xFC"
         "ckmeldung",
         "", 28372, "DOLVDTA"),
    endPopup(),
    popup("S&ystem", 28373, "_SYSTEM"),
    item("&Reorganisation der Daten", "", 28374, "DOREORG"),
    separator(),
    item("&Datenpfad \xE4"
         "ndern",
         "", 28376, "CHANGEDATAPATH",
         "\xC4"
         "ndert den  Pfad zur Datenbank "),
    endPopup(),
    popup("&Help", 28377, "HELP"),
    item("&Index", "F1", 28378, "HELPINDEX", "Index of help", "Help_Index"),
    separator(),
    item("&About...", "", 32031, "HELPABOUT", "About application"),
    endPopup(),
};

// The first four buttons sit on the flat sub-band, the help button on the bar itself.
constexpr gui::ToolBarItemSpec kEmptyShellTools[] = {
    {3, 28368, "Ende", "Anwendung beenden", true},
    {109, 32001, "Veranstaltung",
     "Abzeichenveranstaltungen (\xDC"
     "bersicht)",
     true},
    {89, 28370,
     "Pr\xFC"
     "fungen",
     "Pr\xFC"
     "fungen dieser Veranstaltung \xF6"
     "ffnen",
     true},
    {125, 28372, "Datenausgabe",
     "Erstellt die R\xFC"
     "ckmeldedatei f\xFC"
     "r den Landesverband",
     true},
    {120, 28378, "Hilfe", "Zeigt das Kurzhandbuch von Velm"},
};

// Both keys repeat the shortcut text and id of a menu item above: Alt+F4 belongs to 28368 (exit)
// and F1 to 28378 (help index). The menu text and this table are separate data, so a new shortcut
// has to be entered in both.
constexpr gui::AcceleratorSpec kEmptyShellKeys[] = {
    {"Alt+F4", 28368},
    {"F1", 28378},
};

// ---- The generic table window --------------------------------------------------------

constexpr gui::MenuItemSpec kStandardShellItems[] = {
    popup("&File", 17685, "FILE", "", "File"),
    item("&Open...", "Ctrl+O", 32001, "FILEOPEN", "Open a file", "File_Open"),
    item("&Close", "", 17687, "FILECLOSE", "Close current child window", "File_Close"),
    separator(),
    item("&Print", "", 17689, "FILEPRINT", "Print the active window"),
    item("P&rint Setup...", "", 17690, "FILEPRINTERSETUP", "Setup printer options", "File_Printer_Setup"),
    separator(),
    item("&Send...", "", 17692, "MAILDLG", "Send Mail via MS Exchange"),
    separator(),
    item("E&xit", "Alt+F4", 17694, "FILEEXIT", "End of application", "File_Exit"),
    endPopup(),
    popup("&Edit", 17695, "EDIT", "Edit information", "Edit"),
    item("Cu&t", "Ctrl+X", 17696, "CUT", "Cut to clipboard", "Cut"),
    item("&Copy", "Ctrl+C", 17697, "COPY", "Copy to clipboard", "Copy"),
    item("&Paste", "Ctrl+V", 17698, "PASTE", "Paste from clipboard", "Paste"),
    separator(),
    item("&Insert Record", "", 17700, "APPEND", "Insert a new record", "Append"),
    item("&Delete Record", "", 17701, "DELETE", "Delete this record", "Delete"),
    separator(),
    item("G&o To Top", "Ctrl+Home", 17703, "GOTOP", "Go to first record", "GoTop"),
    item("Pre&vious", "", 17704, "SKIPPREVIOUS", "Go to previous record", "SkipPrevious"),
    item("&Next", "", 17705, "SKIPNEXT", "Go to next record", "SkipNext"),
    item("Go To &Bottom", "Ctrl+End", 17706, "GOBOTTOM", "Go to last record", "GoBottom"),
    endPopup(),
    popup("&View", 17707, "VIEW"),
    item("&Form", "Shift+F2", 17708, "VIEWFORM", "View a single record as a form", "ViewForm"),
    item("&Table", "F2", 17709, "VIEWTABLE", "View several records in a table", "ViewTable"),
    endPopup(),
    popup("&Window", 17710, "WINDOW", "Arrange child windows"),
    item("&Cascade", "", 17711, "WINDOWCASCADE", "Arrange child windows in a cascade", "WindowCascade"),
    item("&Tile", "", 17712, "WINDOWTILE", "Arrange child windows tiled", "WindowTile"),
    item("Close A&ll", "", 17713, "CLOSEALLCHILDREN", "Close all child windows", "WindowCloseAll"),
    endPopup(),
    popup("&Help", 17714, "HELP"),
    item("&Index", "F1", 17715, "HELPINDEX", "Index of help", "Help_Index"),
    item("&Context Help", "Ctrl+F1", 17716, "HELPCONTEXT", "Context sensitive help", "Help_ContextHelp"),
    item("&Using Help", "", 17717, "HELPUSINGHELP", "How to use help", "Help_UsingHelp"),
    separator(),
    item("&About...", "", 32031, "HELPABOUT", "About application"),
    endPopup(),
};

// Titles are empty because this bar is set up with showTitles off; the last text of an entry
// describes the button instead. The entries with id 0 belong to no menu item and stand between the
// groups: close, clipboard, record movement and view. The other ids all occur in the item list
// above, so the buttons raise the same commands as the menu.
constexpr gui::ToolBarItemSpec kStandardShellTools[] = {
    {3, 17687, "", "Close File"},
    {0, 0},
    {101, 17696, "", "Cut"},
    {31, 17697, "", "Copy"},
    {102, 17698, "", "Paste"},
    {0, 0},
    {129, 17703, "", "Go Top"},
    {127, 17704, "", "Previous Record"},
    {128, 17705, "", "Next Record"},
    {130, 17706, "", "Go Bottom"},
    {0, 0},
    {132, 17708, "", "Form View", false, true},
    {131, 17709, "", "Browse View", false, true},
};

// Holds one entry for each item above that shows a shortcut, eleven in all. F2 and Shift+F2 differ
// only in the modifier and lead to different views: 17709 is the table, 17708 the form.
constexpr gui::AcceleratorSpec kStandardShellKeys[] = {
    {"Ctrl+O", 32001}, {"Alt+F4", 17694},    {"Ctrl+X", 17696},   {"Ctrl+C", 17697},
    {"Ctrl+V", 17698}, {"Ctrl+Home", 17703}, {"Ctrl+End", 17706}, {"Shift+F2", 17708},
    {"F2", 17709},     {"F1", 17715},        {"Ctrl+F1", 17716},
};

// ---- The result-entry window ---------------------------------------------------------

constexpr gui::MenuItemSpec kErgMenueItems[] = {
    popup("&Daten", 14587, "_DATEN"),
    item("&Neuer Teilnehmer", "", 14588, "TLNNEU"),
    item("Teilnehmer &bearbeiten", "", 14589, "TLNEDIT"),
    popup("&Druckausgabe", 14590, "DATEN_DRUCKAUSGABE"),
    item("&Listendruck", "", 14591, "DRUCK"),
    endPopup(),
    separator(),
    item("Teilnehmer &entfernen", "", 14593, "TLNDELETE"),
    separator(),
    item("Erfassung &schliessen", "", 14595, "FILECLOSE"),
    endPopup(),
};

// Covers all five commands of the menu above, in another order: closing comes first here and last
// in the menu. The list print, 14591, sits one level deeper in the menu, inside the nested popup,
// but its button reaches it directly by the same id.
constexpr gui::ToolBarItemSpec kErgMenueTools[] = {
    {3, 14595, "Bearbeitung schliessen", "Beenden"},
    {1, 14588, "Neuer Teilnehmer", "Neuen Teilnehmer anlegen"},
    {2, 14589, "Bearbeiten",
     "Teilnehmer bearbeiten/\xE4"
     "ndern"},
    {5, 14591, "Druck", "Listendrucke"},
    {121, 14593, "Entfernen", "Teilnehmer entfernen"},
};

}  // namespace

// Id 32001 stands for VASTAMM in this menu and for FILEOPEN in the standard one, so a handler that
// goes by the id alone must know which menu is in use.
const gui::MenuSpec& emptyShellMenuSpec()
{
    // Static, so the returned reference stays valid until the program ends and every menu is built
    // from the same description. The item, key and tool tables have static lifetime too.
    static const gui::MenuSpec spec{
        .name = "EmptyShellMenu",
        .items = kEmptyShellItems,
        .accelerators = kEmptyShellKeys,
        .toolBar = gui::ToolBarSpec{.showTitles = true, .subBandWidth = 96, .items = kEmptyShellTools},
    };
    return spec;
}

const gui::MenuSpec& standardShellMenuSpec()
{
    // Position 3 counted from zero is the &Window popup, after &File, &Edit and &View. A popup
    // added or removed before it shifts the count, and windowListPosition has to follow.
    static const gui::MenuSpec spec{
        .name = "StandardShellMenu",
        .items = kStandardShellItems,
        .accelerators = kStandardShellKeys,
        .toolBar = gui::ToolBarSpec{.showTitles = false, .items = kStandardShellTools},
        .windowListPosition = 3,
    };
    return spec;
}

const gui::MenuSpec& ergMenueSpec()
{
    // Sets no accelerators, in line with the item list, where every shortcut text is empty. A
    // shortcut added to an item would need a key table here as well.
    static const gui::MenuSpec spec{
        .name = "Ergmenue",
        .items = kErgMenueItems,
        .toolBar = gui::ToolBarSpec{.showTitles = true, .items = kErgMenueTools},
    };
    return spec;
}

std::unique_ptr<gui::Menu> EMPTYSHELLMENU()
{
    // Makes a new menu on each call and hands it to the caller, while the description behind it is
    // shared.
    return std::make_unique<gui::Menu>(emptyShellMenuSpec());
}

std::unique_ptr<gui::Menu> STANDARDSHELLMENU()
{
    return std::make_unique<gui::Menu>(standardShellMenuSpec());
}

std::unique_ptr<gui::Menu> ERGMENUE()
{
    // The result window takes ownership of this menu through setMenu when it is created, so each
    // result window needs a call of its own.
    return std::make_unique<gui::Menu>(ergMenueSpec());
}

}  // namespace velm::shell
