// The converter's object, its output file and the table-to-XML writer: the document with
// its field list and records, and the schema file.
#include "exchange/xml_convert.h"

#include "exchange/text_conversions.h"
#include "platform/dbserver/table_code_page.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/local_time.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/text_page.h"

#include <array>
#include <cstdio>

namespace velm::exchange {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kFlushSize = 1 << 16;
constexpr auto kReportInterval = std::chrono::milliseconds(50);

// The five entities of the document, and a carriage return as a character reference so
// that an XML reader does not fold CR LF of a memo text into LF.
std::string escape(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

// XML 1.0 holds no character below 0x20 but tab, LF and CR, not even as a character
// reference: the position of the first other one, or npos.
std::size_t forbiddenControl(std::string_view value)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return i;
    }
    return std::string_view::npos;
}

std::string logicalText(std::string_view stored)
{
    if (stored.empty())
        return {};
    switch (stored.front()) {
    case 'T':
    case 't':
    case 'Y':
    case 'y': return "true";
    case 'F':
    case 'f':
    case 'N':
    case 'n': return "false";
    default: return {};
    }
}

std::filesystem::path nativeOf(const std::string& windowsPath)
{
    return rt::FileSpec(windowsPath).nativePath();
}

}  // namespace

std::string ADDBACKSLASH(std::string_view folder)
{
    // A native folder the OS gave ends in "/": that separator counts as the backslash.
    std::string text = rt::AllTrim(folder);
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    return text + '\\';
}

std::string dataSetNameOf(std::string_view fileName)
{
    std::string name = rt::Upper(fileName);
    for (auto at = name.find(".DBF"); at != std::string::npos; at = name.find(".DBF"))
        name.erase(at, 4);
    return name;
}

rt::Error failedBecause(const rt::Error& cause, const std::string& what)
{
    return rt::failAs(cause, what + ": " + rt::englishReasonText(cause) + ".");
}

struct XMLBASE::Output {
    rt::OsFile file;
    std::filesystem::path target;
    std::filesystem::path temporary;
    std::uint64_t offset = 0;
    std::string pending;  // program text not yet converted and written
};

XMLBASE::XMLBASE(std::string_view path, std::string_view sourceFile, std::string_view fileName)
{
    if (auto p = rt::RTrim(path); !p.empty())
        FILEPATH(p);
    if (auto s = rt::RTrim(sourceFile); !s.empty())
        sourceFile_ = s;
    if (auto f = rt::RTrim(fileName); !f.empty())
        FILENAME(f);
}

XMLBASE::~XMLBASE()
{
    CLOSE();
    dropOutput();
}

void XMLBASE::MAKEDBPATHNEU(std::string_view path, std::string_view sourceFile)
{
    if (auto p = rt::RTrim(path); !p.empty())
        FILEPATH(p);
    if (auto s = rt::RTrim(sourceFile); !s.empty())
        sourceFile_ = s;
}

std::string XMLBASE::shownTarget() const
{
    return rt::FileSpec(FULLPATH()).shownPath();
}

std::string XMLBASE::shownSource() const
{
    return rt::FileSpec(SOURCEFILE()).shownPath();
}

void XMLBASE::report(const std::string& text, bool force)
{
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastReport_ < kReportInterval)
        return;
    lastReport_ = now;
    if (status_)
        status_(text);
    if (yield_)
        yield_();
}

