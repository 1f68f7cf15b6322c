/*
 * Exercises the packing of the backup set into a ZIP archive, its unpacking and its read-back, on
 * folders inside a temporary root. Work is started either by a direct call or through a command
 * file whose content is the archive's path; zip.out asks for packing and lzh.in for unpacking.
 * Each call reports by a text: empty when it succeeded, otherwise the reason. A command file is
 * gone after success and stays after a refusal, so tests check it together with the text. Archives
 * that the packer itself would not write are built here with libzip.
 */
#include "events/packer/packer.h"

#include "platform/runtime/os_error.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// Binary mode, so lengths and bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held; the stream is closed when the statement ends, so the packer finds
// the content complete.
void write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The temporary root holds two folders: Velm/BCKData for the backup set and Temp for the command
// files. Tests put their archives beside them or into a folder of their own.
class Packer : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(backup());
        fs::create_directories(root.path() / "Temp");
    }
    fs::path backup() const { return root / "Velm" / "BCKData"; }
    // Writes the archive's path and one CR LF, the form the packer takes. The path is made
    // absolute by the temporary root in front of it; a relative one is refused.
    fs::path commandFile(std::string_view name, const fs::path& archive) const
    {
        const fs::path file = root / "Temp" / name;
        write(file, archive.string() + "\r\n");
        return file;
    }
    TempDir root;
};

// Two fixed table names, and S with nine digits before APR.DBF, pass in upper or lower case.
// S000000042APR.DBF has nine digits and passes, S00000004APR.DBF has eight and does not. A name
// with a folder, a drive or a trailing slash is refused even when a permitted name is part of it.
TEST(PackerNames, OnlyTheBackupSetMayBeUnpacked)
{
    for (const char* name :
         {"QMSTAMM.DBF", "qmstamm.dbf", "APRSTAMM.DBF", "S000000042APR.DBF", "s000000042apr.dbf"})
        EXPECT_TRUE(packer::isAllowedEntryName(name)) << name;
    for (const char* name :
         {"../x", "/etc/passwd", "C:QMSTAMM.DBF", "a/QMSTAMM.DBF", "a\\QMSTAMM.DBF", "S00000004APR.DBF",
          "S..\\..\\xxAPR.DBF", "S000000042APR.CDX", "", "QMSTAMM.DBF/"})
        EXPECT_FALSE(packer::isAllowedEntryName(name)) << name;
}

TEST_F(Packer, PacksTheSetAndUnpacksItAgainThroughTheCommandFiles)
{
    write(backup() / "QMSTAMM.DBF", "event");
    write(backup() / "APRSTAMM.DBF", "exams");
    write(backup() / "S000000042APR.dbf", std::string(100000, 'r'));
    // A neighbour that is no part of the set. The name check turns S000000042APR.CDX down, so an
    // archive holding it could not be unpacked again.
    write(backup() / "S000000042APR.CDX", "index stays out");
    const fs::path archive = backup() / "S000000042.zip";
    const fs::path pack = commandFile("zip.out", archive);
    ASSERT_EQ(packer::runCommandFile(pack, backup()), "");
    EXPECT_FALSE(fs::exists(pack));
    // Nothing with the ending .part may be left beside the finished archive.
    EXPECT_FALSE(fs::exists(archive.string() + ".part"));

    // Without the originals, the contents compared at the end can only have come out of the
    // archive.
    for (const char* name : {"QMSTAMM.DBF", "APRSTAMM.DBF", "S000000042APR.dbf"})
        fs::remove(backup() / name);
    const fs::path moved = root / "S000000042.zip";
    // The archive is taken out of the backup folder, so the unpacking has to go by the path in the
    // command file and not by where the archive was made.
    fs::rename(archive, moved);
    const fs::path unpack = commandFile("lzh.in", moved);
    ASSERT_EQ(packer::runCommandFile(unpack, backup()), "");
    EXPECT_FALSE(fs::exists(unpack));
    EXPECT_EQ(bytesOf(backup() / "QMSTAMM.DBF"), "event");
    EXPECT_EQ(bytesOf(backup() / "S000000042APR.dbf"), std::string(100000, 'r'));
}

