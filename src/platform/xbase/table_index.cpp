// The table's orders: opening index files with the table, creating tags, keeping every
// tag current on record changes (a tag found untrustworthy is marked damaged), seeking,
// scopes, key counts and positions, and rebuilding the indexes.

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/file_location.h"
#include "platform/xbase/cdx_key_sorter.h"
#include "platform/xbase/file_text.h"
#include "platform/xbase/index_distrust.h"
#include "platform/xbase/key_encoding.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace velm::xbase {
namespace {

constexpr std::size_t kScanBytes = 1u << 20;

std::filesystem::path structuralPath(const std::filesystem::path& table)
{
    return companionPath(table, "cdx");
}

// A tag whose expression does not compile against this table: an index of another table
// (its expression names fields this one lacks) or one whose header is damaged. The
// compiler's reason quotes the expression, so it is given only for an expression of
// printable characters; bytes of a damaged header are never shown.
rt::Status unreadableExpression(const std::filesystem::path& index, const std::string& tag,
                                const std::string& expression, const std::string& reason)
{
    const std::string where = "Index \"" + index.filename().string() + "\": ";
    if (!isReadableFileText(expression))
        return rt::fail(rt::ErrorKind::Damaged,
                        where + "Der Ausdruck der Sortierung " + tag + " kann nicht gelesen werden.");
    return rt::fail(rt::ErrorKind::Damaged, where + "Der Ausdruck der Sortierung " + tag +
                                                " passt nicht zur Tabelle: " + reason);
}

}  // namespace

char cdxKeyType(ValueType type)
{
    switch (type) {
    case ValueType::Character: return 'C';
    case ValueType::Numeric: return 'N';
    case ValueType::Date: return 'D';
    case ValueType::Logical: return 'L';
    }
    return 'C';
}

ValueType valueTypeOfKey(char cdxType)
{
    switch (cdxType) {
    case 'N': return ValueType::Numeric;
    case 'D': return ValueType::Date;
    case 'L': return ValueType::Logical;
    default: return ValueType::Character;
    }
}

void evaluateOrderKey(const Table::Order& order, const RecordSource& source, bool oem, rt::CodePage page,
                      unsigned char* out)
{
    order.key->evaluateKey(source, out);
    if (oem && order.info.keyType == ValueType::Character)
        rt::convertInPlace(reinterpret_cast<char*>(out), static_cast<std::size_t>(order.info.keyLength),
                           rt::CodePage::Windows1252, page);
}

bool evaluateOrderCondition(const Table::Order& order, const RecordSource& source)
{
    if (!order.condition)
        return true;
    const Value value = order.condition->evaluate(source);
    return value.type == ValueType::Logical && value.logical;
}

Table::Order* Table::currentOrder()
{
    if (impl_->order < 1 || impl_->order > orderCount())
        return nullptr;
    return impl_->orders[static_cast<std::size_t>(impl_->order - 1)].get();
}

int Table::orderNumber(std::string_view name) const
{
    const std::string wanted = rt::upperAscii(name);
    for (std::size_t i = 0; i < impl_->orders.size(); ++i)
        if (impl_->orders[i]->info.name == wanted)
            return static_cast<int>(i) + 1;
    return 0;
}

std::optional<OrderInfo> Table::orderInfo(int order) const
{
    if (order < 1 || order > orderCount())
        return std::nullopt;
    return impl_->orders[static_cast<std::size_t>(order - 1)]->info;
}

// A table whose structural index is missing has lost its orders: asking for one gets the
// reason, not a plain "no such order".
rt::Status Table::requireStructuralIndex() const
{
    if (impl_->structuralMissing)
        return rt::fail(rt::ErrorKind::Damaged, impl_->warning);
    return {};
}

