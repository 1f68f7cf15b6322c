#pragma once
// The print command's dialogs over the program's own: the print choice DRUCKWND, the
// question box FRAGEBOX and the stop box STOPBOX. The print request goes to the function
// the result window hands over, which reaches the main window's print driver (_CRDRUCK).

#include "exams/model/print_request.h"

#include <functional>

class QWidget;

namespace velm::exams {

class ResultPrintDialogs : public PrintDialogs {
public:
    using PrintDriver = std::function<void(const PrintRequest&)>;

    ResultPrintDialogs(QWidget* owner, PrintDriver driver);

    PrintChoice askPrintChoice(bool offerLicenceChoices) override;
    bool confirm(std::string_view question) override;
    void stop(std::string_view text) override;
    void print(const PrintRequest& request) override;

private:
    QWidget* owner_;
    PrintDriver driver_;
};

}  // namespace velm::exams
