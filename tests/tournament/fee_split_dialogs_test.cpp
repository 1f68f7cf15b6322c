// The split, competition and fee dialogs of the fee capture, offscreen on a fresh data
// folder: a payer with a cheque split onto two riders, given start places and fees; the
// refusals with their messages; and what a record held by another station leaves as it was.
#include "tournament/aufteilungdlg.h"
#include "tournament/auswahl.h"
#include "tournament/evaluation_choice_dialog.h"
#include "tournament/free_text_dialog.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/gelderfassung.h"
#include "tournament/geldpruefung.h"
#include "tournament/kabueinaus.h"
#include "tournament/nenndlg.h"
#include "tournament/settlement_options_dialog.h"

#include "data/text_helpers.h"
#include "data/tournament/scrambled_fields.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "data/typed_number.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/another_programs_letters.h"
#include "support/box_recorder.h"
#include "support/dialog_closer.h"
#include "support/internal_names.h"
#include "support/label_fit.h"
#include "support/lock_let_go.h"
#include "support/marked_table.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"
#include "toolkit/browse_grid.h"
#include "toolkit/message_boxes.h"
#include "toolkit/search_term_dialogs.h"
#include "toolkit/typing_limit.h"
#include "tournament/chosen_records.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/fees/server_steps.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <tuple>

namespace velm::tournament {
namespace {

using velm::test::whenModal;

class SplitHost : public FeeCaptureHost {
public:
    SplitHost(std::filesystem::path folder, std::string event) : data_(std::move(folder), std::move(event)) {}
    const data::DataHost& dataHost() const override { return data_; }
    bool LVORERFASSUNG() const override { return false; }
    bool LNACHERFASSUNG() const override { return false; }
    bool LLATEENTRY() const override { return false; }
    std::string reportFolder() const override { return {}; }
    std::filesystem::path CDUNAPINI() const override { return ini; }
    dbs::ListedRecord GEBARTGELD(QWidget*) override { return feeType; }
    dbs::ListedRecord PARCHIVREITER(QWidget*) override { return archiveRider; }

    std::filesystem::path ini;
    dbs::ListedRecord feeType;
    dbs::ListedRecord archiveRider;

private:
    data::FixedDataHost data_;
};

std::string texts(const std::vector<gui::MessageBoxRequest>& boxes)
{
    std::string all;
    for (const auto& box : boxes)
        all += box.caption + ": " + box.text + "\n";
    return all;
}

class FeeSplitDialogs : public velm::test::IsolatedFolders {
protected:
    void SetUp() override
    {
        velm::test::guiApplication();
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        std::filesystem::create_directories(dataFolder());
        host = std::make_unique<SplitHost>(dataFolder(), std::string(event()));
        host->ini = dataFolder() / "Velm.ini";
        ASSERT_TRUE(fees::prepareFeeTables(dataFolder(), event()).ok());
        payments = open("SCHECK");
        bookedFees = open("NENNGB");
        payer = add(*payments, {{"RPNR", "V000001"},
                                {"ARPNR", "V000001"},
                                {"BUCHART", "N"},
                                {"BUCHART2", "R"},
                                {"BUKEY", "0001V000001"},
                                {"NAME", "Muster"},
                                {"SCHECK", "150"},
                                {"BAR", "20"},
                                {"IBAN", "DE89370400440532013000"}});
        payments->GOTO(payer);
    }

    void TearDown() override
    {
        payments.reset();
        bookedFees.reset();
        IsolatedFolders::TearDown();
    }

    virtual std::string_view event() const { return "S000000001"; }

    std::unique_ptr<dbs::DbServer> open(std::string_view className)
    {
        auto path = data::tournament::pathIn(*data::tournament::findTable(className), dataFolder(), event());
        return std::make_unique<dbs::DbServer>(dbs::OpenSpec{*path, true, false});
    }

    static std::uint32_t add(dbs::DbServer& table, const std::map<std::string, std::string>& row)
    {
        EXPECT_TRUE(table.APPEND()) << table.STATUS();
        for (const auto& [field, value] : row) {
            const char type = table.fieldInfo(table.FIELDPOS(field)).type;
            EXPECT_TRUE(table.FIELDPUT(field, type == 'N' ? dbs::FieldValue(std::stod(value)) : dbs::FieldValue(value)));
        }
        EXPECT_TRUE(table.COMMIT());
        const std::uint32_t record = table.RECNO();
        EXPECT_TRUE(table.UNLOCK());
        return record;
    }

    std::string field(dbs::DbServer& table, std::uint32_t record, std::string_view name)
    {
        table.GOTO(record);
        return fees::text(table, name);
    }

    // The event's riders table with one rider in "Weg 1, 12345 Stadt", entered in
    // competition 5 with two places.
    void addEventRider(const char* key, const char* name)
    {
        ASSERT_TRUE(
            data::tournament::createFromLayout(*data::tournament::findTable("RT"), dataFolder(), event()).ok());
        auto riders = open("RT");
        std::string competitions(198, ' ');
        competitions.replace(8, 2, "02");
        add(*riders, {{"RPNR", key},
                      {"NAME", name},
                      {"STRA", "Weg 1"},
                      {"PLZ", "12345"},
                      {"ORT", "Stadt"},
                      {"PRUEF", competitions}});
    }

    // Types a participant's share and presses Enter in "Ant.Bar".
    static void typeShare(AUFTEILUNGDLG& dialog, const char* key, const char* name, const char* cheque,
                          const char* cash)
    {
        dialog.setControlText("RPNR", key);
        dialog.setControlText("NAME", name);
        dialog.setControlText("TEILSCHECK", cheque);
        dialog.setControlText("TEILBAR", cash);
        dialog.SLEUSERAKTION(dialog.edit("TEILBAR"));
    }

    std::vector<std::uint32_t> splitRows()
    {
        fees::scopeTo(*payments, "BSRT", "RV000001");
        auto rows = fees::visibleRecords(*payments);
        payments->clearScope();
        return rows;
    }

    // Shown as the active window, where the keys and the focus go.
    static void showActive(QWidget& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(test::becomesActive(&dialog));
    }

    std::unique_ptr<SplitHost> host;
    std::unique_ptr<dbs::DbServer> payments;
    std::unique_ptr<dbs::DbServer> bookedFees;
    std::uint32_t payer = 0;
};

// A payer and his split row whose names another program stored with a letter of the
// payments table's code page 850 that Windows-1252 lacks (the dotless i of "Yıldız"), and a
// fee text so stored: every caption and question of the fee capture that names them shows
// them as the tables hold them, not with the stand-in "˜".
TEST_F(FeeSplitDialogs, CaptionsAndQuestionsNameThePayerHisRowsAndFeesAsTheTablesHoldThem)
{
    ASSERT_EQ(payments->codePage(), rt::CodePage::Oem850);
    const auto storeAsAnotherProgram = [](dbs::DbServer& table, std::uint32_t record, std::string_view field,
                                          std::string_view oemText) {
        ASSERT_TRUE(table.GOTO(record) && table.RLOCK(record));
        const std::string read = rt::convert(oemText, rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(table.putCopiedField(table.FIELDPOS(field), dbs::FieldValue(read)));
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK(record));
    };
    storeAsAnotherProgram(*payments, payer, "NAME", "Y\xD5ld\xD5z");
    const std::uint32_t splitRow = add(*payments, {{"RPNR", "1111111"},
                                                   {"ARPNR", "V000001"},
                                                   {"BUCHART", "R"},
                                                   {"BUCHART2", "R"},
                                                   {"BUKEY", "00021111111"},
                                                   {"BAR", "12"}});
    storeAsAnotherProgram(*payments, splitRow, "NAME", "Ali Y\xD5ld\xD5z");
    const std::uint32_t fee =
        add(*bookedFees, {{"RPNR", "1111111"}, {"BUKEY", "00021111111"}, {"GEBDM", "5"}, {"ANZAHL", "1"}});
    storeAsAnotherProgram(*bookedFees, fee, "GEBART", "Box Y\xD5ld\xD5z");
    const std::uint32_t secondPayment = add(*payments, {{"RPNR", "V000001"},
                                                        {"ARPNR", "V000001"},
                                                        {"BUCHART", "N"},
                                                        {"BUCHART2", "R"},
                                                        {"BUKEY", "0004V000001"},
                                                        {"BAR", "50"}});
    storeAsAnotherProgram(*payments, secondPayment, "NAME", "Y\xD5ld\xD5z");

    struct Case {
        const char* where;
        std::string shows;                                // UTF-8
        std::function<std::vector<std::string>()> shown;  // captions and box texts, UTF-8
    };
    velm::test::BoxRecorder boxes;
    const auto boxTexts = [&boxes] {
        std::vector<std::string> shown;
        for (const gui::MessageBoxRequest& box : boxes.boxes)
            shown.push_back(box.shownText());
        boxes.boxes.clear();
        return shown;
    };
    const Case cases[] = {
        {"the split's caption", "Geldaufteilung: Y\xC4\xB1ld\xC4\xB1z - Verf\xC3\xBCgbar",
         [&] {
             payments->GOTO(payer);
             AUFTEILUNGDLG dialog(nullptr, *host, *payments);
             dialog.SETDATAAUFTEILUNG();
             return std::vector<std::string>{dialog.windowTitle().toStdString()};
         }},
        {"the competitions' caption", "Startpl\xC3\xA4tze: Ali Y\xC4\xB1ld\xC4\xB1z",
         [&] {
             std::string caption;
             whenModal([&caption](QWidget* modal) {
                 auto* competitions = qobject_cast<GELDPRUEFUNG*>(modal);
                 ASSERT_NE(competitions, nullptr);
                 caption = competitions->windowTitle().toStdString();
                 competitions->BEENDEN();
             });
             std::string assignment;
             (void)editRecordCompetitions(nullptr, host->dataHost(), *payments, splitRow, assignment, {});
             return std::vector<std::string>{caption};
         }},
        {"the questions before a split row goes with its fees", "Box Y\xC4\xB1ld\xC4\xB1z 5.00",
         [&] {
             payments->GOTO(payer);
             AUFTEILUNGDLG dialog(nullptr, *host, *payments);
             dialog.SETDATAAUFTEILUNG();
             dialog.ODB()->GOTO(splitRow);
             velm::test::BoxRecorder no([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
             dialog.DELETE();
             std::vector<std::string> shown;
             for (const gui::MessageBoxRequest& box : no.boxes)
                 shown.push_back(box.shownText());
             return shown;
         }},
        {"the question whether a split row goes with a payment's new key",
         "1111111 Ali Y\xC4\xB1ld\xC4\xB1z, Teilscheck",
         [&] {
             NENNDLG dialog(nullptr, *host, false);
             dialog.NRECNO = secondPayment;
             dialog.READDATA();
             dialog.setControlText("RPNR", "7654321");
             velm::test::BoxRecorder no([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
             dialog.SPEICHERN();
             std::vector<std::string> shown;  // the questions; the save's search name is not looked at here
             for (const gui::MessageBoxRequest& box : no.boxes)
                 if (box.buttons != gui::MsgButtons::Ok)
                     shown.push_back(box.shownText());
             return shown;
         }},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> shown = c.shown();
        std::string all;
        for (const std::string& text : shown)
            all += text + "\n";
        EXPECT_NE(all.find(c.shows), std::string::npos) << c.where << ":\n" << all;
        EXPECT_EQ(all.find("\xCB\x9C"), std::string::npos) << c.where << ", the stand-in:\n" << all;
    }
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(FeeSplitDialogs, APayerWithChequeIsSplitOntoTwoRidersGivenStartPlacesAndFees)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    EXPECT_EQ(dialog.windowTitle().toStdString(),
              "Geldaufteilung: Muster - Verf\xC3\xBCgbar: Scheck:  150.00 - Bar :   20.00");
    EXPECT_FALSE(dialog.control("VERWERFEN")->isVisibleTo(&dialog));

    typeShare(dialog, "1111111", "Reiter Eins", "100", "12,5");
    typeShare(dialog, "2222222", "Reiter Zwei", "50", "");
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
    EXPECT_EQ(dialog.NSCHECK.toString(), "0.00");
    EXPECT_EQ(dialog.NBAR.toString(), "7.50");
    EXPECT_TRUE(dialog.controlText("RPNR").empty());
    const auto rows = splitRows();
    ASSERT_EQ(rows.size(), 3u);
    const std::uint32_t first = rows[1];
    EXPECT_EQ(field(*payments, first, "NAME"), "Reiter Eins");
    EXPECT_EQ(field(*payments, first, "ARPNR"), "V000001");
    EXPECT_EQ(field(*payments, first, "BUKEY"), "00021111111");

    // Start places for the first rider: 5 with 2, then 5 with 3 more.
    dialog.ODB()->GOTO(first);
    whenModal([](QWidget* modal) {
        auto* competitions = qobject_cast<GELDPRUEFUNG*>(modal);
        ASSERT_NE(competitions, nullptr);
        for (const auto& [number, places] : {std::pair{"5", "2"}, std::pair{"5", "3"}, std::pair{"3", "1"}}) {
            competitions->setControlText("TEILSCHECK", number);
            competitions->setControlText("TEILBAR", places);
            competitions->SLEUSERAKTION(competitions->edit("TEILBAR"));
        }
        EXPECT_EQ(competitions->NPLAETZE, 6);
        competitions->SPEICHERN();
    });
    dialog.PRUEFUNG();
    EXPECT_EQ(rt::RTrim(field(*payments, first, "PRUEFUNG")), "03010505");
    EXPECT_EQ(field(*payments, first, "PFANZ"), "6");
    EXPECT_FALSE(payments->isLocked(first));

    // A fee for the first rider from the fee type the host's chooser gives.
    auto catalogue = open("GST");
    catalogue->SETORDER("Schl");
    ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("PB00"))));
    host->feeType = dbs::listedHere(*catalogue, feeTypeKey());
    dialog.ODB()->GOTO(first);
    whenModal([](QWidget* modal) {
        auto* list = qobject_cast<GEBUEHRNENNER*>(modal);
        ASSERT_NE(list, nullptr);
        whenModal([](QWidget* inner) {
            auto* fee = qobject_cast<NGEBUEHR*>(inner);
            ASSERT_NE(fee, nullptr);
            EXPECT_EQ(fee->controlText("GEBART"), "Pferdebox");
            fee->setControlText("ANZAHL", "2");
            fee->setControlText("GEBDM", "35,5");
            fee->setControlText("STEUER", "7,5");
            fee->SPEICHERN();
            // A refused save keeps the dialog with what was typed; it is closed here.
            if (fee->isVisible())
                fee->ABBRUCH();
        });
        list->NEU();
        list->ABBRUCH();
    });
    dialog.NENNERGEBUEHREN();
    ASSERT_EQ(fees::visibleRecords(*bookedFees).size(), 1u);
    bookedFees->GOTOP();
    EXPECT_EQ(fees::text(*bookedFees, "RPNR"), "1111111");
    EXPECT_EQ(fees::text(*bookedFees, "BUKEY"), "00021111111");
    EXPECT_EQ(fees::text(*bookedFees, "RESDAT1"), "PB00");
    EXPECT_EQ(rt::RTrim(fees::text(*bookedFees, "RESDAT4")).substr(2), "007.50");
    EXPECT_EQ(dbs::getDecimal(*bookedFees, "GEBDM")->toString(), "35.50");
    EXPECT_EQ(dbs::getDecimal(*bookedFees, "ANZAHL")->toString(), "2");
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);

    // Removing the first rider removes its fee; the payer's amounts stay.
    dialog.ODB()->GOTO(first);
    dialog.DELETE();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].caption, "Aufteilung entfernen");
    EXPECT_TRUE(fees::visibleRecords(*bookedFees).empty());
    EXPECT_EQ(splitRows().size(), 2u);
    EXPECT_EQ(dialog.NSCHECK.toString(), "100.00");
}

