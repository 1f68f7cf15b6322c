#include "toolkit/search_term_dialogs.h"

#include "platform/runtime/strings.h"

namespace velm::toolkit {

namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
const gui::ControlSpec kSuchDialogControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "PREFIX", .caption = "V", .x = 20, .y = 16, .width = 8,
     .height = 12},
    {.id = 101, .kind = ControlKind::Edit, .name = "SUCHE1", .x = 32, .y = 15, .width = 134, .height = 12,
     .style = style::Hidden | style::Password},
    {.id = 102, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX1", .x = 15, .y = 4, .width = 159,
     .height = 31},
    {.id = 103, .kind = ControlKind::Edit, .name = "SUCHE", .x = 29, .y = 14, .width = 133, .height = 13},
    {.id = 104, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "&Abbruch", .x = 109, .y = 43,
     .width = 53, .height = 14},
    {.id = 105, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "&OK", .x = 31, .y = 44,
     .width = 53, .height = 13},
};
// clang-format on

const gui::DialogSpec kSuchDialogForm{.name = "_SuchDialog",
                                      .caption = "Bitte Ihren Suchbegriff",
                                      .x = 108,
                                      .y = 25,
                                      .width = 194,
                                      .height = 69,
                                      .font = gui::kShellDlgFont,
                                      .controls = kSuchDialogControls};

// clang-format off
const gui::ControlSpec kSuchenControls[] = {
    {.id = 100, .kind = ControlKind::Edit, .name = "EINGABE", .x = 10, .y = 5, .width = 155, .height = 12},
    {.id = 101, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "OK",
     .tooltip = "Eingabe verwenden und Dialog beenden.", .x = 14, .y = 32, .width = 54, .height = 12},
    {.id = 102, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "&Abbruch",
     .tooltip = "Auswahl verwerfen und Eingabe beenden", .x = 116, .y = 32, .width = 53, .height = 12},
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

_SUCHDIALOG::_SUCHDIALOG(QWidget* owner) : ResourceDialog(kSuchDialogForm, owner, gui::DialogMode::Modal)
{
    setCaption("Bitte Ihren Suchbegriff");
    setControlText("PREFIX", "");
}

SUCHDLG::SUCHDLG(QWidget* owner) : _SUCHDIALOG(owner)
{
    setCaption(kSuchDlgCaption);
}

const gui::MethodTable<SUCHDLG>& SUCHDLG::methods()
{
    static const gui::MethodTable<SUCHDLG> table{{"ABBRUCH", &SUCHDLG::ABBRUCH}, {"OK", &SUCHDLG::OK}};
    return table;
}

void SUCHDLG::ABBRUCH()
{
    endDialog(0);
}

void SUCHDLG::OK()
{
    CSUCHE = controlText("SUCHE");
    endDialog(1);
}

void SUCHDLG::SETSUCHWERT(std::string_view text)
{
    setControlText("SUCHE", text);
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

void SUCHEN::OK()
{
    CTXT = controlText("EINGABE");
    endDialog(1);
}

void SUCHEN::ABBRUCH()
{
    endDialog(0);
}

void SUCHEN::SETEINGABE(std::string_view text)
{
    setControlText("EINGABE", rt::AllTrim(text));
}

}  // namespace velm::toolkit
