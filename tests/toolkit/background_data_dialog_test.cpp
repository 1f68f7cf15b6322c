// The data dialog with the tiled background: it paints the bitmap from its top-left corner
// and binds its controls to a table server as every data dialog does.

#include <gtest/gtest.h>
#include <QImage>
#include <QLineEdit>

#include "platform/gui/rider_table_fixture.h"
#include "toolkit/background_windows.h"
#include "toolkit/image_resources.h"

namespace velm::test {
namespace {

// A form without controls in its upper left part, where the background shows.
// clang-format off
const gui::ControlSpec kNameOnly[] = {
    {.id = 1, .kind = gui::ControlKind::Edit, .name = "NAME", .x = 150, .y = 100, .width = 60, .height = 12},
};
// clang-format on
const gui::DialogSpec kNameForm{
    .name = "RIDERNAME", .caption = "Reiter", .width = 220, .height = 120, .controls = kNameOnly};

using BackgroundDataDialogTest = RiderTableTest;

TEST_F(BackgroundDataDialogTest, PaintsTheTiledBitmap)
{
    toolkit::BDATADIALOG dialog(kNameForm, nullptr, gui::DialogMode::Modeless);
    dialog.show();
    const QImage shot = dialog.grab().toImage();
    const QImage tile = toolkit::MAINBITMAP2().toImage();
    ASSERT_GE(shot.width(), 200);
    ASSERT_GE(shot.height(), 150);
    // Both directions repeat: points in the first tile and in the tiles right of and below it.
    for (int y = 0; y < 150; y += 13)
        for (int x = 0; x < 200; x += 17)
            EXPECT_EQ(shot.pixel(x, y), tile.pixel(x % 80, y % 79)) << x << "," << y;
}

TEST_F(BackgroundDataDialogTest, BindsLikeEveryDataDialog)
{
    dbs::DbServer riders(spec());
    riders.GOTO(2);
    toolkit::BDATADIALOG dialog(kRiderForm, nullptr, gui::DialogMode::Modeless);
    ASSERT_TRUE(dialog.Use(&riders));
    auto* name = dialog.control<QLineEdit>("NAME");
    EXPECT_EQ(name->text(), "Anna");
    riders.SKIP(1);
    EXPECT_EQ(name->text(), "Berta");
    name->setText("Bertha");
    leave(name);
    EXPECT_EQ(onDisk(3, "NAME"), dbs::FieldValue(std::string("Bertha    ")));
    EXPECT_FALSE(riders.isLocked(3));
}

}  // namespace
}  // namespace velm::test
