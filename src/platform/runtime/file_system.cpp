#include "platform/runtime/file_system.h"

#include "platform/runtime/os_error.h"
#include "platform/runtime/os_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <random>

namespace velm::rt {
namespace fs = std::filesystem;
namespace {

fs::path folderOf(const fs::path& file)
{
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

std::string temporaryPrefix(const fs::path& target)
{
    return (folderOf(target) / ("." + target.filename().string() + ".")).string();
}

// A new file beside `target` under a name that no file has yet: ".<name>.<random>".
Result<OsFile> createTemporaryBeside(const fs::path& target)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0;; ++attempt) {
        const fs::path candidate = temporaryPrefix(target) + std::to_string(random() % 1000000000);
        auto file = OsFile::createNew(candidate);
        if (file || !file.is(ErrorKind::InUse) || attempt >= 100)
            return file;
    }
}

// The permission bits (and owner, where allowed) of the file being replaced.
Status copyOwnership(const fs::path& temporary, const fs::path& target, const ReplaceOptions& options)
{
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT)
            return osError("Lesen der Rechte", target, errno);
        if (::chmod(temporary.c_str(), options.newFileMode) != 0)
            return osError("Setzen der Rechte", temporary, errno);
        return {};
    }
    if (::chmod(temporary.c_str(), existing.st_mode & 07777) != 0)
        return osError("Setzen der Rechte", temporary, errno);
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
        (void)::chown(temporary.c_str(), existing.st_uid, existing.st_gid);  // keeps the owner when allowed
    return {};
}

}  // namespace

