#pragma once
// GRIDDIALOG keeps a list of the controls that register themselves on it (AOCTRL) and
// destroys them, in the order they registered, before it destroys itself. The registering
// controls are the platform controls with one addition: they put themselves on their
// owner's list when they are made.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <utility>
#include <vector>

#include "platform/gui/resource_dialog.h"
#include "toolkit/sle.h"

namespace velm::toolkit {

class GRIDDIALOG : public gui::ResourceDialog {
    Q_OBJECT
public:
    GRIDDIALOG(const gui::DialogSpec& spec, QWidget* owner, gui::DialogMode mode);
    ~GRIDDIALOG() override;

    // The registered controls in order of registration; the list only grows. A control
    // destroyed meanwhile stays on it as an empty entry.
    std::vector<QPointer<QWidget>> AOCTRL;

    void registerControl(QWidget* control) { AOCTRL.emplace_back(control); }

    // Destroys the registered controls (those still alive, in list order), then the dialog.
    void DESTROY();

private:
    void destroyControls();
};

// A platform control that registers itself on its GRIDDIALOG owner.
template <class Control>
class GridControl : public Control {
public:
    template <class... Args>
    explicit GridControl(GRIDDIALOG* owner, Args&&... args) : Control(std::forward<Args>(args)..., owner)
    {
        owner->registerControl(this);
    }
};

// The edit with the data-entry key scheme; its owner operations go to `editOwner`.
class GRIDSLE : public SLE {
    Q_OBJECT
public:
    explicit GRIDSLE(GRIDDIALOG* owner, EditOwner* editOwner = nullptr) : SLE(owner, editOwner)
    {
        owner->registerControl(this);
    }
};

using GRIDPB = GridControl<QPushButton>;
using GRIDFIXEDTEXT = GridControl<QLabel>;
using GRIDSINGLELINEEDIT = GridControl<QLineEdit>;
using GRIDGROUPBOX = GridControl<QGroupBox>;
using GRIDCHECKBOX = GridControl<QCheckBox>;
using GRIDMLE = GridControl<QPlainTextEdit>;
using GRIDRADIOBUTTON = GridControl<QRadioButton>;

}  // namespace velm::toolkit