rt::Status Table::setOrder(int order)
{
    if (order > orderCount())
        if (auto status = requireStructuralIndex(); !status)
            return status;
    if (order < 0 || order > orderCount())
        return rt::fail(rt::ErrorKind::NotFound, "Die Sortierung " + std::to_string(order) + " gibt es nicht");
    Order* chosen = order > 0 ? impl_->orders[static_cast<std::size_t>(order - 1)].get() : nullptr;
    // A tag that cannot be trusted serves only from the records.
    if (chosen && !chosen->damage.empty() && !chosen->fromRecords)
        return rt::fail(rt::ErrorKind::Damaged, "Die Sortierung \"" + chosen->info.name +
                                                    "\" kann nicht benutzt werden: " + chosen->damage);
    if (auto status = flushRecord(); !status)
        return status;
    if (chosen)
        if (auto status = readyOrderFromRecords(*chosen, true); !status)
            return status;
    impl_->order = order;
    impl_->cursor.reset();
    impl_->cursorValid = false;
    if (Order* current = currentOrder()) {
        impl_->cursor = std::make_unique<CdxCursor>(*current->index->cdx, current->tag);
        impl_->cursor->setScope(current->scope);
    }
    return {};
}

rt::Status Table::setOrder(std::string_view tagName)
{
    if (tagName.empty())
        return setOrder(0);
    const int number = orderNumber(tagName);
    if (number == 0)
        if (auto status = requireStructuralIndex(); !status)
            return status;
    if (number == 0)
        return rt::fail(rt::ErrorKind::NotFound, "Tabelle \"" + impl_->dbf.path().filename().string() +
                                                     "\" hat keine Sortierung \"" + std::string(tagName) + "\"");
    return setOrder(number);
}

void Table::closeIndexes()
{
    (void)settleAppends();  // the batch's keys belong to these orders
    dropBatchLock();
    impl_->pendingKeys.clear();
    impl_->cursor.reset();
    impl_->cursorValid = false;
    impl_->orders.clear();
    impl_->recordIndexes.clear();
    impl_->indexes.clear();
    impl_->order = 0;
}

// Opens an index file and compiles its tags against this table. A tag whose expressions
// do not fit this table (an index of another table) makes the whole file untrustworthy.
rt::Status Table::openIndexFile(const std::filesystem::path& path, bool structural, bool create)
{
    // Pending keys are kept by order position, which the new orders would shift.
    if (auto status = settleAppends(); !status)
        return status;
    const CdxShare share = impl_->shared ? CdxShare::Shared : CdxShare::Exclusive;
    auto cdx = create ? CdxIndex::create(path, share) : CdxIndex::open(path, share, impl_->readOnly);
    if (!cdx)
        return cdx.failure();
    if (create)
        trustIndex(path);  // what a check found in a file of that name is gone with it
    auto entry = std::make_unique<OpenIndex>();
    entry->cdx = std::move(cdx.value());
    entry->path = path;
    entry->structural = structural;

    // One lock session for the tag list and the key types (the index object stays where it
    // is when the entry moves into the list).
    CdxReadLock lock(*entry->cdx);
    if (!lock.ok())
        return lock.status();
    auto tags = entry->cdx->tags();
    if (!tags)
        return tags.failure();
    std::vector<std::unique_ptr<Order>> orders;
    for (std::size_t i = 0; i < tags->size(); ++i) {
        const auto& tag = (*tags)[i];
        auto order = std::make_unique<Order>();
        order->index = entry.get();
        order->tag = static_cast<int>(i);
        auto key = compile(tag.keyExpression);
        if (!key)
            return unreadableExpression(path, tag.name, tag.keyExpression, key.error());
        order->info.name = tag.name;
        order->info.keyExpression = tag.keyExpression;
        order->info.forExpression = tag.forExpression;
        order->info.indexFile = path;
        order->info.unique = tag.unique;
        order->info.descending = tag.descending;
        order->info.keyType = key->type();
        order->info.keyLength = static_cast<int>(key->keyLength());
        if (order->info.keyLength != tag.keyLength)
            return rt::fail(rt::ErrorKind::Damaged, "Index \"" + path.filename().string() + "\", Sortierung " +
                                                        tag.name +
                                                        ": die Schl\xFCssell\xE4nge passt nicht zum Schl\xFCsselausdruck");
        if (auto status = entry->cdx->setKeyType(static_cast<int>(i), cdxKeyType(key->type())); !status)
            return status;
        order->key = std::move(key.value());
        if (!tag.forExpression.empty()) {
            auto condition = compile(tag.forExpression);
            if (!condition)
                return unreadableExpression(path, tag.name, tag.forExpression, condition.error());
            if (condition->type() != ValueType::Logical)
                return rt::fail(rt::ErrorKind::Damaged, "Index \"" + path.filename().string() + "\", Sortierung " +
                                                            tag.name + ": die FOR-Bedingung ist nicht logisch");
            order->condition = std::move(condition.value());
        }
        orders.push_back(std::move(order));
    }
    // Structural orders come first.
    auto at = structural ? impl_->orders.begin() : impl_->orders.end();
    impl_->orders.insert(at, std::make_move_iterator(orders.begin()), std::make_move_iterator(orders.end()));
    if (structural)
        impl_->indexes.insert(impl_->indexes.begin(), std::move(entry));
    else
        impl_->indexes.push_back(std::move(entry));
    return {};
}