Status syncFolder(const fs::path& folder)
{
    if (auto injected = faults::check(FileOp::SyncFolder, folder))
        return *injected;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return osError("\xD6""ffnen des Ordners", folder, errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems (network shares among them) refuse to sync a folder: nothing to do.
    if (result != 0 && error != EINVAL && error != ENOTSUP)
        return osError("Sichern des Ordners", folder, error);
    return {};
}

Status renameFile(const fs::path& from, const fs::path& to)
{
    if (auto injected = faults::check(FileOp::Rename, to))
        return *injected;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return osError("Umbenennen in", to, errno);
    return syncFolder(folderOf(to));
}

namespace {

// A rename without the folder sync: the swap syncs after it itself, so that a rename whose
// sync fails still counts as made and is undone.
Status renameOnly(const fs::path& from, const fs::path& to)
{
    if (auto injected = faults::check(FileOp::Rename, to))
        return *injected;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return osError("Umbenennen in", to, errno);
    return {};
}

bool nameExists(const fs::path& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A rename of a swap: from where, to where, and whether it set an old file aside.
struct SwapMove {
    fs::path from;
    fs::path to;
    bool setsAside = false;
};

// The renames of a swap in the order they are made: every existing target to its backup, the
// first file's first; then the replacements to their targets, the first file's last.
std::vector<SwapMove> swapMoves(const std::vector<FileSwap>& files)
{
    std::vector<SwapMove> moves;
    for (const auto& file : files)
        if (nameExists(file.target))
            moves.push_back({file.target, file.backup, true});
    for (auto file = files.rbegin(); file != files.rend(); ++file)
        if (!file->replacement.empty())
            moves.push_back({file->replacement, file->target, false});
    return moves;
}

// The failure of a swap whose undo stopped at the move `stopped`: the moves before it stay
// made, and the message says where each old file lies.
Error undoStopped(const Error& failure, const std::vector<SwapMove>& moves, std::size_t stopped,
                  const fs::path& first, const Error& undoFailure)
{
    std::string table;
    std::string companions;
    for (std::size_t move = 0; move <= stopped; ++move) {
        if (!moves[move].setsAside)
            continue;
        if (moves[move].from == first)
            table = moves[move].to.string();
        else
            companions += (companions.empty() ? "" : ", ") + moves[move].from.filename().string() +
                          " unter \"" + moves[move].to.string() + "\"";
    }
    const std::string where =
        !table.empty() ? " Die bisherige Tabelle liegt unter \"" + table + "\"" +
                             (companions.empty() ? std::string() : " (" + companions + ")") + " und kann"
        : !companions.empty() ? " Die bisherigen Dateien liegen: " + companions + "; sie k\xF6nnen"
                              : " \"" + moves[stopped].from.filename().string() + "\" liegt unter \"" +
                                    moves[stopped].to.string() + "\" und kann";
    return failAs(failure, failure.message + where +
                               " nicht zur\xFC"
                               "ckbenannt werden: " +
                               reasonOrMessage(undoFailure));
}

}  // namespace

Status swapFiles(const std::vector<FileSwap>& files)
{
    if (files.empty())
        return {};
    const fs::path folder = folderOf(files.front().target);
    // While the first file's name is free, no station may make a new file under it.
    auto lock = FolderLock::acquire(folder);
    if (!lock)
        return lock.failure();
    const std::vector<SwapMove> moves = swapMoves(files);
    // Each rename reaches the disk before the next, so that a crash leaves a prefix of them.
    std::size_t made = 0;
    Status status;
    for (const SwapMove& move : moves) {
        status = renameOnly(move.from, move.to);
        if (!status)
            break;
        ++made;
        status = syncFolder(folder);
        if (!status)
            break;
    }
    if (status)
        return {};
    // Back to the old names, last move first. An undo that fails stops the undoing: a file
    // put back beside a companion that is not its own would read wrong.
    for (std::size_t back = made; back-- > 0;) {
        if (auto undone = renameOnly(moves[back].to, moves[back].from); !undone) {
            (void)syncFolder(folder);
            return undoStopped(status.failure(), moves, back, files.front().target, undone.failure());
        }
    }
    (void)syncFolder(folder);
    return status;
}

Status removeFile(const fs::path& path)
{
    if (auto injected = faults::check(FileOp::Remove, path))
        return *injected;
    if (::unlink(path.c_str()) != 0)
        return osError("L\xF6schen", path, errno);
    return {};
}

Status makeFolder(const fs::path& folder, unsigned mode)
{
    if (auto injected = faults::check(FileOp::MakeFolder, folder))
        return *injected;
    if (::mkdir(folder.c_str(), static_cast<mode_t>(mode)) == 0)
        return {};
    const int error = errno;
    struct stat st {};
    if (error == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return {};
    return osError("Anlegen des Ordners", folder, error);
}

Status makeFolders(const fs::path& folder, unsigned mode)
{
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (made == made.root_path())
            continue;
        if (auto status = makeFolder(made, mode); !status)
            return status;
    }
    return {};
}

Status ensurePrivateFolder(const fs::path& folder)
{
    if (auto injected = faults::check(FileOp::MakeFolder, folder))
        return *injected;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return osError("Anlegen des Ordners", folder, errno);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return osError("Pr\xFC""fen des Ordners", folder, errno);
    if (!S_ISDIR(st.st_mode))
        return fail(ErrorKind::Invalid, "\"" + folder.string() + "\" ist kein Ordner");
    if (st.st_uid != ::geteuid())
        return fail(ErrorKind::Invalid, "Der Ordner \"" + folder.string() + "\" geh\xF6rt einem anderen Benutzer");
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return osError("Sch\xFCtzen des Ordners", folder, errno);
    return {};
}

namespace {

// A failure of replaceFile told in the words of the file the caller wants written: the name
// of its temporary file (".AEX1.XML.14862237") means nothing to the user.
Error namingTarget(const Error& failure, const fs::path& target)
{
    const std::string prefix = temporaryPrefix(target);
    std::string message = failure.message;
    for (std::size_t at = message.find(prefix); at != std::string::npos; at = message.find(prefix, at)) {
        std::size_t end = at + prefix.size();
        while (end < message.size() && message[end] >= '0' && message[end] <= '9')
            ++end;
        message.replace(at, end - at, target.string());
        at += target.string().size();
    }
    return failAs(failure, std::move(message));
}

}  // namespace

Status replaceFile(const fs::path& target, std::string_view content, const ReplaceOptions& options)
{
    if (auto allowed = mayReplace(target); !allowed)
        return allowed;
    auto temporary = createTemporaryBeside(target);
    if (!temporary)
        return namingTarget(temporary.failure(), target);
    const fs::path temporaryPath = temporary->path();
    auto status = temporary->writeAt(0, content.data(), content.size());
    if (status)
        status = copyOwnership(temporaryPath, target, options);
    if (status)
        status = temporary->sync();
    temporary->close();
    if (status)
        status = renameFile(temporaryPath, target);
    if (!status) {
        (void)removeFile(temporaryPath);
        return namingTarget(status.failure(), target);
    }
    return status;
}

namespace {

constexpr std::size_t kCopyChunk = 1u << 20;

Status writeCopy(const OsFile& source, std::uint64_t size, OsFile& copy)
{
    std::string chunk(kCopyChunk, '\0');
    for (std::uint64_t at = 0; at < size; at += chunk.size()) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - at));
        if (auto status = source.readExact(at, chunk.data(), length); !status)
            return status;
        if (auto status = copy.writeAt(at, chunk.data(), length); !status)
            return status;
    }
    return copy.sync();
}

