// The hover data window that hooks the keys of its data browser.

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "controls/hover_browse_key_window.h"
#include "platform/gui/gui_test_app.h"
#include "support/array_row_source.h"
#include "toolkit/browse_key_recorders.h"

namespace velm::test {
namespace {

const gui::ColumnSpec kNameColumn[] = {{.field = "NAME", .caption = "Name", .width = 20}};

using BrowsingHoverWindow = KeyRecordingWindow<controls::MYHOVERDATAWINDOW>;

TEST(HoverBrowseKeyWindowTest, HookedBrowserAsksTheWindowFirst)
{
    guiApplication();
    ArrayRowSource source({"NAME"}, {{"Anna"}, {"Bernd"}, {"Clara"}});
    BrowsingHoverWindow window;
    auto* browser = new RecordingBrowser(&window);
    browser->setOwner(&window);
    browser->setSource(&source, kNameColumn);
    (new QVBoxLayout(&window))->addWidget(browser);
    // The browser of a nested window belongs to that window.
    auto* nested = new controls::MYHOVERDATAWINDOW(&window);
    auto* nestedBrowser = new RecordingBrowser(nested);
    nestedBrowser->setOwner(nested);
    window.show();

    pressKey(browser, Qt::Key_Delete);  // not hooked yet: the browser has it
    EXPECT_EQ(browser->seen, std::vector<int>{Qt::Key_Delete});
    EXPECT_TRUE(window.keysDown.empty());

    EXPECT_EQ(window.HANDLEBROWSEKEYS(), &window);
    window.HANDLEBROWSEKEYS();  // installs nothing more
    EXPECT_EQ(window.browseKeyHook().hookedBrowser(), browser);

    pressKey(browser, Qt::Key_Delete);
    pressKey(browser, Qt::Key_Down);
    EXPECT_EQ(window.keysDown, (std::vector<int>{Qt::Key_Delete, Qt::Key_Down}));  // each key asked once
    EXPECT_EQ(window.keysUp, 2);
    EXPECT_EQ(browser->seen,
              (std::vector<int>{Qt::Key_Delete, Qt::Key_Down}));  // the second Delete swallowed
    EXPECT_EQ(source.currentRow(), 1);

    pressKey(nestedBrowser, Qt::Key_Delete);
    EXPECT_EQ(nestedBrowser->seen, std::vector<int>{Qt::Key_Delete});
    EXPECT_EQ(window.keysDown.size(), 2u);

    window.offersKeys = false;  // offering nothing: the browser behaves as before
    pressKey(browser, Qt::Key_Delete);
    EXPECT_EQ(browser->seen.back(), Qt::Key_Delete);
}

}  // namespace
}  // namespace velm::test
