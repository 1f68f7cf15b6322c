/*
 * Packs the backup folder's tables into a ZIP archive and unpacks such an archive back into it, as
 * a one-line command file asks. runCommandFile reads the archive's path, and the command file's
 * own name selects packBackupSet or unpackArchive. Both directions share isAllowedEntryName, so
 * only table names it accepts go in or come out. Both also write under a ".part" name first and
 * rename at the end, so a broken run does not leave a half-written file under a final name. Errors
 * travel up as a Failure text, where empty means success.
 */
#include "packer/packer.h"

#include "platform/runtime/os_error.h"

#include <zip.h>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

namespace velm::packer {
namespace {

namespace fs = std::filesystem;

// Works byte by byte. The lambda takes unsigned char because toupper is undefined for the negative
// values a plain char can have for umlauts.
std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

bool isResultsTableName(std::string_view name)
{
    // Ten letters or digits and then the suffix in either case, 17 characters in all:
    // "S123456789apr.dbf" passes, "S12345APR.DBF" does not. The length is compared first because
    // substr(10) throws on a shorter name.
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
    // Some texts are split into two literals because a hex escape swallows every hex digit after
    // it: "\xFC" followed directly by the f of "fsumme" would be read as one longer escape. Keep
    // the split wherever the next letter is a to f.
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
    // Codes without a row above still give a text, with the number in it.
    return "Fehler " + std::to_string(code) + " der ZIP-Bibliothek";
}

std::string zipError(zip_t* archive)
{
    // Reads the error kept in the archive, so call it before zip_discard frees that archive. A
    // null archive counts as ZIP_ER_INTERNAL, which has no row in the table and yields the
    // numbered text.
    return zipErrorText(archive ? zip_error_code_zip(zip_get_error(archive)) : ZIP_ER_INTERNAL);
}

// Appends to the whole name, so "QMSTAMM.DBF" becomes "QMSTAMM.DBF.part" in the same folder and
// the later rename stays within one file system. isAllowedEntryName refuses such a name, so a
// leftover is not packed.
fs::path partName(const fs::path& path)
{
    return fs::path(path.string() + ".part");
}

void removeQuietly(const fs::path& path)
{
    // The overload with an error code does not throw, and a file that is already gone is no error.
    // Cleanup therefore cannot hide the failure being reported.
    std::error_code ignored;
    fs::remove(path, ignored);
}

// The entry's validity apart from its name: a plain file, no link, under the cap.
Failure checkEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, std::uint64_t sizeCap,
                   std::set<std::string>& seen)
{
    // A missing name becomes an empty one, which the next check refuses. Callers may thus use
    // stat.name as non-null once this function has returned an empty Failure.
    const std::string name = stat.name ? stat.name : "";
    if (!isAllowedEntryName(name))
        return "Das Archiv enth\xE4lt eine unzul\xE4ssige Datei: " + name;
    // Names are compared in upper case, so "qmstamm.dbf" and "QMSTAMM.DBF" in one archive count as
    // a duplicate.
    if (!seen.insert(upper(name)).second)
        return "Das Archiv enth\xE4lt eine Datei doppelt: " + name;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        // Unix archives keep the file mode in the upper 16 bits: 0x81A40000 gives 0x81A4, octal
        // 100644, a regular file, while a link has octal type 120000 and is refused. Mode 0 says
        // nothing about the type and passes, as do entries from other systems.
        const mode_t mode = attributes >> 16;
        if (mode != 0 && !S_ISREG(mode))
            return "Das Archiv enth\xE4lt einen Verweis oder Ordner: " + name;
    }
    // An entry that does not state its size is refused too. A size equal to the cap is still
    // allowed.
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
        // Counts the bytes really unpacked, whatever size the entry states. The test comes before
        // the write, so the file on disk never grows beyond the cap.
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
    // A failed open or write leaves the stream in a failed state, and close reports what was still
    // buffered. One test after closing therefore covers all of them.
    if (failure.empty() && !out)
        failure = "Die Datei " + target.string() + " konnte nicht geschrieben werden.";
    return failure;
}

}  // namespace

bool isAllowedEntryName(std::string_view name)
{
    // The accepted names hold no path separator, so joining one to the backup folder always gives
    // a file directly in it. A new name added here must keep that property.
    const std::string key = upper(name);
    return key == "QMSTAMM.DBF" || key == "APRSTAMM.DBF" || isResultsTableName(name);
}

