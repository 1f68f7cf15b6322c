#include "platform/win/profile.h"

#include "support/fault_plan.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace velm::win {
namespace {

namespace fs = std::filesystem;

std::string readProfileFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

class ProfileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path ini = dir / "Velm.ini";
};

TEST_F(ProfileTest, ReadsValuesAsWindowsDoes)
{
    writeFile(ini,
              "; settings of the program\r\n"
              "Orphan=before any section\r\n"
              "[Datei]\r\n"
              "  DataFiles =  C:\\Data\\  \r\n"
              "Bitmap=\r\n"
              "Quoted=\" padded \"\r\n"
              "Inner=a = b ; not a comment\r\n"
              "; Commented=1\r\n"
              "[ report ]\n"  // LF only, blanks inside the brackets
              "Berichte=R\n"
              "[\xC4nderung]\r\n"  // Windows-1252 capital A umlaut
              "Wert=1252\r\n"
              "[Datei]\r\n"
              "DataFiles=second section of the same name\r\n");

    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* expected;
    } cases[] = {
        {"Datei", "DataFiles", "x", "C:\\Data\\"},
        {"DATEI", "datafiles", "x", "C:\\Data\\"},      // names without regard to case
        {" Datei ", " DataFiles ", "x", "C:\\Data\\"},  // blanks around the names
        {"Datei", "Bitmap", "default", ""},             // present but empty: not the default
        {"Datei", "Quoted", "", " padded "},            // enclosing quotes dropped
        {"Datei", "Inner", "", "a = b ; not a comment"},
        {"Datei", "Commented", "none", "none"},  // a comment line is no key
        {"Datei", "Orphan", "none", "none"},     // keys before any section are no one's
        {"Report", "Berichte", "", "R"},
        {"\xE4nderung", "WERT", "", "1252"},   // lower-case a umlaut finds the section
        {"Datei", "Missing", "def  ", "def"},  // trailing blanks of a default dropped
        {"Datei", "Missing", " ", ""},         // the single-blank default reads empty
        {"Nowhere", "Key", "fallback", "fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(getPrivateProfileString(c.section, c.key, c.defaultValue, ini), c.expected);
    }
    EXPECT_FALSE(readProfileValue("Datei", "Missing", ini).has_value());
    EXPECT_EQ(readProfileValue("Datei", "Bitmap", ini), std::optional<std::string>(""));
}

// CR LF, LF and CR alone each end a line, in one file too: a file saved with CR line ends
// was read as one line, every key missed, and a write appended a second [Datei] section. A
// write keeps the file's line ends: it changes the one line whose value changes.
TEST_F(ProfileTest, EveryLineEndEndsALineForReadsAndWrites)
{
    const std::pair<const char*, const char*> ends[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        const std::string eol = end;
        writeFile(ini, "[Datei]" + eol + "DataFiles=D:\\Office" + eol + "Bitmap=B" + eol + eol + "[Sytem]" + eol +
                           "LastLog=01.01.2026" + eol);
        EXPECT_EQ(readProfileValue("Datei", "DataFiles", ini), std::optional<std::string>("D:\\Office"));
        EXPECT_EQ(readProfileValue("Datei", "Bitmap", ini), std::optional<std::string>("B"));
        EXPECT_EQ(readProfileValue("Sytem", "LastLog", ini), std::optional<std::string>("01.01.2026"));
        EXPECT_EQ(getPrivateProfileSections(ini), (std::vector<std::string>{"Datei", "Sytem"}));
        EXPECT_FALSE(unreadableProfileReason(ini).has_value());
        ASSERT_TRUE(writePrivateProfileString("Sytem", "LastLog", "02.01.2026", ini));
        EXPECT_EQ(readProfileFile(ini), "[Datei]" + eol + "DataFiles=D:\\Office" + eol + "Bitmap=B" + eol + eol +
                                            "[Sytem]" + eol + "LastLog=02.01.2026" + eol);
    }
    writeFile(ini, "[Datei]\rA=1\nB=2\r\nC=3\r\r\nD=4");
    for (const char* key : {"A", "B", "C", "D"})
        EXPECT_TRUE(readProfileValue("Datei", key, ini).has_value()) << key;
}

