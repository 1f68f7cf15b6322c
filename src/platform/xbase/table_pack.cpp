// Pack: the records not marked deleted go to a new table file beside the old one (with a
// new memo file and, when the index is rebuilt, new index files), and the new files take
// the old ones' names in one step (rt::swapFiles: the old table leaves its name first and
// the new one takes it last). A failure at any point before leaves the old files as they
// were and the table open on them; the new files are removed. The old files stay under
// backup names until the new ones are in place, so even a crash in the middle of the
// renames loses no record and leaves no table beside another's memo file (the backups are
// then left beside the table).

#include "platform/runtime/file_system.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <cstring>

namespace velm::xbase {
namespace {

namespace fs = std::filesystem;

fs::path numbered(const fs::path& file, int number, const char* what)
{
    return fs::path(file.string() + "." + std::to_string(number) + "." + what);
}

// The first number n for which no "<file>.<n>.new" or "<file>.<n>.old" exists for any of
// the files: leftovers of an earlier pack that stopped are never overwritten.
int freeNumber(const std::vector<fs::path>& files)
{
    for (int number = 1;; ++number) {
        const bool taken = std::any_of(files.begin(), files.end(), [number](const fs::path& file) {
            std::error_code ec;
            return fs::exists(numbered(file, number, "new"), ec) ||
                   fs::exists(numbered(file, number, "old"), ec);
        });
        if (!taken)
            return number;
    }
}

bool isMemoField(const FieldInfo& field)
{
    return field.type == 'M' || field.type == 'G' || field.type == 'P' || field.type == 'W';
}

// Copies the records of `from` not marked deleted to `to` (after its header), each memo
// they refer to from `memo` to `newMemo` (when given), and ends with the end-of-file mark.
// Returns the number of records copied.
rt::Result<std::uint32_t> copySurvivors(const rt::OsFile& from, const DbfHeader& header, std::uint32_t count,
                                        const MemoFile* memo, MemoFile* newMemo, rt::OsFile& to)
{
    const std::size_t length = header.recordLength;
    const std::string name = from.path().filename().string();
    std::vector<const FieldInfo*> memoFields;
    if (newMemo)
        for (const auto& field : header.fields)
            if (isMemoField(field))
                memoFields.push_back(&field);

    const std::size_t perBlock = std::max<std::size_t>(1, (1u << 20) / length);
    std::string block(perBlock * length, '\0');
    std::uint32_t out = 0;
    for (std::uint32_t first = 1; first <= count; first += static_cast<std::uint32_t>(perBlock)) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(perBlock, count - first + 1));
        const std::uint64_t offset = header.headerLength + static_cast<std::uint64_t>(first - 1) * length;
        if (auto read = from.readExact(offset, block.data(), n * length); !read)
            return rt::failAs(read.failure(), "Tabelle \"" + name + "\" kann nicht gelesen werden: " + read.error());
        std::size_t kept = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            char* record = block.data() + i * length;
            if (record[0] == dbf::kDeleted)
                continue;
            for (const FieldInfo* field : memoFields) {
                char* pointer = record + field->offset;
                const std::uint32_t memoBlock = decodeMemoPointer(
                    *field, std::string_view(pointer, static_cast<std::size_t>(field->length)));
                if (memoBlock == 0)
                    continue;
                auto text = memo->read(memoBlock);
                // A memo that cannot be read is dropped rather than carried on damaged.
                auto moved = newMemo->write(0, text ? *text : std::string());
                if (!moved)
                    return moved.failure();
                if (!encodeMemoPointer(*field, *moved, pointer))
                    return rt::fail(rt::ErrorKind::Damaged, "Tabelle \"" + name + "\" ist besch\xE4" "digt: das Memofeld " +
                                                                field->name + " ist zu kurz f\xFCr die Lage seines Memos");
            }
            if (kept != i)
                std::memcpy(block.data() + kept * length, record, length);
            ++kept;
        }
        if (kept > 0) {
            const std::uint64_t target = header.headerLength + static_cast<std::uint64_t>(out) * length;
            if (auto status = to.writeAt(target, block.data(), kept * length); !status)
                return status.failure();
        }
        out += static_cast<std::uint32_t>(kept);
    }
    const char eofMark = dbf::kEndOfFile;
    if (auto status = to.writeAt(header.headerLength + static_cast<std::uint64_t>(out) * length, &eofMark, 1);
        !status)
        return status.failure();
    return out;
}

}  // namespace

