/*
 * Converts between the raw header area of an xBase table and a DbfHeader, and checks and lays out
 * the fields of a table about to be created. For a new table the path runs from
 * validateFieldDefs() through makeHeader() to encodeHeader(); makeHeader() does no checking of its
 * own and relies on the first step. decodeHeader() goes the other way and hands out a header only
 * when the field lengths add up to the stored record length. The code page queries work from the
 * mark and the version byte held in the DbfHeader, so they answer alike for a decoded header and a
 * newly built one.
 */
#include "platform/xbase/dbf_header.h"

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/byte_order.h"
#include "platform/runtime/date.h"
#include "platform/xbase/file_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace velm::xbase {
namespace {

// Consulted by codePage() for marks that knownCodePage() cannot place; true puts the mark in the
// DOS family. 0x13 is cut out of the range, so page 932 counts as Windows under this mark just as
// it does under 0x7B.
bool isOemMark(unsigned char mark)
{
    return mark == 0x01 || mark == 0x02 || (mark >= 0x08 && mark <= 0x26 && mark != 0x13) || mark == 0x37 ||
           (mark >= 0x64 && mark <= 0x6C);
}

// Length a created field of this type occupies, or 0 when the caller's length counts.
int fixedLength(char type)
{
    switch (type) {
    case 'D': return 8;
    case 'L': return 1;
    case 'M': return 10;
    // 0 can serve as the signal for "no fixed length" because a field of 0 bytes is refused both
    // on creation and on reading.
    default: return 0;
    }
}

}  // namespace

// The letter B is ambiguous: dBase stores a ten-digit memo block number under it, Visual FoxPro an
// 8-byte double. The length tells the two apart.
bool pointsIntoMemo(const FieldInfo& field)
{
    return field.type == 'M' || field.type == 'G' || field.type == 'P' || field.type == 'W' ||
           (field.type == 'B' && field.length == 10);
}

// Looks at the field list, not at the version byte, because makeHeader() calls it to choose that
// byte. The fields must be in place first; an empty list gives false.
bool DbfHeader::hasMemo() const
{
    return std::any_of(fields.begin(), fields.end(), pointsIntoMemo);
}

std::optional<rt::CodePage> DbfHeader::knownCodePage() const
{
    // The DOS marks of the 437 and 850 families (the national drivers' among them) and the
    // Windows-1252 marks.
    static constexpr unsigned char k437[] = {0x01, 0x09, 0x0D, 0x0F, 0x11, 0x15, 0x18, 0x19, 0x1B};
    static constexpr unsigned char k850[] = {0x02, 0x0A, 0x0E, 0x10, 0x12, 0x14, 0x16, 0x1A, 0x25, 0x37};
    static constexpr unsigned char k1252[] = {0x03, 0x57, 0x58, 0x59};
    const auto in = [this](const auto& marks) {
        return std::find(std::begin(marks), std::end(marks), codePageMark) != std::end(marks);
    };
    if (in(k437))
        return rt::CodePage::Oem437;
    if (in(k850))
        return rt::CodePage::Oem850;
    if (in(k1252))
        return rt::CodePage::Windows1252;
    // This test has to precede the version rule. A table with version 0x07 and mark 0xC9 names a
    // page of its own and must not be taken for Windows-1252 on the strength of its version.
    if (codePageMark != 0)
        return std::nullopt;
    // Unmarked: CA-VO marks ANSI tables with version 0x07/0x87; DOS-era files are OEM.
    if (version == 0x07 || version == 0x87)
        return rt::CodePage::Windows1252;
    return rt::CodePage::Oem850;
}

std::string_view DbfHeader::markedCodePage() const
{
    struct MarkedPage {
        unsigned char mark;
        std::string_view page;
    };
    // No mark here also appears in the three lists of knownCodePage(). Keep it that way when
    // adding one, since textPage() would otherwise be given a foreign page for a mark that is
    // converted.
    static constexpr MarkedPage kOtherPages[] = {
        {0x08, "865"}, {0x13, "932"}, {0x17, "865"}, {0x1F, "852"}, {0x22, "852"}, {0x23, "852"},
        {0x24, "860"}, {0x26, "866"}, {0x64, "852"}, {0x65, "866"}, {0x66, "865"}, {0x67, "861"},
        {0x68, "895"}, {0x69, "620"}, {0x6A, "737"}, {0x6B, "857"}, {0x6C, "863"}, {0x78, "950"},
        {0x79, "949"}, {0x7A, "936"}, {0x7B, "932"}, {0x7C, "874"}, {0x7D, "1255"}, {0x7E, "1256"},
        {0xC8, "1250"}, {0xC9, "1251"}, {0xCA, "1254"}, {0xCB, "1253"},
    };
    for (const MarkedPage& other : kOtherPages)
        if (other.mark == codePageMark)
            return other.page;
    return {};
}

