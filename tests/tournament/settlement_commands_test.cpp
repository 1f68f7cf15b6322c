// The settlement commands of the fee-capture window over a fresh event, handed to a
// recording host: the account sheet of one participant (or its balance in a pre-capture),
// the settlement options with the handling fee BG01 and the sheets of all chosen
// participants with the unscrambled bank copy, the global balancing, and the fee lists of
// the list catalogue.
#include "tournament/settlement_commands.h"

#include "data/scrambler.h"
#include "data/tournament/event_tables.h"
#include "data/tournament/tournament_server.h"
#include "support/tournament_rows.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/images.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "print/list_catalogue.h"
#include "recording_host.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"
#include "tournament/computation_notice.h"
#include "tournament/evaluation_choice_dialog.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_lists.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/global_balancing.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlements.h"
#include "tournament/free_text_dialog.h"
#include "tournament/settlement_options_dialog.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <fstream>
#include <map>

namespace velm::tournament {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view kSettlementCommandsEvent = "S000000001";

rt::Decimal dec(std::string_view text)
{
    return *rt::Decimal::parse(text);
}

using fees::test::RecordingHost;

class SettlementCommands : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        test::guiApplication();
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        fs::create_directories(dataFolder());
        fs::create_directories(scratchFolder());
        host = std::make_unique<RecordingHost>(dataFolder(), root() / "Reports", kSettlementCommandsEvent);
        auto accounts = fees::EventAccounts::open(host->dataHost(), host->competitionTableWait());  // makes the fee tables
        ASSERT_TRUE(accounts.ok()) << accounts.error();
    }

    void TearDown() override
    {
        payers.reset();
        host.reset();
        IsolatedFolders::TearDown();
    }

    std::uint32_t add(std::string_view className, const std::map<std::string, std::string>& row)
    {
        return fees::test::addRow(host->dataHost(), className, row);
    }

    void threeAccounts() { fees::test::threeAccounts(host->dataHost()); }

    SettlementContext context(bool preCapture = false)
    {
        payers = std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable("SCHECK"),
                                                                      host->dataHost());
        payers->SETORDER("RT");
        payers->GOTOP();
        return SettlementContext{
            .host = *host, .window = nullptr, .payers = payers.get(), .preCapture = preCapture};
    }

    std::vector<std::string> bookings()
    {
        std::vector<std::string> rows;
        data::tournament::TournamentServer fees(*data::tournament::findTable("NENNGB"), host->dataHost());
        fees.SETORDER(0);
        for (fees.GOTOP(); !fees.eof(); fees.SKIP(1))
            rows.push_back(fees::text(fees, "RPNR") + " " + fees::text(fees, "RESDAT3") + " " +
                           dbs::getDecimal(fees, "GEBDM")->toString() + " " + fees::text(fees, "RESDAT1") +
                           "|" + fees::text(fees, "GEBART").substr(0, 15));
        return rows;
    }

    test::BoxRecorder boxes;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<dbs::DbServer> payers;
};

