// Opening, creating and closing tables; record I/O and field access.

#include "platform/xbase/table.h"

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/byte_order.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace velm::xbase {
namespace {

// Appended records written at once in exclusive use; with the room for two more records
// and the end mark the batch stays within 4 MB (two huge pages).
constexpr std::size_t kTailFlushBytes = (4u << 20) - (256u << 10);

bool isTextField(const FieldInfo& field)
{
    return (field.type == 'C' || field.type == 'V') && !field.binary;
}

}  // namespace

std::filesystem::path companionPath(const std::filesystem::path& table, std::string_view extension)
{
    const std::string own = table.extension().string();
    const bool upper =
        !own.empty() && std::all_of(own.begin(), own.end(), [](char c) { return rt::upperAscii(c) == c; });
    std::string wanted(1, '.');
    wanted += extension;
    for (auto& c : wanted)
        c = upper ? rt::upperAscii(c) : rt::lowerAscii(c);
    auto result = table;
    result.replace_extension(wanted);
    return result;
}

// ---- ImageSource ------------------------------------------------------------------

void ImageSource::set(std::string_view stored, std::uint32_t recno)
{
    recno_ = recno;
    image_ = stored;
    if (table_.isAnsi())
        return;
    if (converted_.size() < stored.size())
        converted_.resize(stored.size());
    fieldConverted_.assign(table_.fields().size(), 0);
}

std::string_view ImageSource::fieldBytes(int index) const
{
    const auto& field = table_.fields()[static_cast<std::size_t>(index)];
    if (image_.size() < static_cast<std::size_t>(field.offset + field.length))
        return {};
    const auto offset = static_cast<std::size_t>(field.offset);
    const auto length = static_cast<std::size_t>(field.length);
    if (table_.isAnsi() || !isTextField(field))
        return image_.substr(offset, length);
    if (!fieldConverted_[static_cast<std::size_t>(index)]) {
        converted_.replace(offset, length, image_.substr(offset, length));
        rt::convertInPlace(converted_.data() + offset, length, table_.header().codePage(),
                           rt::CodePage::Windows1252);
        fieldConverted_[static_cast<std::size_t>(index)] = 1;
    }
    return std::string_view(converted_).substr(offset, length);
}

// ---- creation -------------------------------------------------------------------

namespace {

// Writes the header of a new, empty table into `file` (held alone) and makes its memo file.
// A structural index of an earlier table of this name would not match the new one: it goes.
rt::Status writeEmptyTable(rt::OsFile& file, const std::filesystem::path& path, const DbfHeader& header,
                           CreateSync sync)
{
    std::string bytes = encodeHeader(header);
    bytes.push_back(dbf::kEndOfFile);
    if (auto status = file.writeAt(0, bytes.data(), bytes.size()); !status)
        return status;

    if (header.hasMemo()) {
        auto memo = MemoFile::create(rt::resolveForWrite(companionPath(path, "fpt")));
        if (!memo)
            return memo.failure();
    }
    if (auto stale = rt::findExisting(companionPath(path, "cdx"))) {
        std::error_code ec;
        std::filesystem::remove(*stale, ec);
    }
    if (sync == CreateSync::Skip)
        return {};
    return file.sync();
}

}  // namespace

rt::Status Table::create(const std::filesystem::path& requested, const std::vector<FieldDef>& fields,
                         rt::CodePage page, CreateSync sync)
{
    if (auto status = validateFieldDefs(fields); !status)
        return rt::failAs(status.failure(),
                          "Anlegen von \"" + requested.string() + "\" nicht m\xF6glich: " + status.error());
    const auto path = rt::resolveForWrite(requested);
    const DbfHeader header = makeHeader(fields, page);

    auto file = rt::OsFile::create(path, false);
    if (!file)
        return file.failure();
    // Replacing a table needs it to be free: nobody may have it open.
    if (!file->lock(lockscheme::kInUse, 1, true) || !file->lockWhole(true))
        return rt::fail(rt::ErrorKind::InUse, "Anlegen von \"" + path.string() + "\" nicht m\xF6glich: die Tabelle ist in Benutzung");
    if (auto status = file->truncate(0); !status)
        return status;
    return writeEmptyTable(*file, path, header, sync);
}

rt::Result<bool> Table::createNew(const std::filesystem::path& requested, const std::vector<FieldDef>& fields,
                                  rt::CodePage page, CreateSync sync)
{
    if (auto status = validateFieldDefs(fields); !status)
        return rt::failAs(status.failure(),
                          "Anlegen von \"" + requested.string() + "\" nicht m\xF6glich: " + status.error());
    const auto path = rt::resolveForWrite(requested);
    const DbfHeader header = makeHeader(fields, page);

    auto made = rt::OsFile::createNew(path);
    if (made.is(rt::ErrorKind::InUse))
        return false;  // another station made it first: theirs stays as it is
    if (!made)
        return made.failure();
    rt::OsFile& file = *made;
    // Held alone while the header is written, so that no one works on a half-made table.
    if (!file.lock(lockscheme::kInUse, 1, true))
        return rt::fail(rt::ErrorKind::InUse, "Anlegen von \"" + path.string() + "\" nicht m\xF6glich: die Tabelle ist in Benutzung");
    if (auto status = writeEmptyTable(file, path, header, sync); !status) {
        // The file made here holds no table: it goes, so that the next open makes the table
        // anew instead of refusing a file of zero bytes or a header without its memo file.
        file.close();
        if (auto removed = rt::removeFile(path); !removed)
            return rt::failAs(status.failure(), status.error() + "\n" + removed.error());
        return status.failure();
    }
    return true;
}

// ---- opening and closing ----------------------------------------------------------

Table::Table() : impl_(std::make_unique<Impl>()) {}

rt::Result<std::unique_ptr<Table>> Table::open(const std::filesystem::path& path, const OpenOptions& options)
{
    std::unique_ptr<Table> table(new Table());
    if (auto status = table->openFiles(path, options); !status)
        return status.failure();
    return table;
}

rt::Status Table::openFiles(const std::filesystem::path& requested, const OpenOptions& options)
{
    const auto found = rt::findExisting(requested);
    if (!found)
        return rt::fail(rt::ErrorKind::NotFound, "Tabelle \"" + requested.string() + "\" ist nicht vorhanden");
    const auto& path = *found;
    impl_->shared = options.shared;
    impl_->readOnly = options.readOnly;

    const std::string name = path.filename().string();
    // A rebuild moves a new file under the table's name while it holds the old file alone.
    // A handle that opened the old file just before that gets its lock only once the name
    // names the new file; it lets the old file go and opens the name again.
    constexpr int kReopenAttempts = 3;
    for (int attempt = 0;; ++attempt) {
        auto file = rt::OsFile::open(path, rt::OpenMode::ReadWrite);
        if (!file && impl_->readOnly && impl_->shared)
            file = rt::OsFile::open(path, rt::OpenMode::ReadOnly);
        if (!file)
            return file.failure();
        impl_->dbf = std::move(file.value());
        if (auto status = takeUseLocks(); !status)
            return status;
        if (impl_->dbf.isNamedBy(path))
            break;
        if (attempt == kReopenAttempts)
            return rt::fail(rt::ErrorKind::InUse, "Tabelle \"" + name + "\" wird gerade ersetzt");
        impl_->dbf.close();
    }

    const auto size = impl_->dbf.size();
    if (!size)
        return rt::failAs(size.failure(), "Tabelle \"" + name + "\" kann nicht gelesen werden: " + size.error());
    std::string head(std::min<std::uint64_t>(*size, 65535 + 32), '\0');
    if (auto read = impl_->dbf.readExact(0, head.data(), head.size()); !read)
        return rt::failAs(read.failure(), "Tabelle \"" + name + "\" kann nicht gelesen werden: " + read.error());
    auto header = decodeHeader(head, *size, name);
    if (!header)
        return header.failure();
    impl_->header = std::move(header.value());
    impl_->codePage = impl_->header.codePage();
    impl_->oem = impl_->codePage != rt::CodePage::Windows1252;
    impl_->unconvertedPage = !impl_->header.knownCodePage();

    if (impl_->header.hasMemo()) {
        auto memoPath = rt::findExisting(companionPath(path, "fpt"));
        if (!memoPath)
            return rt::fail(rt::ErrorKind::NotFound, "Die Memodatei der Tabelle \"" + name + "\" fehlt");
        auto memo = MemoFile::open(
            *memoPath, impl_->readOnly ? rt::OpenMode::ReadOnly : rt::OpenMode::ReadWrite, impl_->shared);
        if (!memo)
            return memo.failure();
        impl_->memo = std::make_unique<MemoFile>(std::move(memo.value()));
    }

    readRecordCount();
    impl_->readAhead.configure(impl_->header.headerLength, impl_->header.recordLength);
    if (options.structuralIndex)
        if (auto status = openStructuralIndex(); !status)
            return status;
    impl_->record.assign(impl_->header.recordLength, ' ');
    // A table opens standing on its first record, as the run time's open does; the count
    // was read just now.
    return moveToTop(false);
}

std::uint32_t Table::fileRecordCount() const
{
    const auto size = impl_->dbf.size();
    if (!size || *size <= impl_->header.headerLength)
        return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(
        (*size - impl_->header.headerLength) / impl_->header.recordLength, lockscheme::kMaxRecords));
}

