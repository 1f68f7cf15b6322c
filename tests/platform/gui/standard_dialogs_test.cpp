// The file and folder dialogs take the name typed into their name field whole: Qt's own
// reading of double quotes as a list of names would look for "1" between the quotes, and
// would grey the dialog's button for it.

#include "platform/gui/standard_dialogs.h"

#include "gui_test_app.h"
#include "support/box_recorder.h"
#include "support/file_dialog_typing.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace velm::gui {
namespace {

namespace fs = std::filesystem;

TEST(FolderDialog, AFolderNameWithQuotesIsTakenWhole)
{
    test::guiApplication();
    test::TempDir root;
    const fs::path chosen = root / "Fr \"1\" & (x)";
    fs::create_directories(chosen);
    test::FileDialogTyping typing(root.path(), QStringLiteral("Fr \"1\" & (x)"));
    test::BoxRecorder boxes;
    EXPECT_EQ(folderDialog({}), chosen.string()) << boxes.captionsAndTexts();
    EXPECT_FALSE(typing.cancelled);
    EXPECT_EQ(typing.qtBoxes, 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Confirmed by a click on the dialog's button rather than by Return: the button is usable for
// such a name in the open, the save and the folder dialog alike.
TEST(FileDialogs, TheButtonTakesANameWithQuotesWhole)
{
    test::guiApplication();
    test::TempDir root;
    fs::create_directories(root / "sub dir" / "Ordner \"2\"");
    std::ofstream(root / "sub dir" / "Fr \"1\" & (x).zip") << "x";
    struct Case {
        const char* what;
        QString typed;
        std::function<std::string()> run;
        fs::path expected;
    };
    const Case cases[] = {
        {"open", QStringLiteral("sub dir/Fr \"1\" & (x).zip"), [] { return openFileDialog({}).path; },
         root / "sub dir" / "Fr \"1\" & (x).zip"},
        {"save", QStringLiteral("sub dir/Neu \"3\".zip"), [] { return saveAsDialog({}).path; },
         root / "sub dir" / "Neu \"3\".zip"},
        {"folder", QStringLiteral("sub dir/Ordner \"2\""), [] { return folderDialog({}); },
         root / "sub dir" / "Ordner \"2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FileDialogTyping typing(root.path(), c.typed, test::FileDialogTyping::Confirm::AcceptButton);
        test::BoxRecorder boxes;
        EXPECT_EQ(c.run(), c.expected.string()) << boxes.captionsAndTexts();
        EXPECT_FALSE(typing.acceptGrey);
        EXPECT_FALSE(typing.cancelled);
        EXPECT_EQ(typing.qtBoxes, 0);
    }
}

}  // namespace
}  // namespace velm::gui
