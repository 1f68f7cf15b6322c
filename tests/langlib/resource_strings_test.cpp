/*
 * Checks looking up texts by number in the shared module this build produced. A test that needs
 * the module copies it into the program folder first; the look-up then answers the module's text
 * or, when the module, the number or the name does not fit, the default passed in. A missing,
 * damaged or removed file must therefore show as the default and not as an error.
 */
#include "langlib/resource_strings.h"
#include "langlib/string_table.h"

#include "platform/runtime/settings.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace velm::langlib {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDefault = "Vorgabe";

// The module of this build: in VELM_TEST_BIN when CTest sets it, else in the "bin" folder
// beside the test programs' folder.
fs::path builtModule()
{
    if (const char* bin = std::getenv("VELM_TEST_BIN"); bin && *bin)
        return fs::path(bin) / "LangDunap.so";
    std::error_code ec;
    // From the running program /b/tests/x this leads to /b/bin/LangDunap.so. An unreadable link
    // gives an empty path, which installModule() reports.
    const auto self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path().parent_path() / "bin" / "LangDunap.so";
}

class ResourceStrings : public test::IsolatedFolders {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it.
    void installModule()
    {
        const auto module = builtModule();
        ASSERT_TRUE(!module.empty() && fs::exists(module)) << "LangDunap.so not found at " << module;
        fs::copy_file(module, programFolder() / "LangDunap.so");
    }
};

TEST_F(ResourceStrings, TheModuleAnswersEveryNumberOfItsTable)
{
    installModule();
    for (auto n : langDunapTable().numbers())
        EXPECT_EQ(loadResourceString(kDefault, n, kLangDllName), langDunapTable().text(n)) << n;
}

TEST_F(ResourceStrings, TheModuleAnswersUmlautsAndTrailingBlanksUnchanged)
{
    installModule();
    EXPECT_EQ(loadResourceString(kDefault, 22000), "Anlegen eines neuen Geldeinganges");
    EXPECT_EQ(loadResourceString(kDefault, 19912), "\xC4nd&ern");
    EXPECT_EQ(loadResourceString(kDefault, 19950), "DavazAdo - Mannschaften - VA: ");
    EXPECT_EQ(loadResourceString(kDefault, 21015).size(), 124u);
}

TEST_F(ResourceStrings, NumbersTheModuleLacksGiveTheDefault)
{
    installModule();
    // 3001 is only in the main program's own copy.
    for (std::uint32_t n : {0u, 3001u, 10061u, 39926u, 4294967295u})
        EXPECT_EQ(loadResourceString(kDefault, n), kDefault) << n;
}

TEST_F(ResourceStrings, ModuleNamesCompareWithoutCaseAndDefaultToDll)
{
    installModule();
    // The expected text is split because a hex escape takes in every hex digit after it: \xFC
    // directly followed by f would be read as one number.
    for (const char* name : {"LANGDUNAP.DLL", "LangDunap.dll", "langdunap"})
        EXPECT_EQ(loadResourceString(kDefault, 22003, name),
                  "&Pr\xFC"
                  "fung")
            << name;
    for (const char* name : {"", "USER32.DLL", "LangDunap.so", "../LANGDUNAP.DLL", "/tmp/LANGDUNAP.DLL"})
        EXPECT_EQ(loadResourceString(kDefault, 22003, name), kDefault) << name;
}

TEST_F(ResourceStrings, TheModuleIsLookedForInTheProgramFolderOnly)
{
    EXPECT_EQ(moduleFileFor(kLangDllName), programFolder() / "LangDunap.so");
    // The built module lies in the build's bin folder, but not in the program folder.
    EXPECT_EQ(loadResourceString(kDefault, 22000), kDefault);
    EXPECT_EQ(loadResourceString("", 22000), "");
}

TEST_F(ResourceStrings, ADamagedModuleFileGivesTheDefault)
{
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // look-up.
    std::ofstream(programFolder() / "LangDunap.so") << "this is no shared object";
    EXPECT_EQ(loadResourceString(kDefault, 22000), kDefault);
}

TEST_F(ResourceStrings, EachLookUpOpensTheModuleAfresh)
{
    installModule();
    EXPECT_EQ(loadResourceString(kDefault, 21023), "DavazAdo - Richterarchiv");
    // A module kept loaded since the first look-up could still answer without its file.
    fs::remove(programFolder() / "LangDunap.so");
    EXPECT_EQ(loadResourceString(kDefault, 21023), kDefault);
}

}  // namespace
}  // namespace velm::langlib