// Takes the count the header gives, as far as the file holds its records. Records beyond
// the count (another writer between writing a record and counting it) stay invisible; a
// count beyond the file's whole records is damage that no writer leaves behind.
void Table::readRecordCount()
{
    const std::uint32_t inFile = fileRecordCount();
    const std::uint32_t inHeader = impl_->header.recordCount;
    impl_->count = std::min(inHeader, inFile);
    if (inHeader > inFile) {
        impl_->recordsDamaged = true;
        markDamaged(recordCountDamage(inFile));
    }
}

// Damage makes the table read-only: a change could not keep an untrusted index current,
// and nothing may write over what a repair still needs.
void Table::markDamaged(const std::string& reason)
{
    const std::string line = "Tabelle \"" + impl_->dbf.path().filename().string() + "\": " + reason;
    if (impl_->damage.find(line) != std::string::npos)
        return;
    impl_->damage += (impl_->damage.empty() ? "" : "\n") + line;
    impl_->readOnly = true;
    impl_->warning = impl_->damage + " (nur lesbar bis zur Reparatur)";
}

Table::~Table()
{
    (void)flush();
    dropBatchLock();
    releaseAllLocks();
    impl_->cursor.reset();
    impl_->orders.clear();
    impl_->recordIndexes.clear();
    impl_->indexes.clear();
}

// ---- the handle's state -----------------------------------------------------------