rt::Status XMLBASE::OPENDBF()
{
    CLOSE();
    const std::string source = SOURCEFILE();
    // The records are written in the order the file holds them: the table opens without its
    // index (the driver "DBFNTX"), so that a damaged or missing index does not stand in the way.
    auto server = std::make_unique<dbs::DbServer>();
    if (!server->open(dbs::OpenSpec{nativeOf(source), true, true, "DBFNTX"}))
        return failedBecause(server->statusError(), "The table " + shownSource() + " cannot be opened");
    // A header counting more records than the file holds whole (a cut file): what is missing
    // or cut off would be left out of the document without a word.
    if (server->isDamaged())
        return rt::fail(rt::ErrorKind::Damaged,
                        "The table " + shownSource() + " is damaged: its header counts more records than the " +
                            "file holds whole (" + std::to_string(server->LASTREC()) +
                            "). Have it repaired first (at Velm's start or with \"VelmTables repair\"); the " +
                            "document was not written.");
    std::vector<XmlField> fields;
    for (int i = 1; i <= server->FCOUNT(); ++i) {
        const auto info = server->fieldInfo(i);
        if (std::string_view("CNDLM").find(info.type) == std::string_view::npos)
            return rt::fail(rt::ErrorKind::Invalid,
                            "The field " + info.name + " of " + shownSource() + " has the type " +
                                std::string(1, info.type) +
                                ", which the converter cannot write (only C, N, D, L, M).");
        fields.push_back({info.name, info.type, info.length, info.decimals});
    }
    fields_ = std::move(fields);
    CDATASETNAME = dataSetNameOf(sourceFile_);
    auto codePage = dbs::storedTextCodePage(server->filePath());
    if (!codePage)
        return failedBecause(codePage.failure(), "The table " + shownSource() + " cannot be read");
    // A table of another code page than these is refused rather than read as one of them,
    // which would write other characters than the table holds.
    if (!codePage->page) {
        char mark[8];
        std::snprintf(mark, sizeof mark, "0x%02X", codePage->mark);
        return rt::fail(rt::ErrorKind::Invalid,
                        "The table " + shownSource() + " is marked as a table of " +
                            (codePage->markedPage.empty() ? std::string("an unknown code page")
                                                          : "code page " + codePage->markedPage) +
                            " (mark " + mark + " in its header); the converter converts only tables of code page " +
                            std::string(kOem437CodePage) + ", " + std::string(kOemCodePage) + " and " +
                            std::string(kAnsiCodePage) + ". Nothing was written.");
    }
    page_ = *codePage->page;
    server_ = std::move(server);
    return {};
}

void XMLBASE::CLOSE()
{
    if (server_)
        server_->CLOSE();
    server_.reset();
}

std::string XMLBASE::XMLFIELDTYPE(const XmlField& field)
{
    const std::string len = std::to_string(field.length);
    const std::string dec = std::to_string(field.decimals);
    switch (field.type) {
    case 'C': return "type=\"string\"  len=\"" + len + "\" ";
    case 'M': return "type=\"memo\" ";
    case 'N':
        return std::string("type=\"") + (field.decimals > 0 ? "real\" " : "int\" ") + " len=\"" + len +
               "\" dec=\"" + dec + "\" ";
    case 'L': return "type=\"bool\" ";
    case 'D': return "type=\"datetime\" ";
    default: return "type=\"\" ";
    }
}

std::string XMLBASE::XMLFIELDTYPEXSD(const XmlField& field)
{
    // The types of the values as the document holds them: a number of any width, a date
    // as its eight digits (the schema file's own type kDateType).
    switch (field.type) {
    case 'N': return field.decimals > 0 ? "type=\"xs:decimal\" " : "type=\"xs:integer\" ";
    case 'L': return "type=\"xs:boolean\" ";
    case 'D': return "type=\"" + std::string(kDateType) + "\" ";
    default: return "type=\"xs:string\" ";
    }
}

std::string XMLBASE::tableTextAsUtf8(std::string_view programText) const
{
    return rt::tableTextToUtf8(programText, page_);
}

std::string_view XMLBASE::codePageText() const
{
    switch (page_) {
    case rt::CodePage::Oem850: return kOemCodePage;
    case rt::CodePage::Oem437: return kOem437CodePage;
    case rt::CodePage::Windows1252: break;
    }
    return kAnsiCodePage;
}

// ---- output ------------------------------------------------------------------------

rt::Status XMLBASE::openOutput()
{
    dropOutput();
    const std::string full = FULLPATH();
    if (full.size() <= 3)
        return rt::fail(rt::ErrorKind::Invalid, "The file name \"" + full + "\" is too short.");
    auto output = std::make_unique<Output>();
    output->target = nativeOf(full);
    if (auto allowed = rt::mayReplace(output->target); !allowed)
        return failedBecause(allowed.failure(), "The file " + shownTarget() + " cannot be replaced");
    output->temporary = output->target;
    output->temporary += ".tmp";
    auto file = rt::OsFile::create(output->temporary, true);
    if (!file)
        return failedBecause(file.failure(), "The file " + shownTarget() + " cannot be created");
    output->file = std::move(file.value());
    output_ = std::move(output);
    indent_ = 0;
    return {};
}

rt::Status XMLBASE::writeLine(std::string_view programText, int step)
{
    return writeUtf8Line(STR2UTF8(programText), step);
}

rt::Status XMLBASE::writeUtf8Line(std::string_view utf8, int step)
{
    if (!output_)
        return {};
    unsigned blanks = indent_;
    if (step == -1 && indent_ > 0)
        blanks = indent_ - 1;
    output_->pending.append(4 * blanks, ' ');
    output_->pending += utf8;
    output_->pending += kCrLf;
    if (step == 1)
        ++indent_;
    else if (step == -1 && indent_ > 0)
        --indent_;
    if (output_->pending.size() < kFlushSize)
        return {};
    const std::string bytes = std::move(output_->pending);
    output_->pending.clear();
    if (auto written = output_->file.writeAt(output_->offset, bytes.data(), bytes.size()); !written)
        return failedBecause(written.failure(), "The file " + shownTarget() + " cannot be written");
    output_->offset += bytes.size();
    return {};
}