TEST_F(FeeSplitDialogs, ARiderOfTheEventBringsAddressAndCompetitionsIntoItsSplitRow)
{
    ASSERT_NO_FATAL_FAILURE(addEventRider("3333333", " Reiter Lokal "));

    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    dialog.setControlText("RPNR", "3333333");
    dialog.ARCHIVLOKAL();
    EXPECT_EQ(dialog.controlText("NAME"), "Reiter Lokal");
    EXPECT_TRUE(dialog.LLOCAL);
    dialog.setControlText("TEILBAR", "20");
    dialog.SLEUSERAKTION(dialog.edit("TEILBAR"));
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);

    const std::uint32_t row = splitRows()[1];
    EXPECT_EQ(field(*payments, row, "STRASSE"), "Weg 1");
    EXPECT_EQ(field(*payments, row, "ORT"), "Stadt");
    EXPECT_EQ(field(*payments, row, "PRUEFUNG"), "0502");

    // A key the event's riders lack leaves the fields as typed.
    dialog.setControlText("RPNR", "9999999");
    dialog.setControlText("NAME", "Von Hand");
    dialog.ARCHIVLOKAL();
    EXPECT_EQ(dialog.controlText("NAME"), "Von Hand");
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
}

// A key typed for a rider of the event's riders table, not of the rider archive, fills his
// name and address when the name field is reached, as the payment dialog fills them.
TEST_F(FeeSplitDialogs, AKeyTypedForARiderOfTheEventIsFoundByTheArchiveLookUpToo)
{
    ASSERT_NO_FATAL_FAILURE(addEventRider("3333333", " Reiter Lokal "));
    ASSERT_TRUE(
        data::tournament::createFromLayout(*data::tournament::findTable("REITER"), dataFolder(), event()).ok());
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    dialog.setControlText("RPNR", "3333333");
    dialog.ARCHIVGLOBAL();
    EXPECT_EQ(dialog.controlText("NAME"), "Reiter Lokal");
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
    dialog.setControlText("TEILBAR", "20");
    dialog.SLEUSERAKTION(dialog.edit("TEILBAR"));
    EXPECT_EQ(field(*payments, splitRows()[1], "ORT"), "Stadt");
}

// A rider of the event whom another program stored with a letter Windows-1252 lacks (the
// dotless i of "Yıldız") keeps it in his split row: name and address as the riders table holds
// them. A name changed by hand is still refused such a letter.
TEST_F(FeeSplitDialogs, ARiderOfTheEventKeepsTheLettersHisTableHoldsInHisSplitRow)
{
    ASSERT_NO_FATAL_FAILURE(addEventRider("3333333", "Y#ld#z,Ali"));
    {
        auto riders = open("RT");
        ASSERT_TRUE(riders->GOTO(1) && riders->RLOCK());
        ASSERT_TRUE(riders->FIELDPUT("ORT", dbs::FieldValue(std::string("Y#ld#z-Dorf"))) && riders->COMMIT() &&
                    riders->UNLOCK());
    }
    test::storeYildizAsAnotherProgram(open("RT")->filePath());

    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    for (const bool changedByHand : {true, false}) {
        dialog.setControlText("RPNR", "3333333");
        dialog.ARCHIVLOKAL();
        const std::string held = dialog.controlText("NAME");
        ASSERT_EQ(held.find(test::kYildizMarker), std::string::npos);
        if (changedByHand)
            dialog.setControlText("NAME", held + "-Demir");
        dialog.setControlText("TEILBAR", "20");
        boxes.boxes.clear();
        dialog.SLEUSERAKTION(dialog.edit("TEILBAR"));
        if (changedByHand) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
            EXPECT_NE(boxes.boxes[0].text.find("Das Zeichen"), std::string::npos) << texts(boxes.boxes);
            EXPECT_EQ(splitRows().size(), 1u) << "no split row is stored";
            continue;
        }
        EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
        ASSERT_EQ(splitRows().size(), 2u);
        const std::uint32_t row = splitRows()[1];
        EXPECT_EQ(field(*payments, row, "NAME"), held);
        EXPECT_EQ(field(*payments, row, "SUCHNAME"), "YILDIZ,ALI");
        const std::string bytes = test::tableFileBytes(payments->filePath());
        EXPECT_NE(bytes.find(std::string(test::kYildizOem850) + ",Ali"), std::string::npos);
        EXPECT_NE(bytes.find(std::string(test::kYildizOem850) + "-Dorf"), std::string::npos);
    }
}

