/*
 * Puts one xbase work area behind the record, field, order and lock calls of DataServer, and keeps
 * the outcome of an operation as a status text with its kind. A move first lets observers write
 * their edits, then moves the table, then passes through afterMove, which gives up the lock a
 * write took by itself, positions the related child servers and sends the notice. Field writes
 * share putField: lock if needed, refuse a deleted record, write, notify. All of this rests on the
 * state in Impl, above all the table pointer, which is null while the server is closed; calls made
 * then give a neutral value or a failure.
 */
#include "platform/dbserver/dbserver.h"

#include "platform/dbserver/table_files.h"
#include "platform/runtime/ascii_case.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/file_naming.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace velm::dbs {

// The server's work area; `table` points into it while it is open.
struct DbServer::Impl {
    // Owns the table, so resetting it ends the life of what `table` points to; CLOSE nulls the
    // pointer directly afterwards.
    std::unique_ptr<xbase::WorkArea> area;
    xbase::Table* table = nullptr;
    // The record a field write locked by itself (ccOptimistic), 0 for none. Only that lock
    // is released when the server leaves the record; locks the program took stay.
    std::uint32_t autoLockedRecord = 0;
    // The records this server marked deleted itself: while it holds their lock they still
    // take its writes (a deletion that blanks or marks further, its own recall).
    std::set<std::uint32_t> deletedHere;
    // The table a read run holds its batch on, and how deep the runs nest.
    xbase::Table* runTable = nullptr;
    // Counted even while no table is open and left alone by CLOSE, so the begin and end of each
    // ReadRun stay balanced when the table is closed in between.
    int readRuns = 0;

    // Ends the batch on the table it was begun on and forgets it. A second call does nothing,
    // which CLOSE relies on: closed inside a run, it ends the batch itself, and the endReadRun
    // that follows finds runTable null.
    void endRunBatch()
    {
        if (runTable && runTable == table)
            runTable->endReadBatch();
        runTable = nullptr;
    }

    // Writes nothing: whoever needs the changes in the files before the lock goes calls commit
    // first. With the lock goes the record's place in deletedHere, since that exemption holds only
    // under the lock. With no automatic lock the erase of 0 finds nothing, as record numbers start
    // at 1.
    void releaseAutoLock()
    {
        if (autoLockedRecord != 0 && table)
            table->unlock(autoLockedRecord);
        deletedHere.erase(autoLockedRecord);
        autoLockedRecord = 0;
    }

    // Writes the pending changes of the table to its files. While this handle holds the
    // file lock in shared use they need not wait for the disk: the release of the lock
    // syncs everything written under it once. Otherwise (and in exclusive use) every
    // write is on the disk when this returns.
    rt::Status writeChanges() const { return table->commit(xbase::CommitSync::AtRelease); }
};

namespace {

// The literal is split after \xf6 because a hex escape takes in every hex digit that follows, and
// the f of the next letters is one.
const char* const kNotOpen =
    "Die Tabelle ist nicht ge\xf6"
    "ffnet.";

// The file's base name in upper case, made unique among the open work areas
// ("APRSTAMM", "APRSTAMM_2", ...) so that several servers can open one table.
std::string uniqueAlias(const std::filesystem::path& file)
{
    const std::string base = rt::upperAscii(file.stem().string());
    std::string alias = base;
    // The number is put on the base name, not on the last attempt: with APRSTAMM and APRSTAMM_2 in
    // use, n goes from 2 to 3 and the result is APRSTAMM_3, not APRSTAMM_2_3.
    for (int n = 2; xbase::findArea(alias) != nullptr; ++n)
        alias = base + "_" + std::to_string(n);
    return alias;
}

// Brings the result of a key expression into the server's value type. Text is copied into a string
// of its own, so it does not depend on the evaluated value; a type outside the four cases gives
// NIL.
FieldValue fromExpression(const xbase::Value& value)
{
    switch (value.type) {
    case xbase::ValueType::Character: return std::string(value.text);
    case xbase::ValueType::Numeric: return value.number;
    case xbase::ValueType::Date: return rt::Date::fromJulian(value.julian);
    case xbase::ValueType::Logical: return value.logical;
    }
    return {};
}

}  // namespace

// An area number with no open work area gives empty text, so numbers can be probed without asking
// first.
std::string areaAlias(int area)
{
    const xbase::WorkArea* workArea = xbase::findArea(area);
    return workArea ? workArea->alias() : std::string();
}

// A server starts closed but with its Impl in place, which is why the methods test impl_->table
// and never impl_ itself.
DbServer::DbServer() : impl_(std::make_unique<Impl>()) {}

DbServer::DbServer(const OpenSpec& spec) : DbServer()
{
    // A constructor has no result to return: whether the table opened is asked with isOpen(), the
    // reason with failure().
    open(spec);
}

DbServer::~DbServer()
{
    // Observers hear Close either way, so none is left holding a destroyed server.
    if (impl_->table)
        CLOSE();
    else
        notifyGone();
}

