#pragma once
// File specifications with Windows-style names. The program names files as on Windows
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
std::filesystem::path toNativePath(std::string_view windowsPath);

// Finds an existing file or folder whose path matches without regard to case, component
// by component. An exact match wins over a case-insensitive one.
std::optional<std::filesystem::path> findExisting(const std::filesystem::path& path);

// The path to use for writing: the folders and the name resolved to existing entries
// where they exist (without regard to case), otherwise as given.
std::filesystem::path resolveForWrite(const std::filesystem::path& path);

class FileSpec {
public:
    FileSpec() = default;
    explicit FileSpec(std::string_view windowsPath);
    explicit FileSpec(const std::filesystem::path& nativePath);

    // Parts, as Windows-1252 text: drive ("C:" or empty), path ("\Temp\", with the
    // trailing separator), file name without extension, extension with its dot (".DBF").
    std::string drive() const;
    std::string path() const;
    std::string fileName() const;
    std::string extension() const;
    void setFileName(std::string_view name);
    void setExtension(std::string_view extension);
    void setPath(std::string_view path);

    // Full path as the program gives it (Windows form) and as the OS finds it.
    std::string fullPath() const;
    std::filesystem::path nativePath() const;  // existing entry when found, else as given

    bool exists() const;
    std::optional<std::filesystem::path> find() const;
    bool remove() const;
    bool copyTo(const FileSpec& target, bool overwrite = true) const;

    // "One folder up": the folder that holds this spec's folder.
    FileSpec parentFolder() const;

private:
    std::string windowsPath_;
};

}  // namespace velm::rt
