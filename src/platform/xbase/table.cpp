// Opening, creating and closing tables; record I/O and field access.

#include "platform/xbase/table.h"

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/byte_order.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/file_location.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace velm::xbase {
namespace {

constexpr std::size_t kTailFlushBytes = 4u << 20;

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
    if (table_.isAnsi()) {
        image_ = stored;
        return;
    }
    converted_.assign(stored);
    for (const auto& field : table_.fields())
        if (isTextField(field))
            rt::convertInPlace(converted_.data() + field.offset, static_cast<std::size_t>(field.length),
                               table_.header().codePage(), rt::CodePage::Windows1252);
    image_ = converted_;
}

std::string_view ImageSource::fieldBytes(int index) const
{
    const auto& field = table_.fields()[static_cast<std::size_t>(index)];
    if (image_.size() < static_cast<std::size_t>(field.offset + field.length))
        return {};
    return image_.substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.length));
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
                         bool ansi, CreateSync sync)
{
    if (auto status = validateFieldDefs(fields); !status)
        return rt::failAs(status.failure(),
                          "Cannot create \"" + requested.string() + "\": " + status.error());
    const auto path = rt::resolveForWrite(requested);
    const DbfHeader header = makeHeader(fields, ansi);

    auto file = rt::OsFile::create(path, false);
    if (!file)
        return file.failure();
    // Replacing a table needs it to be free: nobody may have it open.
    if (!file->lock(lockscheme::kInUse, 1, true) || !file->lockWhole(true))
        return rt::fail(rt::ErrorKind::InUse, "Cannot create \"" + path.string() + "\": the table is in use");
    if (auto status = file->truncate(0); !status)
        return status;
    return writeEmptyTable(*file, path, header, sync);
}

rt::Result<bool> Table::createNew(const std::filesystem::path& requested, const std::vector<FieldDef>& fields,
                                  bool ansi, CreateSync sync)
{
    if (auto status = validateFieldDefs(fields); !status)
        return rt::failAs(status.failure(),
                          "Cannot create \"" + requested.string() + "\": " + status.error());
    const auto path = rt::resolveForWrite(requested);
    const DbfHeader header = makeHeader(fields, ansi);

    auto made = rt::OsFile::createNew(path);
    if (made.is(rt::ErrorKind::InUse))
        return false;  // another station made it first: theirs stays as it is
    if (!made)
        return made.failure();
    rt::OsFile& file = *made;
    // Held alone while the header is written, so that no one works on a half-made table.
    if (!file.lock(lockscheme::kInUse, 1, true))
        return rt::fail(rt::ErrorKind::InUse, "Cannot create \"" + path.string() + "\": the table is in use");
    if (auto status = writeEmptyTable(file, path, header, sync); !status)
        return status.failure();
    return true;
}

// ---- opening and closing ----------------------------------------------------------

Table::Table() = default;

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
        return rt::fail(rt::ErrorKind::NotFound, "Table \"" + requested.string() + "\" does not exist");
    const auto& path = *found;
    shared_ = options.shared;
    readOnly_ = options.readOnly;

    const std::string name = path.filename().string();
    // A rebuild moves a new file under the table's name while it holds the old file alone.
    // A handle that opened the old file just before that gets its lock only once the name
    // names the new file; it lets the old file go and opens the name again.
    constexpr int kReopenAttempts = 3;
    for (int attempt = 0;; ++attempt) {
        auto file = rt::OsFile::open(path, rt::OpenMode::ReadWrite);
        if (!file && readOnly_ && shared_)
            file = rt::OsFile::open(path, rt::OpenMode::ReadOnly);
        if (!file)
            return file.failure();
        dbf_ = std::move(file.value());
        if (auto status = takeUseLocks(); !status)
            return status;
        if (dbf_.isNamedBy(path))
            break;
        if (attempt == kReopenAttempts)
            return rt::fail(rt::ErrorKind::InUse, "Table \"" + name + "\" is being replaced");
        dbf_.close();
    }

    const auto size = dbf_.size();
    if (!size)
        return rt::failAs(size.failure(), "Table \"" + name + "\" cannot be read: " + size.error());
    std::string head(std::min<std::uint64_t>(*size, 65535 + 32), '\0');
    if (auto read = dbf_.readExact(0, head.data(), head.size()); !read)
        return rt::failAs(read.failure(), "Table \"" + name + "\" cannot be read: " + read.error());
    auto header = decodeHeader(head, *size, name);
    if (!header)
        return header.failure();
    header_ = std::move(header.value());
    codePage_ = header_.codePage();
    oem_ = codePage_ != rt::CodePage::Windows1252;

    if (header_.hasMemo()) {
        auto memoPath = rt::findExisting(companionPath(path, "fpt"));
        if (!memoPath)
            return rt::fail(rt::ErrorKind::NotFound, "Memo file of table \"" + name + "\" is missing");
        auto memo =
            MemoFile::open(*memoPath, readOnly_ ? rt::OpenMode::ReadOnly : rt::OpenMode::ReadWrite, shared_);
        if (!memo)
            return memo.failure();
        memo_ = std::make_unique<MemoFile>(std::move(memo.value()));
    }

    readRecordCount();
    readAhead_.configure(header_.headerLength, header_.recordLength);
    if (options.structuralIndex)
        if (auto status = openStructuralIndex(); !status)
            return status;
    record_.assign(header_.recordLength, ' ');
    // A table opens standing on its first record, as the run time's open does.
    return goTop();
}

