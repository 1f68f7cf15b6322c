#include "platform/dbserver/table_files.h"

#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/table.h"

#include <algorithm>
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

xbase::CreateSync syncFor(NewTable kind)
{
    return kind == NewTable::Scratch ? xbase::CreateSync::Skip : xbase::CreateSync::Durable;
}

rt::Status createFrom(const std::filesystem::path& path, const TableLayout& layout, NewTable kind)
{
    return xbase::Table::create(path, engineFields(layout), textPageOf(layout.codePage), syncFor(kind));
}

rt::Status removeFile(const std::filesystem::path& path);

// Builds the layout's tags into a new structural index while holding the table alone. When
// another station has built the index meanwhile, theirs is kept. A half-built index file
// would be taken for a complete one by the next open: it is removed on a failure.
rt::Result<bool> buildTags(const std::filesystem::path& tablePath, const TableLayout& layout)
{
    xbase::OpenOptions options;
    options.shared = false;
    options.structuralIndex = false;
    auto table = xbase::Table::open(tablePath, options);
    if (!table)
        return table.failure();
    if (findFile(indexPathFor(tablePath)))
        return false;
    // A damaged table gets no tags over records that cannot be trusted: it opens damaged
    // and is offered for repair, after which the tags are built.
    if ((*table)->damaged())
        return false;
    const auto built = [&]() -> rt::Status {
        for (const auto& spec : orderSpecsOf(layout))
            if (auto status = (*table)->orderCreate(spec); !status)
                return status;
        return (*table)->commit();
    }();
    if (!built) {
        table->reset();
        (void)removeFile(indexPathFor(tablePath));
        return built.failure();
    }
    return true;
}

rt::Status removeFile(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec)
        return rt::fail(rt::ErrorKind::IO,
                        "Die Datei " + path.string() + " kann nicht gel\xf6scht werden: " + rt::systemErrorText(ec));
    return {};
}

}  // namespace

std::vector<xbase::OrderSpec> orderSpecsOf(const TableLayout& layout)
{
    std::vector<xbase::OrderSpec> specs;
    for (const auto& tag : layout.tags) {
        xbase::OrderSpec spec;
        spec.tagName = tag.name;
        spec.keyExpression = tag.key;
        spec.forExpression = tag.condition;
        spec.unique = tag.unique;
        specs.push_back(std::move(spec));
    }
    return specs;
}

std::optional<std::filesystem::path> findFile(const std::filesystem::path& path)
{
    auto found = rt::findExisting(path);
    std::error_code ec;
    if (found && std::filesystem::is_regular_file(*found, ec))
        return found;
    return std::nullopt;
}

std::optional<std::filesystem::path> findIndexFile(const std::filesystem::path& indexFile)
{
    if (auto found = findFile(indexFile))
        return found;
    if (indexFile.has_extension())
        return std::nullopt;
    std::filesystem::path withExtension = indexFile;
    withExtension += ".CDX";
    return findFile(withExtension);
}

namespace {

rt::Result<xbase::DbfHeader> readHeader(const std::filesystem::path& tablePath)
{
    const auto path = findFile(tablePath);
    if (!path)
        return rt::fail(rt::ErrorKind::NotFound,
                        "Die Tabelle " + tablePath.string() + " ist nicht vorhanden.");
    auto file = rt::OsFile::open(*path, rt::OpenMode::ReadOnly);
    if (!file)
        return file.failure();
    const auto size = file->size();
    if (!size)
        return size.failure();
    // The header is at most 64 KB: its length is a 16-bit number.
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(*size, 65535 + 32)), '\0');
    if (auto read = file->readExact(0, head.data(), head.size()); !read)
        return read.failure();
    auto header = xbase::decodeHeader(head, *size, path->filename().string());
    if (!header)
        return rt::fail(rt::ErrorKind::Damaged, header.error());
    return header;
}

// The fields of `layout` that `fields` lack or hold narrower, one text each.
template <typename Fields>
std::vector<std::string> layoutShortfall(const Fields& fields, const TableLayout& layout)
{
    std::vector<std::string> missing;
    for (const auto& wanted : layout.fields) {
        const auto found = std::find_if(fields.begin(), fields.end(), [&wanted](const auto& field) {
            return rt::Upper(field.name) == rt::Upper(wanted.name);
        });
        if (found == fields.end())
            missing.push_back("das Feld " + wanted.name + " fehlt");
        else if (found->length < wanted.length)
            missing.push_back("das Feld " + wanted.name + " hat " + std::to_string(found->length) + " statt " +
                              std::to_string(wanted.length) + " Stellen");
    }
    return missing;
}

}  // namespace

