// The XML-to-table reader: a converter document read back into a new ANSI table. The
// document is walked twice with Qt's stream reader: first only to check it (well-formed,
// the converter's layout, safe names, every value fits its field), then to fill the new
// table, which is written under a temporary name and takes its own name at the end.
#include "exchange/xml_convert.h"

#include "exchange/text_conversions.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"

#include <QXmlStreamReader>

#include <cstdio>
#include <optional>
#include <unordered_map>

namespace velm::exchange {

namespace {

constexpr std::size_t kReadChunk = 1 << 16;
// The widest character field a table holds (its length in the descriptor's two bytes).
constexpr int kMaxTextLength = 65535;

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isSafeName(std::string_view name, std::size_t maximum)
{
    if (name.empty() || name.size() > maximum)
        return false;
    for (char c : name)
        if (!isNameChar(c))
            return false;
    return true;
}

// Program text (Windows-1252) of the reader's UTF-16 text; ASCII needs no conversion.
std::string programText(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    for (unsigned char c : bytes)
        if (c >= 0x80)
            return CONVUTF82ANSI(bytes);
    return std::string(bytes);
}

// A text value of the document as the program text that stores exactly its characters in a
// table of the code page: an OEM table's characters that Windows-1252 lacks go through the
// program text's one-to-one map of the table's bytes. None when a character of the value is
// not in the code page; `missing` then names the first such one ("U+0131").
std::optional<std::string> tableText(QStringView text, dbs::TableCodePage codePage, std::string& missing)
{
    const rt::CodePage page = dbs::textPageOf(codePage);
    std::string bytes;
    for (const char32_t character : text.toUcs4()) {
        std::string utf8;
        rt::appendUtf8(utf8, character);
        const std::string byte = rt::fromUtf8(utf8, page);
        if (rt::toUtf8(byte, page) != utf8) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
            missing = code;
            return std::nullopt;
        }
        bytes += byte;
    }
    return rt::convert(bytes, page, rt::CodePage::Windows1252);
}

// The number of a table's code page as the document names it.
std::string_view codePageName(dbs::TableCodePage codePage)
{
    switch (codePage) {
    case dbs::TableCodePage::Oem: return kOemCodePage;
    case dbs::TableCodePage::Oem437: return kOem437CodePage;
    case dbs::TableCodePage::Ansi: break;
    }
    return kAnsiCodePage;
}

std::string attribute(const QXmlStreamReader& xml, const char* name)
{
    return programText(xml.attributes().value(QLatin1StringView(name)));
}

int number(const std::string& text, bool& ok)
{
    const std::string digits = rt::AllTrim(text);
    ok = !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
    return ok ? std::stoi(digits) : 0;
}

// A field description of the schema part, checked for what the table layer accepts.
rt::Result<XmlField> decodeField(const QXmlStreamReader& xml)
{
    XmlField field;
    field.name = attribute(xml, "Name");
    const std::string type = attribute(xml, "type");
    if (!isSafeName(field.name, 10))
        return rt::fail(rt::ErrorKind::Invalid,
                        "the field name \"" + field.name + "\" is not 1 to 10 letters, digits or \"_\"");
    bool lengthOk = false;
    bool decimalsOk = true;
    if (type == "string") {
        field = {field.name, 'C', number(attribute(xml, "len"), lengthOk), 0};
        lengthOk = lengthOk && field.length >= 1 && field.length <= kMaxTextLength;
    } else if (type == "memo") {
        field = {field.name, 'M', 10, 0};
        lengthOk = true;
    } else if (type == "bool") {
        field = {field.name, 'L', 1, 0};
        lengthOk = true;
    } else if (type == "datetime") {
        field = {field.name, 'D', 8, 0};
        lengthOk = true;
    } else if (type == "int" || type == "real") {
        field = {field.name, 'N', number(attribute(xml, "len"), lengthOk), 0};
        if (type == "real")
            field.decimals = number(attribute(xml, "dec"), decimalsOk);
        lengthOk = lengthOk && field.length >= 1 && field.length <= 20;
        decimalsOk = decimalsOk && (field.decimals == 0 || field.decimals <= field.length - 2);
    } else {
        return rt::fail(rt::ErrorKind::Invalid, "the field " + field.name + " has the type \"" + type +
                                                    "\" (only string, memo, bool, datetime, int, real)");
    }
    if (!lengthOk || !decimalsOk)
        return rt::fail(rt::ErrorKind::Invalid,
                        "the field " + field.name + " has a length or decimals the table cannot hold");
    return field;
}

// A value made ready for its field: nothing (the field stays blank), a text, an N
// field's stored digits, a date or a logical value.
struct Prepared {
    enum class Kind { Blank, Text, Stored, Date, Logical } kind = Kind::Blank;
    std::string text;
    rt::Date date;
    bool logical = false;
};

}  // namespace

