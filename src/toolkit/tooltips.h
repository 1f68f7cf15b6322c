#pragma once
// Tooltips of the program's windows. The tip of a control is its own tip text, else its
// hyper-label's description when the control says so (built by the GUI layer); a tool-bar
// button shows its tip while the status bar shows the status text of the menu item with the
// same id. This file adds the program-wide look switch and the tooltip switch of a form
// surface.

#include <QObject>
#include <QPointer>

class QWidget;

namespace velm::toolkit {

// Look of the tooltip windows; 1 is the value in use and nothing changes it.
inline int TOOLTIPSTYLE = 1;

struct TooltipLook {
    bool balloon = false;
    bool title = false;  // "Information" with the information icon
};
TooltipLook tooltipLook(int style);

// The tooltip switch of a form surface: the first ENABLETOOLTIPS(true) sets up the tips,
// later calls only switch them on and off. Before that first call the surface's tips are
// left as they are.
class FormTooltips : public QObject {
    Q_OBJECT
public:
    explicit FormTooltips(QWidget* surface);

    bool ENABLETOOLTIPS(bool enable = true);
    bool created() const { return created_; }
    bool active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> surface_;
    bool created_ = false;
    bool active_ = false;
};

}  // namespace velm::toolkit
