#include "turnier/turnier_window.h"

#include "platform/gui/text.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "toolkit/ini_file.h"
#include "tournament/gelderfassung.h"
#include "turnier/turnier_menu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace velm::turnier {
namespace {

const gui::MethodTable<VELMTURNIERWINDOW>& methods()
{
    using W = VELMTURNIERWINDOW;
    static const gui::MethodTable<W> table{
        {"FILEEXIT", &W::FILEEXIT},
        {"GELDERFASSUNG", &W::GELDERFASSUNG},
        {"VORERFASSUNGSCHALTEN", &W::VORERFASSUNGSCHALTEN},
        {"NACHERFASSUNGSCHALTEN", &W::NACHERFASSUNGSCHALTEN},
    };
    return table;
}

std::string iniPath(const shell::ShellState& state)
{
    return state._CAPPLPATH + "Velm.ini";
}

}  // namespace

std::filesystem::path VELMTURNIERWINDOW::StateDataHost::CDATAPATH() const
{
    return rt::toNativePath(state_.CDATAPATH);
}

std::filesystem::path VELMTURNIERWINDOW::StateDataHost::startDataPath() const
{
    return rt::toNativePath(state_._CDATAPATH);
}

VELMTURNIERWINDOW::VELMTURNIERWINDOW(QWidget* parent) : gui::ShellWindow(parent)
{
    setWindowTitle(gui::toQt(kTurnierCaption));
    setShellMenu(TURNIERMENU());
    for (int id : {command::kPreCaptureMode, command::kLateEntryMode})
        if (QAction* action = shellMenu()->itemAction(id))
            action->setCheckable(true);
}

VELMTURNIERWINDOW::~VELMTURNIERWINDOW() = default;

bool VELMTURNIERWINDOW::callMethod(std::string_view name)
{
    return methods().call(*this, name) || gui::ShellWindow::callMethod(name);
}

bool VELMTURNIERWINDOW::hasMethod(std::string_view name) const
{
    return methods().has(name) || gui::ShellWindow::hasMethod(name);
}

void VELMTURNIERWINDOW::loadModes()
{
    toolkit::FABINIFILEDUNAP ini(iniPath(state_));
    preCapture_ = ini.GETINT(kModeSection, kPreCaptureEntry, 0) != 0;
    lateEntry_ = ini.GETINT(kModeSection, kLateEntryEntry, 0) != 0;
    showModes();
    const std::string event = rt::AllTrim(state_._CVANUMMER);
    setWindowTitle(gui::toQt(event.empty() ? std::string(kTurnierCaption)
                                           : std::string(kTurnierCaption) + " [" + event + "] - "
                                                 + rt::AllTrim(state_._CVANAME)));
}

void VELMTURNIERWINDOW::showModes()
{
    if (QAction* action = shellMenu()->itemAction(command::kPreCaptureMode))
        action->setChecked(preCapture_);
    if (QAction* action = shellMenu()->itemAction(command::kLateEntryMode))
        action->setChecked(lateEntry_);
}

void VELMTURNIERWINDOW::toggleMode(bool& mode, std::string_view entry)
{
    mode = !mode;
    toolkit::FABINIFILEDUNAP ini(iniPath(state_));
    ini.SETINT(kModeSection, entry, mode ? 1 : 0);
    showModes();
}

void VELMTURNIERWINDOW::VORERFASSUNGSCHALTEN()
{
    toggleMode(preCapture_, kPreCaptureEntry);
}

void VELMTURNIERWINDOW::NACHERFASSUNGSCHALTEN()
{
    toggleMode(lateEntry_, kLateEntryEntry);
}

void VELMTURNIERWINDOW::FILEEXIT()
{
    close();
}

void VELMTURNIERWINDOW::GELDERFASSUNG()
{
    if (feeCapture_) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(feeCapture_->parentWidget()))
            mdiArea()->setActiveSubWindow(frame);
        return;
    }
    feeCapture_ = new tournament::GELDERFASSUNG(*this);
    feeCapture_->LVORERFASSUNG = preCapture_;
    addChild(feeCapture_);
}

}  // namespace velm::turnier
