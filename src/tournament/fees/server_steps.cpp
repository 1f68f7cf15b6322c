#include "tournament/fees/server_steps.h"

#include "data/lock_retry.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::tournament::fees {

KeptPosition::KeptPosition(dbs::DbServer& server)
    : server_(server), order_(server.ORDERNUMBER()), top_(server.scopeBound(dbs::ScopeSide::Top)),
      bottom_(server.scopeBound(dbs::ScopeSide::Bottom)), record_(server.RECNO())
{}

KeptPosition::~KeptPosition()
{
    // A scope stays with its order: one a step set on another order goes with the step,
    // or a later seek on that order would find only the scoped keys.
    if (server_.ORDERNUMBER() != order_)
        server_.clearScope();
    server_.SETORDER(order_);
    const auto bound = [](const dbs::FieldValue& value) -> std::optional<dbs::FieldValue> {
        if (std::holds_alternative<std::monostate>(value))
            return std::nullopt;
        return value;
    };
    server_.ORDERSCOPE(dbs::ScopeSide::Top, bound(top_));
    server_.ORDERSCOPE(dbs::ScopeSide::Bottom, bound(bottom_));
    server_.GOTO(record_);
}

bool scopeTo(dbs::DbServer& server, std::string_view tag, std::string_view key)
{
    if (!server.SETORDER(tag))
        return false;
    const dbs::FieldValue value{std::string(key)};
    server.ORDERSCOPE(dbs::ScopeSide::Top, value);
    server.ORDERSCOPE(dbs::ScopeSide::Bottom, value);
    server.GOTOP();
    return true;
}

std::string storedKey(std::string_view key)
{
    return rt::PadR(rt::RTrim(key), kParticipantKeyWidth);
}

std::vector<std::uint32_t> visibleRecords(dbs::DbServer& server)
{
    std::vector<std::uint32_t> records;
    dbs::DataServer::ReadRun run(server);
    for (server.GOTOP(); !server.eof(); server.SKIP(1))
        records.push_back(server.RECNO());
    return records;
}

namespace {

// Locks the records not held yet, adding them to `taken`; when one fails, releases those this
// call took.
rt::Status lockEach(dbs::DbServer& server, const std::vector<std::uint32_t>& records,
                    std::vector<std::uint32_t>& taken, dbs::SavePatience* patience = nullptr)
{
    const std::size_t before = taken.size();
    for (std::uint32_t record : records) {
        if (server.isLocked(record))
            continue;  // held already (by the caller): not ours to release
        if (!(patience ? patience->lockRecord(server, record) : data::lockRecordForSave(server, record))) {
            const rt::Status failure = rt::fail(server.statusKind(), server.STATUS());
            for (std::size_t own = before; own < taken.size(); ++own)
                (void)server.UNLOCK(taken[own]);  // nothing was written: only locks were taken
            taken.resize(before);
            return failure;
        }
        taken.push_back(record);
    }
    return {};
}

}  // namespace

rt::Status lockAll(dbs::DbServer& server, const std::vector<std::uint32_t>& records)
{
    std::vector<std::uint32_t> taken;
    return lockEach(server, records, taken);
}

HeldRecords::~HeldRecords()
{
    for (std::uint32_t record : taken_)
        (void)server_.UNLOCK(record);  // every write under the lock was committed (and checked)
}

rt::Status HeldRecords::take(const std::vector<std::uint32_t>& records, dbs::SavePatience* patience)
{
    return lockEach(server_, records, taken_, patience);
}

namespace {

// Whether no record before `record` carries `value` under the tag (a value shorter than the
// tag's key: at the beginning of its key).
bool firstHolderOf(dbs::DbServer& server, std::string_view tag, const std::string& value, std::uint32_t record)
{
    KeptPosition kept(server);
    scopeTo(server, tag, value);
    const auto holders = visibleRecords(server);
    return holders.empty() || *std::min_element(holders.begin(), holders.end()) == record;
}

}  // namespace

rt::Error dropReservedRecord(dbs::DbServer& server, std::uint32_t record, rt::Error failure)
{
    (void)server.discardPending();  // a refused rewrite was thrown away already
    if (!server.GOTO(record) || (!server.isLocked(record) && !data::lockRecordForSave(server, record))) {
        failure.message += "\n" + server.STATUS();
        return failure;
    }
    return dbs::abandonRecord(server, std::move(failure), record, true);
}

rt::Status settleReservedValue(dbs::DbServer& server, std::uint32_t record, std::string_view tag,
                               std::string_view field, const std::function<rt::Result<std::string>()>& next,
                               int attempts, std::string_view exhaustedText, std::size_t comparedLength)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        server.GOTO(record);
        if (firstHolderOf(server, tag, dbs::asText(server.FIELDGET(field)).substr(0, comparedLength), record))
            return {};
        auto value = next();
        if (!value)
            return dropReservedRecord(server, record, value.failure());
        server.GOTO(record);
        if (!data::lockRecordForSave(server, record))
            return dropReservedRecord(server, record, rt::fail(server.statusKind(), server.STATUS()));
        if (auto written = dbs::RecordWrite(server).put(field, dbs::FieldValue(*value)).commitAndUnlock(record);
            !written)
            return dropReservedRecord(server, record, written.failure());
    }
    return dropReservedRecord(server, record, rt::fail(rt::ErrorKind::Locked, std::string(exhaustedText)));
}

std::string zeroPadded(long long number, int digits)
{
    return rt::PadL(std::to_string(number), digits, '0');
}

bool fitsField(const dbs::DbServer& server, std::string_view field, const rt::Decimal& amount)
{
    const dbs::FieldInfo info = server.fieldInfo(server.FIELDPOS(field));
    return amount.toFixed(info.length, info.decimals).find('*') == std::string::npos;
}

std::string text(const dbs::DbServer& server, std::string_view field)
{
    return rt::RTrim(dbs::asText(server.FIELDGET(field)));
}

}  // namespace velm::tournament::fees
