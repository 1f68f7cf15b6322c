#include "platform/gui/mnemonics.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabBar>

#include <algorithm>

namespace velm::gui {

namespace {

// The caption a control shows, every tab's of a tab bar together; empty for a control that
// shows none.
QString captionOf(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    if (const auto* tabs = qobject_cast<const QTabBar*>(control)) {
        QString all;
        for (int tab = 0; tab < tabs->count(); ++tab)
            all += tabs->tabText(tab) + u'\n';
        return all;
    }
    return {};
}

bool showsCaption(const QWidget* control)
{
    return qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QLabel*>(control) ||
           qobject_cast<const QGroupBox*>(control) || qobject_cast<const QTabBar*>(control);
}

// The place of the mark ("&" before the letter, "&&" being a plain "&"), or -1.
qsizetype markAt(const QString& text)
{
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != u'&')
            continue;
        if (text[at + 1] == u'&') {
            ++at;
            continue;
        }
        return at;
    }
    return -1;
}

// A control of the window itself, not of a window it owns (the window may be a child
// window inside a main window).
bool ownedByWindow(const QWidget* widget, const QWidget* window)
{
    for (; widget && widget != window; widget = widget->parentWidget())
        if (widget->isWindow())
            return false;
    return widget == window;
}

void setCaption(const MarkedCaption& caption, const QString& text)
{
    if (caption.tab >= 0)
        static_cast<QTabBar*>(caption.control)->setTabText(caption.tab, text);
    else if (auto* button = qobject_cast<QAbstractButton*>(caption.control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(caption.control))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(caption.control))
        group->setTitle(text);
}

// The caption marking the first letter of its text that `taken` does not hold, words'
// first letters before the others; unmarked when every letter is taken.
QString remarked(const QString& text, const QSet<QChar>& taken)
{
    QString plain = text;
    if (const qsizetype at = markAt(text); at >= 0)
        plain.remove(at, 1);
    std::vector<qsizetype> candidates;
    for (const bool wordStart : {true, false}) {
        for (qsizetype at = 0; at < plain.size(); ++at) {
            if (plain[at] == u'&') {
                ++at;  // "&&"
                continue;
            }
            const bool startsWord = at == 0 || !plain[at - 1].isLetterOrNumber();
            if (plain[at].isLetter() && startsWord == wordStart)
                candidates.push_back(at);
        }
    }
    for (const qsizetype at : candidates)
        if (!taken.contains(plain[at].toUpper()))
            return plain.left(at) + u'&' + plain.mid(at);
    return plain;
}

}  // namespace

QChar markedLetter(const QString& caption)
{
    const qsizetype at = markAt(caption);
    return at < 0 || !caption[at + 1].isLetterOrNumber() ? QChar() : caption[at + 1].toUpper();
}

std::vector<MarkedCaption> markedCaptions(const QWidget* window)
{
    std::vector<MarkedCaption> captions;
    const auto add = [&](QWidget* control, int tab, const QString& text) {
        if (const QChar letter = markedLetter(text); !letter.isNull())
            captions.push_back({control, tab, text, letter});
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!ownedByWindow(widget, window))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(button, -1, button->text());
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            add(label, -1, label->text());  // a label marks a letter for its buddy only
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(group, -1, group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab)
                add(tabs, tab, tabs->tabText(tab));
    }
    std::stable_partition(captions.begin(), captions.end(), [](const MarkedCaption& caption) {
        return qobject_cast<QPushButton*>(caption.control) != nullptr;
    });
    return captions;
}

void makeMnemonicsUnique(QWidget* window)
{
    QSet<QChar> taken;
    for (const MarkedCaption& caption : markedCaptions(window)) {
        if (!taken.contains(caption.letter)) {
            taken.insert(caption.letter);
            continue;
        }
        const QString text = remarked(caption.text, taken);
        if (const QChar letter = markedLetter(text); !letter.isNull())
            taken.insert(letter);
        setCaption(caption, text);
    }
}

namespace {

// Watches the captions of one window: a control whose caption changed since the letters were
// last made unique has them made unique again when it is about to draw itself (a control
// draws itself anew after every change of its caption).
class MnemonicKeeper : public QObject {
public:
    explicit MnemonicKeeper(QWidget* window) : QObject(window), window_(window)
    {
        for (QWidget* control : window->findChildren<QWidget*>())
            if (ownedByWindow(control, window) && showsCaption(control))
                control->installEventFilter(this);
        renew();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto known = shown_.constFind(watched);
            if (known == shown_.constEnd() || *known != captionOf(static_cast<QWidget*>(watched)))
                renew();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void renew()
    {
        makeMnemonicsUnique(window_);
        shown_.clear();
        for (QWidget* control : window_->findChildren<QWidget*>())
            if (ownedByWindow(control, window_) && showsCaption(control))
                shown_.insert(control, captionOf(control));
    }

    QWidget* window_;
    QHash<const QObject*, QString> shown_;
};

}  // namespace

void keepMnemonicsUnique(QWidget* window)
{
    new MnemonicKeeper(window);
}

}  // namespace velm::gui
