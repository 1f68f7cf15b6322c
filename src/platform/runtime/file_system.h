#pragma once
// Folder-level calls of the OS gateway (see os_file.h): the safe replace of a whole file,
// rename, remove, folders and a folder lock. Every failure carries errno's text and a
// kind; a test can make any of them fail (os_faults.h).

#include "platform/runtime/os_file.h"
#include "platform/runtime/result.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace velm::rt {

struct ReplaceOptions {
    // Permission bits of a file that did not exist yet; a replaced file keeps its own
    // bits and, where the OS allows, its owner.
    unsigned newFileMode = 0644;
};

// Whether a new file may take the place of `target`: success when nothing is there. A file
// the system does not let this process write (a write-protected file, a read-only medium) is
// refused, as is a folder: "Überschreiben von "<target>" nicht möglich: <reason>". A rename
// over a file needs only the right to write its folder, so every writer that puts a new file
// in the place of an existing one asks this first (replaceFile and replaceWith do), and a
// write-protected file stays as it was.
Status mayReplace(const std::filesystem::path& target);

// Puts the finished, synced file `replacement` in the place of `target`: refused as
// mayReplace() says (the replacement is left for the caller to remove); else it gets the
// permission bits (and, where the OS allows, the owner) of the file it replaces, or
// `newFileMode`, is renamed over it, and the folder is synced.
Status replaceWith(const std::filesystem::path& replacement, const std::filesystem::path& target,
                   unsigned newFileMode = 0644);

// Replaces `target` with `content` so that a crash or an error at any step leaves either
// the old or the new file: a temporary file beside the target is written and synced,
// renamed over the target, and the folder is synced. On failure the temporary file is
// removed and the target is untouched; a target that may not be replaced (mayReplace) is
// refused before anything is written.
Status replaceFile(const std::filesystem::path& target, std::string_view content,
                   const ReplaceOptions& options = {});

// Copies `from` to the new file `to` (never over an existing one) and makes sure the copy
// is what it should be: it is synced to the medium, read back from there and compared with
// `from` byte for byte. On any failure, a copy that differs among them, the copy is removed
// and the error names the file and the reason.
Status copyFileChecked(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames (replacing an existing `to` on the same file system) and syncs the folder of
// `to`, so that the new name survives a crash.
Status renameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// One file of a swapFiles() step: `replacement` takes the name `target`; the file that
// had that name (if any) moves to `backup`. An empty `replacement` only moves the target
// aside.
struct FileSwap {
    std::filesystem::path target;
    std::filesystem::path replacement;
    std::filesystem::path backup;
};
// Puts a table's new files in place of its old ones so that its name never stands beside a
// companion (memo or index file) that is not its own, wherever the step stops. The first file
// is the table: its old file leaves the name first, then the others' old files move to their
// backups in their order; then the replacements take their names in reverse order, the
// table's last. Each rename reaches the disk before the next. The moves are made under the
// folder's lock (FolderLock), under which a station makes a missing table, so no station
// makes one while the name is free: the caller must not hold that lock itself. When a rename
// fails, the moves made are undone in reverse order, so every target names its old file
// again, and the error is returned; an undo that fails stops the undoing (a table put back
// beside a memo file that is not its own would read wrong), and the error then says where
// the old files lie ("Die bisherige Tabelle liegt unter "<backup>" (<memo> unter "<backup>")
// und kann nicht zurückbenannt werden: <reason>"). On success the backups stay for the caller
// to remove once nothing uses them.
Status swapFiles(const std::vector<FileSwap>& files);
// Removes a file; NotFound when there is none.
Status removeFile(const std::filesystem::path& path);
// fsync of a folder: makes renames and creations in it durable.
Status syncFolder(const std::filesystem::path& folder);
// Creates a folder with the given permission bits; success when it exists already.
Status makeFolder(const std::filesystem::path& folder, unsigned mode = 0755);
// Creates a folder and every missing folder above it, each new one with the given bits;
// folders that exist keep theirs. Success when the whole path is there already.
Status makeFolders(const std::filesystem::path& folder, unsigned mode = 0755);
// A folder of this user that no one else may enter: created with mode 0700 when missing;
// an existing one must be a real folder (not a symbolic link) owned by this user, and
// loses any rights of group and others. A folder under a shared parent such as /tmp can
// be made first by anyone, so its owner is checked rather than assumed.
Status ensurePrivateFolder(const std::filesystem::path& folder);
// Whether a file can be created in `folder` (a probe file is created and removed).
Status probeWritable(const std::filesystem::path& folder);
// Whether the system refuses to let the program write the existing `file` (a file of mode 444,
// or a protected one): it is opened for writing and closed again, nothing written.
bool refusesWrites(const std::filesystem::path& file);
// Whether the entries of `folder` can be read (a folder of mode 000 cannot, though it is
// found): the folder is opened for reading and closed again.
Status probeReadable(const std::filesystem::path& folder);

// Exclusive use of a folder for one read-modify-write across processes: a flock() on
// the folder, held while the object lives. Waits until granted.
class FolderLock {
public:
    static Result<FolderLock> acquire(const std::filesystem::path& folder);

private:
    explicit FolderLock(OsFile folder) : folder_(std::move(folder)) {}
    OsFile folder_;
};

}  // namespace velm::rt