rt::Status XMLBASE::finishOutput()
{
    if (!output_)
        return {};
    const std::string bytes = std::move(output_->pending);
    output_->pending.clear();
    rt::Status done = output_->file.writeAt(output_->offset, bytes.data(), bytes.size());
    if (done)
        done = output_->file.sync();
    output_->file.close();
    if (done)
        done = rt::replaceWith(output_->temporary, output_->target);
    if (!done) {
        rt::Status failure =
            failedBecause(done.failure(), "The file " + shownTarget() + " cannot be written");
        dropOutput();
        return failure;
    }
    output_.reset();
    return {};
}

void XMLBASE::dropOutput()
{
    if (!output_)
        return;
    output_->file.close();
    (void)rt::removeFile(output_->temporary);
    output_.reset();
}

// ---- the document ------------------------------------------------------------------

rt::Result<std::string> XMLBASE::fieldValue(int position, const XmlField& field) const
{
    std::string value;
    switch (field.type) {
    case 'N':
    case 'D': value = rt::AllTrim(server_->storedField(position)); break;
    case 'L': value = logicalText(rt::AllTrim(server_->storedField(position))); break;
    default: {
        const auto stored = server_->FIELDGET(position);
        if (const auto* text = std::get_if<std::string>(&stored))
            value = rt::RTrim(*text);
    }
    }
    // A value the files cannot give (a damaged memo block, a record that cannot be read)
    // reads blank: the document must not pass it on as an empty field.
    if (auto read = server_->lastRead(); !read)
        return rt::failAs(read.failure(), "The field " + field.name + " of record " +
                                              std::to_string(server_->RECNO()) + " of " + shownSource() +
                                              " cannot be read: " + rt::englishReasonText(read.failure()) +
                                              ". The document was not written.");
    return value;
}

rt::Status XMLBASE::CREATEPAGE()
{
    if (!server_ || !server_->isOpen())
        return rt::fail(rt::ErrorKind::Invalid, "The table " + shownSource() + " is not open.");
    if (auto opened = openOutput(); !opened)
        return opened;
    auto fail = [this](rt::Status status) {
        dropOutput();
        return status;
    };
    const std::string& name = CDATASETNAME;
    rt::Status step = writeLine("<?xml version=\"1.0\" encoding=\"utf-8\" ?>", -1);
    if (step)
        step = writeLine("<ZODedoVuz>", 1);
    if (step)
        step = writeLine("<Table Name=\"" + name + "\" CodePage=\"" + std::string(codePageText()) + "\">", 1);
    for (const auto& field : fields_) {
        if (!step)
            break;
        step =
            writeLine("<Field Name=\"" + field.name + "\" " + XMLFIELDTYPE(field) + "minOccurs=\"0\" />", 0);
    }
    if (step)
        step = writeLine("</Table>", -1);
    if (!step)
        return fail(step);

    const std::uint32_t count = server_->LASTREC();
    const std::string of = " of " + std::to_string(count);
    std::uint32_t number = 0;
    std::string line;
    server_->GOTOP();
    while (!server_->eof()) {
        ++number;
        report("Processing record " + std::to_string(number) + of);
        // A deleted record is one the programs no longer show, whether this process hides
        // deleted records or not: the document holds only live ones.
        if (server_->deleted()) {
            server_->SKIP(1);
            continue;
        }
        if (step = writeLine("<" + name + ">", 1); !step)
            return fail(step);
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const XmlField& field = fields_[i];
            if (field.type == 'M' && !LMEMO)
                continue;
            auto read = fieldValue(static_cast<int>(i + 1), field);
            if (!read)
                return fail(read.failure());
            const std::string& value = read.value();
            // A blank number, date or logical has no element: an empty one is none of
            // these types, and the reader leaves a missing field blank.
            if (value.empty() && (field.type == 'N' || field.type == 'D' || field.type == 'L'))
                continue;
            // A number another program stored in a form the field's type does not take ("12.5"
            // in a field without decimals) would make a document that neither this program
            // nor its schema reads back.
            if (field.type == 'N' && !storedNumber(value, field))
                return fail(rt::fail(rt::ErrorKind::Invalid,
                                     "The field " + field.name + " of record " + std::to_string(server_->RECNO()) +
                                         " of " + shownSource() + " holds \"" + value + "\", which its type N(" +
                                         std::to_string(field.length) + "," + std::to_string(field.decimals) +
                                         ") cannot hold. The document was not written."));
            if (const auto at = forbiddenControl(value); at != std::string::npos) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(value[at]));
                return fail(
                    rt::fail(rt::ErrorKind::Invalid,
                             "The field " + field.name + " of record " + std::to_string(server_->RECNO()) +
                                 " of " + shownSource() + " holds the control character " + code +
                                 ", which an XML document cannot hold. The document was not written."));
            }
            line = "<" + field.name + ">" + escape(tableTextAsUtf8(value)) + "</" + field.name + ">";
            if (step = writeUtf8Line(line, 0); !step)
                return fail(step);
        }
        if (step = writeLine("</" + name + ">", -1); !step)
            return fail(step);
        server_->SKIP(1);
    }
    if (step = writeLine("</ZODedoVuz>", -1); !step)
        return fail(step);
    report("Processing record " + std::to_string(number) + of, true);
    return finishOutput();
}

