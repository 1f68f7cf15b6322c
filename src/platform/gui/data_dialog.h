#pragma once
// Data-aware forms. A ServerBinding ties the controls of a control set to a data server:
// every control whose name equals a field name of the server (without regard to case)
// shows that field of the current record, follows the server's record moves through its
// notices, and writes an edited value back when it loses the focus or on commit.
//
// A write first checks the value through the control's field spec (an invalid value sets
// the control's status, shows the message and leaves the field as it was), then takes the
// record's lock on a table server (refused: a message, the field unchanged, the typed value
// kept in the control for another try), writes, commits and releases the lock again. A lock
// the program held before the write stays held. Edits not yet written are written when the
// server is about to leave the record (a move, an append, closing). A table's text shows with
// the letters the table holds, and a letter of its page typed into a control is written as that
// letter (edit_text.h).
//
// DataDialog is a resource dialog with such a binding (the platform's data dialog).

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/data_server.h"
#include "platform/dbserver/field_definition.h"
#include "platform/gui/resource_dialog.h"

namespace velm::gui {

// The field spec a caller gives for one of the server's fields; none: the server's own
// declared field spec (DataServer::describeField), else one made from the field's name,
// type, length and decimals.
using FieldSpecLookup = std::function<std::optional<dbs::FieldSpec>(std::string_view field)>;

class ServerBinding : public QObject, public dbs::ServerObserver {
    Q_OBJECT
public:
    // `owner` is the window whose caption the messages carry and that owns their boxes.
    ServerBinding(ControlSet& controls, QWidget* owner);
    ~ServerBinding() override;
    ServerBinding(const ServerBinding&) = delete;
    ServerBinding& operator=(const ServerBinding&) = delete;

    // Binds to a server (null: unbinds) and shows its current record. The server must stay
    // alive while bound (closing it unbinds). False for a table server that is not open.
    bool use(dbs::DataServer* server, FieldSpecLookup specs = {});
    dbs::DataServer* server() const { return server_; }

    bool isBound(std::string_view control) const;
    std::vector<std::string> boundControls() const;

    // The field spec of a control: set before use() it replaces the server's for that
    // control; set afterwards it changes the bound control's spec.
    void setFieldSpec(std::string_view control, dbs::FieldSpec spec);
    const dbs::FieldSpec* fieldSpec(std::string_view control) const;
    // The label of a bound control: its own, with caption, description and help context
    // taken from the field spec's label where its own are empty.
    const HyperLabel* label(std::string_view control) const;
    // What the last failed check of the control found; none after a valid write.
    std::optional<HyperLabel> status(std::string_view control) const;

    // Shows the current record in every bound control (edits not written are dropped).
    void refresh();
    // Writes every edited control back; false at the first one that fails.
    [[nodiscard]] bool commit();
    [[nodiscard]] bool commitControl(std::string_view control);
    // Whether the control's value differs from what it showed of the record.
    bool isModified(std::string_view control) const;

    // While closed, losing the focus writes nothing (the dialog is ending).
    void setClosed(bool closed) { closed_ = closed; }

    void NOTIFY(dbs::DataServer& server, dbs::Notice notice, int field) override;
    void beforeMove(dbs::DataServer& server) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QPointer<QWidget> control;
        std::string name;
        int position = 0;
        dbs::FieldSpec spec;
        HyperLabel label;
        std::optional<HyperLabel> status;
        dbs::FieldValue shown;
        bool readOnly = false;
    };

    void bindControls(const FieldSpecLookup& specs);
    void unbind();
    Binding* find(std::string_view control);
    const Binding* find(std::string_view control) const;
    void show(Binding& binding);
    dbs::FieldValue read(const Binding& binding) const;
    // The page the bound table's text is shown in; Windows-1252 for any other server.
    rt::TextPage textPage() const;
    bool validate(Binding& binding, const dbs::FieldValue& value);
    bool write(Binding& binding);
    void message(const std::string& text) const;

    ControlSet& controls_;
    QPointer<QWidget> owner_;
    dbs::DataServer* server_ = nullptr;
    std::vector<Binding> bindings_;
    std::vector<std::pair<std::string, dbs::FieldSpec>> ownSpecs_;
    bool writing_ = false;
    bool closed_ = false;
};

class DataDialog : public ResourceDialog {
    Q_OBJECT
public:
    DataDialog(const DialogSpec& spec, QWidget* owner, DialogMode mode);
    ~DataDialog() override;

    // Binds the dialog's controls to the server's fields (null: unbinds).
    bool Use(dbs::DataServer* server, FieldSpecLookup specs = {});
    dbs::DataServer* Server() const { return binding_.server(); }

    // Writes every edited control back to the current record.
    [[nodiscard]] bool commit() { return binding_.commit(); }
    // Shows the current record again, dropping edits not yet written.
    void refresh() { binding_.refresh(); }

    ServerBinding& binding() { return binding_; }
    const ServerBinding& binding() const { return binding_; }

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    ServerBinding binding_;
};

}  // namespace velm::gui
