// Changes of an index that reach its file whole or not at all: the pages as they were
// before a group of key changes are kept until the group is kept or taken back.

#include "platform/xbase/cdx_impl.h"

namespace velm::xbase {

using namespace cdx;

rt::Status CdxIndex::beginUndoable()
{
    Impl& m = *impl_;
    if (m.undo.active)
        return rt::fail("Index " + m.path.filename().string() + ": eine \xC4nderung ist schon im Gang");
    // What an earlier change left in memory goes out first: it is not part of this one.
    if (auto s = flush(); !s)
        return s;
    // The end this handle knows (the size read with the state under the lock, grown by
    // the pages it allocated and has now written) spares asking the file.
    std::uint64_t fileSize = m.fileEnd;
    if (!m.stateKnown) {
        const auto size = m.file.size();
        if (!size)
            return size.failure();
        fileSize = *size;
    }
    m.undo.active = true;
    m.undo.fileSize = fileSize;
    m.undo.fileEnd = m.fileEnd;
    m.undo.freeHead = m.freeHead;
    m.undo.counter = m.counter;
    m.undo.pages.clear();
    m.undo.written.clear();
    m.undo.stateWritten = false;
    m.undo.incomplete = false;
    return {};
}

void CdxIndex::keepUndoable()
{
    Impl& m = *impl_;
    m.undo.active = false;
    m.undo.pages.clear();
    m.undo.written.clear();
}

rt::Status CdxIndex::rollBack()
{
    Impl& m = *impl_;
    if (!m.undo.active)
        return {};
    m.undo.active = false;
    rt::Status result;
    const auto note = [&](rt::Status status) {
        if (result && !status)
            result = rt::failAs(status.failure(), "Index " + m.path.filename().string() +
                                                      ": eine fehlgeschlagene \xC4nderung konnte nicht zur\xFC" "ckgenommen werden: " +
                                                      status.error());
    };
    if (m.undo.incomplete)
        note(m.damaged("eine Seite konnte zum Aufbewahren nicht gelesen werden"));
    // The pages the file may hold changed get their old bytes back, pages it did not have
    // before go with the end of the file, and the header its old free list and counter.
    for (const std::uint32_t offset : m.undo.written)
        if (const auto kept = m.undo.pages.find(offset); kept != m.undo.pages.end())
            note(m.file.writeAt(offset, kept->second.data(), kPageSize));
    if (const auto size = m.file.size(); size && *size > m.undo.fileSize)
        note(m.file.truncate(m.undo.fileSize));
    if (m.undo.stateWritten) {
        std::uint8_t bytes[8];
        putLe32(bytes, m.undo.freeHead);
        putBe32(bytes + 4, m.undo.counter);
        note(m.file.writeAt(kHdrFreeHead, bytes, sizeof bytes));
    }
    // The cache goes: the pages are read again as the file has them.
    m.dropCache();
    m.modified = false;
    m.freeHead = m.undo.freeHead;
    m.listedFreeHead = m.undo.freeHead;
    m.counter = m.undo.counter;
    m.fileEnd = m.undo.fileEnd;
    m.stateKnown = true;
    m.soleStateRead = false;
    m.undo.pages.clear();
    m.undo.written.clear();
    return result;
}

}  // namespace velm::xbase