// Opens the table the spec names, closing one already open first, so its observers hear Close even
// if the new open then fails. True means a table is open, not that the status is empty: a damaged
// table gives true and leaves its damage as the status.
bool DbServer::open(const OpenSpec& spec)
{
    if (impl_->table)
        CLOSE();
    // Set before anything can fail, so that failure() names the file that was asked for.
    path_ = spec.file;
    if (spec.driver != "DBFCDX" && spec.driver != "DBFNTX") {
        fail("Unbekannter Datenbanktreiber: " + spec.driver, rt::ErrorKind::Invalid);
        return false;
    }
    xbase::UseOptions options;
    options.driver = spec.driver;
    options.shared = spec.shared;
    options.readOnly = spec.readOnly;
    options.alias = uniqueAlias(spec.file);
    auto area = xbase::WorkArea::open(spec.file, options);
    if (!area) {
        fail(area.failure());
        // Kept apart from the status, which later calls overwrite: any call on the closed server
        // can then still give the reason the open failed.
        openFailure_ = area.failure();
        return false;
    }
    openFailure_.reset();
    impl_->area = std::move(*area);
    // Taken only after the area has moved into impl_, from the object that stays.
    impl_->table = &impl_->area->table();
    path_ = impl_->table->path();
    succeed();
    // A damaged table opens read-only; the server says why.
    if (impl_->table->damaged())
        fail(impl_->table->damage(), rt::ErrorKind::Damaged);
    return true;
}

// Closes in a fixed order: observers write their edits while the table still takes them, the read
// batch ends, the changes are committed, and only then is the area destroyed. A failed commit
// gives false, yet the server is closed all the same. On a server already closed it gives false
// and leaves the status alone.
bool DbServer::CLOSE()
{
    if (!impl_->table)
        return false;
    notifyBeforeMove();
    impl_->endRunBatch();
    // Held until after the Close notice, so the status set at the end is that of the commit
    // whatever observers did in between.
    rt::Status committed = impl_->table->commit();
    impl_->area.reset();
    impl_->table = nullptr;
    // Bounds are filed under the order numbers of this table and would mean nothing for the next
    // one opened.
    scopes_.clear();
    impl_->autoLockedRecord = 0;
    impl_->deletedHere.clear();
    relations_.clear();
    notify(Notice::Close);
    if (!committed) {
        fail(committed.failure());
        return false;
    }
    succeed();
    return true;
}

// Only the outermost run begins a batch: the count going 0 to 1 starts it, 1 to 2 does not. A run
// begun while closed holds no batch, even if a table is opened inside it; runTable stays null and
// the end of the run finds nothing to release.
void DbServer::beginReadRun()
{
    if (impl_->readRuns++ == 0 && impl_->table) {
        impl_->runTable = impl_->table;
        impl_->table->beginReadBatch();
    }
}

void DbServer::endReadRun()
{
    if (impl_->readRuns > 0 && --impl_->readRuns == 0)
        impl_->endRunBatch();
}

bool DbServer::isOpen() const
{
    return impl_->table != nullptr;
}

std::string DbServer::ALIAS() const
{
    return impl_->area ? impl_->area->alias() : std::string();
}

bool DbServer::isDamaged() const
{
    return impl_->table && impl_->table->damaged();
}

std::string DbServer::damage() const
{
    return impl_->table ? impl_->table->damage() : std::string();
}

// The outcome travels in the result alone; the stored status is not changed.
rt::Result<std::vector<std::uint32_t>> DbServer::takeInUncounted()
{
    if (!impl_->table)
        return rt::fail(rt::ErrorKind::Invalid, kNotOpen);
    return impl_->table->takeInUncounted();
}

std::uint32_t DbServer::recordsBeyondCount() const
{
    return impl_->table ? impl_->table->recordsBeyondCount() : 0;
}

bool DbServer::isShared() const
{
    return impl_->table && impl_->table->shared();
}

rt::Error DbServer::failure() const
{
    const std::string file = path_.filename().string();
    // A server that refused an operation always holds its reason; the fallback is for a
    // caller asking after a success.
    const std::string reason = status_.empty() ? std::string("Unbekannter Fehler.") : status_;
    // A reason that names the table already ("Tabelle "X.DBF": …") is not prefixed with it a
    // second time.
    rt::Error error = rt::fail(statusKind_, reason);
    // rt::fail is given only kind and text, so the system error and the held texts are carried
    // over by hand before the file is named.
    error.systemError = statusSystemError_;
    error.held = statusHeld_;
    return rt::namingFile(file, error);
}

// Clears the system error and the held texts too, so nothing of an earlier failure clings to the
// new message.
void DbServer::fail(std::string message, rt::ErrorKind kind)
{
    status_ = std::move(message);
    statusKind_ = kind;
    statusSystemError_ = 0;
    statusHeld_.reset();
}

void DbServer::fail(const rt::Error& error)
{
    // Must come first: the overload it calls resets the two members that are filled in below.
    fail(error.message, error.kind);
    statusSystemError_ = error.systemError;
    statusHeld_ = error.held;
}

