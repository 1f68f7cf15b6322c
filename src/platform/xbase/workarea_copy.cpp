// Copying records between tables by field name: DbApp, DbCopy and DbCopyStruct.

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/copied_text.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/workarea.h"

#include <cstdio>

namespace velm::xbase {
namespace {

bool wanted(const std::vector<std::string>& fields, std::string_view name)
{
    if (fields.empty())
        return true;
    for (const auto& field : fields)
        if (rt::equalsNoCaseAscii(field, name))
            return true;
    return false;
}

// A value of one field type put into a field of another: the obvious conversions between
// text, numbers, dates and logicals; anything else leaves the target blank.
FieldValue convertFor(const FieldValue& value, const FieldInfo& target)
{
    const bool textTarget = target.type == 'C' || target.type == 'M';
    const bool numberTarget = target.type == 'N' || target.type == 'F';
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (textTarget)
            return value;
        if (numberTarget)
            return parseNumber(*text);
        if (target.type == 'D') {
            auto date = rt::Date::fromDtos(*text);
            return date ? FieldValue(*date) : FieldValue(rt::Date());
        }
        if (target.type == 'L')
            return !text->empty() && (rt::upperAscii((*text)[0]) == 'T' || rt::upperAscii((*text)[0]) == 'Y');
    }
    if (const auto* number = std::get_if<double>(&value)) {
        if (numberTarget)
            return value;
        if (textTarget) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.10g", *number);
            return std::string(buffer);
        }
    }
    if (const auto* date = std::get_if<rt::Date>(&value)) {
        if (target.type == 'D')
            return value;
        if (textTarget)
            return date->toDtos();
    }
    if (const auto* flag = std::get_if<bool>(&value)) {
        if (target.type == 'L')
            return value;
        if (textTarget)
            return std::string(*flag ? "T" : "F");
    }
    return std::monostate{};
}

struct FieldPair {
    int source;
    int target;
    const FieldInfo* targetInfo;
};

std::vector<FieldPair> matchFields(const Table& source, const Table& target,
                                   const std::vector<std::string>& fields)
{
    std::vector<FieldPair> pairs;
    for (std::size_t t = 0; t < target.fields().size(); ++t) {
        const auto& info = target.fields()[t];
        if (!wanted(fields, info.name))
            continue;
        const int s = source.fieldPos(info.name);
        if (s > 0)
            pairs.push_back({s, static_cast<int>(t) + 1, &info});
    }
    return pairs;
}

// The refusal of the current record of `source` when `target` would hold one of its
// letters as another one (a table of another code page, or of another page its mark
// names), else nothing.
rt::Status refuseChangedCharacters(Table& source, const Table& target, const std::vector<FieldPair>& pairs)
{
    const rt::TextPage from = source.header().textPage();
    const rt::TextPage to = target.header().textPage();
    if (from == to)
        return {};
    for (const auto& pair : pairs) {
        const FieldValue value = source.fieldGet(pair.source);
        if (auto read = source.lastRead(); !read)
            return read;
        if (const auto* text = std::get_if<std::string>(&value))
            if (const auto changed = rt::firstChangedByCopy(*text, from, to))
                return rt::copiedCharacterRefusal(
                    rt::RTrim(*text), *changed, from, to,
                    {rt::fromUtf8(source.path().filename().string()), source.recNo(),
                     source.fields()[static_cast<std::size_t>(pair.source) - 1].name, rt::fromUtf8(target.path().filename().string()),
                     pair.targetInfo->name});
    }
    return {};
}

// Every record `copied` names, checked before the first one is written: a copy into a
// table of another page is refused whole rather than cut after some records.
template <class Records>
rt::Status refuseChangedCharactersOf(Table& source, const Table& target, const std::vector<FieldPair>& pairs,
                                     Records&& records)
{
    if (source.header().textPage() == target.header().textPage())
        return {};
    return records([&] { return refuseChangedCharacters(source, target, pairs); });
}

rt::Status copyRecord(Table& source, Table& target, const std::vector<FieldPair>& pairs)
{
    const rt::TextPage from = source.header().textPage();
    const rt::TextPage to = target.header().textPage();
    for (const auto& pair : pairs) {
        FieldValue value = source.fieldGet(pair.source);
        if (auto read = source.lastRead(); !read)
            return read;
        // Each letter goes in as the byte the target's page holds it at.
        if (auto* text = std::get_if<std::string>(&value); text && from != to)
            *text = rt::copiedText(*text, from, to);
        // A copy: another program's character keeps its bytes (one the target's code page
        // would change is refused before the copy begins).
        if (auto status = target.fieldPutCopied(pair.target, convertFor(value, *pair.targetInfo)); !status)
            return status;
    }
    return {};
}

Table* selectedAreaTable()
{
    WorkArea* area = currentArea();
    return area && area->isOpen() ? &area->table() : nullptr;
}