// Opens the structural index with the table, reading its header, tag directory and each
// tag's root page; deeper pages are checked when first read. Nothing is rebuilt or removed
// here: an index that fails or does not fit this table stays closed, a tag whose root fails
// is set aside, and the table is marked damaged; an index a check of this process found out
// of step is not trusted either. The orders of an index that cannot be trusted come from
// the records. A missing index is built by its owner.
rt::Status Table::openStructuralIndex()
{
    const auto found = rt::findExisting(structuralPath(impl_->dbf.path()));
    if (!found) {
        // The header says the table has a structural index: without it every order of the
        // table is gone, and record order would stand in for them unnoticed.
        if (impl_->header.flags & dbf::kFlagStructuralIndex) {
            impl_->structuralMissing = true;
            impl_->indexLost = true;
            markDamaged("ihre Indexdatei \"" + structuralPath(impl_->dbf.path()).filename().string() +
                        "\" fehlt");
        }
        return {};
    }
    if (auto status = openIndexFile(*found, true, false); !status) {
        if (!status.is(rt::ErrorKind::Damaged))
            return status;
        impl_->indexLost = true;
        markDamaged(status.error());  // it names the index file
        return {};
    }
    OpenIndex& index = *impl_->indexes.front();
    if (auto status = checkRoots(index); !status)
        return status;
    return applyNotedDistrust(index);
}

// The quick check of every tag of a newly opened index: its root page.
rt::Status Table::checkRoots(OpenIndex& index)
{
    CdxIndex& cdx = *index.cdx;
    CdxReadLock lock(cdx);
    if (!lock.ok())
        return lock.status();
    // Records are written before their keys, so every key of a record being appended by
    // another handle lies within the file's records even before the header counts it.
    // The bound is taken under the index lock, after any key it could meet was written.
    const std::uint32_t bound = std::max(impl_->count, fileRecordCount());
    for (auto& order : impl_->orders) {
        if (order->index != &index)
            continue;
        auto root = cdx.checkRoot(order->tag, bound);
        if (!root && !root.is(rt::ErrorKind::Damaged))
            return root;
        if (!root)
            markOrderDamaged(*order, root.error());
    }
    return {};
}

rt::Status markStructuralIndex(rt::OsFile& file, DbfHeader& header, bool present)
{
    const auto flags = static_cast<unsigned char>(present ? header.flags | dbf::kFlagStructuralIndex
                                                          : header.flags & ~dbf::kFlagStructuralIndex);
    if (flags == header.flags)
        return {};
    header.flags = flags;
    return file.writeAt(28, &header.flags, 1);
}