bool Table::shared() const
{
    return impl_->shared;
}
bool Table::readOnly() const
{
    return impl_->readOnly;
}
bool Table::isAnsi() const
{
    return impl_->header.isAnsi();
}
const std::string& Table::openWarning() const
{
    return impl_->warning;
}
bool Table::damaged() const
{
    return !impl_->damage.empty();
}
const std::string& Table::damage() const
{
    return impl_->damage;
}
bool Table::recordsDamaged() const
{
    return impl_->recordsDamaged;
}
const std::vector<FieldInfo>& Table::fields() const
{
    return impl_->header.fields;
}
const DbfHeader& Table::header() const
{
    return impl_->header;
}
std::uint16_t Table::headerLength() const
{
    return impl_->header.headerLength;
}
std::uint16_t Table::recordLength() const
{
    return impl_->header.recordLength;
}
int Table::fieldCount() const
{
    return static_cast<int>(impl_->header.fields.size());
}
const rt::OsFile& Table::dbfFile() const
{
    return impl_->dbf;
}
std::uint32_t Table::recNo() const
{
    return impl_->recno;
}
bool Table::bof() const
{
    return impl_->bof;
}
bool Table::eof() const
{
    return impl_->eof;
}
bool Table::found() const
{
    return impl_->found;
}
rt::Status Table::lastRead() const
{
    if (impl_->readError)
        return *impl_->readError;
    return {};
}
bool Table::fileLocked() const
{
    return impl_->fileLocked || !impl_->shared;
}
void Table::beginReadBatch()
{
    ++impl_->readBatchDepth;
}
bool Table::inReadBatch() const
{
    return impl_->readBatchDepth > 0;
}
int Table::orderCount() const
{
    return static_cast<int>(impl_->orders.size());
}
int Table::order() const
{
    return impl_->order;
}
bool Table::hasFilter() const
{
    return static_cast<bool>(impl_->filter);
}
void Table::setMoveListener(std::function<void()> listener)
{
    impl_->moveListener = std::move(listener);
}
void Table::setAliasResolver(std::function<const RecordSource*(std::string_view)> resolver)
{
    impl_->aliasResolver = std::move(resolver);
}
void Table::setAlias(std::string alias)
{
    impl_->alias = std::move(alias);
}
const std::string& Table::alias() const
{
    return impl_->alias;
}

const std::filesystem::path& Table::path() const
{
    return impl_->dbf.path();
}

int Table::fieldPos(std::string_view name) const
{
    for (std::size_t i = 0; i < impl_->header.fields.size(); ++i)
        if (rt::equalsNoCaseAscii(impl_->header.fields[i].name, name))
            return static_cast<int>(i) + 1;
    return 0;
}

SourceField Table::field(int index) const
{
    const auto& f = impl_->header.fields[static_cast<std::size_t>(index)];
    return SourceField{f.name, f.type, f.length, f.decimals};
}

std::string_view Table::fieldBytes(int index) const
{
    impl_->readError.reset();
    if (auto status = loadRecord(); !status)
        impl_->readError = status.failure();
    const auto& f = impl_->header.fields[static_cast<std::size_t>(index)];
    const std::string* image = &impl_->record;
    if (impl_->oem) {
        if (!impl_->ansiValid) {
            impl_->recordAnsi = impl_->record;
            for (const auto& field : impl_->header.fields)
                if (isTextField(field))
                    rt::convertInPlace(impl_->recordAnsi.data() + field.offset,
                                       static_cast<std::size_t>(field.length), impl_->codePage,
                                       rt::CodePage::Windows1252);
            impl_->ansiValid = true;
        }
        image = &impl_->recordAnsi;
    }
    return std::string_view(*image).substr(static_cast<std::size_t>(f.offset),
                                           static_cast<std::size_t>(f.length));
}

const RecordSource* Table::resolveAlias(std::string_view alias) const
{
    if (!impl_->alias.empty() && rt::equalsNoCaseAscii(alias, impl_->alias))
        return this;
    if (impl_->aliasResolver)
        return impl_->aliasResolver(alias);
    return nullptr;
}

rt::Result<Expression> Table::compile(std::string_view text) const
{
    return Expression::compile(text, *this);
}

std::string_view Table::storedRecord() const
{
    (void)loadRecord();
    return impl_->record;
}

// ---- record I/O -------------------------------------------------------------------

rt::Status Table::readRecordAt(std::uint32_t recno, char* out) const
{
    const std::size_t length = impl_->header.recordLength;
    if (!impl_->tail.empty() && recno >= impl_->tailStart) {
        const std::size_t at = static_cast<std::size_t>(recno - impl_->tailStart) * length;
        if (at + length <= impl_->tail.size()) {
            std::memcpy(out, impl_->tail.data() + at, length);
            return {};
        }
    }
    const std::uint64_t offset = impl_->header.headerLength + static_cast<std::uint64_t>(recno - 1) * length;
    if (auto read = impl_->dbf.readExact(offset, out, length); !read)
        return rt::failAs(read.failure(), "Tabelle \"" + impl_->dbf.path().filename().string() + "\": Datensatz " +
                                              std::to_string(recno) + " kann nicht gelesen werden");
    return {};
}

// Reads a record for the current position. A walk (skip, top, bottom) reads the block of
// neighbouring records at once and takes the next records from it; other moves read one
// record. The blocks hold only counted records, never the unwritten tail, and are dropped
// in shared use whenever another writer may have changed a record since they were read:
// at a lock or unlock, at a new walk or seek, when the index lock is taken again and when
// the header count changed. Records written by this handle update the blocks.
rt::Status Table::readRecord(std::uint32_t recno, char* out) const
{
    const bool inTail = !impl_->tail.empty() && recno >= impl_->tailStart;
    if (inTail || !impl_->walking)
        return readRecordAt(recno, out);
    if (impl_->readAhead.find(recno, out))
        return {};
    const std::uint32_t limit =
        impl_->tail.empty() ? impl_->count : std::min(impl_->count, impl_->tailStart - 1);
    if (impl_->readAhead.load(impl_->dbf, recno, limit, out))
        return {};
    impl_->readAhead.clear();
    return readRecordAt(recno, out);
}

