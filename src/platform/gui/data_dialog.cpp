#include "platform/gui/data_dialog.h"

namespace velm::gui {

DataDialog::DataDialog(const DialogSpec& spec, QWidget* owner, DialogMode mode)
    : ResourceDialog(spec, owner, mode) {}

DataDialog::~DataDialog() {
    Use(nullptr);
}

bool DataDialog::Use(dbs::DataServer* server) {
    if (server_ != nullptr) server_->detach(this);
    server_ = server;
    if (server_ != nullptr) server_->attach(this);
    return true;
}

void DataDialog::NOTIFY(dbs::DataServer&, dbs::Notice notice, int) {
    if (notice == dbs::Notice::Close) server_ = nullptr;
}

}  // namespace velm::gui