// The common end of a move. Each relation's key is evaluated on the record now current and given
// to the child, whose own afterMove carries it on to its children; relations must therefore form
// no circle. The callers run this after a failed move as well.
void DbServer::afterMove(Notice notice)
{
    // A record locked by a field write is committed and released when the server leaves it.
    impl_->releaseAutoLock();
    for (const auto& relation : relations_) {
        auto key = impl_->table->compile(relation.keyExpression);
        if (!key) {
            // A key that does not compile skips its own child only. The failure becomes the
            // status, while the result of the move, taken before, stays as it was.
            fail(key.failure());
            continue;
        }
        const FieldValue value = fromExpression(key->evaluate());
        // Equal bounds leave just the child records with this key: for "A17" both ends become
        // "A17", and GOTOP goes to the first of them. The bounds apply to the order active in the
        // child, which has to be one on that key.
        if (relation.selective) {
            relation.child->ORDERSCOPE(ScopeSide::Top, value);
            relation.child->ORDERSCOPE(ScopeSide::Bottom, value);
            relation.child->GOTOP();
        } else {
            // Here the child's view is not narrowed; only its position follows the parent.
            relation.child->SEEK(value);
        }
    }
    // Sent last, so that an observer reading a child server finds it already positioned.
    notify(notice);
}

// Returns from the enclosing method when no table is open, with the reason stored. It expands to a
// complete if block, so it stands without a semicolon, and an empty argument serves methods that
// return void.
#define VELM_REQUIRE_OPEN(result) \
    if (!impl_->table) {          \
        failNotOpen();            \
        return result;            \
    }

std::string missingFieldText(std::string_view field)
{
    return "die Tabelle hat kein Feld \"" + std::string(field) + "\"";
}

void DbServer::refuseMissingField(std::string_view name)
{
    VELM_REQUIRE_OPEN();
    fail(missingFieldText(name), rt::ErrorKind::Invalid);
}

void DbServer::failNotOpen()
{
    // A table that could not be opened is named with the reason, not as merely closed.
    if (openFailure_)
        fail(*openFailure_);
    else
        fail(kNotOpen);
}

bool DbServer::refuseReadOnlyLock()
{
    // A table opened read-only takes no lock (the system refuses a write lock on a file
    // opened for reading): it is refused as such, not as one another station holds. A
    // damaged table locks as before; its writes say why they are refused.
    if (impl_->table->readOnly() && !impl_->table->damaged())
        return check(impl_->table->requireWritable());
    return true;
}

// The full result goes to the caller, and the status mirrors it in three cases: the check could
// not run, it found damage, or the table is sound.
rt::Result<TableCheck> DbServer::checkForDamage()
{
    if (!impl_->table)
        return rt::fail(rt::ErrorKind::Invalid, kNotOpen);
    auto checked = checkOpenedTable(*impl_->table);
    if (!checked)
        fail(checked.failure());
    else if (!checked->sound())
        fail(checked->damage, rt::ErrorKind::Damaged);
    else
        succeed();
    return checked;
}

bool DbServer::takeOrdersFromRecords(const TableLayout& layout)
{
    VELM_REQUIRE_OPEN(false)
    // STATUS() keeps saying why the table is damaged.
    if (auto served = impl_->table->serveOrdersFromRecords(orderSpecsOf(layout)); !served) {
        fail(served.failure());
        return false;
    }
    return true;
}

// Turns a table status into a bool and stores it. Success clears the earlier reason, so a method
// that has to keep that reason, such as discardPending, must not go through here.
bool DbServer::check(const rt::Status& status)
{
    if (!status) {
        fail(status.failure());
        return false;
    }
    succeed();
    return true;
}

bool DbServer::GOTOP()
{
    VELM_REQUIRE_OPEN(false)
    notifyBeforeMove();
    // Taken before afterMove, where relations and observers can change the status. The method also
    // gives false when the move worked but left no record, as in an empty view; the status tells
    // that from a failure.
    const bool ok = check(impl_->table->goTop());
    afterMove(Notice::FileChange);
    return ok && !eof();
}

bool DbServer::GOBOTTOM()
{
    VELM_REQUIRE_OPEN(false)
    notifyBeforeMove();
    const bool ok = check(impl_->table->goBottom());
    afterMove(Notice::FileChange);
    return ok && !eof();
}

bool DbServer::GOTO(std::uint32_t recordNumber)
{
    VELM_REQUIRE_OPEN(false)
    notifyBeforeMove();
    const bool ok = check(impl_->table->goTo(recordNumber));
    afterMove(Notice::RecordChange);
    return ok && !eof();
}

bool DbServer::SKIP(long count)
{
    VELM_REQUIRE_OPEN(false)
    notifyBeforeMove();
    const bool ok = check(impl_->table->skip(count));
    afterMove(Notice::RecordChange);
    // Unlike the other moves this counts bof too, so a loop walking backwards ends on false just
    // as one walking forwards does.
    return ok && !eof() && !bof();
}

