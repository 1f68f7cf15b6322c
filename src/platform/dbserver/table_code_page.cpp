/*
 * Answers which code page a table's text is stored in from two bytes of its header, read through a
 * plain read-only file handle; both public functions share that read and differ in how finely they
 * answer.
 */
#include "platform/dbserver/table_code_page.h"

#include "platform/runtime/file_naming.h"
#include "platform/runtime/os_file.h"
#include "platform/xbase/dbf_header.h"


namespace velm::dbs {

namespace {

rt::Result<xbase::DbfHeader> storedHeader(const std::filesystem::path& table)
{
    auto file = rt::OsFile::open(table, rt::OpenMode::ReadOnly);
    if (!file)
        return rt::namingFile(table.filename().string(), file.failure());
    unsigned char bytes[xbase::dbf::kHeaderSize] = {};
    auto read = file->readAt(0, bytes, sizeof bytes);
    if (!read)
        return rt::namingFile(table.filename().string(), read.failure());
    // A short read is no failure of readAt; without this check the buffer's zeros would pass for
    // header bytes.
    if (*read < sizeof bytes)
        return rt::fail(rt::ErrorKind::Damaged, table.filename().string() + ": der Tabellenkopf ist abgeschnitten");
    // Only these two fields are filled, so callers may ask the header nothing that rests on
    // others.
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
    // Whatever isAnsi() denies counts as Oem here, whichever page its mark names.
    return header->isAnsi() ? TableCodePage::Ansi : TableCodePage::Oem;
}

rt::Result<StoredTextPage> storedTextCodePage(const std::filesystem::path& table)
{
    auto header = storedHeader(table);
    if (!header)
        return header.failure();
    return StoredTextPage{header->knownCodePage(), header->codePageMark, std::string(header->markedCodePage())};
}

}  // namespace velm::dbs
