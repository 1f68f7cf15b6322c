/*
 * Asks the user for a search term in one of two modal dialogs, each built from a control template.
 * A method table pairs the button names with the member functions: OK copies the edit's text into
 * a member and ends with 1, ABBRUCH ends with 0. The caller presets the edit, shows the dialog and
 * reads the member only after a 1. SUCHDLG can also work on stored text, for which it keeps a text
 * page and a table with its edit and lets a store function refuse the input.
 */
#include "toolkit/search_term_dialogs.h"

#include "platform/gui/edit_text.h"
#include "platform/gui/unstorable_text.h"
#include "platform/runtime/strings.h"

namespace velm::toolkit {

namespace {

using gui::ControlKind;
namespace style = gui::style;

// The question stands above the edit, in the dialog itself: a caption alone is cut short by
// a window manager's title bar, or not shown at all without one. Two lines of it fit.
// clang-format off
const gui::ControlSpec kSuchDialogControls[] = {
    {.id = 106, .kind = ControlKind::FixedText, .name = "FRAGE", .x = 24, .y = 4, .width = 150, .height = 18},
    {.id = 100, .kind = ControlKind::FixedText, .name = "PREFIX", .caption = "V", .x = 15, .y = 26, .width = 8,
     .height = 12},
    {.id = 101, .kind = ControlKind::Edit, .name = "SUCHE1", .x = 24, .y = 25, .width = 150, .height = 12,
     .style = style::Hidden | style::Password},
    {.id = 103, .kind = ControlKind::Edit, .name = "SUCHE", .x = 24, .y = 24, .width = 150, .height = 13},
    {.id = 104, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "&Abbruch", .x = 109, .y = 45,
     .width = 53, .height = 14, .style = style::Dismisses},
    {.id = 105, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "&OK", .x = 31, .y = 45,
     .width = 53, .height = 14},
};
// clang-format on

const gui::DialogSpec kSuchDialogForm{.name = "_SuchDialog",
                                      .caption = "Bitte Ihren Suchbegriff",
                                      .x = 108,
                                      .y = 25,
                                      .width = 194,
                                      .height = 66,
                                      .font = gui::kShellDlgFont,
                                      .controls = kSuchDialogControls};

// clang-format off
const gui::ControlSpec kSuchenControls[] = {
    {.id = 100, .kind = ControlKind::Edit, .name = "EINGABE", .x = 10, .y = 5, .width = 155, .height = 12},
    {.id = 101, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "OK",
     .tooltip = "Eingabe verwenden und Dialog beenden.", .x = 14, .y = 32, .width = 54, .height = 12},
    {.id = 102, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "&Abbruch",
     .tooltip = "Auswahl verwerfen und Eingabe beenden", .x = 116, .y = 32, .width = 53, .height = 12,
     .style = style::Dismisses},
};
// clang-format on

const gui::DialogSpec kSuchenForm{.name = "Suchen",
                                  .caption = "Bitte Suchbegriff",
                                  .x = 98,
                                  .y = 23,
                                  .width = 183,
                                  .height = 54,
                                  .font = {"MS Sans Serif", 8, false, false},
                                  .controls = kSuchenControls};

}  // namespace

// Clears the "V" that the template puts before the edit. In this constructor setCaption is not yet
// the SUCHDLG version, so the question line FRAGE stays untouched here and the derived class fills
// it.
_SUCHDIALOG::_SUCHDIALOG(QWidget* owner) : ResourceDialog(kSuchDialogForm, owner, gui::DialogMode::Modal)
{
    setCaption("Bitte Ihren Suchbegriff");
    setControlText("PREFIX", "");
}

SUCHDLG::SUCHDLG(QWidget* owner) : _SUCHDIALOG(owner)
{
    // The qualified call changes the title bar alone; the class's own setCaption would put the
    // same short text into FRAGE too.
    _SUCHDIALOG::setCaption(kSuchDlgCaption);
    // The caption's text is cut short ("Suchbegrif"); the question in the dialog is whole.
    setControlText("FRAGE", kSuchDlgQuestion);
}

// A caption set later replaces the question as well, so that title bar and dialog ask the same
// thing.
void SUCHDLG::setCaption(std::string_view caption)
{
    _SUCHDIALOG::setCaption(caption);
    setControlText("FRAGE", caption);
}

const gui::MethodTable<SUCHDLG>& SUCHDLG::methods()
{
    static const gui::MethodTable<SUCHDLG> table{{"ABBRUCH", &SUCHDLG::ABBRUCH}, {"OK", &SUCHDLG::OK}};
    return table;
}

// Leaves CSUCHE as it is. After a refused OK that is the refused text, so a caller must go by the
// result 0.
void SUCHDLG::ABBRUCH()
{
    endDialog(0);
}

void SUCHDLG::OK()
{
    // Taken over before store_ is called, because edited() hands out CSUCHE and not the live
    // content of the edit.
    CSUCHE = controlText("SUCHE");
    // A store_ that answers false keeps the dialog open for a correction; without a store_ the
    // input is accepted at once.
    if (store_ && !store_())
        return;
    endDialog(1);
}

void SUCHDLG::SETSUCHWERT(std::string_view text)
{
    // Shown by the page of the table searched, where the edit is a search box.
    setControlText("SUCHE", text, gui::editPage(control("SUCHE")));
}

// Here the caller names the page of the text, while SETSUCHWERT asks the edit for it.
void SUCHDLG::editStoredText(std::string_view text, rt::TextPage page, std::string_view table)
{
    gui::setEditTable(control("SUCHE"), table);
    setControlText("SUCHE", text, page);
}

// Pairs the text of the last OK with the page the edit has now.
data::EditedText SUCHDLG::edited() const
{
    return {CSUCHE, gui::editPage(control("SUCHE"))};
}

void SUCHDLG::searchIn(rt::TextPage page)
{
    gui::setSearchPage(control("SUCHE"), page);
}

SUCHEN::SUCHEN(QWidget* owner) : ResourceDialog(kSuchenForm, owner, gui::DialogMode::Modal)
{
    setCaption("Bitte Suchbegriff");
}

const gui::MethodTable<SUCHEN>& SUCHEN::methods()
{
    static const gui::MethodTable<SUCHEN> table{{"OK", &SUCHEN::OK}, {"ABBRUCH", &SUCHEN::ABBRUCH}};
    return table;
}

// The input is taken as it stands: blanks at the ends are kept, and an empty edit also ends with
// 1.
void SUCHEN::OK()
{
    CTXT = controlText("EINGABE");
    endDialog(1);
}

void SUCHEN::ABBRUCH()
{
    endDialog(0);
}

// Trims the preset text, so that padding blanks do not end up in the edit and from there in CTXT.
void SUCHEN::SETEINGABE(std::string_view text)
{
    setControlText("EINGABE", rt::AllTrim(text));
}

}  // namespace velm::toolkit
