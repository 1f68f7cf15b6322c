/*
 * Connects numeric edits to the popup calculator. A double-click, the context menu's command and
 * the companion button all end in SHOWCALC on the edit, and each path checks READONLY first. The
 * menu reports its choice through a signal to COMMAND, which passes on whatever it does not handle
 * to RIGHTSLE. The button keeps a reference to its edit, so the edit must outlive it.
 */
#include "controls/calc_edits.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "controls/edit_kinds.h"

namespace velm::controls {

namespace {

const gui::MenuItemSpec kCalcMenuItems[] = {
    gui::popup("&File", 24327, "_FILE"),
    gui::item("&Calculator", {}, kCalculatorCommand, "FILE_CALCULATOR", "Popup Calculator"),
    gui::endPopup(),
};
const gui::MenuSpec kCalcMenu{.name = "CalcSLEContextMenu", .items = kCalcMenuItems};

}  // namespace

CALCSLECONTEXTMENU::CALCSLECONTEXTMENU(QObject* parent) : gui::Menu(kCalcMenu, parent) {}

CALCSLE::CALCSLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style)
    : RIGHTSLE(owner, id, origin, size, style)
{
    contextMenu_ = new CALCSLECONTEXTMENU(this);
    connect(contextMenu_, &gui::Menu::command, this, [this](int id) { COMMAND(id); });
}

void CALCSLE::COMMAND(int id)
{
    if (fieldType() == 'N' && id == kCalculatorCommand) {
        if (!READONLY())
            SHOWCALC();
        return;
    }
    RIGHTSLE::COMMAND(id);
}

void CALCSLE::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the base class sees the release, so replace mode is already off when it does
    // its own work.
    if (fieldType() == 'N')
        LREPLACEALL = false;
    RIGHTSLE::mouseReleaseEvent(event);
}

void CALCSLE::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (fieldType() != 'N') {
        RIGHTSLE::mouseDoubleClickEvent(event);
        return;
    }
    if (!READONLY())
        SHOWCALC();
}

void CALCSLE::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the first popup of the menu is shown, at the pointer; a menu without popups shows
    // nothing.
    if (!contextMenu_->topMenus().empty())
        contextMenu_->topMenus().front()->exec(event->globalPos());
}

CALCPB::CALCPB(QWidget* owner, int id, QPoint origin, QSize size, CALCSLE& edit)
    : WMBITMAPBUTTON(owner, id, origin, size, {}, WS_TABSTOP), OLINKEDEDIT(edit)
{
    loadBitmaps("CALCUP", "CALCDN");
}

void CALCPB::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isLeftRelease(event)) {
        WMBITMAPBUTTON::mouseReleaseEvent(event);
        return;
    }
    if (OLINKEDEDIT.READONLY()) {
        WMBITMAPBUTTON::mouseReleaseEvent(event);
        return;
    }
    // The base class does not get this release, so the button is raised by hand, before the
    // calculator opens, and no click is emitted that could open it twice.
    setDown(false);
    setButtonState(false);
    event->accept();
    OLINKEDEDIT.SHOWCALC();
}

void CALCPB::KEYACTION()
{
    if (!OLINKEDEDIT.READONLY())
        OLINKEDEDIT.SHOWCALC();
}

PBCALCSLE::PBCALCSLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style)
    : CALCSLE(owner, id, origin, size, style)
{
    attachCompanion<CALCPB>(*this, CALCPB::kId);
}

}  // namespace velm::controls
