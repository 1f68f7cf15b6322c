#pragma once
// The menus of the program's windows with their tool bars and accelerator tables:
// - EMPTYSHELLMENU: the main window's menu (event list, exams, report file, system,
//   help), its tool bar with a flat sub-band, and the keys Alt+F4 and F1;
// - STANDARDSHELLMENU: the generic table window's menu, tool bar and keys;
// - ERGMENUE: the result-entry window's menu and tool bar (no keys).
// A menu item, its tool-bar button and its key send the same command id.

#include "platform/gui/menu.h"

#include <memory>

namespace velm::shell {

// Command ids that code other than the menus refers to.
namespace command {
inline constexpr int kEventList = 32001;  // "&Veranstaltung", VASTAMM
inline constexpr int kPrinterSetup = 28364;
inline constexpr int kSend = 28366;
inline constexpr int kExit = 28368;
inline constexpr int kExamList = 28370;    // PROPEN
inline constexpr int kReportFile = 28372;  // DOLVDTA
inline constexpr int kReorganise = 28374;
inline constexpr int kChangeDataPath = 28376;
inline constexpr int kHelpIndex = 28378;
inline constexpr int kAbout = 32031;
}  // namespace command

const gui::MenuSpec& emptyShellMenuSpec();
const gui::MenuSpec& standardShellMenuSpec();
const gui::MenuSpec& ergMenueSpec();

std::unique_ptr<gui::Menu> EMPTYSHELLMENU();
std::unique_ptr<gui::Menu> STANDARDSHELLMENU();
std::unique_ptr<gui::Menu> ERGMENUE();

}  // namespace velm::shell
