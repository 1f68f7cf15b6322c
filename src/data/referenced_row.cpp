#include "data/referenced_row.h"

#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <set>
#include <utility>

namespace velm::data {

rt::Result<Referenced> lookUpReference(dbs::DbServer& table, std::string_view field, std::string_view key)
{
    if (!table.isOpen())
        return table.failure();
    const std::string wanted = rt::AllTrim(key);
    Referenced found = Referenced::Missing;
    {
        const dbs::DataServer::ReadRun run(table);
        const std::uint32_t count = table.LASTREC();
        for (std::uint32_t record = 1; record <= count && found != Referenced::There; ++record) {
            // GOTO reaches deleted records too.
            if (!table.GOTO(record))
                return table.failure();
            if (rt::AllTrim(dbs::asText(table.FIELDGET(field))) != wanted)
                continue;
            if (auto read = table.lastRead(); !read)
                return read.failure();
            found = table.deleted() ? Referenced::Deleted : Referenced::There;
        }
    }
    table.GOTOP();
    return found;
}

ReferenceHold::ReferenceHold(dbs::DbServer& table, ReferenceFields fields, ReferenceTaken taken,
                             const LockWait& wait, std::chrono::milliseconds patience)
    : table_(table), fields_(fields), scope_(rt::AllTrim(fields.scope)), key_(rt::AllTrim(taken.key)),
      name_(fields.name.empty() ? std::string() : rt::AllTrim(taken.name)), at_(taken.record)
{
    fields_.scope = scope_;
    Scan seen;
    if (!scan(seen))
        return;
    if (seen.live == 0) {
        classify(seen);
        return;
    }
    const std::uint32_t record = seen.live;
    const bool held = table.isLocked(record);
    const bool locked =
        held || retryLock([&] { return table.RLOCK(record) || table.statusKind() != rt::ErrorKind::Locked; },
                          patience, table.filePath().filename().string(), wait);
    if (!locked) {
        found_ = ReferenceFound::Locked;
        return;
    }
    // A lock refused for another reason than another station's (a table opened for reading, a
    // row deleted just now) holds nothing: the row is read once more without it.
    if (!held && table.isLocked(record))
        held_ = record;
    // The lock read the row fresh: its key may have changed, or the row gone, just before it.
    if (!table.GOTO(record)) {
        failure_ = table.failure();
        found_ = ReferenceFound::Unreadable;
        return;
    }
    if (!table.deleted() && inScope() && carriesKey()) {
        found_ = ReferenceFound::There;
        return;
    }
    if (held_ != 0)
        (void)table.UNLOCK(std::exchange(held_, 0));  // nothing was written under it
    seen = {};
    if (scan(seen))
        classify(seen);
}

ReferenceHold::~ReferenceHold()
{
    if (held_ != 0)
        (void)table_.UNLOCK(held_);  // nothing was written through this server under the lock
}

bool ReferenceHold::scan(Scan& seen)
{
    if (!table_.isOpen()) {
        failure_ = table_.failure();
        found_ = ReferenceFound::Unreadable;
        return false;
    }
    const dbs::DataServer::ReadRun run(table_);
    if (at_ != 0) {
        if (!lookAtTaken(seen))
            return false;
        // A record that holds the row, or one the row is found by alone, is the answer; one
        // holding another row now leaves the key to be looked for by itself.
        if (seen.live != 0 || seen.keyNow || name_.empty())
            return true;
    }
    const std::uint32_t count = table_.LASTREC();
    for (std::uint32_t record = 1; record <= count && seen.live == 0; ++record) {
        // GOTO reaches deleted records too.
        if (!table_.GOTO(record)) {
            failure_ = table_.failure();
            found_ = ReferenceFound::Unreadable;
            return false;
        }
        if (!inScope() || !carriesKey())
            continue;
        if (readFails())
            return false;
        if (table_.deleted())
            seen.deleted = true;
        else
            seen.live = record;
    }
    return true;
}

bool ReferenceHold::lookAtTaken(Scan& seen)
{
    // A record the table no longer has was deleted and packed away.
    if (at_ > table_.LASTREC()) {
        seen.deleted = true;
        return true;
    }
    if (!table_.GOTO(at_)) {
        failure_ = table_.failure();
        found_ = ReferenceFound::Unreadable;
        return false;
    }
    if (readFails())
        return false;
    if (table_.deleted() || !inScope()) {
        seen.deleted = true;
    } else if (carriesKey()) {
        seen.live = at_;
    } else {
        // The row still there under another key; one holding another name is another row now,
        // and a row whose key was emptied is no row a key can name.
        std::string keyNow = rt::AllTrim(dbs::asText(table_.FIELDGET(fields_.key)));
        if (!keyNow.empty() && (name_.empty() || carriesName()))
            seen.keyNow = std::move(keyNow);
        else
            seen.deleted = true;
    }
    return true;
}

bool ReferenceHold::readFails()
{
    if (auto read = table_.lastRead(); !read) {
        failure_ = read.failure();
        found_ = ReferenceFound::Unreadable;
        return true;
    }
    return false;
}

bool ReferenceHold::inScope() const
{
    return fields_.scopeField.empty() || rt::AllTrim(dbs::asText(table_.FIELDGET(fields_.scopeField))) == scope_;
}

bool ReferenceHold::carriesKey() const
{
    const std::string stored = dbs::asText(table_.FIELDGET(fields_.key));
    return fields_.sameKey ? fields_.sameKey(stored, key_) : rt::AllTrim(stored) == key_;
}

bool ReferenceHold::carriesName() const
{
    return rt::AllTrim(dbs::asText(table_.FIELDGET(fields_.name))) == name_;
}

void ReferenceHold::classify(const Scan& seen)
{
    if (seen.keyNow) {
        found_ = ReferenceFound::KeyChanged;
        keyNow_ = *seen.keyNow;
    } else {
        // A row taken and found nowhere was deleted and packed away.
        found_ = seen.deleted || at_ != 0 ? ReferenceFound::Deleted : ReferenceFound::Missing;
    }
}

void addTakenRows(TakenRows& rows, dbs::DbServer& table, ReferenceFields fields,
                  const std::vector<std::string>& shown)
{
    std::set<std::string, std::less<>> keys;
    for (const std::string& key : shown)
        if (std::string trimmed = rt::AllTrim(key); !trimmed.empty() && !rows.contains(trimmed))
            keys.insert(std::move(trimmed));
    if (!table.isOpen() || keys.empty())
        return;
    TakenRows found;
    {
        const dbs::DataServer::ReadRun run(table);
        const std::uint32_t count = table.LASTREC();
        for (std::uint32_t record = 1; record <= count && found.size() < keys.size(); ++record) {
            if (!table.GOTO(record) || !table.lastRead())
                return;  // what cannot be read is looked for by its key at the save
            if (table.deleted())
                continue;
            std::string key = rt::AllTrim(dbs::asText(table.FIELDGET(fields.key)));
            if (!keys.contains(key) || found.contains(key))
                continue;
            std::string name =
                fields.name.empty() ? std::string() : rt::AllTrim(dbs::asText(table.FIELDGET(fields.name)));
            found.emplace(std::move(key), RowTaken{record, std::move(name)});
        }
    }
    table.GOTOP();
    rows.merge(found);
}

std::string deletedFromArchiveText(const ArchiveNames& names, std::string_view name, std::string_view key)
{
    const std::string number = rt::AllTrim(key);
    return "Den " + std::string(names.row) + " \x84" + rt::AllTrim(name) + "\x93 (" + number + ") gibt es im " +
           std::string(names.archive) + " nicht mehr: er wurde dort gel\xF6scht.\r\nW\xE4hlen Sie einen anderen " +
           std::string(names.row) + ", oder nehmen Sie ihn wieder ins " + std::string(names.archive) + " auf: " +
           std::string(names.opener) + " \xF6""ffnet das " + std::string(names.archive) + ", \x84Neu\x93 legt ihn mit " +
           std::string(names.key) + " " + number + " an, \x84W\xE4hlen\x93 \xFC""bernimmt ihn.";
}

}  // namespace velm::data
