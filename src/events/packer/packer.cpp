#include "events/packer/packer.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/os_error.h"

#include <zip.h>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace velm::packer {
namespace {

namespace fs = std::filesystem;

std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// A path as the main program's text (Windows-1252), in which it shows the packer's reasons.
std::string shown(const fs::path& path)
{
    return rt::fromUtf8(path.string());
}

bool isResultsTableName(std::string_view name)
{
    const std::string_view suffix = "APR.DBF";
    if (name.size() != 10 + suffix.size() || upper(name.substr(10)) != suffix)
        return false;
    return std::all_of(name.begin(), name.begin() + 10, [](unsigned char c) { return std::isalnum(c) != 0; });
}

// The libraries' reasons in German, for the user reads them in the main program's message.
std::string zipErrorText(int code)
{
    struct Reason {
        int code;
        const char* text;
    };
    static constexpr Reason kReasons[] = {
        {ZIP_ER_MULTIDISK, "Archive aus mehreren Teilen werden nicht unterst\xFCtzt"},
        {ZIP_ER_RENAME, "die fertige Datei kann nicht umbenannt werden"},
        {ZIP_ER_CLOSE, "das Archiv kann nicht abgeschlossen werden"},
        {ZIP_ER_SEEK, "Positionierfehler in der Datei"},
        {ZIP_ER_READ, "Lesefehler"},
        {ZIP_ER_WRITE, "Schreibfehler"},
        {ZIP_ER_CRC, "die Pr\xFC" "fsumme einer Datei stimmt nicht"},
        {ZIP_ER_NOENT, "die Datei ist nicht vorhanden"},
        {ZIP_ER_EXISTS, "die Datei ist schon vorhanden"},
        {ZIP_ER_OPEN, "die Datei kann nicht ge\xF6" "ffnet werden"},
        {ZIP_ER_TMPOPEN, "die Zwischendatei kann nicht angelegt werden"},
        {ZIP_ER_ZLIB, "die gepackten Daten k\xF6nnen nicht entpackt werden"},
        {ZIP_ER_MEMORY, "zu wenig Arbeitsspeicher"},
        {ZIP_ER_COMPNOTSUPP, "die Packart wird nicht unterst\xFCtzt"},
        {ZIP_ER_EOF, "die Datei endet zu fr\xFCh"},
        {ZIP_ER_NOZIP, "die Datei ist kein ZIP-Archiv"},
        {ZIP_ER_INCONS, "das Archiv ist besch\xE4" "digt (seine Angaben widersprechen sich)"},
        {ZIP_ER_REMOVE, "die Datei kann nicht gel\xF6scht werden"},
        {ZIP_ER_ENCRNOTSUPP, "die Verschl\xFCsselung wird nicht unterst\xFCtzt"},
        {ZIP_ER_RDONLY, "das Archiv kann nur gelesen werden"},
        {ZIP_ER_NOPASSWD, "das Archiv ist verschl\xFCsselt"},
        {ZIP_ER_WRONGPASSWD, "das Archiv ist verschl\xFCsselt"},
        {ZIP_ER_COMPRESSED_DATA, "die gepackten Daten sind besch\xE4" "digt"},
    };
    for (const Reason& reason : kReasons)
        if (reason.code == code)
            return reason.text;
    return "Fehler " + std::to_string(code) + " der ZIP-Bibliothek";
}

std::string zipError(zip_t* archive)
{
    return zipErrorText(archive ? zip_error_code_zip(zip_get_error(archive)) : ZIP_ER_INTERNAL);
}

// Why an archive does not open. The library calls every file without a readable end record
// "no archive"; a file that begins like an archive has been cut short on its way (a copy or
// a download that stopped), and an empty one holds nothing at all: both are said as such.
std::string openErrorText(const fs::path& path, int code)
{
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_EOF || code == ZIP_ER_INCONS) {
        char head[4] = {};
        std::ifstream in(path, std::ios::binary);
        if (in.read(head, sizeof head) && std::string_view(head, sizeof head) == std::string_view("PK\x03\x04", 4))
            return "die Datei ist unvollst\xE4ndig (abgeschnitten)";
    }
    return zipErrorText(code);
}