// The copy as the medium holds it, against the source.
Status compareCopy(const OsFile& source, std::uint64_t size, const fs::path& to)
{
    auto copy = OsFile::open(to, OpenMode::ReadOnly);
    if (!copy)
        return copy.failure();
    copy->dropCachedPages();
    auto copySize = copy->size();
    if (!copySize)
        return copySize.failure();
    const auto differs = [&] {
        return fail(ErrorKind::IO, "Die Kopie \"" + to.string() + "\" stimmt nicht mit \"" + source.path().string() +
                                       "\" \xFC" "berein: der Datentr\xE4ger hat sie nicht so gespeichert, "
                                       "wie sie geschrieben wurde");
    };
    if (*copySize != size)
        return differs();
    std::string original(kCopyChunk, '\0');
    std::string readBack(kCopyChunk, '\0');
    for (std::uint64_t at = 0; at < size; at += original.size()) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(original.size(), size - at));
        if (auto status = source.readExact(at, original.data(), length); !status)
            return status;
        if (auto status = copy->readExact(at, readBack.data(), length); !status)
            return status;
        if (original.compare(0, length, readBack, 0, length) != 0)
            return differs();
    }
    return {};
}

}  // namespace

Status copyFileChecked(const fs::path& from, const fs::path& to)
{
    auto source = OsFile::open(from, OpenMode::ReadOnly);
    if (!source)
        return source.failure();
    auto size = source->size();
    if (!size)
        return size.failure();
    auto copy = OsFile::createNew(to);
    if (!copy)
        return copy.failure();
    Status status = writeCopy(*source, *size, *copy);
    copy->close();
    if (status)
        status = compareCopy(*source, *size, to);
    if (!status)
        (void)removeFile(to);
    return status;
}

bool refusesWrites(const fs::path& file)
{
    const auto opened = OsFile::open(file, OpenMode::ReadWrite);
    return !opened && opened.is(ErrorKind::ReadOnly);
}

Status probeWritable(const fs::path& folder)
{
    auto probe = createTemporaryBeside(folder / "probe");
    if (!probe)
        return probe.failure();
    const fs::path path = probe->path();
    probe->close();
    return removeFile(path);
}

Status probeReadable(const fs::path& folder)
{
    constexpr const char* kAction = "Lesen";
    if (auto injected = faults::check(FileOp::Open, folder))
        return injected->systemError != 0 ? osError(kAction, folder, injected->systemError) : *injected;
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return osError(kAction, folder, errno);
    ::close(descriptor);
    return {};
}

Status mayReplace(const fs::path& target)
{
    constexpr const char* kAction = "\xDC" "berschreiben";
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        return osError(kAction, target, errno);
    }
    if (S_ISDIR(st.st_mode))
        return osError(kAction, target, EISDIR);
    if (auto injected = faults::check(FileOp::OpenForWrite, target))
        return injected->systemError != 0 ? osError(kAction, target, injected->systemError) : *injected;
    if (!S_ISREG(st.st_mode))
        return {};
    // The system's own answer, which knows the file's bits, its owner, the medium and the
    // process's rights: an open for writing, without truncation, closed again at once.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return osError(kAction, target, errno);
    ::close(fd);
    return {};
}

Status replaceWith(const fs::path& replacement, const fs::path& target, unsigned newFileMode)
{
    if (auto allowed = mayReplace(target); !allowed)
        return allowed;
    if (auto kept = copyOwnership(replacement, target, ReplaceOptions{newFileMode}); !kept)
        return kept;
    return renameFile(replacement, target);
}

Result<FolderLock> FolderLock::acquire(const fs::path& folder)
{
    auto opened = OsFile::openFolder(folder);
    if (!opened)
        return opened.failure();
    if (auto locked = opened->lockWhole(true, true); !locked)
        return locked.failure();
    return FolderLock(std::move(*opened));
}

}  // namespace velm::rt
