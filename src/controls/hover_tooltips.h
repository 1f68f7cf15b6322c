#pragma once
// The tooltip control of a hover window. The first ENABLETOOLTIPS(true) sets it up with the
// look that TOOLTIPSTYLE selects at that moment; every later call only switches its tips on
// or off. Before the first set-up the window's tips are left as they are.
//
// The tips themselves are the controls' own tip texts (built from the control tables, or set
// by the window's code); while the control is switched on, a tip of the window stays five
// seconds and carries the title "Information" when the look asks for one. Qt has no balloon
// shape for tips: the look only records it.

#include <QObject>
#include <QPointer>
#include <QString>

#include "toolkit/tooltips.h"

class QWidget;

namespace velm::controls {

class TooltipControl : public QObject {
    Q_OBJECT
public:
    static constexpr int kAutoPopMilliseconds = 5000;

    // Created switched on, a child of the window.
    explicit TooltipControl(QWidget* window);

    void setActive(bool active);
    bool active() const;
    const toolkit::TooltipLook& look() const { return look_; }
    int autoPopMilliseconds() const { return kAutoPopMilliseconds; }

    // The text shown for a control's tip text.
    QString tipText(const QString& controlTip) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    toolkit::TooltipLook look_;
    toolkit::FormTooltips* switch_;  // on/off for the window and its controls; a child of this
};

// The ENABLETOOLTIPS member of the hover windows that offer it.
class HoverTooltips {
public:
    explicit HoverTooltips(QWidget* window) : window_(window) {}

    bool ENABLETOOLTIPS(bool enable = true);
    // Null until the first ENABLETOOLTIPS(true).
    const TooltipControl* control() const { return control_; }

private:
    QWidget* window_;
    QPointer<TooltipControl> control_;
};

}  // namespace velm::controls