TEST_F(SettlementCommands, OneParticipantsSheetOrItsBalanceInAPreCapture)
{
    threeAccounts();
    DOABRECHNUNG(context());
    EXPECT_EQ(host->calls, (std::vector<std::string>{"sheet 1000001 shown rabr4.rpt"}));

    DOABRECHNUNG(context(true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Saldo");
    EXPECT_EQ(boxes.boxes[0].text, "-12.50");
    EXPECT_EQ(host->calls.size(), 1u);
}

// The balance opens the competition table as the fee capture does: a missing PR.DBF is
// awaited ten times half a second by the host's pause and, while the host says the
// tournament program runs, never created: the balance is refused with the message.
TEST_F(SettlementCommands, APreCaptureBalanceAwaitsTheCompetitionTableTheTournamentProgramOwns)
{
    threeAccounts();
    ASSERT_TRUE(fs::remove(dataFolder() / "PR.DBF") && fs::remove(dataFolder() / "PR.CDX"));
    host->tournamentProgramRunning = true;
    host->waits.clear();  // the fixture's first open awaited the table too
    DOABRECHNUNG(context(true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, fees::kCompetitionTableMissing);
    EXPECT_EQ(host->waits, std::vector<double>(10, 0.5));
    EXPECT_FALSE(dbs::findFile(dataFolder() / "PR.DBF"));

    // The program has ended: after the same wait the table is made and the balance shown.
    boxes.boxes.clear();
    host->waits.clear();
    host->tournamentProgramRunning = false;
    DOABRECHNUNG(context(true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Saldo");
    EXPECT_EQ(host->waits.size(), 10u);
    EXPECT_TRUE(dbs::findFile(dataFolder() / "PR.DBF"));
}

TEST_F(SettlementCommands, GlobalBalancingClearsEveryAccountThroughOneEntry)
{
    threeAccounts();
    DOGLOBALKONTO(context(true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Vorerfassung"), std::string::npos);
    EXPECT_EQ(bookings().size(), 1u);

    boxes.boxes.clear();
    DOGLOBALKONTO(context());
    EXPECT_EQ(boxes.boxes.size(), 2u);  // the two questions
    EXPECT_EQ(host->calls, (std::vector<std::string>{"sheet 1000001 rabr4.rpt", "sheet 1000002 rabr4.rpt",
                                                     "sheet 1000003 rabr4.rpt"}));
    const std::vector<std::string> rows = bookings();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], "1000001 G 12.50 |Kontoausgleich ");
    EXPECT_EQ(rows[2], "1000002 L 8.00 |Kontoausgleich ");
    for (std::string_view participant : {"1000001", "1000002", "1000003"})
        EXPECT_EQ(*host->GETKONTODIREKT(participant), rt::Decimal()) << participant;
}

// Two payers whose booking keys differ only in their last character: each balancing entry
// carries its payer's whole key, not both the same ten characters.
TEST_F(SettlementCommands, GlobalBalancingKeepsEachWholeBookingKey)
{
    add("SCHECK", {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"NAME", "Anton"}, {"BUKEY", "0001V000001"}});
    add("SCHECK", {{"RPNR", "V000002"}, {"ARPNR", "V000002"}, {"NAME", "Berta"}, {"BUKEY", "0001V000002"}});
    add("NENNGB", {{"RPNR", "V000001"}, {"GEBART", "Box"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "10"}});
    add("NENNGB", {{"RPNR", "V000002"}, {"GEBART", "Box"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "20"}});
    DOGLOBALKONTO(context());
    std::vector<std::string> keys;
    data::tournament::TournamentServer fees(*data::tournament::findTable("NENNGB"), host->dataHost());
    for (fees.GOTOP(); !fees.eof(); fees.SKIP(1))
        if (fees::text(fees, "GEBART").starts_with(fees::kBalancingText))
            keys.push_back(fees::text(fees, "RPNR") + " " + fees::text(fees, "BUKEY"));
    EXPECT_EQ(keys, (std::vector<std::string>{"V000001 0001V000001", "V000002 0001V000002"}));
}

// The balancing books with the keys it gathered at its start, each settled when its entry
// is written: a payer whose key another station changed meanwhile gets no entry under a key
// without a payment; the closing box names him, and the next run balances him under his key.
TEST_F(SettlementCommands, GlobalBalancingLeavesOutAPayerWhoseKeyChangedMeanwhile)
{
    threeAccounts();
    host->onSheet = [&](std::string_view participant) {
        if (participant != "1000003")
            return;
        data::tournament::TournamentServer payments(*data::tournament::findTable("SCHECK"), host->dataHost());
        data::tournament::TournamentServer fees(*data::tournament::findTable("NENNGB"), host->dataHost());
        for (dbs::DbServer* table : {static_cast<dbs::DbServer*>(&payments), static_cast<dbs::DbServer*>(&fees)}) {
            ASSERT_TRUE(table->GOTO(1) && table->RLOCK(1));
            ASSERT_TRUE(table->FIELDPUT("RPNR", dbs::FieldValue(std::string("1000009"))));
            if (table == &payments) {
                ASSERT_TRUE(table->FIELDPUT("BUKEY", dbs::FieldValue(std::string("00011000009"))));
            }
            ASSERT_TRUE(table->COMMIT() && table->UNLOCK(1));
        }
    };
    DOGLOBALKONTO(context());
    ASSERT_EQ(boxes.boxes.size(), 3u);  // the two questions and the closing box
    EXPECT_NE(boxes.boxes[2].text.find("1000001 Anton (Buchung 00011000001)"), std::string::npos)
        << boxes.boxes[2].text;
    EXPECT_NE(boxes.boxes[2].text.find("erneut"), std::string::npos);
    EXPECT_EQ(bookings(), (std::vector<std::string>{"1000009 L 12.50 |Box", "1000002 L 8.00 |Kontoausgleich "}));

    host->onSheet = {};
    boxes.boxes.clear();
    DOGLOBALKONTO(context());
    EXPECT_EQ(boxes.boxes.size(), 2u);
    for (std::string_view participant : {"1000009", "1000002", "1000003"})
        EXPECT_EQ(*host->GETKONTODIREKT(participant), rt::Decimal()) << participant;
}

// "Text zu BG01", "Text zu BG02" and "Freitext - für Abrechnungsreport" each open the
// editor of their free text.
TEST_F(SettlementCommands, TheTextButtonsOfTheOptionsOpenTheirFreeTexts)
{
    TEGELD options(nullptr, *host);
    const std::pair<const char*, const char*> buttons[] = {
        {"TEXT1", "Freitext f\xFCr BG01"}, {"TEXT2", "Freitext f\xFCr BG02"}, {"TEXT3", "Unabh\xE4ngiger Freitext"}};
    for (const auto& [button, caption] : buttons) {
        SCOPED_TRACE(button);
        std::string shown;
        QTimer::singleShot(0, [&shown] {
            auto* editor = qobject_cast<FREITXT*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            shown = editor->windowTitle().toLatin1().toStdString();
            editor->ABBRUCH();
        });
        options.control<QAbstractButton>(button)->click();
        EXPECT_EQ(shown, caption);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// The balances cannot be read (a damaged fee-booking table): the evaluation stops with one
// box naming the table instead of taking every balance as 0 and choosing nobody.
TEST_F(SettlementCommands, AnUnreadableAccountStopsTheEvaluationWithOneBox)
{
    threeAccounts();
    const fs::path bookedFees =
        *data::tournament::pathIn(*data::tournament::findTable("NENNGB"), dataFolder(), kSettlementCommandsEvent);
    {
        std::ofstream damaged(bookedFees, std::ios::binary | std::ios::trunc);
        damaged << "kein dBase";
    }
    TEGELD options(nullptr, *host);
    options.control<QLineEdit>("BETRAG")->setText("5");
    options.OK();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("NGB"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(options.dialogResult(), 0);
}

TEST_F(SettlementCommands, TheOptionsRefuseAFeeWithoutAmountAndWarnOfMissingFees)
{
    host->fees["BG02"] = dec("3");
    TEGELD options(nullptr, *host);
    // Its help button shows the question picture, not a "?".
    auto* help = options.control<QAbstractButton>("HILFE");
    EXPECT_TRUE(help->text().isEmpty());
    EXPECT_EQ(help->icon().pixmap(16).toImage(), gui::findBitmap("BMP_QUESTION").toImage());
    EXPECT_TRUE(options.control("GEBUEHRTEXT")->isVisibleTo(&options));
    EXPECT_NE(options.controlText("GEBUEHRTEXT").find("in BG01 an."), std::string::npos);
    options.control<QAbstractButton>("BGEBUEHR1")->setChecked(true);
    options.OK();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Bearbeitungsgeb\xFChr 1"), std::string::npos);
    EXPECT_EQ(options.dialogResult(), 0);
}

TEST_F(SettlementCommands, AllSheetsBookBg01ThenGatherTheChosenWithTheBankCopy)
{
    host->fees["BG01"] = dec("5");
    add("GST", {{"GEBSCHL", "BG01"}, {"GEBART", "Mahngeb\xFChr"}, {"GEBDM", "5"}, {"RESDAT3", "L"}});
    add("SCHECK", {{"RPNR", "1000001"}, {"NAME", "Anton"}});
    add("NENNGB",
        {{"RPNR", "1000001"}, {"GEBART", "Box"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "60"}});
    add("SCHECK", {{"RPNR", "1000002"}, {"NAME", "Berta"}});
    add("NENNGB",
        {{"RPNR", "1000002"}, {"GEBART", "Box"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "50"}});
    // The scratch copy of the event settings with the organiser's bank code scrambled.
    const fs::path settings = scratchFolder() / "VAA.DBF";
    ASSERT_TRUE(dbs::recreateTable(settings, data::tournament::eventSettingsLayout()).ok());
    {
        dbs::DbServer copy(dbs::OpenSpec{settings, false, false});
        ASSERT_TRUE(copy.APPEND());
        EXPECT_TRUE(copy.FIELDPUT("VABLZ", dbs::FieldValue(data::ENCODESTR("37050198"))));
        EXPECT_TRUE(copy.COMMIT());
    }

    QTimer::singleShot(0, [] {
        auto* options = qobject_cast<TEGELD*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        options->control<QLineEdit>("BETRAG")->setText("50,00");
        options->control<QAbstractButton>("BGEBUEHR1")->setChecked(true);
        options->OK();
    });
    DOALLEABRECHNUNG(context());
    // Berta owes exactly 50 and is passed over; Anton gets BG01 and his sheet.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"sheet 1000001 rabr4.rpt", "all rabr2.rpt"}));
    EXPECT_EQ(host->gathered, dec("-65"));
    EXPECT_EQ(host->bankCode, "37050198");
    EXPECT_FALSE(fs::exists(scratchFolder() / std::string(fees::kBankCopyFile)));
    const std::vector<std::string> rows = bookings();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].substr(0, 21), "1000001 L 5.00 BG01|M");

    // In a pre-capture the sheets of all participants are refused.
    host->calls.clear();
    DOALLEABRECHNUNG(context(true));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_NE(boxes.boxes.back().text.find("Vorerfassung"), std::string::npos);
}

// A cash-book booking (key "KBX0001", account class "0010") is no participant: the sheets
// of all participants neither count it in their page estimate nor make its sheet, the open
// items behind the global balancing leave it out, so it gets no balancing entry, and the
// sheet of one participant refuses it as the other payer commands do.
TEST_F(SettlementCommands, TheCashBookIsNoParticipantOfTheRuns)
{
    threeAccounts();
    {
        data::tournament::TournamentServer payments(*data::tournament::findTable("SCHECK"), host->dataHost());
        const fees::CashEntry income{.amount = dec("100.05"), .text = "Bareinnahme", .cashBookNumber = "0001"};
        ASSERT_TRUE(fees::bookCashEntry(payments, income).ok());
    }
    const fs::path settings = scratchFolder() / "VAA.DBF";
    ASSERT_TRUE(dbs::recreateTable(settings, data::tournament::eventSettingsLayout()).ok());
    {
        dbs::DbServer copy(dbs::OpenSpec{settings, false, false});
        ASSERT_TRUE(copy.APPEND());
        EXPECT_TRUE(copy.COMMIT());
    }
    QTimer::singleShot(0, [] {
        auto* options = qobject_cast<TEGELD*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        options->OK();  // no amounts: every participant
    });
    DOALLEABRECHNUNG(context());
    EXPECT_EQ(host->calls, (std::vector<std::string>{"sheet 1000001 rabr4.rpt", "sheet 1000002 rabr4.rpt",
                                                     "sheet 1000003 rabr4.rpt", "all rabr2.rpt"}));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].text, "Dieser Report wird ca.          3 Seiten ben\xF6tigen. Ist der Drucker "
                                   "bereit, und ausreichend Papier vorhanden ?");

    // A name range that holds nobody is told so, with no question of a report of 0 pages.
    boxes.boxes.clear();
    host->calls.clear();
    QTimer::singleShot(0, [] {
        auto* options = qobject_cast<TEGELD*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        options->control<QAbstractButton>("AUSWAHL")->setChecked(true);
        options->control<QLineEdit>("VON")->setText("X");
        options->control<QLineEdit>("BIS")->setText("Y");
        options->OK();
    });
    DOALLEABRECHNUNG(context());
    EXPECT_TRUE(host->calls.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u) << "one box for one cause";
    EXPECT_EQ(boxes.boxes[0].text, "Es wurden keine Abrechnungen gefunden, welche Ihren Einstellungen entsprechen");

    host->calls.clear();
    DOGLOBALKONTO(context());
    EXPECT_EQ(host->calls, (std::vector<std::string>{"sheet 1000001 rabr4.rpt", "sheet 1000002 rabr4.rpt",
                                                     "sheet 1000003 rabr4.rpt"}));
    for (const std::string& row : bookings())
        EXPECT_EQ(row.find("KBX"), std::string::npos) << row;

    // Nor has it an account sheet or a balance of its own.
    for (const bool preCapture : {false, true}) {
        host->calls.clear();
        boxes.boxes.clear();
        SettlementContext onCashBook = context(preCapture);
        for (payers->GOTOP(); !payers->eof() && !fees::isCashBookRecord(*payers); payers->SKIP(1)) {
        }
        ASSERT_FALSE(payers->eof());
        DOABRECHNUNG(onCashBook);
        EXPECT_TRUE(host->calls.empty());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Dieses ist eine Kassen-Verwaltungsbuchung und kein Nenner");
    }
}

// Without the per-PC working copy of the event settings, which the tournament program's
// event master makes, the sheets of all participants stop at once with one message that
// names it: nothing is booked, gathered or sent to the report.
TEST_F(SettlementCommands, AllSheetsWithoutTheSettingsWorkingCopyStopWithOneMessage)
{
    add("SCHECK", {{"RPNR", "1000001"}, {"NAME", "Anton"}});
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();  // the options dialog must not come
    });
    DOALLEABRECHNUNG(context());
    EXPECT_TRUE(host->calls.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Die Arbeitskopie der Veranstaltungseinstellungen \"vaa.dbf\" fehlt"),
              std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find("nicht enthalten"), std::string::npos);
    EXPECT_NE(boxes.boxes[0].text.find("\x84" "Abrechnung Einzelteilnehmer\x93 auch ohne sie"), std::string::npos)
        << "the way on";
    EXPECT_TRUE(bookings().empty());
}