// The lock of a record was granted: a copy of it read ahead is read again, as the last
// holder of the lock may have changed it.
void Table::rereadAhead(std::uint32_t recno)
{
    std::string fresh(impl_->header.recordLength, ' ');
    if (!impl_->readAhead.find(recno, fresh.data()))
        return;
    if (readRecordAt(recno, fresh.data()))
        impl_->readAhead.update(recno, fresh.data());
    else
        impl_->readAhead.clear();
}

// In shared use: forgets the records read ahead, as another writer may have changed them.
void Table::dropSharedReads() const
{
    if (impl_->shared)
        impl_->readAhead.clear();
}

rt::Status Table::writeRecordAt(std::uint32_t recno, const char* data)
{
    const std::size_t length = impl_->header.recordLength;
    if (!impl_->tail.empty() && recno >= impl_->tailStart) {
        const std::size_t at = static_cast<std::size_t>(recno - impl_->tailStart) * length;
        if (at + length <= impl_->tail.size()) {
            std::memcpy(impl_->tail.data() + at, data, length);
            impl_->readAhead.update(recno, data);
            return {};
        }
    }
    const std::uint64_t offset = impl_->header.headerLength + static_cast<std::uint64_t>(recno - 1) * length;
    // A record that did not reach the file is not kept as read ahead either.
    auto status = impl_->dbf.writeAt(offset, data, length);
    if (status)
        impl_->readAhead.update(recno, data);
    else
        impl_->readAhead.clear();
    return status;
}

void Table::setBlank() const
{
    impl_->record.assign(impl_->header.recordLength, ' ');
    // Binary VFP types are blank as zero bytes.
    for (const auto& field : impl_->header.fields)
        if (field.type == 'I' || field.type == 'B' || field.type == 'Y' || field.type == 'T' ||
            ((field.type == 'M' || field.type == 'G') && field.length == 4) || field.type == '0')
            std::memset(impl_->record.data() + field.offset, 0, static_cast<std::size_t>(field.length));
    impl_->loaded = true;
    impl_->ansiValid = false;
}

rt::Status Table::loadRecord() const
{
    if (impl_->loaded)
        return {};
    if (impl_->recno < 1 || impl_->recno > impl_->count) {
        setBlank();
        return {};
    }
    impl_->record.resize(impl_->header.recordLength);
    auto status = readRecord(impl_->recno, impl_->record.data());
    if (!status) {
        setBlank();
        return status;
    }
    impl_->loaded = true;
    impl_->ansiValid = false;
    return {};
}

rt::Status Table::writeHeaderCount()
{
    impl_->header.recordCount = impl_->count;
    stampToday(impl_->header);
    unsigned char fixed[dbf::kHeaderSize];
    encodeFixedPart(impl_->header, fixed);
    // Date and count; through the mapped header where there is one.
    auto status = impl_->headerView.valid() ? impl_->dbf.writeMapped(impl_->headerView, 1, fixed + 1, 7)
                                            : impl_->dbf.writeAt(1, fixed + 1, 7);
    if (!status)
        return uncountedWriteFailed(status);  // tried again at the next flush
    impl_->headerDirty = false;
    impl_->uncountedBase.reset();
    return status;
}

// A handle that appends one record after the other in shared use maps the header's first
// page (on a local file system, where every process reads what is stored there at once):
// the count of each append is then a store. Not at the first appends: a mapping costs
// about as much as a few header writes, which a handle appending a record or two would
// pay for nothing.
void Table::mapHeaderForAppends()
{
    constexpr unsigned kAppendsBeforeMapping = 8;
    if (impl_->headerView.valid() || ++impl_->sharedAppends != kAppendsBeforeMapping ||
        !impl_->dbf.onLocalFileSystem())
        return;
    if (auto view = impl_->dbf.mapShared(0, dbf::kHeaderSize, true))
        impl_->headerView = std::move(*view);
    // Without the mapping the count is written with a system call, as before.
}

rt::Status Table::flushTail()
{
    if (impl_->tail.empty())
        return {};
    impl_->tail.push_back(dbf::kEndOfFile);
    const std::uint64_t offset =
        impl_->header.headerLength +
        static_cast<std::uint64_t>(impl_->tailStart - 1) * impl_->header.recordLength;
    auto status = impl_->dbf.writeAt(offset, impl_->tail.data(), impl_->tail.size());
    impl_->tail.pop_back();
    // Records that did not reach the file stay here for the next try; the header never
    // counts them before they are written.
    if (!status)
        return uncountedWriteFailed(status);
    // The room of a whole batch goes with it: a table that stops appending holds none.
    decltype(impl_->tail)().swap(impl_->tail);
    return status;
}

rt::Status Table::refreshCount()
{
    // During an append batch or a pending append the count is this handle's own (nobody
    // else can append).
    if (!impl_->shared || impl_->appendBatch || impl_->appendPending)
        return {};
    auto inHeader = storedRecordCount();
    if (!inHeader)
        return inHeader.failure();
    if (*inHeader != impl_->count) {
        impl_->count = std::min(*inHeader, fileRecordCount());
        impl_->readAhead.clear();
    }
    return {};
}

std::uint32_t Table::lastRec()
{
    (void)refreshCount();
    return impl_->count;
}

