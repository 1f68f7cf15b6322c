#include "toolkit/typing_limit.h"

#include "platform/gui/text.h"
#include "toolkit/message_boxes.h"
#include "toolkit/typed_character.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <algorithm>
#include <optional>
#include <vector>

namespace velm::toolkit {
namespace {

// What an edit of the user put into the text: the part of `after` between what it shares
// with `before` at the start and at the end.
QString insertedText(const QString& before, const QString& after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return after.mid(head, after.size() - head - tail);
}

// The limits of one edit. A typed character that the edit does not take, or that would make
// the text longer than the limit and longer than it is, is dropped before the edit sees it,
// without a word, as the edit's own limit does. Every other edit of the user (a paste, a
// drop, a text from an input method) is compared with the text it replaced once the edit
// tells of it, and one that does not fit is undone whole with the message.
//
// The edit tells of a change twice (the edit of the user, then the change of the text);
// the order of the two, and a change made while the first is told (the guard's own undoing
// among them), must not matter, so the text followed is always the one the edit holds.
class EditGuard : public QObject {
public:
    static EditGuard& of(QLineEdit* edit)
    {
        for (QObject* child : edit->children())
            if (auto* guard = dynamic_cast<EditGuard*>(child))
                return *guard;
        return *new EditGuard(edit);
    }

    void setLimit(int limit) { limit_ = limit; }
    void setAccepted(std::string_view accepted) { accepted_ = std::string(accepted); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != edit_ || event->type() != QEvent::KeyPress || edit_->isReadOnly())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!typesCharacter(key))
            return false;
        if (accepted_ && !takes(key->text()))
            return true;  // dropped
        const qsizetype now = edit_->text().size();
        const qsizetype after = now - edit_->selectedText().size() + 1;
        return limit_ && after > *limit_ && after > now;  // dropped
    }

private:
    explicit EditGuard(QLineEdit* edit) : QObject(edit), edit_(edit), shown_(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this] { follow(); });
        connect(edit, &QLineEdit::textEdited, this, [this] { refuseWhatDoesNotFit(); });
        edit->installEventFilter(this);
    }

    bool takes(const QString& text) const
    {
        const std::string ansi = gui::fromQt(text);
        return std::all_of(ansi.begin(), ansi.end(),
                           [&](char c) { return accepted_->find(c) != std::string::npos; });
    }

    void follow()
    {
        const QString now = edit_->text();
        if (now == shown_)
            return;
        before_ = shown_;
        shown_ = now;
    }

    void refuseWhatDoesNotFit()
    {
        follow();
        const QString previous = before_;
        const qsizetype grown = shown_.size() - previous.size();
        if (accepted_ && !takes(insertedText(previous, shown_)))
            undo(previous, grown, foreignPasteText(*accepted_));
        else if (limit_ && shown_.size() > *limit_ && grown > 0)
            undo(previous, grown, tooLongPasteText(*limit_));
    }

    void undo(const QString& previous, qsizetype grown, const std::string& message)
    {
        const int cursor = std::max(0, edit_->cursorPosition() - static_cast<int>(std::max<qsizetype>(grown, 0)));
        edit_->setText(previous);
        edit_->setCursorPosition(std::min(cursor, static_cast<int>(previous.size())));
        (void)STOPBOX(message);
    }

    QLineEdit* edit_;
    std::optional<int> limit_;
    std::optional<std::string> accepted_;
    QString before_;
    QString shown_;
};

// "Ziffern, "," und ".": the characters of an edit as the message names them.
std::string describedCharacters(std::string_view accepted)
{
    std::vector<std::string> parts;
    if (accepted.find_first_of(kDigitCharacters) != std::string_view::npos)
        parts.emplace_back("Ziffern");
    for (char c : accepted)
        if (kDigitCharacters.find(c) == std::string_view::npos)
            parts.push_back("\"" + std::string(1, c) + "\"");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : (i + 1 == parts.size() ? " und " : ", ")) + parts[i];
    return text;
}

}  // namespace

std::string tooLongPasteText(int limit)
{
    return "Der eingef\xFCgte Text ist zu lang: dieses Feld nimmt h\xF6" "chstens " + std::to_string(limit) +
           " Zeichen auf. Der Text wurde nicht \xFC" "bernommen.";
}

std::string foreignPasteText(std::string_view accepted)
{
    return "Der eingef\xFCgte Text enth\xE4lt Zeichen, die dieses Feld nicht aufnimmt: es nimmt nur " +
           describedCharacters(accepted) + " auf. Der Text wurde nicht \xFC" "bernommen.";
}

void limitTyping(QLineEdit* edit, int limit)
{
    EditGuard::of(edit).setLimit(limit);
}

void limitCharacters(QLineEdit* edit, std::string_view accepted)
{
    EditGuard::of(edit).setAccepted(accepted);
}

}  // namespace velm::toolkit
