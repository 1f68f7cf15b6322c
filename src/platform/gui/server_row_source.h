#pragma once
// The data servers as row sources of the grid. The rows are the server's records in the
// order (and scope) it shows, collected when the grid attaches and again after every
// notice that changes the view, and when the pointer lands on a record they lack (another
// station added it); the current row is the server's record pointer. Reading a
// row other than the current one moves the pointer there and back with the server's
// notices suspended, as a grid pack does.
//
// Writes lock the record: a table server through RLOCK/UNLOCK, anything else through the
// locker given (in-memory servers have nobody to share their rows with).

#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/dbserver/data_server.h"
#include "platform/gui/row_source.h"

namespace velm::gui {

struct RecordLocker {
    std::function<bool(std::uint32_t recordNumber)> lock;
    std::function<void(std::uint32_t recordNumber)> unlock;
};

class ServerRowSource : public RowSource, public dbs::ServerObserver {
public:
    explicit ServerRowSource(dbs::DataServer& server, RecordLocker locker = {});
    ~ServerRowSource() override;
    ServerRowSource(const ServerRowSource&) = delete;
    ServerRowSource& operator=(const ServerRowSource&) = delete;

    int rowCount() const override;
    int currentRow() const override;
    bool goToRow(int row) override;
    std::string fieldValue(int row, std::string_view field) const override;
    std::string fieldCaption(std::string_view field) const override;
    rt::TextPage textPage() const override;
    [[nodiscard]] bool lockRow(int row) override;
    void unlockRow(int row) override;
    [[nodiscard]] bool writeField(int row, std::string_view field, std::string_view value) override;
    std::string refusal() const override { return refusal_; }
    std::string lockRefusal() const override { return lockRefusal_; }

    void NOTIFY(dbs::DataServer& server, dbs::Notice notice, int field) override;

    std::uint32_t recordOf(int row) const;

private:
    void collectRows();
    std::string displayText(const dbs::FieldValue& value, std::string_view field) const;

    dbs::DataServer* server_;
    RecordLocker locker_;
    std::vector<std::uint32_t> records_;
    std::unordered_map<std::uint32_t, int> rowOfRecord_;
    std::string refusal_;
    std::string lockRefusal_;
};

}  // namespace velm::gui
