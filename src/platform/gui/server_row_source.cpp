#include "platform/gui/server_row_source.h"

#include <cstdio>
#include <memory>
#include <unordered_set>

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/save_locks.h"
#include "platform/dbserver/field_definition.h"
#include "platform/gui/message_box.h"
#include "platform/runtime/strings.h"

namespace velm::gui {

namespace {

// Suspends the server's notices and puts its record pointer back at the end of the scope.
class PointerRestorer {
public:
    explicit PointerRestorer(dbs::DataServer& server) : server_(server), record_(server.RECNO())
    {
        server_.SUSPENDNOTIFICATION();
    }
    ~PointerRestorer()
    {
        server_.GOTO(record_);
        server_.RESETNOTIFICATION();
    }

private:
    dbs::DataServer& server_;
    std::uint32_t record_;
};

}  // namespace

ServerRowSource::ServerRowSource(dbs::DataServer& server, RecordLocker locker)
    : server_(&server), locker_(std::move(locker))
{
    if (!locker_.lock) {
        if (auto* table = dynamic_cast<dbs::DbServer*>(server_)) {
            // A lock the program already held stays the program's: the grid releases only
            // the locks it took itself. A row another station holds is waited for as a save
            // waits.
            auto taken = std::make_shared<std::unordered_set<std::uint32_t>>();
            locker_.lock = [table, taken](std::uint32_t record) {
                if (table->isLocked(record))
                    return true;
                if (!dbs::lockRecordForSave(*table, record))
                    return false;
                taken->insert(record);
                return true;
            };
            locker_.unlock = [table, taken](std::uint32_t record) {
                if (taken->erase(record) != 0)
                    (void)table->UNLOCK(record);  // writeField committed (and checked) the row
            };
        } else {
            locker_.lock = [](std::uint32_t) { return true; };
            locker_.unlock = [](std::uint32_t) {};
        }
    }
    collectRows();
    server_->attach(this);
}

ServerRowSource::~ServerRowSource()
{
    if (server_)
        server_->detach(this);
}

void ServerRowSource::collectRows()
{
    records_.clear();
    rowOfRecord_.clear();
    if (!server_)
        return;
    PointerRestorer restore(*server_);
    const dbs::DataServer::ReadRun run(*server_);
    for (bool more = server_->GOTOP(); more && !server_->eof(); more = server_->SKIP(1)) {
        if (server_->eof())
            break;
        rowOfRecord_.emplace(server_->RECNO(), static_cast<int>(records_.size()));
        records_.push_back(server_->RECNO());
    }
}

std::uint32_t ServerRowSource::recordOf(int row) const
{
    return row >= 0 && row < rowCount() ? records_[row] : 0;
}

int ServerRowSource::rowCount() const
{
    return static_cast<int>(records_.size());
}

int ServerRowSource::currentRow() const
{
    if (!server_ || server_->eof())
        return -1;
    const auto found = rowOfRecord_.find(server_->RECNO());
    return found == rowOfRecord_.end() ? -1 : found->second;
}

bool ServerRowSource::goToRow(int row)
{
    const std::uint32_t record = recordOf(row);
    return record != 0 && server_->GOTO(record);  // the server's notice moves the grid
}

std::string ServerRowSource::displayText(const dbs::FieldValue& value, std::string_view field) const
{
    const int position = server_->FIELDPOS(field);
    return dbs::displayText(value, position > 0 ? server_->fieldInfo(position).decimals : 0);
}

std::string ServerRowSource::fieldCaption(std::string_view field) const
{
    dbs::FieldSpec spec;
    if (server_->describeField(field, spec) && !spec.label.caption.empty())
        return spec.label.caption;
    return std::string(field);
}

rt::TextPage ServerRowSource::textPage() const
{
    const auto* table = dynamic_cast<const dbs::DbServer*>(server_);
    return table ? table->textPage() : rt::CodePage::Windows1252;
}

std::string ServerRowSource::fieldValue(int row, std::string_view field) const
{
    const std::uint32_t record = recordOf(row);
    if (record == 0)
        return {};
    if (server_->RECNO() == record)
        return displayText(server_->FIELDGET(field), field);
    PointerRestorer restore(*server_);
    if (!server_->GOTO(record))
        return {};
    return displayText(server_->FIELDGET(field), field);
}

bool ServerRowSource::lockRow(int row)
{
    const std::uint32_t record = recordOf(row);
    if (record != 0 && locker_.lock(record))
        return true;
    const auto* table = dynamic_cast<const dbs::DbServer*>(server_);
    lockRefusal_ = table && table->recordDeleted() ? kRecordDeletedEditText : kRecordLockedText;
    return false;
}

void ServerRowSource::unlockRow(int row)
{
    if (const std::uint32_t record = recordOf(row))
        locker_.unlock(record);
}

bool ServerRowSource::writeField(int row, std::string_view field, std::string_view value)
{
    refusal_.clear();
    const std::uint32_t record = recordOf(row);
    const int position = server_->FIELDPOS(field);
    if (record == 0 || position == 0 || !server_->GOTO(record))
        return false;
    // The same check a form makes: a value that is not of the field's type or does not fit
    // it is refused with the reason, and the stored value stays.
    dbs::FieldSpec spec = dbs::fieldSpecOf(*server_, position);
    dbs::FieldValue stored;
    if (auto refused = dbs::refusalOfText(spec, value, stored)) {
        refusal_ = std::move(*refused);
        return false;
    }
    // Read by the table's page, a text holds the letters of that page typed into it as their
    // stand-ins (the editors take no character the page lacks): the table writes them as those.
    auto* table = dynamic_cast<dbs::DbServer*>(server_);
    const bool tableLetters =
        table && table->textPage() != rt::CodePage::Windows1252 && std::holds_alternative<std::string>(stored);
    if (!(tableLetters ? table->putCopiedField(position, stored) : server_->FIELDPUT(position, stored)))
        return false;
    return table ? table->COMMIT() : true;
}

void ServerRowSource::NOTIFY(dbs::DataServer&, dbs::Notice notice, int)
{
    switch (notice) {
    case dbs::Notice::RecordChange:
        // A record the rows lack (another station added it since they were read, and a
        // search found it) is read in with the others, so that the grid shows as current the
        // record the commands act on.
        if (!server_->eof() && currentRow() < 0) {
            collectRows();
            notify(RowNotice::RowsChanged);
            break;
        }
        notify(RowNotice::Position, currentRow());
        break;
    case dbs::Notice::FieldChange: notify(RowNotice::RowChanged, currentRow()); break;
    case dbs::Notice::FileChange:
    case dbs::Notice::Append:
    case dbs::Notice::Delete:
        collectRows();
        notify(RowNotice::RowsChanged);
        break;
    case dbs::Notice::Close:
        server_->detach(this);
        server_ = nullptr;
        records_.clear();
        rowOfRecord_.clear();
        notify(RowNotice::RowsChanged);
        break;
    }
}

}  // namespace velm::gui