// Gives a page in every case, by falling back from the exact page to its family. Mark 0x65 (866)
// is read as Oem850 and 0xC9 (1251) as Windows1252; a mark in none of the tables, such as 0x05,
// also ends as Windows1252.
rt::CodePage DbfHeader::codePage() const
{
    if (const auto known = knownCodePage())
        return *known;
    return isOemMark(codePageMark) ? rt::CodePage::Oem850 : rt::CodePage::Windows1252;
}

rt::Status validateFieldDefs(const std::vector<FieldDef>& defs)
{
    if (defs.empty())
        return rt::fail(rt::ErrorKind::Invalid, "Eine Tabelle braucht mindestens ein Feld");
    // The header length is a 16-bit number. 2046 fields need 32 + 2046 * 32 + 2 = 65506 bytes,
    // while 2047 would need 65538 and no longer fit.
    if (defs.size() > 2046)
        return rt::fail(rt::ErrorKind::Invalid, "Zu viele Felder f\xFCr eine Tabelle");
    std::set<std::string> seen;
    // Starts at 1 for the deletion flag that precedes the first field in a record.
    std::size_t recordLength = 1;
    for (const auto& def : defs) {
        const std::string name = rt::upperAscii(def.name);
        // Ten is the limit because encodeHeader() copies no more than ten bytes of a name; a
        // longer one would be cut and could then collide with another field.
        if (name.empty() || name.size() > 10)
            return rt::fail(rt::ErrorKind::Invalid,
                            "Ung\xFCltiger Feldname \"" + def.name + "\" (1 bis 10 Zeichen)");
        // The cast matters: a char above 0x7F may be negative, and isalpha() is undefined for
        // negative values other than EOF.
        if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_')
            return rt::fail(rt::ErrorKind::Invalid, "Ung\xFCltiger Feldname \"" + def.name + "\"");
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                return rt::fail(rt::ErrorKind::Invalid, "Ung\xFCltiger Feldname \"" + def.name + "\"");
        // The set holds upper-case names, so "Name" and "NAME" count as the same field.
        if (!seen.insert(name).second)
            return rt::fail(rt::ErrorKind::Invalid, "Das Feld \"" + def.name + "\" kommt doppelt vor");
        const char type = rt::upperAscii(def.type);
        int length = def.length;
        switch (type) {
        case 'C':
            if (length < 1 || length > 65535)
                return rt::fail(rt::ErrorKind::Invalid,
                                "Feld \"" + def.name + "\": die L\xE4nge muss 1 bis 65535 sein");
            break;
        case 'N':
        case 'F':
            if (length < 1 || length > 20)
                return rt::fail(rt::ErrorKind::Invalid, "Feld \"" + def.name + "\": die L\xE4nge muss 1 bis 20 sein");
            // Decimals need room for the point and one digit before it: N 5 takes up to 3
            // decimals, N 3 up to 1. The separate test for more than 0 lets N 1 without decimals
            // through, where length - 2 is negative.
            if (def.decimals < 0 || (def.decimals > 0 && def.decimals > length - 2))
                return rt::fail(rt::ErrorKind::Invalid,
                                "Feld \"" + def.name + "\": ung\xFCltige Zahl der Nachkommastellen");
            break;
        case 'D':
        case 'L':
        // The caller's length is replaced without a message, so the sum below counts the same
        // bytes that makeHeader() will lay out.
        case 'M': length = fixedLength(type); break;
        default:
            return rt::fail(rt::ErrorKind::Invalid, "Feld \"" + def.name + "\": der Typ \"" +
                                                        std::string(1, def.type) + "\" kann nicht angelegt werden");
        }
        recordLength += static_cast<std::size_t>(length);
    }
    if (recordLength > 65535)
        return rt::fail(rt::ErrorKind::Invalid, "Der Datensatz der Tabelle w\xFCrde l\xE4nger als 65535 Byte");
    return {};
}

