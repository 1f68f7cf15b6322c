// An open compound index: creating and opening the file, its tag directory and tag list,
// and the public operations, each under the index lock (cdx_lock.cpp) over the page cache
// (cdx_pages.cpp) and the tree operations (cdx_tree.cpp).

#include "platform/xbase/cdx_impl.h"
#include "platform/xbase/cdx_key_sorter.h"

#include "platform/runtime/ascii_case.h"

#include <algorithm>

namespace velm::xbase {

using namespace cdx;

namespace {

// A tag name as dBase engines allow it: ASCII letters, digits and the underscore.
bool isTagName(std::string_view name)
{
    // An empty name passes, since all_of holds for an empty range, so callers test for emptiness
    // separately. The ranges are spelled out so that the result does not depend on the locale.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Writes a fresh file: header (directory) at 0 and an empty directory root leaf.
rt::Status writeEmptyDirectory(rt::OsFile& file, std::uint32_t counter)
{
    // Header and root leaf are built in one zeroed buffer, so a single write at offset 0 lays down
    // the whole file.
    std::array<std::uint8_t, kTagHeaderSize + kPageSize> bytes{};
    TagHeader dir;
    dir.root = kDirectoryRoot;
    dir.keyLength = kTagNameLength;
    dir.options = kOptDirectory | kOptCompound | kOptCompact;
    writeTagHeader(bytes.data(), dir);
    // The counter is not part of TagHeader, so it is put in separately after the header has been
    // laid out.
    putBe32(bytes.data() + kHdrCounter, counter);
    std::uint8_t* leaf = bytes.data() + kDirectoryRoot;
    writeNodeHeader(leaf, NodeHeader{kAttrRoot | kAttrLeaf, 0, kNoPage, kNoPage});
    LeafBuilder(kTagNameLength, 0x20).write(leaf);
    return file.writeAt(0, bytes.data(), bytes.size());
}

}  // namespace

// --- CdxKeyBuffer -----------------------------------------------------------------------

CdxKeyBuffer::CdxKeyBuffer(int keyLength, char keyType)
    : keyLength_(std::clamp(keyLength, 1, kMaxKeyLength)), keyType_(keyType), padByte_(padByteFor(keyType))
{}

void CdxKeyBuffer::reserve(std::size_t count)
{
    keys_.reserve(count * static_cast<std::size_t>(keyLength_));
    recnos_.reserve(count);
}

// Keys lie end to end without separators, so every entry must take exactly keyLength_ bytes. The
// resize fills the new slot with the pad byte and the copy overwrites its front: at length 10,
// "ABC" becomes three copied bytes and seven pad bytes. A longer key is cut.
void CdxKeyBuffer::add(std::string_view key, std::uint32_t recno)
{
    const std::size_t at = keys_.size();
    const auto k = static_cast<std::size_t>(keyLength_);
    keys_.resize(at + k, padByte_);
    std::memcpy(keys_.data() + at, key.data(), std::min(key.size(), k));
    recnos_.push_back(recno);
}

// Both arrays are emptied together because entry i of one belongs to entry i of the other. The
// vectors keep their capacity for the next fill.
void CdxKeyBuffer::clear()
{
    keys_.clear();
    recnos_.clear();
}

// --- tags -----------------------------------------------------------------------------

rt::Result<std::vector<std::pair<std::string, std::uint32_t>>> CdxIndex::Impl::readDirectory()
{
    // Finds the leftmost leaf and follows the right links, so entries come back in key order. The
    // directory is itself a tree whose keys are tag names and whose record numbers are the file
    // offsets of the tag headers.
    const CdxTree dir = directory();
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    auto pos = firstLeaf(dir);
    if (!pos)
        return pos.failure();
    LeafKeys keys;
    std::uint32_t offset = pos->leaf;
    // The guard counts the pages visited. A damaged right link that points back to an earlier leaf
    // would otherwise keep this loop running forever.
    for (std::uint64_t guard = 0; offset != kNoPage; ++guard) {
        if (guard > pageLimit())
            return damaged("das Verzeichnis der Sortierungen bildet eine Schleife");
        auto p = nodePage(offset);
        if (!p)
            return p.failure();
        const NodeHeader h = readNodeHeader(*p);
        // Checked before decoding, because a wrong right link may lead to an inner page, whose
        // entries are not laid out as a leaf's.
        if (!h.isLeaf())
            return damaged("das Verzeichnis der Sortierungen verweist auf eine innere Seite");
        if (auto s = decodeLeaf(*p, kTagNameLength, 0x20, keys); !s)
            return damaged("Verzeichnis der Sortierungen: " + s.error());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::string name(reinterpret_cast<const char*>(keys.key(i)), kTagNameLength);
            // The explicit length 2 keeps the NUL in the set, as names may be padded with blanks
            // or NULs. For a name of padding alone the search gives npos, npos + 1 wraps to 0 and
            // the whole string is erased; loadTags() refuses the empty name that results.
            name.erase(name.find_last_not_of(std::string_view(" \0", 2)) + 1);
            // Names are held in upper case, which lets findTag() and addTag() compare them with
            // plain equality.
            entries.emplace_back(rt::upperAscii(name), keys.recnos[i]);
        }
        offset = h.right;
    }
    return entries;
}

// Rebuilds the tag list from the file unless the cached one still holds. The new list grows in a
// local vector and tagsValid is set last, so a failure on the way leaves an empty list marked
// invalid and the next call reads again.
rt::Status CdxIndex::Impl::loadTags()
{
    if (tagsValid)
        return {};
    tagList.clear();
    auto page0 = page(0);
    if (!page0)
        return page0.failure();
    auto page1 = page(kPageSize);
    if (!page1)
        return page1.failure();
    // A tag header spans two pages, while page() hands out one at a time; the halves are joined
    // here because parseTagHeader() takes one continuous block. The buffer is used again for each
    // tag below.
    std::array<std::uint8_t, kTagHeaderSize> header;
    std::memcpy(header.data(), *page0, kPageSize);
    std::memcpy(header.data() + kPageSize, *page1, kPageSize);
    TagHeader dir;
    if (auto s = parseTagHeader(header.data(), fileEnd, dir); !s)
        return damaged("Dateikopf: " + s.error());
    // A directory is keyed by tag names, so any other key length means that the header at offset 0
    // does not belong to a compound index.
    if (dir.keyLength != kTagNameLength)
        return damaged("Dateikopf: kein zusammengesetzter Index");

    auto entries = readDirectory();
    if (!entries)
        return entries.failure();
    std::vector<CdxTagInfo> list;
    for (const auto& [name, offset] : *entries) {
        if (name.empty())
            return damaged("das Verzeichnis der Sortierungen enth\xE4lt einen leeren Namen");
        // Bytes a damaged directory holds in place of a name are not shown.
        if (!isTagName(name))
            return damaged("das Verzeichnis der Sortierungen enth\xE4lt einen unlesbaren Namen");
        // The sum is formed in 64 bits because it can pass the 32-bit range. With 512-byte pages,
        // offset 0xFFFFFE00 plus the two header pages would wrap to 512 and look as if it lay
        // inside the file.
        if (offset % kPageSize != 0 || offset < kFirstNodeOffset ||
            std::uint64_t(offset) + kTagHeaderSize > fileEnd)
            return damaged("Sortierung " + name + ": die Lage des Kopfes liegt au\xDF" "erhalb der Datei");
        auto a = page(offset);
        if (!a)
            return a.failure();
        std::memcpy(header.data(), *a, kPageSize);
        auto b = page(offset + kPageSize);
        if (!b)
            return b.failure();
        std::memcpy(header.data() + kPageSize, *b, kPageSize);
        TagHeader th;
        if (auto s = parseTagHeader(header.data(), fileEnd, th); !s)
            return damaged("Sortierung " + name + ": " + s.error());
        CdxTagInfo info;
        info.name = name;
        info.keyExpression = th.keyExpression;
        info.forExpression = th.forExpression;
        info.keyLength = th.keyLength;
        // The key type is taken from what setKeyType() or addTag() recorded in memory, not from
        // the parsed header. Until one of them has done so, a tag counts as 'C', and its keys are
        // padded accordingly.
        auto type = keyTypes.find(offset);
        info.keyType = type != keyTypes.end() ? type->second : 'C';
        info.unique = (th.options & kOptUnique) != 0;
        info.descending = th.descending;
        info.options = th.options;
        info.headerOffset = offset;
        info.foreignCollation = th.foreignCollation;
        list.push_back(std::move(info));
    }
    // This order defines the tag numbers used throughout the interface: position in the file, not
    // name. If the directory lists A at 3072 and B at 1536, B is tag 0 and A is tag 1.
    std::sort(list.begin(), list.end(),
              [](const CdxTagInfo& a, const CdxTagInfo& b) { return a.headerOffset < b.headerOffset; });
    // After the sort, equal offsets are neighbours, so one pass finds them. Two tags on one header
    // would share a key type entry, and dropping one would free the pages of the other.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].headerOffset == list[i - 1].headerOffset)
            return damaged("zwei Sortierungen teilen sich einen Kopf");
    tagList = std::move(list);
    tagsValid = true;
    return {};
}

// Turns a tag number into what the tree operations need. The pad byte follows from the key type,
// so a type set later changes how search keys are padded. Messages count tags from 1, the
// parameter from 0.
rt::Result<CdxTree> CdxIndex::Impl::tree(int tag)
{
    if (auto s = loadTags(); !s)
        return s.failure();
    if (tag < 0 || static_cast<std::size_t>(tag) >= tagList.size())
        return rt::fail("der Index hat keine Sortierung Nummer " + std::to_string(tag + 1));
    const CdxTagInfo& info = tagList[static_cast<std::size_t>(tag)];
    return CdxTree{info.headerOffset, info.keyLength, padByteFor(info.keyType), info.unique};
}

// Adds to tree() the refusal of tags with a foreign collation, whose keys could not be put in the
// right place. Such tags can still be read, as readers call tree() directly. The list can be
// indexed unchecked here because tree() has just loaded it and tested the range.
rt::Result<CdxTree> CdxIndex::Impl::changeableTree(int tag)
{
    auto t = tree(tag);
    if (!t)
        return t;
    const CdxTagInfo& info = tagList[static_cast<std::size_t>(tag)];
    if (info.foreignCollation)
        return rt::fail("die Sortierung " + info.name + " benutzt eine Sortierfolge, die dieses Programm nicht pflegen kann");
    return t;
}

// --- CdxIndex -------------------------------------------------------------------------

CdxIndex::CdxIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// A destructor cannot report a failed write, so the result is dropped. A caller who has to know
// whether the changes reached the file must call flush() first.
CdxIndex::~CdxIndex()
{
    // In shared use every change was written when its lock was released.
    if (impl_ && impl_->file.isOpen() && exclusive() && !impl_->readOnly && impl_->modified)
        (void)flush();
}

rt::Result<std::unique_ptr<CdxIndex>> CdxIndex::create(const std::filesystem::path& path, CdxShare share)
{
    auto file = rt::OsFile::create(path, true);
    if (!file)
        return file.failure();
    return withEmptyDirectory(std::move(*file), path, share);
}

// path() will answer with shownAs rather than the place where the file was made. A scratch index
// is always exclusive.
rt::Result<std::unique_ptr<CdxIndex>> CdxIndex::createScratch(const std::filesystem::path& folder,
                                                              const std::filesystem::path& shownAs)
{
    auto file = rt::OsFile::createScratch(folder);
    if (!file)
        return file.failure();
    return withEmptyDirectory(std::move(*file), shownAs, CdxShare::Exclusive);
}

// A new index on `file`, just made: an empty tag directory is written to it.
rt::Result<std::unique_ptr<CdxIndex>> CdxIndex::withEmptyDirectory(rt::OsFile file,
                                                                   const std::filesystem::path& path,
                                                                   CdxShare share)
{
    auto impl = std::make_unique<Impl>();
    impl->file = std::move(file);
    impl->path = path;
    impl->share = share;
    if (auto s = writeEmptyDirectory(impl->file, 0); !s)
        return s.failure();
    // The size and state follow from what was just written, so they are set directly instead of
    // being read back from the file.
    impl->fileEnd = kTagHeaderSize + kPageSize;
    impl->stateKnown = true;
    return std::unique_ptr<CdxIndex>(new CdxIndex(std::move(impl)));
}

rt::Result<std::unique_ptr<CdxIndex>> CdxIndex::open(const std::filesystem::path& path, CdxShare share,
                                                     bool readOnly)
{
    auto file = rt::OsFile::open(path, readOnly ? rt::OpenMode::ReadOnly : rt::OpenMode::ReadWrite);
    if (!file)
        return file.failure();
    auto impl = std::make_unique<Impl>();
    impl->file = std::move(*file);
    impl->path = path;
    impl->share = share;
    impl->readOnly = readOnly;
    const std::string name = path.filename().string();
    const auto fileSize = impl->file.size();
    if (!fileSize)
        return fileSize.failure();
    const std::uint64_t size = *fileSize;
    // The smallest valid file is what writeEmptyDirectory() produces: the two-page header and one
    // root leaf.
    if (size < kTagHeaderSize + kPageSize)
        return rt::fail(rt::ErrorKind::Damaged, "Index " + name + " ist besch\xE4" "digt: die Datei ist zu kurz");
    if (size % kPageSize != 0)
        return rt::fail(rt::ErrorKind::Damaged,
                        "Index " + name + " ist besch\xE4" "digt: die Gr\xF6\xDF" "e ist kein Vielfaches von 512");
    if (share == CdxShare::Exclusive) {
        // Nobody else writes: the size just taken holds.
        if (auto s = impl->readState(impl->freeHead, impl->counter); !s)
            return rt::fail(rt::ErrorKind::Damaged, "Index " + name + " ist besch\xE4" "digt: " + s.error());
        impl->fileEnd = size;
        impl->stateKnown = true;
    }
    // In shared use the lock below reads the state and then the size: a writer grows the
    // file before it bumps the counter, so a size taken after the counter covers its pages.
    std::unique_ptr<CdxIndex> index(new CdxIndex(std::move(impl)));
    {
        // The inner block ends the read lock before the index is handed to the caller. Loading the
        // tags here makes a damaged directory fail the open instead of the first later use.
        CdxOperation op(*index->impl_, false);
        if (!op.status())
            return op.status().failure();
        // An IO failure keeps its kind, so callers can tell an unreadable file from a corrupt one;
        // other kinds are turned into Damaged.
        if (auto s = index->impl_->loadTags(); !s)
            // Damage found in the pages names the file already.
            return s.is(rt::ErrorKind::Damaged)
                       ? s.failure()
                       : rt::fail(s.is(rt::ErrorKind::IO) ? rt::ErrorKind::IO : rt::ErrorKind::Damaged,
                                  "Index " + name + " ist besch\xE4" "digt: " + s.error());
    }
    return index;
}

const std::filesystem::path& CdxIndex::path() const
{
    return impl_->path;
}

rt::Result<rt::FileStamp> CdxIndex::fileStamp() const
{
    return impl_->file.stamp();
}
// The path is held twice, here and in the file object, and both must change together.
void CdxIndex::movedTo(const std::filesystem::path& path)
{
    impl_->path = path;
    impl_->file.movedTo(path);
}
bool CdxIndex::exclusive() const
{
    return impl_->share == CdxShare::Exclusive;
}
bool CdxIndex::readOnly() const
{
    return impl_->readOnly;
}
std::uint64_t CdxIndex::generation() const
{
    return impl_->generation;
}

rt::Result<std::vector<CdxTagInfo>> CdxIndex::tags()
{
    return indexRead(*impl_, [&]() -> rt::Result<std::vector<CdxTagInfo>> {
        if (auto s = impl_->loadTags(); !s)
            return s.failure();
        // The caller gets a copy made under the lock. Tag numbers taken from it can go stale once
        // tags are added or dropped.
        return impl_->tagList;
    });
}

// A missing tag is not a failure: the result is then -1, which callers must test before using it
// as a tag number.
rt::Result<int> CdxIndex::findTag(std::string_view name)
{
    return indexRead(*impl_, [&]() -> rt::Result<int> {
        if (auto s = impl_->loadTags(); !s)
            return s.failure();
        std::string wanted = rt::upperAscii(name);
        // Stored names have lost their padding, so trailing blanks are cut here too: "kunde  "
        // finds KUNDE. A name of blanks alone becomes empty and matches nothing, since loadTags()
        // admits no empty names.
        wanted.erase(wanted.find_last_not_of(' ') + 1);
        for (std::size_t i = 0; i < impl_->tagList.size(); ++i)
            if (impl_->tagList[i].name == wanted)
                return static_cast<int>(i);
        return -1;
    });
}

// Changes only what is held in memory, which is why a read lock is enough and a read-only index is
// accepted too. The type goes into the current list for immediate effect and into keyTypes, from
// which loadTags() restores it when the list is rebuilt.
rt::Status CdxIndex::setKeyType(int tag, char keyType)
{
    return indexRead(*impl_, [&]() -> rt::Status {
        if (auto s = impl_->loadTags(); !s)
            return s;
        if (tag < 0 || static_cast<std::size_t>(tag) >= impl_->tagList.size())
            return rt::fail("der Index hat keine Sortierung Nummer " + std::to_string(tag + 1));
        auto& info = impl_->tagList[static_cast<std::size_t>(tag)];
        info.keyType = keyType;
        impl_->keyTypes[info.headerOffset] = keyType;
        impl_->changed();
        return {};
    });
}

namespace {

// The length is tested before the characters because isTagName() lets an empty name through.
rt::Status validateSpec(const CdxTagSpec& spec)
{
    if (spec.name.empty() || spec.name.size() > static_cast<std::size_t>(kTagNameLength))
        return rt::fail("der Name der Sortierung \"" + spec.name + "\" muss 1 bis 10 Zeichen lang sein");
    if (!isTagName(spec.name))
        return rt::fail("der Name der Sortierung \"" + spec.name + "\" enth\xE4lt ein unzul\xE4ssiges Zeichen");
    if (spec.keyLength < 1 || spec.keyLength > kMaxKeyLength)
        return rt::fail("der Schl\xFCssel der Sortierung " + spec.name + " muss 1 bis 240 Byte lang sein");
    if (spec.keyExpression.empty() || spec.keyExpression.size() > kMaxExpressionText ||
        spec.forExpression.size() > kMaxExpressionText)
        return rt::fail("der Ausdruck der Sortierung " + spec.name + " ist leer oder zu lang");
    if (spec.keyExpression.find('\0') != std::string::npos ||
        spec.forExpression.find('\0') != std::string::npos)
        return rt::fail("der Ausdruck der Sortierung " + spec.name + " enth\xE4lt ein Nullbyte");
    return {};
}

}  // namespace

// Convenience form that feeds the buffered keys to a sorter, so they may come in any order, and
// then calls the overload below.
rt::Result<int> CdxIndex::addTag(const CdxTagSpec& spec, CdxKeyBuffer& keys)
{
    if (keys.keyLength() != spec.keyLength)
        return rt::fail("die Schl\xFCssel der Sortierung " + spec.name + " haben die falsche L\xE4nge");
    CdxKeySorter sorter(keys.keyLength(), keys.keyType());
    sorter.expect(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (auto s = sorter.add(keys.key(i), keys.recno(i)); !s)
            return s.failure();
    return addTag(spec, sorter);
}

rt::Result<int> CdxIndex::addTag(const CdxTagSpec& spec, CdxKeySorter& keys)
{
    if (auto s = impl_->writable(); !s)
        return s.failure();
    if (auto s = validateSpec(spec); !s)
        return s.failure();
    if (keys.keyLength() != spec.keyLength)
        return rt::fail("die Schl\xFCssel der Sortierung " + spec.name + " haben die falsche L\xE4nge");
    CdxOperation op(*impl_, true);
    if (!op.status())
        return op.status().failure();
    // Loaded under the write lock, so the test for a duplicate name sees the directory as it is
    // now and no other writer can add the name in between.
    if (auto s = impl_->loadTags(); !s)
        return s.failure();
    const std::string name = rt::upperAscii(spec.name);
    for (const auto& t : impl_->tagList)
        if (t.name == name)
            return rt::fail("der Index hat schon eine Sortierung " + name);

    // The tag's tree is built completely before the directory refers to it. If building fails, no
    // entry points to a half-made tag.
    auto header = impl_->buildTag(spec, keys);
    if (!header)
        return header.failure();
    // Directory keys have a fixed length, so the name is filled up with blanks: "KUNDE" gets five
    // of them to reach 10 bytes. The record number stored with it is the offset of the new header.
    std::string dirKey = name;
    dirKey.resize(kTagNameLength, ' ');
    auto added =
        impl_->insert(Impl::directory(), reinterpret_cast<const std::uint8_t*>(dirKey.data()), *header);
    if (!added)
        return added.failure();
    // Recorded before the list is reloaded below, because loadTags() looks the type up by header
    // offset and would otherwise report 'C'.
    impl_->keyTypes[*header] = spec.keyType;
    impl_->tagsValid = false;
    impl_->changed();
    // In shared use the pages must be written while the lock is still held. At a greater lock
    // depth an enclosing operation still holds it and the writing is left to that one; in
    // exclusive use the pages wait for a flush() or the destructor.
    if (auto s = (impl_->lockDepth == 1 && !exclusive()) ? flush() : rt::Status{}; !s)
        return s.failure();
    if (auto s = impl_->loadTags(); !s)
        return s.failure();
    // The new tag need not be the last: numbers follow header offsets, so it is looked up by its
    // own, and the numbers of other tags may have shifted.
    for (std::size_t i = 0; i < impl_->tagList.size(); ++i)
        if (impl_->tagList[i].headerOffset == *header)
            return static_cast<int>(i);
    return rt::fail("die neue Sortierung " + name + " fehlt im Verzeichnis der Sortierungen");
}

rt::Status CdxIndex::dropAllTags()
{
    if (auto s = impl_->writable(); !s)
        return s;
    CdxOperation op(*impl_, true);
    if (!op.status())
        return op.status();
    Impl& m = *impl_;
    // Cached pages belong to the old contents. Any changed ones left here could later be written
    // over the new, empty file.
    m.clearCache();
    m.tagsValid = false;
    m.keyTypes.clear();
    // The new header goes first and the file is cut after it: the first page stays in the
    // file for the shared mappings of other handles (a read of a cut-off mapped page faults).
    const std::uint32_t counter = exclusive() ? m.counter : m.counter + 1;
    // In shared use the counter goes up by one, say from 7 to 8, as it would for any other change.
    // The copy in memory is updated only after both the write and the cut have succeeded.
    if (auto s = writeEmptyDirectory(m.file, counter); !s)
        return s;
    if (auto s = m.file.truncate(kTagHeaderSize + kPageSize); !s)
        return s;
    m.counter = counter;
    // Nothing is left but the directory header and its root, so there are no free pages to chain.
    // Both were written directly, which is why modified is cleared below.
    m.freeHead = 0;
    m.fileEnd = kTagHeaderSize + kPageSize;
    m.modified = false;
    m.changed();
    return {};
}

rt::Status CdxIndex::dropTag(int tag)
{
    if (auto s = impl_->writable(); !s)
        return s;
    if (!exclusive())
        return rt::fail("eine Sortierung kann nur bei exklusiver Benutzung entfernt werden");
    CdxOperation op(*impl_, true);
    if (!op.status())
        return op.status();
    Impl& m = *impl_;
    auto tree = m.tree(tag);
    if (!tree)
        return tree.failure();
    // The header offset identifies the directory entry from here on. loadTags() has made sure that
    // no two tags share one.
    const std::uint32_t header = tree->header;

    // The directory entry, with its key bytes as stored (other writers pad with NULs).
    const CdxTree dir = Impl::directory();
    std::string dirKey;
    {
        auto pos = m.firstLeaf(dir);
        if (!pos)
            return pos.failure();
        LeafKeys keys;
        for (std::uint32_t offset = pos->leaf, guard = 0; offset != kNoPage && dirKey.empty(); ++guard) {
            if (guard > m.pageLimit())
                return m.damaged("das Verzeichnis der Sortierungen bildet eine Schleife");
            auto p = m.nodePage(offset);
            if (!p)
                return p.failure();
            if (auto s = decodeLeaf(*p, kTagNameLength, 0x20, keys); !s)
                return m.damaged("Verzeichnis der Sortierungen: " + s.error());
            // The key is taken at full length with its padding, since erase() is given these bytes
            // to find the entry: a name filled with NULs differs from the same name filled with
            // blanks.
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (keys.recnos[i] == header)
                    dirKey.assign(reinterpret_cast<const char*>(keys.key(i)), kTagNameLength);
            offset = readNodeHeader(*p).right;
        }
    }
    if (dirKey.empty())
        return m.damaged("der Eintrag im Verzeichnis der Sortierungen fehlt");
    std::vector<std::uint32_t> pages;
    // The pages are gathered while the tree is still intact, but freed only after the directory
    // entry is gone. If erase() fails, the tag is still listed and its pages have not been given
    // away.
    const bool sound = m.collectPages(*tree, pages).ok();
    auto removed = m.erase(dir, reinterpret_cast<const std::uint8_t*>(dirKey.data()), header);
    if (!removed)
        return removed.failure();
    if (sound) {  // pages of a damaged tree stay where they are rather than risk reuse
        for (std::uint32_t page : pages)
            m.freePage(page);
        // The header takes two pages, and collectPages() gathers the pages of the tree, so both
        // halves are freed separately.
        m.freePage(header);
        m.freePage(header + kPageSize);
    }
    // The offset may be used again for another header, which must not inherit this tag's key type.
    m.keyTypes.erase(header);
    m.tagsValid = false;
    m.changed();
    return {};
}

namespace {

// One change of a tag's keys: the index write lock held around it, the tag checked for being
// one this engine maintains, the change counted when something changed, and in shared use the
// pages written before the outermost lock is let go.
template <class Change>
auto changeKeys(CdxIndex& index, int tag, Change change) -> decltype(change(std::declval<CdxTree&>()))
{
    CdxIndex::Impl& m = index.impl();
    if (auto s = m.writable(); !s)
        return s.failure();
    CdxOperation op(m, true);
    if (!op.status())
        return op.status().failure();
    auto tree = m.changeableTree(tag);
    if (!tree)
        return tree.failure();
    auto done = change(*tree);
    if (!done)
        return done;
    // The result of the change is either a bool or a count, and false or 0 means that the keys
    // stayed as they were.
    if (*done)
        m.changed();
    // This has to happen before op goes out of scope, because flush() writes shared pages only
    // under the write lock.
    if (m.lockDepth == 1 && !index.exclusive())
        if (auto s = index.flush(); !s)
            return s.failure();
    return done;
}

// A key as the tree stores it: cut or padded to the key length.
struct PaddedKey {
    PaddedKey(const CdxTree& tree, std::string_view key)
    {
        // The whole array is filled first, so whatever the key does not cover up to keyLength
        // already holds the pad byte. At length 4 "AB" gets two pad bytes and "ABCDEF" is cut to
        // "ABCD".
        std::memset(bytes, tree.pad, sizeof bytes);
        std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), tree.keyLength));
    }
    std::uint8_t bytes[kMaxKeyLength];
};

}  // namespace

