/*
 * Builds two small tables with memo and index files in a scratch folder, keeps their bytes in
 * memory, and lets fuzz targets reset that folder, plant input and drive a table. The first
 * Fixture::get() builds everything. restore() empties the folder and writes kept bytes back, so
 * put() has to come after it. openTable() opens from that folder, and exercise() runs walks, seeks
 * and writes over an open table. Errors from damaged input are tolerated; a failed build or an
 * unreadable error message aborts the process, which a fuzzer records as a crash.
 */
#include "fuzz_fixture.h"

#include "platform/runtime/date.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/cdx_index.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace velm::fuzz {

using xbase::FieldValue;
using xbase::Table;

namespace {

// A file that cannot be opened comes back as an empty string, which is what the constructor's
// empty() checks rely on.
std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void spill(const std::filesystem::path& path, const char* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

// Being [[noreturn]], it lets callers dereference a result after the check and lets
// withoutRootMark end without a return. std::abort runs no static destructors, so the scratch
// folder stays on disk.
[[noreturn]] void broken(const std::string& what)
{
    std::fprintf(stderr, "fuzz fixture: %s\n", what.c_str());
    std::abort();
}

void must(const rt::Status& status, const char* what)
{
    if (!status)
        broken(std::string(what) + ": " + status.error());
}

struct Row {
    const char* name;
    double number;
    int day;
    bool flag;
    const char* memo;
};

// "anton" and "Anton" give the same UPPER(NAME) key, and 12 and 7 each occur twice in NUM, so the
// tags hold duplicates and near neighbours. The memos run from empty to 96 bytes.
constexpr Row kRows[] = {
    {"Berta", 12, 3, true, "Erste Zeile\r\nzweite Zeile"},
    {"anton", 7, 1, false, ""},
    {"Carla", 12, 9, true, "kurz"},
    {"Dora", 300, 2, false,
     "Ein l\xE4ngerer Vermerk, der mehr als einen Block braucht: "
     "0123456789012345678901234567890123456789"},
    {"emil", -4, 5, true, "x"},
    {"Anton", 7, 4, true, "noch einer"},
};

// Builds T.DBF with its memo file and three tags in `folder`.
void makeTable(const std::filesystem::path& folder)
{
    const std::vector<xbase::FieldDef> fields = {
        {"NAME", 'C', 10, 0}, {"NUM", 'N', 6, 0},   {"DAY", 'D', 8, 0},
        {"FLAG", 'L', 1, 0},  {"NOTE", 'M', 10, 0},
    };
    must(Table::create(folder / "T.DBF", fields, true), "create");
    auto opened = Table::open(folder / "T.DBF", {false, false, true});
    if (!opened)
        broken("open: " + opened.error());
    Table& table = **opened;
    for (const Row& row : kRows) {
        must(table.append(), "append");
        must(table.fieldPut("NAME", std::string(row.name)), "put NAME");
        must(table.fieldPut("NUM", row.number), "put NUM");
        // The date is dereferenced unchecked, so every day in kRows has to exist in May.
        must(table.fieldPut("DAY", *rt::Date::fromYmd(2024, 5, row.day)), "put DAY");
        must(table.fieldPut("FLAG", row.flag), "put FLAG");
        must(table.fieldPut("NOTE", std::string(row.memo)), "put NOTE");
    }
    must(table.orderCreate({"NAME", "UPPER(NAME)", "", false, false, {}}), "tag NAME");
    // Six characters of number and eight of date: Berta's key is "    1220240503", Carla's "
    // 1220240509", so equal numbers are told apart by the day.
    must(table.orderCreate({"NUM", "STR(NUM,6)+DTOS(DAY)", "", false, true, {}}), "tag NUM");
    must(table.orderCreate({"DAY", "DTOS(DAY)", "FLAG", false, false, {}}), "tag DAY");
    must(table.commit(), "commit");
}

// R's records: every 11th without a name, every 9th without a birth date, every 5th
// deleted, so that its tags hold empty keys in a row and keys of deleted records.
constexpr std::uint32_t kRecordsRows = 50;
constexpr const char* kRecordsNames[] = {"Berta", "anton", "Carla", "Dora", "emil", "Anton", "Zora"};
// Its key VERALTET belongs between EMIL and ZORA, far from DORA, the proper key of record 3.
constexpr const char* kStaleName = "Veraltet";

std::string recordsName(std::uint32_t recno)
{
    // Record 3 gives index 3, "Dora"; record 8 wraps to index 1, "anton"; record 11 gives an empty
    // name.
    return recno % 11 == 0 ? std::string() : kRecordsNames[recno % std::size(kRecordsNames)];
}

// Builds R.DBF with its memo file and three tags in `folder`, record 3 named `kStaleName`
// while the tags are built and given its own name afterwards. Returns the index as it was
// before that change: its key of record 3 is stale.
std::string makeRecordsTable(const std::filesystem::path& folder)
{
    const std::vector<xbase::FieldDef> fields = {
        {"NAME", 'C', 12, 0}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8, 0},
        {"OK", 'L', 1, 0},    {"NOTES", 'M', 10, 0},
    };
    must(Table::create(folder / "R.DBF", fields, true), "create R");
    {
        // The table lives only in this block, so it is closed before slurp() reads R.CDX below.
        auto opened = Table::open(folder / "R.DBF", {false, false, true});
        if (!opened)
            broken("open R: " + opened.error());
        Table& table = **opened;
        for (std::uint32_t recno = 1; recno <= kRecordsRows; ++recno) {
            must(table.append(), "append R");
            must(table.fieldPut("NAME", recno == 3 ? std::string(kStaleName) : recordsName(recno)), "put NAME");
            // Runs from -36.75 at record 1 to 122.50 at record 50 and turns positive at record 13,
            // so the keys of AMT have both signs.
            must(table.fieldPut("AMOUNT", recno * 3.25 - 40), "put AMOUNT");
            // Month stays within 1 to 12 and day within 1 to 28, so the date exists in every month
            // and can be dereferenced. Record 13 gives 1996-02-14.
            if (recno % 9 != 0)
                must(table.fieldPut("BORN", *rt::Date::fromYmd(1990 + static_cast<int>(recno % 7), 1 + recno % 12,
                                                               1 + recno % 28)),
                     "put BORN");
            must(table.fieldPut("OK", recno % 3 != 0), "put OK");
            if (recno % 4 == 0)
                must(table.fieldPut("NOTES", "Vermerk " + std::to_string(recno)), "put NOTES");
            must(table.commit(), "commit R");
            if (recno % 5 == 0)
                must(table.deleteRecord(), "delete R");
        }
        must(table.orderCreate({"NAME", "UPPER(NAME)", "", true, false, {}}), "tag R NAME");
        must(table.orderCreate({"AMT", "AMOUNT", "OK", false, false, {}}), "tag R AMT");
        must(table.orderCreate({"BORND", "BORN", "", false, true, {}}), "tag R BORND");
        must(table.commit(), "commit R");
    }
    // Has to be read before the rename below, which moves the key of record 3 in the file from
    // VERALTET to DORA.
    std::string stale = slurp(folder / "R.CDX");
    auto opened = Table::open(folder / "R.DBF", {false, false, true});
    if (!opened)
        broken("open R: " + opened.error());
    Table& table = **opened;
    if (!table.goTo(3))
        broken("record 3 of R");
    must(table.fieldPut("NAME", recordsName(3)), "put NAME");
    must(table.commit(), "commit R");
    return stale;
}

// `cdx` with the root page of its tag `tag` no longer marked as root.
std::string withoutRootMark(const std::filesystem::path& cdx, const std::string& tag)
{
    std::string bytes = slurp(cdx);
    // The index is opened only to find where the tag's header lies; the change is made to the copy
    // in `bytes`, and the file keeps its mark.
    auto index = xbase::CdxIndex::open(cdx, xbase::CdxShare::Exclusive, true);
    if (!index)
        broken("open " + cdx.filename().string() + ": " + index.error());
    auto tags = (*index)->tags();
    if (!tags)
        broken("tags: " + tags.error());
    for (const auto& info : *tags) {
        if (info.name != tag)
            continue;
        auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
        // The tag header starts with the offset of the root page, and that page starts with its
        // 16-bit attributes, both little-endian. Only the root bit is cleared; the other
        // attributes stay.
        const std::uint32_t root = rt::getLe32(data + info.headerOffset);
        const auto attributes = static_cast<std::uint16_t>(rt::getLe16(data + root) & ~xbase::cdx::kAttrRoot);
        rt::putLe16(data + root, attributes);
        return bytes;
    }
    broken("no tag " + tag);
}

}  // namespace

