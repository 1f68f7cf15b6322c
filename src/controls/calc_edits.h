#pragma once
// Calculator edits: CALCSLE opens the popup calculator on a double-click and from its
// context menu ("&Calculator"); a single click ends replace mode, so typing then edits the
// number at the caret. PBCALCSLE adds a calculator button (CALCPB) at its right end that
// opens the calculator when released. Only numeric fields have these features; a read-only
// edit opens nothing.

#include "controls/bitmap_button.h"
#include "controls/right_sle.h"
#include "platform/gui/menu.h"

namespace velm::controls {

inline constexpr int kCalculatorCommand = 24328;

class CALCSLECONTEXTMENU : public gui::Menu {
    Q_OBJECT
public:
    explicit CALCSLECONTEXTMENU(QObject* parent = nullptr);
};

class CALCSLE : public RIGHTSLE {
    Q_OBJECT
public:
    CALCSLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style = 0);
    CALCSLECONTEXTMENU& CONTEXTMENU() { return *contextMenu_; }
    void COMMAND(int id) override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CALCSLECONTEXTMENU* contextMenu_;
};

class CALCPB : public WMBITMAPBUTTON {
    Q_OBJECT
public:
    static constexpr int kId = 10103;
    CALCPB(QWidget* owner, int id, QPoint origin, QSize size, CALCSLE& edit);
    CALCSLE& OLINKEDEDIT;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void KEYACTION() override;
};

class PBCALCSLE : public CALCSLE {
    Q_OBJECT
public:
    PBCALCSLE(QWidget* owner, int id, QPoint origin, QSize size, std::uint32_t style = 0);
};

}  // namespace velm::controls
