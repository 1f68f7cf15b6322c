// The fee-capture window: it makes the event's fee tables, lists the payments table's
// records by name and positions the list as a name is typed into "Suchen"; its modes show
// and hide buttons and menu commands; the payer operations refuse what they must and delete
// a payer only in a pre-capture data set, all or nothing.
#include "tournament/gelderfassung.h"

#include "data/text_helpers.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/application.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/text.h"
#include "platform/runtime/settings.h"
#include "support/box_recorder.h"
#include "tournament/fees/server_steps.h"
#include "toolkit/message_boxes.h"
#include "support/dialog_closer.h"
#include "platform/dbserver/table_files.h"
#include "support/temp_folders.h"
#include "toolkit/edit_owner.h"
#include "tournament/fee_capture_host.h"
#include "tournament/gelderfassung_form.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace velm::tournament {
namespace {

// The event a test gets when it names none. Under this number NENNERDELETE refuses, as the delete
// test shows, so tests that need a deletion to go through use "SA00000001".
constexpr std::string_view kGelderfassungEvent = "S000000001";

// Makes the one Qt application of the process on the first call; later calls return at once,
// because Qt allows a single instance and every test's SetUp comes through here.
void guiApplication()
{
    if (QCoreApplication::instance())
        return;
    // Qt keeps referring to argc and argv for as long as the application lives, so they are static
    // and not locals that end with this call.
    static int argc = 1;
    static char name[] = "velm-tournament-test";
    static char* argv[] = {name, nullptr};
    // Made with new and not deleted, so the application outlives each test and is not torn down
    // among the other static objects at exit.
    static auto* application = new gui::Application(argc, argv);
    (void)application;
}

// The host the window talks to. Its public fields work in both directions: a test sets the modes
// before it makes the window, and reads back the counters and the opened documents afterwards.
class TestHost : public FeeCaptureHost {
public:
    explicit TestHost(std::filesystem::path folder, std::string_view event = kGelderfassungEvent)
        : data_(std::move(folder), std::string(event))
    {}
    const data::DataHost& dataHost() const override { return data_; }
    bool LVORERFASSUNG() const override { return preCapture; }
    bool LNACHERFASSUNG() const override { return backEntry; }
    bool LLATEENTRY() const override { return lateEntry; }
    std::string reportFolder() const override { return {}; }
    bool GETKABUSTAT() const override { return cashBook; }
    void setLVORERFASSUNGFRAGE(bool ask) override { askPreCapture = ask; }
    void REMOVECHILD() override { ++removed; }
    void preCaptureEntry() override { ++preCaptureEntries; }
    rt::Status DOPATCH(bool report) override
    {
        // The flag is read at each call, so a test can switch it while the window is open. When it
        // is off, the base class answers, and the window then shows kPatchUnavailableText.
        if (!patchAvailable)
            return FeeCaptureHost::DOPATCH(report);
        ++patches;
        return {};
    }
    data::DocumentOpenHooks documentOpening() const override
    {
        // Replaces the opening of a document by a note of its path, so no viewer starts during a
        // test. The lambda holds this host's address, so the hooks must not be used after the host
        // is gone.
        data::DocumentOpenHooks hooks;
        hooks.shellOpen = [this](const std::filesystem::path& document) {
            opened.push_back(document);
            return true;
        };
        hooks.waitSeconds = 0;
        return hooks;
    }
    void setProgramFolder(std::filesystem::path folder) { data_.setProgramFolder(std::move(folder)); }
    bool preCapture = false;
    bool backEntry = false;
    bool lateEntry = false;
    bool cashBook = true;
    // Starts true; VAVORERFASSUNG sets it to false and FILECLOSE sets it to true again through
    // setLVORERFASSUNGFRAGE.
    bool askPreCapture = true;
    int removed = 0;
    int preCaptureEntries = 0;
    int patches = 0;
    bool patchAvailable = true;
    // Mutable because documentOpening is const, and its hook adds to this list through a const
    // host.
    mutable std::vector<std::filesystem::path> opened;

private:
    data::FixedDataHost data_;
};

// Gives each test its own folders and a recorder for the message boxes. The usual order is
// makeTables, then addPayment, then a window that reads the finished table.
class FeeCaptureWindow : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        // The application must exist before a test makes its first widget.
        guiApplication();
        IsolatedFolders::SetUp();
        // The row counts expected after a deletion, such as 0 or 1, depend on deleted records
        // being left out of the list.
        rt::settings().deletedHidden = true;
        std::filesystem::create_directories(dataFolder());
    }

    std::filesystem::path tablePath(std::string_view className) const
    {
        // Both lookups are dereferenced without a check, so className has to be one that findTable
        // knows, such as "SCHECK" or "GST".
        return *data::tournament::pathIn(*data::tournament::findTable(className), dataFolder(), kGelderfassungEvent);
    }

    std::filesystem::path tablePath(std::string_view className, std::string_view event) const
    {
        return *data::tournament::pathIn(*data::tournament::findTable(className), dataFolder(), event);
    }

    // A payments record; a payer ("N") is his own split key, a split row ("R") belongs to `payer`.
    void addPayment(const char* key, const char* name, const char* kind, const char* payer = nullptr,
                    std::string_view event = kGelderfassungEvent, const char* bookingKey = "")
    {
        // Opens the table for this one record and closes it on return. A test can therefore call
        // this while a window is open and so play another station. The table file must already
        // exist.
        dbs::DbServer payments(dbs::OpenSpec{tablePath("SCHECK", event), true, false});
        // The fields below are written to the record appended here. A failing ASSERT leaves only
        // this helper; the calling test goes on.
        ASSERT_TRUE(payments.APPEND()) << payments.STATUS();
        EXPECT_TRUE(payments.FIELDPUT("RPNR", dbs::FieldValue(std::string(key))));
        // With payer "V000001" the row "1111111" gets ARPNR "V000001" and joins that payer's
        // splits; without a payer it gets its own key, even when its kind is "R".
        EXPECT_TRUE(payments.FIELDPUT("ARPNR", dbs::FieldValue(std::string(payer ? payer : key))));
        EXPECT_TRUE(payments.FIELDPUT("NAME", dbs::FieldValue(std::string(name))));
        // The window's search goes by this field and not by NAME, so it has to be made with the
        // same function that the program uses.
        EXPECT_TRUE(payments.FIELDPUT("SUCHNAME", dbs::FieldValue(data::MAKESUCHNAME(name))));
        EXPECT_TRUE(payments.FIELDPUT("BUCHART", dbs::FieldValue(std::string(kind))));
        // A payer gets "R" here as well, which is why his own record shows up in his split list.
        EXPECT_TRUE(payments.FIELDPUT("BUCHART2", dbs::FieldValue(std::string("R"))));
        // Empty unless a test needs it. Where given, it is a four-character booking number
        // followed by the record's key: "0001" and "V000001" make "0001V000001".
        EXPECT_TRUE(payments.FIELDPUT("BUKEY", dbs::FieldValue(std::string(bookingKey))));
        EXPECT_TRUE(payments.COMMIT());
        EXPECT_TRUE(payments.UNLOCK());
    }

    // The window's constructor makes the tables that are lacking. The window is closed again on
    // return and the files stay, ready for addPayment.
    void makeTables(std::string_view event)
    {
        TestHost host(dataFolder(), event);
        GELDERFASSUNG window(host);
    }

    // The beginnings of the texts of the boxes shown so far; forgets them.
    std::vector<std::string> shownBoxes(std::size_t length = 24)
    {
        std::vector<std::string> texts;
        // A text shorter than the length is taken whole, so a length above that of the text
        // compares all of it.
        for (const gui::MessageBoxRequest& box : boxes.boxes)
            texts.push_back(box.text.substr(0, length));
        // Without this, the next call would return the old boxes again, and tests that check box
        // by box in a loop would fail from the second round on.
        boxes.boxes.clear();
        return texts;
    }

    // Exists from the start of the fixture, so it also holds any box shown while makeTables runs.
    test::BoxRecorder boxes;
};