// The first call builds the fixture, and normal exit destroys it. The constructor must not reach
// openTable(), which calls get() and would re-enter the unfinished initialization; the builders
// therefore use Table::open directly.
Fixture& Fixture::get()
{
    static Fixture fixture;
    return fixture;
}

Fixture::Fixture()
{
    std::random_device random;
    std::ostringstream name;
    // The random name keeps fuzzer processes running side by side out of each other's folder.
    name << "velm-fuzz-" << std::hex << random() << random();
    // A folder in memory where there is one: the table layer syncs what it writes, which
    // on a disk would cost more than everything else a run does.
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    const auto base =
        std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path();
    folder_ = base / name.str();
    std::filesystem::create_directories(folder_);
    makeTable(folder_);
    dbf_ = slurp(file("T.DBF"));
    cdx_ = slurp(file("T.CDX"));
    fpt_ = slurp(file("T.FPT"));
    if (dbf_.empty() || cdx_.empty() || fpt_.empty())
        broken("the table's files are missing");
    // makeRecordsTable has closed R when it returns, so the reads below see the finished files,
    // with record 3 under its own name.
    staleRecordsCdx_ = makeRecordsTable(folder_);
    recordsDbf_ = slurp(file("R.DBF"));
    recordsFpt_ = slurp(file("R.FPT"));
    recordsCdx_ = slurp(file("R.CDX"));
    rootlessRecordsCdx_ = withoutRootMark(file("R.CDX"), "NAME");
    if (recordsDbf_.empty() || recordsFpt_.empty() || recordsCdx_.empty())
        broken("the files of R are missing");
}