// A file an editor saved as UTF-8 with its byte-order mark: its values read as the program's
// Windows-1252 text, and a value written goes in as UTF-8 with the mark kept, so that the
// office's folder "D:\Büro" is found and the file stays one encoding. A value another program
// wrote in Windows-1252 is read as it is.
TEST_F(ProfileTest, AUtf8FileWithItsMarkIsReadAndWrittenAsUtf8)
{
    writeFile(ini, "\xEF\xBB\xBF[Datei]\r\nDataFiles=D:\\B\xC3\xBCro\r\nAlt=Gr\xFCn\r\n");
    EXPECT_EQ(readProfileValue("Datei", "DataFiles", ini), std::optional<std::string>("D:\\B\xFCro"));
    EXPECT_EQ(readProfileValue("Datei", "Alt", ini), std::optional<std::string>("Gr\xFCn"));
    ASSERT_TRUE(writePrivateProfileString("Datei", "Bitmap", "D:\\Gr\xFC" "n", ini));
    EXPECT_EQ(readProfileFile(ini), "\xEF\xBB\xBF[Datei]\r\nDataFiles=D:\\B\xC3\xBCro\r\nAlt=Gr\xFCn\r\n"
                                    "Bitmap=D:\\Gr\xC3\xBCn\r\n");
    EXPECT_EQ(readProfileValue("Datei", "Bitmap", ini), std::optional<std::string>("D:\\Gr\xFCn"));
}

