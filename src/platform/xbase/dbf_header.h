#pragma once
// The DBF file header: the 32-byte table header and the field descriptors that follow it.
// Parses what other dBase/FoxPro/Clipper writers produce and writes FoxPro-2-style tables
// (version 0x03, or 0xF5 with an FPT memo file).

#include "platform/runtime/codepage.h"
#include "platform/runtime/result.h"
#include "platform/runtime/text_page.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::xbase {

// A field as the caller describes it for a new table (DbCreate's structure array).
struct FieldDef {
    std::string name;  // up to 10 characters; stored upper case
    char type = 'C';   // C N F D L M (created); I B Y T are read only
    int length = 0;    // C up to 65535; ignored for D, L, M
    int decimals = 0;
};

// A field of an open table.
struct FieldInfo {
    std::string name;  // upper case as stored (compare without regard to case)
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0;       // within the record; the deletion flag is byte 0
    bool binary = false;  // VFP binary flag: no code-page translation
};

namespace dbf {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr unsigned char kVersionPlain = 0x03;
constexpr unsigned char kVersionFoxMemo = 0xF5;
constexpr unsigned char kMarkOem437 = 0x01;
constexpr unsigned char kMarkOem850 = 0x02;
constexpr unsigned char kMarkAnsi1252 = 0x03;
constexpr unsigned char kFlagStructuralIndex = 0x01;
constexpr char kActive = ' ';
constexpr char kDeleted = '*';
constexpr char kEndOfFile = 0x1A;

}  // namespace dbf

// The decoded table header.
struct DbfHeader {
    unsigned char version = dbf::kVersionPlain;
    int year = 0, month = 0, day = 0;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    unsigned char flags = 0;         // byte 28
    unsigned char codePageMark = 0;  // byte 29
    std::vector<FieldInfo> fields;

    bool hasMemo() const;
    bool isVisualFoxPro() const { return version >= 0x30 && version <= 0x32; }
    // The code page of the stored text, from the mark (and CA-VO's version byte).
    rt::CodePage codePage() const;
    // The code page of a mark this program converts (437, 850 and their national marks,
    // 1252; an unmarked table by the rule of codePage()); none for another page's mark
    // (852, 866, 737, ...), which codePage() reads as its family's page all the same.
    std::optional<rt::CodePage> knownCodePage() const;
    // The number of the code page of a mark this program does not convert ("852"); empty for
    // a mark it converts and for a mark no code page is known of.
    std::string_view markedCodePage() const;
    // The code page the stored text is shown in: codePage(), and for another page's mark the
    // page it names, whose letters the table's bytes stand for.
    rt::TextPage textPage() const { return rt::textPageOf(codePage(), markedCodePage()); }
    bool isAnsi() const { return codePage() == rt::CodePage::Windows1252; }
};

// Whether the field's bytes are a block number of the memo file (M, G, P, W, and B of ten
// places), not its value.
bool pointsIntoMemo(const FieldInfo& field);

// Checks a field list for creation: names, types, lengths; returns a readable message.
rt::Status validateFieldDefs(const std::vector<FieldDef>& defs);

// Builds the header of a new, empty table whose text is stored in `page` (its mark).
DbfHeader makeHeader(const std::vector<FieldDef>& defs, rt::CodePage page);
inline DbfHeader makeHeader(const std::vector<FieldDef>& defs, bool ansi)
{
    return makeHeader(defs, ansi ? rt::CodePage::Windows1252 : rt::CodePage::Oem850);
}

// Serialises the whole header area (32 bytes, descriptors, 0x0D, one 0x00 pad byte).
std::string encodeHeader(const DbfHeader& header);
// The first 32 bytes only, for the count/date update after an append.
void encodeFixedPart(const DbfHeader& header, unsigned char out[dbf::kHeaderSize]);

// Parses a header area read from the start of a file of `fileSize` bytes. Rejects
// impossible headers (record length not matching the fields, a field past the record,
// header length beyond the file) with a message naming the file.
rt::Result<DbfHeader> decodeHeader(std::string_view bytes, std::uint64_t fileSize, std::string_view fileName);

// Stamps today's date (year - 1900, as dBase-family writers do).
void stampToday(DbfHeader& header);

}  // namespace velm::xbase
