#include "platform/gui/unstorable_typing.h"

#include "platform/gui/edit_text.h"
#include "platform/gui/message_box.h"
#include "platform/gui/unstorable_text.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

namespace velm::gui {

namespace {

// The text field the user types into, when `widget` is one that takes typing: an edit, a text
// box, a drop-down list that can be typed in (its edit part gets the keys from it).
QWidget* typedField(QObject* watched)
{
    if (!watched->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(watched);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->isReadOnly() ? nullptr : line;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->isReadOnly() ? nullptr : plain;
    // A text box's typing reaches its viewport.
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return rich->isReadOnly() ? nullptr : rich;
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly() ? combo->lineEdit()
                                                                                             : nullptr;
    if (QWidget* parent = widget->parentWidget())
        if (qobject_cast<QPlainTextEdit*>(parent) || qobject_cast<QTextEdit*>(parent))
            return typedField(parent);
    return nullptr;
}

// The text the event would put into the field.
std::optional<QString> textBrought(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste))
            return QApplication::clipboard()->text();
        return key->text();
    }
    case QEvent::InputMethod:
        return static_cast<QInputMethodEvent*>(event)->commitString();
    case QEvent::Drop: {
        const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
        return data && data->hasText() ? std::optional<QString>(data->text()) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<char32_t> firstLacking(const QString& text, rt::TextPage page)
{
    for (const char32_t character : text.toUcs4())
        if (character >= 0x20 && !storableIn(character, page))
            return character;
    return std::nullopt;
}

void refuse(QWidget* field, char32_t character, rt::TextPage page)
{
    showMessageBox({.owner = field->window(),
                    .caption = "Problem",
                    .text = refusedCharacterText(field, character, page),
                    .icon = MsgIcon::Stop,
                    .buttons = MsgButtons::Ok,
                    .held = characterHeld(character)});
}

// An edit's context menu (or the middle button) may paste: the edit's next change by the user
// is taken back when it brings a character the edit cannot keep.
void watchNextEdit(QLineEdit* line)
{
    QObject::connect(
        line, &QLineEdit::textEdited, line,
        [line, before = line->text()](const QString& now) {
            const rt::TextPage page = editPage(line);
            if (const std::optional<char32_t> lacking = firstLacking(now, page)) {
                line->setText(before);
                refuse(line, *lacking, page);
            }
        },
        Qt::SingleShotConnection);
}

bool mayPaste(const QEvent& event)
{
    return event.type() == QEvent::ContextMenu ||
           (event.type() == QEvent::MouseButtonPress &&
            static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton);
}

}  // namespace

bool UnstorableTyping::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (mayPaste(*event))
        if (auto* line = qobject_cast<QLineEdit*>(typedField(watched)); line && !isSearchField(line))
            watchNextEdit(line);
    if (type != QEvent::KeyPress && type != QEvent::InputMethod && type != QEvent::Drop)
        return false;
    QWidget* field = typedField(watched);
    // A search term is never stored: its box takes every letter (edit_text.h).
    if (!field || isSearchField(field))
        return false;
    const std::optional<QString> text = textBrought(event);
    if (!text)
        return false;
    const rt::TextPage page = editPage(field);
    const std::optional<char32_t> lacking = firstLacking(*text, page);
    if (!lacking)
        return false;
    event->accept();
    refuse(field, *lacking, page);
    return true;
}

}  // namespace velm::gui