// A closed server is at both ends at once, so a loop that runs until eof() or bof() does not
// start.
bool DbServer::eof() const
{
    return !impl_->table || impl_->table->eof();
}
bool DbServer::bof() const
{
    return !impl_->table || impl_->table->bof();
}

std::uint32_t DbServer::RECNO() const
{
    return impl_->table ? impl_->table->recNo() : 0;
}

std::uint32_t DbServer::LASTREC() const
{
    return impl_->table ? impl_->table->lastRec() : 0;
}

bool DbServer::deleted() const
{
    return impl_->table && impl_->table->deleted();
}

bool DbServer::SEEK(const FieldValue& key, bool softSeek, bool last)
{
    // Cleared before the open test, so a closed server or a failed search never shows the hit of
    // an earlier one.
    found_ = false;
    VELM_REQUIRE_OPEN(false)
    notifyBeforeMove();
    auto result = impl_->table->seek(key, softSeek, last);
    if (!result) {
        fail(result.failure());
    } else {
        // A key that is not there is no failure: found_ is false and the status is that of a
        // success.
        found_ = *result;
        succeed();
    }
    afterMove(Notice::RecordChange);
    return found_;
}

bool DbServer::SETORDER(int order)
{
    VELM_REQUIRE_OPEN(false)
    notifyBeforeMove();
    const bool ok = check(impl_->table->setOrder(order));
    // The notice goes out directly and not through afterMove, so a change of order neither gives
    // up the automatic lock nor moves related servers.
    if (ok)
        notify(Notice::FileChange);
    return ok;
}

bool DbServer::SETINDEX(const std::filesystem::path& indexFile)
{
    VELM_REQUIRE_OPEN(false)
    const auto found = findIndexFile(indexFile);
    // Only the missing file is worded here; what else can go wrong with it comes from the table.
    // The path that was found is passed on, not the one asked for.
    if (!found) {
        fail("Die Indexdatei " + indexFile.string() + " fehlt.", rt::ErrorKind::NotFound);
        return false;
    }
    return check(impl_->table->orderListAdd(*found));
}

bool DbServer::SETORDER(std::string_view tagName)
{
    VELM_REQUIRE_OPEN(false)
    notifyBeforeMove();
    const bool ok = check(impl_->table->setOrder(tagName));
    if (ok)
        notify(Notice::FileChange);
    return ok;
}

int DbServer::ORDERNUMBER() const
{
    return impl_->table ? impl_->table->order() : 0;
}

std::string DbServer::ORDERNAME() const
{
    // Empty text covers both a closed server and an order the table has no entry for.
    if (!impl_->table)
        return {};
    auto info = impl_->table->orderInfo(impl_->table->order());
    return info ? info->name : std::string();
}

std::string DbServer::ORDERKEY() const
{
    if (!impl_->table)
        return {};
    auto info = impl_->table->orderInfo(impl_->table->order());
    return info ? info->keyExpression : std::string();
}

int DbServer::ORDERCOUNT() const
{
    return impl_->table ? impl_->table->orderCount() : 0;
}

// Sets or, without a value, opens one end of the active order's range. The bounds are kept per
// order number, and both go to the table each time: after top "B", a call for bottom "D" passes
// "B" and "D".
bool DbServer::ORDERSCOPE(ScopeSide side, const std::optional<FieldValue>& value)
{
    VELM_REQUIRE_OPEN(false)
    notifyBeforeMove();
    // The table sets both bounds at once; keep the other side as it is.
    Scope& scope = scopes_[ORDERNUMBER()];
    FieldValue& bound = side == ScopeSide::Top ? scope.top : scope.bottom;
    if (value)
        bound = *value;
    else
        bound = std::monostate{};
    // NIL stands for an open end, so a side never set is passed as unbounded.
    const bool ok = check(impl_->table->setScope(scope.top, scope.bottom));
    if (ok)
        notify(Notice::FileChange);
    return ok;
}

// Drops the bounds of the active order only; those remembered for other orders stay in scopes_. On
// a closed server it does nothing and leaves the status alone.
void DbServer::clearScope()
{
    if (!impl_->table)
        return;
    notifyBeforeMove();
    scopes_.erase(ORDERNUMBER());
    impl_->table->clearScope();
    notify(Notice::FileChange);
}

const FieldValue& DbServer::scopeBound(ScopeSide side) const
{
    // One shared NIL, so that a reference can be returned when the order has no bounds. A
    // reference to a stored bound is good only while its entry exists: copy it before clearScope
    // or CLOSE.
    static const FieldValue open;
    auto scope = scopes_.find(ORDERNUMBER());
    if (scope == scopes_.end())
        return open;
    return side == ScopeSide::Top ? scope->second.top : scope->second.bottom;
}

// Ties a child to this server and positions it at once. The child is held by plain pointer and not
// owned, so it must outlive the relation or be let go with CLEARRELATION first.
bool DbServer::SETRELATION(DbServer* child, std::string_view keyExpression)
{
    VELM_REQUIRE_OPEN(false)
    if (!child)
        return false;
    // Compiled here only to refuse a bad expression early; the result is dropped, and afterMove
    // compiles the text again on every move.
    auto compiled = impl_->table->compile(keyExpression);
    if (!compiled) {
        fail(compiled.failure());
        return false;
    }
    relations_.push_back({child, std::string(keyExpression), false});
    afterMove(Notice::RecordChange);
    return true;
}