TEST_F(FeeCaptureWindow, MakesTheFeeTablesOfAnEmptyFolder)
{
    TestHost host(dataFolder());
    host.preCapture = true;
    GELDERFASSUNG window(host);
    // The tables are made without a question or a notice to the user.
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_NE(window.OSRV(), nullptr);
    EXPECT_TRUE(window.LVORERFASSUNG);
    for (const char* table : {"GST", "SCHECK", "NENNGB", "PR"})
        EXPECT_TRUE(std::filesystem::exists(tablePath(table))) << table;
    // The catalogue got its fifteen default rows.
    dbs::DbServer catalogue(dbs::OpenSpec{tablePath("GST"), true, true});
    EXPECT_EQ(catalogue.LASTREC(), 15u);
}

TEST_F(FeeCaptureWindow, ListsThePayersAndFindsThemAsANameIsTyped)
{
    {
        // The block closes this window before the records are added, so the window under test
        // reads them all when it opens.
        TestHost host(dataFolder());
        GELDERFASSUNG first(host);  // makes the tables
    }
    // Added out of name order on purpose of the check: the list must show Abel, Mayer, Müller,
    // Zander, which makes Müller row 2 and the only "R" record, Mayer, row 1.
    addPayment("V000001", "Zander", "N");
    addPayment("1111111", "M\xFCller", "N");
    addPayment("2222222", "Mayer", "R");
    addPayment("V000002", "Abel", "N");

    TestHost host(dataFolder());
    GELDERFASSUNG window(host);
    window.show();
    gui::DataGrid* grid = window.payersGrid();
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString().trimmed(), "Abel");
    EXPECT_EQ(grid->model()->index(2, 0).data().toString().trimmed(), "N");

    std::vector<unsigned> beeps;
    // The hook is global and refers to a local vector, so it must be put back before the test
    // ends. The checks up to that point are EXPECT, since a failing ASSERT would return with the
    // hook still set.
    const toolkit::BeepHook previous = toolkit::setBeepHook([&](unsigned sound) { beeps.push_back(sound); });
    // "mÃ¼" as typed: the umlaut comes as a key event carrying its text.
    QTest::keyClicks(window.searchEdit(), "m");
    // The key code is 0, so the edit line can take the letter only from the event's text.
    // sendEvent delivers at once, and the text can be checked on the next line.
    QKeyEvent umlaut(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xC3\xBC"));
    QApplication::sendEvent(window.searchEdit(), &umlaut);
    EXPECT_EQ(window.searchEdit()->text(), QString::fromUtf8("m\xC3\xBC"));
    // The table holds the umlaut as the single byte 0xFC, while the edit line was given UTF-8; six
    // bytes are therefore the whole of "Müller".
    EXPECT_EQ(dbs::asText(window.OSRV()->FIELDGET("NAME")).substr(0, 6), "M\xFCller");
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(beeps.empty());
    // A name nobody has: a beep, and the list goes to its top.
    QTest::keyClicks(window.searchEdit(), "x");
    // The line now reads "müx". Exactly one beep is expected, for the letter that broke the match;
    // the two before it were silent.
    EXPECT_EQ(beeps, std::vector<unsigned>{toolkit::kSimpleBeep});
    EXPECT_EQ(grid->currentIndex().row(), 0);
    toolkit::setBeepHook(previous);
    EXPECT_EQ(window.searchEdit()->maxLength(), kSearchLength);
}