// A write changes the line of the value it changes and nothing else, in the file's own line
// ends and encoding: a value written as it stands leaves the file byte for byte (spelling,
// blanks and quotes of its line too), a line added ends as the file's lines do (also after a
// last line without one), and a UTF-8 file keeps its byte-order mark whatever line comes
// first or goes (a key above the first section, the first section removed).
TEST_F(ProfileTest, AWriteChangesOnlyTheLineItChangesInTheFilesOwnLineEndsAndEncoding)
{
    struct Case {
        const char* what;
        std::string content;
        std::function<bool()> write;
        std::string written;  // empty: the file stays byte for byte
    };
    const std::string bom = "\xEF\xBB\xBF";
    const auto set = [this](const char* section, const char* key, const char* value) {
        return [=, this] { return writePrivateProfileString(section, key, value, ini); };
    };
    const Case cases[] = {
        {"CR alone, the same value", "[Sytem]\rLastLog = \"01.12.2026\"\r[Datei]\rDataFiles=D:\\B\r",
         set("Sytem", "LastLog", "01.12.2026"), ""},
        {"CR alone, a new value", "[Sytem]\rLastLog=01.12.2026\r[Datei]\rDataFiles=D:\\B\r",
         set("Sytem", "LastLog", "02.12.2026"), "[Sytem]\rLastLog=02.12.2026\r[Datei]\rDataFiles=D:\\B\r"},
        {"LF, a key added after a last line without its end", "[Datei]\nDataFiles=D:\\B",
         set("Datei", "Bitmap", "C:\\Bild"), "[Datei]\nDataFiles=D:\\B\nBitmap=C:\\Bild\n"},
        {"CR LF, a section added", "[Datei]\r\nDataFiles=D:\\B\r\n", set("Sytem", "LastLog", "02.12.2026"),
         "[Datei]\r\nDataFiles=D:\\B\r\n[Sytem]\r\nLastLog=02.12.2026\r\n"},
        {"UTF-8, a key above the first section, the same value",
         bom + "Version=2\r\n[Datei]\r\nDataFiles=D:\\B\xC3\xBCro\r\n", set("Datei", "DataFiles", "D:\\B\xFCro"), ""},
        {"UTF-8, a key above the first section, a new value", bom + "Version=2\r\n[Datei]\r\nDataFiles=D:\\B\r\n",
         set("Datei", "DataFiles", "D:\\B\xFCro"), bom + "Version=2\r\n[Datei]\r\nDataFiles=D:\\B\xC3\xBCro\r\n"},
        {"UTF-8, the first section removed", bom + "[Datei]\nDataFiles=D:\\B\n[Sytem]\nLastLog=1\n",
         [this] { return writePrivateProfileString("Datei", std::nullopt, std::nullopt, ini); },
         bom + "[Sytem]\nLastLog=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(ini, c.content);
        struct stat before {};
        ASSERT_EQ(::stat(ini.c_str(), &before), 0);
        ASSERT_TRUE(c.write());
        EXPECT_EQ(readProfileFile(ini), c.written.empty() ? c.content : c.written);
        if (c.written.empty()) {
            struct stat after {};
            ASSERT_EQ(::stat(ini.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written anew";
        }
    }
}

// A file no text reader takes is named with the reason; one saved as UTF-16 says so, with or
// without its byte-order mark, so that the way on can be to save it as ANSI again.
TEST_F(ProfileTest, AFileOfNoTextIsNamedAndUnicodeSaysSo)
{
    const auto utf16 = [](std::string_view text, bool bigEndian, bool mark) {
        std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (const char c : text) {
            bytes += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
        }
        return bytes;
    };
    const std::string text = "[Datei]\r\nDataFiles=D:\\Office\r\n";
    struct Case {
        const char* what;
        std::string content;
        bool unicode;
    };
    const Case cases[] = {
        {"UTF-16 LE with its mark", utf16(text, false, true), true},
        {"UTF-16 BE with its mark", utf16(text, true, true), true},
        {"UTF-16 LE without a mark", utf16(text, false, false), true},
        {"a NUL in a value", std::string("[Datei]\r\nA=\0\r\n", 14), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(ini, c.content);
        const auto refused = unreadableProfileReason(ini);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->unicode, c.unicode);
        EXPECT_NE(refused->reason.find(c.unicode ? "UTF-16" : "Bytes, die in keinem Text stehen"), std::string::npos)
            << refused->reason;
    }
}

// A file the system does not let the program read is named with the system's reason in
// German, as every other message (a root user reads a file of no rights all the same: the
// refusal is the gateway's), and says that the right to read it is the way on.
TEST_F(ProfileTest, AFileTheSystemDoesNotLetBeReadIsNamedWithItsReasonInGerman)
{
    writeFile(ini, "[Datei]\r\nDataFiles=D:\\Office\r\n");
    test::FaultPlan plan;
    plan.failEvery(rt::FileOp::Open, "Velm.ini", EACCES);
    rt::ScopedFaultInjector refusing(plan);
    const auto refused = unreadableProfileReason(ini);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->reason, "das Betriebssystem meldet \x84keine Berechtigung (Zugriff verweigert)\x93");
    EXPECT_TRUE(refused->denied);
    EXPECT_FALSE(refused->unicode);
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndStaysMissing)
{
    EXPECT_EQ(getPrivateProfileString("Datei", "DataFiles", "D:\\DATA", ini), "D:\\DATA");
    EXPECT_EQ(getPrivateProfileInt("Datei", "Count", 7, ini), 7);
    EXPECT_TRUE(getPrivateProfileSections(ini).empty());
    EXPECT_TRUE(getPrivateProfileKeys("Datei", ini).empty());
    EXPECT_TRUE(writePrivateProfileString("Datei", "DataFiles", std::nullopt, ini));
    EXPECT_TRUE(writePrivateProfileString("Datei", std::nullopt, std::nullopt, ini));
    EXPECT_FALSE(fs::exists(ini));
}

TEST_F(ProfileTest, WriteCreatesFileSectionAndKeyWithCrLf)
{
    ASSERT_TRUE(writePrivateProfileString("Sytem", "LastLog", "13.12.2026", ini));
    ASSERT_TRUE(writePrivateProfileString("Datei", "DataFiles", "C:\\DATA", ini));
    ASSERT_TRUE(writePrivateProfileString("Sytem", "Other", "1", ini));
    EXPECT_EQ(readProfileFile(ini),
              "[Sytem]\r\nLastLog=13.12.2026\r\nOther=1\r\n"
              "[Datei]\r\nDataFiles=C:\\DATA\r\n");
}

TEST_F(ProfileTest, WriteKeepsEveryOtherLineInOrder)
{
    writeFile(ini,
              "; Velm settings\n"
              "[Datei]\n"
              "dataFILES = old\n"
              "Bitmap=B\n"
              "\n"
              "; report folders follow\n"
              "[Report]\n"
              "Berichte=R\n");
    ASSERT_TRUE(writePrivateProfileString("DATEI", "DataFiles", "new", ini));  // spelling kept
    ASSERT_TRUE(writePrivateProfileString("Datei", "Added", "x", ini));        // after the last key
    ASSERT_TRUE(writePrivateProfileString("Report", "Berichte", "R2", ini));
    EXPECT_EQ(readProfileFile(ini),
              "; Velm settings\n"
              "[Datei]\n"
              "dataFILES=new\n"
              "Bitmap=B\n"
              "Added=x\n"
              "\n"
              "; report folders follow\n"
              "[Report]\n"
              "Berichte=R2\n");
}

TEST_F(ProfileTest, RemovesKeysAndSections)
{
    writeFile(ini, "[A]\r\nk1=1\r\nk2=2\r\n; about B\r\n[B]\r\nx=1\r\n[C]\r\ny=2\r\n");
    ASSERT_TRUE(writePrivateProfileString("a", "K1", std::nullopt, ini));
    ASSERT_TRUE(writePrivateProfileString("b", std::nullopt, std::nullopt, ini));
    EXPECT_EQ(readProfileFile(ini), "[A]\r\nk2=2\r\n; about B\r\n[C]\r\ny=2\r\n");
    EXPECT_TRUE(getPrivateProfileKeys("B", ini).empty());
}

TEST_F(ProfileTest, LongValuesAreCutOnReadOnlyAndKeptInTheFile)
{
    const std::string longValue(3000, 'v');
    ASSERT_TRUE(writePrivateProfileString("Datei", "Long", longValue, ini));
    EXPECT_EQ(getPrivateProfileString("Datei", "Long", "", ini), std::string(2047, 'v'));
    EXPECT_EQ(getPrivateProfileString("Datei", "Missing", std::string(2100, 'd'), ini),
              std::string(2047, 'd'));
    EXPECT_EQ(readProfileValue("Datei", "Long", ini), longValue);
    EXPECT_NE(readProfileFile(ini).find(longValue), std::string::npos);
}

TEST_F(ProfileTest, TextIsStoredAsWindows1252Bytes)
{
    const std::string value = "M\xFCller \xC4rger \xDF";  // "Müller Ärger ß" in Windows-1252
    ASSERT_TRUE(writePrivateProfileString("Pers\xF6n", "Name", value, ini));
    EXPECT_EQ(readProfileFile(ini), "[Pers\xF6n]\r\nName=" + value + "\r\n");
    EXPECT_EQ(getPrivateProfileString("PERS\xD6N", "name", "", ini), value);
}

// Every value a write takes comes back whole from a read (a folder the user chose, a text
// of the event template): one the reading would cut (blanks at its ends, enclosing quotes)
// is written enclosed in quotes; any other is written as it is.
TEST_F(ProfileTest, AValueWrittenIsReadBackWhole)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/home/b\xFC" "ro/Daten ", "\"/home/b\xFC" "ro/Daten \""},
        {" Reitverein", "\" Reitverein\""},
        {"\"Reitverein\"", "\"\"Reitverein\"\""},
        {"'Hof'", "\"'Hof'\""},
        {"Fr \"1\" & (x); -a", "Fr \"1\" & (x); -a"},
        {"\"", "\""},
        {"", ""},
    };
    for (const auto& [value, stored] : cases) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(writePrivateProfileString("Datei", "DataFiles", value, ini));
        EXPECT_EQ(readProfileFile(ini), "[Datei]\r\nDataFiles=" + stored + "\r\n");
        EXPECT_EQ(readProfileValue("Datei", "DataFiles", ini), value);
        EXPECT_EQ(getPrivateProfileString("Datei", "DataFiles", "default", ini), value);
    }
}

