#pragma once
// The logo over the main window (a borderless window with the federation's logo, shown
// while no child window is open) and the modal About dialog with the build date of the
// program file and the version.

#include "platform/gui/resource_dialog.h"

#include <string>

namespace velm::shell {

struct ShellState;

class LOGODLG : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit LOGODLG(QWidget* owner);
};

class HELPABOUT : public gui::ResourceDialog {
    Q_OBJECT
public:
    // Reads the program folder and the version from the main window's record.
    HELPABOUT(QWidget* owner, const ShellState& state);

    void PUSHBUTTON1();

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    void POSTINIT(const ShellState& state);
};

// The name of the program file in the program folder, whose date the About dialog shows.
inline constexpr std::string_view kProgramFileName = "Velm";

// "Build: " + date + "/" + time of the program file's last change (empty parts when the
// file is missing).
std::string buildLine(const std::string& programFolder);
// "Version: " + the version with three decimals.
std::string versionLine(double version);
std::string aboutText();

}  // namespace velm::shell
