// The folder dialog takes the name typed into its name field whole: Qt's own reading of
// double quotes as a list of names would look for the folder "1" between the quotes.

#include "platform/gui/standard_dialogs.h"

#include "gui_test_app.h"
#include "support/box_recorder.h"
#include "support/file_dialog_typing.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velm::gui