bool DbServer::SETSELECTIVERELATION(DbServer* child, std::string_view keyExpression)
{
    if (!SETRELATION(child, keyExpression))
        return false;
    // SETRELATION has entered the relation as a plain one and already sought the child, so a
    // second pass is needed to set the bounds. Observers hear RecordChange twice.
    relations_.back().selective = true;
    afterMove(Notice::RecordChange);
    return true;
}

void DbServer::CLEARRELATION()
{
    // Selective children get their full view back; plain ones stay on the record they were moved
    // to.
    for (const auto& relation : relations_)
        if (relation.selective)
            relation.child->clearScope();
    relations_.clear();
}

int DbServer::FCOUNT() const
{
    return impl_->table ? impl_->table->fieldCount() : 0;
}

FieldInfo DbServer::fieldInfo(int position) const
{
    // A position outside the table gives an empty description, whose empty name makes FIELDNAME
    // answer empty text as well.
    if (!impl_->table || position < 1 || position > FCOUNT())
        return {};
    const auto& field = impl_->table->fields()[position - 1];
    return {field.name, field.type, field.length, field.decimals};
}

FieldValue DbServer::FIELDGET(int position) const
{
    // Empty text rather than NIL, the same answer a read by an unknown name gets.
    if (!impl_->table || position < 1 || position > FCOUNT())
        return std::string();
    return impl_->table->fieldGet(position);
}

// Makes sure the current record may be written. No lock is taken with ccNone, in exclusive use,
// under a file lock or when the record is locked already; true therefore does not mean that a lock
// was taken here. Only one taken here is noted in autoLockedRecord and later released without the
// program asking.
bool DbServer::autoLockForWrite()
{
    auto& table = *impl_->table;
    if (concurrency_ == ccNone || !table.shared() || table.fileLocked() || table.isLocked(table.recNo()))
        return true;
    // 0 stands for the current record, and false keeps the other locks this server holds.
    if (!table.rlock(0, false)) {
        failRecordLocked(table.recNo());
        return false;
    }
    impl_->autoLockedRecord = table.recNo();
    return true;
}

// True means refused, with the reason stored, and that includes a deletion mark that could not be
// read. A record 7 marked by this server passes while its lock is held; once the lock is gone, or
// when another station marked it, it is refused.
bool DbServer::refuseDeleted(std::uint32_t record)
{
    const auto marked = impl_->table->recordDeleted(record);
    if (!marked) {
        fail(marked.failure());
        return true;
    }
    if (!*marked || (impl_->deletedHere.count(record) > 0 && impl_->table->isLocked(record)))
        return false;
    fail(std::string(kRecordDeletedText), rt::ErrorKind::Deleted);
    return true;
}

bool DbServer::writeRefusedAsDeleted()
{
    const std::uint32_t record = impl_->table->recNo();
    if (!refuseDeleted(record))
        return false;
    if (impl_->autoLockedRecord == record)
        impl_->releaseAutoLock();  // taken for this write, which writes nothing
    return true;
}

// The frame of every field write. The callable gets the open table and returns its status;
// position, lock, deletion mark, status and notice are dealt with here, so a new kind of write
// supplies only its table call.
template <class Write>
bool DbServer::putField(int position, Write write)
{
    VELM_REQUIRE_OPEN(false)
    if (position < 1 || position > FCOUNT())
        return false;
    // The order matters: the lock comes first, so no other station can mark the record deleted
    // between the test and the write.
    if (!autoLockForWrite() || writeRefusedAsDeleted())
        return false;
    const bool ok = check(write(*impl_->table));
    // Sent only after a successful write, so an observer that reads the field back gets the new
    // value.
    if (ok)
        notify(Notice::FieldChange, position);
    return ok;
}

bool DbServer::FIELDPUT(int position, const FieldValue& value)
{
    return putField(position, [&](auto& table) { return table.fieldPut(position, value); });
}

bool DbServer::putCopiedField(int position, const FieldValue& value)
{
    return putField(position, [&](auto& table) { return table.fieldPutCopied(position, value); });
}

// Copies a value read from a table that may use another text page. Values that are not text, and
// text from the same page, need no conversion and are written directly.
bool DbServer::putCopiedField(int position, const FieldValue& value, const TextSource& from, rt::CopiedFor purpose)
{
    VELM_REQUIRE_OPEN(false)
    const auto* text = std::get_if<std::string>(&value);
    if (!text || from.page == textPage())
        return putCopiedField(position, value);
    // The whole text is tested before anything is written, so one character that would change
    // refuses the value and the field keeps what it had.
    if (const auto changed = rt::firstChangedByCopy(*text, from.page, textPage())) {
        const std::string table = rt::fromUtf8(path_.filename().string());
        const std::string field = FIELDNAME(position);
        fail(rt::copiedCharacterRefusal(rt::RTrim(*text), *changed, from.page, textPage(),
                                        {from.table, from.record, from.field, table, field}, purpose));
        return false;
    }
    // Each letter goes in as the byte this table's page holds it at.
    return putCopiedField(position, FieldValue(rt::copiedText(*text, from.page, textPage())));
}

