#pragma once
// Whole-table steps that need no open server: creating a missing table and its index tags
// from a layout, packing, and removing the index file so that the next open rebuilds it.

#include "platform/dbserver/table_check.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velm::xbase {
class Table;
struct OrderSpec;
}

namespace velm::dbs {

// The existing file at `path`, its name compared without regard to case (tables copied
// from Windows come as "ABZTYP.DBF" where the program names "Abztyp.dbf").
std::optional<std::filesystem::path> findFile(const std::filesystem::path& path);
// The existing file when there is one, else `path` as given (for creating).
std::filesystem::path existingOrGiven(const std::filesystem::path& path);
// The index file that belongs to a table: same folder and name, extension "CDX".
std::filesystem::path indexPathFor(const std::filesystem::path& tablePath);
// The memo file that belongs to a table: same folder and name, extension "FPT" (the existing
// file when there is one, found without regard to case).
std::filesystem::path memoPathFor(const std::filesystem::path& tablePath);
// An index file a server names ("8064VAPR", "GRBMP.CDX"): the name as given, then, when it
// has no extension, with ".CDX"; each without regard to case.
std::optional<std::filesystem::path> findIndexFile(const std::filesystem::path& indexFile);

// The fields of the table at `tablePath`, read from its header alone: no lock, no index,
// no record. For a look at a table's layout that must not cost an open. Fails with the
// kind NotFound for a missing file and Damaged for a header that cannot be a table's.
rt::Result<std::vector<FieldDef>> readFields(const std::filesystem::path& tablePath);

// What makes the table at `tablePath` one of an older layout than `layout`, from its header
// alone: each field of the layout it lacks or holds narrower, one text each ("das Feld X
// fehlt"). Empty for a table of the layout, and for one that is missing or whose header
// cannot be read (its open names that).
std::vector<std::string> olderLayoutFields(const std::filesystem::path& tablePath, const TableLayout& layout);

// Whether the header of the table at `tablePath` names a structural index file that is not
// there (lost, or deleted): the table is damaged, and its index may not be built unasked.
bool indexLost(const std::filesystem::path& tablePath);

// What an open of an existing table would have to write that its header calls into question:
// the index file is missing (an open of its owner builds it, and sets the header's mark), and
// either the header marks that index (the file was lost: the table is damaged, and the build
// would hide it) or the table lacks a field of `layout`, or holds one narrower (a table of an
// older layout, whose adaptation is to be asked first).
struct UnaskedBuild {
    bool indexMarked = false;
    bool olderLayout = false;
};
// None when nothing would be built: the table is missing, its index file is there, the layout
// has no tags, or its header cannot be read (the open names that itself). Both flags false:
// the index is missing and the header calls nothing into question (a packed table, a copy
// made without its index), so that its owner's open builds it.
std::optional<UnaskedBuild> unaskedBuild(const std::filesystem::path& tablePath, const TableLayout& layout);

// The layout's tags as the table layer creates them, in the layout's order.
std::vector<xbase::OrderSpec> orderSpecsOf(const TableLayout& layout);

// What a table created here is for. A kept table reaches the disk before the create
// returns. A scratch table lies in the private per-user scratch folder and is deleted and
// created empty at every open: nothing in it outlives the session, so its create does not
// wait for the disk.
enum class NewTable { Kept, Scratch };

struct EnsureOutcome {
    bool tableCreated = false;
    bool indexBuilt = false;
};

// Creates the table at `tablePath` with the layout's fields and code page when no file
// is there, and, when the layout has tags and no index file is there (whether or not the
// header marks one), opens the table for exclusive use and builds the tags in their order
// from the records; a damaged table is left for its repair. An existing table is
// never changed, whatever its fields; the index file of an existing table is left alone,
// while one found beside a table this call has just made (left from an old table) is
// replaced by fresh tags. Several stations may do this at once: the creation and the tag
// build happen under the folder's lock (rt::FolderLock), so one of them makes the table
// with its tags and the others wait and then use it; the outcome tells what this call made.
rt::Result<EnsureOutcome> ensureTable(const std::filesystem::path& tablePath, const TableLayout& layout,
                                      NewTable kind = NewTable::Kept);

// Creates the table anew: an existing file is removed first (and only that file).
rt::Status recreateTable(const std::filesystem::path& tablePath, const TableLayout& layout,
                         NewTable kind = NewTable::Kept);

// Whether a table held for exclusive use has its index file open.
enum class HeldIndex {
    Closed,  // the table's records alone: its index is neither read nor checked
    Open,    // with its index, so that check() looks at the tags too
};

// A table held for exclusive use for whole-table steps that must let nobody in between a
// check and the step: while it lives, every other open of the table, at this station or
// another, is refused.
class ExclusiveTable {
public:
    // Fails with the kind of the refusal: NotFound, InUse, Damaged, ...
    static rt::Result<ExclusiveTable> hold(const std::filesystem::path& tablePath,
                                           HeldIndex index = HeldIndex::Closed);

