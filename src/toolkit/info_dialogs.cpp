/*
 * Builds three information dialogs from constant form tables and shows waits for locks, either
 * inside a running progress dialog or in a small one made for the wait. A progress text passes
 * through showLine, which remembers it before drawing it, so that a wait can borrow the four lines
 * and put them back. A wait is handed out as three callbacks, begins, pauses and ends, which share
 * their state through shared pointers. Letting events run can end a dialog, so the calls that set
 * its texts test hasEnded first.
 */
#include "toolkit/info_dialogs.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <array>
#include <memory>
#include <string>

#include "platform/gui/application.h"
#include "platform/gui/event_pump.h"

namespace velm::toolkit {

namespace {

using gui::ControlKind;
namespace style = gui::style;
namespace dialog_style = gui::dialog_style;

constexpr gui::Rgb kWhite{255, 255, 255};
constexpr gui::Rgb kBlue{0, 0, 255};
constexpr gui::Rgb kBlack{0, 0, 0};

// clang-format off
const gui::ControlSpec kInfoDialogControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "INFOTEXT1", .caption = "Fixed Text", .x = 15, .y = 6,
     .width = 91, .height = 13},
    {.id = 101, .kind = ControlKind::FixedText, .name = "INFOTEXT2", .caption = "Fixed Text", .x = 110, .y = 6,
     .width = 115, .height = 13},
    {.id = 102, .kind = ControlKind::FixedText, .name = "INFOTEXT3", .caption = "Fixed Text", .x = 15, .y = 25,
     .width = 91, .height = 12},
    {.id = 103, .kind = ControlKind::FixedText, .name = "INFOTEXT4", .caption = "Fixed Text", .x = 110, .y = 25,
     .width = 107, .height = 12},
    {.id = 104, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "Abbruch", .x = 167, .y = 40,
     .width = 50, .height = 12},
};
// clang-format on

const gui::DialogSpec kInfoDialogForm{.name = "InfoDialog",
                                      .caption = "Information",
                                      .x = 98,
                                      .y = 40,
                                      .width = 226,
                                      .height = 56,
                                      .font = {"MS Sans Serif", 8, false, false},
                                      .style = dialog_style::NoCloseBox,
                                      .controls = kInfoDialogControls};

constexpr gui::FontSpec kNoticeFont{"Microsoft Sans Serif", 8, true, false};

// clang-format off
const gui::ControlSpec kInfoDlg2Controls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "TXT1", .caption = "Fixed Text", .x = 6, .y = 8,
     .width = 178, .height = 17, .font = kNoticeFont, .style = style::Centred, .textColour = kBlue,
     .background = kWhite},
    {.id = 101, .kind = ControlKind::FixedText, .name = "TXT2", .caption = "Fixed Text", .x = 6, .y = 25,
     .width = 178, .height = 18, .font = kNoticeFont, .style = style::Centred, .textColour = kBlue,
     .background = kWhite},
};
// clang-format on

const gui::DialogSpec kInfoDlg2Form{.name = "InfoDlg2",
                                    .caption = "Dialog Caption",
                                    .x = 9,
                                    .y = 8,
                                    .width = 190,
                                    .height = 62,
                                    .font = gui::kShellDlgFont,
                                    .style = dialog_style::Centred | dialog_style::NoTitle,
                                    .background = kWhite,
                                    .controls = kInfoDlg2Controls};

// clang-format off
const gui::ControlSpec kInfo2Controls[] = {
    {.id = 100, .kind = ControlKind::MultiLineEdit, .name = "TXT", .x = 2, .y = 1, .width = 259, .height = 112,
     .style = style::Disabled | style::VerticalScroll, .textColour = kBlack, .background = kWhite},
    {.id = 101, .kind = ControlKind::PushButton, .name = "OK", .caption = "Ok", .x = 110, .y = 123, .width = 53,
     .height = 14},
};
// clang-format on

const gui::DialogSpec kInfo2Form{.name = "Info2",
                                 .caption = "Info",
                                 .x = 6,
                                 .y = 20,
                                 .width = 263,
                                 .height = 142,
                                 .font = gui::kShellDlgFont,
                                 .controls = kInfo2Controls};

constexpr std::string_view kBlankValue = "                    ";  // 20 blanks

// The position here is also the index into lines_ and held_: 0 and 2 are the labels, 1 and 3 the
// values.
constexpr std::array<std::string_view, 4> kInfoLines{"INFOTEXT1", "INFOTEXT2", "INFOTEXT3", "INFOTEXT4"};

}  // namespace

// ---- INFODIALOG ----