// Only tests whether the field could take the text and writes nothing; the answer is also left as
// the status. Trailing blanks do not count as a change, so "Abc" against a held "Abc   " is
// unchanged, and unchanged text is accepted even with a letter the page lacks.
bool DbServer::takesText(int position, std::string_view text, std::string_view held, rt::TextPage readBy)
{
    VELM_REQUIRE_OPEN(false)
    if (readBy != rt::CodePage::Windows1252 && rt::RTrim(text) != rt::RTrim(held)) {
        // Text read by another page has to survive the conversion from that page. If it is
        // unchanged it skips this branch and is let through by the comparison further down.
        if (const auto changed = rt::firstChangedByCopy(text, readBy, textPage())) {
            const std::string table = rt::fromUtf8(path_.filename().string());
            const std::string field = FIELDNAME(position);
            fail(rt::copiedCharacterRefusal(rt::RTrim(text), *changed, readBy, textPage(), {{}, 0, {}, table, field},
                                            rt::CopiedFor::TypedText));
            return false;
        }
        succeed();
        return true;
    }
    // The program's letters, checked by the rule every write of text follows.
    const auto missing = rt::firstLetterLacking(text, textPage());
    if (!missing || rt::RTrim(text) == rt::RTrim(held)) {
        succeed();
        return true;
    }
    fail(rt::lackingLetterRefusal(rt::RTrim(text), *missing, FIELDNAME(position),
                                  rt::fromUtf8(path_.filename().string()), textPage()));
    return false;
}

std::string DbServer::storedField(int position) const
{
    if (!impl_->table || position < 1 || position > FCOUNT())
        return {};
    // fieldBytes counts from 0, while fieldGet takes the 1-based position as it is.
    return std::string(impl_->table->fieldBytes(position - 1));
}

rt::Status DbServer::lastRead() const
{
    // A server whose open failed answers with that failure, so a caller does not take it for one
    // that was merely closed.
    if (!impl_->table)
        return openFailure_ ? rt::Status(*openFailure_) : rt::Status(rt::fail(rt::ErrorKind::Invalid, kNotOpen));
    return impl_->table->lastRead();
}

bool DbServer::putStoredField(int position, std::string_view stored)
{
    return putField(position, [&](auto& table) { return table.fieldPutStored(position, stored); });
}

bool DbServer::putFieldBytes(int position, std::string_view bytes)
{
    return putField(position, [&](auto& table) { return table.fieldPutBytes(position, bytes); });
}

bool DbServer::APPEND(bool releaseLocks)
{
    VELM_REQUIRE_OPEN(false)
    notifyBeforeMove();
    // Committed before the release, so the changes are written while the lock still keeps other
    // stations off the record.
    if (impl_->autoLockedRecord != 0) {
        (void)impl_->table->commit();
        impl_->releaseAutoLock();
    }
    const bool ok = check(impl_->table->append(releaseLocks));
    if (ok)
        notify(Notice::Append);
    return ok;
}

bool DbServer::DELETE()
{
    VELM_REQUIRE_OPEN(false)
    if (!autoLockForWrite() || writeRefusedAsDeleted())
        return false;
    const bool ok = check(impl_->table->deleteRecord());
    if (ok) {
        // Entered only after the mark was set; from here further writes to this record pass
        // refuseDeleted for as long as its lock is held.
        impl_->deletedHere.insert(impl_->table->recNo());
        notify(Notice::Delete);
    }
    return ok;
}

// Takes the lock as any write does but skips the deletion test, since a deleted record is exactly
// what it is for.
bool DbServer::RECALL()
{
    VELM_REQUIRE_OPEN(false)
    if (!autoLockForWrite())
        return false;
    const bool ok = check(impl_->table->recall());
    if (ok)
        impl_->deletedHere.erase(impl_->table->recNo());
    return ok;
}

bool DbServer::COMMIT()
{
    VELM_REQUIRE_OPEN(false)
    const bool ok = check(impl_->writeChanges());
    // Released after the write and even when it failed. If the record was deleted under this lock,
    // it takes no more writes from here on; locks the program took itself remain.
    impl_->releaseAutoLock();
    return ok;
}

bool DbServer::discardPending()
{
    VELM_REQUIRE_OPEN(false)
    // STATUS() keeps the refusal that led here unless putting the files back fails too.
    const rt::Status discarded = impl_->table->discardPending();
    if (!discarded)
        fail(discarded.failure());
    impl_->releaseAutoLock();
    // A form or grid shows the record as stored again, or the end where an appended record
    // went.
    notify(Notice::FileChange);
    return discarded.ok();
}

bool DbServer::RLOCK(std::uint32_t recordNumber)
{
    return lockRecord(recordNumber, false);
}