// A payer another station added after the list was read: the search finds him, and the list
// shows him as the current payer, the one "Ändern" then opens, not the one highlighted before.
TEST_F(FeeCaptureWindow, APayerAddedAtAnotherStationIsShownWhereTheSearchFindsHim)
{
    makeTables(kGelderfassungEvent);
    addPayment("V000001", "Abel", "N");
    addPayment("V000002", "Zander", "N");
    TestHost host(dataFolder());
    GELDERFASSUNG window(host);
    window.show();
    gui::DataGrid* grid = window.payersGrid();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    addPayment("V000003", "Meier", "N");  // at the other station

    QTest::keyClicks(window.searchEdit(), "mei");
    // A lambda, because the current row has to be read after the search has moved it.
    const auto shown = [&] { return grid->model()->index(grid->currentIndex().row(), 1).data().toString().trimmed(); };
    // The list held two rows when it was opened; the third shows that the search also brought the
    // list up to date.
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(shown(), QStringLiteral("Meier"));
    std::string opened;
    // Set up before NENNEREDIT, which does not return until its modal dialog is closed. The
    // callback notes the name the dialog shows and then rejects it, so nothing is saved.
    test::whenModal([&](QWidget* dialog) {
        auto* payment = qobject_cast<gui::ResourceDialog*>(dialog);
        ASSERT_NE(payment, nullptr);
        opened = payment->controlText("NAME");
        payment->reject();
    });
    window.NENNEREDIT();
    EXPECT_EQ(opened, "Meier");
}

