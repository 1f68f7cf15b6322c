/*
 * Drives the INI class against a Velm.ini in an isolated program folder and compares both the
 * returned values and the bytes left on disk. A read can also write here: a missing section or key
 * is stored with its default, and a number read stores the number it understood. The tests
 * therefore seed the file with raw bytes, call the class, then look at the file without going
 * through it. The last tests cover the WIN.INI variant, which stores nothing, and a folder that
 * refuses writes.
 */
#include "toolkit/ini_file.h"

#include "platform/win/profile.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <functional>

namespace velm::toolkit {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    // Binary mode keeps CR LF as two bytes, so line ends can be compared too. A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, std::string_view content)
{
    // The temporary stream closes at the end of this statement, so the content is complete before
    // the INI class opens the file. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << content;
}

class IniFileTest : public test::IsolatedFolders {
protected:
    fs::path iniPath() const { return programFolder() / "Velm.ini"; }
    FABINIFILEDUNAP ini() const { return FABINIFILEDUNAP(iniPath().string()); }
};

TEST_F(IniFileTest, ReadCreatesMissingFileSectionAndKeyWithTheDefault)
{
    auto file = ini();
    EXPECT_EQ(file.GETSTRING("Datei", "DataFiles", "/velm/DATA"), "/velm/DATA");
    EXPECT_EQ(file.GETSTRING("Datei", "Bitmap", ""), "");
    EXPECT_EQ(file.GETSTRING("Report", "Berichte"), "");  // no default: a single blank
    EXPECT_TRUE(file.lastWriteSucceeded());
    // Sections and keys stand in the order in which they were first read, and an empty default
    // still gets its own line.
    EXPECT_EQ(readFile(iniPath()), "[Datei]\r\nDataFiles=/velm/DATA\r\nBitmap=\r\n[Report]\r\nBerichte=\r\n");

    // The next start reads the stored folder, not its own default.
    EXPECT_EQ(ini().GETSTRING("Datei", "DataFiles", "/other/DATA"), "/velm/DATA");
}

TEST_F(IniFileTest, ReadGivesTheValueWithoutSurroundingBlanksAndLeavesItsLineAsWritten)
{
    // The write-back of a read changes nothing when the value is the same, as the Windows
    // profile functions do: the line keeps its blanks.
    const std::string stored = "; Velm\r\n[Datei]\r\nDataFiles =  \\\\server\\share\\DATA   \r\n";
    writeFile(iniPath(), stored);
    // Section and key are found without regard to case, and the default "x" is ignored because the
    // key exists.
    EXPECT_EQ(ini().GETSTRING("DATEI", "datafiles", "x"), "\\\\server\\share\\DATA");
    EXPECT_EQ(readFile(iniPath()), stored);
}

TEST_F(IniFileTest, LongStoredValueIsCutOnReadButNotInTheFile)
{
    // 3000 characters are stored and 2047 come back. If the read wrote its cut value back, the
    // file would lose the other 953.
    const std::string longValue(3000, 'x');
    writeFile(iniPath(), "[S]\r\nK=" + longValue + "\r\n");
    EXPECT_EQ(ini().GETSTRING("S", "K", ""), std::string(2047, 'x'));
    EXPECT_EQ(readFile(iniPath()), "[S]\r\nK=" + longValue + "\r\n");
}

TEST_F(IniFileTest, IntegerReadsWriteBackTheNumber)
{
    // A number is read from the leading digits: 12abc gives 12, and abc, with no digits, gives 0.
    // The line is then rewritten with that number.
    writeFile(iniPath(), "[N]\r\nLead=12abc\r\nWord=abc\r\nNeg=-5\r\nBig=99999999999\r\n");
    auto file = ini();
    struct Case {
        const char* key;
        std::int64_t expected;
        const char* stored;
    } cases[] = {
        {"Lead", 12, "12"},
        {"Word", 0, "0"},
        {"Missing", 0, "0"},
        {"Neg", -5, "-5"},                    // kept as it is
        {"Big", 99999999999, "99999999999"},  // beyond 32 bits, kept as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(file.GETINT("N", c.key), c.expected);
        // Checked with the profile function rather than another read through the object, which
        // could itself write to the file.
        EXPECT_EQ(win::readProfileValue("N", c.key, iniPath()), std::optional<std::string>(c.stored));
    }
}

TEST_F(IniFileTest, TypedValuesRoundTrip)
{
    auto file = ini();
    // The key is missing, so the default is stored, and its type decides the written form: .T. for
    // a logical, year, month and day without separators for a date, plain digits for a number.
    EXPECT_EQ(file.GETVALUE("T", "Flag", rt::Value(true)), rt::Value(true));
    EXPECT_EQ(file.GETSTRING("T", "Flag", ""), ".T.");
    const rt::Date day = *rt::Date::fromYmd(2024, 3, 15);
    EXPECT_EQ(file.GETVALUE("T", "Day", rt::Value(day)), rt::Value(day));
    EXPECT_EQ(file.GETSTRING("T", "Day", ""), "20240315");
    EXPECT_EQ(file.GETVALUE("T", "Count", rt::Value(7)).number(), 7);
    EXPECT_EQ(file.GETSTRING("T", "Count", ""), "7");
    // An array default has no typed value to give back, so the result is nil.
    EXPECT_TRUE(file.GETVALUE("T", "List", rt::Value::newArray({1, 2})).isNil());

    file.SETSTRING("T", "Lower", ".t.").SETSTRING("T", "Word", "yes").SETSTRING("T", "When", "20250101");
    EXPECT_TRUE(file.GETVALUE("T", "Lower", rt::Value(false)).logical());
    // The key exists, so its text decides and not the default: "yes" is no logical value and
    // counts as false, although the default is true.
    EXPECT_FALSE(file.GETVALUE("T", "Word", rt::Value(true)).logical());
    // The default is a string here, so the explicit kind is what makes the stored text be read as
    // a date. Text that is no date, such as "yes" below, gives an empty date.
    EXPECT_EQ(file.GETVALUE("T", "When", rt::Value(""), rt::ValueKind::Date).date(),
              *rt::Date::fromYmd(2025, 1, 1));
    EXPECT_TRUE(file.GETVALUE("T", "Word", rt::Value(""), rt::ValueKind::Date).date().empty());
    file.SETVALUE("T", "Rate", rt::Value(7.5));
    // The whole number 0 as default does not cut the stored 7.5 to an integer.
    EXPECT_EQ(file.GETVALUE("T", "Rate", rt::Value(0)).number(), 7.5);
    // Upper case also applies to a default and to Windows-1252 letters: byte FC becomes DC.
    EXPECT_EQ(file.GETSTRINGUPPER("T", "Name", "m\xFCller"), "M\xDCLLER");
}

TEST_F(IniFileTest, ListsAndRemovals)
{
    auto file = ini();
    EXPECT_TRUE(file.GETSECTIONS().empty());
    EXPECT_TRUE(file.GETENTRIES("User-Page1").empty());
    EXPECT_FALSE(fs::exists(iniPath()));  // listing creates nothing

    writeFile(iniPath(), "[User-Page1]\r\nVABEZ = Turnier \r\nVAART=\r\n[User-Page2]\r\nBLZ=1\r\n");
    EXPECT_EQ(file.GETSECTIONS(), (std::vector<std::string>{"User-Page1", "User-Page2"}));
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(file.GETSECTION("user-page1"), (Pairs{{"VABEZ", "Turnier"}, {"VAART", ""}}));
    // Asking for a missing section must not create it; the file comparison below would show it.
    EXPECT_TRUE(file.GETSECTION("Missing").empty());
    // Each value was written back unchanged, so the file is as it was.
    EXPECT_EQ(readFile(iniPath()), "[User-Page1]\r\nVABEZ = Turnier \r\nVAART=\r\n[User-Page2]\r\nBLZ=1\r\n");

    // VAART has an empty value but still counts as an entry until it is deleted.
    file.DELETEENTRY("User-Page1", "VAART").DELETESECTION("User-Page2");
    EXPECT_EQ(file.GETENTRIES("User-Page1"), (std::vector<std::string>{"VABEZ"}));
    EXPECT_TRUE(file.GETENTRIES("User-Page2").empty());
}

TEST_F(IniFileTest, FileNameAndFullPath)
{
    FABINIFILEDUNAP file("C:\\Programme\\Velm\\Velm.ini");
    EXPECT_EQ(file.FULLPATH(), "C:\\Programme\\Velm\\Velm.ini");
    EXPECT_EQ(file.FILENAME(), "Velm.ini");
}

TEST_F(IniFileTest, WinIniReadsDefaultsAndWritesNothing)
{
    FABWININIFILEDN winIni;
    EXPECT_EQ(winIni.FILENAME(), "WIN.INI");
    EXPECT_EQ(winIni.GETSTRING("intl", "sCurrency", "EUR  "), "EUR");
    EXPECT_EQ(winIni.GETINT("intl", "iCurrDigits", 2), 2);
    winIni.SETSTRING("intl", "sCurrency", "DM");
    EXPECT_FALSE(winIni.lastWriteSucceeded());
    // The refused "DM" is not remembered in the object either, so this read falls back to its own
    // empty default.
    EXPECT_EQ(winIni.GETSTRING("intl", "sCurrency", ""), "");

    // The fee capture opens "WIN.INI" by its bare name: no file appears anywhere.
    const fs::path before = fs::current_path();
    // A bare name would resolve against the current folder, so the test moves into the empty
    // program folder, where a stray file would be noticed. The current folder belongs to the whole
    // process and is put back before the check.
    fs::current_path(programFolder());
    FABINIFILEDUNAP bare("WIN.INI");
    EXPECT_EQ(bare.GETSTRING("intl", "sCurrency", "\x80"), "\x80");
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(programFolder()));
}

