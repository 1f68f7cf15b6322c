// Filters, pack and zap.

#include "platform/runtime/file_location.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>
#include <cstring>

namespace velm::xbase {

rt::Status Table::setFilter(std::string_view condition)
{
    auto compiled = compile(condition);
    if (!compiled)
        return compiled.failure();
    if (compiled->type() != ValueType::Logical)
        return rt::fail(rt::ErrorKind::Invalid, "The filter \"" + std::string(condition) + "\" is not a logical expression");
    filterExpression_ = std::make_unique<Expression>(std::move(compiled.value()));
    filter_ = [this] {
        const Value value = filterExpression_->evaluate();
        return value.type == ValueType::Logical && value.logical;
    };
    return {};
}

void Table::setFilter(std::function<bool()> condition)
{
    filterExpression_.reset();
    filter_ = std::move(condition);
}

void Table::clearFilter()
{
    filter_ = nullptr;
    filterExpression_.reset();
}

// Removes the records marked deleted: survivors move down in place, the memo file is
// rewritten with only the memos still referenced, then the index is rebuilt or dropped.
rt::Status Table::pack(PackIndex indexMode)
{
    if (auto status = requireExclusive("Pack"); !status)
        return status;
    if (auto status = flush(); !status)
        return status;

    const std::size_t length = header_.recordLength;
    std::vector<const FieldInfo*> memoFields;
    for (const auto& field : header_.fields)
        if (field.type == 'M' || field.type == 'G' || field.type == 'P' || field.type == 'W')
            memoFields.push_back(&field);

    // A new memo file beside the old one takes the surviving memos.
    std::unique_ptr<MemoFile> newMemo;
    std::filesystem::path memoPath, packedMemoPath;
    if (memo_ && !memoFields.empty()) {
        memoPath = memo_->path();
        packedMemoPath = memoPath;
        packedMemoPath += ".pack";
        auto created = MemoFile::create(packedMemoPath, memo_->blockSize());
        if (!created)
            return created.failure();
        newMemo = std::make_unique<MemoFile>(std::move(created.value()));
    }

    // Survivors move down in blocks of records: read a block, compact it into the write
    // position (which never passes the read position), write it back.
    const std::size_t perBlock = std::max<std::size_t>(1, (1u << 20) / length);
    std::string block(perBlock * length, '\0');
    std::uint32_t out = 0;
    for (std::uint32_t first = 1; first <= count_; first += static_cast<std::uint32_t>(perBlock)) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(perBlock, count_ - first + 1));
        const std::uint64_t offset = header_.headerLength + static_cast<std::uint64_t>(first - 1) * length;
        if (auto read = dbf_.readExact(offset, block.data(), n * length); !read)
            return rt::failAs(read.failure(), "Table \"" + dbf_.path().filename().string() + "\" cannot be read");
        std::size_t kept = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            char* record = block.data() + i * length;
            if (record[0] == dbf::kDeleted)
                continue;
            if (newMemo) {
                for (const FieldInfo* field : memoFields) {
                    char* pointer = record + field->offset;
                    const std::uint32_t memoBlock =
                        decodeMemoPointer(*field, std::string_view(pointer, static_cast<std::size_t>(field->length)));
                    if (memoBlock == 0)
                        continue;
                    auto text = memo_->read(memoBlock);
                    // A memo that cannot be read is dropped rather than carried on damaged.
                    auto moved = newMemo->write(0, text ? *text : std::string());
                    if (!moved)
                        return moved.failure();
                    if (!encodeMemoPointer(*field, *moved, pointer))
                        return rt::fail(rt::ErrorKind::Damaged, "Table \"" + dbf_.path().filename().string() +
                                                                    "\" is damaged: memo field " + field->name +
                                                                    " is too short for block " + std::to_string(*moved));
                }
            }
            if (kept != i)
                std::memcpy(block.data() + kept * length, record, length);
            ++kept;
        }
        const bool unchanged = kept == n && out + 1 == first && !newMemo;
        if (kept > 0 && !unchanged) {
            const std::uint64_t target = header_.headerLength + static_cast<std::uint64_t>(out) * length;
            if (auto status = dbf_.writeAt(target, block.data(), kept * length); !status)
                return status;
        }
        out += static_cast<std::uint32_t>(kept);
    }
    count_ = out;
    const std::uint64_t end = header_.headerLength + static_cast<std::uint64_t>(out) * length;
    const char eofMark = dbf::kEndOfFile;
    if (auto status = dbf_.writeAt(end, &eofMark, 1); !status)
        return status;
    if (auto status = dbf_.truncate(end + 1); !status)
        return status;
    if (auto status = writeHeaderCount(); !status)
        return status;

    if (newMemo) {
        newMemo.reset();
        memo_.reset();
        std::error_code ec;
        std::filesystem::rename(packedMemoPath, memoPath, ec);
        if (ec)
            return rt::fail(rt::ErrorKind::IO, "Memo file \"" + memoPath.string() + "\" cannot be replaced: " + ec.message());
        auto reopened = MemoFile::open(memoPath, rt::OpenMode::ReadWrite, false);
        if (!reopened)
            return reopened.failure();
        memo_ = std::make_unique<MemoFile>(std::move(reopened.value()));
    }

    if (indexMode == PackIndex::Drop) {
        std::vector<std::filesystem::path> files;
        for (const auto& index : indexes_)
            if (index->structural)
                files.push_back(index->path);
        closeIndexes();
        for (const auto& file : files) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
        header_.flags &= static_cast<unsigned char>(~dbf::kFlagStructuralIndex);
        (void)dbf_.writeAt(28, &header_.flags, 1);
    } else if (auto status = rebuildIndexes(); !status) {
        return status;
    }
    if (auto status = flush(); !status)
        return status;
    return goTop();
}

rt::Status Table::zap()
{
    if (auto status = requireExclusive("Zap"); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    count_ = 0;
    const char eofMark = dbf::kEndOfFile;
    if (auto status = dbf_.writeAt(header_.headerLength, &eofMark, 1); !status)
        return status;
    if (auto status = dbf_.truncate(header_.headerLength + 1u); !status)
        return status;
    if (auto status = writeHeaderCount(); !status)
        return status;
    if (memo_)
        if (auto status = memo_->zap(); !status)
            return status;
    if (auto status = rebuildIndexes(); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    return goTop();
}

}  // namespace velm::xbase
