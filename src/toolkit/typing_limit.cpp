#include "toolkit/typing_limit.h"

#include "toolkit/message_boxes.h"
#include "toolkit/typed_character.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <algorithm>

namespace velm::toolkit {
namespace {

// A key that types one printable character into the edit. A shortcut such as Ctrl+V
// types none (its text is a control character or empty); AltGr letters do.
bool typesCharacter(const QKeyEvent* key)
{
    const QString text = key->text();
    return text.size() == 1 && isTypedCharacter(text.at(0));
}

// A typed character that would make the text longer than the limit, and longer than it
// is, is dropped before the edit sees it, without a word, as the edit's own limit does.
// Every other edit of the user (a paste, a drop, a text from an input method) is compared
// with the text it replaced once the edit tells of it, and one that does not fit is undone
// whole with the message.
//
// The edit tells of a change twice (the edit of the user, then the change of the text);
// the order of the two, and a change made while the first is told (the limit's own undoing
// among them), must not matter, so the text followed is always the one the edit holds.
class TypingLimit : public QObject {
public:
    TypingLimit(QLineEdit* edit, int limit) : QObject(edit), edit_(edit), limit_(limit), shown_(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this] { follow(); });
        connect(edit, &QLineEdit::textEdited, this, [this] { refuseIfTooLong(); });
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != edit_ || event->type() != QEvent::KeyPress || edit_->isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!typesCharacter(key))
            return false;
        const qsizetype now = edit_->text().size();
        const qsizetype after = now - edit_->selectedText().size() + 1;
        return after > limit_ && after > now;  // dropped
    }

private:
    void follow()
    {
        const QString now = edit_->text();
        if (now == shown_)
            return;
        before_ = shown_;
        shown_ = now;
    }

    void refuseIfTooLong()
    {
        follow();
        const QString previous = before_;
        const qsizetype grown = shown_.size() - previous.size();
        if (shown_.size() <= limit_ || grown <= 0)
            return;
        const int cursor = std::max(0, edit_->cursorPosition() - static_cast<int>(grown));
        edit_->setText(previous);
        edit_->setCursorPosition(cursor);
        (void)STOPBOX(tooLongPasteText(limit_));
    }

    QLineEdit* edit_;
    int limit_;
    QString before_;
    QString shown_;
};

}  // namespace

std::string tooLongPasteText(int limit)
{
    return "Der eingef\xFCgte Text ist zu lang: dieses Feld nimmt h\xF6" "chstens " + std::to_string(limit) +
           " Zeichen auf. Der Text wurde nicht \xFC" "bernommen.";
}

void limitTyping(QLineEdit* edit, int limit)
{
    new TypingLimit(edit, limit);
}

}  // namespace velm::toolkit