TEST_F(SettlementCommands, AFreeTextHoldsAtMost250Characters)
{
    FREITXT editor(nullptr);
    editor.SETTXT(std::string(251, 'x'));
    EXPECT_EQ(editor.text().size(), 250u);
    EXPECT_EQ(editor.controlText("ANZCHAR"), "Noch Zeichen: 0");
    editor.DELETE();
    EXPECT_EQ(editor.controlText("ANZCHAR"), "Noch Zeichen: 250");
}

// The editor shows a free text read from a code-page-850 table with the letters the table holds
// and reads it back byte for byte; a dotless i typed there is read as the byte that stores it,
// and a character the table's page lacks keeps "Speichern" from ending the editor, naming it.
TEST_F(SettlementCommands, TheFreeTextEditorShowsAndTakesTheLettersOfItsTable)
{
    const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    FREITXT editor(nullptr);
    editor.SETTXT(held, rt::CodePage::Oem850);
    auto* edit = editor.control<QPlainTextEdit>("TXT");
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Y\u0131ld\u0131z"));
    EXPECT_EQ(editor.text(), held);
    EXPECT_EQ(editor.page(), rt::TextPage(rt::CodePage::Oem850));
    edit->setPlainText(QStringLiteral("Y\u0131ld\u0131z \u0131"));
    EXPECT_EQ(editor.text(), held + " " + held.substr(1, 1));

    edit->setPlainText(QStringLiteral("Y\u0131ld\u0131z \u20AC"));
    editor.show();
    editor.control<QAbstractButton>("SPEICHERN")->click();
    EXPECT_NE(editor.dialogResult(), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("U+20AC"), std::string::npos) << boxes.boxes[0].text;
}

