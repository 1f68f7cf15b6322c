// The picture classes of the report printing have the sizes their buttons and windows
// were laid out for.

#include "print/report_images.h"

#include "platform/gui/gui_test_app.h"

#include <gtest/gtest.h>

namespace velm::print {
namespace {

TEST(ReportImages, BitmapsAndIconsHaveTheirSizes)
{
    test::guiApplication();
    EXPECT_EQ(BMPMOVENEXT().size(), QSize(31, 19));
    EXPECT_EQ(BMPMOVEFIRST().size(), QSize(31, 19));
    EXPECT_EQ(BMPUPDATE().size(), QSize(31, 19));
    EXPECT_EQ(BMPDELETE().size(), QSize(20, 16));
    for (const QIcon& icon : {QIcon(ICOAPP()), QIcon(ICOCRWLIB()), QIcon(ICOLOGON4()), QIcon(ICOERRWAR())}) {
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));
    }
}

}  // namespace
}  // namespace velm::print