// Runs `check` with the rights of an ordinary user (a child that gives up root's rights
// when the tests run as root). Returns whether the check passed.
bool runWithoutPrivileges(const std::function<bool()>& check)
{
    // Root passes over permission bits, so only an ordinary user can see a write refused. An
    // ordinary user needs no child process.
    if (::geteuid() != 0)
        return check();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. The child reports only through its exit code, so the check returns a bool instead of
        // using EXPECT, whose failures would stay in the child.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(IniFileTest, ReadOnlyProgramFolderStillGivesValuesAndDefaults)
{
    const std::string content = "[Datei]\r\nDataFiles =  /net/DATA \r\n";
    writeFile(iniPath(), content);
    // The other user must be able to pass through the root folder and read the file, while 0555 on
    // the program folder forbids creating files in it.
    ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(iniPath().c_str(), 0644), 0);
    ASSERT_EQ(::chmod(programFolder().c_str(), 0555), 0);
    EXPECT_TRUE(runWithoutPrivileges([&] {
        auto file = ini();
        // Bitmap is missing from the file and cannot be stored, yet its default must still come
        // back. The failure shows only in lastWriteSucceeded.
        const bool values = file.GETSTRING("Datei", "DataFiles", "x") == "/net/DATA" &&
                            file.GETSTRING("Datei", "Bitmap", "/velm/Bitmap") == "/velm/Bitmap";
        return values && !file.lastWriteSucceeded();
    }));
    ::chmod(programFolder().c_str(), 0755);
    EXPECT_EQ(readFile(iniPath()), content);
}

}  // namespace
}  // namespace velm::toolkit