rt::Status Table::pack(PackIndex indexMode)
{
    if (auto status = requireExclusive("Das Packen"); !status)
        return status;
    if (auto status = requireWritable(); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    dropBatchLock();
    impl_->cursor.reset();
    impl_->cursorValid = false;
    impl_->readAhead.clear();
    impl_->walking = false;  // the records are read one by one until the new file is in place

    const bool rebuild = indexMode == PackIndex::Rebuild;
    const bool packMemo =
        impl_->memo && std::any_of(impl_->header.fields.begin(), impl_->header.fields.end(), isMemoField);
    const fs::path dbfPath = impl_->dbf.path();
    const fs::path memoPath = packMemo ? impl_->memo->path() : fs::path();

    // What takes part: with a rebuild every open index gets a new file; with a drop the
    // structural index only moves aside (its owner builds it again).
    std::vector<fs::path> files{dbfPath};
    if (packMemo)
        files.push_back(memoPath);
    bool dropsStructural = false;
    for (const auto& index : impl_->indexes)
        if (rebuild || index->structural) {
            files.push_back(index->path);
            dropsStructural = dropsStructural || (!rebuild && index->structural);
        }
    const int number = freeNumber(files);
    const auto newName = [number](const fs::path& file) { return numbered(file, number, "new"); };

    // The table as it was: its handles move here and come back when the pack fails.
    rt::OsFile oldDbf = std::move(impl_->dbf);
    std::unique_ptr<MemoFile> oldMemo = packMemo ? std::move(impl_->memo) : nullptr;
    const DbfHeader oldHeader = impl_->header;
    const std::uint32_t oldCount = impl_->count;
    std::vector<std::unique_ptr<CdxIndex>> oldIndexes;
    std::vector<int> oldTags;
    for (const auto& order : impl_->orders)
        oldTags.push_back(order->tag);
    std::vector<fs::path> created;

    const auto putBack = [&](rt::Status status) {
        impl_->cursor.reset();
        impl_->cursorValid = false;
        impl_->dbf = std::move(oldDbf);
        if (packMemo)
            impl_->memo = std::move(oldMemo);
        impl_->header = oldHeader;
        impl_->count = oldCount;
        for (std::size_t i = 0; i < oldIndexes.size(); ++i)
            impl_->indexes[i]->cdx = std::move(oldIndexes[i]);
        for (std::size_t i = 0; i < impl_->orders.size(); ++i)
            impl_->orders[i]->tag = oldTags[i];
        for (const auto& file : created)
            (void)rt::removeFile(file);
        (void)setOrder(impl_->order);
        (void)goTop();
        return status;
    };

    // The new table file, held exclusively like the old one before it gets the name.
    auto newDbf = rt::OsFile::createNew(newName(dbfPath));
    if (!newDbf)
        return putBack(newDbf.failure());
    created.push_back(newName(dbfPath));
    impl_->dbf = std::move(newDbf.value());
    if (auto status = takeUseLocks(); !status)
        return putBack(status);
    std::string head(oldHeader.headerLength, '\0');
    if (auto read = oldDbf.readExact(0, head.data(), head.size()); !read)
        return putBack(rt::failAs(
            read.failure(), "Tabelle \"" + dbfPath.filename().string() + "\" kann nicht gelesen werden: " + read.error()));
    if (dropsStructural) {
        impl_->header.flags &= static_cast<unsigned char>(~dbf::kFlagStructuralIndex);
        head[28] = static_cast<char>(impl_->header.flags);
    }
    if (auto status = impl_->dbf.writeAt(0, head.data(), head.size()); !status)
        return putBack(status);

    if (packMemo) {
        auto memo = MemoFile::create(newName(memoPath), oldMemo->blockSize());
        if (!memo)
            return putBack(memo.failure());
        created.push_back(newName(memoPath));
        impl_->memo = std::make_unique<MemoFile>(std::move(memo.value()));
    }
    auto copied = copySurvivors(oldDbf, oldHeader, oldCount, oldMemo.get(),
                                packMemo ? impl_->memo.get() : nullptr, impl_->dbf);
    if (!copied)
        return putBack(copied.failure());
    impl_->count = *copied;
    if (auto status = writeHeaderCount(); !status)
        return putBack(status);

    if (rebuild) {
        for (auto& index : impl_->indexes) {
            auto cdx = CdxIndex::create(newName(index->path), CdxShare::Exclusive);
            if (!cdx)
                return putBack(cdx.failure());
            created.push_back(newName(index->path));
            oldIndexes.push_back(std::move(index->cdx));
            index->cdx = std::move(cdx.value());
        }
        if (auto status = rebuildIndexes(); !status)
            return putBack(status);
        for (auto& index : impl_->indexes)
            if (auto status = index->cdx->flush(true); !status)
                return putBack(status);
    }
    if (auto status = impl_->dbf.sync(); !status)
        return putBack(status);
    if (packMemo)
        if (auto status = impl_->memo->sync(); !status)
            return putBack(status);

    // The table first (its old file leaves the name first, its new one takes it last), then
    // its memo and index files: whenever the swap stops, the table's name stands only beside
    // its own memo file.
    std::vector<rt::FileSwap> swaps{{dbfPath, newName(dbfPath), numbered(dbfPath, number, "old")}};
    if (packMemo)
        swaps.push_back({memoPath, newName(memoPath), numbered(memoPath, number, "old")});
    for (const auto& index : impl_->indexes)
        if (rebuild || index->structural)
            swaps.push_back({index->path, rebuild ? newName(index->path) : fs::path(),
                             numbered(index->path, number, "old")});
    if (auto status = rt::swapFiles(swaps); !status)
        return putBack(status);

    // The new files have the names now; the old ones are let go and removed. A backup
    // that cannot be removed is only a leftover: the pack itself is complete.
    impl_->dbf.movedTo(dbfPath);
    if (packMemo)
        impl_->memo->movedTo(memoPath);
    if (rebuild)
        for (auto& index : impl_->indexes)
            index->cdx->movedTo(index->path);
    oldDbf.close();
    oldMemo.reset();
    oldIndexes.clear();
    if (!rebuild)
        closeIndexes();
    for (const auto& swap : swaps)
        (void)rt::removeFile(swap.backup);
    return goTop();
}

}  // namespace velm::xbase
