/*
 * Checks the dialog that gives a new event its number, either typed into two boxes and confirmed
 * with ANLEGEN or taken from a file through LVIMPORT. Both ways leave the whole number in CVANUM
 * and end the dialog with a result of their own, 1 for a typed number and 2 for a file, while a
 * refusal shows one message and leaves the controls usable. The file way looks at the exams table
 * first, then asks for a file, then calls the reader, which hands the number back to a check it is
 * given.
 */
#include "events/vanumdlg.h"

#include "event_test_support.h"
#include "support/refused_open.h"
#include "support/focus_waits.h"
#include "events/event_list.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/keyboard.h"
#include "platform/gui/standard_dialogs.h"

#include <QApplication>
#include <QLineEdit>

namespace velm::test {
namespace {

// Stands in for the federation's file reader: answers with a fixed number, or a reason.
class TestReader : public events::EventFileReader {
public:
    // The path is noted before anything can fail, so an empty path afterwards shows that the
    // dialog never got as far as the reader. A set failure is answered before the number is looked
    // at.
    rt::Result<std::string> readEventFile(const std::filesystem::path& file,
                                          const NumberCheck& acceptNumber) override
    {
        read = file;
        if (failure)
            return *failure;
        if (!acceptNumber(number))
            return rt::fail(rt::ErrorKind::InUse, "");
        return number;
    }
    std::string number = "S000000077";
    std::optional<rt::Error> failure;
    std::filesystem::path read;
};

class NumberDialog : public EventTest {
protected:
    // The dialog gets the reader as a bare pointer, so each test declares its reader first and
    // lets it outlive the dialog. Null is enough for tests that never call LVIMPORT.
    std::unique_ptr<events::VANUMDLG> dialog(events::EventFileReader* reader = nullptr)
    {
        return std::make_unique<events::VANUMDLG>(nullptr, host->dataHost(), reader);
    }
};

TEST_F(NumberDialog, TypedNumbersAreCheckedForCompletenessAndDuplicates)
{
    addEvent({{"VANUM", "S000000042"}});
    // This event is added with the extra flag, and its number is free again: below, 43 is accepted
    // while 42 is refused as present.
    addEvent({{"VANUM", "S000000043"}}, true);
    struct Case {
        const char* alpha;
        const char* number;
        std::string_view message;  // empty: accepted
    };
    // Eight characters are one too few, and a blank or empty prefix is incomplete as well. "s"
    // with 000000042 meets the stored S000000042, so case does not make a number new. "00000,4.4"
    // passes because its nine characters count, not its digits.
    const Case cases[] = {
        {"S", "", events::kIncompleteNumberText},
        {"S", "00000004", events::kIncompleteNumberText},
        {" ", "000000044", events::kIncompleteNumberText},
        {"", "000000044", events::kIncompleteNumberText},
        {"s", "000000042", events::kNumberExistsText},
        {"S", "000000043", ""},
        {"1", "000000044", ""},
        {"S", "00000,4.4", ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.alpha) + testCase.number);
        // An accepted number ends the dialog, so each case starts with a fresh one, whose prefix
        // is "S" again.
        auto numberDialog = dialog();
        EXPECT_EQ(numberDialog->controlText("ALPHA"), "S");
        numberDialog->setControlText("ALPHA", testCase.alpha);
        numberDialog->setControlText("NUMMER", testCase.number);
        BoxRecorder boxes;
        numberDialog->ANLEGEN();
        if (testCase.message.empty()) {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(numberDialog->dialogResult(), 1);
            EXPECT_EQ(numberDialog->CVANUM, std::string(testCase.alpha) + testCase.number);
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, testCase.message);
            EXPECT_TRUE(numberDialog->control("ANLEGEN")->isEnabled());
        }
    }
}

// Tab follows the numbers of the form: from the number to "Veranstaltung anlegen", then
// "Anlegen abbrechen", and "LV-Veranstaltungsdatei " last.
TEST_F(NumberDialog, ThePrefixTakesOneCharacterAndTheNumberNineAndTabFollowsTheNumbers)
{
    auto numberDialog = dialog();
    numberDialog->show();
    numberDialog->activateWindow();
    gui::processPendingEvents();
    auto* alpha = numberDialog->control<QLineEdit>("ALPHA");
    alpha->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::focusComesTo(alpha));
    // Puts the cursor behind the "S" with nothing selected. Typing over a selected "S" would
    // replace it and say nothing about the limit of one character.
    alpha->end(false);
    typeIntoFocus("12");  // after the "S" the dialog starts with
    EXPECT_EQ(alpha->text(), QStringLiteral("S"));
    // The tab moves on to NUMMER, where eleven digits are typed and the last two, "13", are
    // dropped.
    typeIntoFocus("\t12345678913");
    EXPECT_EQ(numberDialog->controlText("NUMMER"), "123456789");
    std::vector<std::string> order;
    // Focus starts in NUMMER, so three tabs visit the buttons and the fourth wraps round to ALPHA.
    for (int step = 0; step < 4; ++step) {
        typeIntoFocus("\t");
        order.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ANLEGEN", "ABBRUCH", "LVIMPORT", "ALPHA"}));
}

