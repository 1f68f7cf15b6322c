/*
 * Builds three modal dialogs from static form tables and ends each with a number that depends on
 * the button. For FRAGE3 and FRAGE32, makeAnswerButtons swaps the form's buttons for wrapping
 * ones, whose click hands the control's name to buttonClicked; the method table ties that name to
 * the STAT method that ends the dialog. A button's name must therefore be the same in the form, in
 * the list given to makeAnswerButtons and in the table. MSGBIG keeps the button of its form.
 */
#include "toolkit/question_dialogs.h"

#include <QPushButton>
#include <functional>
#include <string>

#include "platform/gui/text.h"
#include "toolkit/wrapping_button.h"

namespace velm::toolkit {

namespace {

using gui::ControlKind;
namespace style = gui::style;
namespace dialog_style = gui::dialog_style;

// Shared by the answer buttons of both question forms; makeAnswerButtons carries it over to the
// replacements.
constexpr gui::FontSpec kAnswerFont{"Arial", 9, false, false};

// clang-format off
const gui::ControlSpec kFrage3Controls[] = {
    {.id = 100, .kind = ControlKind::PushButton, .name = "STAT1", .caption = "Text1", .x = 10, .y = 4,
     .width = 244, .height = 28, .font = kAnswerFont, .style = style::Flat | style::Centred},
    {.id = 101, .kind = ControlKind::PushButton, .name = "STAT2", .caption = "Text2", .x = 10, .y = 36,
     .width = 244, .height = 28, .font = kAnswerFont, .style = style::Flat | style::Centred},
    {.id = 102, .kind = ControlKind::PushButton, .name = "STAT3", .caption = "Text3", .x = 12, .y = 70,
     .width = 244, .height = 28, .font = kAnswerFont},
};
// clang-format on

const gui::DialogSpec kFrage3Form{.name = "Frage3",
                                  .caption = "Frage ... ?",
                                  .x = 6,
                                  .y = 20,
                                  .width = 263,
                                  .height = 100,
                                  .font = gui::kShellDlgFont,
                                  .style = dialog_style::NoCloseBox,
                                  .controls = kFrage3Controls};

// clang-format off
const gui::ControlSpec kFrage32Controls[] = {
    {.id = 100, .kind = ControlKind::PushButton, .name = "STAT1", .caption = "Text1", .x = 13, .y = 4,
     .width = 288, .height = 42, .font = kAnswerFont, .style = style::Flat | style::Centred},
    {.id = 101, .kind = ControlKind::PushButton, .name = "STAT2", .caption = "Text2", .x = 13, .y = 51,
     .width = 288, .height = 41, .font = kAnswerFont, .style = style::Flat | style::Centred},
};
// clang-format on

const gui::DialogSpec kFrage32Form{.name = "Frage32",
                                   .caption = "Frage ...",
                                   .x = 5,
                                   .y = 19,
                                   .width = 309,
                                   .height = 96,
                                   .font = gui::kShellDlgFont,
                                   .style = dialog_style::Centred | dialog_style::TopMost,
                                   .controls = kFrage32Controls};

// clang-format off
const gui::ControlSpec kMsgBigControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "MSGTXT", .caption = "Fixed Text", .x = 20, .y = 6,
     .width = 224, .height = 42},
    {.id = 101, .kind = ControlKind::PushButton, .name = "OK", .caption = "OK", .x = 50, .y = 60, .width = 162,
     .height = 56, .font = {"Microsoft Sans Serif", 14, true, false}},
};
// clang-format on

const gui::DialogSpec kMsgBigForm{.name = "MsgBig",
                                  .caption = "Hinweis",
                                  .x = 48,
                                  .y = 22,
                                  .width = 262,
                                  .height = 128,
                                  .font = gui::kShellDlgFont,
                                  .style = dialog_style::NoCloseBox | dialog_style::TopMost,
                                  .controls = kMsgBigControls};