std::optional<std::string> storedNumber(const std::string& value, const XmlField& field)
{
    std::string_view rest(value);
    std::string sign;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        if (rest.front() == '-')
            sign = "-";
        rest.remove_prefix(1);
    }
    const auto point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    auto digitsOnly = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if ((whole.empty() && fraction.empty()) || !digitsOnly(whole) || !digitsOnly(fraction) ||
        fraction.size() > static_cast<std::size_t>(field.decimals))
        return std::nullopt;
    std::string text = sign + std::string(whole);
    if (field.decimals > 0)
        text += "." + std::string(fraction) +
                std::string(static_cast<std::size_t>(field.decimals) - fraction.size(), '0');
    if (text.size() > static_cast<std::size_t>(field.length))
        return std::nullopt;
    return rt::PadL(text, field.length);
}

namespace {

std::optional<Prepared> prepare(const XmlField& field, const std::string& value)
{
    Prepared out;
    const std::string trimmed = rt::AllTrim(value);
    switch (field.type) {
    case 'C':
        if (value.size() > static_cast<std::size_t>(field.length))
            return std::nullopt;
        if (!value.empty())
            out = {Prepared::Kind::Text, value, {}, false};
        return out;
    case 'M':
        if (!value.empty())
            out = {Prepared::Kind::Text, value, {}, false};
        return out;
    case 'N': {
        if (trimmed.empty())
            return out;
        auto stored = storedNumber(trimmed, field);
        if (!stored)
            return std::nullopt;
        out.kind = Prepared::Kind::Stored;
        out.text = std::move(*stored);
        return out;
    }
    case 'D': {
        if (trimmed.empty())
            return out;
        if (trimmed.size() != 8 || trimmed.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        auto date = rt::Date::fromYmd(std::stoi(trimmed.substr(0, 4)), std::stoi(trimmed.substr(4, 2)),
                                      std::stoi(trimmed.substr(6, 2)));
        if (!date)
            return std::nullopt;
        out.kind = Prepared::Kind::Date;
        out.date = *date;
        return out;
    }
    case 'L': {
        if (trimmed.empty())
            return out;
        const std::string word = rt::Upper(trimmed);
        out.kind = Prepared::Kind::Logical;
        if (word == "TRUE" || word == "T" || word == ".T." || word == "Y")
            out.logical = true;
        else if (word == "FALSE" || word == "F" || word == ".F." || word == "N")
            out.logical = false;
        else
            return std::nullopt;
        return out;
    }
    default: return std::nullopt;
    }
}

// What a walk over the document reports.
struct DocumentVisitor {
    virtual ~DocumentVisitor() = default;
    virtual rt::Status table(const std::string& name, dbs::TableCodePage codePage,
                             const std::vector<XmlField>& fields) = 0;
    virtual rt::Status record() = 0;
    // `field` is an index into the field list; a value of an unknown field never gets here.
    virtual rt::Status value(std::size_t field, const Prepared& value) = 0;
};

// Walks the document at `path` once: the schema part, then each record with its fields.
// Any fault (not well-formed, not the converter's layout, text outside a field, a field the
// field list lacks or given twice in a record, a value that does not fit) comes
// back with the file name and line.
class DocumentWalk {
public:
    DocumentWalk(const std::filesystem::path& path, std::string displayName)
        : path_(path), name_(std::move(displayName))
    {}

    rt::Status run(DocumentVisitor& visitor)
    {
        auto file = rt::OsFile::open(path_, rt::OpenMode::ReadOnly);
        if (!file)
            return failedBecause(file.failure(), "The file " + name_ + " cannot be read");
        file_ = std::move(file.value());
        bool schemaDone = false;
        bool inRecord = false;
        std::vector<XmlField> fields;
        std::unordered_map<std::string, std::size_t> byName;
        std::vector<bool> given;  // the fields the current record has given a value
        int depth = 0;
        bool inField = false;
        std::string fieldName;
        QString value;
        while (true) {
            const auto token = xml_.readNext();
            if (xml_.hasError()) {
                if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && !atEnd_) {
                    if (auto more = feed(); !more)
                        return more;
                    continue;
                }
                // Qt's own description of the fault comes in the desktop's language; the
                // converter's messages are English throughout.
                return fault(xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                 ? "the document ends too early"
                                 : "the document is not well-formed XML (column " +
                                       std::to_string(xml_.columnNumber()) + ")");
            }
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token == QXmlStreamReader::Characters) {
                if (inField)
                    value += xml_.text();
                else if (!xml_.isWhitespace())
                    return fault("the text \"" + programText(xml_.text().trimmed().left(40)) +
                                 "\" stands outside a field element");
                continue;
            }
            // The converter reads no file but the document: an entity whose text lies in
            // another file would be left out of its value without a word (Qt drops it).
            if (token == QXmlStreamReader::DTD) {
                for (const auto& entity : xml_.entityDeclarations())
                    if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                        return fault("the entity " + programText(entity.name()) +
                                     " lies in another file, which the converter does not read");
                continue;
            }
            if (token == QXmlStreamReader::EntityReference)
                return fault("the entity &" + programText(xml_.name()) + "; is not declared in the document");
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                if (inField) {
                    inField = false;
                    if (auto put = fieldValue(visitor, fields, byName, given, fieldName, value); !put)
                        return put;
                    continue;
                }
                if (depth == 1 && !schemaDone) {
                    schemaDone = true;
                    if (auto done = visitor.table(tableName_, codePage_, fields); !done)
                        return done;
                } else if (depth == 1) {
                    inRecord = false;
                } else if (depth == 0 && !schemaDone) {
                    return fault("the document has no </Table>");
                }
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            ++depth;
            const std::string element = programText(xml_.name());
            if (depth == 2 && !schemaDone) {
                if (element != "Table")
                    return fault("<" + element + "> where the field list <Table> was expected");
                tableName_ = attribute(xml_, "Name");
                const std::string codePage = attribute(xml_, "CodePage");
                if (codePage == kOemCodePage)
                    codePage_ = dbs::TableCodePage::Oem;
                else if (codePage == kOem437CodePage)
                    codePage_ = dbs::TableCodePage::Oem437;
                else if (codePage.empty() || codePage == kAnsiCodePage)
                    codePage_ = dbs::TableCodePage::Ansi;
                else
                    return fault("the code page \"" + codePage + "\" of the table is none of " +
                                 std::string(kOem437CodePage) + ", " + std::string(kOemCodePage) + " and " +
                                 std::string(kAnsiCodePage));
            } else if (depth == 3 && !schemaDone) {
                if (element != "Field")
                    return fault("<" + element + "> in the field list");
                auto field = decodeField(xml_);
                if (!field)
                    return fault(field.error());
                if (!byName.emplace(field.value().name, fields.size()).second)
                    return fault("the field " + field.value().name + " is listed twice");
                fields.push_back(std::move(field.value()));
            } else if (depth == 2) {
                inRecord = true;
                ++records_;
                given.assign(fields.size(), false);
                if (auto started = visitor.record(); !started)
                    return started;
            } else if (depth == 3 && inRecord) {
                inField = true;
                fieldName = element;
                value.clear();
            } else if (depth > 3 || (depth == 3 && !inRecord)) {
                return fault("the element <" + element + "> is not part of the converter's layout");
            }
        }
        return {};
    }

private:
    // A field's value handed to the visitor. A field the field list lacks, or one given twice
    // in a record, is refused: the table would silently lose that value.
    rt::Status fieldValue(DocumentVisitor& visitor, const std::vector<XmlField>& fields,
                          const std::unordered_map<std::string, std::size_t>& byName, std::vector<bool>& given,
                          const std::string& name, const QString& text) const
    {
        const auto known = byName.find(name);
        if (known == byName.end())
            return fault("the record holds the field " + name + ", which the field list does not name");
        if (given[known->second])
            return fault("the record holds the field " + name + " twice");
        given[known->second] = true;
        const XmlField& field = fields[known->second];
        std::string value;
        if (field.type == 'C' || field.type == 'M') {
            std::string missing;
            const auto stored = tableText(text, codePage_, missing);
            if (!stored)
                return fault("record " + std::to_string(records_) + ", field " + name + ": the character " + missing +
                             " is not in the code page " + std::string(codePageName(codePage_)) +
                             " of the new table, which would store another in its place");
            value = *stored;
        } else {
            value = programText(text);
        }
        const auto prepared = prepare(field, value);
        if (!prepared)
            return fault("the value \"" + value + "\" does not fit the field " + name);
        return visitor.value(known->second, *prepared);
    }