rt::Status Table::requireWritable() const
{
    if (damaged())
        return rt::fail(rt::ErrorKind::Damaged, impl_->warning);
    if (impl_->readOnly)
        return rt::fail(rt::ErrorKind::ReadOnly,
                        "Tabelle \"" + impl_->dbf.path().filename().string() + "\" ist nur zum Lesen ge\xF6" "ffnet" +
                            (impl_->warning.empty() ? std::string() : " (" + impl_->warning + ")"));
    return {};
}

rt::Status Table::requireLockedForWrite() const
{
    if (auto status = requireWritable(); !status)
        return status;
    if (impl_->eof || impl_->recno < 1 || impl_->recno > impl_->count)
        return rt::fail(rt::ErrorKind::NotFound, "Es gibt keinen Datensatz zum \xC4ndern (Dateiende)");
    if (impl_->shared && !impl_->fileLocked && !impl_->locks.count(impl_->recno))
        return rt::fail(rt::ErrorKind::Invalid, "Datensatz " + std::to_string(impl_->recno) + " der Tabelle \"" +
                                                    impl_->dbf.path().filename().string() +
                                                    "\" ist nicht gesperrt");
    return {};
}

rt::Status Table::requireExclusive(const char* what) const
{
    if (impl_->shared)
        return rt::fail(rt::ErrorKind::Invalid, std::string(what) + " braucht die Tabelle \"" +
                                                    impl_->dbf.path().filename().string() +
                                                    "\" in exklusiver Benutzung");
    return requireWritable();
}

// ---- fields -----------------------------------------------------------------------

rt::Result<std::string> Table::readMemo(const FieldInfo& field) const
{
    const auto index = static_cast<int>(&field - impl_->header.fields.data());
    for (const auto& [pending, text] : impl_->pendingMemos)
        if (pending == index)
            return text;
    if (!impl_->memo)
        return std::string();
    const auto stored =
        std::string_view(impl_->record)
            .substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.length));
    // A pointer that is no block number points nowhere: the memo it stood for is lost, which
    // is damage, not an empty memo.
    if (!isMemoPointer(field, stored))
        return rt::fail(rt::ErrorKind::Damaged, "Tabelle \"" + impl_->dbf.path().filename().string() +
                                                    "\" ist besch\xE4" "digt: das Memofeld " + field.name +
                                                    " verweist auf keinen Block der Memodatei");
    return impl_->memo->read(decodeMemoPointer(field, stored));
}

FieldValue Table::fieldGet(int pos)
{
    impl_->readError.reset();
    if (pos < 1 || pos > fieldCount())
        return std::monostate{};
    if (auto status = loadRecord(); !status)
        impl_->readError = status.failure();
    const auto& field = impl_->header.fields[static_cast<std::size_t>(pos - 1)];
    if (field.type == 'M' || field.type == 'G' || field.type == 'P' || field.type == 'W') {
        auto text = readMemo(field);
        if (!text) {
            impl_->readError = text.failure();
            return std::string();
        }
        if (impl_->oem && field.type == 'M')
            rt::convertInPlace(text->data(), text->size(), impl_->codePage, rt::CodePage::Windows1252);
        return std::move(text.value());
    }
    const auto stored =
        std::string_view(impl_->record)
            .substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.length));
    FieldValue value = decodeField(field, stored);
    if (impl_->oem && isTextField(field))
        if (auto* text = std::get_if<std::string>(&value))
            rt::convertInPlace(text->data(), text->size(), impl_->codePage, rt::CodePage::Windows1252);
    return value;
}

FieldValue Table::fieldGet(std::string_view name)
{
    return fieldGet(fieldPos(name));
}

rt::Status Table::fieldPut(std::string_view name, const FieldValue& value)
{
    const int pos = fieldPos(name);
    if (pos == 0)
        return rt::fail(rt::ErrorKind::NotFound, "Tabelle \"" + impl_->dbf.path().filename().string() +
                                                     "\" hat kein Feld \"" + std::string(name) + "\"");
    return fieldPut(pos, value);
}

rt::Status Table::fieldPut(int pos, const FieldValue& value)
{
    if (pos < 1 || pos > fieldCount())
        return rt::fail(rt::ErrorKind::NotFound, "Die Feldposition " + std::to_string(pos) + " gibt es nicht");
    if (auto status = requireLockedForWrite(); !status)
        return status;
    if (auto status = loadRecord(); !status)
        return status;
    const auto& field = impl_->header.fields[static_cast<std::size_t>(pos - 1)];
    beginChange();
    if (field.type == 'M') {
        const auto* text = std::get_if<std::string>(&value);
        if (!text && !std::holds_alternative<std::monostate>(value))
            return rt::fail(rt::ErrorKind::Invalid, "Das Memofeld \"" + field.name + "\" nimmt keinen Wert vom Typ " +
                                                        valueTypeName(value) + " auf");
        if (!impl_->memo)
            return rt::fail(rt::ErrorKind::NotFound,
                            "Tabelle \"" + impl_->dbf.path().filename().string() + "\" hat keine Memodatei");
        auto converted = storedText(pos, text ? *text : std::string());
        if (!converted)
            return converted.failure();
        std::string stored = std::move(converted.value());
        const int index = pos - 1;
        auto it = std::find_if(impl_->pendingMemos.begin(), impl_->pendingMemos.end(),
                               [&](const auto& p) { return p.first == index; });
        if (it != impl_->pendingMemos.end())
            it->second = std::move(stored);
        else
            impl_->pendingMemos.emplace_back(index, std::move(stored));
        impl_->dirty = true;
        return {};
    }
    char* out = impl_->record.data() + field.offset;
    if ((impl_->oem || impl_->unconvertedPage) && isTextField(field)) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            auto converted = storedText(pos, *text);
            if (!converted)
                return converted.failure();
            if (auto status = encodeField(field, FieldValue(std::move(converted.value())), out); !status)
                return status;
            impl_->dirty = true;
            impl_->ansiValid = false;
            return {};
        }
    }
    if (auto status = encodeField(field, value, out); !status)
        return status;
    impl_->dirty = true;
    impl_->ansiValid = false;
    return {};
}

