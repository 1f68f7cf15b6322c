#include "toolkit/typing_limit.h"

#include "toolkit/message_boxes.h"

#include <QLineEdit>
#include <QObject>
#include <algorithm>

namespace velm::toolkit {
namespace {

// Follows the edit's text so that an edit by the user can be compared with the text it
// replaced. The edit tells of a change twice (the edit of the user, then the change of
// the text); the order of the two, and a change made while the first is told (the limit's
// own undoing among them), must not matter, so the text followed is always the one the
// edit holds.
class TypingLimit : public QObject {
public:
    TypingLimit(QLineEdit* edit, int limit) : QObject(edit), edit_(edit), limit_(limit), shown_(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this] { follow(); });
        connect(edit, &QLineEdit::textEdited, this, [this] { refuseIfTooLong(); });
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
        if (grown > 1)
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