    rt::Status feed()
    {
        QByteArray chunk(static_cast<qsizetype>(kReadChunk), '\0');
        auto read = file_.readAt(offset_, chunk.data(), kReadChunk);
        if (!read)
            return failedBecause(read.failure(), "The file " + name_ + " cannot be read");
        offset_ += read.value();
        if (read.value() < kReadChunk)
            atEnd_ = true;
        chunk.truncate(static_cast<qsizetype>(read.value()));
        // readNext stopped on the missing data; the reader goes on once it has more.
        xml_.addData(chunk);
        return {};
    }

    rt::Status fault(const std::string& what) const
    {
        return rt::fail(rt::ErrorKind::Damaged,
                        name_ + ", line " + std::to_string(xml_.lineNumber()) + ": " + what + ".");
    }

    std::filesystem::path path_;
    std::string name_;
    std::uint32_t records_ = 0;  // the record elements begun so far
    rt::OsFile file_;
    QXmlStreamReader xml_;
    std::uint64_t offset_ = 0;
    bool atEnd_ = false;
    std::string tableName_;
    dbs::TableCodePage codePage_ = dbs::TableCodePage::Ansi;
};

// The first walk: only checks the document and keeps its table name and fields.
struct DocumentCheck final : DocumentVisitor {
    rt::Status table(const std::string& tableName, dbs::TableCodePage tableCodePage,
                     const std::vector<XmlField>& fieldList) override
    {
        name = tableName;
        codePage = tableCodePage;
        fields = fieldList;
        if (fields.empty())
            return rt::fail(rt::ErrorKind::Invalid, "The table " + name + " of the document has no fields.");
        return {};
    }
    rt::Status record() override { return {}; }
    rt::Status value(std::size_t, const Prepared&) override { return {}; }