std::vector<FieldDef> structureOf(const Table& table, const std::vector<std::string>& fields)
{
    std::vector<FieldDef> defs;
    for (const auto& field : table.fields()) {
        if (!wanted(fields, field.name))
            continue;
        FieldDef def;
        def.name = field.name;
        def.type = field.type;
        def.length = field.length;
        def.decimals = field.decimals;
        defs.push_back(def);
    }
    return defs;
}

}  // namespace

rt::Status DbApp(const std::filesystem::path& sourcePath, const std::vector<std::string>& fields)
{
    Table* target = selectedAreaTable();
    if (!target)
        return rt::fail("Im gew\xE4hlten Arbeitsbereich ist keine Tabelle ge\xF6" "ffnet");
    OpenOptions options;
    options.shared = true;
    options.readOnly = true;
    options.structuralIndex = false;
    auto source = Table::open(sourcePath, options);
    if (!source)
        return source.failure();
    const auto pairs = matchFields(**source, *target, fields);
    const std::uint32_t records = (*source)->lastRec();
    if (auto refused = refuseChangedCharactersOf(**source, *target, pairs, [&](auto check) -> rt::Status {
            for (std::uint32_t recno = 1; recno <= records; ++recno) {
                if (auto moved = (*source)->goTo(recno); !moved)
                    return moved;
                if (!(*source)->deleted())
                    if (auto refusal = check(); !refusal)
                        return refusal;
            }
            return {};
        });
        !refused)
        return refused;
    // A shared target is file-locked for the run when nobody holds a lock in it, so that
    // the records are written in one batch instead of one locked append each.
    const bool batched = target->shared() && !target->fileLocked() && target->flock();
    const std::uint32_t count = (*source)->lastRec();
    rt::Status status;
    for (std::uint32_t recno = 1; recno <= count && status; ++recno) {
        status = (*source)->goTo(recno);
        if (!status || (*source)->deleted())
            continue;
        status = target->append(true);
        if (status)
            status = copyRecord(**source, *target, pairs);
    }
    if (auto flushed = target->flush(); !flushed && status)
        status = flushed;
    if (batched)
        target->unlock(0);
    if (!status)
        return status;
    return target->goTop();
}

rt::Status DbCopyStruct(const std::filesystem::path& target, const std::vector<std::string>& fields)
{
    Table* source = selectedAreaTable();
    if (!source)
        return rt::fail("Im gew\xE4hlten Arbeitsbereich ist keine Tabelle ge\xF6" "ffnet");
    const auto defs = structureOf(*source, fields);
    if (defs.empty())
        return rt::fail("Keines der genannten Felder ist vorhanden");
    return Table::create(target, defs, rt::settings().ansi);
}

rt::Status DbCopy(const std::filesystem::path& targetPath, const std::vector<std::string>& fields,
                  std::string_view condition)
{
    Table* source = selectedAreaTable();
    if (!source)
        return rt::fail("Im gew\xE4hlten Arbeitsbereich ist keine Tabelle ge\xF6" "ffnet");
    std::optional<Expression> test;
    if (!condition.empty()) {
        auto compiled = source->compile(condition);
        if (!compiled)
            return compiled.failure();
        if (compiled->type() != ValueType::Logical)
            return rt::fail("Die Bedingung \"" + std::string(condition) + "\" ist nicht logisch");
        test = std::move(compiled.value());
    }
    if (auto status = DbCopyStruct(targetPath, fields); !status)
        return status;
    OpenOptions options;
    options.shared = false;
    options.structuralIndex = false;
    auto target = Table::open(targetPath, options);
    if (!target)
        return target.failure();
    const auto pairs = matchFields(*source, **target, {});
    Table::ReadBatch batch(*source);
    if (auto refused = refuseChangedCharactersOf(*source, **target, pairs, [&](auto check) -> rt::Status {
            if (auto status = source->goTop(); !status)
                return status;
            for (; !source->eof(); (void)source->skip(1))
                if (!test || test->evaluate().logical)
                    if (auto refusal = check(); !refusal)
                        return refusal;
            return {};
        });
        !refused) {
        // The new table holds no record yet: it goes (with its memo file) as if never made.
        target->reset();
        for (const std::filesystem::path& file : {targetPath, std::filesystem::path(targetPath).replace_extension(".fpt")})
            if (const auto found = rt::findExisting(file))
                (void)rt::removeFile(*found);  // the refusal is the answer
        return refused;
    }
    if (auto status = source->goTop(); !status)
        return status;
    while (!source->eof()) {
        if (!test || test->evaluate().logical) {
            if (auto status = (*target)->append(true); !status)
                return status;
            if (auto status = copyRecord(*source, **target, pairs); !status)
                return status;
            // Keep the deletion mark of copied records.
            if (source->deleted())
                if (auto status = (*target)->deleteRecord(); !status)
                    return status;
        }
        if (auto status = source->skip(1); !status)
            return status;
    }
    return (*target)->commit();
}

}  // namespace velm::xbase
