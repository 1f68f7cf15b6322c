/*
 * Links the exam list and the result window to the main window. Exam code calls a ShellExamHost,
 * which reads and writes the main window's fields and forwards commands, while the main window
 * handles a result window as an ExamWindow through ResultWindowChild. setChosenExam leaves the
 * choice in the main window's fields and postOpenExam posts a command that carries no exam number,
 * so the choice has to be stored first. A result window has its own host and child entry, tied
 * together when the window is created.
 */
#include "shell/exam_services.h"

#include "exams/exam_list.h"
#include "exams/print_dialogs.h"
#include "exams/result_window.h"
#include "platform/runtime/strings.h"
#include "shell/active_event_judges.h"
#include "shell/menus.h"
#include "shell/msg_wnd.h"
#include "shell/station_event.h"
#include "shell/velm_shell_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace velm::shell {
namespace {

// The result window as the main window's child list sees it; it lives as long as the
// window, whose child object it is.
class ResultWindowChild : public QObject, public ExamWindow {
public:
    explicit ResultWindowChild(exams::ERGDAT& window) : QObject(&window), window_(window) {}

    std::string CPRNUMMER() const override { return window_.CPRNUMMER; }
    void setCPRNUMMER(const std::string& number) override { window_.CPRNUMMER = number; }
    // Ignores the mode and restores the normal state in every case. Without an MDI frame only the
    // window itself is shown.
    void SHOW(int) override
    {
        if (QMdiSubWindow* sub = frame())
            sub->showNormal();
        window_.show();
    }
    void TOTOP() override
    {
        // The MDI area activates frames, not the widgets inside them; a window outside an area is
        // left as it is.
        if (QMdiSubWindow* sub = frame(); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    void SETUP() override { window_.SETUP(); }
    QWidget* widget() override { return &window_; }

private:
    // Looked up on each call because the window is created without a parent and can get its frame
    // later; null while it has none.
    QMdiSubWindow* frame() const { return qobject_cast<QMdiSubWindow*>(window_.parentWidget()); }

    exams::ERGDAT& window_;
};

// The main window for one result window: closing the window takes it off the list.
class ResultWindowHost : public ShellExamHost {
public:
    using ShellExamHost::ShellExamHost;
    // Set after construction: the child entry needs the window, and the window needs this host
    // first.
    void setChild(ExamWindow* child) { child_ = child; }
    // The result window owns its print choice and preview.
    QWidget* printOwner() override { return child_ ? child_->widget() : ShellExamHost::printOwner(); }
    void REMOVECHILD() override
    {
        // Until setChild has run there is no entry to take off the list.
        if (child_)
            window_.REMOVECHILD(child_);
    }

private:
    ExamWindow* child_ = nullptr;
};

}  // namespace

const data::DataHost& ShellExamHost::dataHost() const
{
    return window_.dataHost();
}

QWidget* ShellExamHost::ownerWindow()
{
    return &window_;
}

data::EventSummary ShellExamHost::activeEvent()
{
    return stationEvent(window_);
}

void ShellExamHost::setChosenExam(std::string_view number, std::string_view name, rt::TextPage namePage)
{
    window_.CPRNUM = std::string(number);
    window_.CPRBEZEICH = std::string(name);
    window_.examNamePage = namePage;
}

rt::HeldText ShellExamHost::chosenExamName() const
{
    return {window_.CPRBEZEICH, window_.examNamePage};
}

void ShellExamHost::postOpenExam()
{
    // Posted, not sent, so the call returns before the command is handled.
    window_.POSTMESSAGE(WM_COMMAND, kOpenExamCommand, 0);
}

std::vector<exams::EventJudge> ShellExamHost::eventJudges() const
{
    std::vector<exams::EventJudge> judges;
    // No judge list gives an empty result, not an error.
    if (window_._ARICHTERVA)
        for (const JudgeEntry& judge : *window_._ARICHTERVA)
            judges.push_back({judge.name, judge.number, judge.from});
    return judges;
}

bool ShellExamHost::CHECKRICHTERARRAY(const exams::EventJudge& judge)
{
    return shell::CHECKRICHTERARRAY(window_, judge.name, judge.number, judge.from);
}

exams::EventJudge ShellExamHost::lkJudge()
{
    // Reads the judges again before answering, so the three fields come from the current data and
    // not from an earlier read.
    readEventJudges(window_, window_.dataHost());
    return {window_._RILK, window_._RILKPRNUM, window_.lkJudgeFrom};
}

exams::EventJudge ShellExamHost::standardJudge()
{
    readEventJudges(window_, window_.dataHost());
    return {window_._RISTD, window_._RISTDPRNUM, window_.standardJudgeFrom};
}

void ShellExamHost::withdrawEventJudge(std::string_view number)
{
    // Trimmed before it is stored, so "12 " goes in as "12".
    window_.withdrawnJudges.insert(rt::AllTrim(number));
}

void ShellExamHost::MSGWND(std::string_view text, int seconds)
{
    // Without a message window the text is dropped.
    if (OMSGWND)
        OMSGWND->SETINFO(text, seconds);
}

std::string ShellExamHost::reportFolder() const
{
    return window_.CREPORTPATH;
}

exams::PrintChoice ShellExamHost::askPrintChoice(const exams::PrintChoiceOffer& offer)
{
    return exams::askPrintChoiceInDialog(printOwner(), offer);
}

void ShellExamHost::printReport(const exams::PrintRequest& request)
{
    ReportRequest print;
    // Virtual call: the result window's widget once its child is set, otherwise the main window.
    print.parent = printOwner();
    print.report = request.report;
    print.preview = request.preview;
    print.exportWord = request.exportWord;
    print.exportHtml = request.exportHtml;
    print.exportPdf = request.exportPdf;
    print.exportName = request.exportName;
    print.extended = request.extended;
    window_._CRDRUCK(print);
}

void installExamServices(ShellServices& services)
{
    services.examList = [](VELMSHELLWINDOW& window) {
        // The host lives on the stack, so nothing may keep a reference to it after runExamList
        // returns.
        ShellExamHost host(window);
        exams::runExamList(host);
    };
    services.resultWindow = [](VELMSHELLWINDOW& window) -> ExamWindow* {
        auto host = std::make_unique<ResultWindowHost>(window);
        // Taken before the move empties the pointer; the host itself stays at the same address.
        ResultWindowHost& hostOfWindow = *host;
        auto* result = new exams::ERGDAT(nullptr, std::move(host));
        result->setMenu(ERGMENUE());
        window.addChild(result);
        auto* child = new ResultWindowChild(*result);
        hostOfWindow.setChild(child);
        // The result window owns this entry as its QObject parent, so the caller must not delete
        // it.
        return child;
    };
}

}  // namespace velm::shell