// The rider master REITER.DBF is missing (VelmTables create does not make it): "12" in "PK"
// and on to the name looks the key up there, and the box naming the table with the way on
// comes once, as a real box shown over the dialog and answered; the focus that comes back
// with the dialog's activation looks nothing up again. The dialog stays usable: the row is
// typed by hand and saved. Without a rider table of the event "L" says so once as well, and
// neither box offers the other missing table as the way on.
TEST_F(FeeSplitDialogs, AMissingRiderTableIsNamedOnceAndTheSplitGoesOnByHand)
{
    velm::test::ShownBoxes boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    ASSERT_NO_FATAL_FAILURE(showActive(dialog));
    // Should the boxes come back, the look-up stops after a while, so that the test ends.
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [&] { dialog.edit("RPNR")->clear(); });
    stop.start(3000);
    dialog.edit("RPNR")->setFocus();
    QTest::keyClicks(dialog.edit("RPNR"), "12");
    dialog.edit("NAME")->setFocus(Qt::TabFocusReason);  // on to the name, past "G" and "L"
    (void)QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, velm::test::kWindowPatienceMs);
    // A second box would come within the second that follows.
    for (int turn = 0; turn < 20; ++turn)
        QTest::qWait(50);
    ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
    EXPECT_NE(boxes.boxes[0].text.find("REITER.DBF"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find("Turnierprogramm"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_TRUE(dialog.isVisible());

    // Pressed as a click presses it, the button has the keyboard: after the box the keyboard
    // is in the field the user types into instead (the name, as the key is typed already).
    dialog.control("ARCHIVLOKAL")->setFocus();
    dialog.ARCHIVLOKAL();  // the event's riders are missing too
    ASSERT_EQ(boxes.boxes.size(), 2u) << texts(boxes.boxes);
    EXPECT_EQ(dialog.focusWidget(), dialog.edit("NAME"));
    EXPECT_NE(boxes.boxes[1].text.find("rt.dbf"), std::string::npos) << boxes.boxes[1].text;
    // With both tables missing neither box sends the user to the other: each says to type the
    // rider by hand and that the other table is missing too.
    for (const auto& box : boxes.boxes) {
        EXPECT_EQ(box.text.find("w\xE4hlen"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("geben Sie PK und Name von Hand ein; auch die "), std::string::npos) << box.text;
    }
    dialog.control("ARCHIVGLOBAL")->setFocus();
    dialog.ARCHIVGLOBAL();  // named already: a beep
    EXPECT_EQ(boxes.boxes.size(), 2u) << texts(boxes.boxes);
    EXPECT_EQ(dialog.focusWidget(), dialog.edit("NAME"));

    stop.stop();
    typeShare(dialog, "1200000", "Von Hand", "10", "");
    EXPECT_EQ(boxes.boxes.size(), 2u) << texts(boxes.boxes);
    ASSERT_EQ(splitRows().size(), 2u);
    EXPECT_EQ(field(*payments, splitRows()[1], "NAME"), "Von Hand");
}

// The payer is also a rider of the event: taking him with "L" is refused on saving. The
// user then types another person over the fields; the row saved for that person holds
// nothing of the rider looked up before, and its competition dialog opens empty.
TEST_F(FeeSplitDialogs, AnotherPersonTypedAfterALookUpGetsACleanRow)
{
    // The name field looks the typed key up in the rider master, which the folder holds.
    ASSERT_TRUE(data::tournament::createFromLayout(*data::tournament::findTable("REITER"), dataFolder(), event())
                    .ok());
    ASSERT_NO_FATAL_FAILURE(addEventRider("V000001", "Muster"));

    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    dialog.showModeless();
    dialog.activateWindow();
    ASSERT_TRUE(velm::test::becomesActive(&dialog));
    const auto typeInto = [&](const char* field, const char* text) {
        QLineEdit* edit = dialog.edit(field);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    typeInto("RPNR", "V000001");
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog.control("ARCHIVLOKAL")), Qt::LeftButton);
    EXPECT_EQ(dialog.controlText("NAME"), "Muster");
    typeInto("TEILBAR", "20");
    QTest::keyClick(dialog.edit("TEILBAR"), Qt::Key_Return);
    ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
    EXPECT_EQ(boxes.boxes[0].text, "Ein Teilnehmer kann nicht auf sich selbst aufgeteilt werden.");

    typeInto("RPNR", "7654321");
    typeInto("NAME", "Berger,Tom");
    typeInto("TEILBAR", "20");
    QTest::keyClick(dialog.edit("TEILBAR"), Qt::Key_Return);
    EXPECT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);

    const auto rows = splitRows();
    ASSERT_EQ(rows.size(), 2u);
    const std::uint32_t row = rows[1];
    EXPECT_EQ(field(*payments, row, "RPNR"), "7654321");
    EXPECT_EQ(field(*payments, row, "NAME"), "Berger,Tom");
    for (const char* name : {"PLZ", "ORT", "STRASSE", "PRUEFUNG"})
        EXPECT_EQ(rt::AllTrim(field(*payments, row, name)), "") << name;

    bool opened = false;
    whenModal([&](QWidget* modal) {
        auto* competitionDialog = qobject_cast<GELDPRUEFUNG*>(modal);
        ASSERT_NE(competitionDialog, nullptr);
        opened = true;
        EXPECT_EQ(competitionDialog->NPLAETZE, 0);
        EXPECT_FALSE(competitionDialog->control("TXT")->isVisible());
        competitionDialog->BEENDEN();
    });
    dialog.ODB()->GOTO(row);
    dialog.PRUEFUNG();
    EXPECT_TRUE(opened);
}

TEST_F(FeeSplitDialogs, AnArchiveRiderStoredScrambledBringsHisAddressInPlain)
{
    const auto* archiveTable = data::tournament::findTable("REITER");
    ASSERT_TRUE(data::tournament::createFromLayout(*archiveTable, dataFolder(), event()).ok());
    auto archive = open("REITER");
    const std::uint32_t rider = add(*archive, {{"RPNR", "4444444"}, {"NAME", "Archiv"}});
    ASSERT_TRUE(archive->RLOCK(rider));
    archive->GOTO(rider);
    for (const auto& [name, value] : {std::pair{"STRA", "Hauptstr. 1"}, {"PLZ", "10115"}, {"ORT", "Berlin"}})
        ASSERT_TRUE(
            data::tournament::writeOnMarker(*archive, name, value, data::tournament::kRiderMarkedFields));
    EXPECT_TRUE(archive->COMMIT());
    EXPECT_TRUE(archive->UNLOCK());
    ASSERT_NE(field(*archive, rider, "STRA"), "Hauptstr. 1") << "the fixture stores the address scrambled";
    archive.reset();

    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    dialog.setControlText("RPNR", "4444444");
    dialog.ARCHIVGLOBAL();
    EXPECT_EQ(dialog.controlText("NAME"), "Archiv");
    dialog.setControlText("TEILBAR", "20");
    dialog.SLEUSERAKTION(dialog.edit("TEILBAR"));
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);

    const std::uint32_t row = splitRows()[1];
    EXPECT_EQ(field(*payments, row, "STRASSE"), "Hauptstr. 1");
    EXPECT_EQ(field(*payments, row, "PLZ"), "10115");
    EXPECT_EQ(field(*payments, row, "ORT"), "Berlin");
}

TEST_F(FeeSplitDialogs, RefusedSharesAndThePayersOwnRecordWriteNothing)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    typeShare(dialog, "", "Name", "1", "");
    typeShare(dialog, "V000001", "Name", "1", "");
    typeShare(dialog, "1111111", "", "1", "");
    dialog.ODB()->GOTO(payer);
    dialog.EDIT();
    dialog.NENNERGEBUEHREN();
    dialog.DELETE();
    const std::pair<const char*, const char*> expected[] = {
        {"Problem", "Falsche oder fehlende Teilnehmer-Personenkennziffer"},
        {"Problem", "Ein Teilnehmer kann nicht auf sich selbst aufgeteilt werden."},
        {"Problem", "Der Teilnehmername fehlt"},
        {"Hier nicht \xE4nderbar", "Dieses ist der Original Nenner und kein Aufteilungsdatensatz"},
        {"Hier nicht \xE4nderbar", "Dieses ist der Original Nenner und kein Aufteilungsdatensatz"},
        {"Hier nicht l\xF6schbar", "Dieses ist der Original Nenner und kein Aufteilungsdatensatz"},
    };
    ASSERT_EQ(boxes.boxes.size(), std::size(expected)) << texts(boxes.boxes);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(boxes.boxes[i].caption, expected[i].first);
        EXPECT_EQ(boxes.boxes[i].text, expected[i].second);
    }
    EXPECT_EQ(splitRows().size(), 1u);
    EXPECT_TRUE(dialog.LNEU);
}

// After a row was taken with Enter, "Speichern" with the entry line empty has nothing left
// to store and nothing to refuse: the split is done and closes.
TEST_F(FeeSplitDialogs, SavingWithAnEmptyEntryLineEndsTheSplit)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    dialog.show();
    typeShare(dialog, "F300001", "Reiter Eins", "10,01", "20,02");
    ASSERT_EQ(splitRows().size(), 2u) << texts(boxes.boxes);
    ASSERT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.control("SPEICHERN"), Qt::LeftButton);
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
    EXPECT_FALSE(dialog.isVisible());
    const auto rows = splitRows();
    ASSERT_EQ(rows.size(), 2u);
    payments->GOTO(rows[1]);
    EXPECT_EQ(dbs::getDecimal(*payments, "SCHECK")->toString(), "10.01");
    EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), "20.02");
}

// Enter in "Ant.Bar" stores the row and the next one starts at "PK", from the keyboard.
TEST_F(FeeSplitDialogs, EnterInTheCashShareStoresTheRowAndTheNextStartsAtTheKey)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    showActive(dialog);
    dialog.setControlText("RPNR", "1111111");
    dialog.setControlText("NAME", "Reiter Eins");
    dialog.setControlText("TEILSCHECK", "10");
    dialog.edit("TEILBAR")->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(dialog.edit("TEILBAR"), QStringLiteral("5,5"));
    QTest::keyClick(dialog.edit("TEILBAR"), Qt::Key_Return);
    gui::processPendingEvents();
    EXPECT_EQ(splitRows().size(), 2u) << texts(boxes.boxes);
    EXPECT_TRUE(test::focusComesTo(dialog.edit("RPNR")));
}

// What a save refused for the payer's payment held at another station says below the busy
// message: the payment and the way on.
constexpr std::string_view kPayerHeldText =
    "Die Zahlung von V000001 (Buchung 0001) wird gerade an einer anderen Station bearbeitet. Es wurde nichts "
    "gebucht: versuchen Sie es erneut, sobald sie dort gespeichert ist.";

// Enter in "Ant.Bar" while another station holds the payer's payment: the save waits, is refused
// with the row kept, and the keyboard stays in "Ant.Bar", so that the next Enter tries again
// instead of changing the payer's own row in the list behind it.
TEST_F(FeeSplitDialogs, ARefusedEnterInTheCashShareKeepsTheKeyboardThereForTheNextTry)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    showActive(dialog);
    dialog.setControlText("RPNR", "1111111");
    dialog.setControlText("NAME", "Reiter Eins");
    dialog.edit("TEILBAR")->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(dialog.edit("TEILBAR"), QStringLiteral("5"));

    auto elsewhere = open("SCHECK");
    ASSERT_TRUE(elsewhere->RLOCK(payer));
    QTest::keyClick(dialog.edit("TEILBAR"), Qt::Key_Return);
    gui::processPendingEvents();
    ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
    EXPECT_NE(boxes.boxes[0].text.find("Datens\xE4tze werden gerade bearbeitet"), std::string::npos);
    // Below the busy message: which payment is held and what to do.
    EXPECT_NE(boxes.boxes[0].text.find(kPayerHeldText), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(splitRows().size(), 1u);
    EXPECT_TRUE(test::focusComesTo(dialog.edit("TEILBAR")));
    EXPECT_EQ(dialog.controlText("NAME"), "Reiter Eins");

    EXPECT_TRUE(elsewhere->UNLOCK(payer));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    gui::processPendingEvents();
    EXPECT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
    EXPECT_EQ(splitRows().size(), 2u);
    EXPECT_TRUE(test::focusComesTo(dialog.edit("RPNR")));
}