std::vector<std::string> olderLayoutFields(const std::filesystem::path& tablePath, const TableLayout& layout)
{
    const auto header = readHeader(tablePath);
    return header ? layoutShortfall(header->fields, layout) : std::vector<std::string>();
}

rt::Result<std::vector<FieldDef>> readFields(const std::filesystem::path& tablePath)
{
    auto header = readHeader(tablePath);
    if (!header)
        return header.failure();
    std::vector<FieldDef> fields;
    for (const auto& field : header->fields)
        fields.push_back({field.name, field.type, field.length, field.decimals});
    return fields;
}

bool indexLost(const std::filesystem::path& tablePath)
{
    const auto table = findFile(tablePath);
    if (!table || findFile(indexPathFor(*table)))
        return false;
    const auto header = readHeader(*table);
    return header && (header->flags & xbase::dbf::kFlagStructuralIndex) != 0;
}

std::optional<UnaskedBuild> unaskedBuild(const std::filesystem::path& tablePath, const TableLayout& layout)
{
    const auto table = findFile(tablePath);
    if (!table || layout.tags.empty() || findFile(indexPathFor(*table)))
        return std::nullopt;
    auto header = readHeader(*table);
    if (!header)
        return std::nullopt;
    UnaskedBuild build;
    build.indexMarked = (header->flags & xbase::dbf::kFlagStructuralIndex) != 0;
    build.olderLayout = !layoutShortfall(header->fields, layout).empty();
    return build;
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

std::filesystem::path memoPathFor(const std::filesystem::path& tablePath)
{
    std::filesystem::path memo = tablePath;
    memo.replace_extension(".FPT");
    return existingOrGiven(memo);
}

rt::Result<EnsureOutcome> ensureTable(const std::filesystem::path& tablePath, const TableLayout& layout,
                                      NewTable kind)
{
    EnsureOutcome outcome;
    const std::filesystem::path path = existingOrGiven(tablePath);
    const auto tagsMissing = [&] {
        // The header's mark of a structural index does not count here: a table copied
        // without its index file, or one whose index file was deleted, keeps the mark, and
        // other dBase engines open it without the index and let the program build it.
        return !layout.tags.empty() && !findFile(indexPathFor(path));
    };
    if (findFile(path) && !tagsMissing())
        return outcome;
    // The table is made and its tags are built under the folder lock: a second station
    // making the same table meanwhile waits, then finds it complete and uses it. So no one
    // opens a table whose index is still being built, and an index found beside a table
    // this call has just made can only be left from an old table.
    auto lock = rt::FolderLock::acquire(path.parent_path());
    if (!lock)
        return lock.failure();
    if (!findFile(path)) {
        auto created =
            xbase::Table::createNew(path, engineFields(layout), textPageOf(layout.codePage), syncFor(kind));
        if (!created)
            return created.failure();
        outcome.tableCreated = *created;
        // The keys of a leftover index name records the new table does not hold.
        if (outcome.tableCreated)
            if (const auto leftover = findFile(indexPathFor(path)))
                if (auto status = removeFile(*leftover); !status)
                    return status.failure();
    }
    if (tagsMissing()) {
        auto built = buildTags(path, layout);
        if (!built)
            return built.failure();
        outcome.indexBuilt = *built;
    }
    return outcome;
}

rt::Status recreateTable(const std::filesystem::path& tablePath, const TableLayout& layout, NewTable kind)
{
    const std::filesystem::path path = existingOrGiven(tablePath);
    if (findFile(path))
        if (auto status = removeFile(path); !status)
            return status;
    return createFrom(path, layout, kind);
}

rt::Result<ExclusiveTable> ExclusiveTable::hold(const std::filesystem::path& tablePath, HeldIndex index)
{
    const auto path = findFile(tablePath);
    if (!path)
        return rt::fail(rt::ErrorKind::NotFound,
                        "Die Tabelle " + tablePath.string() + " ist nicht vorhanden.");
    xbase::OpenOptions options;
    options.shared = false;
    options.structuralIndex = index == HeldIndex::Open;
    auto table = xbase::Table::open(*path, options);
    if (!table)
        return table.failure();
    return ExclusiveTable(*path, std::move(table.value()));
}

ExclusiveTable::ExclusiveTable(std::filesystem::path path, std::unique_ptr<xbase::Table> table)
    : path_(std::move(path)), table_(std::move(table))
{}

ExclusiveTable::ExclusiveTable(ExclusiveTable&&) noexcept = default;
ExclusiveTable& ExclusiveTable::operator=(ExclusiveTable&&) noexcept = default;
ExclusiveTable::~ExclusiveTable() = default;

rt::Status ExclusiveTable::pack()
{
    if (!table_)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Die Tabelle " + path_.string() + " wird nicht mehr gehalten.");
    // The index goes with the header's mark of it: the next open builds it again.
    if (auto status = table_->dropStructuralIndex(); !status)
        return status;
    if (auto status = table_->pack(xbase::PackIndex::Drop); !status)
        return status;
    return table_->commit();
}

rt::Status ExclusiveTable::dropIndex()
{
    if (!table_)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Die Tabelle " + path_.string() + " wird nicht mehr gehalten.");
    return table_->dropStructuralIndex();
}

std::string ExclusiveTable::damage() const
{
    return table_ ? table_->damage() : std::string();
}

rt::Result<TableCheck> ExclusiveTable::check()
{
    if (!table_)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Die Tabelle " + path_.string() + " wird nicht mehr gehalten.");
    return checkOpenedTable(*table_);
}

void ExclusiveTable::release()
{
    table_.reset();
}

rt::Status packTable(const std::filesystem::path& tablePath)
{
    // Exclusive use first: while anybody has the table open this fails and nothing has
    // been touched yet. A damaged table (its index out of step with its records among the
    // damage) is not packed: the pack would drop the index a repair still has to look at,
    // and write the table whose repair was declined.
    auto table = ExclusiveTable::hold(tablePath, HeldIndex::Open);
    if (!table)
        return table.failure();
    auto checked = table->check();
    if (!checked)
        return checked.failure();
    if (!checked->sound())
        return rt::fail(rt::ErrorKind::Damaged, checked->damage);
    return table->pack();
}

rt::Result<std::string> repairTable(const std::filesystem::path& tablePath, std::vector<std::filesystem::path>* backups)
{
    return xbase::Table::repair(tablePath, backups);
}

rt::Result<std::vector<std::filesystem::path>> backUpTable(const std::filesystem::path& tablePath)
{
    const auto table = findFile(tablePath);
    if (!table)
        return rt::fail(rt::ErrorKind::NotFound, "Die Tabelle \"" + tablePath.filename().string() + "\" fehlt");
    std::vector<std::filesystem::path> files{*table};
    for (const auto& companion : {memoPathFor(*table), indexPathFor(*table)})
        if (const auto found = findFile(companion))
            files.push_back(*found);
    return xbase::backUpFiles(files);
}

bool isEmptyFile(const std::filesystem::path& tablePath)
{
    const auto path = findFile(tablePath);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error) && std::filesystem::file_size(*path, error) == 0 &&
           !error;
}