std::uint32_t Table::fileRecordCount() const
{
    const auto size = dbf_.size();
    if (!size || *size <= header_.headerLength)
        return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(
        (*size - header_.headerLength) / header_.recordLength, lockscheme::kMaxRecords));
}

// Takes the count the header gives, as far as the file holds its records. Records beyond
// the count (another writer between writing a record and counting it) stay invisible; a
// count beyond the file's whole records is damage that no writer leaves behind.
void Table::readRecordCount()
{
    const std::uint32_t inFile = fileRecordCount();
    const std::uint32_t inHeader = header_.recordCount;
    count_ = std::min(inHeader, inFile);
    if (inHeader > inFile)
        markDamaged("the header counts " + std::to_string(inHeader) + " records, the file holds " +
                    std::to_string(inFile) + " whole records");
}

// Damage makes the table read-only: a change could not keep an untrusted index current,
// and nothing may write over what a repair still needs.
void Table::markDamaged(const std::string& reason)
{
    const std::string line = "Table \"" + dbf_.path().filename().string() + "\": " + reason;
    if (damage_.find(line) != std::string::npos)
        return;
    damage_ += (damage_.empty() ? "" : "\n") + line;
    readOnly_ = true;
    warning_ = damage_ + " (read-only until repaired)";
}

Table::~Table()
{
    (void)flush();
    dropBatchLock();
    releaseAllLocks();
    cursor_.reset();
    orders_.clear();
    indexes_.clear();
}

const std::filesystem::path& Table::path() const
{
    return dbf_.path();
}

int Table::fieldPos(std::string_view name) const
{
    for (std::size_t i = 0; i < header_.fields.size(); ++i)
        if (rt::equalsNoCaseAscii(header_.fields[i].name, name))
            return static_cast<int>(i) + 1;
    return 0;
}

SourceField Table::field(int index) const
{
    const auto& f = header_.fields[static_cast<std::size_t>(index)];
    return SourceField{f.name, f.type, f.length, f.decimals};
}

std::string_view Table::fieldBytes(int index) const
{
    (void)loadRecord();
    const auto& f = header_.fields[static_cast<std::size_t>(index)];
    const std::string* image = &record_;
    if (oem_) {
        if (!ansiValid_) {
            recordAnsi_ = record_;
            for (const auto& field : header_.fields)
                if (isTextField(field))
                    rt::convertInPlace(recordAnsi_.data() + field.offset,
                                       static_cast<std::size_t>(field.length), codePage_,
                                       rt::CodePage::Windows1252);
            ansiValid_ = true;
        }
        image = &recordAnsi_;
    }
    return std::string_view(*image).substr(static_cast<std::size_t>(f.offset),
                                           static_cast<std::size_t>(f.length));
}

const RecordSource* Table::resolveAlias(std::string_view alias) const
{
    if (!alias_.empty() && rt::equalsNoCaseAscii(alias, alias_))
        return this;
    if (aliasResolver_)
        return aliasResolver_(alias);
    return nullptr;
}

rt::Result<Expression> Table::compile(std::string_view text) const
{
    return Expression::compile(text, *this);
}

std::string_view Table::storedRecord() const
{
    (void)loadRecord();
    return record_;
}

// ---- record I/O -------------------------------------------------------------------

