#include "platform/dbserver/table_files.h"

#include "platform/runtime/file_location.h"
#include "platform/xbase/table.h"

#include <system_error>

namespace velm::dbs {
namespace {

std::vector<xbase::FieldDef> engineFields(const TableLayout& layout)
{
    std::vector<xbase::FieldDef> fields;
    fields.reserve(layout.fields.size());
    for (const auto& f : layout.fields)
        fields.push_back({f.name, f.type, f.length, f.decimals});
    return fields;
}

rt::Status createFrom(const std::filesystem::path& path, const TableLayout& layout)
{
    return xbase::Table::create(path, engineFields(layout),
                                layout.codePage == TableCodePage::Ansi);
}

rt::Status buildTags(const std::filesystem::path& tablePath, const TableLayout& layout)
{
    xbase::OpenOptions options;
    options.shared = false;
    options.structuralIndex = false;
    auto table = xbase::Table::open(tablePath, options);
    if (!table)
        return table.failure();
    for (const auto& tag : layout.tags) {
        xbase::OrderSpec spec;
        spec.tagName = tag.name;
        spec.keyExpression = tag.key;
        spec.forExpression = tag.condition;
        spec.unique = tag.unique;
        if (auto status = (*table)->orderCreate(spec); !status)
            return status;
    }
    return (*table)->commit();
}

rt::Status removeFile(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec)
        return rt::fail("Die Datei " + path.string() + " kann nicht gel\xf6scht werden: "
                        + ec.message());
    return {};
}

}  // namespace

std::optional<std::filesystem::path> findFile(const std::filesystem::path& path)
{
    auto found = rt::findExisting(path);
    std::error_code ec;
    if (found && std::filesystem::is_regular_file(*found, ec))
        return found;
    return std::nullopt;
}

std::filesystem::path existingOrGiven(const std::filesystem::path& path)
{
    if (auto found = findFile(path))
        return *found;
    return rt::resolveForWrite(path);
}

std::filesystem::path indexPathFor(const std::filesystem::path& tablePath)
{
    std::filesystem::path index = tablePath;
    index.replace_extension(".CDX");
    return existingOrGiven(index);
}

rt::Result<EnsureOutcome> ensureTable(const std::filesystem::path& tablePath,
                                      const TableLayout& layout)
{
    EnsureOutcome outcome;
    const std::filesystem::path path = existingOrGiven(tablePath);
    if (!findFile(path)) {
        if (auto status = createFrom(path, layout); !status)
            return status.failure();
        outcome.tableCreated = true;
    }
    if (!layout.tags.empty() && !findFile(indexPathFor(path))) {
        if (auto status = buildTags(path, layout); !status) {
            // A half-built index file would be taken for a complete one by the next open.
            (void)removeFile(indexPathFor(path));
            return status.failure();
        }
        outcome.indexBuilt = true;
    }
    return outcome;
}

rt::Status recreateTable(const std::filesystem::path& tablePath, const TableLayout& layout)
{
    const std::filesystem::path path = existingOrGiven(tablePath);
    if (findFile(path))
        if (auto status = removeFile(path); !status)
            return status;
    return createFrom(path, layout);
}

rt::Status packTable(const std::filesystem::path& tablePath)
{
    const auto path = findFile(tablePath);
    if (!path)
        return rt::fail("Die Tabelle " + tablePath.string() + " ist nicht vorhanden.");
    // Exclusive use first: while anybody has the table open this fails and nothing has
    // been touched yet.
    xbase::OpenOptions options;
    options.shared = false;
    options.structuralIndex = false;
    auto table = xbase::Table::open(*path, options);
    if (!table)
        return table.failure();
    if (auto index = findFile(indexPathFor(*path)))
        if (auto status = removeFile(*index); !status)
            return status;
    if (auto status = (*table)->pack(xbase::PackIndex::Drop); !status)
        return status;
    return (*table)->commit();
}

rt::Result<std::string> repairTable(const std::filesystem::path& tablePath)
{
    return xbase::Table::repair(tablePath);
}

rt::Status deleteIndexFile(const std::filesystem::path& tablePath)
{
    if (auto index = findFile(indexPathFor(tablePath)))
        return removeFile(*index);
    return {};
}

}  // namespace velm::dbs