// A fee booked in the fee list while another station holds the payment it goes under: after
// the wait the busy message names that payment and the way on, and nothing is booked.
TEST_F(FeeSplitDialogs, AFeeBookedUnderAPaymentHeldElsewhereNamesThePaymentAndBooksNothing)
{
    velm::test::BoxRecorder boxes;
    {
        auto catalogue = open("GST");
        catalogue->SETORDER("Schl");
        ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("PB00"))));
        host->feeType = dbs::listedHere(*catalogue, feeTypeKey());
    }
    GEBUEHRNENNER list(nullptr, *host, fees::anchorOf(*payments));
    auto elsewhere = open("SCHECK");
    ASSERT_TRUE(elsewhere->RLOCK(payer));
    bool kept = false;
    whenModal([&kept](QWidget* modal) {
        auto* fee = qobject_cast<NGEBUEHR*>(modal);
        ASSERT_NE(fee, nullptr);
        fee->setControlText("GEBDM", "5");
        fee->SPEICHERN();
        kept = fee->isVisible() && fee->controlText("GEBDM") == "5";
        if (fee->isVisible())
            fee->ABBRUCH();
    });
    list.NEU();
    EXPECT_TRUE(kept) << "the refused fee stays in its dialog for another try";
    ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
    EXPECT_NE(boxes.boxes[0].text.find("Datens\xE4tze werden gerade bearbeitet"), std::string::npos);
    EXPECT_NE(boxes.boxes[0].text.find(kPayerHeldText), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(open("NENNGB")->LASTREC(), 0u);
    EXPECT_TRUE(elsewhere->UNLOCK(payer));
}

// Every numeric field of the fee capture takes only its characters, by keys or paste: a typed
// letter or "-" enters nothing, a pasted text with one is refused whole with the message.
TEST_F(FeeSplitDialogs, EveryNumericFieldTakesOnlyItsCharactersTypedOrPasted)
{
    CompetitionExchange exchange{std::string(396, ' '), "0", "Muster"};
    const struct Window {
        const char* name;
        std::function<std::unique_ptr<gui::ResourceDialog>()> open;
        std::vector<const char*> fields;
        std::string_view accepted;
    } windows[] = {
        {"NENNDLG", [&] { return std::make_unique<NENNDLG>(nullptr, *host, false); }, {"BAR", "SCHECK", "EURO"},
         toolkit::kNumberCharacters},
        {"AUFTEILUNGDLG",
         [&] {
             auto split = std::make_unique<AUFTEILUNGDLG>(nullptr, *host, *payments);
             split->SETDATAAUFTEILUNG();
             return split;
         },
         {"TEILSCHECK", "TEILBAR"}, toolkit::kNumberCharacters},
        // The count is a whole number: no decimal mark.
        {"NGEBUEHR", [&] { return std::make_unique<NGEBUEHR>(nullptr); }, {"ANZAHL"}, toolkit::kDigitCharacters},
        {"NGEBUEHR", [&] { return std::make_unique<NGEBUEHR>(nullptr); }, {"GEBDM", "STEUER"},
         toolkit::kNumberCharacters},
        {"KABUEINAUS", [&] { return std::make_unique<KABUEINAUS>(*host); }, {"BETRAG"}, toolkit::kNumberCharacters},
        {"TEGELD", [&] { return std::make_unique<TEGELD>(nullptr, *host); }, {"BETRAG", "BETRAG1"},
         toolkit::kNumberCharacters},
        {"GELDPRUEFUNG",
         [&] {
             auto competitions = std::make_unique<GELDPRUEFUNG>(nullptr, exchange);
             competitions->SETDATA();
             return competitions;
         },
         {"TEILSCHECK", "TEILBAR"}, toolkit::kDigitCharacters},
    };
    for (const Window& window : windows) {
        const std::unique_ptr<gui::ResourceDialog> dialog = window.open();
        showActive(*dialog);
        for (const char* name : window.fields) {
            SCOPED_TRACE(std::string(window.name) + " " + name);
            auto* field = dialog->control<QLineEdit>(name);
            ASSERT_NE(field, nullptr);
            field->clear();
            field->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(field, QStringLiteral("a-9b,c"));  // two places fit every field
            const QString typed = window.accepted == toolkit::kDigitCharacters ? QStringLiteral("9")
                                                                               : QStringLiteral("9,");
            EXPECT_EQ(field->text(), typed);
            velm::test::BoxRecorder boxes;
            QApplication::clipboard()->setText(QStringLiteral("x1y2,5"));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(field->text(), typed);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, toolkit::foreignPasteText(window.accepted));
            field->clear();
            QApplication::clipboard()->setText(QStringLiteral("12"));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(field->text(), QStringLiteral("12"));
            EXPECT_EQ(boxes.boxes.size(), 1u);
        }
        dialog->hide();
    }
}

// A numeric field whose text shows no number of its kind is refused by its name when its
// dialog acts, the focus goes to it, and nothing is stored or handed on.
TEST_F(FeeSplitDialogs, AFieldThatShowsNoNumberIsRefusedByNameAndNothingIsStored)
{
    velm::test::BoxRecorder boxes;
    const auto expectRefused = [&](gui::ResourceDialog& dialog, const char* field, const std::string& text) {
        ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
        EXPECT_EQ(boxes.boxes[0].text, text);
        EXPECT_TRUE(test::focusComesTo(dialog.control(field)));
        EXPECT_NE(dialog.dialogResult(), 1);
        boxes.boxes.clear();
    };
    {
        AUFTEILUNGDLG split(nullptr, *host, *payments);
        split.SETDATAAUFTEILUNG();
        showActive(split);
        typeShare(split, "1111111", "Reiter Eins", "10", "12,5,3");
        expectRefused(split, "TEILBAR", fees::notAnAmountText("Ant.Bar", "12,5,3"));
        EXPECT_EQ(splitRows().size(), 1u);
    }
    for (const auto& [field, typed, text] :
         {std::tuple{"ANZAHL", "2,5", data::notANumberText("Anzahl", "2,5", data::kWholeNumberFormat)},
          std::tuple{"GEBDM", "12,5,3", data::notANumberText("Betrag", "12,5,3")},
          std::tuple{"STEUER", "1.2,5", fees::notAnAmountText("Indiv.Steuer", "1.2,5")}}) {
        NGEBUEHR fee(nullptr);
        fee.SETDATA("Box", "1", "10", "L", "", "");
        showActive(fee);
        fee.setControlText(field, typed);
        fee.SPEICHERN();
        expectRefused(fee, field, text);
    }
    {
        const std::uint32_t before = payments->LASTREC();
        KABUEINAUS cash(*host);
        showActive(cash);
        cash.control<QComboBox>("BUCHART")->setEditText(QStringLiteral("Bareinnahme"));
        cash.setControlText("BETRAG", "1.2,5");
        cash.SPEICHERN();
        expectRefused(cash, "BETRAG", fees::notAnAmountText("Betrag", "1.2,5"));
        EXPECT_EQ(payments->LASTREC(), before);
    }
    {
        TEGELD options(nullptr, *host);
        showActive(options);
        options.setControlText("BETRAG1", "5,0,0");
        options.OK();
        expectRefused(options, "BETRAG1", fees::notAnAmountText("Ab Guthaben", "5,0,0"));
    }
}

// The split's title names the money left to split once its payments are read; a payments
// table that does not open leaves the dialog with its own title, not the designer's.
TEST_F(FeeSplitDialogs, WithoutItsPaymentsTableTheSplitSaysWhyUnderItsOwnTitle)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    const auto table = data::tournament::pathIn(*data::tournament::findTable("SCHECK"), dataFolder(), event());
    ASSERT_TRUE(table);
    ASSERT_TRUE(std::filesystem::remove(*table));
    dialog.SETDATAAUFTEILUNG();
    EXPECT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Geldaufteilung");
    velm::test::expectNoInternalNames(dialog);
}

TEST_F(FeeSplitDialogs, AChangedRowIsRewrittenAndARowHeldElsewhereIsNot)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    typeShare(dialog, "1111111", "Reiter Eins", "10", "");
    const std::uint32_t row = splitRows()[1];

    dialog.ODB()->GOTO(row);
    dialog.EDIT();
    EXPECT_FALSE(dialog.LNEU);
    EXPECT_EQ(dialog.controlText("TEILSCHECK"), "10.00");
    EXPECT_FALSE(dialog.control("RPNR")->isEnabled());
    EXPECT_TRUE(dialog.control("VERWERFEN")->isVisibleTo(&dialog));

    auto elsewhere = open("SCHECK");
    ASSERT_TRUE(elsewhere->RLOCK(row));
    dialog.setControlText("TEILSCHECK", "12,5");
    dialog.SPEICHERN();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Datens\xE4tze werden gerade bearbeitet"), std::string::npos);
    // The row held is named, its table and participant.
    EXPECT_NE(boxes.boxes[0].text.find("SCH.DBF\" (Zahlung 1111111 Reiter Eins)"), std::string::npos)
        << boxes.boxes[0].text;
    payments->GOTO(row);
    EXPECT_EQ(dbs::getDecimal(*payments, "SCHECK")->toString(), "10.00");
    EXPECT_FALSE(dialog.LNEU);  // still changing: the user may try again

    EXPECT_TRUE(elsewhere->UNLOCK(row));
    dialog.SPEICHERN();
    payments->GOTO(row);
    EXPECT_EQ(dbs::getDecimal(*payments, "SCHECK")->toString(), "12.50");
    EXPECT_TRUE(dialog.LNEU);
    EXPECT_EQ(splitRows().size(), 2u);

    // The competitions of a row held elsewhere do not open; the box names the row and the
    // way on.
    ASSERT_TRUE(elsewhere->RLOCK(row));
    dialog.ODB()->GOTO(row);
    dialog.PRUEFUNG();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(boxes.boxes[1].text.find("(Zahlung 1111111 Reiter Eins)"), std::string::npos) << boxes.boxes[1].text;
    EXPECT_NE(boxes.boxes[1].text.find(kCompetitionsNotOpenedText), std::string::npos) << boxes.boxes[1].text;
    EXPECT_TRUE(elsewhere->UNLOCK(row));
}

TEST_F(FeeSplitDialogs, TheDirectModeIsKeptInTheIniFileAndOpensTheCompetitionsAfterASave)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    EXPECT_FALSE(dialog.LDIREKTEPRUEFUNG);
    dialog.directMode()->click();
    EXPECT_TRUE(dialog.LDIREKTEPRUEFUNG);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Information");

    AUFTEILUNGDLG again(nullptr, *host, *payments);
    EXPECT_TRUE(again.LDIREKTEPRUEFUNG);
    EXPECT_TRUE(again.directMode()->isChecked());

    bool opened = false;
    whenModal([&opened](QWidget* modal) {
        auto* competitions = qobject_cast<GELDPRUEFUNG*>(modal);
        opened = competitions != nullptr;
        if (competitions)
            competitions->BEENDEN();
    });
    typeShare(dialog, "1111111", "Reiter Eins", "10", "");
    EXPECT_TRUE(QTest::qWaitFor([&opened] { return opened; }, velm::test::kWindowPatienceMs));
}