// An archive open for reading; closed without a change when it goes.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ReadArchive = std::unique_ptr<zip_t, ZipDiscard>;

// Opens an archive for reading with its directory checked; null with the reason otherwise.
ReadArchive openForReading(const fs::path& path, Failure& failure)
{
    std::error_code error;
    if (fs::is_regular_file(path, error) && fs::file_size(path, error) == 0 && !error) {
        failure = "Das Archiv kann nicht gelesen werden: die Datei ist leer";
        return nullptr;
    }
    int code = 0;
    ReadArchive archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive)
        failure = "Das Archiv kann nicht gelesen werden: " + openErrorText(path, code);
    return archive;
}

// The entry's details; the reason when they cannot be read.
Failure statEntry(zip_t* archive, zip_int64_t index, zip_stat_t& stat)
{
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        return "Das Archiv kann nicht gelesen werden: " + zipError(archive);
    return {};
}

// The files of the backup set that lie in the folder, by name.
std::vector<fs::path> setMembers(const fs::path& folder, Failure& failure)
{
    std::vector<fs::path> members;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !entry.is_symlink() && isAllowedEntryName(name))
            members.push_back(entry.path());
    }
    if (error)
        failure = "Der Ordner " + shown(folder) + " kann nicht gelesen werden: " + rt::systemErrorText(error);
    std::sort(members.begin(), members.end());
    return members;
}

// Reads the entry through (closing it checks its checksum) and compares it with the file.
Failure compareEntry(zip_t* archive, zip_uint64_t index, const fs::path& file)
{
    const std::string name = file.filename().string();
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return "Die Datei " + name + " im Archiv kann nicht gelesen werden: " + zipError(archive);
    std::ifstream in(file, std::ios::binary);
    std::vector<char> packed(1 << 16);
    std::vector<char> original(packed.size());
    Failure failure;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, packed.data(), packed.size());
        if (read < 0) {
            failure = "Die Datei " + name + " im Archiv kann nicht gelesen werden: " +
                      zipErrorText(zip_error_code_zip(zip_file_get_error(entry)));
            break;
        }
        in.read(original.data(), read);
        if (in.gcount() != read || !std::equal(packed.begin(), packed.begin() + read, original.begin())) {
            failure = "Die Datei " + name + " im Archiv stimmt nicht mit ihrem Original \xFC" "berein.";
            break;
        }
        if (read == 0)
            break;
    }
    if (zip_fclose(entry) != 0 && failure.empty())
        failure = "Die Datei " + name + " im Archiv ist besch\xE4" "digt (ihre Pr\xFC" "fsumme stimmt nicht).";
    if (failure.empty() && in.peek() != std::ifstream::traits_type::eof())
        failure = "Die Datei " + name + " im Archiv ist k\xFCrzer als ihr Original.";
    return failure;
}

fs::path partName(const fs::path& path)
{
    return fs::path(path.string() + ".part");
}

void removeQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Whether an entry's external attributes mark it as a link or a folder. A Unix packer keeps
// the file's mode in the upper half; some (Python's zipfile among them) write the permission
// bits alone, without the bits of the file's type, and such an entry is a plain file. The
// low byte holds the DOS attributes, whose folder bit every packer sets for a folder.
bool isLinkOrFolder(zip_uint8_t system, zip_uint32_t attributes)
{
    constexpr zip_uint32_t kDosFolder = 0x10;
    if ((attributes & kDosFolder) != 0)
        return true;
    if (system != ZIP_OPSYS_UNIX)
        return false;
    const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
    return type != 0 && type != S_IFREG;
}