INFODIALOG::INFODIALOG(QWidget* owner) : StatusDialog(kInfoDialogForm, owner)
{
    setCaption("Information");
    // Starts the memory with the texts the controls hold now, so a wait that begins before the
    // first SETDATA has something to put back.
    for (std::size_t line = 0; line < kInfoLines.size(); ++line)
        lines_[line] = controlText(kInfoLines[line]);
    // No cancelling until the caller offers it.
    control("ABBRUCH")->hide();
}

const gui::MethodTable<INFODIALOG>& INFODIALOG::methods()
{
    // Built once, on the first call. The key is the button's name in the form table, so the two
    // must be renamed together.
    static const gui::MethodTable<INFODIALOG> table{{"ABBRUCH", &INFODIALOG::ABBRUCH}};
    return table;
}

void INFODIALOG::UPDATEDATA(std::string_view value1, std::string_view value2, const rt::HeldTexts& held)
{
    if (hasEnded())
        return;
    // The blanks go through setLine, not showLine: lines_ keeps the last real values until the new
    // ones arrive below.
    setLine("INFOTEXT2", kBlankValue);
    setLine("INFOTEXT4", kBlankValue);
    // A click on "Abbruch" may end the dialog during this event run.
    if (!letEventsRun())
        return;
    // Only the values change; the labels at 0 and 2 stay as they were last set.
    showLine(1, value1, held);
    showLine(3, value2, held);
    letEventsRun();
}

void INFODIALOG::SETDATA(std::string_view label1, std::string_view value1, std::string_view label2,
                         std::string_view value2, const rt::HeldTexts& held)
{
    if (hasEnded())
        return;
    showLine(0, label1, held);
    showLine(1, value1, held);
    showLine(2, label2, held);
    showLine(3, value2, held);
    letEventsRun();
}

// Remembers the text together with the table texts it quotes, then draws it. Both arrays must
// change together, because a finished wait restores them by the same index.
void INFODIALOG::showLine(std::size_t line, std::string_view text, const rt::HeldTexts& held)
{
    lines_[line] = std::string(text);
    held_[line] = held;
    setLine(kInfoLines[line], text, held);
}

void INFODIALOG::SHOWBUTTON()
{
    setControlVisible("ABBRUCH", true);
}

data::LockWait INFODIALOG::lockWait()
{
    // The callbacks can outlive the dialog. The QPointer turns null when the dialog is destroyed,
    // and each callback tests it, then hasEnded, before touching anything.
    QPointer<INFODIALOG> dialog(this);
    struct Shown {
        std::array<std::string, 4> lines;
        std::array<rt::HeldTexts, 4> held;
    };
    // Shared rather than captured by value, so that `ends` reads the very lines that `begins`
    // stored.
    auto shownBefore = std::make_shared<Shown>();
    return data::LockWait{
        .begins =
            [dialog, shownBefore](std::string_view table) {
                if (!dialog || dialog->hasEnded())
                    return;
                *shownBefore = {dialog->lines_, dialog->held_};
                // SETDATA overwrites lines_ and held_, so the copy above has to be taken first;
                // otherwise the wait's own texts would come back at the end.
                dialog->SETDATA("Warte auf", table, "gesperrt von", "anderem Arbeitsplatz");
            },
        .pauses =
            [dialog] {
                if (dialog && !dialog->hasEnded())
                    dialog->letEventsRun();
            },
        .ends =
            [dialog, shownBefore] {
                if (!dialog || dialog->hasEnded())
                    return;
                const auto& [lines, held] = *shownBefore;
                // For example, a value line "A" that the wait replaced with the table's name reads
                // "A" again, and showLine also makes it the remembered text once more.
                for (std::size_t line = 0; line < lines.size(); ++line)
                    dialog->showLine(line, lines[line], held[line]);
                dialog->letEventsRun();
            },
    };
}

// Meant for a dialog that is thrown away after the wait: the texts go straight to the controls and
// are not remembered in lines_.
void INFODIALOG::showLockWait(std::string_view table, bool eventsRun)
{
    SHOW();
    setLine("INFOTEXT1", "Warte auf");
    setLine("INFOTEXT2", table);
    setLine("INFOTEXT3", "gesperrt von");
    setLine("INFOTEXT4", "anderem Arbeitsplatz");
    // During a table's write no key or click is dispatched, so no command can start while the
    // write is half done.
    if (eventsRun)
        letEventsRun();
    else
        gui::processPendingEventsExceptInput();
}