TEST_F(FeeSplitDialogs, TheCompetitionDialogRefusesBadEntriesAndHandsNothingBackWhenCancelled)
{
    velm::test::BoxRecorder boxes([](const gui::MessageBoxRequest& box) {
        return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
    });
    CompetitionExchange exchange{"0502" + std::string(392, ' '), "2", " Muster "};
    GELDPRUEFUNG dialog(nullptr, exchange);
    dialog.SETDATA();
    EXPECT_EQ(dialog.windowTitle().toStdString(),
              "Pr\xC3\xBC"
              "fungen und Startpl\xC3\xA4tze: Muster");
    for (const char* hidden : {"RPNR", "NAME", "PRUEFUNG", "GOPRUEFUNG", "NENNERGEBUEHREN"})
        EXPECT_FALSE(dialog.control(hidden)->isVisibleTo(&dialog)) << hidden;
    EXPECT_EQ(dialog.controlText("BEENDEN"), "A&bbruch");

    // The field a refusal names holds its entry selected: the correction typed next replaces it.
    const std::tuple<const char*, const char*, const char*, const char*> refused[] = {
        {"", "2",
         "Sie haben keine oder eine ung\xFCltige Pr\xFC"
         "fung eingegeben",
         "TEILSCHECK"},
        {"0", "2",
         "Sie haben keine oder eine ung\xFCltige Pr\xFC"
         "fung eingegeben",
         "TEILSCHECK"},
        {"7", "0", "Sie haben keine oder eine ung\xFCltige Pferdeanzahl eingegeben", "TEILBAR"},
    };
    for (const auto& [number, places, text, named] : refused) {
        SCOPED_TRACE(text);
        dialog.setControlText("TEILSCHECK", number);
        dialog.setControlText("TEILBAR", places);
        dialog.SLEUSERAKTION(dialog.edit("TEILBAR"));
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().text, text);
        EXPECT_EQ(boxes.boxes.back().caption, "Erlaubt 1 - 99");
        EXPECT_EQ(dialog.edit(named)->selectedText(), dialog.edit(named)->text());
        EXPECT_EQ(dialog.edit(named)->selectionStart(), dialog.edit(named)->text().isEmpty() ? -1 : 0);
    }
    EXPECT_EQ(dialog.NPLAETZE, 2);

    // A change to another number, then "&Löschen" answered No, then Escape answered No.
    dialog.goToRow(0);
    dialog.EDIT();
    dialog.setControlText("TEILSCHECK", "8");
    dialog.setControlText("TEILBAR", "4");
    dialog.SPEICHERN();
    EXPECT_TRUE(dialog.LNEU);
    EXPECT_EQ(dialog.rows().text().substr(0, 8), "0804    ");
    dialog.goToRow(0);
    dialog.DELETE();
    EXPECT_EQ(boxes.boxes.back().caption, "Prfg.: 08");
    EXPECT_EQ(dialog.rows().total(), 4);
    dialog.reject();
    EXPECT_EQ(boxes.boxes.back().text,
              "Wollen Sie die den Dialog beenden und nicht gespeicherte Daten verwerfen ?");
    dialog.BEENDEN();
    EXPECT_EQ(exchange.CPRUEFUNG.substr(0, 4), "0502");
    EXPECT_EQ(exchange.CPFANZ, "2");
}

// A competition and its start places typed, then "&Speichern" clicked without Enter: the
// typed line is taken with the save. Reached as the user reaches it, from a split row.
TEST_F(FeeSplitDialogs, SavingTheCompetitionsTakesTheLineTypedWithoutEnter)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    typeShare(dialog, "1111111", "Reiter Eins", "100", "");
    const std::uint32_t row = splitRows().at(1);
    dialog.ODB()->GOTO(row);
    whenModal([](QWidget* modal) {
        auto* competitions = qobject_cast<GELDPRUEFUNG*>(modal);
        ASSERT_NE(competitions, nullptr);
        QTest::keyClicks(competitions->edit("TEILSCHECK"), "05");
        QTest::keyClicks(competitions->edit("TEILBAR"), "1");
        QTest::mouseClick(qobject_cast<QPushButton*>(competitions->control("SPEICHERN")), Qt::LeftButton);
        if (competitions->isVisible())
            competitions->BEENDEN();  // the save did not end the dialog: the test fails below
    });
    dialog.PRUEFUNG();
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
    EXPECT_EQ(rt::RTrim(field(*payments, row, "PRUEFUNG")), "0501");
    EXPECT_EQ(field(*payments, row, "PFANZ"), "1");
}

// The competition a split row's assignment names, deleted, renumbered or being edited at
// another station between the dialog's open and its save (stored "5 ", typed "05"): a deleted
// or held one is named and nothing is written; a number no competition carries any more is a
// typed number as any other and is stored, as is one whose competition is there.
// The competitions are looked up while the dialog is open: a refusal keeps the dialog with
// every row the user changed, the keyboard on the row of the competition it names.
TEST_F(FeeSplitDialogs, AnAssignmentNamingACompetitionDeletedOrEditedElsewhereIsNotWritten)
{
    enum class Elsewhere { Nothing, Deleted, Renumbered, Edited };
    const std::tuple<Elsewhere, const char*, const char*> cases[] = {
        {Elsewhere::Nothing, "", "03010501"},
        {Elsewhere::Renumbered, "", "03010501"},
        {Elsewhere::Edited,
         "Die Pr\xFC""fung 05 wird gerade an einer anderen Station bearbeitet; ihre Nummer kann sich dabei \xE4ndern. "
         "Es wurde nichts gespeichert.\r\nSpeichern Sie erneut, sobald sie dort gespeichert ist.",
         "0301"},
        {Elsewhere::Deleted,
         "Die Pr\xFC""fung 05 gibt es nicht mehr: sie wurde inzwischen an einer anderen Station gel\xF6scht. Es "
         "wurde nichts gespeichert.\r\nNehmen Sie die Pr\xFC""fung aus der Zuordnung, oder legen Sie sie wieder an.",
         "0301"},
    };
    const std::string eventKey = *data::tournament::competitionEventKey(event());
    for (const auto& [elsewhere, refusal, stored] : cases) {
        SCOPED_TRACE(static_cast<int>(elsewhere));
        auto competitions = open("PR");
        ASSERT_TRUE(competitions->isOpen()) << competitions->STATUS();
        const std::uint32_t competition = add(*competitions, {{"VNR", eventKey}, {"PRNR", "5 "}});
        ASSERT_TRUE(competitions->COMMIT() && competitions->UNLOCK());
        const std::uint32_t row = add(*payments, {{"RPNR", "1111111"},
                                                  {"ARPNR", "V000001"},
                                                  {"BUCHART", "R"},
                                                  {"BUCHART2", "R"},
                                                  {"PRUEFUNG", "0301"},
                                                  {"PFANZ", "1"}});
        ASSERT_TRUE(payments->COMMIT() && payments->UNLOCK());
        velm::test::BoxRecorder boxes;
        bool stayed = false, keyboardOnRow = false;
        std::string rowsKept;
        whenModal([&, elsewhere = elsewhere](QWidget* modal) {
            auto* dialog = qobject_cast<GELDPRUEFUNG*>(modal);
            ASSERT_NE(dialog, nullptr);
            QTest::keyClicks(dialog->edit("TEILSCHECK"), "05");
            QTest::keyClicks(dialog->edit("TEILBAR"), "1");
            // Another station, while the dialog is open.
            ASSERT_TRUE(competitions->GOTO(competition) && competitions->RLOCK());
            if (elsewhere == Elsewhere::Deleted) {
                ASSERT_TRUE(competitions->DELETE());
            }
            if (elsewhere == Elsewhere::Renumbered) {
                ASSERT_TRUE(competitions->FIELDPUT("PRNR", dbs::FieldValue(std::string("06"))));
            }
            ASSERT_TRUE(competitions->COMMIT());
            if (elsewhere != Elsewhere::Edited) {
                ASSERT_TRUE(competitions->UNLOCK());
            }
            QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control("SPEICHERN")), Qt::LeftButton);
            stayed = dialog->isVisible();
            if (stayed) {
                rowsKept = rt::RTrim(dialog->rows().text());
                QWidget* focused = dialog->focusWidget();
                keyboardOnRow = dialog->currentRow() == 1 && focused &&
                                (focused == dialog->grid() || dialog->grid()->isAncestorOf(focused));
                dialog->BEENDEN();
            }
        });
        std::string assignment;
        const bool written = editRecordCompetitions(nullptr, host->dataHost(), *payments, row, assignment);
        EXPECT_EQ(written, std::string_view(refusal).empty());
        if (std::string_view(refusal).empty()) {
            EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
            EXPECT_EQ(boxes.boxes[0].text, refusal);
        }
        const bool refused = !std::string_view(refusal).empty();
        EXPECT_EQ(stayed, refused);
        if (refused) {
            EXPECT_EQ(rowsKept, "03010501");
            EXPECT_TRUE(keyboardOnRow);
        }
        EXPECT_EQ(rt::RTrim(field(*payments, row, "PRUEFUNG")), stored);
        if (elsewhere == Elsewhere::Edited) {
            EXPECT_TRUE(competitions->UNLOCK());
        }
        // The next case starts with its competition alone: this one goes to another event.
        if (elsewhere != Elsewhere::Deleted) {
            ASSERT_TRUE(competitions->GOTO(competition) && competitions->RLOCK() &&
                        competitions->FIELDPUT("VNR", dbs::FieldValue(std::string("000000000"))) &&
                        competitions->COMMIT() && competitions->UNLOCK());
        }
    }
}

// Another station holds the payment row when its competitions are opened and stores its own
// assignment during the wait: the dialog shows, and its save keeps, what the row holds once
// the lock is taken, never what it held before the wait.
TEST_F(FeeSplitDialogs, TheCompetitionsOpenedAfterAWaitShowAndKeepWhatTheOtherStationStored)
{
    const std::uint32_t row = add(*payments, {{"RPNR", "1111111"},
                                              {"ARPNR", "V000001"},
                                              {"BUCHART", "R"},
                                              {"BUCHART2", "R"},
                                              {"PRUEFUNG", "0502"},
                                              {"PFANZ", "2"}});
    ASSERT_TRUE(payments->COMMIT() && payments->UNLOCK());
    auto otherStation = open("SCHECK");
    ASSERT_TRUE(otherStation->GOTO(row) && otherStation->RLOCK());
    velm::test::LockLetGo letGo(
        [&] {
            ASSERT_TRUE(otherStation->GOTO(row) &&
                        otherStation->FIELDPUT("PRUEFUNG", dbs::FieldValue(std::string("0703"))) &&
                        otherStation->FIELDPUT("PFANZ", dbs::FieldValue(std::string("3"))) &&
                        otherStation->COMMIT() && otherStation->UNLOCK());
        },
        std::chrono::milliseconds(300));
    velm::test::BoxRecorder boxes;
    std::string shown;
    int places = 0;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<GELDPRUEFUNG*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->rows().text().substr(0, 8);
        places = dialog->NPLAETZE;
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control("SPEICHERN")), Qt::LeftButton);
        if (dialog->isVisible())
            dialog->BEENDEN();
    });
    std::string assignment;
    EXPECT_TRUE(editRecordCompetitions(nullptr, host->dataHost(), *payments, row, assignment));
    EXPECT_TRUE(letGo.waited());
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
    EXPECT_EQ(shown, "0703    ");
    EXPECT_EQ(places, 3);
    EXPECT_EQ(rt::RTrim(field(*payments, row, "PRUEFUNG")), "0703");
    EXPECT_EQ(rt::AllTrim(field(*payments, row, "PFANZ")), "3");
}

