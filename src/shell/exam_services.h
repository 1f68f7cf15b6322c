#pragma once
// Installs the exam windows as the main window's services: the exam list behind
// "Prüfungen" -> "Prüfung bearbeiten/öffnen" and tool-bar button 28370, and the result
// window that the open-exam command 1174 creates.

#include "exams/exam_host.h"

namespace velm::shell {

struct ShellServices;
class VELMSHELLWINDOW;

// The main window as the exam windows see it.
class ShellExamHost : public exams::ExamHost {
public:
    explicit ShellExamHost(VELMSHELLWINDOW& window) : window_(window) {}

    const data::DataHost& dataHost() const override;
    QWidget* ownerWindow() override;
    data::EventSummary activeEvent() override;
    void setChosenExam(std::string_view number, std::string_view name, rt::TextPage namePage) override;
    rt::HeldText chosenExamName() const override;
    void postOpenExam() override;
    std::vector<exams::EventJudge> eventJudges() const override;
    bool CHECKRICHTERARRAY(const exams::EventJudge& judge) override;
    exams::EventJudge lkJudge() override;
    exams::EventJudge standardJudge() override;
    void withdrawEventJudge(std::string_view number) override;
    // The exam list has no child window to take off the list.
    void REMOVECHILD() override {}
    void MSGWND(std::string_view text, int seconds) override;
    std::string reportFolder() const override;
    // The print-choice dialog and the print through the main window come with the report
    // printing; until then nothing is chosen and nothing printed.
    exams::PrintChoice askPrintChoice(const exams::PrintChoiceOffer& offer) override;
    void printReport(const exams::PrintRequest& request) override;

protected:
    // The window that owns the print choice and the preview.
    virtual QWidget* printOwner() { return ownerWindow(); }

    VELMSHELLWINDOW& window_;
};

void installExamServices(ShellServices& services);

}  // namespace velm::shell
