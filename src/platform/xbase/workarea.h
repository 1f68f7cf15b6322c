#pragma once
// Work areas: an open table under an alias, numbered from 1, with relations to child work
// areas. The program's work areas are process-wide: one registry per process maps
// numbers and aliases to open areas and knows the selected (current) one.
//
// Two ways to hold a work area:
//  - WorkArea::open() gives the caller an owning handle (RAII); the area is registered
//    under its alias while the handle lives (the data-server layer uses this);
//  - the work-area database functions below (DbUseArea, DbSelectArea, DbCloseArea, ...)
//    act on the registry and the current area as the run time's functions of these names
//    do; areas opened by DbUseArea are owned by the registry until DbCloseArea.
// Both kinds are visible to Select(), DbSelectArea() and ALIAS->FIELD in expressions.
//
// Every function reports failures as rt::Status / rt::Result with a readable message.

#include "platform/runtime/result.h"
#include "platform/xbase/table.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::xbase {

struct UseOptions {
    std::string driver = "DBFCDX";  // "DBFCDX" (structural index opens) or "DBFNTX" (no index)
    std::string alias;              // empty: the file's base name, upper case
    bool shared = true;
    bool readOnly = false;
};

class WorkArea {
public:
    // Opens `path` in a new work area (the lowest free number). Fails when the alias is
    // already in use or the table cannot be opened.
    static rt::Result<std::unique_ptr<WorkArea>> open(const std::filesystem::path& path,
                                                      const UseOptions& options = {});
    ~WorkArea();  // closes the table and unregisters the area
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    int number() const { return number_; }
    const std::string& alias() const { return alias_; }
    // False after DbCloseArea() closed this area under its owner's hands.
    bool isOpen() const { return table_ != nullptr; }
    Table& table() { return *table_; }
    const Table& table() const { return *table_; }

    // Closes the table and unregisters the area (the destructor does the same).
    void close();

    // Relations: after every move of this area each child is positioned on the value of
    // `keyExpression` (evaluated on this area's record) by a seek in the child's controlling
    // order, or by record number when the child has no order and the key is numeric.
    // A selective relation also scopes the child to the key, so the child shows only the
    // matching records. The child must outlive the relation (clearRelations() or the
    // child's destruction removes it).
    rt::Status setRelation(WorkArea& child, std::string_view keyExpression, bool selective = false);
    void clearRelations();

private:
    friend rt::Status DbUseArea(bool, std::string_view, const std::filesystem::path&, std::string_view, bool,
                                bool);
    WorkArea() = default;
    static rt::Result<std::unique_ptr<WorkArea>> openAs(const std::filesystem::path& path,
                                                        const UseOptions& options, int number);
    void positionChildren();
    void forgetChild(WorkArea* child);

    struct Relation {
        WorkArea* child = nullptr;
        std::unique_ptr<Expression> key;
        bool selective = false;
    };

    int number_ = 0;
    std::string alias_;
    std::unique_ptr<Table> table_;
    std::vector<Relation> relations_;
    std::vector<WorkArea*> parents_;
};

// ---- the registry ---------------------------------------------------------------

// The area with this number / alias (alias without regard to case), or nullptr.
WorkArea* findArea(int number);
WorkArea* findArea(std::string_view alias);
// The selected area, or nullptr when none is open under the selected number.
WorkArea* currentArea();
// Aliases of every open area, by number (for the database debug list).
std::vector<std::pair<int, std::string>> openAreas();

// ---- work-area database functions (on the current area unless told otherwise) ----

// Creates a table (leaving it closed) with the code-page mark of the run time's ANSI mode.
rt::Status DbCreate(const std::filesystem::path& path, const std::vector<FieldDef>& fields,
                    std::string_view driver = "DBFCDX");
// Opens a table in a new area (newArea) or in the current one (closing what it held), and
// selects it.
rt::Status DbUseArea(bool newArea, std::string_view driver, const std::filesystem::path& path,
                     std::string_view alias, bool shared, bool readOnly);
// Number of the area with this alias, 0 when it is not in use.
int Select(std::string_view alias);
// Number of the current area.
int Select();
rt::Status DbSelectArea(int number);
rt::Status DbSelectArea(std::string_view alias);
// Closes the current area (an area owned by a WorkArea handle is closed and unregistered;
// the handle then holds no table).
rt::Status DbCloseArea();
void DbCloseAll();

rt::Status DbGoTop();
rt::Status DbGoBottom();
rt::Status DbGoto(std::uint32_t recno);
rt::Status DbSkip(std::int64_t count = 1);
bool Eof();
bool Bof();
bool Found();
std::uint32_t RecNo();
std::uint32_t LastRec();
bool Deleted();

int FCount();
int FieldPos(std::string_view name);
std::string FieldName(int pos);
std::optional<FieldInfo> DbFieldInfo(int pos);
FieldValue FieldGet(int pos);
rt::Status FieldPut(int pos, const FieldValue& value);

rt::Status DbAppend(bool releaseLocks = true);
rt::Status DbDelete();
rt::Status DbRecall();
rt::Status DbCommit();
[[nodiscard]] bool DbRLock(std::uint32_t recno = 0);  // 0: the current record, releasing the other locks
[[nodiscard]] bool DbUnlock();
[[nodiscard]] bool FLock();

// Creates a tag in the current area (structural index when `indexFile` is empty).
rt::Status OrdCreate(const std::filesystem::path& indexFile, std::string_view tagName,
                     std::string_view keyExpression, std::string_view forExpression = {}, bool unique = false,
                     bool descending = false);
rt::Status OrdSetFocus(std::string_view tagName);
rt::Status OrdSetFocus(int order);
rt::Result<bool> DbSeek(const FieldValue& key, bool soft = false, bool last = false);
rt::Status DbSetFilter(std::string_view condition);
rt::Status DbClearFilter();

// Evaluates `block` for every record from the top of the current order (honouring the
// filter and hidden deleted records), for which `condition` (when given) is true.
// The block may change the record (after locking it in shared use).
rt::Status DbEval(const std::function<rt::Status()>& block, std::string_view condition = {});

// Appends the records of the table `source` that are not marked deleted, in record order,
// to the current area; fields are matched by name (`fields` limits them; empty = all);
// fields the source lacks stay blank; text is padded or cut to the target's width.
rt::Status DbApp(const std::filesystem::path& source, const std::vector<std::string>& fields = {});
// Copies the records of the current area (current order, filter, hidden deleted records)
// for which `condition` holds into a new table `target` of the same structure (`fields`
// limits it).
rt::Status DbCopy(const std::filesystem::path& target, const std::vector<std::string>& fields = {},
                  std::string_view condition = {});
// Creates an empty table with the current area's structure (`fields` limits it).
rt::Status DbCopyStruct(const std::filesystem::path& target, const std::vector<std::string>& fields = {});

rt::Status DbPack(PackIndex index = PackIndex::Rebuild);
rt::Status DbZap();

// Relation from the current area to the area `childAlias`.
rt::Status DbSetRelation(std::string_view childAlias, std::string_view keyExpression, bool selective = false);
void DbClearRelation();

}  // namespace velm::xbase
