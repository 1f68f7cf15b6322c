#pragma once
// File specs with Windows-style names. The program names files as on Windows
// ("C:\Temp\x.dbf", "\\server\share\DATA\Abztyp.dbf", "..\DATA"); this maps them to the OS
// and finds existing files without regard to case, because a data folder copied from
// Windows holds "ABZTYP.DBF" where the program asks for "Abztyp.dbf". New files get the
// case the program gives them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velm::rt {

// Maps a Windows-style path (Windows-1252 bytes) to an OS path:
// "C:\Temp" and "c:\temp" (any case) -> the scratch folder from settings();
// other drive letters "X:\a\b" -> "/a/b" relative to the file-system root;
// "\\server\share\a" -> "/server/share/a" (a mounted share is expected there);
// backslashes become slashes; names are converted from Windows-1252 to UTF-8.
// A path that begins with a single "/" is already native (a folder the OS gave us, with
// parts the program appended): it keeps its place; a component that is valid UTF-8 stays
// as it is, any other is converted from Windows-1252.
// "C:\Temp" is created (mode 0700) when the mapping reaches it and it is missing.
std::filesystem::path toNativePath(std::string_view windowsPath);

// A folder and a path below it that the program writes with backslashes ("AppsLocal\Report\Velm"),
// joined in the folder's own separator style, so that a settings file holds a path of one
// style: "/opt/velm/" gives "/opt/velm/AppsLocal/Report/Velm", "C:\Velm\" gives
// "C:\Velm\AppsLocal\Report\Velm". A folder without a trailing separator gets one.
std::string pathBelow(std::string_view folder, std::string_view relative);

// Finds an existing file or folder whose path matches without regard to case, component
// by component. An exact match wins over a case-insensitive one; among several entries
// that differ only in case (and none exact) the first in byte order is taken. Case is
// compared on the Windows-1252 letters (umlauts included).
std::optional<std::filesystem::path> findExisting(const std::filesystem::path& path);

// The path to use for writing: the folders and the name resolved to existing entries
// where they exist (without regard to case), otherwise as given.
std::filesystem::path resolveForWrite(const std::filesystem::path& path);

class FileSpec {
public:
    FileSpec() = default;
    explicit FileSpec(std::string_view windowsPath);
    // Text is always a Windows-style path (these two keep std::string and literals from
    // being taken for a native path).
    explicit FileSpec(const std::string& windowsPath) : FileSpec(std::string_view(windowsPath)) {}
    explicit FileSpec(const char* windowsPath) : FileSpec(std::string_view(windowsPath)) {}
    // A native path (UTF-8) becomes Windows-1252 text; characters the page cannot hold
    // become "?".
    explicit FileSpec(const std::filesystem::path& nativePath);

    // Parts, as Windows-1252 text: drive ("C:" or empty), path ("\Temp\", with the
    // trailing separator), file name without extension, extension with its dot (".DBF").
    // A share name "\\server\share\dir\" has no drive; all of it is the path.
    std::string drive() const;
    std::string path() const;
    std::string fileName() const;
    std::string extension() const;
    // A name with a dot ("AEX1.XML") sets the extension too; a name without keeps it.
    void setFileName(std::string_view name);
    void setExtension(std::string_view extension);  // "dbf" and ".dbf" alike; "" removes
    // A path with its own drive, share or native root replaces the drive as well. A
    // missing trailing separator is added.
    void setPath(std::string_view path);
    void setFullPath(std::string_view windowsPath);

    // Full path as the program gives it (Windows form) and as the OS finds it.
    std::string fullPath() const;
    // The existing entry when found, else the path resolved for writing.
    std::filesystem::path nativePath() const;
    // The native path as program text, for a field or message the user reads
    // ("/home/anna/xc/BRKA.XML" for "/home/anna/xc\BRKA.XML"); a folder named with a
    // trailing separator keeps one "/".
    std::string shownPath() const;

    bool exists() const;
    std::optional<std::filesystem::path> find() const;
    bool remove() const;
    bool copyTo(const FileSpec& target, bool overwrite = true) const;

    // "One folder up": the folder that holds this spec's folder, as a spec without file
    // name ("C:\Velm\Prog\" -> "C:\Velm\"). The root and a share's root stay; a relative
    // folder goes up with "..\".
    FileSpec parentFolder() const;
    // Moves this spec one folder up (parentFolder in place).
    void PATHUP() { *this = parentFolder(); }

private:
    std::string windowsPath_;
};

}  // namespace velm::rt