TEST_F(Packer, AHostileOrDamagedArchiveIsRefusedWholeAndTheCommandFileStays)
{
    struct Entry {
        std::string name;
        std::string bytes;
        bool link = false;
    };
    // In all cases but the last, the first entry is a good QMSTAMM.DBF, so unpacking entry by
    // entry would leave that file behind before the bad one is met. The case "twice" has two names
    // that differ in case alone and would be one file where case does not count. The last case is
    // refused for its size: 5000 bytes against a limit of 4096.
    const std::vector<std::pair<const char*, std::vector<Entry>>> cases{
        {"parent folder", {{"QMSTAMM.DBF", "e"}, {"../x", "x"}}},
        {"absolute", {{"QMSTAMM.DBF", "e"}, {"/tmp/QMSTAMM.DBF", "x"}}},
        {"drive", {{"QMSTAMM.DBF", "e"}, {"C:\\APRSTAMM.DBF", "x"}}},
        {"folder", {{"QMSTAMM.DBF", "e"}, {"sub/APRSTAMM.DBF", "x"}}},
        {"link", {{"QMSTAMM.DBF", "e"}, {"APRSTAMM.DBF", "/etc/passwd", true}}},
        {"twice", {{"QMSTAMM.DBF", "e"}, {"qmstamm.dbf", "f"}}},
        {"oversized", {{"QMSTAMM.DBF", std::string(5000, 'e')}}},
    };
    for (const auto& [what, entries] : cases) {
        SCOPED_TRACE(what);
        const fs::path archive = root / "hostile.zip";
        int error = 0;
        // ZIP_TRUNCATE drops the entries of the case before, as all cases use the same file name.
        zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        for (const Entry& entry : entries) {
            // libzip reads the buffer at zip_close(), long after this turn of the loop, so the
            // entry gets memory of its own; the last argument of zip_source_buffer(), 1, hands it
            // over to be freed by libzip. The extra byte keeps the request above zero for an empty
            // entry.
            void* copy = std::malloc(entry.bytes.size() + 1);
            std::memcpy(copy, entry.bytes.data(), entry.bytes.size());
            const zip_int64_t index =
                zip_file_add(zip, entry.name.c_str(), zip_source_buffer(zip, copy, entry.bytes.size(), 1), 0);
            ASSERT_GE(index, 0);
            // For an archive made under Unix the upper 16 bits of the attributes are the file
            // mode: 0120000 marks a symbolic link and 0777 are its permissions. The entry's bytes
            // are then the link's target.
            if (entry.link)
                zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, 0120777u << 16);
        }
        ASSERT_EQ(zip_close(zip), 0);
        EXPECT_NE(packer::unpackArchive(archive, backup(), 4096), "");
        // Refused whole: the good first entry must not be there either.
        EXPECT_TRUE(fs::is_empty(backup()));
        EXPECT_FALSE(fs::exists(root / "x"));
    }
    // A truncated archive, through the command file: refused, and the command file stays.
    const std::string whole = bytesOf(root / "hostile.zip");
    // The loop's last archive, shortened. The end record of a ZIP file without a comment takes 22
    // bytes, so with 30 bytes gone nothing of it is left. Being cut through the command file, this
    // case also shows what becomes of that file.
    write(root / "cut.zip", whole.substr(0, whole.size() - 30));
    const fs::path unpack = commandFile("lzh.in", root / "cut.zip");
    EXPECT_NE(packer::runCommandFile(unpack, backup()), "");
    EXPECT_TRUE(fs::exists(unpack));
    EXPECT_TRUE(fs::is_empty(backup()));
}


