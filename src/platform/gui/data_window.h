#pragma once
// A child window of the shell (an MDI subwindow): a form surface (scrolled when the window
// is smaller than it), optionally a menu of its own that replaces the main menu while the
// window is active, and methods that commands reach by name.

#include <QWidget>
#include <memory>

#include "platform/gui/control_table.h"
#include "platform/gui/data_dialog.h"
#include "platform/gui/menu.h"
#include "platform/gui/method_target.h"

class QScrollArea;

namespace velm::gui {

class ResourceForm;

class DataWindow : public QWidget, public MethodTarget {
    Q_OBJECT
public:
    explicit DataWindow(QWidget* parent = nullptr);
    ~DataWindow() override;

    // The window's own menu (null: the main window's menu shows while it is active).
    Menu* menu() const { return menu_.get(); }
    void setMenu(std::unique_ptr<Menu> menu);

    // Builds the form surface from a control table; its buttons call this window's methods.
    ResourceForm* setForm(const DialogSpec& spec);
    ResourceForm* surface() const { return surface_; }
    // The form's size (the window shows all of it at that size).
    QSize sizeHint() const override;

    void setCaption(std::string_view caption);

    // Binds the form surface's controls to the server's fields by name, as a data dialog
    // does (null: unbinds). False without a form surface or for a closed table server. A
    // new form surface drops the binding. Edits still pending when the window closes are
    // written before it goes.
    bool Use(dbs::DataServer* server, FieldSpecLookup specs = {});
    dbs::DataServer* Server() const { return binding_ ? binding_->server() : nullptr; }
    ServerBinding* binding() const { return binding_.get(); }
    // Writes every edited control back to the current record.
    [[nodiscard]] bool commit() { return !binding_ || binding_->commit(); }

    // Closes the window together with the MDI frame around it.
    bool closeWindow();

    // The platform data window's own commands: CUT, COPY and PASTE on the focused edit.
    // A window class that adds methods falls back to these.
    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

signals:
    void menuChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape inside the window: the Windows cancel command (IDCANCEL) reaching the window.
    virtual void cancelCommand() {}
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab follow the reading order of the window's controls (see tab_order.h).
    bool focusNextPrevChild(bool next) override;

private:
    void dropBinding();

    std::unique_ptr<Menu> menu_;
    QScrollArea* scroller_ = nullptr;  // holds the form surface
    ResourceForm* surface_ = nullptr;
    std::unique_ptr<ServerBinding> binding_;
};

}  // namespace velm::gui