// ---- the schema file ---------------------------------------------------------------

rt::Status XMLBASE::OPENPAGEXSD()
{
    if (auto opened = openOutput(); !opened)
        return opened;
    static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The time of day is the local one, with the local zone's offset from UTC.
    const rt::LocalTime local = rt::localNow();
    const rt::Date& day = local.date;
    const long offset = local.utcOffsetSeconds;
    const long offsetMinutes = (offset < 0 ? -offset : offset) / 60;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d GMT%c%02ld%02ld", local.hour, local.minute, local.second,
                  offset < 0 ? '-' : '+', offsetMinutes / 60, offsetMinutes % 60);
    const std::string comment = std::string("<!-- xml schema Generated from xml Document on ") +
                                kDays[static_cast<std::size_t>(day.dayOfWeek() - 1)] + " on " +
                                kMonths[static_cast<std::size_t>(day.month() - 1)] + " " +
                                std::to_string(day.day()) + " " + std::to_string(day.year()) + " " + clock +
                                " -->";
    // Besides the records, the schema describes the document's field lists (<Table> with
    // its <Field> lines and their attributes) and the dates' eight digits, so that a
    // document validates against the schema written over its table.
    const std::vector<std::string> lines{
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" elementFormDefault=\"qualified\" "
        "attributeFormDefault=\"unqualified\">",
        comment,
        "<xs:simpleType name=\"" + std::string(kDateType) + "\">",
        "<xs:restriction base=\"xs:string\">",
        "<xs:pattern value=\"[0-9]{8}\" />",
        "</xs:restriction>",
        "</xs:simpleType>",
        "<xs:element name=\"ZODedoVuz\">",
        "<xs:complexType>",
        "<xs:sequence>",
        "<xs:element name=\"Table\" minOccurs=\"0\" maxOccurs=\"unbounded\">",
        "<xs:complexType>",
        "<xs:sequence>",
        "<xs:element name=\"Field\" minOccurs=\"0\" maxOccurs=\"unbounded\">",
        "<xs:complexType>",
        "<xs:anyAttribute processContents=\"skip\" />",
        "</xs:complexType>",
        "</xs:element>",
        "</xs:sequence>",
        "<xs:anyAttribute processContents=\"skip\" />",
        "</xs:complexType>",
        "</xs:element>"};
    for (const std::string& line : lines) {
        if (auto step = writeLine(line, 0); !step) {
            dropOutput();
            return step;
        }
    }
    return {};
}

rt::Status XMLBASE::WRITESCHEMAXSD()
{
    if (!output_)
        return {};
    std::vector<std::string> lines{"<xs:element name=\"" + CDATASETNAME + "\" minOccurs=\"0\" maxOccurs=\"unbounded\">",
                                   "<xs:complexType>", "<xs:sequence>"};
    for (const auto& field : fields_)
        lines.push_back("<xs:element name=\"" + field.name + "\" " + XMLFIELDTYPEXSD(field) +
                        "minOccurs=\"0\" />");
    for (const char* closing : {"</xs:sequence>", "</xs:complexType>", "</xs:element>"})
        lines.emplace_back(closing);
    for (const auto& line : lines) {
        if (auto step = writeLine(line, 0); !step) {
            dropOutput();
            return step;
        }
    }
    return {};
}

rt::Status XMLBASE::CLOSEPAGEXSD()
{
    if (!output_)
        return {};
    for (const char* line : {"</xs:sequence>", "</xs:complexType>", "</xs:element>", "</xs:schema>"}) {
        if (auto step = writeLine(line, 0); !step) {
            dropOutput();
            return step;
        }
    }
    return finishOutput();
}

}  // namespace velm::exchange