// A typed line that cannot be taken stops the save with the refusal Enter would give; the
// dialog stays open and hands nothing back. A number the list holds gets the typed places.
TEST_F(FeeSplitDialogs, SavingWithAnUnfinishedLineSaysWhatIsMissingOrMergesIt)
{
    struct Case {
        const char* number;
        const char* places;
        const char* refusal;   // empty: the save ends the dialog
        const char* assigned;  // the first slots handed back
        const char* total;
    };
    const Case cases[] = {
        {"05", "", "Sie haben keine oder eine ung\xFCltige Pferdeanzahl eingegeben", "", ""},
        {"", "1",
         "Sie haben keine oder eine ung\xFCltige Pr\xFC"
         "fung eingegeben",
         "", ""},
        {"0", "3",
         "Sie haben keine oder eine ung\xFCltige Pr\xFC"
         "fung eingegeben",
         "", ""},
        {"3", "1", "", "03010502", "3"},
        {"5", "4", "", "0506    ", "6"},
        {"", "", "", "0502    ", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.places);
        velm::test::BoxRecorder boxes;
        CompetitionExchange exchange{"0502" + std::string(392, ' '), "2", "Muster"};
        GELDPRUEFUNG dialog(nullptr, exchange);
        dialog.SETDATA();
        dialog.setControlText("TEILSCHECK", c.number);
        dialog.setControlText("TEILBAR", c.places);
        dialog.SPEICHERN();
        if (*c.refusal) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, c.refusal);
            EXPECT_EQ(dialog.dialogResult(), 0);
            EXPECT_EQ(exchange.CPRUEFUNG.substr(0, 4), "0502");
            EXPECT_EQ(exchange.CPFANZ, "2");
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
            EXPECT_EQ(dialog.dialogResult(), 1);
            EXPECT_EQ(exchange.CPRUEFUNG.substr(0, 8), c.assigned);
            EXPECT_EQ(exchange.CPFANZ, c.total);
        }
    }
}

TEST_F(FeeSplitDialogs, TheFeeWindowOpensTheSplitAndTheCompetitionsOfAPayerOnly)
{
    add(*payments, {{"RPNR", "1111111"},
                    {"ARPNR", "V000001"},
                    {"BUCHART", "R"},
                    {"NAME", "Reiter"},
                    {"SUCHNAME", "REITER"}});
    add(*payments, {{"RPNR", "KBX0001"}, {"BUCHART", "N"}, {"NAME", "Kasse"}, {"SUCHNAME", "KASSE"}});
    const std::uint32_t named = payer;
    payments->GOTO(named);
    ASSERT_TRUE(payments->RLOCK());
    EXPECT_TRUE(payments->FIELDPUT("SUCHNAME", dbs::FieldValue(std::string("MUSTER"))));
    EXPECT_TRUE(payments->COMMIT());
    EXPECT_TRUE(payments->UNLOCK());

    velm::test::BoxRecorder boxes;
    GELDERFASSUNG window(*host);
    window.SUCHNENNER("Reiter");
    window.STARTEREDIT();
    window.SUCHNENNER("Kasse");
    window.PRUEFUNG();
    ASSERT_EQ(boxes.boxes.size(), 2u) << texts(boxes.boxes);
    EXPECT_TRUE(boxes.boxes[0].text.starts_with("Auf einem aufgeteilten Starter"));
    EXPECT_EQ(boxes.boxes[1].text, "Dieses ist eine Kassen-Verwaltungsbuchung und kein Nenner");

    window.SUCHNENNER("Muster");
    std::string caption;
    whenModal([&caption](QWidget* modal) {
        auto* split = qobject_cast<AUFTEILUNGDLG*>(modal);
        ASSERT_NE(split, nullptr);
        caption = split->windowTitle().toStdString();
        split->BEENDEN();
    });
    window.STARTEREDIT();
    EXPECT_TRUE(caption.starts_with("Geldaufteilung: Muster")) << caption;

    whenModal([](QWidget* modal) {
        auto* competitions = qobject_cast<GELDPRUEFUNG*>(modal);
        ASSERT_NE(competitions, nullptr);
        competitions->setControlText("TEILSCHECK", "12");
        competitions->setControlText("TEILBAR", "4");
        competitions->SLEUSERAKTION(competitions->edit("TEILBAR"));
        competitions->SPEICHERN();
    });
    window.PRUEFUNG();
    EXPECT_EQ(rt::RTrim(field(*payments, named, "PRUEFUNG")), "1204");
    EXPECT_EQ(field(*payments, named, "PFANZ"), "4");
    EXPECT_EQ(boxes.boxes.size(), 2u);

    // The window keeps the competitions it took back; in pre-capture mode a new payment
    // starts from them.
    EXPECT_EQ(rt::RTrim(window.CPRUEFUNG), "1204");
    window.LVORERFASSUNG = true;
    std::string handedOver = "none";
    whenModal([&handedOver](QWidget* modal) {
        auto* payment = qobject_cast<NENNDLG*>(modal);
        ASSERT_NE(payment, nullptr);
        handedOver = payment->CPRUEFUNG;
        payment->ABBRUCH();
    });
    window.NENNERNEU();
    EXPECT_EQ(handedOver, window.CPRUEFUNG);
}

// Every label of the fee capture's windows and dialogs shows its whole text, in the font
// it is drawn in and the place its window gives it: as each opens for the payer, and with
// the parts shown that a choice in it shows.
TEST_F(FeeSplitDialogs, EveryLabelOfTheFeeCaptureShowsItsWholeText)
{
    velm::test::BoxRecorder boxes;
    CompetitionExchange exchange{"0502" + std::string(392, ' '), "2", " Muster "};
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
    } windows[] = {
        {"GELDERFASSUNG", [&] { return std::make_unique<GELDERFASSUNG>(*host); }},
        {"NENNDLG new",
         [&] { return std::make_unique<NENNDLG>(nullptr, *host, false); }},
        {"NENNDLG pre-capture",
         [&] { return std::make_unique<NENNDLG>(nullptr, *host, true); }},
        {"AUFTEILUNGDLG",
         [&] {
             auto split = std::make_unique<AUFTEILUNGDLG>(nullptr, *host, *payments);
             split->SETDATAAUFTEILUNG();
             return split;
         }},
        {"GELDPRUEFUNG",
         [&] {
             auto competitions = std::make_unique<GELDPRUEFUNG>(nullptr, exchange);
             competitions->SETDATA();
             return competitions;
         }},
        {"GEBUEHRNENNER", [&] { return std::make_unique<GEBUEHRNENNER>(nullptr, *host, fees::PaymentAnchor{1, "V000001", "0001"}); }},
        {"NGEBUEHR", [&] { return std::make_unique<NGEBUEHR>(nullptr); }},
        {"KABUEINAUS", [&] { return std::make_unique<KABUEINAUS>(*host); }},
        {"TEGELD",
         [&] {
             auto options = std::make_unique<TEGELD>(nullptr, *host);
             options->control<QCheckBox>("AUSWAHL")->setChecked(true);  // shows the range
             return options;
         }},
        {"_GUTLASTFRAGE", [&] { return std::make_unique<_GUTLASTFRAGE>(nullptr); }},
        {"FREITXT", [&] { return std::make_unique<FREITXT>(nullptr); }},
        {"AUSWAHL",
         [&] {
             auto banks = std::make_unique<AUSWAHL>(nullptr, host->dataHost(), "37040044");
             banks->NEU();  // shows the new bank's fields
             return banks;
         }},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        const std::unique_ptr<QWidget> shown = window.open();
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
        velm::test::expectLabelsFit(*shown);
        shown->hide();
    }

    // The payment dialog's amount edits, beside their wide labels, still show ten characters.
    NENNDLG payment(nullptr, *host, false);
    for (const char* name : {"BAR", "SCHECK", "EURO"}) {
        auto* edit = payment.control<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(QStringLiteral("9999999.99")) + 2 * frame + 4,
                  edit->width())
            << name;
    }
}

// The host's choosers let their table go before the dialog opens it again; another station's
// pack in between renumbers the records: the dialog still takes the rider or fee type chosen,
// found by its key, and says so when it has gone meanwhile.
TEST_F(FeeSplitDialogs, ARecordChosenBeforeAPackElsewhereIsFoundByItsKey)
{
    velm::test::BoxRecorder boxes;
    ASSERT_TRUE(
        data::tournament::createFromLayout(*data::tournament::findTable("REITER"), dataFolder(), event()).ok());
    {
        auto riders = open("REITER");
        add(*riders, {{"RPNR", "1111111"}, {"NAME", "Erster,Egon"}});
        add(*riders, {{"RPNR", "2222222"}, {"NAME", "Zweiter,Zora"}});
        add(*riders, {{"RPNR", "3333333"}, {"NAME", "Dritter,Dora"}});
        riders->GOTO(2);
        host->archiveRider = dbs::listedHere(*riders, riderKey());
        riders->GOTO(1);
        ASSERT_TRUE(riders->RLOCK() && riders->DELETE() && riders->COMMIT() && riders->UNLOCK());
    }
    {
        auto catalogue = open("GST");
        catalogue->SETORDER("Schl");
        ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("WW00"))));
        host->feeType = dbs::listedHere(*catalogue, feeTypeKey());
        ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("PB00"))));
        ASSERT_LT(catalogue->RECNO(), host->feeType.record) << "a record before the chosen one goes";
        ASSERT_TRUE(catalogue->RLOCK() && catalogue->DELETE() && catalogue->COMMIT() && catalogue->UNLOCK());
    }
    for (const char* table : {"REITER", "GST"})
        ASSERT_TRUE(dbs::packTable(*data::tournament::pathIn(*data::tournament::findTable(table), dataFolder(),
                                                             event())))
            << table;

    {
        AUFTEILUNGDLG dialog(nullptr, *host, *payments);
        dialog.SETDATAAUFTEILUNG();
        dialog.ARCHIVGLOBAL();
        EXPECT_EQ(dialog.controlText("NAME"), "Zweiter,Zora");
        EXPECT_EQ(dialog.controlText("RPNR"), "2222222");
    }
    {
        GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
        std::string offered;
        whenModal([&offered](QWidget* modal) {
            auto* fee = qobject_cast<NGEBUEHR*>(modal);
            ASSERT_NE(fee, nullptr);
            offered = fee->controlText("GEBART");
            fee->ABBRUCH();
        });
        list.NEU();
        EXPECT_EQ(offered, "Wohnwagen");
    }
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);

    // Gone since it was chosen: said, and nothing taken or offered.
    {
        auto riders = open("REITER");
        riders->GOTO(1);
        ASSERT_TRUE(riders->RLOCK() && riders->DELETE() && riders->COMMIT() && riders->UNLOCK());
        auto catalogue = open("GST");
        ASSERT_TRUE(dbs::findListed(*catalogue, host->feeType, feeTypeKey()) > 0);
        ASSERT_TRUE(catalogue->RLOCK() && catalogue->DELETE() && catalogue->COMMIT() && catalogue->UNLOCK());
    }
    host->archiveRider.record = 1;  // where the pack put it
    host->feeType.record -= 1;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    dialog.ARCHIVGLOBAL();
    EXPECT_EQ(dialog.controlText("NAME"), "");
    GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
    velm::test::DialogCloser dialogs;
    list.NEU();
    EXPECT_EQ(dialogs.opened, 0);
    ASSERT_EQ(boxes.boxes.size(), 2u) << texts(boxes.boxes);
    EXPECT_EQ(boxes.boxes[0].text, kChosenRiderGoneText);
    EXPECT_EQ(boxes.boxes[1].text, "Geb\xFChrenart ist nicht mehr vorhanden");
}

