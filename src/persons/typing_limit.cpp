/*
 * Limits what key presses type or paste into a line edit. limitTyping installs a filter that sees
 * the edit's keys first: a paste is cut to the free room and inserted here, a printable key that
 * no longer fits is swallowed, and other keys pass through.
 */
#include "persons/typing_limit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

namespace velm::persons {

namespace {

class TypingLimit : public QObject {
public:
    TypingLimit(QLineEdit* edit, int limit) : QObject(edit), edit_(edit), limit_(limit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != edit_ || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            const QString pasted = QApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0);
            edit_->insert(pasted.left(std::max<qsizetype>(0, room())));
            return true;
        }
        const QString typed = key->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() || key->modifiers() & Qt::ControlModifier)
            return false;
        // With limit 10, 10 characters and 3 of them selected, the room is 3, so the key passes
        // and replaces the selection.
        return typed.size() > room();
    }

private:
    // How many characters may still be typed in place of the selection.
    qsizetype room() const { return limit_ - (edit_->text().size() - edit_->selectedText().size()); }

    QLineEdit* edit_;
    int limit_;
};

}  // namespace

void limitTyping(QLineEdit* edit, int limit)
{
    edit->setMaxLength(32767);
    // Dropped text arrives without a key press, so the filter would not see it.
    edit->setAcceptDrops(false);
    edit->installEventFilter(new TypingLimit(edit, limit));
}

}  // namespace velm::persons