Fixture::~Fixture()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// Everything in the folder goes first, including files an earlier run created. R.CDX is never
// written back, whatever `withIndex` says: a caller that wants an index for R has to put() one of
// the kept variants or its own bytes.
void Fixture::restore(bool withIndex)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored))
        std::filesystem::remove(entry.path(), ignored);
    spill(file("T.DBF"), dbf_.data(), dbf_.size());
    spill(file("T.FPT"), fpt_.data(), fpt_.size());
    spill(file("R.DBF"), recordsDbf_.data(), recordsDbf_.size());
    spill(file("R.FPT"), recordsFpt_.data(), recordsFpt_.size());
    if (withIndex)
        spill(file("T.CDX"), cdx_.data(), cdx_.size());
}

void Fixture::put(const std::string& name, const std::uint8_t* data, std::size_t size) const
{
    spill(file(name), reinterpret_cast<const char*>(data), size);
}

// Returns null when the table is refused, an ordinary outcome for fuzzed files; even then the
// error text has to pass requireReadableMessage().
std::unique_ptr<Table> openTable(bool shared, bool readOnly, bool structuralIndex, const std::string& name)
{
    xbase::OpenOptions options;
    options.shared = shared;
    options.readOnly = readOnly;
    options.structuralIndex = structuralIndex;
    auto opened = Table::open(Fixture::get().file(name), options);
    if (!opened) {
        requireReadableMessage(opened.error());
        return nullptr;
    }
    return std::move(opened.value());
}

void requireReadableMessage(const std::string& message)
{
    static const std::string kGermanLetters = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF";
    for (const char c : message) {
        // Where char is signed, 0xE4 would be negative and fall under the 0x20 test, so the
        // comparison uses the unsigned value. 0xE4 passes as a listed letter; 0x0A, 0x7F and 0x84
        // abort.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && kGermanLetters.find(c) == std::string::npos))
            broken("the message shows bytes of the file: " + message);
    }
}

void readRecord(Table& table)
{
    // Field positions start at 1. The values are dropped; what counts is that decoding them
    // survives damaged data.
    for (int pos = 1; pos <= table.fieldCount(); ++pos)
        (void)table.fieldGet(pos);
    (void)table.deleted();
}

// `limit` applies to each direction separately and ends the walk even if a damaged index leads
// round in a circle and never reports eof or bof.
void walk(Table& table, int limit)
{
    if (table.goTop()) {
        for (int steps = 0; steps < limit && !table.eof(); ++steps) {
            readRecord(table);
            if (!table.skip(1))
                break;
        }
    }
    if (table.goBottom()) {
        for (int steps = 0; steps < limit && !table.bof(); ++steps) {
            readRecord(table);
            if (!table.skip(-1))
                break;
        }
    }
}

void exercise(Table& table)
{
    // Order 0 is walked but not searched, as it has no tag. A limit of 64 covers the 50 records of
    // R.
    for (int order = 0; order <= table.orderCount(); ++order) {
        if (!table.setOrder(order))
            continue;
        walk(table, 64);
        if (order == 0)
            continue;
        // In the intact T, "ANTON" matches two names, "     7" is the start of two NUM keys,
        // "20240509" is Carla's day, and "Z" matches nothing. Every key is tried on every tag, so
        // most searches meet a key of another shape.
        for (const FieldValue& key : {FieldValue(std::string("ANTON")), FieldValue(std::string("     7")),
                                      FieldValue(std::string("20240509")), FieldValue(std::string("Z"))}) {
            if (auto found = table.seek(key, true); found)
                readRecord(table);
            (void)table.seek(key, false, true);
        }
        (void)table.keyCount();
        (void)table.keyPosition();
        (void)table.skip(2);
        (void)table.skip(-3);
    }
    if (table.readOnly())
        return;
    (void)table.setOrder(1);
    // R has no NUM or FLAG, so those puts can fail there; the results are ignored and the commit
    // is still tried.
    if (table.append()) {
        (void)table.fieldPut("NAME", std::string("Neu"));
        (void)table.fieldPut("NUM", 5.0);
        (void)table.fieldPut("FLAG", true);
        (void)table.commit();
    }
    // In the intact T this renames "anton" to "Zeta", moving its key from the front of the NAME
    // tag to the end. The lock is held until after the commit.
    if (table.goTo(2) && table.rlock()) {
        (void)table.fieldPut("NAME", std::string("Zeta"));
        (void)table.fieldPut("NUM", 99.0);
        (void)table.commit();
        table.unlock();
    }
    // Walks again after the writes, so that changed index pages are read back too.
    walk(table, 16);
}

}  // namespace velm::fuzz
