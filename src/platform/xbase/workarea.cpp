// Work areas and the process-wide registry of aliases and the selected area.

#include "platform/xbase/workarea.h"

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/settings.h"
#include "platform/xbase/key_encoding.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace velm::xbase {
namespace {

// The one registry of the process: open areas by number, areas it owns, the selection.
struct Registry {
    // Members are destroyed in reverse order, so `areas` must stay declared before `owned`: an
    // owned area still open at that point runs close(), which looks itself up in `areas`.
    std::map<int, WorkArea*> areas;
    // DbUseArea enters its areas here. One opened through WorkArea::open belongs to its caller,
    // and the registry holds only the plain pointer in `areas`.
    std::map<int, std::unique_ptr<WorkArea>> owned;
    // May name an area with no table: closing an area leaves the selection where it was, and
    // DbSelectArea accepts a number nothing is open under.
    int current = 1;

    // Gives the lowest number from 1 up that is not registered: with 1, 2 and 4 open it gives 3.
    // Nothing is reserved, so a second call gives the same number until openAs has registered an
    // area under it.
    int freeNumber() const
    {
        int number = 1;
        while (areas.count(number))
            ++number;
        return number;
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// Turns an evaluated expression into the form that seeks and scopes take. A day number of 0
// becomes the empty date, and a type outside the four cases gives the empty alternative.
FieldValue toFieldValue(const Value& value)
{
    switch (value.type) {
    case ValueType::Character: return std::string(value.text);
    case ValueType::Numeric: return value.number;
    case ValueType::Date: return value.julian ? rt::Date::fromJulian(value.julian) : rt::Date();
    case ValueType::Logical: return value.logical;
    }
    return std::monostate{};
}

rt::Error noArea()
{
    // The literal is split because a hexadecimal escape takes in every hex digit after it: written
    // in one piece, the two letters f would become part of the escape.
    return rt::fail("Im gew\xE4hlten Arbeitsbereich ist keine Tabelle ge\xF6" "ffnet");
}

}  // namespace

// ---- WorkArea ---------------------------------------------------------------------

rt::Result<std::unique_ptr<WorkArea>> WorkArea::open(const std::filesystem::path& path,
                                                     const UseOptions& options)
{
    // The caller owns the area; destroying it closes the table and takes it out of the registry.
    return openAs(path, options, registry().freeNumber());
}

// Registers the area under `number` only after the table has opened, so a failure leaves the
// registry as it was. An entry already under that number is overwritten without being closed, so
// the caller must pass a free one.
rt::Result<std::unique_ptr<WorkArea>> WorkArea::openAs(const std::filesystem::path& path,
                                                       const UseOptions& options, int number)
{
    const std::string driver = rt::upperAscii(options.driver.empty() ? "DBFCDX" : options.driver);
    if (driver != "DBFCDX" && driver != "DBFNTX")
        return rt::fail("Unbekannter Datenbanktreiber \"" + options.driver + "\"");
    std::string alias = rt::upperAscii(options.alias);
    // Without a given alias the file name serves, less folder and extension: "data/orders.dbf"
    // becomes ORDERS. Aliases are kept in upper case, which findArea relies on when it compares.
    if (alias.empty())
        alias = rt::upperAscii(path.stem().string());
    // Checked before the file is opened, since the registry finds areas by alias and two with the
    // same one could not be told apart.
    if (findArea(alias))
        return rt::fail("Der Alias \"" + alias + "\" ist schon in Benutzung");

    OpenOptions open;
    open.shared = options.shared;
    open.readOnly = options.readOnly;
    // DBFNTX is accepted as a driver name too, but its tables are opened without asking for the
    // structural index.
    open.structuralIndex = driver == "DBFCDX";
    auto table = Table::open(path, open);
    if (!table)
        return table.failure();

    std::unique_ptr<WorkArea> area(new WorkArea());
    area->alias_ = alias;
    area->table_ = std::move(table.value());
    area->table_->setAlias(alias);
    // The resolver looks the alias up at each call instead of keeping a pointer, so an area closed
    // in the meantime gives null and one opened later is found.
    area->table_->setAliasResolver([](std::string_view name) -> const RecordSource* {
        WorkArea* other = findArea(name);
        return other && other->table_ ? other->table_.get() : nullptr;
    });
    // The listener keeps a plain pointer to the area. That holds because the area lives on the
    // heap, where moving the unique_ptr does not change its address, and because the area owns the
    // table that holds the listener.
    area->table_->setMoveListener([raw = area.get()] { raw->positionChildren(); });
    area->number_ = number;
    registry().areas[number] = area.get();
    return area;
}

WorkArea::~WorkArea()
{
    close();
}

void WorkArea::close()
{
    // The table pointer doubles as the mark of an open area, so a second close, such as the
    // destructor's after an explicit one, does nothing.
    if (!table_)
        return;
    // Both directions are unlinked while the table still exists: first the children of this area,
    // then the relations by which parents point at it. A parent left out would keep a pointer to
    // this area and follow it at its next move.
    clearRelations();
    for (WorkArea* parent : parents_)
        parent->forgetChild(this);
    auto& reg = registry();
    auto it = reg.areas.find(number_);
    // The number may have gone to another area since, so the entry is erased only if it still
    // points here.
    if (it != reg.areas.end() && it->second == this)
        reg.areas.erase(it);
    parents_.clear();
    table_.reset();
}

// Adds a relation and does not replace an earlier one to the same child; positionChildren then
// applies them in the order they were added. This area must have an open table.
rt::Status WorkArea::setRelation(WorkArea& child, std::string_view keyExpression, bool selective)
{
    if (&child == this)
        return rt::fail("Ein Arbeitsbereich kann nicht mit sich selbst verkn\xFCpft werden");
    // Compiled by the parent's table, so the key is evaluated for the parent's current record, not
    // the child's.
    auto key = table_->compile(keyExpression);
    if (!key)
        return key.failure();
    Relation relation;
    relation.child = &child;
    relation.key = std::make_unique<Expression>(std::move(key.value()));
    relation.selective = selective;
    relations_.push_back(std::move(relation));
    // The back link lets the child's close() find this area and have the relation removed.
    child.parents_.push_back(this);
    // Moves all related children at once, not just the new one. Whether a child could be
    // positioned does not show in the result.
    positionChildren();
    return {};
}

void WorkArea::clearRelations()
{
    for (auto& relation : relations_) {
        auto& parents = relation.child->parents_;
        // Takes out every entry for this area, as two relations to the same child leave two.
        parents.erase(std::remove(parents.begin(), parents.end(), this), parents.end());
        // A selective relation narrowed the child to one key; without the relation that scope
        // would go on hiding the child's other records. The child may already be closed, hence the
        // test.
        if (relation.selective && relation.child->table_)
            relation.child->table_->clearScope();
    }
    relations_.clear();
}

void WorkArea::forgetChild(WorkArea* child)
{
    // Leaves the child's parents_ alone, because close() is walking that list when it calls this.
    relations_.erase(std::remove_if(relations_.begin(), relations_.end(),
                                    [&](const Relation& r) { return r.child == child; }),
                     relations_.end());
}

// Brings each child to the record or records that match the parent's current one. Failures are
// passed over, so one child that cannot be moved does not keep the others from following.
void WorkArea::positionChildren()
{
    for (auto& relation : relations_) {
        Table* child = relation.child->table_.get();
        if (!child)
            continue;
        const FieldValue key = toFieldValue(relation.key->evaluate());
        if (table_->eof()) {
            // The parent's phantom record relates to no child record.
            (void)child->goTo(0);
            continue;
        }
        // With no order set on the child, a numeric key is taken as a record number: 12 goes to
        // record 12, and -3 is raised to 0. A key of another type leaves the child where it is.
        if (child->order() == 0) {
            if (const auto* number = std::get_if<double>(&key))
                (void)child->goTo(static_cast<std::uint32_t>(std::max(0.0, *number)));
            continue;
        }
        if (relation.selective) {
            // The same key as both ends limits the child to the records with that key. If the
            // scope cannot be set, the child is not moved.
            if (child->setScope(key, key))
                (void)child->goTop();
        } else {
            (void)child->seek(key);
        }
    }
}

// ---- registry ---------------------------------------------------------------------

WorkArea* findArea(int number)
{
    auto& reg = registry();
    auto it = reg.areas.find(number);
    return it == reg.areas.end() ? nullptr : it->second;
}

WorkArea* findArea(std::string_view alias)
{
    const std::string wanted = rt::upperAscii(alias);
    // Goes through the areas by ascending number; only the wanted name needs converting, since
    // openAs stored the aliases in upper case.
    for (auto& [number, area] : registry().areas)
        if (area->alias() == wanted)
            return area;
    return nullptr;
}

WorkArea* currentArea()
{
    WorkArea* area = findArea(registry().current);
    return area && area->number() > 0 ? area : nullptr;
}

std::vector<std::pair<int, std::string>> openAreas()
{
    std::vector<std::pair<int, std::string>> list;
    for (auto& [number, area] : registry().areas)
        list.emplace_back(number, area->alias());
    return list;
}

// ---- work-area functions ------------------------------------------------------------

rt::Status DbCreate(const std::filesystem::path& path, const std::vector<FieldDef>& fields,
                    std::string_view driver)
{
    // The driver name is only checked: both accepted drivers create the table in the same way, and
    // the character set comes from the settings.
    const std::string name = rt::upperAscii(driver.empty() ? std::string_view("DBFCDX") : driver);
    if (name != "DBFCDX" && name != "DBFNTX")
        return rt::fail("Unbekannter Datenbanktreiber \"" + std::string(driver) + "\"");
    return Table::create(path, fields, rt::settings().ansi);
}

rt::Status DbUseArea(bool newArea, std::string_view driver, const std::filesystem::path& path,
                     std::string_view alias, bool shared, bool readOnly)
{
    auto& reg = registry();
    // The selected area is closed before the new table is opened, which frees its number and its
    // alias. If the open then fails, the area stays selected but empty.
    if (!newArea && currentArea())
        if (auto status = DbCloseArea(); !status)
            return status;
    UseOptions options;
    options.driver = std::string(driver);
    options.alias = std::string(alias);
    options.shared = shared;
    options.readOnly = readOnly;
    // For a new area the selection moves only once the table is open; a failed open leaves the
    // earlier area selected.
    const int number = newArea ? reg.freeNumber() : reg.current;
    auto area = WorkArea::openAs(path, options, number);
    if (!area)
        return area.failure();
    reg.owned[number] = std::move(area.value());
    reg.current = number;
    return {};
}

int Select(std::string_view alias)
{
    WorkArea* area = findArea(alias);
    // 0 means that no area has this alias; the numbers freeNumber gives start at 1.
    return area ? area->number() : 0;
}

int Select()
{
    return registry().current;
}

rt::Status DbSelectArea(int number)
{
    if (number < 0)
        return rt::fail("Ung\xFCltige Nummer des Arbeitsbereichs " + std::to_string(number));
    // 0 selects the lowest free area, as the run time does.
    registry().current = number == 0 ? registry().freeNumber() : number;
    return {};
}

rt::Status DbSelectArea(std::string_view alias)
{
    WorkArea* area = findArea(alias);
    if (!area)
        return rt::fail("Der Alias \"" + std::string(alias) + "\" ist nicht in Benutzung");
    registry().current = area->number();
    return {};
}

rt::Status DbCloseArea()
{
    auto& reg = registry();
    WorkArea* area = currentArea();
    if (!area)
        return {};
    auto owned = reg.owned.find(area->number());
    if (owned != reg.owned.end() && owned->second.get() == area) {
        // The area is taken out of the map before it is destroyed, so `owned` no longer holds it
        // while its destructor runs close().
        auto keep = std::move(owned->second);
        reg.owned.erase(owned);
        keep.reset();
    } else {
        // An area the registry does not own is only closed; the object stays with its holder.
        area->close();
    }
    return {};
}

void DbCloseAll()
{
    auto& reg = registry();
    // Owned areas go first, each unlinking its relations as it closes; what then remains in
    // `areas` belongs to others and is only closed.
    auto owned = std::move(reg.owned);
    owned.clear();
    // Walks a copy, because close() erases the area from the registry's map, which would
    // invalidate the iteration.
    for (auto& [number, area] : std::map<int, WorkArea*>(reg.areas))
        area->close();
    reg.current = 1;
}

namespace {

Table* currentTable()
{
    WorkArea* area = currentArea();
    return area && area->isOpen() ? &area->table() : nullptr;
}

// Runs `action` on the current area's table, or gives `fallback` when none is open.
template <typename Result, typename Action>
Result onCurrent(Result fallback, Action&& action)
{
    // The result type is taken from `fallback`, and the action's result is converted to it, so the
    // fallback must already have the type the caller returns.
    Table* table = currentTable();
    return table ? static_cast<Result>(action(*table)) : fallback;
}

// Converts the error to a Status, so that onCurrent deduces Status and not the error type as its
// result.
rt::Status noTable()
{
    return noArea();
}

}  // namespace

rt::Status DbGoTop()
{
    return onCurrent(noTable(), [](Table& t) { return t.goTop(); });
}
rt::Status DbGoBottom()
{
    return onCurrent(noTable(), [](Table& t) { return t.goBottom(); });
}
rt::Status DbGoto(std::uint32_t recno)
{
    return onCurrent(noTable(), [&](Table& t) { return t.goTo(recno); });
}
rt::Status DbSkip(std::int64_t count)
{
    return onCurrent(noTable(), [&](Table& t) { return t.skip(count); });
}
bool Eof()
{
    // Without a table this answers true, so a loop that runs until Eof() ends at once.
    return onCurrent(true, [](Table& t) { return t.eof(); });
}
bool Bof()
{
    return onCurrent(true, [](Table& t) { return t.bof(); });
}
bool Found()
{
    return onCurrent(false, [](Table& t) { return t.found(); });
}
std::uint32_t RecNo()
{
    return onCurrent(0u, [](Table& t) { return t.recNo(); });
}
std::uint32_t LastRec()
{
    return onCurrent(0u, [](Table& t) { return t.lastRec(); });
}
bool Deleted()
{
    return onCurrent(false, [](Table& t) { return t.deleted(); });
}

int FCount()
{
    return onCurrent(0, [](Table& t) { return t.fieldCount(); });
}
int FieldPos(std::string_view name)
{
    return onCurrent(0, [&](Table& t) { return t.fieldPos(name); });
}

std::string FieldName(int pos)
{
    return onCurrent(std::string(), [&](Table& t) {
        // Positions count from 1: with three fields, 3 reads element 2, while 0 and 4 give an
        // empty name.
        return pos < 1 || pos > t.fieldCount() ? std::string()
                                               : t.fields()[static_cast<std::size_t>(pos - 1)].name;
    });
}

std::optional<FieldInfo> DbFieldInfo(int pos)
{
    return onCurrent(std::optional<FieldInfo>(), [&](Table& t) {
        return pos < 1 || pos > t.fieldCount()
                   ? std::optional<FieldInfo>()
                   : std::optional<FieldInfo>(t.fields()[static_cast<std::size_t>(pos - 1)]);
    });
}

FieldValue FieldGet(int pos)
{
    return onCurrent(FieldValue(), [&](Table& t) { return t.fieldGet(pos); });
}
rt::Status FieldPut(int pos, const FieldValue& value)
{
    return onCurrent(noTable(), [&](Table& t) { return t.fieldPut(pos, value); });
}

rt::Status DbAppend(bool releaseLocks)
{
    return onCurrent(noTable(), [&](Table& t) { return t.append(releaseLocks); });
}
rt::Status DbDelete()
{
    return onCurrent(noTable(), [](Table& t) { return t.deleteRecord(); });
}
rt::Status DbRecall()
{
    return onCurrent(noTable(), [](Table& t) { return t.recall(); });
}
rt::Status DbCommit()
{
    return onCurrent(noTable(), [](Table& t) { return t.commit(); });
}
bool DbRLock(std::uint32_t recno)
{
    return onCurrent(false, [&](Table& t) { return t.rlock(recno, recno == 0); });
}
bool DbUnlock()
{
    return onCurrent(false, [](Table& t) {
        // The answer says only whether a table was open.
        t.unlock(0);
        return true;
    });
}
bool FLock()
{
    return onCurrent(false, [](Table& t) { return t.flock(); });
}

rt::Status OrdCreate(const std::filesystem::path& indexFile, std::string_view tagName,
                     std::string_view keyExpression, std::string_view forExpression, bool unique,
                     bool descending)
{
    Table* table = currentTable();
    if (!table)
        return noArea();
    OrderSpec spec;
    spec.indexFile = indexFile;
    spec.tagName = std::string(tagName);
    spec.keyExpression = std::string(keyExpression);
    spec.forExpression = std::string(forExpression);
    spec.unique = unique;
    spec.descending = descending;
    return table->orderCreate(spec);
}

rt::Status OrdSetFocus(std::string_view tagName)
{
    return onCurrent(noTable(), [&](Table& t) { return t.setOrder(tagName); });
}
rt::Status OrdSetFocus(int order)
{
    return onCurrent(noTable(), [&](Table& t) { return t.setOrder(order); });
}

rt::Result<bool> DbSeek(const FieldValue& key, bool soft, bool last)
{
    Table* table = currentTable();
    // No table is a failure here, kept apart from false, which is an answer of the seek itself.
    if (!table)
        return noArea();
    return table->seek(key, soft, last);
}

rt::Status DbSetFilter(std::string_view condition)
{
    return onCurrent(noTable(), [&](Table& t) { return t.setFilter(condition); });
}

rt::Status DbClearFilter()
{
    return onCurrent(noTable(), [](Table& t) {
        t.clearFilter();
        return rt::Status();
    });
}

rt::Status DbEval(const std::function<rt::Status()>& block, std::string_view condition)
{
    Table* table = currentTable();
    if (!table)
        return noArea();
    std::optional<Expression> test;
    if (!condition.empty()) {
        auto compiled = table->compile(condition);
        if (!compiled)
            return compiled.failure();
        // The condition is compiled once and its type tested before the first move, so a wrong one
        // is refused without the block having run for any record.
        if (compiled->type() != ValueType::Logical)
            return rt::fail("Die Bedingung \"" + std::string(condition) + "\" ist nicht logisch");
        test = std::move(compiled.value());
    }
    // One index read lock over the moves and the condition instead of one per step; it is
    // set aside while the block runs, which may write through any work area.
    Table::ReadBatch batch(*table);
    if (auto status = table->goTop(); !status)
        return status;
    while (!table->eof()) {
        if (!test || test->evaluate().logical) {
            table->suspendReadBatch();
            // The block may select another area, as the loop keeps to the table it began with, but
            // it must not close this one. A failure ends the walk at once and is handed to the
            // caller.
            if (auto status = block(); !status)
                return status;
        }
        // The step counts from where the block left the table, so a block that moves this table
        // changes which records follow.
        if (auto status = table->skip(1); !status)
            return status;
    }
    return {};
}

rt::Status DbPack(PackIndex index)
{
    return onCurrent(noTable(), [&](Table& t) { return t.pack(index); });
}
rt::Status DbZap()
{
    return onCurrent(noTable(), [](Table& t) { return t.zap(); });
}

rt::Status DbSetRelation(std::string_view childAlias, std::string_view keyExpression, bool selective)
{
    // The selected area becomes the parent. Both tables must be open, since setRelation compiles
    // the key with the parent's table.
    WorkArea* parent = currentArea();
    if (!parent || !parent->isOpen())
        return noArea();
    WorkArea* child = findArea(childAlias);
    if (!child || !child->isOpen())
        return rt::fail("Der Alias \"" + std::string(childAlias) + "\" ist nicht in Benutzung");
    return parent->setRelation(*child, keyExpression, selective);
}

void DbClearRelation()
{
    if (WorkArea* area = currentArea())
        area->clearRelations();
}

}  // namespace velm::xbase