TEST_F(FeeCaptureWindow, ModesShowAndHideTheFormsButtonsAndCommands)
{
    makeTables(kGelderfassungEvent);
    // The button is shown when preCapture is set. Its caption depends on backEntry first: without
    // it lateEntry changes nothing, as the second case shows; with it lateEntry chooses between
    // "L&ate Entry" and "N&acherf.".
    struct Case {
        bool preCapture, backEntry, lateEntry, cashBook;
        bool preCaptureShown;
        const char* preCaptureCaption;
    };
    // clang-format off
    const Case cases[] = {
        {.preCapture = false, .backEntry = false, .lateEntry = false, .cashBook = true,
         .preCaptureShown = false, .preCaptureCaption = "Vorerf&assung"},
        {.preCapture = true, .backEntry = false, .lateEntry = true, .cashBook = false,
         .preCaptureShown = true, .preCaptureCaption = "Vorerf&assung"},
        {.preCapture = true, .backEntry = true, .lateEntry = true, .cashBook = true,
         .preCaptureShown = true, .preCaptureCaption = "L&ate Entry"},
        {.preCapture = true, .backEntry = true, .lateEntry = false, .cashBook = true,
         .preCaptureShown = true, .preCaptureCaption = "N&acherf."},
    };
    // clang-format on
    for (const Case& c : cases) {
        TestHost host(dataFolder());
        // The modes are set before the window is made, so that it finds them when it sets up its
        // buttons and menu.
        host.preCapture = c.preCapture;
        host.backEntry = c.backEntry;
        host.lateEntry = c.lateEntry;
        host.cashBook = c.cashBook;
        GELDERFASSUNG window(host);
        // Qt reports a control as visible only when its window is shown, so without this call the
        // isVisible checks could not tell the modes apart.
        window.show();
        SCOPED_TRACE(c.preCaptureCaption);
        auto* preCapture = qobject_cast<QPushButton*>(window.control(geld::kPreCapture));
        EXPECT_EQ(preCapture->isVisible(), c.preCaptureShown);
        EXPECT_EQ(window.menu()->itemAction(geld::kPreCaptureCommand)->isEnabled(), c.preCapture);
        EXPECT_EQ(preCapture->text(), gui::toQt(c.preCaptureCaption));
        for (int id :
             {geld::kCashBox, geld::kCashIncome, geld::kCashExpense, geld::kCashHelp, geld::kCashPrint})
            EXPECT_EQ(window.control(id)->isVisible(), c.cashBook) << id;
        // The bank-disk command is never in the menu; its tool-bar button is.
        EXPECT_FALSE(window.menu()->itemAction(geld::kBankDisk)->isVisible());
        // The tool bar is asked for first, so that its buttons exist when toolAction looks for
        // one.
        window.menu()->toolBar(&window);
        EXPECT_NE(window.menu()->toolAction(geld::kBankDisk), nullptr);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FeeCaptureWindow, DeletesOnlyInAPreCaptureDataSet)
{
    // Showing the button and allowing the deletion are separate: for "S000000000" the button is
    // there, yet the command refuses.
    struct Case {
        std::string_view event;
        bool deleteShown;
        bool deletes;
    };
    for (const Case& c : {Case{"S000000001", false, false}, Case{"S000000000", true, false},
                          Case{"SA00000001", true, true}}) {
        SCOPED_TRACE(c.event);
        makeTables(c.event);
        addPayment("V000001", "Abel", "N", nullptr, c.event);
        addPayment("1111111", "Berg", "R", "V000001", c.event);
        TestHost host(dataFolder(), c.event);
        GELDERFASSUNG window(host);
        window.show();
        EXPECT_EQ(window.control(geld::kDeletePayer)->isVisible(), c.deleteShown);
        // Abel sorts first, so the window opens on him and the deletion below needs no search.
        ASSERT_EQ(dbs::asText(window.OSRV()->FIELDGET("NAME")).substr(0, 4), "Abel");
        // Called directly and not through the button, so the refusal is tested even where the
        // button is hidden.
        window.NENNERDELETE();
        // A deletion shows two boxes, first the question and then the notice; a refusal shows one
        // and asks nothing.
        const std::vector<std::string> expected =
            c.deletes ? std::vector<std::string>{"Wollen Sie die Zahlungse", "Alle Zahlungsdaten und A"}
                      : std::vector<std::string>{"Keine Vorerfassung. Work"};
        EXPECT_EQ(shownBoxes(), expected);
        // Berg is Abel's split row and goes with him, so the two rows become none; after a refusal
        // both remain.
        EXPECT_EQ(window.payersGrid()->model()->rowCount(), c.deletes ? 0 : 2);
        // The focus returns to the search line whether the payer was deleted or not.
        EXPECT_EQ(window.focusWidget(), window.searchEdit());
    }
}

TEST_F(FeeCaptureWindow, DeleteOfAPayerWithARecordHeldElsewhereDeletesNothing)
{
    constexpr std::string_view kPreCaptureEvent = "SA00000001";
    makeTables(kPreCaptureEvent);
    addPayment("V000001", "Abel", "N", nullptr, kPreCaptureEvent);
    addPayment("1111111", "Berg", "R", "V000001", kPreCaptureEvent);
    addPayment("2222222", "Cramer", "R", "V000001", kPreCaptureEvent);
    dbs::DbServer station(dbs::OpenSpec{tablePath("SCHECK", kPreCaptureEvent), true, false});
    // Record numbers follow the order of adding: Abel is 1, Berg 2, Cramer 3. The two splits are
    // held and the payer's own record is free. The locks last while station is open, which is to
    // the end of the test.
    ASSERT_TRUE(station.RLOCK(2));
    ASSERT_TRUE(station.RLOCK(3));

    TestHost host(dataFolder(), kPreCaptureEvent);
    GELDERFASSUNG window(host);
    window.NENNERDELETE();
    const std::vector<std::string> shown = shownBoxes(10);
    // Two records held elsewhere are one cause: one box.
    EXPECT_EQ(shown, (std::vector<std::string>{"Wollen Sie", "Alle Zahlu", "Einer oder"}));
    // Abel's record could have been locked, but it stays too: one record that cannot be had stops
    // the whole deletion.
    EXPECT_EQ(window.payersGrid()->model()->rowCount(), 3);
}

// The payer the list shows is deleted at another station: every command on it says it is gone
// and shows the list anew, before any dialog or question; nothing is changed or deleted. No pack
// can come between: the open list keeps every station's exclusive use out.
TEST_F(FeeCaptureWindow, APayerDeletedElsewhereIsSaidGoneByEveryCommand)
{
    constexpr std::string_view kPreCaptureEvent = "SA00000001";
    makeTables(kPreCaptureEvent);
    addPayment("V000001", "Abel", "N", nullptr, kPreCaptureEvent, "0001V000001");
    addPayment("V000002", "Berg", "N", nullptr, kPreCaptureEvent, "0002V000002");
    const auto table = tablePath("SCHECK", kPreCaptureEvent);
    TestHost host(dataFolder(), kPreCaptureEvent);
    GELDERFASSUNG window(host);
    window.show();
    // The window holds the table open, so packing, which needs it exclusively, is refused. Record
    // numbers 1 and 2 therefore stay valid throughout the loop.
    EXPECT_TRUE(dbs::packTable(table).is(rt::ErrorKind::InUse));
    for (void (GELDERFASSUNG::*command)() :
         {&GELDERFASSUNG::NENNEREDIT, &GELDERFASSUNG::NENNERDELETE, &GELDERFASSUNG::PRUEFUNG,
          &GELDERFASSUNG::STARTEREDIT}) {
        // Puts the window on Abel while he still exists; only then does the other station delete
        // him, so the command starts from a record that has gone stale.
        ASSERT_TRUE(window.OSRV()->GOTO(1));
        {
            // The inner block closes this station before the command runs, so no lock of its own
            // can be the cause of the refusal.
            dbs::DbServer elsewhere(dbs::OpenSpec{table, true, false});
            ASSERT_TRUE(elsewhere.GOTO(1) && elsewhere.RLOCK());
            ASSERT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
        }
        // Drops the boxes of the command before, so that the count below is that of one command.
        boxes.boxes.clear();
        // Made anew in each round, so its count starts at 0. It also closes a dialog that opens
        // against expectation, which would otherwise block the test.
        test::DialogCloser dialogs;
        (window.*command)();
        EXPECT_EQ(dialogs.opened, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text, std::string(kPayerGoneText) + "\r\n" + std::string(toolkit::kListShownAnewText));
        EXPECT_EQ(window.payersGrid()->model()->rowCount(), 1) << "the list is shown anew";
        // A fresh opening reads the table itself, independent of what the window's list shows.
        dbs::DbServer elsewhere(dbs::OpenSpec{table, true, false});
        ASSERT_TRUE(elsewhere.GOTO(2));
        EXPECT_FALSE(elsewhere.deleted()) << "the other payer stays";
        EXPECT_EQ(fees::text(elsewhere, "NAME"), "Berg");
        // Record 1 is deleted at this point and is locked with RLOCKTORECALL, where the live
        // record above was locked with RLOCK.
        ASSERT_TRUE(elsewhere.GOTO(1) && elsewhere.RLOCKTORECALL());
        ASSERT_TRUE(elsewhere.RECALL() && elsewhere.COMMIT() && elsewhere.UNLOCK());  // for the next command
        window.OSRV()->GOTOP();
    }
}

TEST_F(FeeCaptureWindow, RefusesWhatEachPayerOperationCannotDo)
{
    constexpr std::string_view kPreCaptureEvent = "SA00000001";
    makeTables(kPreCaptureEvent);
    // Each of the three records has one trait that leads to a refusal: Abel is a split row, Berg
    // has a "KBX" key, and Cramer has a booking key that begins with "I001".
    addPayment("1111111", "Abel", "R", "V000001", kPreCaptureEvent);
    addPayment("KBX0001", "Berg", "N", nullptr, kPreCaptureEvent);
    addPayment("2222222", "Cramer", "N", nullptr, kPreCaptureEvent, "I0012222222");
    TestHost host(dataFolder(), kPreCaptureEvent);
    GELDERFASSUNG window(host);
    struct Case {
        const char* name;
        void (GELDERFASSUNG::*operation)();
        const char* refusal;  // the beginning of the stop box; empty: none
    };
    // clang-format off
    const Case cases[] = {
        {"Abel", &GELDERFASSUNG::NENNEREDIT, "Dieses ist ein aufgeteilter Teilnehmer. Bitte"},    // 847
        {"Abel", &GELDERFASSUNG::NENNERDELETE, "Dieses ist ein aufgeteilter Teilnehmer. L\xF6"},  // 843
        {"Abel", &GELDERFASSUNG::STARTEREDIT, "Auf einem aufgeteilten Starter kann keine"},       // 865
        {"Berg", &GELDERFASSUNG::NENNEREDIT, "Dieses ist eine Kassen-Verwaltungsbuchung"},         // 848
        {"Berg", &GELDERFASSUNG::PRUEFUNG, "Dieses ist eine Kassen-Verwaltungsbuchung"},           // 848
        {"Cramer", &GELDERFASSUNG::NENNERDELETE, "Dieses ist eine Kwet-vorerfasste Nennung"},     // 844
    };
    // clang-format on
    for (const Case& c : cases) {
        // Moves the list to the record by its name, as typing it would. The check of FOUND below
        // matters, because after a failed search the operation would run on another record.
        window.SUCHNENNER(c.name);
        ASSERT_TRUE(window.OSRV()->FOUND()) << c.name;
        (window.*c.operation)();
        const std::string refusal(c.refusal);
        // The text is cut to the length of the expected beginning. Comparing the whole list also
        // shows that there was just this one box, with no question before or after it.
        EXPECT_EQ(shownBoxes(refusal.size()), std::vector<std::string>{refusal}) << c.name;
    }
    EXPECT_EQ(window.payersGrid()->model()->rowCount(), 3);
}

TEST_F(FeeCaptureWindow, ThePreCaptureCommandIsAQueuedCallToTheHost)
{
    makeTables(kGelderfassungEvent);
    TestHost host(dataFolder());
    host.preCapture = true;
    GELDERFASSUNG window(host);
    window.VAVORERFASSUNG();
    // The flag is cleared at once, but the entry itself is only queued: its count is still 0 here
    // and becomes 1 when the events are processed.
    EXPECT_FALSE(host.askPreCapture);
    EXPECT_EQ(host.preCaptureEntries, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.preCaptureEntries, 1);
    // A real event may take the update from the active event; a pre-capture data set not.
    window.DOPATCH(true);
    EXPECT_EQ(host.patches, 1);
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{"Scheck/Geldeinreichung w"});
    // A host without the update (it belongs to the tournament program) reports none.
    host.patchAvailable = false;
    window.DOPATCH(true);
    EXPECT_EQ(host.patches, 1);
    // The length of 200 is there to compare the full text and not just its first 24 characters.
    EXPECT_EQ(shownBoxes(200), std::vector<std::string>{std::string(kPatchUnavailableText)});
}