rt::Status Table::fieldPutCopied(int pos, const FieldValue& value)
{
    impl_->copying = true;
    rt::Status status = fieldPut(pos, value);
    impl_->copying = false;
    return status;
}

rt::Status Table::takeCodePageMark(unsigned char mark)
{
    if (impl_->readOnly)
        return rt::fail(rt::ErrorKind::ReadOnly, "Die Tabelle ist nur zum Lesen ge\xF6" "ffnet");
    if (impl_->count != 0)
        return rt::fail(rt::ErrorKind::Invalid, "Die Tabelle \"" + rt::fromUtf8(impl_->dbf.path().filename().string()) +
                                                    "\" enth\xE4lt schon Datens\xE4tze; ihre Codepage bleibt.");
    if (auto status = impl_->dbf.writeAt(29, &mark, 1); !status)
        return status;
    impl_->header.codePageMark = mark;
    impl_->codePage = impl_->header.codePage();
    impl_->oem = impl_->codePage != rt::CodePage::Windows1252;
    impl_->unconvertedPage = !impl_->header.knownCodePage();
    impl_->lettersOfMark = true;
    impl_->ansiValid = false;
    return {};
}

rt::Result<std::string> Table::storedText(int pos, std::string_view text)
{
    const auto inFile = [&](std::string_view programText) {
        return impl_->oem ? rt::convert(programText, rt::CodePage::Windows1252, impl_->codePage)
                          : std::string(programText);
    };
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // A copy keeps the bytes it was read as (its writer checked its letters against the
    // source's page); ASCII is the same byte in every page.
    if (impl_->copying || ascii || (!impl_->oem && !impl_->unconvertedPage))
        return inFile(text);
    const rt::TextPage page = impl_->header.textPage();
    // A print's scratch table of a marked page shows the program's texts beside the copied
    // ones: a letter its page lacks is shown as its plain letter.
    if (impl_->unconvertedPage && impl_->lettersOfMark)
        return inFile(rt::textInLettersOf(text, page).text);
    // A text the field holds already (another program's letter, read back as a stand-in or
    // by the family's page) is written back as it stands: only a change is checked.
    if (auto held = fieldGet(pos);
        std::holds_alternative<std::string>(held) && rt::RTrim(std::get<std::string>(held)) == rt::RTrim(text))
        return inFile(text);
    const auto& field = impl_->header.fields[static_cast<std::size_t>(pos - 1)];
    const std::string table = rt::fromUtf8(impl_->dbf.path().filename().string());
    // A mark whose page's letters the program does not know (932, or one it cannot name)
    // takes ASCII only.
    if (impl_->unconvertedPage && !rt::knowsLettersOf(page.marked)) {
        const auto other = std::find_if(text.begin(), text.end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        return rt::unconvertedPageRefusal(rt::RTrim(text), static_cast<std::size_t>(other - text.begin()),
                                          field.name, table, impl_->header.markedCodePage(),
                                          impl_->header.codePageMark);
    }
    if (const auto lacking = rt::firstLetterLacking(text, page))
        return rt::lackingLetterRefusal(rt::RTrim(text), *lacking, field.name, table, page);
    return inFile(rt::textInLettersOf(text, page).text);
}

rt::Status Table::fieldPutStored(int pos, std::string_view stored)
{
    if (pos < 1 || pos > fieldCount())
        return rt::fail(rt::ErrorKind::NotFound, "Die Feldposition " + std::to_string(pos) + " gibt es nicht");
    const auto& field = impl_->header.fields[static_cast<std::size_t>(pos - 1)];
    const bool numeric = std::all_of(stored.begin(), stored.end(), [](char c) {
        return c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9');
    });
    if ((field.type != 'N' && field.type != 'F') || !numeric)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Das Feld \"" + field.name + "\" kann \"" + std::string(stored) + "\" nicht speichern");
    return fieldPutBytes(pos, stored);
}

rt::Status Table::fieldPutBytes(int pos, std::string_view bytes)
{
    if (pos < 1 || pos > fieldCount())
        return rt::fail(rt::ErrorKind::NotFound, "Die Feldposition " + std::to_string(pos) + " gibt es nicht");
    const auto& field = impl_->header.fields[static_cast<std::size_t>(pos - 1)];
    if (pointsIntoMemo(field) || bytes.size() != static_cast<std::size_t>(field.length))
        return rt::fail(rt::ErrorKind::Invalid,
                        "Das Feld \"" + field.name + "\" kann \"" + std::string(bytes) + "\" nicht speichern");
    if (auto status = requireLockedForWrite(); !status)
        return status;
    if (auto status = loadRecord(); !status)
        return status;
    beginChange();
    char* out = impl_->record.data() + field.offset;
    std::memcpy(out, bytes.data(), bytes.size());
    if (impl_->oem && isTextField(field))
        rt::convertInPlace(out, bytes.size(), rt::CodePage::Windows1252, impl_->codePage);
    impl_->dirty = true;
    impl_->ansiValid = false;
    return {};
}

