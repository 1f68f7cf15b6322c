#pragma once
// A dialog built from its control table. A push button calls the dialog's method of the
// button's name (see MethodTable); the dialog ends with a result that its owner reads
// afterwards. Modal dialogs run their own event loop in showModal(); modeless ones return
// at once from showModeless().

#include <QDialog>
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/control_table.h"
#include "platform/gui/form_builder.h"
#include "platform/gui/hyper_label.h"
#include "platform/gui/method_target.h"
#include "platform/runtime/held_text.h"

namespace velm::gui {

enum class DialogMode { Modal, Modeless };

// The control table is static data of the dialog class; it must outlive the dialog.
class ResourceDialog : public QDialog, public MethodTarget {
    Q_OBJECT
public:
    ResourceDialog(const DialogSpec& spec, QWidget* owner, DialogMode mode);
    ~ResourceDialog() override;

    // Shows the dialog; a modal one returns its result when it has ended.
    int showModal();
    void showModeless();

    // Ends the dialog with a result (modal: the event loop of showModal returns it).
    void endDialog(int result);
    int dialogResult() const { return result_; }
    void setDialogResult(int result) { result_ = result; }
    bool isModalDialog() const { return mode_ == DialogMode::Modal; }

    QWidget* control(std::string_view name) const { return controls_.byName(name); }
    QWidget* controlById(int id) const { return controls_.byId(id); }
    template <class W>
    W* control(std::string_view name) const
    {
        return qobject_cast<W*>(control(name));
    }
    const HyperLabel* controlLabel(std::string_view name) const;
    const HyperLabel& hyperLabel() const { return label_; }
    const ControlSet& controls() const { return controls_; }
    ControlSet& controls() { return controls_; }
    const DialogSpec& spec() const { return spec_; }

    // Program text of a control (caption of a label or button, contents of an edit).
    void setControlText(std::string_view name, std::string_view text);
    // The same for a text that quotes texts read from tables: a control that only shows it (a
    // label, a button, a frame) shows each quote with the letters its table holds; an edit
    // takes the program text, which it writes back as it was.
    void setControlText(std::string_view name, std::string_view text, const rt::HeldTexts& held);
    // Program text read from a table of `page` (DbServer::textPage()): every control shows the
    // letters the table holds, an edit also reads what it then holds by that page (edit_text.h),
    // so that such a letter, shown or typed, is written as that letter.
    void setControlText(std::string_view name, std::string_view text, rt::TextPage page);
    // The text of a control; an edit's by the page of the table whose text it was given.
    std::string controlText(std::string_view name) const;

    // A dialog that repeats its caption inside its form says so here. A dialog of fixed size
    // grows as wide as its title bar needs for the caption, so that no caption is cut off.
    virtual void setCaption(std::string_view caption);

    // Late-bound calls: the default knows no methods; a dialog class answers from its table.
    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

signals:
    void ended(int result);

protected:
    // A push button was clicked; calls the method of its name when the dialog has one.
    virtual void buttonClicked(std::string_view name);
    // Runs once when the dialog ends, however it ends (button, Escape, close box).
    virtual void dialogClosing() {}

    void done(int result) override;
    // Tab and Shift+Tab follow the form's reading order, or the numbers of its table where
    // the form says so (see tab_order.h), whatever order the table lists the controls in.
    bool focusNextPrevChild(bool next) override;
    // The first time the dialog opens, the focus goes to its first input field unless the
    // dialog's code has put it elsewhere.
    void showEvent(QShowEvent* event) override;

private:
    void place(QWidget* owner);
    void fitTitle();

    const DialogSpec& spec_;
    DialogMode mode_;
    ControlSet controls_;
    HyperLabel label_;
    int result_ = 0;
    bool opened_ = false;
    bool ending_ = false;
    bool explicitEnd_ = false;
};

// A child form (the surface of a data window) built from a control table; its buttons
// call methods of the given target.
class ResourceForm : public QWidget {
    Q_OBJECT
public:
    ResourceForm(const DialogSpec& spec, MethodTarget* target, QWidget* parent = nullptr);

    QWidget* control(std::string_view name) const { return controls_.byName(name); }
    template <class W>
    W* control(std::string_view name) const
    {
        return qobject_cast<W*>(control(name));
    }
    const ControlSet& controls() const { return controls_; }
    ControlSet& controls() { return controls_; }

private:
    ControlSet controls_;
};

}  // namespace velm::gui