// In a pre-capture data set the update from the active event is refused in a box whose
// caption says what kind of box it is, not a code of the program.
TEST_F(FeeCaptureWindow, ThePatchIsRefusedInAPreCaptureDataSetInAnInformationBox)
{
    constexpr std::string_view kPreCaptureEvent = "SA00000001";
    makeTables(kPreCaptureEvent);
    TestHost host(dataFolder(), kPreCaptureEvent);
    GELDERFASSUNG window(host);
    window.DOPATCH(true);
    // The window refuses by itself; the host's DOPATCH is not reached, although patchAvailable is
    // true.
    EXPECT_EQ(host.patches, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kPatchInPreCaptureText);
    EXPECT_EQ(boxes.boxes[0].caption, "Information");
}

TEST_F(FeeCaptureWindow, TheSplitListFollowsTheSelectedPayer)
{
    makeTables(kGelderfassungEvent);
    addPayment("V000001", "Abel", "N");
    addPayment("1111111", "Berg", "R", "V000001");
    addPayment("2222222", "Cramer", "R", "V000001");
    addPayment("V000002", "Dorn", "N");
    TestHost host(dataFolder());
    GELDERFASSUNG window(host);
    window.show();
    gui::DataGrid* splits = window.starterAccountGrid();
    // No grid is clicked: moving the payments list to a payer is enough for the split list to show
    // the records whose ARPNR is his key.
    window.SUCHNENNER("Abel");
    // The payer's own record is under his key too (BUCHART2 "R"), beside his two splits.
    EXPECT_EQ(splits->model()->rowCount(), 3);
    window.SUCHNENNER("Dorn");
    // Dorn has no splits, so his own record is the only row, and none of Abel's three are left.
    EXPECT_EQ(splits->model()->rowCount(), 1);
    EXPECT_EQ(splits->model()->index(0, 1).data().toString().trimmed(), "Dorn");
}