rt::Result<bool> CdxIndex::insertKey(int tag, std::string_view key, std::uint32_t recno)
{
    return changeKeys(*this, tag, [&](CdxTree& tree) {
        const PaddedKey padded(tree, key);
        return impl_->insert(tree, padded.bytes, recno);
    });
}

rt::Result<std::size_t> CdxIndex::insertSorted(int tag, const std::vector<KeyPair>& pairs)
{
    return changeKeys(*this, tag, [&](CdxTree& tree) -> rt::Result<std::size_t> {
        // The whole run is checked before the first insertion, so a bad pair is refused with the
        // tree untouched. Unlike insertKey(), nothing is padded here: each key must have the exact
        // length.
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (pairs[i].first.size() != static_cast<std::size_t>(tree.keyLength))
                return rt::fail("die Schl\xFCssel einer sortierten Folge m\xFCssen die Schl\xFCssell\xE4nge haben");
            if (i > 0) {
                // Both lengths are known to be equal by now, the earlier one from the previous
                // round, so the comparison stays in bounds. Equal keys must have ascending record
                // numbers: "AB" with 5 then 7 passes, 7 then 5 fails, and an exact repeat passes.
                const int c =
                    std::memcmp(pairs[i - 1].first.data(), pairs[i].first.data(), pairs[i].first.size());
                if (c > 0 || (c == 0 && pairs[i - 1].second > pairs[i].second))
                    return rt::fail("die Schl\xFCssel einer sortierten Folge sind nicht in Reihenfolge");
            }
        }
        return impl_->insertRun(tree, pairs);
    });
}