Failure packBackupSet(const fs::path& backupFolder, const fs::path& archivePath)
{
    std::vector<fs::path> members;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(backupFolder, error)) {
        const std::string name = entry.path().filename().string();
        // is_regular_file follows links, so links are excluded by a test of their own.
        if (entry.is_regular_file() && !entry.is_symlink() && isAllowedEntryName(name))
            members.push_back(entry.path());
    }
    // If the folder cannot be opened, the iterator starts at its end and the loop does not run;
    // the reason is then picked up here.
    if (error)
        return "Der Ordner " + backupFolder.string() + " kann nicht gelesen werden: " + rt::systemErrorText(error);
    // A directory lists its files in no fixed order; sorting gives the archive the same order each
    // time.
    std::sort(members.begin(), members.end());

    const fs::path temporary = partName(archivePath);
    removeQuietly(temporary);
    int code = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return "Das Archiv kann nicht angelegt werden: " + zipErrorText(code);
    for (const fs::path& member : members) {
        // Start 0 and length -1 mean the whole file. libzip reads the contents only in zip_close,
        // so the members must stay in place until then.
        zip_source_t* source = zip_source_file(archive, member.c_str(), 0, -1);
        if (!source || zip_file_add(archive, member.filename().c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            const Failure failure = "Das Archiv kann nicht angelegt werden: " + zipError(archive);
            // zip_file_add takes over the source only when it succeeds; after a failure it still
            // belongs to this function. The error text is fetched first, while the archive still
            // exists.
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            removeQuietly(temporary);
            return failure;
        }
    }
    if (zip_close(archive) != 0) {
        const Failure failure = "Das Archiv kann nicht geschrieben werden: " + zipError(archive);
        // A failed zip_close leaves the archive open, so it has to be discarded here.
        zip_discard(archive);
        removeQuietly(temporary);
        return failure;
    }
    // An archive already at archivePath is replaced only now, when the new one is complete.
    fs::rename(temporary, archivePath, error);
    if (error) {
        removeQuietly(temporary);
        return "Das Archiv kann nicht geschrieben werden: " + rt::systemErrorText(error);
    }
    return {};
}

// Works in three passes: check all entries, unpack them to ".part" files, then rename. One refused
// entry thus ends the call before anything is written to the backup folder.
Failure unpackArchive(const fs::path& archivePath, const fs::path& backupFolder, std::uint64_t sizeCap)
{
    int code = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return "Das Archiv kann nicht gelesen werden: " + zipErrorText(code);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::set<std::string> seen;
    std::vector<std::pair<zip_uint64_t, std::string>> entries;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0) {
            const Failure failure = "Das Archiv kann nicht gelesen werden: " + zipError(archive);
            zip_discard(archive);
            return failure;
        }
        if (Failure failure = checkEntry(archive, index, stat, sizeCap, seen); !failure.empty()) {
            zip_discard(archive);
            return failure;
        }
        entries.emplace_back(index, stat.name);
    }
    // Every entry goes to a temporary file first; the names are taken only when all are whole.
    std::vector<fs::path> written;
    Failure failure;
    for (const auto& [index, name] : entries) {
        const fs::path part = partName(backupFolder / name);
        // Recorded before unpacking, so that a part file left by a failed extractEntry is removed
        // as well.
        written.push_back(part);
        failure = extractEntry(archive, index, part, sizeCap);
        if (!failure.empty())
            break;
    }
    zip_discard(archive);
    if (failure.empty()) {
        // This runs only if all entries were unpacked, so written and entries have equal length
        // and the same index means the same file.
        for (std::size_t at = 0; at < entries.size() && failure.empty(); ++at) {
            std::error_code error;
            fs::rename(written[at], backupFolder / entries[at].second, error);
            if (error)
                failure =
                    "Die Datei " + entries[at].second + " kann nicht geschrieben werden: " + rt::systemErrorText(error);
        }
    }
    // Parts already renamed no longer exist under these names, so this removes only what a failure
    // left behind.
    for (const fs::path& part : written)
        removeQuietly(part);
    return failure;
}

Failure runCommandFile(const fs::path& commandFile, const fs::path& backupFolder)
{
    std::ifstream in(commandFile, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return "Die Auftragsdatei " + commandFile.string() + " kann nicht gelesen werden.";
    in.close();
    // getline has already dropped the line feed; this removes the carriage return of a Windows
    // line end, so "a.zip\r" becomes "a.zip".
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.empty())
        return "Die Auftragsdatei nennt kein Archiv.";
    // Only the file name is compared, exactly and with case; the folder of the command file plays
    // no part.
    const std::string kind = commandFile.filename().string();
    Failure failure;
    if (kind == kPackCommandFile)
        failure = packBackupSet(backupFolder, line);
    else if (kind == kUnpackCommandFile)
        failure = unpackArchive(line, backupFolder);
    else
        failure = "Unbekannte Auftragsdatei: " + kind;
    // The command file goes only after success. After a failure it stays where it is.
    if (failure.empty())
        removeQuietly(commandFile);
    return failure;
}

}  // namespace velm::packer