TEST_F(SettlementCommands, TheComputationNoticeShowsWhileItLives)
{
    QPointer<WARTEBERECHNUNG> shown;
    {
        ComputationNotice notice(nullptr);
        shown = notice.dialog();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->controlText("TXT"), "Berechnung in Arbeit ...");
    }
    QApplication::processEvents();
    EXPECT_TRUE(!shown || !shown->isVisible());
}

TEST_F(SettlementCommands, TheStatisticsChoiceGivesOverviewSummaryOrNothing)
{
    struct Case {
        const char* pressed;
        bool summary;
        int result;
    };
    for (const Case& c : {Case{"OK", false, 1}, Case{"OK", true, 2}, Case{"ABBRUCH", false, 0}}) {
        _GUTLASTFRAGE choice(nullptr);
        if (c.summary)
            choice.control<QAbstractButton>("KURZ")->setChecked(true);
        ASSERT_TRUE(choice.callMethod(c.pressed));
        EXPECT_EQ(choice.dialogResult(), c.result) << c.pressed << c.summary;
    }
}

TEST_F(SettlementCommands, TheFeeListsAreAddedToACatalogueWithoutThem)
{
    auto catalogue = print::CREATELISTDEF(dataFolder(), "");
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    ASSERT_TRUE(ensureFeeLists(**catalogue).ok());
    ASSERT_TRUE(ensureFeeLists(**catalogue).ok());
    std::vector<std::string> codes;
    for (bool more = (*catalogue)->GOTOP(); more && !(*catalogue)->eof(); more = (*catalogue)->SKIP())
        codes.push_back(rt::AllTrim(print::fieldText(**catalogue, "FileNam")) + ":" +
                        rt::AllTrim(print::fieldText(**catalogue, "Res1")));
    EXPECT_EQ(codes, (std::vector<std::string>{"gutop:", "boxen:Z", "boxenfg:FG", "vastat:G", "konten:VS",
                                               "barliste:B", "bemerk:", "aufteil:"}));
}

}  // namespace
}  // namespace velm::tournament