// Keeps the image as it was before this handle's first change, for the index update.
void Table::beginChange()
{
    if (!impl_->dirty && !impl_->newRecord)
        impl_->before = impl_->record;
}

bool Table::deleted() const
{
    (void)loadRecord();
    return !impl_->record.empty() && impl_->record[0] == dbf::kDeleted;
}

rt::Result<bool> Table::recordDeleted(std::uint32_t recno) const
{
    if (recno == impl_->recno) {
        if (auto status = loadRecord(); !status)
            return status.failure();
        return !impl_->record.empty() && impl_->record[0] == dbf::kDeleted;
    }
    if (recno < 1 || recno > impl_->count)
        return false;
    std::string stored(impl_->header.recordLength, ' ');
    if (auto status = readRecordAt(recno, stored.data()); !status)
        return status.failure();
    return !stored.empty() && stored[0] == dbf::kDeleted;
}

rt::Status Table::deleteRecord()
{
    if (auto status = requireLockedForWrite(); !status)
        return status;
    if (auto status = loadRecord(); !status)
        return status;
    beginChange();
    impl_->record[0] = dbf::kDeleted;
    impl_->dirty = true;
    impl_->ansiValid = false;
    return {};
}

rt::Status Table::recall()
{
    if (auto status = requireLockedForWrite(); !status)
        return status;
    if (auto status = loadRecord(); !status)
        return status;
    beginChange();
    impl_->record[0] = dbf::kActive;
    impl_->dirty = true;
    impl_->ansiValid = false;
    return {};
}

// Writes the current record when changed: an appended one as memo blocks, record, keys
// (with its batch); a changed one through writeChange, its keys checked before anything is
// written.
rt::Status Table::flushRecord()
{
    if (impl_->appendPending)
        return writeAppended();
    if (!impl_->dirty && !impl_->newRecord)
        return {};
    if (impl_->recno < 1 || impl_->recno > impl_->count) {
        impl_->dirty = impl_->newRecord = false;
        impl_->pendingMemos.clear();
        return {};
    }
    // No index lock is held while writing (the header lock may be waited for).
    dropBatchLock();
    rt::Status status;
    if (impl_->newRecord) {
        // An appended record of the batch: its keys wait with the others.
        if (status = writePendingMemos(); !status)
            return status;
        status = writeRecordAt(impl_->recno, impl_->record.data());
        if (!status)
            return status;
        status = insertAllKeys(impl_->recno, impl_->record);
    } else {
        status = writeChange(impl_->recno);
        if (!status) {
            // The change is dropped whole: the files hold the record and its keys as
            // before, and nothing of it is written later (at a move or at close).
            impl_->record = impl_->before;
            impl_->ansiValid = false;
            impl_->pendingMemos.clear();
        }
    }
    impl_->before = impl_->record;
    impl_->dirty = false;
    impl_->newRecord = false;
    return status;
}

// Writes the memo values changed since the record was read and puts their blocks into the
// record image (not yet into the file).
rt::Status Table::writePendingMemos()
{
    for (auto& [index, text] : impl_->pendingMemos) {
        const auto& field = impl_->header.fields[static_cast<std::size_t>(index)];
        const auto stored =
            std::string_view(impl_->before)
                .substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.length));
        const std::uint32_t oldBlock = impl_->newRecord ? 0 : decodeMemoPointer(field, stored);
        auto block = impl_->memo->write(oldBlock, text);
        if (!block)
            return block.failure();
        if (!encodeMemoPointer(field, *block, impl_->record.data() + field.offset))
            return rt::fail(rt::ErrorKind::Damaged, "Tabelle \"" + impl_->dbf.path().filename().string() +
                                                        "\" ist besch\xE4" "digt: das Memofeld " + field.name +
                                                        " ist zu kurz f\xFCr die Lage seines Memos");
    }
    impl_->pendingMemos.clear();
    return {};
}

rt::Status Table::flush()
{
    if (!impl_->dbf.isOpen())
        return {};
    // In the order that keeps the files consistent at every step: records, their keys,
    // then the count. A failed step stops here, so nothing counts what is not written.
    if (auto status = flushRecord(); !status)
        return status;
    if (auto status = endAppendBatch(); !status)
        return status;
    if (auto status = flushTail(); !status)
        return status;
    for (auto& index : impl_->indexes)
        if (auto status = index->cdx->flush(); !status)
            return uncountedWriteFailed(status);
    if (impl_->headerDirty)
        return writeHeaderCount();
    return {};
}

rt::Status Table::commit(CommitSync sync)
{
    if (sync == CommitSync::AtRelease && impl_->shared && impl_->fileLocked)
        return flushRecord();
    if (auto status = flush(); !status)
        return status;
    // Every file this handle wrote must reach the disk; the first failure is the answer.
    if (impl_->memo)
        if (auto status = impl_->memo->sync(); !status)
            return status;
    for (auto& index : impl_->indexes)
        if (auto status = index->cdx->flush(true); !status)
            return status;
    return impl_->dbf.sync();
}