    std::string name;
    dbs::TableCodePage codePage = dbs::TableCodePage::Ansi;
    std::vector<XmlField> fields;
};

// The second walk: appends one record per record element to the open new table.
struct TableFill final : DocumentVisitor {
    TableFill(dbs::DbServer& target, std::function<void(std::uint32_t)> progress)
        : server(target), report(std::move(progress))
    {}

    rt::Status table(const std::string&, dbs::TableCodePage, const std::vector<XmlField>&) override
    {
        return {};
    }
    rt::Status record() override
    {
        if (!server.APPEND())
            return failure("cannot add a record");
        report(++count);
        return {};
    }
    rt::Status value(std::size_t field, const Prepared& value) override
    {
        const int position = static_cast<int>(field + 1);
        bool done = true;
        switch (value.kind) {
        case Prepared::Kind::Blank: break;
        // The text was checked against the table's code page and mapped to the program's
        // form of its bytes (which may be stand-ins for that page's own characters).
        case Prepared::Kind::Text: done = server.putCopiedField(position, value.text); break;
        case Prepared::Kind::Stored: done = server.putStoredField(position, value.text); break;
        case Prepared::Kind::Date: done = server.FIELDPUT(position, value.date); break;
        case Prepared::Kind::Logical: done = server.FIELDPUT(position, value.logical); break;
        }
        return done ? rt::Status() : failure("cannot write a field");
    }
    rt::Status failure(const std::string& what) const
    {
        return failedBecause(server.statusError(),
                             "The new table " + rt::FileSpec(server.filePath()).fullPath() + " " + what);
    }

    dbs::DbServer& server;
    std::function<void(std::uint32_t)> report;
    std::uint32_t count = 0;
};

std::filesystem::path companion(const std::filesystem::path& table, const char* extension)
{
    auto path = table;
    path.replace_extension(extension);
    return path;
}

// Where the replaced table's files lie after a swap that could not put them back under their
// names (see rt::swapFiles); empty when each is under its own name again.
std::string whereSetAside(const std::vector<rt::FileSwap>& swaps)
{
    std::string files;
    for (const auto& swap : swaps)
        if (rt::findExisting(swap.backup))
            files += (files.empty() ? "" : ", ") + swap.target.filename().string() + " under \"" +
                     swap.backup.string() + "\"";
    return files.empty() ? std::string()
                         : " The old files lie aside (" + files + ") and could not be renamed back.";
}

}  // namespace

std::string readBackTableName(std::string_view tableName)
{
    const std::string_view first = tableName.substr(0, 4);
    return isSafeName(first, 4) ? std::string(first) + "xx.DBF" : std::string();
}

std::filesystem::path XMLBASE::targetTableFor(std::string_view tableName) const
{
    const std::string name = readBackTableName(tableName);
    if (name.empty())
        return {};
    return rt::FileSpec(FILEPATH() + name).nativePath();
}