rt::Status Table::readRecordAt(std::uint32_t recno, char* out) const
{
    const std::size_t length = header_.recordLength;
    if (!tail_.empty() && recno >= tailStart_) {
        const std::size_t at = static_cast<std::size_t>(recno - tailStart_) * length;
        if (at + length <= tail_.size()) {
            std::memcpy(out, tail_.data() + at, length);
            return {};
        }
    }
    const std::uint64_t offset = header_.headerLength + static_cast<std::uint64_t>(recno - 1) * length;
    if (auto read = dbf_.readExact(offset, out, length); !read)
        return rt::failAs(read.failure(), "Table \"" + dbf_.path().filename().string() + "\": record " +
                                              std::to_string(recno) + " cannot be read");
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
    const bool inTail = !tail_.empty() && recno >= tailStart_;
    if (inTail || !walking_)
        return readRecordAt(recno, out);
    if (readAhead_.find(recno, out))
        return {};
    const std::uint32_t limit = tail_.empty() ? count_ : std::min(count_, tailStart_ - 1);
    if (readAhead_.load(dbf_, recno, limit, out))
        return {};
    readAhead_.clear();
    return readRecordAt(recno, out);
}

// The lock of a record was granted: a copy of it read ahead is read again, as the last
// holder of the lock may have changed it.
void Table::rereadAhead(std::uint32_t recno)
{
    std::string fresh(header_.recordLength, ' ');
    if (!readAhead_.find(recno, fresh.data()))
        return;
    if (readRecordAt(recno, fresh.data()))
        readAhead_.update(recno, fresh.data());
    else
        readAhead_.clear();
}

// In shared use: forgets the records read ahead, as another writer may have changed them.
void Table::dropSharedReads() const
{
    if (shared_)
        readAhead_.clear();
}

rt::Status Table::writeRecordAt(std::uint32_t recno, const char* data)
{
    readAhead_.update(recno, data);
    const std::size_t length = header_.recordLength;
    if (!tail_.empty() && recno >= tailStart_) {
        const std::size_t at = static_cast<std::size_t>(recno - tailStart_) * length;
        if (at + length <= tail_.size()) {
            std::memcpy(tail_.data() + at, data, length);
            return {};
        }
    }
    const std::uint64_t offset = header_.headerLength + static_cast<std::uint64_t>(recno - 1) * length;
    return dbf_.writeAt(offset, data, length);
}

void Table::setBlank() const
{
    record_.assign(header_.recordLength, ' ');
    // Binary VFP types are blank as zero bytes.
    for (const auto& field : header_.fields)
        if (field.type == 'I' || field.type == 'B' || field.type == 'Y' || field.type == 'T' ||
            ((field.type == 'M' || field.type == 'G') && field.length == 4) || field.type == '0')
            std::memset(record_.data() + field.offset, 0, static_cast<std::size_t>(field.length));
    loaded_ = true;
    ansiValid_ = false;
}

rt::Status Table::loadRecord() const
{
    if (loaded_)
        return {};
    if (recno_ < 1 || recno_ > count_) {
        setBlank();
        return {};
    }
    record_.resize(header_.recordLength);
    auto status = readRecord(recno_, record_.data());
    if (!status) {
        setBlank();
        return status;
    }
    loaded_ = true;
    ansiValid_ = false;
    return {};
}

rt::Status Table::writeHeaderCount()
{
    header_.recordCount = count_;
    stampToday(header_);
    unsigned char fixed[dbf::kHeaderSize];
    encodeFixedPart(header_, fixed);
    auto status = dbf_.writeAt(1, fixed + 1, 7);  // date and count
    if (status)
        headerDirty_ = false;  // else tried again at the next flush
    return status;
}

rt::Status Table::flushTail()
{
    if (tail_.empty())
        return {};
    tail_.push_back(dbf::kEndOfFile);
    const std::uint64_t offset =
        header_.headerLength + static_cast<std::uint64_t>(tailStart_ - 1) * header_.recordLength;
    auto status = dbf_.writeAt(offset, tail_.data(), tail_.size());
    tail_.pop_back();
    // Records that did not reach the file stay here for the next try; the header never
    // counts them before they are written.
    if (status)
        tail_.clear();
    return status;
}

rt::Status Table::refreshCount()
{
    // During an append batch the count is this handle's own (nobody else can append).
    if (!shared_ || appendBatch_)
        return {};
    auto inHeader = storedRecordCount();
    if (!inHeader)
        return inHeader.failure();
    if (*inHeader != count_) {
        count_ = std::min(*inHeader, fileRecordCount());
        readAhead_.clear();
    }
    return {};
}

