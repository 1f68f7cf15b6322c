#pragma once
// A resource dialog bound to a data server: every control whose name equals a field name
// of the server (without regard to case) shows that field of the current record, follows
// the server's record moves through its notices and writes an edited value back under the
// record's lock.

#include "platform/dbserver/data_server.h"
#include "platform/gui/resource_dialog.h"

namespace velm::gui {

class DataDialog : public ResourceDialog, public dbs::ServerObserver {
    Q_OBJECT
public:
    DataDialog(const DialogSpec& spec, QWidget* owner, DialogMode mode);
    ~DataDialog() override;

    // Binds the dialog to a server (null: unbinds). The server must outlive the binding.
    bool Use(dbs::DataServer* server);
    dbs::DataServer* Server() const { return server_; }

    void NOTIFY(dbs::DataServer& server, dbs::Notice notice, int field) override;

private:
    dbs::DataServer* server_ = nullptr;
};

}  // namespace velm::gui
