#include "toolkit/typing_limit.h"

#include <QLineEdit>
#include <QObject>

namespace velm::toolkit {
namespace {

// Follows the edit's text so that an edit by the user can be compared with the text it
// replaced.
class TypingLimit : public QObject {
public:
    TypingLimit(QLineEdit* edit, int limit)
        : QObject(edit), edit_(edit), limit_(limit), current_(edit->text())
    {
        // The text before a user's edit is the last one seen, whichever of the two
        // signals of that edit comes first.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text == current_)
                return;
            before_ = current_;
            current_ = text;
        });
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { refuseIfTooLong(text); });
    }

private:
    void refuseIfTooLong(const QString& text)
    {
        const QString previous = text == current_ ? before_ : current_;
        if (text.size() <= limit_ || text.size() <= previous.size())
            return;
        const int cursor = edit_->cursorPosition() - static_cast<int>(text.size() - previous.size());
        const QString kept = previous;
        edit_->setText(kept);
        edit_->setCursorPosition(std::max(0, cursor));
    }

    QLineEdit* edit_;
    int limit_;
    QString before_;
    QString current_;
};

}  // namespace

void limitTyping(QLineEdit* edit, int limit)
{
    new TypingLimit(edit, limit);
}

}  // namespace velm::toolkit
