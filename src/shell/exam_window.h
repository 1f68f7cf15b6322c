#pragma once
// What the main window needs of a window in its child list: the exam number it shows and
// the window operations to show it and bring it to the top. The result-entry window is
// such a window; the list holds at most one per exam number.

#include <string>

class QWidget;

namespace velm::shell {

class ExamWindow {
public:
    virtual ~ExamWindow() = default;

    virtual std::string CPRNUMMER() const = 0;
    virtual void setCPRNUMMER(const std::string& number) = 0;
    // Show mode 1: the normal state.
    virtual void SHOW(int showMode) = 0;
    virtual void TOTOP() = 0;
    // Loads the exam given by CPRNUMMER.
    virtual void SETUP() = 0;
    // The widget behind the window, so that the list never holds a window that is gone.
    virtual QWidget* widget() = 0;
};

}  // namespace velm::shell