// A fee type another program named with the dotless i in the code-page-850 catalogue is shown in
// the fee dialog with that letter and booked with it, and the remark takes the letters of the
// fee bookings table: a dotless i typed there is stored as 0xD5; the booking changed with the
// remark left as shown keeps it byte for byte.
TEST_F(FeeSplitDialogs, AFeeKeepsTheLettersOfTheCatalogueAndTheRemarkTakesThoseOfItsTable)
{
    velm::test::BoxRecorder boxes;
    add(*payments, {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"NAME", "Reiter Eins"},
                    {"BUCHART", "R"}, {"BUCHART2", "R"}, {"BUKEY", "00021111111"}});
    const std::string held = rt::convert(velm::test::kYildizOem850, rt::CodePage::Oem850, rt::CodePage::Windows1252);
    {
        auto catalogue = open("GST");
        catalogue->SETORDER("Schl");
        ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("PB00"))));
        ASSERT_TRUE(catalogue->RLOCK());
        ASSERT_TRUE(catalogue->putCopiedField(catalogue->FIELDPOS("GEBART"), dbs::FieldValue(held + "-Box")));
        ASSERT_TRUE(catalogue->COMMIT() && catalogue->UNLOCK());
        host->feeType = dbs::listedHere(*catalogue, feeTypeKey());
    }
    const QString yildiz = QString::fromUtf8(velm::test::kYildizUtf8.data());
    const auto book = [&](bool change, const QString& remark) {
        GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
        QString shown;
        whenModal([&](QWidget* modal) {
            auto* fee = qobject_cast<NGEBUEHR*>(modal);
            ASSERT_NE(fee, nullptr);
            shown = fee->control<QLineEdit>("GEBART")->text();
            if (!remark.isNull())
                fee->control<QLineEdit>("BEMERKUNG")->setText(remark);
            fee->setControlText("GEBDM", "5");
            fee->SPEICHERN();
            // A refused save keeps the dialog with what was typed; it is closed here.
            if (fee->isVisible())
                fee->ABBRUCH();
        });
        if (change) {
            list.ODB()->GOTOP();
            list.EDIT();
        } else {
            list.NEU();
        }
        EXPECT_EQ(shown, yildiz + QStringLiteral("-Box"));
    };
    book(false, QStringLiteral("f\u00FCr ") + yildiz);
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
    const std::string stored = std::string(velm::test::kYildizOem850);
    const auto fileHolds = [&](const std::string& bytes) {
        return velm::test::tableFileBytes(*data::tournament::pathIn(*data::tournament::findTable("NENNGB"),
                                                                    dataFolder(), event()))
                   .find(bytes) != std::string::npos;
    };
    EXPECT_TRUE(fileHolds(stored + "-Box"));
    EXPECT_TRUE(fileHolds("f\x81r " + stored));
    // Changed with the remark as shown: both stay as the table holds them.
    book(true, QString());
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
    EXPECT_TRUE(fileHolds("f\x81r " + stored));
}

// An amount another program stored wider than the list's and the fee dialog's usual ten
// characters ("1234567890" in the ten places of GEBDM) is shown whole, never as "*", and the
// fee dialog takes it as shown.
TEST_F(FeeSplitDialogs, AStoredFeeAmountOfAnyWidthIsShownWholeAndTakenAsShown)
{
    velm::test::BoxRecorder boxes;
    add(*payments, {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"NAME", "Reiter Eins"},
                    {"BUCHART", "R"}, {"BUCHART2", "R"}, {"BUKEY", "00021111111"}});
    {
        auto catalogue = open("GST");
        catalogue->SETORDER("Schl");
        ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("PB00"))));
        host->feeType = dbs::listedHere(*catalogue, feeTypeKey());
    }
    {
        GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
        whenModal([&](QWidget* modal) {
            auto* fee = qobject_cast<NGEBUEHR*>(modal);
            ASSERT_NE(fee, nullptr);
            fee->setControlText("GEBDM", "5");
            fee->SPEICHERN();
            // A refused save keeps the dialog with what was typed; it is closed here.
            if (fee->isVisible())
                fee->ABBRUCH();
        });
        list.NEU();
    }
    ASSERT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
    bookedFees.reset();
    const std::filesystem::path file =
        *data::tournament::pathIn(*data::tournament::findTable("NENNGB"), dataFolder(), event());
    std::string bytes = velm::test::tableFileBytes(file);
    const std::size_t at = bytes.find("1111111");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 7 + 70 + 80 + 19, 10, "1234567890");  // GEBDM, after RPNR, GEBART, GEBSUCH, GEBIDENT
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
    list.ODB()->GOTOP();
    const auto* model = list.grid()->gridModel();
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("1234567890.00"));
    QString shown;
    bool refusedTooLarge = false;
    whenModal([&](QWidget* modal) {
        auto* fee = qobject_cast<NGEBUEHR*>(modal);
        ASSERT_NE(fee, nullptr);
        shown = fee->control<QLineEdit>("GEBDM")->text();
        // The shown amount is read as shown; the bookings table's ten places cannot take it
        // with its decimals, which is said with the dialog kept. Another amount is stored.
        fee->SPEICHERN();
        refusedTooLarge = fee->isVisible() && boxes.boxes.size() == 1 &&
                          boxes.boxes[0].text == fees::kFiguresTooLargeText;
        fee->setControlText("GEBDM", "12");
        fee->SPEICHERN();
        if (fee->isVisible())
            fee->ABBRUCH();
    });
    list.EDIT();
    EXPECT_EQ(shown, QStringLiteral("1234567890.00"));
    EXPECT_TRUE(refusedTooLarge) << texts(boxes.boxes);
    auto stored = open("NENNGB");
    ASSERT_TRUE(stored->GOTO(1));
    EXPECT_EQ(dbs::getDecimal(*stored, "GEBDM")->toString(), "12.00");
}

// The split row or booking the list shows is deleted at another station: every command on it
// says it is gone and shows the list anew, before any dialog or question. No pack can come
// between: the open list keeps every station's exclusive use out.
TEST_F(FeeSplitDialogs, ARowDeletedElsewhereIsSaidGoneByEveryCommand)
{
    velm::test::BoxRecorder boxes;
    const std::uint32_t row = add(*payments, {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"NAME", "Reiter Eins"},
                                              {"BUCHART", "R"}, {"BUCHART2", "R"}, {"BUKEY", "00021111111"}});
    const std::uint32_t booking =
        add(*bookedFees, {{"RPNR", "1111111"}, {"GEBART", "Pferdebox"}, {"GEBSCHL", "PB00"}, {"BUKEY", "00021111111"}});
    struct Case {
        const char* list;
        std::string_view goneText;
        dbs::DbServer& table;
        std::uint32_t record;
        std::function<std::unique_ptr<QDialog>(dbs::DbServer*& shown)> open;
        std::vector<const char*> commands;
    };
    const Case cases[] = {
        {"Geldaufteilung", kSplitRowGoneText, *payments, row,
         [this](dbs::DbServer*& shown) -> std::unique_ptr<QDialog> {
             auto dialog = std::make_unique<AUFTEILUNGDLG>(nullptr, *host, *payments);
             dialog->SETDATAAUFTEILUNG();
             shown = dialog->ODB();
             return dialog;
         },
         {"EDIT", "DELETE", "NENNERGEBUEHREN", "PRUEFUNG"}},
        {"Geb\xFChren", kBookingGoneText, *bookedFees, booking,
         [this](dbs::DbServer*& shown) -> std::unique_ptr<QDialog> {
             auto dialog = std::make_unique<GEBUEHRNENNER>(nullptr, *host, fees::PaymentAnchor{2, "1111111", "0002"});
             shown = dialog->ODB();
             return dialog;
         },
         {"EDIT", "DEL"}},
    };
    for (const Case& c : cases) {
        for (const char* command : c.commands) {
            SCOPED_TRACE(std::string(c.list) + " " + command);
            dbs::DbServer* shown = nullptr;
            auto dialog = c.open(shown);
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(shown->GOTO(c.record));
            ASSERT_TRUE(c.table.GOTO(c.record) && c.table.RLOCK());
            ASSERT_TRUE(c.table.DELETE() && c.table.COMMIT() && c.table.UNLOCK());
            boxes.boxes.clear();
            velm::test::DialogCloser dialogs;
            ASSERT_TRUE(dynamic_cast<gui::ResourceDialog&>(*dialog).callMethod(command));
            EXPECT_EQ(dialogs.opened, 0);
            ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
            EXPECT_EQ(boxes.boxes[0].text, std::string(c.goneText) + "\r\n" + std::string(toolkit::kListShownAnewText));
            ASSERT_TRUE(c.table.GOTO(c.record) && c.table.RLOCKTORECALL());
            ASSERT_TRUE(c.table.RECALL() && c.table.COMMIT() && c.table.UNLOCK());  // for the next command
        }
    }
    EXPECT_EQ(field(*payments, payer, "NAME"), "Muster") << "the payer stays";
}

