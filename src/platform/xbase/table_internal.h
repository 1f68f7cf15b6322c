#pragma once
// Pieces shared by the table's source files: the lock offsets, the open index files and
// orders, and a record source over a record image that is not the current record (for
// the before-image of an update and for scanning many records at once).

#include "platform/xbase/cdx_index.h"
#include "platform/xbase/table.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velm::xbase {

namespace lockscheme {
constexpr std::uint64_t kHeader = 0x7FFFFFFE;          // header / append lock
constexpr std::uint64_t kFileStart = 0x77FFFFFF;       // file lock range
constexpr std::uint64_t kFileLength = 0x07FFFFFF;
constexpr std::uint64_t kInUse = 0x7FFFFFFF;           // shared per open handle
inline std::uint64_t record(std::uint32_t recno) { return kHeader - recno; }
constexpr std::uint32_t kMaxRecords = 0x07FFFFFE;      // records stay below the lock area
constexpr int kHeaderWaitMs = 10000;
}  // namespace lockscheme

// The header (append) lock of a table, taken for one append and released when the guard
// goes out of scope. A refused lock leaves the guard empty with the reason in error().
class Table::AppendHeaderLock {
public:
    explicit AppendHeaderLock(Table& table) : table_(table), held_(table.lockHeader()) {}
    ~AppendHeaderLock()
    {
        if (held_)
            table_.unlockHeader();
    }
    AppendHeaderLock(const AppendHeaderLock&) = delete;
    AppendHeaderLock& operator=(const AppendHeaderLock&) = delete;

    explicit operator bool() const { return held_; }
    rt::Status error() const
    {
        return rt::fail(rt::ErrorKind::Locked, "Table \"" + table_.dbf_.path().filename().string() +
                        "\": cannot append, the table header is locked by another user");
    }

private:
    Table& table_;
    bool held_;
};

struct Table::OpenIndex {
    std::unique_ptr<CdxIndex> cdx;
    std::filesystem::path path;
    bool structural = false;
};

struct Table::Order {
    OpenIndex* index = nullptr;
    int tag = 0;
    OrderInfo info;
    std::optional<Expression> key;
    std::optional<Expression> condition;  // FOR
    CdxScope scope;
    FieldValue scopeTop, scopeBottom;  // as the caller gave them
};

// A record source over a given stored record image of a table.
class ImageSource : public RecordSource {
public:
    explicit ImageSource(const Table& table) : table_(table) {}

    // `stored` must stay valid while the source is used.
    void set(std::string_view stored, std::uint32_t recno);

    int fieldCount() const override { return table_.fieldCount(); }
    SourceField field(int index) const override { return table_.field(index); }
    std::string_view fieldBytes(int index) const override;
    bool deleted() const override { return !image_.empty() && image_[0] == '*'; }
    std::uint32_t recNo() const override { return recno_; }
    const RecordSource* resolveAlias(std::string_view alias) const override
    {
        return table_.resolveAlias(alias);
    }

private:
    const Table& table_;
    std::string_view image_;
    std::string converted_;
    std::uint32_t recno_ = 0;
};

// The memo or index file beside a table: same name, the extension in the case of the
// table's own extension ("PEOPLE.DBF" -> "PEOPLE.FPT", "people.dbf" -> "people.fpt"), so
// that engines that look for files with case get them.
std::filesystem::path companionPath(const std::filesystem::path& table, std::string_view extension);

// An order's key for the record the source stands on, in the stored code page (`page`
// when `oem`), and whether the record passes the order's FOR condition.
void evaluateOrderKey(const Table::Order& order, const RecordSource& source, bool oem,
                      rt::CodePage page, unsigned char* out);
bool evaluateOrderCondition(const Table::Order& order, const RecordSource& source);

// The CDX key type letter of an expression's result type.
char cdxKeyType(ValueType type);
ValueType valueTypeOfKey(char cdxType);

}  // namespace velm::xbase
