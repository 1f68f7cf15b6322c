// Writes pictures of the sample dialog and of the main window for the developers' own
// review. They are not compared with anything; the test only checks that the files exist
// and show something. Set VELM_SCREENSHOT_DIR to keep them; otherwise they go to a
// temporary folder that is removed afterwards.

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <memory>

#include "platform/gui/data_window.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/list_items.h"
#include "platform/gui/menu.h"
#include "platform/gui/sample_dialog.h"
#include "platform/gui/shell_window.h"
#include "support/temp_folders.h"

namespace velm::test {
namespace {

// A flat list in which each popup() opens a menu and the next endPopup() closes it, so the two
// must stay balanced. Some literals are split after \xfc because the f that follows is a hex digit
// and would be read as part of the escape. The ids 28368, 32001 and 28370 come back in kTools,
// which ties those buttons to the same commands.
const gui::MenuItemSpec kScreenshotsItems[] = {
    gui::popup("&Stammdaten", 28361, "FILE"),
    gui::item("&Veranstaltung", "", 32001, "VASTAMM"),
    gui::item("E&xit", "ALT+F4", 28368, "FILEEXIT"),
    gui::endPopup(),
    gui::popup("Pr\xfc"
               "fungen",
               28369,
               "_PR\xdc"
               "FUNGEN"),
    gui::item("Pr\xfc"
              "fung bearbeiten/\xf6"
              "ffnen",
              "", 28370, "PROPEN"),
    gui::endPopup(),
    gui::popup("&Help", 28377, "HELP"),
    gui::item("&About...", "", 32031, "HELPABOUT"),
    gui::endPopup(),
};
// clang-format off
const gui::ToolBarItemSpec kTools[] = {
    {.picture = 3, .id = 28368, .title = "Ende", .tooltip = "Anwendung beenden", .subBand = true},
    {.picture = 109, .id = 32001, .title = "Veranstaltung", .subBand = true},
    {.picture = 89, .id = 28370, .title = "Pr\xfc" "fungen", .subBand = true},
    {.picture = 125, .id = 28372, .title = "Datenausgabe", .subBand = true},
    {.picture = 120, .id = 28378, .title = "Hilfe"},
};
// clang-format on
const gui::MenuSpec kScreenshotsMenu{
    .name = "EmptyShellMenu", .items = kScreenshotsItems, .toolBar = gui::ToolBarSpec{true, 96, kTools}};

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        guiApplication();
        // qgetenv() gives an empty array for an unset variable as well as for an empty one, so
        // both lead to the temporary folder.
        const QByteArray wanted = qgetenv("VELM_SCREENSHOT_DIR");
        folder =
            wanted.isEmpty() ? QString::fromStdString(temp.path().string()) : QString::fromLocal8Bit(wanted);
        // Creates missing parent folders too and accepts a folder that already exists.
        QDir().mkpath(folder);
    }

    // Saves the picture and loads it again, so the check covers the file and not just the pixmap
    // in memory. A failed ASSERT leaves only this helper; the test goes on to its next picture.
    void expectPicture(const QString& name, const QPixmap& picture)
    {
        const QString path = folder + u'/' + name;
        ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // Not one flat colour: something was drawn.
        const QRgb first = image.pixel(0, 0);
        // Compares every third pixel of every third row (0, 3, 6 and so on) with the top left one
        // and stops at the first difference. A picture in one colour is the case that runs through
        // the whole grid.
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; y += 3)
            for (int x = 0; x < image.width() && !varied; x += 3)
                varied = image.pixel(x, y) != first;
        EXPECT_TRUE(varied) << path.toStdString();
    }

    // A member, so the folder lasts until the test is over and both pictures can be read back from
    // it.
    TempDir temp;
    QString folder;
};

TEST_F(Screenshots, SampleDialogAndMainWindow)
{
    // Modeless, so that showing the dialog returns and the test can go on to take the picture.
    SampleDialog dialog(nullptr, gui::DialogMode::Modeless);
    auto* list = dialog.control<QListWidget>("LISTE");
    // The names are given out of alphabetical order, while LISTE has the Sorted style.
    for (const char* name : {"Fr\xfchjahrspr\xfc"
                             "fung[S000000003]",
                             "Abzeichentag[S000000001]", "Herbstlehrgang[S000000002]"})
        gui::addListItem(list, name);
    dialog.setControlText("AKTIV", "S000000001 - Abzeichentag-01.06.2026");
    dialog.showModeless();
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    expectPicture(QStringLiteral("sample_dialog.png"), dialog.grab());

    gui::ShellWindow shell;
    // The menu spec also carries the tool bar, so this one call supplies both.
    shell.setShellMenu(std::make_unique<gui::Menu>(kScreenshotsMenu));
    shell.setWindowTitle(QStringLiteral("Velm"));
    shell.resize(1000, 700);
    auto* child = new gui::DataWindow;
    // The child window shows the same form as the dialog above, so the two pictures can be
    // compared by eye.
    child->setForm(kSampleDialog);
    shell.addChild(child);
    shell.setStatusMessage("Bereit");
    shell.show();
    QCoreApplication::processEvents();
    expectPicture(QStringLiteral("main_window.png"), shell.grab());
}

}  // namespace
}  // namespace velm::test