std::string Table::markOrderDamaged(Order& order, const std::string& reason)
{
    order.damage = reason;
    const std::string line = "Index \"" + order.index->path.filename().string() + "\", Sortierung " +
                             order.info.name + ": " + reason;
    distrust(*order.index, line);
    return line;
}

rt::Status Table::orderListAdd(const std::filesystem::path& indexFile)
{
    const auto found = rt::findExisting(indexFile);
    if (!found)
        return rt::fail(rt::ErrorKind::NotFound, "Index \"" + indexFile.string() + "\" ist nicht vorhanden");
    for (const auto& index : impl_->indexes)
        if (index->path == *found)
            return {};
    const bool structural = rt::findExisting(structuralPath(impl_->dbf.path())) == found;
    if (auto status = openIndexFile(*found, structural, false); !status) {
        return status.failure();
    }
    // The same quick check the structural index gets when the table opens: each tag's root
    // page. A damaged file is refused before any of its orders is used, and its orders leave
    // the list; deeper faults show when a walk meets them, and checkStructure checks whole
    // trees.
    OpenIndex* added = structural ? impl_->indexes.front().get() : impl_->indexes.back().get();
    rt::Status check;
    {
        CdxReadLock lock(*added->cdx);
        check = lock.status();
        const std::uint32_t bound = std::max(impl_->count, fileRecordCount());
        for (const auto& order : impl_->orders)
            if (check && order->index == added)
                check = added->cdx->checkRoot(order->tag, bound);
    }
    if (check)
        return applyNotedDistrust(*added);
    std::erase_if(impl_->orders, [&](const auto& order) { return order->index == added; });
    std::erase_if(impl_->indexes, [&](const auto& index) { return index.get() == added; });
    const std::string name = found->filename().string();
    if (check.is(rt::ErrorKind::Locked) || check.is(rt::ErrorKind::IO))
        return check.failure();
    return rt::fail(rt::ErrorKind::Damaged, "Index \"" + name + "\" ist besch\xE4" "digt: " + check.error());
}

// Builds one tag from every record (deleted ones too) in one pass over the file.
rt::Status Table::buildOrder(Order& order, std::uint32_t recordCount)
{
    const int keyLength = order.info.keyLength;
    CdxKeySorter keys(keyLength, cdxKeyType(order.info.keyType));
    keys.expect(recordCount);
    std::vector<unsigned char> key(static_cast<std::size_t>(keyLength));
    ImageSource source(*this);
    const std::size_t length = impl_->header.recordLength;
    // A key that is a character field as stored, in a table whose text is kept as it is
    // read, is the field's bytes: taken from the block read, with no key made per record.
    const int keyField = isAnsi() && !impl_->oem && !order.condition ? order.key->keyField() : -1;
    std::size_t fieldOffset = 0;
    std::size_t fieldBytes = 0;
    if (keyField >= 0) {
        const auto& field = fields()[static_cast<std::size_t>(keyField)];
        fieldOffset = static_cast<std::size_t>(field.offset);
        fieldBytes = std::min(static_cast<std::size_t>(field.length), static_cast<std::size_t>(keyLength));
    }
    const std::size_t perBlock = std::max<std::size_t>(1, kScanBytes / length);
    std::string block(perBlock * length, '\0');
    for (std::uint32_t first = 1; first <= recordCount; first += static_cast<std::uint32_t>(perBlock)) {
        const std::uint32_t n =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(perBlock), recordCount - first + 1);
        const std::uint64_t offset =
            impl_->header.headerLength + static_cast<std::uint64_t>(first - 1) * length;
        const std::size_t bytes = n * length;
        if (auto read = impl_->dbf.readExact(offset, block.data(), bytes); !read)
            return rt::failAs(read.failure(),
                              "Tabelle \"" + impl_->dbf.path().filename().string() + "\" kann nicht gelesen werden");
        if (keyField >= 0) {
            for (std::uint32_t i = 0; i < n; ++i)
                if (auto added = keys.add(std::string_view(block).substr(i * length + fieldOffset, fieldBytes), first + i);
                    !added)
                    return added;
            continue;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            source.set(std::string_view(block).substr(i * length, length), first + i);
            if (!evaluateOrderCondition(order, source))
                continue;
            evaluateOrderKey(order, source, impl_->oem, impl_->codePage, key.data());
            if (auto added = keys.add(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
                                      first + i);
                !added)
                return added;
        }
    }
    CdxTagSpec spec;
    spec.name = order.info.name;
    spec.keyExpression = order.info.keyExpression;
    spec.forExpression = order.info.forExpression;
    spec.keyLength = keyLength;
    spec.keyType = cdxKeyType(order.info.keyType);
    spec.unique = order.info.unique;
    spec.descending = order.info.descending;
    auto tag = order.index->cdx->addTag(spec, keys);
    if (!tag)
        return tag.failure();
    order.tag = *tag;
    return {};
}

