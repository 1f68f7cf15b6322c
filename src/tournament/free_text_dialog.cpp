/*
 * Runs a modal editor for one free text and keeps it within the length set by
 * fees::kFreeTextLength. The caller fills the edit through SETTXT, runs the dialog and, if it ends
 * with 1, reads text() together with page(), because the text is encoded for that page. Each
 * change of the edit passes through EDITCHANGE, which cuts the overflow and refreshes the counter.
 * Buttons reach their methods by name through a method table.
 */
#include "tournament/free_text_dialog.h"

#include "platform/gui/edit_text.h"
#include "platform/gui/method_target.h"
#include "platform/gui/text.h"
#include "toolkit/edit_owner.h"
#include "tournament/fees/free_texts.h"

#include <QPlainTextEdit>

namespace velm::tournament {
namespace {

using gui::ControlKind;

// clang-format off
const gui::ControlSpec kFreeTextDialogControls[] = {
    {.id = 100, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 370, .y = 190, .width = 55, .height = 15},
    {.id = 101, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "Ab&bruch", .x = 432, .y = 190, .width = 55, .height = 15},
    {.id = 102, .kind = ControlKind::MultiLineEdit, .name = "TXT", .x = 6, .y = 6, .width = 481, .height = 170},
    {.id = 103, .kind = ControlKind::FixedText, .name = "ANZCHAR", .caption = "0", .x = 150, .y = 180, .width = 190, .height = 10, .style = gui::style::Centred},
    {.id = 104, .kind = ControlKind::PushButton, .name = "DELETE", .caption = "&Text l\xF6schen", .x = 6, .y = 190, .width = 60, .height = 15},
};
// clang-format on

const gui::DialogSpec kFreeTextDialogForm{.name = "FreiTxt",
                            .caption = "Texteingabe",
                            .x = 20,
                            .y = 20,
                            .width = 493,
                            .height = 212,
                            .font = gui::kShellDlgFont,
                            .controls = kFreeTextDialogControls};

const gui::MethodTable<FREITXT>& freeTextMethods()
{
    static const gui::MethodTable<FREITXT> table{
        {"SPEICHERN", &FREITXT::SPEICHERN}, {"ABBRUCH", &FREITXT::ABBRUCH}, {"DELETE", &FREITXT::DELETE}};
    return table;
}

}  // namespace

const gui::DialogSpec& FREITXT::form()
{
    return kFreeTextDialogForm;
}

FREITXT::FREITXT(QWidget* owner) : ResourceDialog(kFreeTextDialogForm, owner, gui::DialogMode::Modal)
{
    setCaption(kFreeTextDialogForm.caption);
    NANZCHAR = fees::kFreeTextLength;
    // NANZCHAR is set before the signal is connected, so the first EDITCHANGE already counts
    // against the right limit.
    if (QPlainTextEdit* text = edit()) {
        text->setTabChangesFocus(false);
        connect(text, &QPlainTextEdit::textChanged, this, &FREITXT::EDITCHANGE);
    }
}

bool FREITXT::callMethod(std::string_view name)
{
    // Names missing from this dialog's table fall through to ResourceDialog, so its own methods
    // stay callable.
    return freeTextMethods().call(*this, name) || ResourceDialog::callMethod(name);
}

bool FREITXT::hasMethod(std::string_view name) const
{
    return freeTextMethods().has(name) || ResourceDialog::hasMethod(name);
}

QPlainTextEdit* FREITXT::edit() const
{
    return control<QPlainTextEdit>("TXT");
}

void FREITXT::SETTXT(const std::string& text, rt::TextPage page)
{
    if (QPlainTextEdit* field = edit())
        gui::setEditText(field, text, page);
}

std::string FREITXT::text() const
{
    return gui::editText(edit());
}

rt::TextPage FREITXT::page() const
{
    return gui::editPage(edit());
}

void FREITXT::DELETE()
{
    if (QPlainTextEdit* field = edit())
        field->clear();
}

void FREITXT::EDITCHANGE()
{
    QPlainTextEdit* field = edit();
    if (!field)
        return;
    QString typed = field->toPlainText();
    // The cut takes the tail, wherever the typing happened: with a limit of 250, inserting 3
    // characters at the start of a full text drops its last 3.
    if (typed.size() > NANZCHAR) {
        typed.truncate(NANZCHAR);
        // setPlainText emits textChanged, which would enter EDITCHANGE again. It also puts the
        // cursor at the start, hence the move to the end.
        const QSignalBlocker blocker(field);
        field->setPlainText(typed);
        field->moveCursor(QTextCursor::End);
    }
    // Never negative after the cut: 240 characters under a limit of 250 leave 10.
    const int left = NANZCHAR - static_cast<int>(typed.size());
    setControlText("ANZCHAR", "Noch Zeichen: " + std::to_string(left));
    if (left == 0)
        toolkit::MessageBeep(toolkit::kSimpleBeep);
}

}  // namespace velm::tournament
