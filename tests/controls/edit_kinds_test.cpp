// The file, search and timer edits and their buttons.

#include <gtest/gtest.h>
#include <QTest>

#include "controls/edit_kinds.h"
#include "platform/gui/gui_test_app.h"
#include "support/file_dialogs_opened.h"
#include "support/focus_waits.h"
#include "platform/gui/method_target.h"
#include "platform/gui/standard_dialogs.h"

namespace velm::test {
namespace {

using namespace velm::controls;

// Tests the file, search and date edits, each with a companion button in OBUTTON, and the
// stopwatch edit, all as children of one SearchWindow. File dialogs are answered or counted by
// test hooks, searches are recorded in the window, and the calendar is closed from a callback, so
// no test waits for a person. The stopwatch reads a clock that the test moves by hand.
// EditKindsApplicationFirst is a base of the fixture so that guiApplication runs before the window
// member is built.
struct EditKindsApplicationFirst {
    EditKindsApplicationFirst() { guiApplication(); }
};

// Serves as both the parent widget and the SearchOwner of the search edits.
class SearchWindow : public QWidget, public SearchOwner {
public:
    std::vector<std::string> searched;
    // Any name but sleSearch gets false, which the step with SYMMETHOD "other" relies on.
    bool hasSearchMethod(std::string_view name) const override { return gui::sameSymbol(name, "sleSearch"); }
    // Keeps only the text, so the list tells what was searched and how often, not by which edit or
    // method name.
    void callSearchMethod(std::string_view, SEARCHSLE&, const std::string& text) override
    {
        searched.push_back(text);
    }
};

class EditKindsTest : public ::testing::Test, EditKindsApplicationFirst {
protected:
    EditKindsTest()
    {
        window.resize(400, 200);
        window.show();
    }
    // The tests' edits are locals and go before the window does, so it never deletes them as its
    // children.
    SearchWindow window;
};

TEST_F(EditKindsTest, FileEditWithItsFolderButton)
{
    PBFILESLE edit(&window, 1, {100, 50}, {200, 22});
    // The edit gives up 30 of its 200 pixels to the button, which starts two pixels after it: 100
    // + 170 + 2 = 272.
    EXPECT_EQ(edit.width(), 170);
    ASSERT_NE(edit.OBUTTON, nullptr);
    EXPECT_EQ(edit.OBUTTON->geometry(), QRect(272, 50, 30, 23));

    std::vector<gui::FileDialogRequest> asked;
    // The hook captures this by reference, so a later assignment changes what the next dialog
    // returns.
    gui::FileDialogAnswer answer{.accepted = true, .path = "/data/turnier/NENNUNG.DBF"};
    gui::StandardDialogHooks answers;
    answers.open = [&](const gui::FileDialogRequest& r) {
        asked.push_back(r);
        return answer;
    };
    gui::ScopedStandardDialogHooks hooks(answers);
    edit.setTEXTVALUE("alt.dbf");
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(asked.size(), 1u);
    // The dialog is asked to start from the text in the edit.
    EXPECT_EQ(asked[0].fileName, "alt.dbf");
    ASSERT_EQ(asked[0].filters.size(), 1u);
    EXPECT_EQ(asked[0].filters[0].pattern, "*.*");
    EXPECT_EQ(asked[0].filters[0].description, "All FIles");
    EXPECT_EQ(edit.TEXTVALUE(), "/data/turnier/NENNUNG.DBF");

    answer = {};  // cancelled: the text stays
    QTest::mouseClick(edit.OBUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(edit.TEXTVALUE(), "/data/turnier/NENNUNG.DBF");

    edit.setREADONLY(true);  // the button opens nothing; the edit itself still does
    QTest::mouseClick(edit.OBUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(asked.size(), 2u);
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(EditKindsTest, SearchEditCallsTheOwnersSearchMethod)
{
    SEARCHSLE edit(&window, 1, {10, 10}, {150, 22});
    edit.setTEXTVALUE("Meier");
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(edit.OBUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window.searched, (std::vector<std::string>{"Meier", "Meier"}));
    edit.setREADONLY(true);
    QTest::mouseClick(edit.OBUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    // Of the button click and the double-click on the read-only edit only one searches: 2 + 1 = 3.
    EXPECT_EQ(window.searched.size(), 3u);
    edit.SYMMETHOD = "other";  // an owner without that method is not called
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window.searched.size(), 3u);
}

// Each companion button takes the focus by Tab, shows it, and acts on Space and Enter as on a
// click; the search edit searches on Enter.
TEST_F(EditKindsTest, CompanionButtonsActOnSpaceAndEnterAndShowTheFocus)
{
    // Tab moves the focus only in an active window, so the test stops here if the window does not
    // become active.
    window.activateWindow();
    ASSERT_TRUE(test::becomesActive(&window));
    FileDialogsOpened files;
    PBFILESLE file(&window, 1, {10, 10}, {150, 22});
    SEARCHSLE search(&window, 2, {10, 40}, {150, 22});
    DATESLE date(&window, 3, {10, 70}, {150, 22});
    search.setTEXTVALUE("Meier");
    // The fixture's window is visible already, and a child added to a visible parent stays hidden
    // until it is shown itself. Hidden widgets would be left out by Tab.
    for (QWidget* w : {static_cast<QWidget*>(&file), file.OBUTTON.data(), static_cast<QWidget*>(&search),
                       search.OBUTTON.data(), static_cast<QWidget*>(&date), date.OBUTTON.data()})
        w->show();

    file.setFocus();
    QTest::keyClick(&file, Qt::Key_Tab);
    ASSERT_TRUE(test::focusComesTo(file.OBUTTON));
    QTest::keyClick(file.OBUTTON, Qt::Key_Space);
    EXPECT_EQ(files.count, 1);
    QTest::keyClick(file.OBUTTON, Qt::Key_Return);
    EXPECT_EQ(files.count, 2);

    QTest::keyClick(file.OBUTTON, Qt::Key_Tab);
    ASSERT_TRUE(test::focusComesTo(&search));
    // The first of the two searches expected below; Space on the button makes the second.
    QTest::keyClick(&search, Qt::Key_Return);
    QTest::keyClick(&search, Qt::Key_Tab);
    ASSERT_TRUE(test::focusComesTo(search.OBUTTON));
    // Taken while the button has the focus, to be compared with its picture after Tab has moved
    // on.
    const QImage focused = search.OBUTTON->grab().toImage();
    QTest::keyClick(search.OBUTTON, Qt::Key_Space);
    EXPECT_EQ(window.searched, (std::vector<std::string>{"Meier", "Meier"}));

    QTest::keyClick(search.OBUTTON, Qt::Key_Tab);
    EXPECT_NE(search.OBUTTON->grab().toImage(), focused) << "the focus does not show";
    ASSERT_TRUE(test::focusComesTo(&date));
    QTest::keyClick(&date, Qt::Key_Tab);
    ASSERT_TRUE(test::focusComesTo(date.OBUTTON));
    bool opened = false;
    whenModal([&opened](QWidget* modal) {
        // Asks by class name, namespaces included, so the dialog's type need not be known here.
        // Closing the dialog ends its modal run.
        opened = modal->inherits("velm::controls::DLGPECALENDAR");
        modal->close();
    });
    QTest::keyClick(date.OBUTTON, Qt::Key_Space);
    (void)QTest::qWaitFor([&opened] { return opened; }, test::kWindowPatienceMs);
    EXPECT_TRUE(opened);
}

TEST_F(EditKindsTest, StopwatchStylesWithAnInjectedClock)
{
    TIMERSLE watch(&window, 1, {10, 10}, {100, 22});
    double seconds = 36000;  // 10:00:00
    // The clock captures seconds by reference, so each change to it below passes time for the
    // stopwatch at its next reading.
    watch.setClock([&] { return seconds; });
    watch.START();
    EXPECT_EQ(watch.TEXTVALUE(), "0");
    seconds += 70;
    watch.TIMER();
    EXPECT_EQ(watch.TEXTVALUE(), "70");
    watch.STOP();
    watch.STOP();  // stopped already: nothing changes
    EXPECT_EQ(watch.secondsDone(), 70);
    seconds += 500;  // stopped time does not count
    // START after STOP goes on from the 70 seconds done; only RESET goes back to zero.
    watch.START();
    EXPECT_EQ(watch.TEXTVALUE(), "70");
    watch.START();  // running already
    seconds += 20;
    struct Case {
        int style;
        const char* expected;
    };
    // The count is 70 + 20 = 90 seconds. Style 1 shows seconds, 2 whole minutes, 3 minutes with
    // two decimals, and 0 the time of day: 36000 + 70 + 500 + 20 = 36590 seconds, which is
    // 10:09:50.
    for (const Case& c : {Case{1, "90"}, Case{2, "1"}, Case{3, "1.50"}, Case{0, "10:09:50"}}) {
        watch.setSTYLE(c.style);
        watch.TIMER();
        EXPECT_EQ(watch.TEXTVALUE(), c.expected) << c.style;
    }
    watch.setSTYLE(2);
    // 59 seconds show as 0 minutes, so style 2 cuts off and does not round.
    seconds -= 31;  // 59 seconds in all
    watch.TIMER();
    EXPECT_EQ(watch.TEXTVALUE(), "0");
    watch.RESET();
    EXPECT_FALSE(watch.running());
    EXPECT_EQ(watch.TEXTVALUE(), "0");
    EXPECT_EQ(watch.VALUE(), dbs::FieldValue(0.0));
}

// What the stopwatch counts is a number its callers can compute with; the time of day is
// its text.
TEST_F(EditKindsTest, TheStopwatchValueIsANumber)
{
    TIMERSLE watch(&window, 1, {10, 10}, {100, 22});
    double seconds = 36000;
    watch.setClock([&] { return seconds; });
    watch.START();
    seconds += 70;
    struct Case {
        int style;
        dbs::FieldValue expected;
    };
    // 70 seconds are 1 whole minute in style 2 and 70 / 60 = 1.17 in style 3. Style 0 gives a
    // string and the others a double, and the comparison covers the type as well.
    for (const Case& c : {Case{1, 70.0}, Case{2, 1.0}, Case{3, 1.17}, Case{0, std::string("10:01:10")}}) {
        watch.setSTYLE(c.style);
        watch.TIMER();
        EXPECT_EQ(watch.VALUE(), c.expected) << c.style;
    }
}

// The edit buttons act on a release of the left button only, as push buttons do; a right or
// middle button's release opens nothing.
TEST_F(EditKindsTest, CompanionButtonsActOnTheLeftButtonOnly)
{
    FileDialogsOpened files;
    PBFILESLE file(&window, 1, {10, 10}, {150, 22});
    SEARCHSLE search(&window, 2, {10, 40}, {150, 22});
    search.setTEXTVALUE("Meier");
    for (QWidget* w : {static_cast<QWidget*>(&file), file.OBUTTON.data(), static_cast<QWidget*>(&search),
                       search.OBUTTON.data()})
        w->show();
    for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(file.OBUTTON, other, {}, QPoint(5, 5));
        QTest::mouseClick(search.OBUTTON, other, {}, QPoint(5, 5));
    }
    EXPECT_EQ(files.count, 0);
    EXPECT_TRUE(window.searched.empty());
    // The same position with the left button does act, so the zero counts above are not due to
    // clicks that missed.
    QTest::mouseClick(file.OBUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(search.OBUTTON, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(files.count, 1);
    EXPECT_EQ(window.searched, std::vector<std::string>{"Meier"});
}

}  // namespace
}  // namespace velm::test