    ExclusiveTable(ExclusiveTable&&) noexcept;
    ExclusiveTable& operator=(ExclusiveTable&&) noexcept;
    ~ExclusiveTable();

    const std::filesystem::path& path() const { return path_; }
    // Why the held table cannot be trusted (its header counts records its file does not
    // hold; with its index open, what the open found wrong with the index); empty when it
    // is sound. A damaged table is held read-only and not packed.
    std::string damage() const;
    // The check every look for damage takes (table_check.h); with the index open it counts
    // the tags' entries against the records too.
    rt::Result<TableCheck> check();
    // Removes the records marked deleted and erases the index file (the next open rebuilds it).
    rt::Status pack();
    // Erases the index file and clears the header's mark of it (see dropIndex below).
    rt::Status dropIndex();
    // Lets the table go before the object ends; pack() then fails.
    void release();

private:
    ExclusiveTable(std::filesystem::path path, std::unique_ptr<xbase::Table> table);

    std::filesystem::path path_;
    std::unique_ptr<xbase::Table> table_;
};

// Removes the records marked deleted. Takes exclusive use of the table first; only then is
// the index file erased (the next open rebuilds it). When exclusive use is refused (the
// table is open anywhere), or the look for damage finds the table damaged, nothing is
// changed and the reason is returned (kind Damaged for the damage).
rt::Status packTable(const std::filesystem::path& tablePath);

// Repairs a damaged table (see xbase::Table::repair): exclusive use, backups of its files
// beside them first. Returns what was done, for the user; `backups`, when given, gets the
// backups' names.
rt::Result<std::string> repairTable(const std::filesystem::path& tablePath,
                                    std::vector<std::filesystem::path>* backups = nullptr);

// Backs up the table, its memo file and its index file as the repair does (the first free
// "<file>.<n>.bak" beside each, synced, read back and compared) before a whole-table step
// changes them. The caller holds the table, so that nothing changes it meanwhile. Returns
// the backups' names.
rt::Result<std::vector<std::filesystem::path>> backUpTable(const std::filesystem::path& tablePath);

// Whether the table at `tablePath` is there as a file of no bytes at all (a copy or a save
// that stopped before it wrote anything): no table, and nothing in it to repair.
bool isEmptyFile(const std::filesystem::path& tablePath);

// Makes a table of no bytes anew: under the folder's lock the empty file (with an index
// file beside it) is renamed to its backup name ("<file>.<n>.bak"); then `create` makes the
// table as its owner makes a missing one (with the rows a new one gets) and answers, for
// the user, what it made. A file that has meanwhile got content is left alone (Invalid).
// Returns what was done, for the user.
rt::Result<std::string> renewEmptyTable(const std::filesystem::path& tablePath,
                                        const std::function<rt::Result<std::string>()>& create);

// Makes the table one without an index: erases its index file when there is one and clears
// the header's mark of it, so that its owner builds the index again at the next open (a copy
// of a table that leaves the index behind). Needs the table free: exclusive use.
rt::Status dropIndex(const std::filesystem::path& tablePath);

// Erases the table's index file when it exists; a missing file is no error. A table that
// nobody has open is made one without an index (dropIndex), so that its owner builds the
// index again; of a table in use only the file goes.
rt::Status deleteIndexFile(const std::filesystem::path& tablePath);

}  // namespace velm::dbs
