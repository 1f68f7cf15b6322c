#pragma once
// The common face of everything a grid or a list can show: a record position, field access
// by position and name, and notices to attached observers when the position or a value
// changes. The table server (DbServer) and the array-backed server (ArrayServer) derive
// from it.

#include "platform/runtime/date.h"
#include "platform/xbase/field_value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velm::dbs {

// A field's value as it crosses the server API: text (Windows-1252, padded to the field's
// width on reads of table fields), number, date, logical, or NIL (monostate).
using FieldValue = xbase::FieldValue;

std::string asText(const FieldValue& value);  // numbers and logicals give ""
double asNumber(const FieldValue& value);     // texts give 0
rt::Date asDate(const FieldValue& value);
bool asLogical(const FieldValue& value);
// A value as a form or a grid shows it: text without trailing blanks, a number with the
// decimals given (clamped to 0..15), "T"/"F", a date as DD.MM.YYYY (blank when empty).
std::string displayText(const FieldValue& value, int decimals);

// What changed, as attached grids are told.
enum class Notice {
    FieldChange,   // a field of the current record was written (field position given)
    RecordChange,  // the server moved to another record
    FileChange,    // the whole view changed: order, scope, top/bottom, a reload
    Append,        // a new record became current
    Delete,        // the current record was marked deleted
    Close,         // the server was closed
};

class DataServer;
class FieldSpec;

class ServerObserver {
public:
    virtual ~ServerObserver() = default;
    // `field` is the 1-based field position for FieldChange, 0 otherwise.
    virtual void NOTIFY(DataServer& server, Notice notice, int field) = 0;
    // The server is about to leave its current record (a move, a new order or scope, an
    // append, closing): a data-aware form writes its pending edits now, while they still
    // belong to that record. The move itself cannot be refused.
    virtual void beforeMove(DataServer&) {}
};

struct FieldInfo {
    std::string name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

class DataServer {
public:
    virtual ~DataServer() = default;
    DataServer() = default;
    DataServer(const DataServer&) = delete;
    DataServer& operator=(const DataServer&) = delete;

    // Positioning. Record numbers are 1-based; 0 and numbers past the end give the end of
    // file, where fields read blank.
    virtual bool GOTOP() = 0;
    virtual bool GOBOTTOM() = 0;
    virtual bool GOTO(std::uint32_t recordNumber) = 0;
    virtual bool SKIP(long count = 1) = 0;
    // EOF and BOF (the macro EOF of the C library rules those names out).
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    virtual std::uint32_t RECNO() const = 0;
    virtual std::uint32_t LASTREC() const = 0;  // physical count, deleted records included

    // Fields, by 1-based position or by name (without regard to case).
    virtual int FCOUNT() const = 0;
    virtual FieldInfo fieldInfo(int position) const = 0;
    std::string FIELDNAME(int position) const { return fieldInfo(position).name; }
    int FIELDPOS(std::string_view name) const;  // 0 when the server has no such field
    std::vector<FieldInfo> DBSTRUCT() const;

    virtual FieldValue FIELDGET(int position) const = 0;
    // A field the server lacks reads as empty text.
    FieldValue FIELDGET(std::string_view name) const;
    [[nodiscard]] virtual bool FIELDPUT(int position, const FieldValue& value) = 0;
    // A field the server lacks takes nothing: false, and the server's status names the field.
    [[nodiscard]] bool FIELDPUT(std::string_view name, const FieldValue& value);

    [[nodiscard]] virtual bool APPEND(bool releaseLocks = true) = 0;
    [[nodiscard]] virtual bool DELETE() = 0;

    // The field spec the server declares for a field (its data field), which data-aware
    // forms check values with. False when the server declares none for that field.
    virtual bool describeField(std::string_view /*field*/, FieldSpec& /*spec*/) const { return false; }

    // A run of reads (a walk over the records, a page of rows): while a ReadRun lives, a table
    // server keeps its index read lock across the steps instead of taking it for each one,
    // letting another station's waiting writer in now and then. Writes through the same
    // server are allowed inside the run.
    class ReadRun {
    public:
        explicit ReadRun(DataServer& server) : server_(server) { server_.beginReadRun(); }
        ~ReadRun() { server_.endReadRun(); }
        ReadRun(const ReadRun&) = delete;
        ReadRun& operator=(const ReadRun&) = delete;

    private:
        DataServer& server_;
    };

    // Observers (grids, lists) are told of every change unless notices are suspended.
    void attach(ServerObserver* observer);
    void detach(ServerObserver* observer);
    void SUSPENDNOTIFICATION() { ++suspended_; }
    void RESETNOTIFICATION()
    {
        if (suspended_ > 0)
            --suspended_;
    }
    bool notificationsSuspended() const { return suspended_ > 0; }

protected:
    virtual void beginReadRun() {}
    virtual void endReadRun() {}
    // A write by name found no field of that name: a server that keeps a status says so.
    virtual void refuseMissingField(std::string_view /*name*/) {}
    void notify(Notice notice, int field = 0);
    void notifyBeforeMove();
    // Servers tell their observers that they close when they go away, so that no grid or
    // form is left holding a destroyed server. Called from the destructors of the servers
    // that derive from this class, while their members still exist.
    void notifyGone();

private:
    std::vector<ServerObserver*> observers_;
    int suspended_ = 0;
    bool beforeMoveRunning_ = false;
};

}  // namespace velm::dbs