rt::Result<std::string> renewEmptyTable(const std::filesystem::path& tablePath,
                                        const std::function<rt::Result<std::string>()>& create)
{
    const std::filesystem::path path = existingOrGiven(tablePath);
    std::vector<std::filesystem::path> files{path};
    std::string report = "Tabelle \"" + path.filename().string() + "\": die leere Datei ist gesichert in";
    {
        auto lock = rt::FolderLock::acquire(path.parent_path());
        if (!lock)
            return lock.failure();
        if (!isEmptyFile(path))
            return rt::fail(rt::ErrorKind::Invalid, "Die Tabelle " + path.filename().string() +
                                                        " ist nicht mehr leer und wird nicht neu angelegt.");
        if (const auto index = findFile(indexPathFor(path)))
            files.push_back(*index);
        auto backups = xbase::backupNames(files);
        if (!backups)
            return backups.failure();
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (auto moved = rt::renameFile(files[i], (*backups)[i]); !moved)
                return moved.failure();
            report += " \"" + (*backups)[i].filename().string() + "\"";
        }
    }
    auto created = create();
    if (!created)
        return rt::failAs(created.failure(), report + "; " + created.error());
    return report + "; " + *created;
}

rt::Status dropIndex(const std::filesystem::path& tablePath)
{
    auto held = ExclusiveTable::hold(tablePath);
    if (!held)
        return held.failure();
    return held->dropIndex();
}

rt::Status deleteIndexFile(const std::filesystem::path& tablePath)
{
    // A table nobody uses also stops naming the index in its header, so that its owner
    // builds it again; one in use (held by the caller for a swap) keeps its header.
    if (findFile(tablePath)) {
        auto held = ExclusiveTable::hold(tablePath);
        if (held) {
            // A damaged table takes no change of its header: its index file just goes.
            auto dropped = held->dropIndex();
            if (dropped || !dropped.is(rt::ErrorKind::Damaged))
                return dropped;
        } else if (!held.is(rt::ErrorKind::InUse)) {
            return held.failure();
        }
    }
    if (auto index = findFile(indexPathFor(tablePath)))
        return removeFile(*index);
    return {};
}

}  // namespace velm::dbs