// An order of the tag `spec` describes, its expressions compiled against this table and
// found fit for a tag; its index file is for the caller to give.
rt::Result<std::unique_ptr<Table::Order>> Table::compileOrder(const OrderSpec& spec) const
{
    if (spec.tagName.empty() || spec.tagName.size() > 10)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Ung\xFCltiger Name der Sortierung \"" + spec.tagName + "\" (1 bis 10 Zeichen)");
    auto key = compile(spec.keyExpression);
    if (!key)
        return key.failure();
    if (key->keyLength() < 1 || key->keyLength() > static_cast<std::size_t>(cdx::kMaxKeyLength))
        return rt::fail(rt::ErrorKind::Invalid,
                        "Der Schl\xFCssel der Sortierung \"" + spec.tagName + "\" (" + spec.keyExpression + ") ist " +
                            std::to_string(key->keyLength()) + " Byte lang; h\xF6" "chstens " +
                            std::to_string(cdx::kMaxKeyLength) + " sind m\xF6glich");
    auto order = std::make_unique<Order>();
    if (!spec.forExpression.empty()) {
        auto condition = compile(spec.forExpression);
        if (!condition)
            return condition.failure();
        if (condition->type() != ValueType::Logical)
            return rt::fail(rt::ErrorKind::Invalid,
                            "Die FOR-Bedingung \"" + spec.forExpression + "\" ist nicht logisch");
        order->condition = std::move(condition.value());
    }
    order->info.name = rt::upperAscii(spec.tagName);
    order->info.keyExpression = spec.keyExpression;
    order->info.forExpression = spec.forExpression;
    order->info.unique = spec.unique;
    order->info.descending = spec.descending;
    order->info.keyType = key->type();
    order->info.keyLength = static_cast<int>(key->keyLength());
    order->key = std::move(key.value());
    return order;
}

