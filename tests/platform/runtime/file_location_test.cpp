/*
 * Checks how path text in the Windows style, held as Windows-1252, becomes a native UTF-8 path and
 * how files are then found, split into parts, renamed, copied and removed. The free functions
 * toNativePath, findExisting and resolveForWrite are tested first, because the FileSpec tests
 * further down expect the same mapping and the same search without regard to case. Tests that
 * touch the disk work in the fixture's root(), dataFolder() and scratchFolder(). Several tests
 * need a file system that keeps names differing only in case apart.
 */
#include "platform/runtime/file_location.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace velm::rt {
namespace {

namespace fs = std::filesystem;

// Replaces any earlier content, which the copy test uses to change its source. The folder must
// already exist, since a failed open is not reported here.
void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// A missing file reads as an empty string, so comparing with non-empty content also proves that
// the file is there.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileSpecTest : public velm::test::IsolatedFolders {};

TEST_F(FileSpecTest, WindowsPathsMapToTheOs)
{
    struct Case {
        const char* windows;
        fs::path expected;
    };
    // Drive letters are dropped, and the two backslashes before a server become one "/".
    // "C:\Tempo" guards against treating every folder that begins with "Temp" as the scratch
    // folder. In the last case UTF-8 and a lone Windows-1252 byte FC share one path, and both must
    // come out as UTF-8. The literal is split after \xDF because the following "e" would be read
    // as another hex digit.
    const Case cases[] = {
        {"D:\\Velm\\DATA\\Abztyp.dbf", "/Velm/DATA/Abztyp.dbf"},
        {"\\\\server\\share\\DATA\\x.dbf", "/server/share/DATA/x.dbf"},
        {"..\\DATA\\x.dbf", "../DATA/x.dbf"},
        {"x.dbf", "x.dbf"},
        {"\\Velm\\x", "/Velm/x"},
        {"C:\\Tempo\\x", "/Tempo/x"},
        {"/home/user/Velm/x.dbf", "/home/user/Velm/x.dbf"},
        {"/home/user/Velm/AppsLocal\\Report\\Velm", "/home/user/Velm/AppsLocal/Report/Velm"},
        {"C:\\Gr\xFC\xDF"
         "e\\a.txt",
         "/Grüße/a.txt"},
        {"/home/Grüße/M\xFC"
         "ller",
         "/home/Grüße/Müller"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toNativePath(c.windows), c.expected) << c.windows;
}

TEST(PathBelow, JoinsInTheFoldersOwnSeparators)
{
    struct Case {
        const char* folder;
        const char* expected;
    };
    // The folder decides the separator: with "/" in it the backslashes of the appended part turn
    // into "/", otherwise they stay. A separator is added only where the folder does not end in
    // one, and an empty folder adds none, so the result stays relative.
    const Case cases[] = {
        {"/home/user/Velm/", "/home/user/Velm/AppsLocal/Report/Velm"},
        {"/home/user/Velm", "/home/user/Velm/AppsLocal/Report/Velm"},
        {"C:\\Velm\\", "C:\\Velm\\AppsLocal\\Report\\Velm"},
        {"\\\\server\\velm", "\\\\server\\velm\\AppsLocal\\Report\\Velm"},
        {"", "AppsLocal\\Report\\Velm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathBelow(c.folder, "AppsLocal\\Report\\Velm"), c.expected) << c.folder;
}

TEST_F(FileSpecTest, TempOfDriveCIsTheScratchFolder)
{
    for (const char* text : {"C:\\Temp\\TMPAPR.DBF", "c:\\temp\\TMPAPR.DBF", "C:/TEMP/TMPAPR.DBF"})
        EXPECT_EQ(toNativePath(text), scratchFolder() / "TMPAPR.DBF") << text;
    EXPECT_EQ(toNativePath("C:\\Temp"), scratchFolder());

    // With the folder gone, the mapping itself has to create it, even though the file asked for
    // does not exist.
    fs::remove_all(scratchFolder());
    EXPECT_EQ(toNativePath("C:\\Temp\\acdfg.xxx"), scratchFolder() / "acdfg.xxx");
    EXPECT_TRUE(fs::is_directory(scratchFolder()));
    // The mask keeps the nine access bits (0777), so a set-group-ID bit taken over from the parent
    // folder does not matter.
    EXPECT_EQ(fs::status(scratchFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(FileSpecTest, MakingTheScratchFolderLeavesTheRightsOfAFolderThatWasThere)
{
    // These rights are 0755, different from the 0700 expected of the scratch folder, so a change
    // made to the wrong folder would show.
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(root(), open, fs::perm_options::replace);
    fs::remove_all(scratchFolder());

    // Qualified to call the runtime's own function, which must create the folder; the unqualified
    // name is the fixture's.
    EXPECT_TRUE(fs::is_directory(velm::rt::scratchFolder()));
    EXPECT_EQ(fs::status(root()).permissions() & fs::perms::all, open);
    EXPECT_EQ(fs::status(scratchFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(FileSpecTest, NamesAreFoundWithoutRegardToCase)
{
    fs::create_directories(dataFolder() / "Sub");
    writeFile(dataFolder() / "ABZTYP.DBF", "table");
    // "Ä" is C3 84 and "ä" is C3 A4 in UTF-8, so folding ASCII letters alone would not find this
    // file.
    writeFile(dataFolder() / "Sub" / "\xC3\x84rger.txt", "umlaut");  // "Ärger.txt"

    const auto found = findExisting(root() / "data" / "Abztyp.dbf");
    ASSERT_TRUE(found);
    // The result carries the spelling on disk, not the one asked for.
    EXPECT_EQ(*found, dataFolder() / "ABZTYP.DBF");

    const auto umlaut = findExisting(root() / "DATA" / "SUB" / "\xC3\xA4RGER.TXT");  // "äRGER.TXT"
    ASSERT_TRUE(umlaut);
    EXPECT_EQ(readFile(*umlaut), "umlaut");

    EXPECT_FALSE(findExisting(root() / "DATA" / "missing.dbf"));
    // The file name exists in the data folder, but a missing folder on the way ends the search.
    EXPECT_FALSE(findExisting(root() / "NOFOLDER" / "ABZTYP.DBF"));
    EXPECT_FALSE(findExisting(""));
}

TEST_F(FileSpecTest, ExactMatchWinsAmongNamesDifferingOnlyInCase)
{
    writeFile(dataFolder() / "Abztyp.dbf", "mixed");
    writeFile(dataFolder() / "ABZTYP.DBF", "upper");

    EXPECT_EQ(readFile(*findExisting(dataFolder() / "Abztyp.dbf")), "mixed");
    EXPECT_EQ(readFile(*findExisting(dataFolder() / "ABZTYP.DBF")), "upper");
    // Neither is exact: the first in byte order ("ABZTYP.DBF" < "Abztyp.dbf").
    EXPECT_EQ(readFile(*findExisting(dataFolder() / "abztyp.Dbf")), "upper");

    // Removal follows the same choice: neither name is exact, and "B" (42) sorts before "b" (62),
    // so ABZTYP.DBF goes and its twin stays.
    FileSpec spec(FileSpec(dataFolder()).fullPath() + "/abztyp.dbf");
    EXPECT_TRUE(spec.remove());
    EXPECT_FALSE(fs::exists(dataFolder() / "ABZTYP.DBF"));
    EXPECT_TRUE(fs::exists(dataFolder() / "Abztyp.dbf"));
}

TEST_F(FileSpecTest, NewFilesKeepTheGivenCaseInsideExistingFolders)
{
    EXPECT_EQ(resolveForWrite(root() / "data" / "New.DBF"), dataFolder() / "New.DBF");
    // From the first missing folder on, the rest of the path is kept as given.
    EXPECT_EQ(resolveForWrite(root() / "data" / "new" / "x.dbf"), dataFolder() / "new" / "x.dbf");
    writeFile(dataFolder() / "OLD.DBF", "");
    // An existing file keeps its spelling, so writing reaches that file instead of adding a second
    // one beside it.
    EXPECT_EQ(resolveForWrite(root() / "data" / "old.dbf"), dataFolder() / "OLD.DBF");
}

TEST_F(FileSpecTest, Parts)
{
    struct Case {
        const char* full;
        const char* drive;
        const char* path;
        const char* name;
        const char* extension;
    };
    // Drive, path, name and extension joined in this order give back the full text. The path keeps
    // its last separator, the extension starts at the last dot and includes it, and a server and
    // share belong to the path, leaving the drive empty.
    const Case cases[] = {
        {"C:\\Temp\\TMPAPR.DBF", "C:", "\\Temp\\", "TMPAPR", ".DBF"},
        {"C:\\Velm\\Prog\\", "C:", "\\Velm\\Prog\\", "", ""},
        {"\\\\srv\\share\\DATA\\x.tar.gz", "", "\\\\srv\\share\\DATA\\", "x.tar", ".gz"},
        {"/home/u/Velm.ini", "", "/home/u/", "Velm", ".ini"},
        {"Velm.ini", "", "", "Velm", ".ini"},
        {"C:x.dbf", "C:", "", "x", ".dbf"},
        {"..\\DATA\\README", "", "..\\DATA\\", "README", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        // A plain char pointer would convert to a file system path as well; the string_view
        // selects the constructor for program text.
        const FileSpec spec(std::string_view(c.full));
        EXPECT_EQ(spec.drive(), c.drive);
        EXPECT_EQ(spec.path(), c.path);
        EXPECT_EQ(spec.fileName(), c.name);
        EXPECT_EQ(spec.extension(), c.extension);
        EXPECT_EQ(spec.fullPath(), c.full);
    }
}

TEST_F(FileSpecTest, SettingParts)
{
    // Each step below works on the result of the one before, so their order matters.
    FileSpec spec(std::string_view("C:\\Velm\\DATA\\QMSTAMM.DBF"));
    spec.setExtension("cdx");
    EXPECT_EQ(spec.fullPath(), "C:\\Velm\\DATA\\QMSTAMM.cdx");
    // A given dot is not doubled, just as a missing one was added above.
    spec.setExtension(".CDX");
    EXPECT_EQ(spec.fullPath(), "C:\\Velm\\DATA\\QMSTAMM.CDX");
    spec.setFileName("APRSTAMM");
    EXPECT_EQ(spec.fullPath(), "C:\\Velm\\DATA\\APRSTAMM.CDX");
    // A name with a dot replaces the extension too, while "APRSTAMM" above kept ".CDX".
    spec.setFileName("AEXS123456789.XML");
    EXPECT_EQ(spec.fullPath(), "C:\\Velm\\DATA\\AEXS123456789.XML");
    // A backslash path without a drive keeps "C:" and gets its closing separator; the "/" path
    // after it drops the drive.
    spec.setPath("\\Export");
    EXPECT_EQ(spec.fullPath(), "C:\\Export\\AEXS123456789.XML");
    spec.setPath("/home/u/out/");
    EXPECT_EQ(spec.fullPath(), "/home/u/out/AEXS123456789.XML");
    spec.setPath("D:\\x\\");
    EXPECT_EQ(spec.fullPath(), "D:\\x\\AEXS123456789.XML");
    spec.setExtension("");
    EXPECT_EQ(spec.fullPath(), "D:\\x\\AEXS123456789");

    FileSpec empty;
    empty.setPath("/tmp/out");
    empty.setFileName("AEX.XML");
    EXPECT_EQ(empty.fullPath(), "/tmp/out/AEX.XML");
}

TEST_F(FileSpecTest, OneFolderUp)
{
    struct Case {
        const char* full;
        const char* parent;
    };
    // A file's parent is the folder above the one it lies in, so "Prog\" and "Prog\Velm.exe" give
    // the same answer. Drive, "/" and share roots stay where they are, while relative paths climb
    // by another "..\".
    const Case cases[] = {
        {"C:\\Velm\\Prog\\", "C:\\Velm\\"},
        {"C:\\Velm\\Prog\\Velm.exe", "C:\\Velm\\"},
        {"C:\\Velm\\", "C:\\"},
        {"C:\\", "C:\\"},
        {"/home/u/Velm/", "/home/u/"},
        {"/home/", "/"},
        {"/", "/"},
        {"\\\\srv\\share\\Velm\\", "\\\\srv\\share\\"},
        {"\\\\srv\\share\\", "\\\\srv\\share\\"},
        {"..\\", "..\\..\\"},
        {"Velm.ini", "..\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(FileSpec(std::string_view(c.full)).parentFolder().fullPath(), c.parent);
    }
    FileSpec base(std::string_view("C:\\Velm\\Prog\\"));
    // PATHUP changes the spec itself, and the closing separator it leaves lets a name be appended
    // directly.
    base.PATHUP();
    EXPECT_EQ(base.fullPath() + "DATA", "C:\\Velm\\DATA");
}

TEST_F(FileSpecTest, ExistsFindRemoveCopy)
{
    writeFile(dataFolder() / "LAND.DBF", "countries");
    const std::string data = FileSpec(dataFolder()).fullPath();

    // The folder text uses "/" and the appended part a backslash; both must work in one path.
    const FileSpec land(data + "\\Land.dbf");
    EXPECT_TRUE(land.exists());
    EXPECT_EQ(land.find(), dataFolder() / "LAND.DBF");
    EXPECT_EQ(land.nativePath(), dataFolder() / "LAND.DBF");

    const FileSpec copy(std::string_view("C:\\Temp\\Land.dbf"));
    EXPECT_FALSE(copy.exists());
    // For a file not there yet, nativePath still answers where it would go, in the given case.
    EXPECT_EQ(copy.nativePath(), scratchFolder() / "Land.dbf");
    ASSERT_TRUE(land.copyTo(copy));
    EXPECT_EQ(readFile(scratchFolder() / "Land.dbf"), "countries");

    // New content shows whether a later copy really wrote: without overwriting, the target must
    // still read "countries".
    writeFile(dataFolder() / "LAND.DBF", "changed");
    EXPECT_FALSE(land.copyTo(copy, false));
    EXPECT_EQ(readFile(scratchFolder() / "Land.dbf"), "countries");
    EXPECT_TRUE(land.copyTo(FileSpec(std::string_view("c:\\TEMP\\LAND.DBF"))));
    EXPECT_EQ(readFile(scratchFolder() / "Land.dbf"), "changed");  // same file, other case
    EXPECT_FALSE(fs::exists(scratchFolder() / "LAND.DBF"));
    EXPECT_FALSE(land.copyTo(land));  // onto itself

    EXPECT_TRUE(copy.remove());
    EXPECT_FALSE(copy.exists());
    EXPECT_FALSE(copy.remove());
    EXPECT_FALSE(copy.copyTo(land));        // missing source
    EXPECT_FALSE(FileSpec(data).remove());  // folders are not removed
    EXPECT_TRUE(fs::is_directory(dataFolder()));
}

// A path shown to the user is the native one as program text: "/" between its parts, its
// letters in Windows-1252, and a folder named with a trailing separator keeps one "/".
TEST_F(FileSpecTest, ShownPathsAreNativeInProgramText)
{
    // The same "Grüße" input gives UTF-8 in toNativePath, but here the bytes FC and DF stay.
    const struct {
        const char* windows;
        const char* shown;
    } cases[] = {
        {"/Velm/xc\\BRKA.XML", "/Velm/xc/BRKA.XML"},
        {"C:\\Velm\\xc\\", "/Velm/xc/"},
        {"C:\\Velm\\xc", "/Velm/xc"},
        {"\\", "/"},
        {"C:\\Gr\xFC\xDF"
         "e\\a.txt",
         "/Gr\xFC\xDF"
         "e/a.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileSpec(std::string_view(c.windows)).shownPath(), c.shown) << c.windows;
}

TEST_F(FileSpecTest, NativePathsKeepTheirUtf8Names)
{
    fs::create_directories(root() /
                           "Pr\xC3\xBC"
                           "fung");  // "Prüfung"
    writeFile(root() /
                  "Pr\xC3\xBC"
                  "fung" /
                  "a.txt",
              "x");
    // Built from a native path this time, so C3 BC has to become the single byte FC in the program
    // text.
    const FileSpec spec(root() /
                        "Pr\xC3\xBC"
                        "fung" /
                        "a.txt");
    EXPECT_NE(spec.fullPath().find("Pr\xFC"
                                   "fung"),
              std::string::npos);  // Windows-1252 text
    EXPECT_TRUE(spec.exists());
    // The view refers to a temporary string that ends with this statement, so the next line relies
    // on the spec holding its own text. The temporary root is upper-cased too, so every folder on
    // the way must be found without regard to case.
    FileSpec upper(std::string_view(Upper(spec.fullPath())));
    EXPECT_TRUE(upper.exists());
}

}  // namespace
}  // namespace velm::rt
