#include "platform/gui/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>
#include <iostream>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/box_lines.h"
#include "platform/gui/display.h"
#include "platform/gui/screen_fit.h"
#include "platform/gui/text.h"
#include "platform/runtime/codepage.h"

namespace velm::gui {

namespace {

MessageBoxHook& currentHook()
{
    static MessageBoxHook hook;
    return hook;
}

std::vector<MsgAnswer> answersOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {MsgAnswer::Ok};
    case MsgButtons::OkCancel: return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    }
    return {MsgAnswer::Ok};
}

QMessageBox::StandardButton standardButton(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Abort: return QMessageBox::Abort;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    case MsgAnswer::Ignore: return QMessageBox::Ignore;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// The button texts as the Windows box shows them on a German and on an English system, with
// their letters: Alt+J answers "Ja", Alt+N "Nein" (and J or N alone, as in the Windows box).
struct ButtonTexts {
    MsgAnswer answer;
    const char* german;
    const char* english;
};
constexpr ButtonTexts kButtonTexts[] = {
    {MsgAnswer::Ok, "OK", "OK"},
    {MsgAnswer::Cancel, "&Abbrechen", "Cancel"},
    {MsgAnswer::Abort, "&Abbrechen", "&Abort"},
    {MsgAnswer::Retry, "&Wiederholen", "&Retry"},
    {MsgAnswer::Ignore, "&Ignorieren", "&Ignore"},
    {MsgAnswer::Yes, "&Ja", "&Yes"},
    {MsgAnswer::No, "&Nein", "&No"},
};

QString buttonText(MsgAnswer answer)
{
    const bool english = Application::currentLanguage() == Language::English;
    for (const ButtonTexts& texts : kButtonTexts)
        if (texts.answer == answer)
            return QString::fromLatin1(english ? texts.english : texts.german);
    return {};
}

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// A QMessageBox whose Escape and close box follow the Windows rules, and that stays within
// its screen's free area: a text too tall for it (a list of many rows) is cut to the lines that
// fit, its first and its last ones, so that the question and the buttons stay in sight.
class WindowsMessageBox : public QMessageBox {
public:
    WindowsMessageBox(bool escapes, QWidget* owner) : QMessageBox(owner), escapes_(escapes) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box takes its size for its text here (QMessageBox lays itself out as it shows).
        QMessageBox::showEvent(event);
        fitTextToScreen();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!escapes_ && event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        if (!escapes_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    // The height the box may take: the screen's free height less the window's title bar and
    // frame, which the window manager adds around it.
    int roomOnScreen() const
    {
        const QScreen* shownOn = screen();
        if (!shownOn)
            return QWIDGETSIZE_MAX;
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        return shownOn->availableGeometry().height() - 3 * title.height();
    }

    // The largest of `low`..`high` whose text (`textFor`) lets the box fit into `room`, found by
    // halving (each try lays the box out anew); `fallback` when none does.
    template <typename TextFor>
    int largestFitting(int low, int high, int fallback, int room, const TextFor& textFor)
    {
        int fitting = fallback;
        while (low <= high) {
            const int tried = low + (high - low) / 2;
            setText(textFor(tried));
            if (height() <= room) {
                fitting = tried;
                low = tried + 1;
            } else {
                high = tried - 1;
            }
        }
        return fitting;
    }

    void fitTextToScreen()
    {
        const int room = roomOnScreen();
        if (height() <= room)
            return;
        const QStringList lines = text().split(u'\n');
        // The first line and the last, which carries the question, always stay: the most
        // lines that fit around them.
        const int fewest = std::min(static_cast<int>(lines.size()), 2);
        const int fitting = largestFitting(fewest + 1, static_cast<int>(lines.size()) - 1, fewest, room,
                                           [&lines](int kept) { return keptLines(lines, kept); });
        setText(keptLines(lines, fitting));
        if (height() > room) {
            // Lines that wrap too often even so (names run together on one line): each line
            // but the question is cut to as many characters as fit.
            const QStringList kept = text().split(u'\n');
            qsizetype longest = 0;
            for (qsizetype line = 0; line + 1 < kept.size(); ++line)
                longest = std::max(longest, kept[line].size());
            const int chars = largestFitting(1, static_cast<int>(longest) - 1, 0, room, [&kept](int cut) {
                return shortenedLines(kept, cut).join(u'\n');
            });
            setText(shortenedLines(kept, chars).join(u'\n'));
        }
        // Placed for its first, taller size, the box comes back onto its screen.
        fitOnScreen(*this);
    }

    bool escapes_;
};

QString windowsLines(const std::string& text, const rt::HeldTexts& held)
{
    QString converted = toQt(text, held);
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(u'\r', u'\n');
    return converted;
}

// A Windows box is as wide as its caption needs, so that the title bar shows the caption whole:
// boxes name the record they ask about there (an exam as its list shows it). Room is left for the
// title bar's icon and buttons; the screen's free width is the limit. Called once the box has
// its icon and buttons, which lay it out anew.
void widenToCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.windowTitle().isEmpty())
        return;
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    int width = metrics.horizontalAdvance(box.windowTitle()) + 6 * metrics.height();
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width() - 2 * metrics.height());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