rt::Status Table::orderCreate(const OrderSpec& spec)
{
    if (auto status = requireWritable(); !status)
        return status;
    if (impl_->shared && !impl_->fileLocked)
        return rt::fail(rt::ErrorKind::Invalid, "Das Anlegen einer Sortierung braucht die Tabelle \"" +
                                                    impl_->dbf.path().filename().string() +
                                                    "\" in exklusiver Benutzung");
    if (auto status = flush(); !status)
        return status;
    dropBatchLock();
    auto order = compileOrder(spec);
    if (!order)
        return order.failure();

    const bool structural =
        spec.indexFile.empty() ||
        rt::resolveForWrite(spec.indexFile) == rt::resolveForWrite(structuralPath(impl_->dbf.path()));
    const auto indexPath = structural ? rt::resolveForWrite(structuralPath(impl_->dbf.path()))
                                      : rt::resolveForWrite(spec.indexFile);
    OpenIndex* index = nullptr;
    for (auto& open : impl_->indexes)
        if (open->path == indexPath)
            index = open.get();
    if (!index) {
        const bool exists = rt::findExisting(indexPath).has_value();
        if (auto status = openIndexFile(indexPath, structural, !exists); !status)
            return status;
        for (auto& open : impl_->indexes)
            if (open->path == indexPath)
                index = open.get();
    }
    if (!index)
        return rt::fail(rt::ErrorKind::IO, "Index \"" + indexPath.string() + "\" konnte nicht ge\xF6" "ffnet werden");
    if (auto found = index->cdx->findTag(spec.tagName); found && *found >= 0)
        return rt::fail(rt::ErrorKind::Invalid, "Der Index \"" + indexPath.filename().string() +
                                                    "\" hat schon eine Sortierung \"" +
                                                    rt::upperAscii(spec.tagName) + "\"");

    (*order)->index = index;
    (*order)->info.indexFile = indexPath;
    if (auto status = buildOrder(**order, impl_->count); !status)
        return status;

    // Place the order after the other orders of its index file (structural ones first).
    auto at = structural ? impl_->orders.begin() : impl_->orders.end();
    for (auto it = impl_->orders.begin(); it != impl_->orders.end(); ++it)
        if ((*it)->index == index)
            at = it + 1;
    const auto number = static_cast<int>(at - impl_->orders.begin()) + 1;
    impl_->orders.insert(at, std::move(*order));
    if (auto status = index->cdx->flush(); !status)
        return status;
    if (structural)
        if (auto status = markStructuralIndex(impl_->dbf, impl_->header, true); !status)
            return status;
    if (auto status = setOrder(number); !status)
        return status;
    return goTop();
}

rt::Status Table::rebuildIndexes()
{
    dropBatchLock();
    for (auto& index : impl_->indexes) {
        std::vector<Order*> orders;
        for (auto& order : impl_->orders)
            if (order->index == index.get())
                orders.push_back(order.get());
        if (auto status = index->cdx->dropAllTags(); !status)
            return status;
        for (Order* order : orders)
            if (auto status = buildOrder(*order, impl_->count); !status)
                return status;
        if (auto status = index->cdx->flush(); !status)
            return status;
        trustIndex(index->path);
    }
    impl_->cursorValid = false;
    if (impl_->order > 0)
        return setOrder(impl_->order);
    return {};
}