// Records beyond the header's count. Every writer appends and counts under the header lock
// (this engine and the other engines of the Visual FoxPro lock scheme; this engine's batches
// under the file lock keep every other appender out too), so a record found beyond the
// count once the header lock is granted was left by a writer that died before counting it:
// a save the user never saw finish. The rule:
// - An append writes its record at the header's count + 1, over the first such record, as
//   the other engines do (they number a new record after the count they read under the
//   header lock and write over what lies there). It never counts a record it did not write:
//   counted at another station's unrelated append, a cut save would come back unannounced,
//   after the user has typed it again, or after a pass that adds what a table lacks (the
//   participant archive's persons) has added it anew, and the table would hold it twice.
// - Before that, it takes out the keys the dead writer may have given the records beyond
//   the count (records go out before their keys, keys before the count), so that none of
//   them points at the new record, and ends the file after the counted records: a run of
//   them broken by the new record must not be counted by a later start either. It does so
//   only once the new record's lock is granted: a station holding the file lock, whose
//   batch may lie beyond the count, keeps it out. The keys an engine gives its own record
//   at count + 1 are its own and stay.
// - Counting such records is one explicit step, takeInUncounted(), which the start-up
//   check runs: a cut save shows whole at the next start, or is written over and gone.
// Opening and reading never count them (readRecordCount, refreshCount): records beyond
// the count are passed by everywhere.
rt::Status Table::append(bool releaseLocks)
{
    if (auto status = requireWritable(); !status)
        return status;
    // A pending append before this one goes out (with its locks when they go anyway). Its
    // header lock stays for this append: letting it go and taking it again at once would
    // cost two calls and let nobody in, as the record is counted and the lock free only
    // between the two. Every kAppendsPerHeaderLock appends it does go, and a station
    // waiting for it (to append, or to count a batch) gets its turn before it is taken again.
    const bool appendRun = impl_->appendPending && impl_->shared && !impl_->fileLocked;
    const bool keepHeader = appendRun && impl_->appendsUnderHeaderLock < lockscheme::kAppendsPerHeaderLock;
    if (auto status = impl_->appendPending ? writeAppended(releaseLocks, keepHeader) : flushRecord(); !status)
        return status;
    if (appendRun && !keepHeader)
        giveWayToWaitingAppender();
    dropBatchLock();
    const std::size_t length = impl_->header.recordLength;

    // Exclusive use, or the file lock in shared use: the record waits in memory, its keys
    // are inserted with those of the batch.
    if (!impl_->shared || impl_->fileLocked) {
        if (impl_->appendBatch && appendBatchDue())
            if (auto status = endAppendBatch(); !status)
                return status;
        if (!impl_->appendBatch)
            if (auto status = beginAppendBatch(); !status)
                return status;
        setBlank();
        if (impl_->count >= lockscheme::kMaxRecords)
            return rt::fail(rt::ErrorKind::Other,
                            "Tabelle \"" + impl_->dbf.path().filename().string() + "\" ist voll");
        if (impl_->tail.empty()) {
            impl_->tailStart = impl_->count + 1;
            // Room for a whole batch and its end mark, so that the tail is never copied.
            if (impl_->tail.capacity() < kTailFlushBytes + 2 * length)
                impl_->tail.reserve(kTailFlushBytes + 2 * length);
        }
        impl_->tail.append(impl_->record);
        ++impl_->count;
        impl_->headerDirty = true;
        position(impl_->count);
        impl_->before = impl_->record;
        impl_->loaded = true;
        impl_->newRecord = true;
        if (!impl_->shared && impl_->tail.size() >= kTailFlushBytes)
            if (auto status = flushTail(); !status)
                return status;
        return afterMove();
    }
    if (releaseLocks)
        unlock(0);
    // The header lock is held until the record is written with its keys and counted
    // (writeAppended): nobody else appends meanwhile, so the number stays the record's,
    // and nobody sees the record before it is whole. It is taken before this append
    // touches the table's state: a wait for it lets the windows draw.
    if (!(keepHeader && impl_->headerLocked)) {
        if (!lockHeader())
            return AppendHeaderLock::refusal(*this);
        impl_->appendsUnderHeaderLock = 0;
    }
    setBlank();
    const std::string blank = impl_->record;
    ++impl_->appendsUnderHeaderLock;
    mapHeaderForAppends();
    const auto refuse = [&](rt::Status failure) {
        unlockHeader();
        return failure;
    };

    // The record goes at the header's count + 1 (see the rule above): a
    // record beyond the count is written over, never counted by this append.
    const std::uint32_t inFile = fileRecordCount();
    auto stored = headerCountBeforeAppend(inFile);
    if (!stored)
        return refuse(stored.failure());
    const std::uint32_t recno = *stored + 1;
    if (recno > lockscheme::kMaxRecords)
        return refuse(rt::fail(rt::ErrorKind::Other,
                               "Tabelle \"" + impl_->dbf.path().filename().string() + "\" ist voll"));
    // The new record's lock lies in the file lock's range: a station holding the file lock
    // (which may be batching appends of its own, beyond the count) keeps this append out
    // before anything beyond the count is touched.
    if (!impl_->dbf.lock(lockscheme::record(recno), 1, true))
        return refuse(rt::fail(rt::ErrorKind::Locked, "Tabelle \"" + impl_->dbf.path().filename().string() +
                                                          "\": der neue Datensatz " + std::to_string(recno) +
                                                          " ist von einem anderen Benutzer gesperrt"));
    if (auto status = dropUncounted(*stored, inFile); !status) {
        impl_->dbf.unlock(lockscheme::record(recno), 1);
        return refuse(status);
    }
    impl_->locks.insert(recno);
    impl_->tailStart = recno;
    impl_->tail.assign(blank);
    impl_->count = recno;
    impl_->appendPending = true;
    position(recno);
    impl_->record = blank;
    impl_->before = blank;
    impl_->loaded = true;
    impl_->newRecord = true;
    return afterMove();
}

}  // namespace velm::xbase