std::uint32_t Table::lastRec()
{
    (void)refreshCount();
    return count_;
}

rt::Status Table::requireWritable() const
{
    if (damaged())
        return rt::fail(rt::ErrorKind::Damaged, warning_);
    if (readOnly_)
        return rt::fail(rt::ErrorKind::ReadOnly,
                        "Table \"" + dbf_.path().filename().string() + "\" is open read-only" +
                            (warning_.empty() ? std::string() : " (" + warning_ + ")"));
    return {};
}

rt::Status Table::requireLockedForWrite() const
{
    if (auto status = requireWritable(); !status)
        return status;
    if (eof_ || recno_ < 1 || recno_ > count_)
        return rt::fail(rt::ErrorKind::NotFound, "There is no record to change (end of file)");
    if (shared_ && !fileLocked_ && !locks_.count(recno_))
        return rt::fail(rt::ErrorKind::Invalid, "Record " + std::to_string(recno_) + " of table \"" +
                                                    dbf_.path().filename().string() + "\" is not locked");
    return {};
}

rt::Status Table::requireExclusive(const char* what) const
{
    if (shared_)
        return rt::fail(rt::ErrorKind::Invalid, std::string(what) + " needs the table \"" +
                                                    dbf_.path().filename().string() + "\" in exclusive use");
    return requireWritable();
}

// ---- fields -----------------------------------------------------------------------

rt::Result<std::string> Table::readMemo(const FieldInfo& field) const
{
    const auto index = static_cast<int>(&field - header_.fields.data());
    for (const auto& [pending, text] : pendingMemos_)
        if (pending == index)
            return text;
    if (!memo_)
        return std::string();
    const auto stored = std::string_view(record_).substr(static_cast<std::size_t>(field.offset),
                                                         static_cast<std::size_t>(field.length));
    return memo_->read(decodeMemoPointer(field, stored));
}

FieldValue Table::fieldGet(int pos)
{
    readError_.clear();
    if (pos < 1 || pos > fieldCount())
        return std::monostate{};
    if (auto status = loadRecord(); !status)
        readError_ = status.error();
    const auto& field = header_.fields[static_cast<std::size_t>(pos - 1)];
    if (field.type == 'M' || field.type == 'G' || field.type == 'P' || field.type == 'W') {
        auto text = readMemo(field);
        if (!text) {
            readError_ = text.error();
            return std::string();
        }
        if (oem_ && field.type == 'M')
            rt::convertInPlace(text->data(), text->size(), codePage_, rt::CodePage::Windows1252);
        return std::move(text.value());
    }
    const auto stored = std::string_view(record_).substr(static_cast<std::size_t>(field.offset),
                                                         static_cast<std::size_t>(field.length));
    FieldValue value = decodeField(field, stored);
    if (oem_ && isTextField(field))
        if (auto* text = std::get_if<std::string>(&value))
            rt::convertInPlace(text->data(), text->size(), codePage_, rt::CodePage::Windows1252);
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
        return rt::fail(rt::ErrorKind::NotFound, "Table \"" + dbf_.path().filename().string() +
                                                     "\" has no field \"" + std::string(name) + "\"");
    return fieldPut(pos, value);
}

rt::Status Table::fieldPut(int pos, const FieldValue& value)
{
    if (pos < 1 || pos > fieldCount())
        return rt::fail(rt::ErrorKind::NotFound, "Field position " + std::to_string(pos) + " does not exist");
    if (auto status = requireLockedForWrite(); !status)
        return status;
    if (auto status = loadRecord(); !status)
        return status;
    const auto& field = header_.fields[static_cast<std::size_t>(pos - 1)];
    beginChange();
    if (field.type == 'M') {
        const auto* text = std::get_if<std::string>(&value);
        if (!text && !std::holds_alternative<std::monostate>(value))
            return rt::fail(rt::ErrorKind::Invalid, "Memo field \"" + field.name + "\" cannot take a " +
                                                        valueTypeName(value) + " value");
        if (!memo_)
            return rt::fail(rt::ErrorKind::NotFound,
                            "Table \"" + dbf_.path().filename().string() + "\" has no memo file");
        std::string stored = text ? *text : std::string();
        if (oem_)
            rt::convertInPlace(stored.data(), stored.size(), rt::CodePage::Windows1252, codePage_);
        const int index = pos - 1;
        auto it = std::find_if(pendingMemos_.begin(), pendingMemos_.end(),
                               [&](const auto& p) { return p.first == index; });
        if (it != pendingMemos_.end())
            it->second = std::move(stored);
        else
            pendingMemos_.emplace_back(index, std::move(stored));
        dirty_ = true;
        return {};
    }
    char* out = record_.data() + field.offset;
    if (oem_ && isTextField(field)) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            std::string converted = rt::convert(*text, rt::CodePage::Windows1252, codePage_);
            if (auto status = encodeField(field, FieldValue(std::move(converted)), out); !status)
                return status;
            dirty_ = true;
            ansiValid_ = false;
            return {};
        }
    }
    if (auto status = encodeField(field, value, out); !status)
        return status;
    dirty_ = true;
    ansiValid_ = false;
    return {};
}