rt::Result<bool> CdxIndex::deleteKey(int tag, std::string_view key, std::uint32_t recno)
{
    return changeKeys(*this, tag, [&](CdxTree& tree) {
        const PaddedKey padded(tree, key);
        return impl_->erase(tree, padded.bytes, recno);
    });
}

rt::Result<bool> CdxIndex::holdsKey(int tag, std::string_view key, std::uint32_t recno)
{
    return indexRead(*impl_, [&]() -> rt::Result<bool> {
        // Uses tree() rather than changeableTree(), so tags with a foreign collation can be
        // searched as well.
        auto tree = impl_->tree(tag);
        if (!tree)
            return tree.failure();
        const PaddedKey padded(*tree, key);
        return impl_->holds(*tree, padded.bytes, recno);
    });
}

rt::Status CdxIndex::flush(bool durable)
{
    Impl& m = *impl_;
    if (m.readOnly)
        return {};
    // In shared use pages are only written while the write lock is held.
    if (m.modified && (exclusive() || (m.lockDepth > 0 && m.lockExclusive))) {
        // Pages go out before the state. A handle that sees the new counter must also find the
        // pages it stands for. If either step fails, modified stays set and the next flush() tries
        // again.
        if (auto s = m.writeDirty(); !s)
            return s;
        if (auto s = m.writeState(!exclusive()); !s)
            return s;
        m.modified = false;
    }
    // The sync runs even when there was nothing to write, so it also covers pages that earlier
    // calls wrote without it.
    if (durable)
        return m.file.sync();
    return {};
}

}  // namespace velm::xbase