// What an entry's external attributes say decides, not whether they carry the bits of a
// file's type: Python's zipfile writes the permission bits alone for a plain file (and so do
// other packers), and such an archive unpacks; a link or a folder is refused by its type bits
// or by the DOS folder bit.
TEST_F(Packer, AnEntryIsJudgedByTheTypeItsAttributesName)
{
    struct Case {
        const char* what;
        zip_uint8_t system;
        zip_uint32_t attributes;
        bool unpacks;
    };
    // The mode's type bits decide first: 0100000 is a plain file, 0120000 a link, 040000 a folder
    // and 010000 a fifo. With no type bits, as in 0600, the DOS folder bit 0x10 is what is left to
    // refuse by: 0755 alone would pass, 0755 with 0x10 does not. The DOS read-only bit 0x01 says
    // nothing about the type.
    const Case cases[] = {
        {"permission bits alone (Python's zipfile)", ZIP_OPSYS_UNIX, 0600u << 16, true},
        {"plain file with its type bits", ZIP_OPSYS_UNIX, 0100644u << 16, true},
        {"no attributes", ZIP_OPSYS_UNIX, 0, true},
        {"DOS archive, read-only file", ZIP_OPSYS_DOS, 0x01, true},
        {"link", ZIP_OPSYS_UNIX, 0120777u << 16, false},
        {"folder by its type bits", ZIP_OPSYS_UNIX, 040755u << 16, false},
        {"folder by its DOS bit alone", ZIP_OPSYS_UNIX, (0755u << 16) | 0x10, false},
        {"DOS archive, folder", ZIP_OPSYS_DOS, 0x10, false},
        {"fifo", ZIP_OPSYS_UNIX, 010644u << 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that unpacks leaves its file behind, and a refused case expects an empty folder.
        fs::remove_all(backup());
        fs::create_directories(backup());
        const fs::path archive = root / "attributes.zip";
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        // Static bytes with 0 as the last argument of the source: libzip does not free them, and
        // they are still there when zip_close() reads them. Taking one from sizeof leaves out the
        // terminating zero, so five bytes are packed.
        static const char kBytes[] = "exams";
        const zip_int64_t index =
            zip_file_add(zip, "APRSTAMM.DBF", zip_source_buffer(zip, kBytes, sizeof kBytes - 1, 0), 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, c.system, c.attributes),
                  0);
        ASSERT_EQ(zip_close(zip), 0);
        // No limit is passed here, so the default one applies.
        const packer::Failure failure = packer::unpackArchive(archive, backup());
        if (c.unpacks) {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(bytesOf(backup() / "APRSTAMM.DBF"), "exams");
        } else {
            // Links, folders and the fifo share one message, which names the entry. The text is
            // Windows-1252, where \xE4 is the umlaut.
            EXPECT_EQ(failure, "Das Archiv enth\xE4lt einen Verweis oder Ordner: APRSTAMM.DBF");
            EXPECT_TRUE(fs::is_empty(backup()));
        }
    }
}

}  // namespace
}  // namespace velm::test

namespace velm::test {
namespace {

// The packer's reasons reach the user in the restore's message box: the system's reason is
// given in German, as everywhere in the program.
TEST_F(Packer, TheSystemsReasonIsGivenInGerman)
{
    // A path in the reason is given as the main program's text (Windows-1252), as the rest.
    const packer::Failure missing = packer::packBackupSet(root / "nicht-da M\xC3\xBCller", root / "a.zip");
    // The path went in as UTF-8, where the umlaut is the two bytes C3 BC, and has to come out as
    // the single byte FC in front of the system's reason.
    EXPECT_NE(missing.find("nicht-da M\xFCller kann nicht gelesen werden: " + rt::systemErrorText(ENOENT)),
              std::string::npos)
        << missing;

    // A folder with a file in it stands where the archive goes: the rename is refused.
    write(backup() / "APRSTAMM.DBF", "x");
    fs::create_directories(root / "Ziel.zip" / "belegt");
    const packer::Failure blocked = packer::packBackupSet(backup(), root / "Ziel.zip");
    // Finding the text at position 0 means that the reason begins with it; what follows is the
    // system's part.
    EXPECT_EQ(blocked.rfind("Das Archiv kann nicht geschrieben werden: ", 0), 0u) << blocked;
    // Pieces of the English system messages. The first letter of "directory" is left off so that
    // both spellings, with a capital and without, are found.
    for (const packer::Failure& failure : {missing, blocked})
        for (const char* english : {"such file", "irectory", "not empty"})
            EXPECT_EQ(failure.find(english), std::string::npos) << failure;
}

}  // namespace
}  // namespace velm::test