rt::Status Table::fieldPutStored(int pos, std::string_view stored)
{
    if (pos < 1 || pos > fieldCount())
        return rt::fail(rt::ErrorKind::NotFound, "Field position " + std::to_string(pos) + " does not exist");
    const auto& field = header_.fields[static_cast<std::size_t>(pos - 1)];
    if ((field.type != 'N' && field.type != 'F') || stored.size() != static_cast<std::size_t>(field.length))
        return rt::fail(rt::ErrorKind::Invalid,
                        "Field \"" + field.name + "\" cannot store \"" + std::string(stored) + "\"");
    const bool numeric = std::all_of(stored.begin(), stored.end(), [](char c) {
        return c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9');
    });
    if (!numeric)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Field \"" + field.name + "\" cannot store \"" + std::string(stored) + "\"");
    if (auto status = requireLockedForWrite(); !status)
        return status;
    if (auto status = loadRecord(); !status)
        return status;
    beginChange();
    std::memcpy(record_.data() + field.offset, stored.data(), stored.size());
    dirty_ = true;
    ansiValid_ = false;
    return {};
}

// Keeps the image as it was before this handle's first change, for the index update.
void Table::beginChange()
{
    if (!dirty_ && !newRecord_)
        before_ = record_;
}

bool Table::deleted() const
{
    (void)loadRecord();
    return !record_.empty() && record_[0] == dbf::kDeleted;
}

rt::Status Table::deleteRecord()
{
    if (auto status = requireLockedForWrite(); !status)
        return status;
    if (auto status = loadRecord(); !status)
        return status;
    beginChange();
    record_[0] = dbf::kDeleted;
    dirty_ = true;
    ansiValid_ = false;
    return {};
}

rt::Status Table::recall()
{
    if (auto status = requireLockedForWrite(); !status)
        return status;
    if (auto status = loadRecord(); !status)
        return status;
    beginChange();
    record_[0] = dbf::kActive;
    dirty_ = true;
    ansiValid_ = false;
    return {};
}

// Writes the current record when changed: memo blocks first, then the record, then keys.
rt::Status Table::flushRecord()
{
    if (!dirty_ && !newRecord_)
        return {};
    if (recno_ < 1 || recno_ > count_) {
        dirty_ = newRecord_ = false;
        pendingMemos_.clear();
        return {};
    }
    // No index lock is held while writing (the header lock may be waited for).
    dropBatchLock();
    for (auto& [index, text] : pendingMemos_) {
        const auto& field = header_.fields[static_cast<std::size_t>(index)];
        const auto stored = std::string_view(before_).substr(static_cast<std::size_t>(field.offset),
                                                             static_cast<std::size_t>(field.length));
        const std::uint32_t oldBlock = newRecord_ ? 0 : decodeMemoPointer(field, stored);
        auto block = memo_->write(oldBlock, text);
        if (!block)
            return block.failure();
        if (!encodeMemoPointer(field, *block, record_.data() + field.offset))
            return rt::fail(rt::ErrorKind::Damaged, "Table \"" + dbf_.path().filename().string() +
                                                        "\" is damaged: memo field " + field.name +
                                                        " is too short for block " + std::to_string(*block));
    }
    pendingMemos_.clear();
    if (auto status = writeRecordAt(recno_, record_.data()); !status)
        return status;
    auto status = updateKeys(recno_, newRecord_ ? nullptr : &before_, record_);
    before_ = record_;
    dirty_ = false;
    newRecord_ = false;
    return status;
}