// The entry's validity apart from its name: a plain file, no link, under the cap.
Failure checkEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, std::uint64_t sizeCap,
                   std::set<std::string>& seen)
{
    const std::string name = stat.name ? stat.name : "";
    if (!isAllowedEntryName(name))
        return "Das Archiv enth\xE4lt eine unzul\xE4ssige Datei: " + name;
    if (!seen.insert(upper(name)).second)
        return "Das Archiv enth\xE4lt eine Datei doppelt: " + name;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        isLinkOrFolder(system, attributes))
        return "Das Archiv enth\xE4lt einen Verweis oder Ordner: " + name;
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > sizeCap)
        return "Die Datei im Archiv ist zu gro\xDF: " + name;
    return {};
}

Failure extractEntry(zip_t* archive, zip_uint64_t index, const fs::path& target, std::uint64_t sizeCap)
{
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return "Das Archiv kann nicht gelesen werden: " + zipError(archive);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    Failure failure;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, buffer.data(), buffer.size());
        if (read < 0) {
            failure = "Das Archiv kann nicht gelesen werden: " + zipErrorText(zip_error_code_zip(zip_file_get_error(entry)));
            break;
        }
        if (read == 0)
            break;
        total += static_cast<std::uint64_t>(read);
        if (total > sizeCap) {
            failure = "Die Datei im Archiv ist zu gro\xDF.";
            break;
        }
        out.write(buffer.data(), read);
    }
    // Closing checks the entry's checksum.
    if (zip_fclose(entry) != 0 && failure.empty())
        failure =
            "Das Archiv ist besch\xE4"
            "digt.";
    out.close();
    if (failure.empty() && !out)
        failure = "Die Datei " + shown(target) + " konnte nicht geschrieben werden.";
    return failure;
}

}  // namespace

bool isAllowedEntryName(std::string_view name)
{
    const std::string key = upper(name);
    return key == "QMSTAMM.DBF" || key == "APRSTAMM.DBF" || isResultsTableName(name);
}

Failure packBackupSet(const fs::path& backupFolder, const fs::path& archivePath)
{
    Failure listed;
    const std::vector<fs::path> members = setMembers(backupFolder, listed);
    if (!listed.empty())
        return listed;

    const fs::path temporary = partName(archivePath);
    removeQuietly(temporary);
    int code = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return "Das Archiv kann nicht angelegt werden: " + zipErrorText(code);
    for (const fs::path& member : members) {
        zip_source_t* source = zip_source_file(archive, member.c_str(), 0, -1);
        if (!source || zip_file_add(archive, member.filename().c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            const Failure failure = "Das Archiv kann nicht angelegt werden: " + zipError(archive);
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            removeQuietly(temporary);
            return failure;
        }
    }
    if (zip_close(archive) != 0) {
        const Failure failure = "Das Archiv kann nicht geschrieben werden: " + zipError(archive);
        zip_discard(archive);
        removeQuietly(temporary);
        return failure;
    }
    if (auto renamed = rt::renameFile(temporary, archivePath); !renamed) {
        removeQuietly(temporary);
        return "Das Archiv kann nicht geschrieben werden: " + rt::reasonOrMessage(renamed.failure());
    }
    return {};
}

Failure unpackArchive(const fs::path& archivePath, const fs::path& backupFolder, std::uint64_t sizeCap)
{
    Failure failure;
    const ReadArchive archive = openForReading(archivePath, failure);
    if (!archive)
        return failure;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::set<std::string> seen;
    std::vector<std::pair<zip_uint64_t, std::string>> entries;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (failure = statEntry(archive.get(), index, stat); !failure.empty())
            return failure;
        if (failure = checkEntry(archive.get(), index, stat, sizeCap, seen); !failure.empty())
            return failure;
        entries.emplace_back(index, stat.name);
    }
    // Every entry goes to a temporary file first; the names are taken only when all are whole.
    std::vector<fs::path> written;
    for (const auto& [index, name] : entries) {
        const fs::path part = partName(backupFolder / name);
        written.push_back(part);
        failure = extractEntry(archive.get(), index, part, sizeCap);
        if (!failure.empty())
            break;
    }
    if (failure.empty()) {
        for (std::size_t at = 0; at < entries.size() && failure.empty(); ++at) {
            if (auto renamed = rt::renameFile(written[at], backupFolder / entries[at].second); !renamed)
                failure = "Die Datei " + entries[at].second +
                          " kann nicht geschrieben werden: " + rt::reasonOrMessage(renamed.failure());
        }
    }
    for (const fs::path& part : written)
        removeQuietly(part);
    return failure;
}