bool escapeAnswer(MsgButtons buttons, MsgAnswer* answer)
{
    switch (buttons) {
    case MsgButtons::Ok: *answer = MsgAnswer::Ok; return true;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: *answer = MsgAnswer::Cancel; return true;
    case MsgButtons::YesNo:
    case MsgButtons::AbortRetryIgnore: return false;
    }
    return false;
}

MsgAnswer runMessageBox(const MessageBoxRequest& request)
{
    MsgAnswer escape = MsgAnswer::Ok;
    const bool escapes = escapeAnswer(request.buttons, &escape);
    // A box belongs to a window, as a Windows box to the window it is shown from: it stays
    // over that window, and as it closes the keyboard goes back there (WindowActivation),
    // also when it follows another box that has just closed.
    WindowsMessageBox box(escapes, request.owner ? request.owner : Application::keyboardWindow());
    box.setWindowTitle(QString::fromStdString(request.shownCaption()));
    box.setText(windowsLines(request.text, request.held));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(qtIcon(request.icon));
    const std::vector<MsgAnswer> answers = answersOf(request.buttons);
    std::vector<std::pair<QAbstractButton*, MsgAnswer>> buttons;
    for (MsgAnswer answer : answers) {
        QPushButton* button = box.addButton(standardButton(answer));
        button->setText(buttonText(answer));
        buttons.emplace_back(button, answer);
    }
    const std::size_t defaultIndex =
        request.defaultButton >= 1 && static_cast<std::size_t>(request.defaultButton) <= answers.size()
            ? static_cast<std::size_t>(request.defaultButton - 1)
            : 0;
    box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex].first));
    if (escapes)
        for (const auto& [button, answer] : buttons)
            if (answer == escape)
                box.setEscapeButton(button);
    widenToCaption(box);
    box.exec();
    for (const auto& [button, answer] : buttons)
        if (box.clickedButton() == button)
            return answer;
    return escapes ? escape : answers.front();
}

namespace {

// A box of a program without a display: its caption and text on standard error, answered
// with its default button.
MsgAnswer answerOnConsole(const MessageBoxRequest& request)
{
    std::string text = request.shownCaption() + ": " + request.shownText();
    std::erase(text, '\r');
    std::cerr << text << '\n' << std::flush;
    const std::vector<MsgAnswer> answers = answersOf(request.buttons);
    const bool inRange = request.defaultButton >= 1 && static_cast<std::size_t>(request.defaultButton) <= answers.size();
    return answers[inRange ? static_cast<std::size_t>(request.defaultButton - 1) : 0];
}

}  // namespace

MsgAnswer showMessageBox(const MessageBoxRequest& request)
{
    if (currentHook())
        return currentHook()(request);
    if (!showsWindows())
        return answerOnConsole(request);
    return runMessageBox(request);
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook)
{
    MessageBoxHook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

}  // namespace velm::gui