// The answer buttons of a question dialog: captions wrap inside the button, and none of
// them becomes the default button by taking the focus.
void makeAnswerButtons(gui::ResourceDialog& dialog, std::initializer_list<std::string_view> names,
                       const std::function<void(std::string_view)>& onClick)
{
    for (std::string_view name : names) {
        // Each name must belong to a push button of the form, since caption, font and flat look
        // are read from it.
        auto* old = dialog.control<QPushButton>(name);
        auto* button = new WrappingButton(&dialog);
        button->setText(old->text());
        button->setFont(old->font());
        button->setFlat(old->isFlat());
        // Comes after the copying, because from here on the name stands for the new button and the
        // old one is no longer the dialog's control.
        dialog.controls().replace(name, button);
        // The click comes long after this function has returned, so the lambda holds its own
        // string and its own copy of onClick, not the view and the reference.
        const std::string symbol(name);
        // With the dialog as context object, Qt drops the connection when the dialog is destroyed,
        // so the handler cannot run with a dangling dialog pointer.
        QObject::connect(button, &QPushButton::clicked, &dialog, [onClick, symbol] { onClick(symbol); });
    }
}

}  // namespace

// ---- FRAGE3 ----

FRAGE3::FRAGE3(QWidget* owner) : ResourceDialog(kFrage3Form, owner, gui::DialogMode::Modal)
{
    makeAnswerButtons(*this, {"STAT1", "STAT2", "STAT3"},
                      [this](std::string_view name) { buttonClicked(name); });
    setCaption("Frage ... ?");
    // Default answers, which a caller may replace through SETTEXT. The button "A&bbruch" ends with
    // 3 like any third answer, while Escape gives 0, so a caller that treats both as a cancel has
    // to test for both.
    SETTEXT("Neuanlage", "Gehe zum Datensatz", "A&bbruch");
}

const gui::MethodTable<FRAGE3>& FRAGE3::methods()
{
    // Built on the first call and shared by all instances; it holds member pointers, so the object
    // is supplied only at the call.
    static const gui::MethodTable<FRAGE3> table{
        {"STAT3", &FRAGE3::STAT3}, {"STAT2", &FRAGE3::STAT2}, {"STAT1", &FRAGE3::STAT1}};
    return table;
}

void FRAGE3::STAT3()
{
    endDialog(3);
}
void FRAGE3::STAT2()
{
    endDialog(2);
}
void FRAGE3::STAT1()
{
    endDialog(1);
}

void FRAGE3::SETTEXT(std::string_view caption1, std::string_view caption2, std::string_view caption3)
{
    // All three captions are set on each call; to change one, the caller passes the other two
    // again.
    setControlText("STAT1", caption1);
    setControlText("STAT2", caption2);
    setControlText("STAT3", caption3);
}

// ---- FRAGE32 ----

FRAGE32::FRAGE32(QWidget* owner) : ResourceDialog(kFrage32Form, owner, gui::DialogMode::Modal)
{
    // No default answers are set here, unlike in FRAGE3: the buttons show the form's "Text1" and
    // "Text2" until SETTEXT is called.
    makeAnswerButtons(*this, {"STAT1", "STAT2"}, [this](std::string_view name) { buttonClicked(name); });
    setCaption("Frage ...");
}

const gui::MethodTable<FRAGE32>& FRAGE32::methods()
{
    static const gui::MethodTable<FRAGE32> table{{"STAT2", &FRAGE32::STAT2}, {"STAT1", &FRAGE32::STAT1}};
    return table;
}

void FRAGE32::STAT2()
{
    // The result follows the button, not its caption: a caller that swaps the two captions must
    // also swap the meaning of 1 and 2.
    endDialog(2);
}
void FRAGE32::STAT1()
{
    endDialog(1);
}

void FRAGE32::SETTEXT(std::string_view caption1, std::string_view caption2)
{
    setControlText("STAT1", caption1);
    setControlText("STAT2", caption2);
}

// ---- MSGBIG ----

MSGBIG::MSGBIG(QWidget* owner) : ResourceDialog(kMsgBigForm, owner, gui::DialogMode::Modal)
{
    setCaption("Hinweis");
}

const gui::MethodTable<MSGBIG>& MSGBIG::methods()
{
    // There is no connect for this button in the constructor; its click depends on this entry
    // having the same name as the control in the form.
    static const gui::MethodTable<MSGBIG> table{{"OK", &MSGBIG::OK}};
    return table;
}

void MSGBIG::OK()
{
    endDialog(1);
}

void MSGBIG::SETTEXT(std::string_view text)
{
    // Replaces the form's "Fixed Text", which would show if the dialog were opened without this
    // call.
    setControlText("MSGTXT", text);
}

}  // namespace velm::toolkit
