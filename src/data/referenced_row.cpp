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

namespace {

// How often a key that left the row whose lock was waited for is looked for again: a key that
// keeps moving on is being changed at another station, which is said as a row held there.
constexpr int kLookRounds = 4;

}  // namespace

ReferenceHold::ReferenceHold(dbs::DbServer& table, ReferenceFields fields, ReferenceTaken taken,
                             const LockWait& wait, std::chrono::milliseconds patience)
    : table_(table), fields_(fields), scope_(rt::AllTrim(fields.scope)), key_(rt::AllTrim(taken.key)),
      takenName_(fields.name.empty() ? std::string() : rt::AllTrim(taken.name)), at_(taken.record),
      kept_(taken.kept)
{
    fields_.scope = scope_;
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (int round = 0; round < kLookRounds; ++round) {
        Scan seen;
        if (!scan(seen))
            return;
        if (seen.live == 0) {
            classify(seen);
            return;
        }
        const auto left = std::max(std::chrono::milliseconds::zero(),
                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                       giveUp - std::chrono::steady_clock::now()));
        switch (lockRow(seen.live, wait, left)) {
        case Lock::Held:
            found_ = ReferenceFound::There;
            if (!fields_.name.empty())
                name_ = dbs::sourcedText(table_, fields_.name);
            return;
        case Lock::Refused: found_ = ReferenceFound::Locked; return;
        case Lock::Unreadable: return;
        case Lock::KeyLeft: break;  // looked for again: another row may carry it now
        }
    }
    found_ = ReferenceFound::Locked;
}

ReferenceHold::~ReferenceHold()
{
    if (held_ != 0)
        (void)table_.UNLOCK(held_);  // nothing was written through this server under the lock
}

ReferenceHold::Lock ReferenceHold::lockRow(std::uint32_t record, const LockWait& wait,
                                           std::chrono::milliseconds patience)
{
    const bool held = table_.isLocked(record);
    const bool locked =
        held || retryLock([&] { return table_.RLOCK(record) || table_.statusKind() != rt::ErrorKind::Locked; },
                          patience, table_.filePath().filename().string(), wait);
    if (!locked)
        return Lock::Refused;
    // A lock refused for another reason than another station's (a table opened for reading, a
    // row deleted just now) holds nothing: the row is read once more without it.
    if (!held && table_.isLocked(record))
        held_ = record;
    // The lock read the row fresh: its key may have changed, or the row gone, while it was
    // waited for.
    if (!table_.GOTO(record)) {
        failure_ = table_.failure();
        found_ = ReferenceFound::Unreadable;
        return Lock::Unreadable;
    }
    if (readFails())
        return Lock::Unreadable;
    if (!table_.deleted() && inScope() && carriesKey())
        return Lock::Held;
    if (held_ != 0)
        (void)table_.UNLOCK(std::exchange(held_, 0));  // nothing was written under it
    return Lock::KeyLeft;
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
        // The record taken that carries the key is the row; where rows of one key stand side
        // by side, it is the row whatever it carries, and no other row stands for it.
        if (seen.live != 0 || fields_.name.empty())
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
        // The row still there under another key, which counts only when no row carries the
        // key any more; a row whose key was emptied is no row a key can name.
        std::string keyNow = rt::AllTrim(dbs::asText(table_.FIELDGET(fields_.key)));
        if (!keyNow.empty() && stillTheRowTaken())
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

bool ReferenceHold::stillTheRowTaken() const
{
    // A table kept open since the take was packed by nobody: its record is the row. Else a
    // pack may have moved another row there, told by another name.
    return kept_ || takenName_.empty() ||
           rt::AllTrim(dbs::asText(table_.FIELDGET(fields_.name))) == takenName_;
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
            found.emplace(std::move(key), RowTaken{record, std::move(name), true});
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