// RLOCK refuses a record that is marked deleted; this one lets it be locked so that it can be
// recalled.
bool DbServer::RLOCKTORECALL(std::uint32_t recordNumber)
{
    return lockRecord(recordNumber, true);
}

// Locks a record for the program, 0 meaning the current one. If a field write had locked it
// already, the lock changes hands: after a write to record 12 and RLOCK(12), a SKIP no longer
// releases it.
bool DbServer::lockRecord(std::uint32_t recordNumber, bool deletedToo)
{
    VELM_REQUIRE_OPEN(false)
    if (impl_->table->eof() && recordNumber == 0) {
        fail("Kein Datensatz zum Sperren.", rt::ErrorKind::NotFound);
        return false;
    }
    if (!refuseReadOnlyLock())
        return false;
    const std::uint32_t locked = recordNumber != 0 ? recordNumber : impl_->table->recNo();
    // Asked before locking, because afterwards a lock just taken looks like an older one; a
    // refusal may give up only the former.
    const bool heldBefore = impl_->table->isLocked(locked);
    // Other locks of this server are kept; UNLOCK releases them.
    if (!impl_->table->rlock(recordNumber, false)) {
        failRecordLocked(locked);
        return false;
    }
    // The lock read the record fresh: one deleted meanwhile is refused, its lock let go.
    if (!deletedToo && refuseDeleted(locked)) {
        if (!heldBefore)
            impl_->table->unlock(locked);
        return false;
    }
    // A record the program locks itself is the program's to release.
    if (locked == impl_->autoLockedRecord)
        impl_->autoLockedRecord = 0;
    succeed();
    return true;
}

// Releases one record, or with 0 every lock. The locks go even when the write before them failed;
// the result then tells of that failure.
bool DbServer::UNLOCK(std::uint32_t recordNumber)
{
    VELM_REQUIRE_OPEN(false)
    // Pending changes are written before the lock is given up; releasing every lock ends
    // a file lock too, and what was written under it reaches the disk now.
    const bool ok = check(recordNumber == 0 ? impl_->table->commit() : impl_->writeChanges());
    impl_->table->unlock(recordNumber);
    if (recordNumber == 0 || recordNumber == impl_->autoLockedRecord)
        impl_->autoLockedRecord = 0;
    // The permission to write to records deleted here ends with their locks.
    if (recordNumber == 0)
        impl_->deletedHere.clear();
    else
        impl_->deletedHere.erase(recordNumber);
    return ok;
}

// Gives up the file lock but keeps one record locked, by default the current one. That record's
// lock then belongs to the program and is not released by a move.
bool DbServer::UNLOCKTABLEKEEPRECORD(std::uint32_t recordNumber)
{
    VELM_REQUIRE_OPEN(false)
    const std::uint32_t kept = recordNumber != 0 ? recordNumber : impl_->table->recNo();
    // A full commit, as the file lock is about to end. If it fails, the file lock is kept.
    if (!check(impl_->table->commit()))
        return false;
    if (!impl_->table->narrowFileLockTo(kept)) {
        fail("Der Datensatz " + std::to_string(kept) + " konnte nicht gesperrt bleiben.", rt::ErrorKind::Locked);
        return false;
    }
    if (kept == impl_->autoLockedRecord)
        impl_->autoLockedRecord = 0;
    succeed();
    return true;
}

bool DbServer::FLOCK()
{
    VELM_REQUIRE_OPEN(false)
    if (!refuseReadOnlyLock())
        return false;
    if (!impl_->table->flock()) {
        failTableLocked();
        return false;
    }
    succeed();
    return true;
}

// Unlike FLOCK it asks the table even when that was opened read-only.
bool DbServer::lockOutWriters()
{
    VELM_REQUIRE_OPEN(false)
    if (!impl_->table->lockOutWriters()) {
        failTableLocked();
        return false;
    }
    succeed();
    return true;
}

// Sets what recordName builds its text from; an empty field list turns the naming off.
void DbServer::nameRecordsBy(std::string label, std::vector<std::string> fields)
{
    recordLabel_ = std::move(label);
    recordFields_ = std::move(fields);
}

// Builds the name by which a lock message points to a record: with the label "Kunde" and fields
// holding "4711  " and "Meier" it gives "Kunde 4711 Meier". A field that is missing or not text
// drops the whole name, a blank one is only left out. The table must be open.
std::string DbServer::recordName(std::uint32_t record, rt::HeldTexts& held) const
{
    // Only the current record is read: naming another would move the server, and a name
    // guessed from elsewhere could name the wrong record.
    if (recordFields_.empty() || record == 0 || record != impl_->table->recNo() || impl_->table->eof())
        return {};
    std::string key;
    for (const std::string& field : recordFields_) {
        const int position = FIELDPOS(field);
        if (position == 0)
            return {};
        const FieldValue value = FIELDGET(position);
        const auto* text = std::get_if<std::string>(&value);
        if (!text)
            return {};
        const std::string part = rt::AllTrim(*text);
        if (part.empty())
            continue;
        // A key with a letter Windows-1252 lacks (an OEM table's stand-in) is left out: a
        // caller that shows STATUS() alone would show another letter than the table holds.
        const rt::HeldTexts asHeld{{part, textPage()}};
        if (rt::shownUtf8(part, asHeld) != rt::shownUtf8(part, {}))
            return {};
        held.push_back(asHeld.front());
        key += (key.empty() ? "" : " ") + part;
    }
    return key.empty() ? std::string() : recordLabel_ + " " + key;
}