TEST_F(ProfileTest, RefusesNamesAndValuesThatWouldBreakTheFile)
{
    writeFile(ini, "[Datei]\r\nDataFiles=C:\\DATA\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Datei", "DataFiles", "X\r\n[Evil]\r\nKey=1"},
        {"Datei", "DataFiles", "X\nY"},
        {"Da]tei", "DataFiles", "X"},
        {"Datei\n", "DataFiles", "X"},
        {"Datei", "Data=Files", "X"},
        {"Datei", "", "X"},
        {"Datei", "   ", "X"},
        {"Datei", "[Fake]", "X"},
        {"Datei", ";comment", "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_FALSE(writePrivateProfileString(c.section, c.key, c.value, ini));
    }
    EXPECT_EQ(readProfileFile(ini), "[Datei]\r\nDataFiles=C:\\DATA\r\n");
}

TEST_F(ProfileTest, ReadsLeadingIntegers)
{
    writeFile(ini, "[N]\r\na=12abc\r\nb=-5\r\nc=abc\r\nd=+7\r\ne=99999999999999999999999\r\nf=\r\n");
    struct Case {
        const char* key;
        std::int64_t expected;
    } cases[] = {{"a", 12}, {"b", -5}, {"c", 0}, {"d", 7}, {"e", INT64_MAX}, {"f", 0}, {"missing", 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(getPrivateProfileInt("N", c.key, 42, ini), c.expected);
    }
}

TEST_F(ProfileTest, ListsNamesInFileOrderWithinTheBuffer)
{
    writeFile(ini, "[First]\r\nalpha=1\r\n; c=3\r\nbeta=2\r\nno equals sign\r\n[Second]\r\n[third]\r\n");
    EXPECT_EQ(getPrivateProfileSections(ini), (std::vector<std::string>{"First", "Second", "third"}));
    EXPECT_EQ(getPrivateProfileKeys("FIRST", ini), (std::vector<std::string>{"alpha", "beta"}));
    // "alpha\0beta\0\0" needs 12 bytes; with 11 only the name that fits whole is listed.
    EXPECT_EQ(getPrivateProfileKeys("First", ini, 12), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(getPrivateProfileKeys("First", ini, 11), (std::vector<std::string>{"alpha"}));
}

TEST_F(ProfileTest, FindsTheFileWithoutRegardToCase)
{
    writeFile(dir / "VELM.INI", "[Datei]\r\nDataFiles=upper\r\n");
    EXPECT_EQ(getPrivateProfileString("Datei", "DataFiles", "", ini), "upper");
    ASSERT_TRUE(writePrivateProfileString("Datei", "DataFiles", "changed", ini));
    EXPECT_FALSE(fs::exists(ini));  // no second file beside the one copied from Windows
    EXPECT_EQ(readProfileFile(dir / "VELM.INI"), "[Datei]\r\nDataFiles=changed\r\n");
}

TEST_F(ProfileTest, WriteIntoMissingFolderFails)
{
    EXPECT_FALSE(writePrivateProfileString("Datei", "DataFiles", "x", dir / "missing" / "Velm.ini"));
}

TEST_F(ProfileTest, ReplacesTheFileWholeKeepingItsMode)
{
    writeFile(ini, "[A]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0640), 0);
    ASSERT_TRUE(writePrivateProfileString("A", "k", "2", ini));
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Runs `check` with the rights of an ordinary user: in a child that drops root's rights when
// the tests run as root, so that file modes apply. Returns whether the check passed.
bool runWithoutPrivileges(const std::function<bool()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ProfileTest, WriteIntoReadOnlyFolderFailsAndReadsStillWork)
{
    const fs::path folder = dir / "program";
    fs::create_directory(folder);
    const fs::path file = folder / "Velm.ini";
    writeFile(file, "[Datei]\r\nDataFiles=C:\\DATA\r\n");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_TRUE(runWithoutPrivileges([&] {
        return !writePrivateProfileString("Datei", "DataFiles", "D:\\NEW", file) &&
               !writePrivateProfileString("Neu", "Key", "1", folder / "Other.ini") &&
               getPrivateProfileString("Datei", "DataFiles", "", file) == "C:\\DATA";
    }));
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(readProfileFile(file), "[Datei]\r\nDataFiles=C:\\DATA\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ProfileTest, WriteToReadOnlyFileFails)
{
    writeFile(ini, "[Datei]\r\nDataFiles=C:\\DATA\r\n");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    EXPECT_TRUE(runWithoutPrivileges(
        [&] { return !writePrivateProfileString("Datei", "DataFiles", "D:\\NEW", ini); }));
    EXPECT_EQ(readProfileFile(ini), "[Datei]\r\nDataFiles=C:\\DATA\r\n");
}

TEST_F(ProfileTest, ConcurrentWritersKeepEveryKeyAndReadersSeeWholeFiles)
{
    constexpr int kWrites = 60;
    const std::string padding(1500, 'p');  // makes a torn file likely if writes were in place
    ASSERT_TRUE(writePrivateProfileString("Pad", "Text", padding, ini));
    std::atomic<bool> torn = false;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        while (!done) {
            if (readProfileValue("Pad", "Text", ini) != padding)
                torn = true;
        }
    });
    auto writer = [&](const char* section) {
        for (int i = 0; i < kWrites; ++i)
            writePrivateProfileString(section, "k" + std::to_string(i), std::to_string(i), ini);
    };
    std::thread first(writer, "One");
    std::thread second(writer, "Two");
    first.join();
    second.join();
    done = true;
    reader.join();
    EXPECT_FALSE(torn);
    EXPECT_EQ(getPrivateProfileKeys("One", ini, 1 << 16).size(), std::size_t{kWrites});
    EXPECT_EQ(getPrivateProfileKeys("Two", ini, 1 << 16).size(), std::size_t{kWrites});
}

}  // namespace
}  // namespace velm::win