// A split row's remark another program stored in a payments table marked 852 ("Łódź"): the remark
// edit shows it with its letters, and the remark changed there keeps them, byte for byte. A
// letter the page lacks (the euro sign) is refused naming it, with what was typed left in the
// edit and nothing written.
TEST_F(FeeSplitDialogs, TheRemarkEditKeepsTheLettersOfItsTableAndRefusesOnesItLacks)
{
    velm::test::BoxRecorder boxes;
    const std::uint32_t row = add(*payments, {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"NAME", "Reiter Eins"},
                                              {"BUCHART", "R"}, {"BUCHART2", "R"}, {"BUKEY", "00021111111"},
                                              {"BEMERKUNG", "####"}});
    const std::filesystem::path file = payments->filePath();
    const std::string lodz852 = "\x9D\xA2\x64\xAB";
    payments.reset();
    velm::test::storeMarked(file, 0x64, {{"####", lodz852}});
    payments = open("SCHECK");
    ASSERT_EQ(payments->textPage().marked, 852);
    const QString lodz = QString::fromUtf8("Łódź");

    const auto editRemark = [&](const QString& typed, QString& shown, QString& keptAfterOk) {
        AUFTEILUNGDLG dialog(nullptr, *host, *payments);
        dialog.SETDATAAUFTEILUNG();
        ASSERT_TRUE(dialog.ODB()->GOTO(row));
        whenModal([&](QWidget* modal) {
            auto* remark = qobject_cast<toolkit::SUCHDLG*>(modal);
            ASSERT_NE(remark, nullptr);
            auto* edit = remark->control<QLineEdit>("SUCHE");
            shown = edit->text();
            edit->setText(typed);
            remark->control<QPushButton>("OK")->click();
            if (remark->isVisible()) {
                keptAfterOk = edit->text();
                remark->control<QPushButton>("ABBRUCH")->click();
            }
        });
        dialog.CELLDOUBLECLICK();
    };

    QString shown;
    QString kept;
    editRemark(lodz + QStringLiteral(" Nord"), shown, kept);
    EXPECT_EQ(shown, lodz);
    EXPECT_TRUE(kept.isNull()) << "the dialog stayed open";
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
    EXPECT_NE(velm::test::tableFileBytes(file).find(lodz852 + " Nord"), std::string::npos);

    const QString withEuro = lodz + QStringLiteral(" 5 \u20AC");
    editRemark(withEuro, shown, kept);
    EXPECT_EQ(shown, lodz + QStringLiteral(" Nord"));
    EXPECT_EQ(kept, withEuro);
    ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
    EXPECT_NE(boxes.boxes[0].text.find("U+20AC"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_NE(velm::test::tableFileBytes(file).find(lodz852 + " Nord "), std::string::npos);

    // The row held at another station: the refusal names the row, and the typed remark stays
    // in the dialog for another try.
    boxes.boxes.clear();
    auto elsewhere = open("SCHECK");
    ASSERT_TRUE(elsewhere->RLOCK(row));
    editRemark(QStringLiteral("bar bezahlt"), shown, kept);
    EXPECT_EQ(kept, QStringLiteral("bar bezahlt"));
    ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
    EXPECT_NE(boxes.boxes[0].text.find("(Zahlung 1111111 Reiter Eins)"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_TRUE(elsewhere->UNLOCK(row));
}

class PreCaptureFeeList : public FeeSplitDialogs {
protected:
    std::string_view event() const override { return "SV00000001"; }
};

TEST_F(PreCaptureFeeList, RefusedCodesCountsAndAnotherParticipantsFee)
{
    velm::test::BoxRecorder boxes;
    auto catalogue = open("GST");
    catalogue->SETORDER("Schl");
    ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("EURO"))));
    host->feeType = dbs::listedHere(*catalogue, feeTypeKey());
    add(*bookedFees, {{"RPNR", "1111111"}, {"GEBART", "Kwet"}, {"BUKEY", "00012222222"}});

    GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
    list.NEU();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Keine teilnehmerbezogene Geb\xFChr");

    list.ODB()->GOTOP();
    list.DEL();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "In der Vorerfassung kann eine Kwet-Geb\xFChr nicht gel\xF6scht werden");
    EXPECT_EQ(fees::visibleRecords(*bookedFees).size(), 1u);

    NGEBUEHR fee(nullptr);
    fee.SETDATA("Box", "0", "10", "L", "", "");
    fee.SPEICHERN();
    EXPECT_EQ(boxes.boxes.back().text,
              "Die Anzahl muss gr\xF6\xDF"
              "er 0 sein");
    EXPECT_EQ(fee.dialogResult(), 0);
    fee.setControlText("ANZAHL", "2");
    fee.setControlText("GEBDM", "");
    EXPECT_EQ(fee.controlText("SUMME"), "0.00");
    fee.SPEICHERN();  // asked whether to book free of charge: yes
    EXPECT_EQ(boxes.boxes.back().buttons, gui::MsgButtons::YesNo);
    EXPECT_EQ(fee.dialogResult(), 1);
    EXPECT_TRUE(fee.NDM.isZero());
    EXPECT_EQ(fee.NANZAHL.toString(), "2");

    list.ABBRUCH();
    EXPECT_EQ(list.AGEBUEHREN.size(), 1u);
}

TEST_F(PreCaptureFeeList, TheSplitListShowsEachParticipantsBalance)
{
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    typeShare(dialog, "1111111", "Reiter Eins", "100", "");
    QAbstractItemModel* rows = dialog.grid()->model();
    ASSERT_EQ(rows->columnCount(), 5);
    EXPECT_EQ(rows->headerData(4, Qt::Horizontal).toString().toStdString(), "Last/Gut");
    EXPECT_EQ(rows->data(rows->index(0, 4)).toString().trimmed().toStdString(), "70.00");
    EXPECT_EQ(rows->data(rows->index(1, 4)).toString().trimmed().toStdString(), "100.00");
    EXPECT_TRUE(boxes.boxes.empty()) << texts(boxes.boxes);
}

TEST_F(PreCaptureFeeList, ABookingTextNeedsATextAndTakesTheChosenKind)
{
    velm::test::BoxRecorder boxes;
    NGEBUEHR fee(nullptr);
    fee.SETBUCHTEXT();
    EXPECT_TRUE(fee.control("GEBART")->isEnabled());
    EXPECT_TRUE(fee.control("GUTSCHRIFT")->isVisibleTo(&fee));
    EXPECT_FALSE(fee.control("EINNAHME")->isVisibleTo(&fee));
    fee.setControlText("ANZAHL", "1");
    fee.setControlText("GEBDM", "12,50");
    fee.SPEICHERN();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Sie m\xFCssen einen Buchungstext eingeben");

    fee.setControlText("GEBART", "Kassenentnahme");
    fee.control<QRadioButton>("GUTSCHRIFT")->setChecked(true);
    fee.SPEICHERN();
    EXPECT_EQ(fee.dialogResult(), 1);
    EXPECT_EQ(fee.CRESDAT3, "G");
    EXPECT_EQ(fee.CBUCHTEXT, "Kassenentnahme");
    EXPECT_EQ(fee.NDM.toString(), "12.50");
    EXPECT_EQ(fee.CRESDAT4, "  000.00" + std::string(12, ' '));
}

// A participant of the split taken from the event's riders: when another station deletes the
// rider before the share is saved, the save says he is gone and stores no row for him.
TEST_F(FeeSplitDialogs, AParticipantWhoseRiderAnotherStationDeletedIsRefusedAtTheSave)
{
    ASSERT_NO_FATAL_FAILURE(addEventRider("3333333", " Reiter Lokal "));
    velm::test::BoxRecorder boxes;
    AUFTEILUNGDLG dialog(nullptr, *host, *payments);
    dialog.SETDATAAUFTEILUNG();
    const auto before = splitRows();
    dialog.setControlText("RPNR", "3333333");
    dialog.ARCHIVLOKAL();
    ASSERT_EQ(dialog.controlText("NAME"), "Reiter Lokal");
    {
        auto riders = open("RT");
        ASSERT_TRUE(riders->GOTO(1) && riders->RLOCK());
        ASSERT_TRUE(riders->DELETE() && riders->COMMIT() && riders->UNLOCK());
    }
    dialog.setControlText("TEILBAR", "20");
    dialog.SLEUSERAKTION(dialog.edit("TEILBAR"));
    ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
    EXPECT_EQ(boxes.boxes[0].text, riderGoneText());
    EXPECT_EQ(splitRows(), before) << "no row is stored for him";
}

// The same participant, when another station gives the rider another number or is editing
// him while the share is saved: the save names which and stores no row under his old number.
TEST_F(FeeSplitDialogs, AParticipantWhoseRiderGotAnotherNumberOrIsEditedElsewhereIsRefusedAtTheSave)
{
    ASSERT_NO_FATAL_FAILURE(addEventRider("3333333", " Reiter Lokal "));
    for (const bool renumbered : {true, false}) {
        SCOPED_TRACE(renumbered ? "renumbered" : "edited");
        velm::test::BoxRecorder boxes;
        AUFTEILUNGDLG dialog(nullptr, *host, *payments);
        dialog.SETDATAAUFTEILUNG();
        const auto before = splitRows();
        dialog.setControlText("RPNR", renumbered ? "3333333" : "3333399");
        dialog.ARCHIVLOKAL();
        ASSERT_EQ(dialog.controlText("NAME"), "Reiter Lokal");
        auto riders = open("RT");
        ASSERT_TRUE(riders->GOTO(1) && riders->RLOCK());
        if (renumbered) {
            ASSERT_TRUE(riders->FIELDPUT("RPNR", dbs::FieldValue(std::string("3333399"))) && riders->COMMIT() &&
                        riders->UNLOCK());
        }
        dialog.setControlText("TEILBAR", "20");
        dialog.SLEUSERAKTION(dialog.edit("TEILBAR"));
        ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
        EXPECT_EQ(boxes.boxes[0].text, renumbered ? riderKeyChangedText("3333333", "3333399") : riderInUseText());
        EXPECT_EQ(splitRows(), before) << "no row is stored for him";
        if (!renumbered) {
            EXPECT_TRUE(riders->UNLOCK());
        }
    }
}

// The competitions a participant's row takes from his rider of the event are looked up at the
// save as well: one another station deleted or is editing meanwhile stores no row.
TEST_F(FeeSplitDialogs, AParticipantWhoseCompetitionIsDeletedOrEditedElsewhereIsRefusedAtTheSave)
{
    ASSERT_NO_FATAL_FAILURE(addEventRider("3333333", " Reiter Lokal "));
    auto competitions = open("PR");
    ASSERT_TRUE(competitions->isOpen()) << competitions->STATUS();
    const std::uint32_t competition =
        add(*competitions, {{"VNR", *data::tournament::competitionEventKey(event())}, {"PRNR", "05"}});
    ASSERT_TRUE(competitions->COMMIT() && competitions->UNLOCK());
    // Another station saving the rider while the refusal is on the screen gets his row: the
    // save that refused holds nothing behind its box.
    auto riders = open("RT");
    std::uint32_t rider = 0;
    for (riders->GOTOP(); !riders->eof() && rider == 0; riders->SKIP())
        if (rt::AllTrim(dbs::asText(riders->FIELDGET("RPNR"))) == "3333333")
            rider = riders->RECNO();
    ASSERT_NE(rider, 0u);
    const auto otherStationTakesTheRider = [&] {
        const bool taken = riders->GOTO(rider) && riders->RLOCK();
        return taken && riders->UNLOCK();
    };
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "edited");
        std::vector<bool> riderTakenWhileShown;
        velm::test::BoxRecorder boxes([&](const gui::MessageBoxRequest&) {
            riderTakenWhileShown.push_back(otherStationTakesTheRider());
            return gui::MsgAnswer::Ok;
        });
        AUFTEILUNGDLG dialog(nullptr, *host, *payments);
        dialog.SETDATAAUFTEILUNG();
        const auto before = splitRows();
        dialog.setControlText("RPNR", "3333333");
        dialog.ARCHIVLOKAL();
        ASSERT_TRUE(dialog.LLOCAL);
        ASSERT_TRUE(competitions->GOTO(competition) && competitions->RLOCK());
        if (deleted) {
            ASSERT_TRUE(competitions->DELETE() && competitions->COMMIT() && competitions->UNLOCK());
        }
        dialog.setControlText("TEILBAR", "20");
        dialog.SLEUSERAKTION(dialog.edit("TEILBAR"));
        ASSERT_EQ(boxes.boxes.size(), 1u) << texts(boxes.boxes);
        EXPECT_NE(boxes.boxes[0].text.find(deleted ? "gibt es nicht mehr" : "gerade an einer anderen Station"),
                  std::string::npos)
            << boxes.boxes[0].text;
        EXPECT_EQ(splitRows(), before) << "no row is stored for him";
        EXPECT_EQ(riderTakenWhileShown, std::vector<bool>{true});
        if (!deleted) {
            EXPECT_TRUE(competitions->UNLOCK());
        }
    }
}

}  // namespace
}  // namespace velm::tournament
