/*
 * Builds a one-list dialog from a static control table and fills it with the aliases a caller's
 * function reports. Each refresh asks for every work area again and rebuilds both the stored
 * aliases and the visible list.
 */
#include "toolkit/db_debug_dialog.h"

#include <QApplication>
#include <QListWidget>

#include "platform/gui/list_items.h"

namespace velm::toolkit {

namespace {

using gui::ControlKind;
namespace style = gui::style;

// clang-format off
const gui::ControlSpec kDbDebugControls[] = {
    {.id = 100, .kind = ControlKind::ListBox, .name = "DBWIN", .x = 8, .y = 1, .width = 122,
     .height = 121, .style = style::Sorted | style::Border | style::VerticalScroll},
};
// clang-format on

const gui::DialogSpec kDbDebugForm{.name = "_DBDebug",
                                   .caption = "DBDebug",
                                   .x = 282,
                                   .y = 8,
                                   .width = 134,
                                   .height = 132,
                                   .font = {"MS Sans Serif", 8, false, false},
                                   .controls = kDbDebugControls};

constexpr int kLastWorkArea = 1023;

}  // namespace

_DBDEBUG::_DBDEBUG(QWidget* owner) : ResourceDialog(kDbDebugForm, owner, gui::DialogMode::Modeless)
{
    setCaption("DBDebug");
}

DBDEBUG::DBDEBUG(QWidget* owner, AliasOfArea aliasOf) : _DBDEBUG(owner), aliasOf_(std::move(aliasOf))
{
    // Qt deletes the dialog when it closes, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    GETDBHANDLES();
}

void DBDEBUG::GETDBHANDLES()
{
    adb_.clear();
    // An empty aliasOf_ ends the loop at once and leaves the list empty.
    for (int area = 1; area <= kLastWorkArea && aliasOf_; ++area) {
        std::string alias = aliasOf_(area);
        if (!alias.empty())
            adb_.push_back(std::move(alias));
    }
    auto* list = qobject_cast<QListWidget*>(ODCDBWIN());
    list->clear();
    // adb_ keeps the order of the work areas while the list box sorts, so a row number is no index
    // into adb_.
    for (const std::string& alias : adb_)
        gui::addListItem(list, alias);
}

void DBDEBUG::dialogClosing()
{
    QApplication::beep();
}

}  // namespace velm::toolkit