void DbServer::failRecordLocked(std::uint32_t record)
{
    // Named as failure() recognises a reason that names its table already.
    const std::string table = "\"" + path_.filename().string() + "\"";
    if (impl_->table->heldWholeElsewhere()) {
        fail("Die Tabelle " + table + " ist gerade an einer anderen Station als Ganzes gesperrt (eine Speicherung "
             "vieler Zeilen oder eine Sicherung).",
             rt::ErrorKind::Locked);
        return;
    }
    rt::HeldTexts held;
    // Empty when the record is not the current one; the message then goes without the part in
    // brackets.
    const std::string name = recordName(record, held);
    const std::string message = "Der Datensatz der Tabelle " + table + (name.empty() ? "" : " (" + name + ")") +
                                " wird gerade von einer anderen Station bearbeitet.";
    fail(rt::withHeld(rt::Error{message, rt::ErrorKind::Locked}, std::move(held)));
}

void DbServer::failTableLocked()
{
    fail("Die Tabelle \"" + path_.filename().string() + "\" wird gerade von einer anderen Station bearbeitet.",
         rt::ErrorKind::Locked);
}

bool DbServer::isLocked(std::uint32_t recordNumber) const
{
    return impl_->table && impl_->table->isLocked(recordNumber);
}

bool DbServer::fileLocked() const
{
    return impl_->table && impl_->table->fileLocked();
}

bool DbServer::COPYDB(const std::filesystem::path& target, std::string_view condition)
{
    VELM_REQUIRE_OPEN(false)
    const int previous = xbase::Select();
    if (auto selected = xbase::DbSelectArea(impl_->area->number()); !selected) {
        fail(selected.failure());
        return false;
    }
    const bool ok = check(xbase::DbCopy(target, {}, condition));
    if (previous > 0)
        (void)xbase::DbSelectArea(previous);
    return ok;
}

std::size_t DbServer::recordLength() const
{
    return impl_->table ? impl_->table->recordLength() : 0;
}

rt::CodePage DbServer::codePage() const
{
    return impl_->table ? impl_->table->header().codePage() : rt::CodePage::Windows1252;
}

rt::TextPage DbServer::textPage() const
{
    return impl_->table ? impl_->table->header().textPage() : rt::TextPage{};
}

unsigned char DbServer::codePageMark() const
{
    return impl_->table ? impl_->table->header().codePageMark : 0;
}

bool DbServer::takeCodePageMark(unsigned char mark)
{
    VELM_REQUIRE_OPEN(false)
    xbase::DbfHeader marked;
    // A scratch header carries just the mark to ask whether its page is known. A known mark
    // succeeds without touching the table; only an unknown one is handed on to it.
    marked.codePageMark = mark;
    if (marked.knownCodePage())
        return check({});
    return check(impl_->table->takeCodePageMark(mark));
}

// Reads a run of records as raw bytes straight from the file, past the current record, and leaves
// position and status alone. The result may hold fewer records than asked for, so the caller
// counts by its size; after a failure it is empty.
rt::Status DbServer::readRecordImages(std::uint32_t first, std::uint32_t count, std::string& images)
{
    images.clear();
    if (!impl_->table)
        return rt::fail(rt::ErrorKind::Invalid, kNotOpen);
    xbase::Table& table = *impl_->table;
    // The bytes come from the file, so this server's own pending changes have to be there first.
    if (auto flushed = table.flush(); !flushed)
        return flushed;
    const std::size_t length = table.recordLength();
    if (first < 1 || count < 1 || length == 0)
        return {};
    images.resize(length * count);
    // Widened to 64 bits before multiplying, so large tables do not overflow. With a header of 322
    // bytes and records of 100, record 3 starts at 322 + 2 * 100 = 522.
    const std::uint64_t offset = table.headerLength() + std::uint64_t(first - 1) * length;
    const auto read = table.dbfFile().readAt(offset, images.data(), images.size());
    if (!read) {
        images.clear();
        return rt::failAs(read.failure(), "Tabelle \"" + table.path().filename().string() +
                                              "\": Datens\xE4tze ab " + std::to_string(first) +
                                              " k\xF6nnen nicht gelesen werden: " + read.error());
    }
    // Integer division cuts off a partial record at the end: 250 bytes read with a length of 100
    // leave 200.
    images.resize(*read / length * length);
    if (!table.isAnsi())
        rt::convertInPlace(images.data(), images.size(), table.header().codePage(),
                           rt::CodePage::Windows1252);
    return {};
}

}  // namespace velm::dbs