// Expects a list that validateFieldDefs() has accepted, since the 16-bit casts below check
// nothing. For C 20, N 10 and D the offsets come out as 1, 21 and 31, the record length as 39 and
// the header length as 32 + 3 * 32 + 2 = 130.
DbfHeader makeHeader(const std::vector<FieldDef>& defs, rt::CodePage page)
{
    DbfHeader header;
    switch (page) {
    case rt::CodePage::Windows1252: header.codePageMark = dbf::kMarkAnsi1252; break;
    case rt::CodePage::Oem850: header.codePageMark = dbf::kMarkOem850; break;
    case rt::CodePage::Oem437: header.codePageMark = dbf::kMarkOem437; break;
    }
    int offset = 1;
    for (const auto& def : defs) {
        FieldInfo field;
        field.name = rt::upperAscii(def.name);
        field.type = rt::upperAscii(def.type);
        const int fixed = fixedLength(field.type);
        field.length = fixed ? fixed : def.length;
        field.decimals = (field.type == 'N' || field.type == 'F') ? def.decimals : 0;
        field.offset = offset;
        offset += field.length;
        header.fields.push_back(field);
    }
    // Must follow the loop, because hasMemo() scans the fields just added.
    header.version = header.hasMemo() ? dbf::kVersionFoxMemo : dbf::kVersionPlain;
    header.recordLength = static_cast<std::uint16_t>(offset);
    // The 2 extra bytes are the 0x0D terminator and the zero pad byte that encodeHeader() puts
    // after the descriptors.
    header.headerLength =
        static_cast<std::uint16_t>(dbf::kHeaderSize + dbf::kDescriptorSize * defs.size() + 2);
    stampToday(header);
    return header;
}

// Keeps the full year in the header; encodeFixedPart() subtracts 1900 when the bytes are written.
void stampToday(DbfHeader& header)
{
    const rt::Date today = rt::today();
    header.year = today.year();
    header.month = today.month();
    header.day = today.day();
}

void encodeFixedPart(const DbfHeader& header, unsigned char out[dbf::kHeaderSize])
{
    // Clears the whole block first, so the bytes not assigned below are written as zero and not as
    // whatever the caller's buffer held.
    std::memset(out, 0, dbf::kHeaderSize);
    out[0] = header.version;
    // One byte holds the years since 1900, so 2024 is stored as 124. Years outside 1900 to 2155
    // are pulled to the nearest end instead of wrapping.
    out[1] = static_cast<unsigned char>(std::clamp(header.year - 1900, 0, 255));
    out[2] = static_cast<unsigned char>(header.month);
    out[3] = static_cast<unsigned char>(header.day);
    rt::putLe32(out + 4, header.recordCount);
    rt::putLe16(out + 8, header.headerLength);
    rt::putLe16(out + 10, header.recordLength);
    out[28] = header.flags;
    out[29] = header.codePageMark;
}