rt::Status Table::flush()
{
    if (!dbf_.isOpen())
        return {};
    // In the order that keeps the files consistent at every step: records, their keys,
    // then the count. A failed step stops here, so nothing counts what is not written.
    if (auto status = flushRecord(); !status)
        return status;
    if (auto status = endAppendBatch(); !status)
        return status;
    if (auto status = flushTail(); !status)
        return status;
    for (auto& index : indexes_)
        if (auto status = index->cdx->flush(); !status)
            return status;
    if (headerDirty_)
        return writeHeaderCount();
    return {};
}

rt::Status Table::commit()
{
    if (auto status = flush(); !status)
        return status;
    // Every file this handle wrote must reach the disk; the first failure is the answer.
    if (memo_)
        if (auto status = memo_->sync(); !status)
            return status;
    for (auto& index : indexes_)
        if (auto status = index->cdx->flush(true); !status)
            return status;
    return dbf_.sync();
}

rt::Status Table::append(bool releaseLocks)
{
    if (auto status = requireWritable(); !status)
        return status;
    if (auto status = flushRecord(); !status)
        return status;
    dropBatchLock();
    const std::size_t length = header_.recordLength;

    // Exclusive use, or the file lock in shared use: the record waits in memory, its keys
    // are inserted with those of the batch.
    if (!shared_ || fileLocked_) {
        if (appendBatch_ && appendBatchDue())
            if (auto status = endAppendBatch(); !status)
                return status;
        if (!appendBatch_)
            if (auto status = beginAppendBatch(); !status)
                return status;
        setBlank();
        if (count_ >= lockscheme::kMaxRecords)
            return rt::fail(rt::ErrorKind::Other,
                            "Table \"" + dbf_.path().filename().string() + "\" is full");
        if (tail_.empty()) {
            tailStart_ = count_ + 1;
            // Room for a whole batch and its end mark, so that the tail is never copied.
            if (tail_.capacity() < kTailFlushBytes + 2 * length)
                tail_.reserve(kTailFlushBytes + 2 * length);
        }
        tail_.append(record_);
        ++count_;
        headerDirty_ = true;
        position(count_);
        before_ = record_;
        loaded_ = true;
        newRecord_ = true;
        if (!shared_ && tail_.size() >= kTailFlushBytes)
            if (auto status = flushTail(); !status)
                return status;
        return afterMove();
    }
    setBlank();
    const std::string blank = record_;

    if (releaseLocks)
        unlock(0);
    const AppendHeaderLock headerLock(*this);
    if (!headerLock)
        return headerLock.error();

    // The count from the file covers a writer that died after writing its record; such
    // records are adopted: their keys are (re)inserted before the header counts them.
    auto stored = storedRecordCount();
    if (!stored)
        return stored.failure();
    const std::uint32_t inHeader = *stored;
    const std::uint32_t inFile = fileRecordCount();
    if (auto status = adoptOrphans(inHeader, inFile); !status)
        return status;
    const std::uint32_t recno = std::max(inHeader, inFile) + 1;
    if (recno > lockscheme::kMaxRecords)
        return rt::fail(rt::ErrorKind::Other, "Table \"" + dbf_.path().filename().string() + "\" is full");
    if (!dbf_.lock(lockscheme::record(recno), 1, true))
        return rt::fail(rt::ErrorKind::Locked, "Table \"" + dbf_.path().filename().string() +
                                                   "\": the new record " + std::to_string(recno) +
                                                   " is locked by another user");
    locks_.insert(recno);

    std::string bytesOut = blank;
    bytesOut.push_back(dbf::kEndOfFile);
    const std::uint64_t offset = header_.headerLength + static_cast<std::uint64_t>(recno - 1) * length;
    // A failed step takes back what this append wrote (still alone under the header lock),
    // so the files hold the table as it was before.
    const std::uint32_t countBefore = count_;
    const auto undo = [&](const rt::Status& failure) {
        (void)removeAllKeys(recno, blank);
        const char eofMark = dbf::kEndOfFile;
        if (dbf_.writeAt(offset, &eofMark, 1))
            (void)dbf_.truncate(offset + 1);
        count_ = countBefore;
        locks_.erase(recno);
        dbf_.unlock(lockscheme::record(recno), 1);
        return failure;
    };
    if (auto status = dbf_.writeAt(offset, bytesOut.data(), bytesOut.size()); !status)
        return undo(status);
    if (auto status = insertAllKeys(recno, blank); !status)
        return undo(status);
    count_ = recno;
    if (auto status = writeHeaderCount(); !status)
        return undo(status);
    position(recno);
    record_ = blank;
    before_ = blank;
    loaded_ = true;
    return afterMove();
}

}  // namespace velm::xbase