rt::Status Table::reindex()
{
    if (auto status = requireExclusive("Das Neuaufbauen der Sortierungen"); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    if (auto status = rebuildIndexes(); !status)
        return status;
    return goTop();
}

// ---- seeking, scopes, counts ----------------------------------------------------

rt::Result<std::string> Table::seekKeyBytes(const Order& order, const FieldValue& value) const
{
    const auto mismatch = [&] {
        return rt::fail(
            rt::ErrorKind::Invalid,
            "In der Sortierung \"" + order.info.name + "\" kann nicht mit einem Wert vom Typ " + valueTypeName(value) + " gesucht werden");
    };
    unsigned char bytes[8];
    switch (order.info.keyType) {
    case ValueType::Character: {
        const auto* text = std::get_if<std::string>(&value);
        if (!text)
            return mismatch();
        std::string key = text->substr(0, static_cast<std::size_t>(order.info.keyLength));
        if (impl_->oem)
            rt::convertInPlace(key.data(), key.size(), rt::CodePage::Windows1252, impl_->codePage);
        return key;
    }
    case ValueType::Numeric: {
        const auto* number = std::get_if<double>(&value);
        if (!number)
            return mismatch();
        encodeNumericKey(*number, bytes);
        return std::string(reinterpret_cast<const char*>(bytes), 8);
    }
    case ValueType::Date: {
        const auto* date = std::get_if<rt::Date>(&value);
        if (!date)
            return mismatch();
        encodeDateKey(date->julian(), bytes);
        return std::string(reinterpret_cast<const char*>(bytes), 8);
    }
    case ValueType::Logical: {
        const auto* flag = std::get_if<bool>(&value);
        if (!flag)
            return mismatch();
        return std::string(1, *flag ? 'T' : 'F');
    }
    }
    return mismatch();
}

// Puts the cursor on the current record's entry. A record the order does not hold (its
// FOR condition is false) leaves the cursor on the neighbouring entry; `between` then
// tells the next skip to take that entry without moving first in one of the directions.
rt::Status Table::syncCursorToRecord()
{
    impl_->between = Impl::Between::No;
    if (impl_->cursorValid)
        return {};
    Order* order = currentOrder();
    if (!order)
        return {};
    if (auto status = loadRecord(); !status)
        return status;
    ImageSource source(*this);
    source.set(impl_->record, impl_->recno);
    std::vector<unsigned char> key(static_cast<std::size_t>(order->info.keyLength));
    evaluateOrderKey(*order, source, impl_->oem, impl_->codePage, key.data());
    auto found = impl_->cursor->seekPair(
        std::string_view(reinterpret_cast<const char*>(key.data()), key.size()), impl_->recno);
    if (!found)
        return found.failure();
    impl_->cursorValid = true;
    if (!*found) {
        // The cursor stands on the next entry in ascending key order: ahead of the record
        // in an ascending order, behind it in a descending one.
        impl_->between = order->info.descending ? Impl::Between::Behind : Impl::Between::Ahead;
    }
    return {};
}

rt::Result<bool> Table::seek(const FieldValue& value, bool soft, bool last)
{
    if (auto status = flushRecord(); !status)
        return status.failure();
    if (auto status = settleAppends(); !status)
        return status.failure();
    if (auto status = readyCurrentOrder(true); !status)
        return status.failure();
    Order* order = currentOrder();
    if (!order)
        if (auto status = requireStructuralIndex(); !status)
            return status.failure();
    if (!order)
        return rt::fail(rt::ErrorKind::Invalid, "Die Suche braucht eine f\xFChrende Sortierung");
    auto key = seekKeyBytes(*order, value);
    if (!key)
        return key.failure();
    impl_->walking = false;
    dropSharedReads();
    // No count refresh: a record found beyond the known count refreshes it (position()).
    holdBatchLock();
    auto hit = impl_->cursor->seek(*key, soft ? CdxCursor::SeekMode::Soft : CdxCursor::SeekMode::Exact, last);
    if (!hit)
        return hit.failure();
    impl_->cursorValid = true;
    impl_->found = false;
    const auto matches = [&] {
        const auto current = impl_->cursor->key();
        return current.size() >= key->size() && std::memcmp(current.data(), key->data(), key->size()) == 0;
    };
    while (!impl_->cursor->eof()) {
        if (auto status = positionOnKey(); !status)
            return status.failure();
        if (visible())
            break;
        auto step = last ? impl_->cursor->prev() : impl_->cursor->next();
        if (!step)
            return step.failure();
        if (impl_->cursor->bof())
            break;
    }
    if (impl_->cursor->eof() || impl_->cursor->bof()) {
        positionEof();
        (void)afterMove();
        return false;
    }
    impl_->found = *hit && matches();
    if (!impl_->found && !soft) {
        positionEof();
        (void)afterMove();
        return false;
    }
    (void)afterMove();
    return impl_->found;
}

rt::Status Table::setScope(const FieldValue& top, const FieldValue& bottom)
{
    Order* order = currentOrder();
    if (!order)
        if (auto status = requireStructuralIndex(); !status)
            return status;
    if (!order)
        return rt::fail(rt::ErrorKind::Invalid, "Ein Bereich braucht eine f\xFChrende Sortierung");
    CdxScope scope;
    if (!std::holds_alternative<std::monostate>(top)) {
        auto key = seekKeyBytes(*order, top);
        if (!key)
            return key.failure();
        scope.top = std::move(key.value());
    }
    if (!std::holds_alternative<std::monostate>(bottom)) {
        auto key = seekKeyBytes(*order, bottom);
        if (!key)
            return key.failure();
        scope.bottom = std::move(key.value());
    }
    order->scope = scope;
    order->scopeTop = top;
    order->scopeBottom = bottom;
    impl_->cursor->setScope(scope);
    impl_->cursorValid = false;
    return {};
}

std::pair<FieldValue, FieldValue> Table::scope() const
{
    if (impl_->order < 1 || impl_->order > orderCount())
        return {};
    const Order& order = *impl_->orders[static_cast<std::size_t>(impl_->order - 1)];
    return {order.scopeTop, order.scopeBottom};
}

void Table::clearScope()
{
    if (Order* order = currentOrder()) {
        order->scope = {};
        order->scopeTop = order->scopeBottom = std::monostate{};
        impl_->cursor->setScope({});
        impl_->cursorValid = false;
    }
}

// Keys whose records the file holds beyond the count (an append another handle has not
// counted yet, or a writer killed before it counted) are not counted, as the walks pass
// them by. Such keys can only exist while the file holds more records than the count;
// then the order (within its scope) is walked to find them, up to the entry `upTo` in
// traversal order (excluded), or over the whole order without it. Call with the index
// read lock held and the count refreshed.
rt::Result<std::uint64_t> Table::uncountedKeys(Order& order, const CdxCursor* upTo)
{
    if (fileRecordCount() <= impl_->count)
        return std::uint64_t{0};
    CdxCursor walker(*order.index->cdx, order.tag);
    walker.setScope(order.scope);
    std::uint64_t uncounted = 0;
    for (auto status = walker.first(); !walker.eof(); status = walker.next()) {
        if (!status)
            return status.failure();
        if (upTo && walker.recno() == upTo->recno() && walker.key() == upTo->key())
            break;
        if (walker.recno() > impl_->count)
            ++uncounted;
    }
    return uncounted;
}

rt::Result<std::uint64_t> Table::keyCount()
{
    if (auto status = flushRecord(); !status)
        return status.failure();
    if (auto status = settleAppends(); !status)
        return status.failure();
    if (auto status = readyCurrentOrder(true); !status)
        return status.failure();
    holdBatchLock();
    Order* order = currentOrder();
    if (!order)
        return static_cast<std::uint64_t>(lastRec());
    CdxReadLock lock(*order->index->cdx);
    if (!lock.ok())
        return lock.status().failure();
    (void)refreshCount();
    auto keys = order->index->cdx->keyCount(order->tag, order->scope);
    if (!keys)
        return keys;
    auto uncounted = uncountedKeys(*order, nullptr);
    if (!uncounted)
        return uncounted;
    return *keys - std::min(*keys, *uncounted);
}

rt::Result<std::uint64_t> Table::keyPosition()
{
    if (auto status = flushRecord(); !status)
        return status.failure();
    if (auto status = settleAppends(); !status)
        return status.failure();
    if (auto status = readyCurrentOrder(false); !status)
        return status.failure();
    holdBatchLock();
    if (impl_->eof)
        return std::uint64_t{0};
    Order* order = currentOrder();
    if (!order)
        return static_cast<std::uint64_t>(impl_->recno);
    CdxReadLock lock(*order->index->cdx);
    if (!lock.ok())
        return lock.status().failure();
    if (auto status = syncCursorToRecord(); !status)
        return status.failure();
    if (impl_->cursor->eof() || impl_->cursor->recno() != impl_->recno)
        return std::uint64_t{0};
    auto position = impl_->cursor->position(!order->scope.empty());
    if (!position)
        return position;
    auto uncounted = uncountedKeys(*order, impl_->cursor.get());
    if (!uncounted)
        return uncounted;
    return *position - std::min(*position, *uncounted);
}

}  // namespace velm::xbase