rt::Status XMLBASE::READPAGE()
{
    const std::string full = FULLPATH();
    if (full.size() <= 3)
        return rt::fail(rt::ErrorKind::Invalid, "The file name \"" + full + "\" is too short.");
    const rt::FileSpec spec(full);
    const auto document = spec.find();
    if (!document)
        return rt::fail(rt::ErrorKind::NotFound, "The file " + shownTarget() + " does not exist.");

    report("Loading Data Headers", true);
    DocumentCheck check;
    if (auto checked = DocumentWalk(*document, shownTarget()).run(check); !checked)
        return checked;
    const auto target = targetTableFor(check.name);
    if (target.empty())
        return rt::fail(rt::ErrorKind::Invalid, "The table name \"" + check.name + "\" of " + shownTarget() +
                                                    " does not begin with four letters, digits or \"_\".");
    const auto existing = rt::findExisting(target);
    const std::filesystem::path finalPath = existing ? *existing : target;
    // A table (or its memo file) that may not be written is refused before the question.
    for (const auto& file : {std::optional(finalPath), rt::findExisting(companion(finalPath, ".FPT"))})
        if (file)
            if (auto allowed = rt::mayReplace(*file); !allowed)
                return failedBecause(allowed.failure(),
                                     "The table " + rt::FileSpec(finalPath).fullPath() + " cannot be replaced");
    if (existing && !(replace_ && replace_(finalPath)))
        return rt::fail(rt::ErrorKind::InUse, "The table " + rt::FileSpec(finalPath).fullPath() + " exists and was kept.");

    fields_ = check.fields;
    CDATASETNAME = check.name;
    const std::string tempName = "~" + target.filename().string();
    const std::filesystem::path temporary = target.parent_path() / tempName;
    auto dropTemporary = [&] {
        CLOSE();
        (void)rt::removeFile(temporary);
        (void)rt::removeFile(companion(temporary, ".FPT"));
    };
    // The new table keeps the code page of the table the document was written from.
    dbs::TableLayout layout{tempName, {}, {}, check.codePage};
    bool hasMemo = false;
    for (const auto& field : fields_) {
        layout.fields.push_back({rt::Upper(field.name), field.type, field.length, field.decimals});
        hasMemo = hasMemo || field.type == 'M';
    }
    if (auto created = dbs::recreateTable(temporary, layout); !created) {
        dropTemporary();
        return failedBecause(created.failure(),
                             "The table " + rt::FileSpec(target).fullPath() + " cannot be created");
    }
    server_ = std::make_unique<dbs::DbServer>();
    if (!server_->open(dbs::OpenSpec{temporary, false, false, "DBFCDX"})) {
        rt::Status failure = failedBecause(
            server_->statusError(), "The table " + rt::FileSpec(target).fullPath() + " cannot be opened");
        dropTemporary();
        return failure;
    }
    report("Loading Data", true);
    TableFill fill(*server_,
                   [this](std::uint32_t count) { report("Loading Data - item : " + std::to_string(count)); });
    rt::Status filled = DocumentWalk(*document, shownTarget()).run(fill);
    if (filled && !server_->COMMIT())
        filled = fill.failure("cannot be written");
    CLOSE();
    if (!filled) {
        dropTemporary();
        return filled;
    }

    // The complete new files take the target's names as one step: the replaced table leaves
    // its name first and the new one takes it last, each after its memo file, so that a
    // table never stands beside a memo file that is not its own. The replaced table's index
    // belongs to its records: it moves aside too, and the files set aside go once the new
    // table has its name.
    std::vector<rt::FileSwap> swaps;
    const auto backup = [](const std::filesystem::path& p) {
        auto b = p;
        b += ".old~";
        return b;
    };
    swaps.push_back({finalPath, temporary, backup(finalPath)});
    const auto oldMemo = rt::findExisting(companion(finalPath, ".FPT"));
    if (hasMemo || oldMemo) {
        const auto memoTarget = oldMemo ? *oldMemo : companion(finalPath, ".FPT");
        const auto newMemo = rt::findExisting(companion(temporary, ".FPT"));
        swaps.push_back({memoTarget, newMemo ? *newMemo : std::filesystem::path(), backup(memoTarget)});
    }
    if (existing)
        if (const auto oldIndex = rt::findExisting(dbs::indexPathFor(finalPath)))
            swaps.push_back({*oldIndex, {}, backup(*oldIndex)});
    if (auto swapped = rt::swapFiles(swaps); !swapped) {
        dropTemporary();
        rt::Error failure = failedBecause(
            swapped.failure(), "The table " + rt::FileSpec(finalPath).fullPath() + " cannot be replaced");
        failure.message += whereSetAside(swaps);
        return failure;
    }
    for (const auto& swap : swaps)
        (void)rt::removeFile(swap.backup);
    report("Loading Data - item : " + std::to_string(fill.count), true);
    return {};
}

}  // namespace velm::exchange
