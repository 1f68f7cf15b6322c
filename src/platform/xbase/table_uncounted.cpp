// Records beyond the header's count, left by a writer that died before counting them: an
// append takes them out with their keys and writes over them, and the start-up check takes
// them in. The rule and its reason stand beside Table::append.

#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <optional>

namespace velm::xbase {
namespace {

// A record worth taking in: not marked deleted, and holding more than blanks (a blank one
// carries nothing of the save that wrote it).
bool worthTakingIn(const std::string& image)
{
    return !image.empty() && image[0] == ' ' && image.find_first_not_of(' ', 1) != std::string::npos;
}

}  // namespace

// The records a dead writer left beyond the count go before an append writes over them:
// first the keys it may have given them (none may point at the new record; a key that is
// not there is no fault, the writer may have died before writing it), then the records
// themselves, the file ending after the counted ones again. A run of them broken by the
// append would otherwise lie there for a later start to take in.
rt::Status Table::dropUncounted(std::uint32_t inHeader, std::uint32_t inFile)
{
    if (inFile <= inHeader)
        return {};
    if (!impl_->orders.empty()) {
        std::string image(impl_->header.recordLength, ' ');
        for (std::uint32_t uncounted = inHeader + 1; uncounted <= inFile; ++uncounted) {
            if (auto read = readRecordAt(uncounted, image.data()); !read)
                return read;
            if (auto status = removeAllKeys(uncounted, image); !status)
                return status;
        }
        for (auto& index : impl_->indexes)
            if (auto status = index->cdx->flush(); !status)
                return status;
    }
    impl_->readAhead.clear();
    const std::uint64_t end =
        impl_->header.headerLength + static_cast<std::uint64_t>(inHeader) * impl_->header.recordLength;
    const char endMark = dbf::kEndOfFile;
    if (auto marked = impl_->dbf.writeAt(end, &endMark, 1); !marked)
        return marked;
    return impl_->dbf.truncate(end + 1);
}

std::uint32_t Table::recordsBeyondCount() const
{
    const std::uint32_t inFile = fileRecordCount();
    return inFile > impl_->count ? inFile - impl_->count : 0;
}

rt::Result<std::vector<std::uint32_t>> Table::takeInUncounted()
{
    if (auto status = requireWritable(); !status)
        return status.failure();
    if (auto status = flush(); !status)
        return status.failure();
    // The file holding no more records than this handle counts, the header counts them all
    // (it only grows in shared use): nothing to take in, no lock needed.
    if (fileRecordCount() <= impl_->count)
        return std::vector<std::uint32_t>{};
    dropBatchLock();
    // Under the header lock no append is under way, and the locks of the records beyond
    // the count keep out a station that holds the file lock (its batch lies there).
    std::optional<AppendHeaderLock> headerLock;
    if (impl_->shared) {
        headerLock.emplace(*this);
        if (!*headerLock)
            return headerLock->error().failure();
    }
    auto inHeader = impl_->shared ? storedRecordCount() : rt::Result<std::uint32_t>(impl_->count);
    if (!inHeader)
        return inHeader.failure();
    const std::uint32_t inFile = fileRecordCount();
    std::vector<std::uint32_t> takenIn;
    std::vector<std::uint32_t> locked;
    const auto unlockTaken = [&] {
        for (const std::uint32_t recno : locked)
            impl_->dbf.unlock(lockscheme::record(recno), 1);
    };
    std::string image(impl_->header.recordLength, ' ');
    for (std::uint32_t recno = *inHeader + 1; recno <= inFile; ++recno) {
        if (!isLocked(recno)) {
            if (!impl_->dbf.lock(lockscheme::record(recno), 1, true))
                break;
            locked.push_back(recno);
        }
        if (auto read = readRecordAt(recno, image.data()); !read) {
            unlockTaken();
            return read.failure();
        }
        if (!worthTakingIn(image))
            break;
        // Keys the writer gave the record before it died are replaced, so each is there once.
        auto status = removeAllKeys(recno, image);
        if (status)
            status = insertAllKeys(recno, image);
        if (!status) {
            unlockTaken();
            return status.failure();
        }
        takenIn.push_back(recno);
    }
    rt::Status counted;
    if (!takenIn.empty()) {
        impl_->count = takenIn.back();
        impl_->readAhead.clear();
        counted = writeHeaderCount();
        if (!counted)
            impl_->count = *inHeader;  // the keys of uncounted records are passed by
    }
    unlockTaken();
    if (!counted)
        return counted.failure();
    return takenIn;
}

}  // namespace velm::xbase
