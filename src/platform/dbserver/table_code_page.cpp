#include "platform/dbserver/table_code_page.h"

#include "platform/runtime/os_file.h"
#include "platform/xbase/dbf_header.h"


namespace velm::dbs {

namespace {

// Code pages of the marks the table layer reads without converting them as their own.
struct MarkedPage {
    unsigned char mark;
    const char* page;
};
constexpr MarkedPage kOtherPages[] = {
    {0x08, "865"}, {0x13, "932"}, {0x17, "865"}, {0x1F, "852"}, {0x22, "852"}, {0x23, "852"},
    {0x24, "860"}, {0x26, "866"}, {0x64, "852"}, {0x65, "866"}, {0x66, "865"}, {0x67, "861"},
    {0x68, "895"}, {0x69, "620"}, {0x6A, "737"}, {0x6B, "857"}, {0x6C, "863"}, {0x78, "950"},
    {0x79, "949"}, {0x7A, "936"}, {0x7B, "932"}, {0x7C, "874"}, {0x7D, "1255"}, {0x7E, "1256"},
    {0xC8, "1250"}, {0xC9, "1251"}, {0xCA, "1254"}, {0xCB, "1253"},
};

rt::Result<xbase::DbfHeader> storedHeader(const std::filesystem::path& table)
{
    auto file = rt::OsFile::open(table, rt::OpenMode::ReadOnly);
    if (!file)
        return rt::failAs(file.failure(), table.filename().string() + ": " + file.error());
    unsigned char bytes[xbase::dbf::kHeaderSize] = {};
    auto read = file->readAt(0, bytes, sizeof bytes);
    if (!read)
        return rt::failAs(read.failure(), table.filename().string() + ": " + read.error());
    if (*read < sizeof bytes)
        return rt::fail(rt::ErrorKind::Damaged, table.filename().string() + ": der Tabellenkopf ist abgeschnitten");
    xbase::DbfHeader header;
    header.version = bytes[0];
    header.codePageMark = bytes[29];
    return header;
}

}  // namespace

rt::Result<TableCodePage> storedCodePage(const std::filesystem::path& table)
{
    auto header = storedHeader(table);
    if (!header)
        return header.failure();
    return header->isAnsi() ? TableCodePage::Ansi : TableCodePage::Oem;
}

rt::Result<StoredTextPage> storedTextCodePage(const std::filesystem::path& table)
{
    auto header = storedHeader(table);
    if (!header)
        return header.failure();
    StoredTextPage stored{header->knownCodePage(), header->codePageMark, {}};
    for (const MarkedPage& other : kOtherPages)
        if (other.mark == stored.mark)
            stored.markedPage = other.page;
    return stored;
}

}  // namespace velm::dbs
