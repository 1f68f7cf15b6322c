#pragma once
// The writes of one record as a unit: field writes that stop at the first refusal and a
// commit that answers it. A caller filling many fields reads one answer instead of one per
// field, and no write after a refused one slips through: the first refusal also throws
// away what the record's earlier writes left waiting (DbServer::discardPending), so that
// the release of the lock, a move or the close writes nothing of the half-made record.
//
//   dbs::RecordWrite row(table);
//   row.put("NAME", name).put("ORT", place);
//   if (auto written = row.commit(); !written)
//       return written.failure();

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <string_view>

namespace velm::dbs {

// After a write of the current record failed with `failure`: throws away the writes that
// wait (DbServer::discardPending). The answer is `failure`, with the discard's own failure
// on a line after it.
[[nodiscard]] rt::Error discardAfterFailure(DbServer& server, rt::Error failure);

class RecordWrite {
public:
    explicit RecordWrite(DbServer& server) : server_(server) {}

    // Writes the field unless an earlier write of this record was refused.
    RecordWrite& put(std::string_view field, const FieldValue& value)
    {
        return take(!ok() || server_.FIELDPUT(field, value));
    }
    // A value read from a table, written as a copy from it (DbServer::putCopiedField): it keeps
    // the letters the source holds, also another program's letter Windows-1252 lacks (the
    // dotless i of "Yıldız", read as a stand-in byte), and is refused naming the record, the
    // field and the letter only where this table would hold another one, in the words
    // `purpose` gives.
    RecordWrite& putCopied(std::string_view field, const FieldValue& value, const TextSource& from,
                           rt::CopiedFor purpose = rt::CopiedFor::TableCopy);
    // A text read from a table, copied (putCopied) from where it was read.
    RecordWrite& putCopied(std::string_view field, const TableText& text,
                           rt::CopiedFor purpose = rt::CopiedFor::TableCopy)
    {
        return putCopied(field, FieldValue(text.text()), text.source(), purpose);
    }
    // A text read from a table is no typed text: it goes back as a copy (putCopied).
    RecordWrite& put(std::string_view field, const TableText& text) = delete;
    // The field `sourceField` of the source's current record, copied (putCopied).
    RecordWrite& copyFrom(std::string_view field, const DbServer& source, std::string_view sourceField)
    {
        return putCopied(field, source.FIELDGET(sourceField), sourceOf(source, sourceField));
    }
    // A text read from a table as a copy, one without a source as typed text (put).
    RecordWrite& putText(std::string_view field, const SourcedText& text,
                         rt::CopiedFor purpose = rt::CopiedFor::TableCopy)
    {
        return text.from ? putCopied(field, FieldValue(text.text), *text.from, purpose)
                         : put(field, FieldValue(text.text));
    }
    // An exact amount into an N or F field (decimal_field.h).
    RecordWrite& putDecimal(std::string_view field, const rt::Decimal& value)
    {
        return ok() ? take(dbs::putDecimal(server_, field, value)) : *this;
    }
    RecordWrite& putStored(int position, std::string_view stored)
    {
        return take(!ok() || server_.putStoredField(position, stored));
    }
    // Takes the answer of a write made another way (a typed setter, a copy of fields).
    RecordWrite& take(bool written)
    {
        if (!written && ok()) {
            failure_ = server_.failure();
            discard();
        }
        return *this;
    }
    // Takes the answer of a step that reports its own failure.
    RecordWrite& take(const rt::Status& written)
    {
        if (!written && ok()) {
            failure_ = written;
            discard();
        }
        return *this;
    }
    bool ok() const { return failure_.ok(); }
    DbServer& server() const { return server_; }

    // Commits the record when every write was taken; the first refusal (with the table's
    // name) otherwise.
    [[nodiscard]] rt::Status commit()
    {
        if (ok())
            take(server_.COMMIT());
        return status();
    }
    // commit(), then releases the record's lock: after a checked commit, or after a refusal
    // whose pending writes were thrown away, the release writes nothing and only frees the
    // lock.
    [[nodiscard]] rt::Status commitAndUnlock(std::uint32_t record)
    {
        rt::Status committed = commit();
        (void)server_.UNLOCK(record);  // writes nothing: committed or discarded just now
        return committed;
    }
    // The first refusal so far, without committing.
    [[nodiscard]] rt::Status status() const
    {
        if (ok())
            return {};
        return failure_.failure();
    }

private:
    // Drops the pending writes after the first refusal; when the files cannot be put back
    // either, the answer says so after the refusal.
    void discard() { failure_ = discardAfterFailure(server_, failure_.failure()); }

    DbServer& server_;
    rt::Status failure_;  // a success until the first refusal
};

// After a write of the current record failed with `failure`: throws away the record's
// pending writes and releases the lock `lock` (0: every lock, the table lock too). A record
// this action appended that the file already holds (a shared append holds its record back
// until the record is written, but a lock call or an unlock in between writes it as it
// stands) is marked deleted first, so that no blank record counts as data. The answer is `failure`, with what this clean-up could not do on
// a line after it.
[[nodiscard]] rt::Error abandonRecord(DbServer& server, rt::Error failure, std::uint32_t lock, bool appended);

}  // namespace velm::dbs