TEST_F(FeeCaptureWindow, HelpOpensTheFeeCaptureHelpOfTheProgramFolder)
{
    TestHost host(dataFolder());
    host.setProgramFolder(programFolder());
    GELDERFASSUNG window(host);
    // Hides the fixture's recorder of the same name, so the check at the end concerns the boxes
    // shown from here on.
    test::BoxRecorder boxes;
    window.HILFE();
    // The whole list is compared, so the help must be opened exactly once and nothing else with
    // it.
    EXPECT_EQ(host.opened, std::vector{programFolder() / "help" / "DE" / "geldeingang.pdf"});
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FeeCaptureWindow, ClosingHandsTheWindowBackToTheHost)
{
    makeTables(kGelderfassungEvent);
    TestHost host(dataFolder());
    // Made with new and not deleted here, because closing the window also arranges its deletion.
    // The host is declared first and so outlives the window that refers to it.
    auto* window = new GELDERFASSUNG(host);
    window->show();
    // Set to false so that the true expected at the end can only come from the closing.
    host.askPreCapture = false;
    window->FILECLOSE();
    // A deferred deletion normally waits for a running event loop, which a test does not have, so
    // it is carried out explicitly here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.removed, 1);
    EXPECT_TRUE(host.askPreCapture);
}

}  // namespace
}  // namespace velm::tournament
