#include "shell/logo_dialogs.h"

#include "platform/gui/method_target.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "shell/shell_state.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace velm::shell {
namespace {

// clang-format off
constexpr gui::ControlSpec kLogoControls[] = {
    {.id = 100, .kind = gui::ControlKind::FixedBitmap, .name = "LOGO", .x = 0, .y = 0, .width = 100,
     .height = 132, .style = gui::style::NoTabStop | gui::style::Sunken, .image = "BX_LOGO"},
};
// clang-format on

constexpr gui::DialogSpec kLogoDlg{
    .name = "LOGODLG",
    .caption = "Dialog Caption",
    .x = 346,
    .y = 25,
    .width = 100,
    .height = 133,
    // A child of the main window's client area, so that it stays under every dialog, with a
    // window manager and without one.
    .style = gui::dialog_style::NoTitle | gui::dialog_style::Child,
    .background = gui::Rgb{0, 150, 90},
    .controls = kLogoControls,
};

// clang-format off
constexpr gui::ControlSpec kAboutControls[] = {
    {.id = 100, .kind = gui::ControlKind::FixedText, .name = "ABOUTTEXT", .caption = "Velm Tamlix",
     .x = 129, .y = 5, .width = 163, .height = 49, .style = gui::style::NoPrefix | gui::style::Sunken | gui::style::NoTabStop},
    {.id = 101, .kind = gui::ControlKind::DefaultButton, .name = "PUSHBUTTON1", .caption = "OK",
     .x = 228, .y = 137, .width = 53, .height = 15},
    {.id = 102, .kind = gui::ControlKind::FixedBitmap, .name = "BXLOGO", .x = 10, .y = 6, .width = 104,
     .height = 135, .style = gui::style::Sunken | gui::style::NoTabStop, .image = "BX_LOGO"},
    {.id = 103, .kind = gui::ControlKind::FixedText, .name = "COMPSTAND", .caption = "Fixed Text",
     .x = 129, .y = 56, .width = 163, .height = 40, .style = gui::style::Sunken | gui::style::NoTabStop},
    {.id = 104, .kind = gui::ControlKind::FixedText, .name = "VERSIONTXT", .caption = "Fixed Text",
     .x = 129, .y = 97, .width = 163, .height = 29, .style = gui::style::Sunken | gui::style::NoTabStop},
};
// clang-format on

constexpr gui::DialogSpec kHelpAbout{
    .name = "HELPABOUT",
    .caption =
        "\xDC"
        "ber Velm",
    .x = 74,
    .y = 56,
    .width = 298,
    .height = 169,
    .controls = kAboutControls,
};

// The key has to equal the name of control 101 in the template, or the OK button finds no method.
// The table is built on the first call and shared by all dialogs of the class.
const gui::MethodTable<HELPABOUT>& aboutMethods()
{
    static const gui::MethodTable<HELPABOUT> table{{"PUSHBUTTON1", &HELPABOUT::PUSHBUTTON1}};
    return table;
}

}  // namespace

// Modeless, so the main window stays usable while the logo is shown.
LOGODLG::LOGODLG(QWidget* owner) : ResourceDialog(kLogoDlg, owner, gui::DialogMode::Modeless) {}

HELPABOUT::HELPABOUT(QWidget* owner, const ShellState& state)
    : ResourceDialog(kHelpAbout, owner, gui::DialogMode::Modal)
{
    // Runs after the base constructor has received the template, because the texts are set by
    // control name.
    POSTINIT(state);
}

void HELPABOUT::POSTINIT(const ShellState& state)
{
    setControlText("COMPSTAND", buildLine(state._CAPPLPATH));
    setControlText("VERSIONTXT", versionLine(state.NVERSION));
    setControlText("ABOUTTEXT", aboutText());
}

void HELPABOUT::PUSHBUTTON1()
{
    endDialog(0);
}

bool HELPABOUT::callMethod(std::string_view name)
{
    return aboutMethods().call(*this, name);
}

bool HELPABOUT::hasMethod(std::string_view name) const
{
    return aboutMethods().has(name);
}

std::string buildLine(const std::string& programFolder)
{
    // Starts with the default date and an empty time; both are replaced only when the file is
    // found and its time can be read. A missing file therefore gives a line that ends in "/".
    rt::FileSpec program;
    program.setPath(programFolder);
    program.setFileName(kProgramFileName);
    std::string date = rt::DToC(rt::Date());
    std::string time;
    if (const auto found = program.find()) {
        std::error_code error;
        // With an error code the call reports a failure there instead of throwing, and the
        // defaults stay.
        const auto written = std::filesystem::last_write_time(*found, error);
        if (!error) {
            // The file clock may count from another epoch than the system clock, so the time is
            // converted before it becomes whole seconds.
            const std::time_t seconds =
                std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
            std::tm local{};
            localtime_r(&seconds, &local);
            // tm_year counts from 1900 and tm_mon from 0: 14 March 2023 is held as 123, 2 and 14,
            // and becomes 2023, 3, 14.
            if (auto day = rt::Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday))
                date = rt::DToC(*day);
            char clock[16];
            // Two digits each, so 9:05:07 becomes "09:05:07": eight characters and the terminator,
            // which fit the buffer.
            std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
            time = clock;
        }
    }
    return "Build: " + date + "/" + time;
}

std::string versionLine(double version)
{
    // Str pads to ten places and AllTrim removes the padding: 2.5 gives "Version: 2.500".
    return "Version: " + rt::AllTrim(rt::Str(version, 10, 3));
}

std::string aboutText()
{
    return "\r Tamlix\r\n\r\n"
           "\xA9 2003-2023, alle Rechte vorbehalten\r\n"
           "Tamlix Software";
}

}  // namespace velm::shell
