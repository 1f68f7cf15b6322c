/*
 * Exercises a registry kept in files, one for each root, through classes bound to the user's root,
 * the machine's root or a root of choice. Calls name a sub-key and a value, return an error code
 * or the value itself, and leave the code of the last call in LASTERROR. The folder of the files
 * is a global setting: the fixture points it into a temporary folder for each test and clears it
 * afterwards. Several tests write with one object and read with another, or prepare and inspect
 * the files directly, to show what is really stored.
 */
#include "toolkit/registry.h"

#include "platform/win/user_folders.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <fstream>

namespace velm::toolkit {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { setRegistryFolder(dir.path() / "registry"); }
    // Runs before the fixture's members are destroyed, so the global setting stops pointing into
    // the temporary folder before that object goes.
    void TearDown() override { setRegistryFolder({}); }

    // Places a machine-wide root file, as an administrator would provide it.
    void writeMachineRoot(std::string_view content)
    {
        fs::create_directories(dir / "registry");
        // Binary mode keeps the line ends as written on every platform. The stream is a temporary,
        // so it is closed and its content written out by the end of this statement.
        std::ofstream(dir / "registry" / "HKEY_LOCAL_MACHINE.reg", std::ios::binary) << content;
    }

    test::TempDir dir;
};

TEST_F(RegistryTest, BuildsFullSubkeys)
{
    // Blanks and backslashes are stripped from the ends of both parts, then the parts are joined
    // by one backslash. An empty part adds no separator: "SOFTWARE" with "\" stays "SOFTWARE".
    struct Case {
        const char* working;
        const char* subkey;
        const char* expected;
    } cases[] = {
        {"", "  \\SOFTWARE\\Dunap\\  ", "SOFTWARE\\Dunap"},
        {"", "", ""},
        {"", "   ", ""},
        {"", "\\", ""},
        {"SOFTWARE", "\\\\Dunap\\\\", "SOFTWARE\\Dunap"},
        {"SOFTWARE", "", "SOFTWARE"},
        {"SOFTWARE", "\\", "SOFTWARE"},
        {"", "A\\\\B", "A\\\\B"},  // inner backslashes stay
        {" \\SOFTWARE\\Dunap\\ ", "WindowPlacement", "SOFTWARE\\Dunap\\WindowPlacement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.working) + " + " + c.subkey);
        CLASS_HKCU registry;
        registry.WORKING_SUBKEY(c.working);
        EXPECT_EQ(registry.BUILD_FULL_SUBKEY(c.subkey), c.expected);
    }
}

TEST_F(RegistryTest, RootAssignment)
{
    _CLASS_REGISTRY registry;
    EXPECT_EQ(registry.HKEY(), RegistryRoot::LocalMachine);
    EXPECT_EQ(registry.HKEY(RegistryRoot::Users), RegistryRoot::Users);
    // The root was Users just before, so LocalMachine is a true fallback for a root that is not
    // accepted, not the previous choice kept. The setter returns the root now in force.
    EXPECT_EQ(registry.HKEY(RegistryRoot::PerformanceData), RegistryRoot::LocalMachine);
    EXPECT_EQ(registry.HKEY(static_cast<RegistryRoot>(42)), RegistryRoot::LocalMachine);

    CLASS_HKCU user;
    // The classes bound to one root refuse another: None is the answer, and the next line shows
    // the root unchanged.
    EXPECT_EQ(user.HKEY(RegistryRoot::LocalMachine), RegistryRoot::None);
    EXPECT_EQ(user.HKEY(), RegistryRoot::CurrentUser);
    EXPECT_EQ(CLASS_HKCR().HKEY(), RegistryRoot::ClassesRoot);
    EXPECT_EQ(CLASS_HKLM().HKEY(), RegistryRoot::LocalMachine);
}

TEST_F(RegistryTest, ValuesKeepTheirTypesAcrossObjects)
{
    const std::string key = "SOFTWARE\\Dunap\\WindowPlacement\\ERGDAT";
    {
        // This object is gone before the reading one is made, so the values must come from the
        // store and not from the object.
        CLASS_HKCU registry;
        // The trailing blanks do not survive: the text reads back as "1".
        EXPECT_EQ(registry.WRITESTRING(key, "Set", "1  "), 0);
        EXPECT_EQ(registry.WRITEINT(key, "length", 44), 0);
        // Tabs and line breaks also separate fields and entries in a root file, and a backslash is
        // doubled there. Such a name and text come back whole only if they are escaped on the way.
        EXPECT_EQ(registry.WRITESTRING(key, "Text\tWith\nBreaks", "a\\b\tc\r\nd"), 0);
    }
    CLASS_HKCU registry;
    // Names of keys and values are found whatever their case.
    EXPECT_EQ(registry.GETSTRING("software\\dunap\\windowplacement\\ergdat", "SET"), "1");
    EXPECT_EQ(registry.GETINT(key, "length"), 44);
    EXPECT_EQ(registry.GETSTRING(key, "Text\tWith\nBreaks"), "a\\b\tc\r\nd");

    EXPECT_EQ(registry.GETINT(key, "Set"), 0);         // a text read as a number
    EXPECT_EQ(registry.LASTERROR(), 0);                // "1" and its NUL fit into four bytes
    EXPECT_EQ(registry.GETSTRING(key, "length"), "");  // a number read as text
    EXPECT_EQ(registry.LASTERROR(), 0);
    // The empty result alone does not tell a missing value from a number read as text; only
    // LASTERROR does. It has to be read before the next call replaces it.
    EXPECT_EQ(registry.GETSTRING(key, "missing"), "");
    EXPECT_EQ(registry.LASTERROR(), regerror::kFileNotFound);
    EXPECT_EQ(registry.GETINT("SOFTWARE\\Nowhere", "length"), 0);
    EXPECT_EQ(registry.LASTERROR(), regerror::kFileNotFound);
}

TEST_F(RegistryTest, LongTextsAreCutTo2046Characters)
{
    CLASS_HKCU registry;
    // The write takes all 3000 characters without an error; the shorter text shows only on
    // reading.
    ASSERT_EQ(registry.WRITESTRING("Long", "Text", std::string(3000, 't')), 0);
    EXPECT_EQ(registry.GETSTRING("Long", "Text"), std::string(2046, 't'));
}

TEST_F(RegistryTest, KeysAndSubkeyLists)
{
    CLASS_HKCU registry;
    ASSERT_EQ(registry.CREATEKEY("SOFTWARE\\Dunap\\Leaf"), 0);
    // An existing key without sub-keys and a missing key both give an empty list, told apart by
    // LASTERROR.
    EXPECT_TRUE(registry.GET_SUBKEY_VALUENAMES("SOFTWARE\\Dunap\\Leaf").empty());
    EXPECT_EQ(registry.LASTERROR(), 0);
    EXPECT_TRUE(registry.GET_SUBKEY_VALUENAMES("SOFTWARE\\Missing").empty());
    EXPECT_EQ(registry.LASTERROR(), regerror::kFileNotFound);

    registry.WRITEINT("SOFTWARE\\Dunap\\zeta", "n", 1);
    // Writing creates the whole path, so Alpha exists only as the parent of Deeper. The list below
    // names direct sub-keys alone, hence Alpha without Deeper, and is sorted rather than in order
    // of creation.
    registry.WRITEINT("SOFTWARE\\Dunap\\Alpha\\Deeper", "n", 2);
    EXPECT_EQ(registry.GET_SUBKEY_VALUENAMES("SOFTWARE\\Dunap"), (Names{"Alpha", "Leaf", "zeta"}));
    EXPECT_EQ(registry.GET_SUBKEY_VALUENAMES(""), (Names{"SOFTWARE"}));

    ASSERT_EQ(registry.CREATEKEY("SOFTWARE\\Dunap\\zeta"), 0);  // existing key: values stay
    EXPECT_EQ(registry.GETINT("SOFTWARE\\Dunap\\zeta", "n"), 1);
}

TEST_F(RegistryTest, WorkingSubkeyIsTheTargetOfAnEmptySubkey)
{
    CLASS_HKCU registry;
    ASSERT_EQ(registry.CREATEKEY("SOFTWARE\\Dunap\\WindowPlacement\\ERGDAT"), 0);
    // The working sub-key belongs to this object, and its closing backslash is dropped. The other
    // object below has none and must give the full path to reach the same value.
    registry.WORKING_SUBKEY("SOFTWARE\\Dunap\\WindowPlacement\\NEWWIN\\");
    ASSERT_EQ(registry.WRITESTRING("", "Set", "0"), 0);  // creates the working sub-key
    CLASS_HKCU other;
    EXPECT_EQ(other.GETSTRING("SOFTWARE\\Dunap\\WindowPlacement\\NEWWIN", "Set"), "0");
}

TEST_F(RegistryTest, Removals)
{
    CLASS_HKCU registry;
    registry.WRITESTRING("A\\B", "v", "1");
    registry.WRITESTRING("A\\B", "w", "2");
    EXPECT_EQ(registry.DELETEVALUENAME("A\\B", "V"), 0);
    EXPECT_EQ(registry.GETSTRING("A\\B", "v"), "");
    EXPECT_EQ(registry.GETSTRING("A\\B", "w"), "2");
    // The value went under the name "V", so deleting "v" now finds nothing. A missing key gives
    // the same code as a missing value.
    EXPECT_EQ(registry.DELETEVALUE("A\\B", "v"), regerror::kFileNotFound);
    EXPECT_EQ(registry.DELETEVALUE("A\\Missing", "v"), regerror::kFileNotFound);

    EXPECT_EQ(registry.DELETESUBKEY("A"), regerror::kAccessDenied);  // it still has B
    // B still holds the value w: values do not keep a key from being deleted, sub-keys do. A can
    // therefore go only after B.
    EXPECT_EQ(registry.DELETESUBKEY("A\\B"), 0);
    EXPECT_EQ(registry.DELETESUBKEY("A\\B"), regerror::kFileNotFound);
    EXPECT_EQ(registry.DELETESUBKEY("A"), 0);
    EXPECT_TRUE(registry.GET_SUBKEY_VALUENAMES("").empty());
    EXPECT_EQ(registry.FLUSH(), 0);
}

TEST_F(RegistryTest, MachineWideRootIsReadOnly)
{
    // After the heading line, K opens a key, and the S (text) and D (number) lines below it belong
    // to that key. Each pair of backslashes in the file stands for one. The last two lines do not
    // fit this form and must not keep the entries before them from being read.
    writeMachineRoot(
        "VELM-REGISTRY 1\nK\tSOFTWARE\\\\Vendor\nS\tPath\tC:\\\\Vendor\nD\tLevel\t3\n"
        "garbage line\nD\tBroken\n");
    CLASS_HKLM machine;
    EXPECT_EQ(machine.GETSTRING("SOFTWARE\\Vendor", "Path"), "C:\\Vendor");
    EXPECT_EQ(machine.GETINT("SOFTWARE\\Vendor", "Level"), 3);
    EXPECT_EQ(machine.WRITESTRING("SOFTWARE\\Vendor", "Path", "X"), regerror::kAccessDenied);
    EXPECT_EQ(machine.CREATEKEY("SOFTWARE\\New"), regerror::kAccessDenied);
    EXPECT_EQ(machine.DELETEVALUE("SOFTWARE\\Vendor", "Path"), regerror::kAccessDenied);
    EXPECT_EQ(machine.DELETESUBKEY("SOFTWARE\\Vendor"), regerror::kAccessDenied);
    // The refused calls must also have left the stored value as it was.
    EXPECT_EQ(machine.GETSTRING("SOFTWARE\\Vendor", "Path"), "C:\\Vendor");

    CLASS_HKCU user;  // the user's root is another file
    EXPECT_EQ(user.GETSTRING("SOFTWARE\\Vendor", "Path"), "");
}

TEST_F(RegistryTest, ForeignFileReadsAsAnEmptyRootAndIsKept)
{
    // The file lacks the heading line, so nothing in it is taken as a key, not even its K line.
    // Writing is refused rather than replacing a file that belongs to something else.
    fs::create_directories(dir / "registry");
    const fs::path file = dir / "registry" / "HKEY_CURRENT_USER.reg";
    std::ofstream(file) << "not ours\nK\tA\n";
    CLASS_HKCU registry;
    EXPECT_TRUE(registry.GET_SUBKEY_VALUENAMES("").empty());
    EXPECT_EQ(registry.WRITESTRING("A", "v", "1"), regerror::kBadDatabase);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not ours\nK\tA\n");
}

// A registry folder that cannot be made (a file stands in its path) takes no write: each
// writing call answers that it could not write, and nothing reads as stored.
TEST_F(RegistryTest, AFolderThatCannotBeMadeRefusesEveryWrite)
{
    // A folder cannot be created below a plain file, which makes the failure certain without
    // touching access rights.
    std::ofstream(dir / "blocker") << "a file, not a folder";
    setRegistryFolder(dir / "blocker" / "registry");
    CLASS_HKCU registry;
    EXPECT_EQ(registry.WRITESTRING("A", "v", "1"), regerror::kCantWrite);
    EXPECT_EQ(registry.WRITEINT("A", "n", 1), regerror::kCantWrite);
    EXPECT_EQ(registry.CREATEKEY("B"), regerror::kCantWrite);
    // The refused value must not linger in memory and read as if it had been stored.
    EXPECT_EQ(registry.GETSTRING("A", "v"), "");
    EXPECT_TRUE(fs::is_regular_file(dir / "blocker"));
}

// Without a folder of its own the registry lives in the user's application-data folder,
// beside the other programs' settings files.
TEST_F(RegistryTest, DefaultFolderIsTheUsersApplicationDataFolder)
{
    // Undoes the folder chosen in SetUp, so that the user's folders decide.
    setRegistryFolder({});
    win::userFolders().applicationData = dir / "AppData";
    CLASS_HKCU user;
    EXPECT_EQ(user.WRITESTRING("SOFTWARE\\Vendor", "Path", "C:\\Vendor"), regerror::kSuccess);
    // These folders are global too, and TearDown resets only the registry folder, so they are put
    // back here.
    win::userFolders() = {};
    EXPECT_TRUE(fs::exists(dir / "AppData" / "registry" / "HKEY_CURRENT_USER.reg"));
}

}  // namespace
}  // namespace velm::toolkit
