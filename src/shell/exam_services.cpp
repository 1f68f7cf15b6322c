#include "shell/exam_services.h"

#include "exams/exam_list.h"
#include "shell/active_event_judges.h"
#include "shell/msg_wnd.h"
#include "shell/velm_shell_window.h"

namespace velm::shell {

const data::DataHost& ShellExamHost::dataHost() const
{
    return window_.dataHost();
}

QWidget* ShellExamHost::ownerWindow()
{
    return &window_;
}

std::string ShellExamHost::activeEventName() const
{
    return window_._CVANAME;
}

rt::Date ShellExamHost::activeEventFirstDay() const
{
    return window_._DBEGINN;
}

rt::Date ShellExamHost::activeEventLastDay() const
{
    return window_._DENDE;
}

void ShellExamHost::setChosenExam(std::string_view number, std::string_view name)
{
    window_.CPRNUM = std::string(number);
    window_.CPRBEZEICH = std::string(name);
}

std::string ShellExamHost::chosenExamName() const
{
    return window_.CPRBEZEICH;
}

void ShellExamHost::postOpenExam()
{
    window_.POSTMESSAGE(WM_COMMAND, kOpenExamCommand, 0);
}

std::vector<exams::EventJudge> ShellExamHost::eventJudges() const
{
    std::vector<exams::EventJudge> judges;
    if (window_._ARICHTERVA)
        for (const auto& [name, number] : *window_._ARICHTERVA)
            judges.push_back({name, number});
    return judges;
}

bool ShellExamHost::CHECKRICHTERARRAY(std::string_view name, std::string_view number)
{
    return shell::CHECKRICHTERARRAY(window_, name, number);
}

exams::EventJudge ShellExamHost::lkJudge() const
{
    return {window_._RILK, window_._RILKPRNUM};
}

void ShellExamHost::setLkJudge(const exams::EventJudge& judge)
{
    window_._RILK = judge.name;
    window_._RILKPRNUM = judge.number;
}

exams::EventJudge ShellExamHost::standardJudge() const
{
    return {window_._RISTD, window_._RISTDPRNUM};
}

void ShellExamHost::setStandardJudge(const exams::EventJudge& judge)
{
    window_._RISTD = judge.name;
    window_._RISTDPRNUM = judge.number;
}

void ShellExamHost::MSGWND(std::string_view text, int seconds)
{
    if (OMSGWND)
        OMSGWND->SETINFO(text, seconds);
}

void installExamServices(ShellServices& services)
{
    services.examList = [](VELMSHELLWINDOW& window) {
        ShellExamHost host(window);
        exams::runExamList(host);
    };
}

}  // namespace velm::shell