Failure verifyArchive(const fs::path& archivePath, const fs::path& setFolder)
{
    Failure failure;
    const std::vector<fs::path> members = setMembers(setFolder, failure);
    if (!failure.empty())
        return failure;
    const ReadArchive archive = openForReading(archivePath, failure);
    if (!archive)
        return failure;
    std::set<std::string> expected;
    for (const fs::path& member : members)
        expected.insert(member.filename().string());
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (failure = statEntry(archive.get(), index, stat); !failure.empty())
            return failure;
        const std::string name = stat.name ? stat.name : "";
        if (expected.erase(name) == 0)
            return "Das Archiv enth\xE4lt eine Datei, die nicht gesichert wurde: " + name;
        std::error_code error;
        const std::uint64_t size = fs::file_size(setFolder / name, error);
        if (error || !(stat.valid & ZIP_STAT_SIZE) || stat.size != size)
            return "Die Datei " + name + " im Archiv ist nicht so gro\xDF wie ihr Original.";
        if (failure = compareEntry(archive.get(), static_cast<zip_uint64_t>(index), setFolder / name);
            !failure.empty())
            return failure;
    }
    if (!expected.empty())
        return "Die Datei " + *expected.begin() + " fehlt im Archiv.";
    return {};
}

namespace {

// The command file holds one line, the archive's path, ended by CR LF (or LF alone). The
// path is taken whole, blanks, quotes and every other character included; a path that is
// not absolute, or a file with anything after that line, is refused, so that the archive
// is written and read exactly where the main program named it.
Failure readCommandFile(const fs::path& commandFile, std::string& path)
{
    constexpr std::size_t kLongest = 1 << 16;
    // The reason the system gives goes with the refusal (no permission, no such file, ...).
    const auto unreadable = [&commandFile](const rt::Error& error) {
        return "Die Auftragsdatei " + shown(commandFile) + " kann nicht gelesen werden: " + rt::reasonOrMessage(error);
    };
    auto file = rt::OsFile::open(commandFile, rt::OpenMode::ReadOnly);
    if (!file)
        return unreadable(file.failure());
    std::string text(kLongest + 1, '\0');
    auto read = file->readAt(0, text.data(), text.size());
    if (!read)
        return unreadable(read.failure());
    text.resize(*read);
    if (text.size() > kLongest)
        return "Die Auftragsdatei " + shown(commandFile) + " ist zu lang.";
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n'))
        text.pop_back();
    if (text.empty())
        return "Die Auftragsdatei nennt kein Archiv.";
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return "Die Auftragsdatei " + shown(commandFile) + " enth\xE4lt mehr als eine Zeile.";
    if (!fs::path(text).is_absolute())
        return "Die Auftragsdatei nennt das Archiv nicht mit seinem vollst\xE4ndigen Pfad: " + shown(text);
    path = std::move(text);
    return {};
}

}  // namespace

Failure runCommandFile(const fs::path& commandFile, const fs::path& backupFolder)
{
    std::string line;
    if (Failure failure = readCommandFile(commandFile, line); !failure.empty())
        return failure;
    const std::string kind = commandFile.filename().string();
    Failure failure;
    if (kind == kPackCommandFile)
        failure = packBackupSet(backupFolder, line);
    else if (kind == kUnpackCommandFile)
        failure = unpackArchive(line, backupFolder);
    else
        failure = "Unbekannte Auftragsdatei: " + kind;
    if (failure.empty())
        removeQuietly(commandFile);
    return failure;
}

}  // namespace velm::packer