TEST_F(NumberDialog, AFileIsReadThroughTheReaderAndItsNumberTaken)
{
    TestReader reader;
    gui::ScopedStandardDialogHooks dialogs(openHook([](const gui::FileDialogRequest& request) {
        EXPECT_EQ(request.fileName, "*.xml");
        return gui::FileDialogAnswer{true, "/tmp/lv.xml"};
    }));
    auto numberDialog = dialog(&reader);
    BoxRecorder boxes;
    numberDialog->LVIMPORT();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(reader.read, "/tmp/lv.xml");
    // A result of 2 tells the caller that the number came from a file. The number is split for the
    // boxes: "S" is the prefix and the nine characters after it go to NUMMER.
    EXPECT_EQ(numberDialog->dialogResult(), 2);
    EXPECT_EQ(numberDialog->CVANUM, "S000000077");
    EXPECT_EQ(numberDialog->controlText("NUMMER"), "000000077");
}

TEST_F(NumberDialog, ARefusedFileShowsItsReasonAndLeavesTheDialogUsable)
{
    addEvent({{"VANUM", "S000000077"}});
    struct Case {
        const char* what;
        std::string number;
        // When set, the reader fails before the number check, so S000000078 in those cases plays
        // no part in the outcome.
        std::optional<rt::Error> failure;
        std::vector<std::string> texts;
    };
    // One message each: a refused number has been told by the number check.
    const std::vector<Case> cases{
        {"number present", "S000000077", std::nullopt, {std::string(events::kNumberExistsText)}},
        {"no ABZIMPORT",
         "S000000078",
         rt::fail(rt::ErrorKind::NotFound, ""),
         {std::string(events::kNoVelmFileText)}},
        {"damaged file",
         "S000000078",
         rt::fail(rt::ErrorKind::Invalid,
                  "Die Datei ist besch\xE4"
                  "digt."),
         {"Die Datei ist besch\xE4"
          "digt."}},
        {"number unusable", "S\\..\\..\\xx", std::nullopt, {data::kInvalidEventNumberMessage}},
    };
    gui::ScopedStandardDialogHooks dialogs(openHook([](const gui::FileDialogRequest&) {
        return gui::FileDialogAnswer{true, "/tmp/lv.xml"};
    }));
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        TestReader reader;
        reader.number = testCase.number;
        reader.failure = testCase.failure;
        auto numberDialog = dialog(&reader);
        BoxRecorder boxes;
        numberDialog->LVIMPORT();
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes) {
            texts.push_back(box.text);
            EXPECT_EQ(box.icon, gui::MsgIcon::Stop) << "a refusal is an error";
        }
        // The whole list is compared, so a second message for the same refusal would fail the case
        // too.
        EXPECT_EQ(texts, testCase.texts);
        EXPECT_TRUE(numberDialog->control("LVIMPORT")->isEnabled());
        EXPECT_TRUE(numberDialog->control("NUMMER")->isEnabled());
        EXPECT_EQ(numberDialog->NRETURN, 1u);
    }
}

TEST_F(NumberDialog, ACancelledFileChoiceChangesNothing)
{
    TestReader reader;
    gui::ScopedStandardDialogHooks dialogs(
        openHook([](const gui::FileDialogRequest&) { return gui::FileDialogAnswer{}; }));
    auto numberDialog = dialog(&reader);
    BoxRecorder boxes;
    numberDialog->LVIMPORT();
    EXPECT_TRUE(boxes.boxes.empty());
    // The reader notes its path first of all, so an empty one means it was not called.
    EXPECT_TRUE(reader.read.empty());
    EXPECT_TRUE(numberDialog->control("ANLEGEN")->isEnabled());
}

// The file's exams go into the exams table with its event: an exams table that takes no writes
// (mode 444) or cannot be read (mode 000) refuses the file at once, naming the table, before
// the file dialog asks for a file.
TEST_F(NumberDialog, AnExamsTableThatTakesNoWritesRefusesTheFileBeforeOneIsChosen)
{
    // The refusal set up below acts when the file is opened, so the table must not still be open
    // from the fixture.
    data::PRSTAMM(host->dataHost()).CLOSE();
    // OpenForWrite plays the table that can be read but not written, Open the one that cannot be
    // opened at all.
    for (const rt::FileOp refusal : {rt::FileOp::OpenForWrite, rt::FileOp::Open}) {
        TestReader reader;
        bool asked = false;
        gui::ScopedStandardDialogHooks dialogs(openHook([&asked](const gui::FileDialogRequest&) {
            asked = true;
            return gui::FileDialogAnswer{true, "/tmp/lv.xml"};
        }));
        RefusedOpen refused("APRSTAMM.DBF", refusal);
        rt::ScopedFaultInjector faults(refused);
        auto numberDialog = dialog(&reader);
        BoxRecorder boxes;
        numberDialog->LVIMPORT();
        EXPECT_FALSE(asked);
        EXPECT_TRUE(reader.read.empty());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
        EXPECT_NE(boxes.boxes[0].text.find("APRSTAMM.DBF: keine Berechtigung"), std::string::npos)
            << boxes.boxes[0].text;
        // Still 0, so the dialog has not ended and the user can type a number instead.
        EXPECT_EQ(numberDialog->dialogResult(), 0);
        EXPECT_TRUE(numberDialog->control("LVIMPORT")->isEnabled());
    }
}

}  // namespace
}  // namespace velm::test