namespace velm::test {
namespace {

// A complete set as the packer takes it: both fixed tables and one event's exams. The lower-case
// ending of the last one is kept in the archive, as the read-back names files the way they are
// written here.
void writeSet(const fs::path& folder)
{
    write(folder / "QMSTAMM.DBF", "event");
    write(folder / "APRSTAMM.DBF", "exams");
    write(folder / "S000000042APR.dbf", std::string(70000, 'r'));
}

// The archive's path is taken whole from the command file, whatever characters it holds:
// the archive lands exactly there and comes back from there.
TEST_F(Packer, AnArchiveNameWithOddCharactersIsTakenWhole)
{
    writeSet(backup());
    const std::vector<std::string> names{
        "sub dir/Fr \"1\" & (x).zip", "-Sicherung; M\xC3\xBCller & S\xC3\xB6hne.zip", "  Leer am Anfang und Ende  ",
        "'einfach'.zip",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path archive = root / "Ziel" / name;
        // The folder is made beforehand, since one of the names has a folder in it.
        fs::create_directories(archive.parent_path());
        ASSERT_EQ(packer::runCommandFile(commandFile("zip.out", archive), backup()), "");
        EXPECT_TRUE(fs::is_regular_file(archive));
        // The archive is not only there under its name but holds the set, byte for byte.
        EXPECT_EQ(packer::verifyArchive(archive, backup()), "");
        fs::remove_all(root / "Ziel");
    }
    // The round trip is made with the first name, which has a folder, blanks, quotation marks, an
    // ampersand and brackets in it.
    const fs::path archive = root / names.front();
    fs::create_directories(archive.parent_path());
    ASSERT_EQ(packer::runCommandFile(commandFile("zip.out", archive), backup()), "");
    for (const char* name : {"QMSTAMM.DBF", "APRSTAMM.DBF", "S000000042APR.dbf"})
        fs::remove(backup() / name);
    ASSERT_EQ(packer::runCommandFile(commandFile("lzh.in", archive), backup()), "");
    EXPECT_EQ(bytesOf(backup() / "APRSTAMM.DBF"), "exams");
}

// A command file that does not hold exactly one absolute path is refused, and nothing is
// written anywhere.
TEST_F(Packer, ACommandFileThatIsNotOneAbsolutePathIsRefused)
{
    writeSet(backup());
    // In the third case "\rel.zip" is a lone carriage return followed by "el.zip": the path is
    // broken in two without a full CR LF. The second case has two good paths, and neither may be
    // used.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"relative path", "Ziel.zip\r\n"},
        {"a second line", (root / "Ziel.zip").string() + "\r\n" + (root / "Anderes.zip").string() + "\r\n"},
        {"a line break inside", (root / "Zi").string() + "\rel.zip\r\n"},
        {"no path", "\r\n"},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        const fs::path file = root / "Temp" / "zip.out";
        write(file, content);
        EXPECT_NE(packer::runCommandFile(file, backup()), "");
        EXPECT_TRUE(fs::exists(file)) << "the command file stays when the work is refused";
        // The root holds just the two folders of SetUp(), so an archive made under any of the
        // names would show up here.
        for (const auto& entry : fs::directory_iterator(root.path()))
            EXPECT_TRUE(entry.path().filename() == "Velm" || entry.path().filename() == "Temp") << entry.path();
    }
}

// An archive that ends early is "unvollst\xE4ndig (abgeschnitten)", an empty file "leer";
// only a file that is no archive at all is called one.
TEST_F(Packer, ACutOrEmptyArchiveIsNamedAsSuch)
{
    writeSet(backup());
    const fs::path whole = root / "ganz.zip";
    ASSERT_EQ(packer::packBackupSet(backup(), whole), "");
    const std::string bytes = bytesOf(whole);
    const std::string prefix = "Das Archiv kann nicht gelesen werden: ";
    // Cutting ten bytes leaves a part of the 22-byte end record, and the first four bytes are the
    // signature of an entry's header: both still count as a ZIP file that ends early. The 4096
    // letters carry no signature at all and are told apart by that, not by their length.
    const std::vector<std::tuple<const char*, std::string, std::string>> cases{
        {"cut in half", bytes.substr(0, bytes.size() / 2), "die Datei ist unvollst\xE4ndig (abgeschnitten)"},
        {"cut in its end record", bytes.substr(0, bytes.size() - 10), "die Datei ist unvollst\xE4ndig (abgeschnitten)"},
        {"only its first bytes", bytes.substr(0, 4), "die Datei ist unvollst\xE4ndig (abgeschnitten)"},
        {"empty", "", "die Datei ist leer"},
        {"no archive at all", std::string(4096, 'x'), "die Datei ist kein ZIP-Archiv"},
    };
    for (const auto& [what, content, reason] : cases) {
        SCOPED_TRACE(what);
        const fs::path archive = root / "kaputt.zip";
        write(archive, content);
        fs::resize_file(archive, content.size());
        EXPECT_EQ(packer::unpackArchive(archive, root / "Velm"), prefix + reason);
        // Unpacking and read-back have to give the same reason for the same file.
        EXPECT_EQ(packer::verifyArchive(archive, backup()), prefix + reason);
    }
}

// The read-back of an archive against the set it was packed from: it holds every file of
// the set and nothing else, each as long as its file and equal to it byte for byte.
TEST_F(Packer, TheReadBackFindsAnArchiveThatDoesNotHoldTheSet)
{
    writeSet(backup());
    const fs::path archive = root / "S000000042.zip";
    ASSERT_EQ(packer::packBackupSet(backup(), archive), "");
    EXPECT_EQ(packer::verifyArchive(archive, backup()), "");

    const std::string events = bytesOf(backup() / "QMSTAMM.DBF");
    // Each case has a change, the step that takes it back, and a part of the expected reason.
    // "evenT" is as long as "event", so only the comparison of the bytes can find it; the added
    // "x" is found by the length. The last two differ in direction: a file without an entry, and
    // an entry without a file.
    const std::vector<std::tuple<const char*, std::function<void()>, std::function<void()>, std::string>> cases{
        {"a file changed since", [&] { write(backup() / "QMSTAMM.DBF", "evenT"); },
         [&] { write(backup() / "QMSTAMM.DBF", events); }, "QMSTAMM.DBF im Archiv stimmt nicht"},
        {"a file longer since", [&] { write(backup() / "QMSTAMM.DBF", events + "x"); },
         [&] { write(backup() / "QMSTAMM.DBF", events); }, "QMSTAMM.DBF im Archiv ist nicht so gro\xDF"},
        {"a file the archive lacks", [&] { write(backup() / "S000000043APR.dbf", "x"); },
         [&] { fs::remove(backup() / "S000000043APR.dbf"); }, "S000000043APR.dbf fehlt im Archiv"},
        {"a file the set lacks", [&] { fs::rename(backup() / "APRSTAMM.DBF", root / "APRSTAMM.DBF"); },
         [&] { fs::rename(root / "APRSTAMM.DBF", backup() / "APRSTAMM.DBF"); }, "nicht gesichert wurde: APRSTAMM.DBF"},
    };
    for (const auto& [what, change, undo, reason] : cases) {
        SCOPED_TRACE(what);
        change();
        const packer::Failure failure = packer::verifyArchive(archive, backup());
        EXPECT_NE(failure.find(reason), std::string::npos) << failure;
        undo();
        // With the change taken back the archive matches again, so the failure came from that
        // change, and the next case starts from a matching set.
        EXPECT_EQ(packer::verifyArchive(archive, backup()), "");
    }
}

}  // namespace
}  // namespace velm::test