data::LockWait lockWaitDialog(QWidget* owner, rt::LockWaitPlace place)
{
    // The inner pointer owns the dialog, which exists only from `begins` to `ends`; the outer one
    // lets both callbacks reach it.
    auto shown = std::make_shared<std::unique_ptr<INFODIALOG>>();
    // Events run in full only between writes; with another place the windows are merely kept
    // painted.
    const bool eventsRun = place == rt::LockWaitPlace::BetweenWrites;
    return data::LockWait{
        .begins =
            [owner = QPointer<QWidget>(owner), shown, eventsRun](std::string_view table) {
                // Qt keeps override cursors on a stack, so this push needs exactly one restore,
                // done in `ends`. The owner is held by a QPointer: if it is destroyed before the
                // wait begins, the dialog is made without an owner.
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                *shown = std::make_unique<INFODIALOG>(owner.data());
                // Kept above the window it waits for: a window manager raises the window a
                // click lands in (the second click on a save button, during the wait) above
                // its new dialogs, and a wait shown without the keyboard would stay hidden.
                (*shown)->setWindowFlag(Qt::WindowStaysOnTopHint);
                // Both settings must be made before the dialog is shown to take effect. Modal
                // blocks the other windows while events run; without input events it is enough to
                // leave the keyboard where it is.
                if (eventsRun)
                    (*shown)->setModal(true);
                else
                    (*shown)->setAttribute(Qt::WA_ShowWithoutActivating);
                (*shown)->showLockWait(table, eventsRun);
            },
        .pauses =
            [eventsRun] {
                // The same choice as at the first showing, repeated between the tries so that the
                // dialog stays painted.
                if (eventsRun)
                    gui::processPendingEvents();
                else
                    gui::processPendingEventsExceptInput();
            },
        .ends =
            [shown] {
                if (*shown)
                    (*shown)->ENDDIALOG(0);
                // Destroys the dialog at once instead of with the last callback, so it is gone
                // before the caller shows a refusal.
                shown->reset();
                QGuiApplication::restoreOverrideCursor();
            },
    };
}

void installLockWaitDialogs()
{
    // The keyboard window is looked up when a wait asks for its display, not at installation, so
    // the dialog belongs to the window in use at that time.
    rt::setLockWaitDisplay(
        [](rt::LockWaitPlace place) { return lockWaitDialog(gui::Application::keyboardWindow(), place); });
}

void INFODIALOG::HIDEBUTTON()
{
    setControlVisible("ABBRUCH", false);
}

void INFODIALOG::ABBRUCH()
{
    // Result 1 tells a cancel from the default 0 of ENDDIALOG.
    ENDDIALOG(1);
}

void INFODIALOG::ENDDIALOG(int result)
{
    // The first end wins: after a cancel with 1, a later ENDDIALOG() returns here and does not
    // replace the result with 0.
    if (hasEnded())
        return;
    // Set before the base class ends the dialog, because closeEvent refuses a close while this is
    // false.
    LCLOSE = true;
    StatusDialog::ENDDIALOG(result);
}

void INFODIALOG::closeEvent(QCloseEvent* event)
{
    // An ignored close event leaves the window open, so a long operation keeps its dialog until
    // ENDDIALOG has run.
    if (!LCLOSE) {
        event->ignore();
        return;
    }
    StatusDialog::closeEvent(event);
}

// ---- INFODLG2 ----

INFODLG2::INFODLG2(QWidget* owner) : StatusDialog(kInfoDlg2Form, owner)
{
    setCaption("Dialog Caption");
}

void INFODLG2::SETDATA(std::string_view text1, std::string_view text2)
{
    if (hasEnded())
        return;
    setLine("TXT1", text1);
    setLine("TXT2", text2);
    // The result is not needed, as nothing touches the dialog afterwards.
    letEventsRun();
}

// ---- INFO2 ----

INFO2::INFO2(QWidget* owner) : ResourceDialog(kInfo2Form, owner, gui::DialogMode::Modal)
{
    setCaption("Info");
    // The edit is disabled so that the text cannot be changed, yet it reads black on white.
    auto* edit = control<QPlainTextEdit>("TXT");
    QPalette palette = edit->palette();
    // Qt draws a disabled edit with the Disabled colour group, so changing that group is what
    // counts here.
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    edit->setPalette(palette);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lines are not wrapped, so the text keeps its own line breaks; a line wider than the edit
    // brings up the horizontal scroll bar.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
}

const gui::MethodTable<INFO2>& INFO2::methods()
{
    static const gui::MethodTable<INFO2> table{{"OK", &INFO2::OK}};
    return table;
}

void INFO2::OK()
{
    endDialog(0);
}

void INFO2::SETTEXT(std::string_view text)
{
    setControlText("TXT", text);
    gui::processPendingEvents();
}

}  // namespace velm::toolkit