// headerLength sizes the buffer and must already cover the fixed part and one descriptor per
// field, as makeHeader() sets it; the copies below do not check against the end.
std::string encodeHeader(const DbfHeader& header)
{
    std::string bytes(header.headerLength, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    encodeFixedPart(header, p);
    std::size_t at = dbf::kHeaderSize;
    for (const auto& field : header.fields) {
        unsigned char* d = p + at;
        // Copies at most ten bytes, so byte 10 of the descriptor stays zero and ends the name.
        std::memcpy(d, field.name.data(), std::min<std::size_t>(field.name.size(), 10));
        d[11] = static_cast<unsigned char>(field.type);
        if (header.isVisualFoxPro())
            rt::putLe32(d + 12, static_cast<std::uint32_t>(field.offset));
        // A Character length is split over both bytes: 300 is 0x012C, stored as 0x2C here and 0x01
        // in the decimals byte. The other types keep their decimals there.
        d[16] = static_cast<unsigned char>(field.length & 0xFF);
        d[17] = field.type == 'C' ? static_cast<unsigned char>(field.length >> 8)
                                  : static_cast<unsigned char>(field.decimals);
        at += dbf::kDescriptorSize;
    }
    if (at < bytes.size())
        p[at] = 0x0D;
    return bytes;
}

rt::Result<DbfHeader> decodeHeader(std::string_view bytes, std::uint64_t fileSize, std::string_view fileName)
{
    const std::string where = "Tabelle \"" + std::string(fileName) + "\": ";
    if (fileSize == 0)
        return rt::fail(rt::ErrorKind::Damaged, where + "die Datei ist leer");
    if (bytes.size() < dbf::kHeaderSize || fileSize < dbf::kHeaderSize)
        return rt::fail(rt::ErrorKind::Damaged, where + "die Datei ist zu kurz f\xFCr eine dBase-Tabelle");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    DbfHeader header;
    header.version = p[0];
    // Reads both ways of writing the year. 124 gives 2024 and 24 gives 2024 as well, while 95
    // gives 1995; the turning point is 80.
    header.year = p[1] >= 100 ? 1900 + p[1] : (p[1] < 80 ? 2000 + p[1] : 1900 + p[1]);
    header.month = p[2];
    header.day = p[3];
    header.recordCount = rt::getLe32(p + 4);
    header.headerLength = rt::getLe16(p + 8);
    header.recordLength = rt::getLe16(p + 10);
    header.flags = p[28];
    header.codePageMark = p[29];

    static constexpr unsigned char kKnownVersions[] = {0x02, 0x03, 0x04, 0x05, 0x07, 0x30, 0x31, 0x32,
                                                       0x43, 0x63, 0x83, 0x87, 0x8B, 0xCB, 0xF5, 0xFB};
    if (std::find(std::begin(kKnownVersions), std::end(kKnownVersions), header.version) ==
        std::end(kKnownVersions))
        return rt::fail(rt::ErrorKind::Damaged, where + "die Tabellenversion ist unbekannt");
    // The smallest header accepted is the fixed part, one descriptor and the terminator: 65 bytes.
    if (header.headerLength < dbf::kHeaderSize + dbf::kDescriptorSize + 1)
        return rt::fail(rt::ErrorKind::Damaged, where + "die L\xE4nge des Kopfes ist unm\xF6glich");
    if (header.headerLength > fileSize)
        return rt::fail(rt::ErrorKind::Damaged, where + "der Kopf ist l\xE4nger als die Datei");
    if (header.recordLength < 2)
        return rt::fail(rt::ErrorKind::Damaged, where + "die Satzl\xE4nge ist unm\xF6glich");
    // The caller may have passed fewer bytes than the header claims. Past this point the
    // descriptor loop can rely on headerLength as its bound.
    if (bytes.size() < header.headerLength)
        return rt::fail(rt::ErrorKind::Damaged, where + "der Kopf konnte nicht gelesen werden");

    const bool vfp = header.isVisualFoxPro();
    int offset = 1;
    std::set<std::string> names;
    // Ends at the 0x0D terminator or, if there is none, at the last whole descriptor within the
    // header. Whatever follows the terminator is ignored.
    for (std::size_t at = dbf::kHeaderSize; at + dbf::kDescriptorSize <= header.headerLength;
         at += dbf::kDescriptorSize) {
        const unsigned char* d = p + at;
        if (d[0] == 0x0D)
            break;
        FieldInfo field;
        std::size_t nameLength = 0;
        // Takes up to 11 bytes because a name in a foreign file may fill its place without a
        // closing zero.
        while (nameLength < 11 && d[nameLength] != 0)
            ++nameLength;
        field.name = rt::upperAscii(std::string_view(reinterpret_cast<const char*>(d), nameLength));
        while (!field.name.empty() && field.name.back() == ' ')
            field.name.pop_back();
        field.type = rt::upperAscii(static_cast<char>(d[11]));
        field.length = d[16];
        field.decimals = d[17];
        if (field.type == 'C') {
            // The reverse of encodeHeader(): bytes 0x2C and 0x01 give 44 + 256 = 300. The second
            // byte is then part of the length, so the decimals are reset.
            field.length = d[16] + 256 * d[17];
            field.decimals = 0;
        }
        field.binary = vfp && (d[18] & 0x04);
        // The offset is summed from the lengths; the one Visual FoxPro stores in the descriptor is
        // not consulted.
        field.offset = offset;
        if (field.name.empty())
            return rt::fail(rt::ErrorKind::Damaged, where + "ein Feld hat keinen Namen");
        // The name of a field in a damaged header may be any bytes: it is quoted only when
        // it can be read.
        const std::string shown =
            isReadableFileText(field.name) ? "Feld \"" + field.name + "\"" : std::string("ein Feld mit unlesbarem Namen");
        if (field.length < 1)
            return rt::fail(rt::ErrorKind::Damaged, where + shown + " hat die L\xE4nge 0");
        static constexpr std::string_view kKnownTypes = "CNFDLMIBYTGPWVQ0";
        if (kKnownTypes.find(field.type) == std::string_view::npos)
            return rt::fail(rt::ErrorKind::Damaged, where + shown + " hat einen unbekannten Typ");
        if (!names.insert(field.name).second)
            return rt::fail(rt::ErrorKind::Damaged, where + shown + " kommt doppelt vor");
        offset += field.length;
        if (offset > header.recordLength)
            return rt::fail(rt::ErrorKind::Damaged, where + "die Felder sind l\xE4nger als der Satz");
        header.fields.push_back(std::move(field));
    }
    if (header.fields.empty())
        return rt::fail(rt::ErrorKind::Damaged, where + "die Tabelle hat keine Felder");
    // Both directions matter: the loop has already stopped fields that overrun the record, and
    // this catches records with bytes that belong to no field.
    if (offset != header.recordLength)
        return rt::fail(rt::ErrorKind::Damaged, where + "die Satzl\xE4nge passt nicht zu den Feldern");
    return header;
}

}  // namespace velm::xbase
