// The fee capture's lists as the user runs them over a fresh event, handed to a recording
// host: the progress dialogs of the statistics, the box, cash, remarks and split lists and
// of a cash-book booking (their captions and the texts at each step, recorded while the
// runs let events run), the split list's cancel, the catalogue rows the lists are chosen
// from, and the open-items list made end to end through its list selection.
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_server.h"
#include "support/tournament_rows.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "print/list_catalogue.h"
#include "print/listenbase.h"
#include "progress_recorder.h"
#include "recording_host.h"
#include "support/another_programs_letters.h"
#include "support/box_recorder.h"
#include "support/list_host.h"
#include "support/marked_table.h"
#include "support/temp_folders.h"
#include "toolkit/message_boxes.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_lists.h"
#include "tournament/fee_prints.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/server_steps.h"
#include "tournament/kabueinaus.h"
#include "tournament/settlement_commands.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <map>

namespace velm::tournament {
namespace {

namespace fs = std::filesystem;
// SetUp creates the tables under this event number and the host is opened with it, so both reach
// the same files.
constexpr std::string_view kFeeListRunsEvent = "S000000001";

using velm::test::ProgressRecorder;
using velm::test::shownProgress;

using fees::test::RecordingHost;

// Chooses the list of that short name in the next list selection.
void chooseListLater(const QString& shortName)
{
    // The list selection is modal and blocks its caller, so the choice is armed before the run
    // that opens it. The name is captured by value because this function has returned by the time
    // the handler runs.
    velm::test::whenModal([shortName](QWidget* modal) {
        auto* lists = qobject_cast<print::LISTENBASE*>(modal);
        // A failed assertion leaves only this lambda, not the test, so the class name of the
        // unexpected window is put into the message.
        ASSERT_NE(lists, nullptr) << modal->metaObject()->className();
        for (QTreeWidgetItemIterator it(lists->tree()); *it; ++it)
            if ((*it)->text(0).trimmed() == shortName)
                lists->tree()->setCurrentItem(*it);
        // The button is clicked whether or not a row matched; with an unknown name the selection
        // that was already current is taken.
        lists->control<QPushButton>("AUSWAHL")->click();
    });
}

// Every test runs on fresh folders: the event's tables in dataFolder(), the lists' working tables
// in scratchFolder(). A test adds rows, arms chooseListLater where a selection will open, starts
// the run, and then compares the host's recorded calls, the progress texts and the working table
// left in the scratch folder.
class FeeListRuns : public velm::test::IsolatedFolders {
protected:
    void SetUp() override
    {
        velm::test::guiApplication();
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        fs::create_directories(dataFolder());
        fs::create_directories(scratchFolder());
        host = std::make_unique<RecordingHost>(dataFolder(), root() / "Reports", kFeeListRunsEvent);
        auto accounts = fees::EventAccounts::open(host->dataHost(), host->competitionTableWait());  // makes the fee tables
        ASSERT_TRUE(accounts.ok()) << accounts.error();
        // The tests add riders and starts to these two tables, so they are created here from their
        // layouts.
        for (const char* table : {"RT", "VAPR"})
            ASSERT_TRUE(
                data::tournament::createFromLayout(*data::tournament::findTable(table), dataFolder(), kFeeListRunsEvent)
                    .ok());
    }

    void TearDown() override
    {
        // The host goes first, while the folders it was given still exist.
        host.reset();
        IsolatedFolders::TearDown();
    }

    void add(std::string_view className, const std::map<std::string, std::string>& row)
    {
        fees::test::addRow(host->dataHost(), className, row);
    }

    // A payer with two booked fees; a rider and one start of that rider.
    void payerWithFees()
    {
        add("SCHECK", {{"RPNR", "1000001"}, {"BUCHART", "N"}, {"NAME", "Anton"}, {"BAR", "20"}});
        add("RT", {{"RPNR", "1000001"}, {"NAME", "Anton"}, {"VNAME", "RV Nord"}});
        add("VAPR", {{"RPNR", "1000001"}, {"NAME", "Anton"}, {"PRNUM", "01"}});
        // The catalogue row LK00 gets a fee of 2. The row is found through the order "Schl",
        // locked before the write, and then committed and unlocked so that the run under test can
        // read it.
        data::tournament::TournamentServer catalogue(*data::tournament::findTable("GST"), host->dataHost());
        catalogue.SETORDER("Schl");
        ASSERT_TRUE(catalogue.SEEK(dbs::FieldValue(std::string("LK00"))) && catalogue.FOUND());
        ASSERT_TRUE(catalogue.RLOCK());
        ASSERT_TRUE(dbs::putDecimal(catalogue, "GEBDM", *rt::Decimal::parse("2")).ok());
        EXPECT_TRUE(catalogue.COMMIT());
        EXPECT_TRUE(catalogue.UNLOCK());
        // Both fees belong to the same payer and differ only in GEBART. They are the two records
        // behind "von 2" in the progress texts.
        for (const char* fee : {"Box", "Strom"})
            add("NENNGB", {{"RPNR", "1000001"},
                           {"GEBIDENT", "0000000000000000001"},
                           {"GEBART", fee},
                           {"RESDAT3", "L"},
                           {"ANZAHL", "1"},
                           {"GEBDM", "10"}});
    }

    // Payers by name, each with one split record of its money to a participant.
    void splitPayers(std::initializer_list<const char*> names)
    {
        // The number ties payer and participant together: the first name becomes V000001 with
        // participant 1000001. The keys keep their seven characters for up to nine names.
        int n = 0;
        for (const char* name : names) {
            const std::string payer = "V00000" + std::to_string(++n);
            // The payer's own record, kind N, carries the money and names itself in ARPNR.
            add("SCHECK", {{"BUCHART", "N"},
                           {"RPNR", payer},
                           {"ARPNR", payer},
                           {"NAME", name},
                           {"SUCHNAME", rt::Upper(name)},
                           {"BAR", "30"},
                           {"TIMESTAMP", "2026-05-09/10:00:00"}});
            // The participant's record, kind R, points to the payer through ARPNR; this is what
            // makes the two one group.
            add("SCHECK", {{"BUCHART", "R"}, {"RPNR", "100000" + std::to_string(n)}, {"ARPNR", payer}});
        }
    }

    // The split list's records as "kind RPNR BUKEY".
    std::vector<std::string> splitList()
    {
        // The server is local, so the working table is closed again on return and a later run can
        // make it anew.
        dbs::DbServer list(dbs::OpenSpec{scratchFolder() / "smaster.dbf", false, true});
        std::vector<std::string> rows;
        for (list.GOTOP(); !list.eof(); list.SKIP(1))
            rows.push_back(fees::text(list, "BUCHART") + " " + fees::text(list, "RPNR") + " " +
                           fees::text(list, "BUKEY"));
        return rows;
    }

    void threeAccounts() { fees::test::threeAccounts(host->dataHost()); }

    // The open-items table's lines as "RPNR NAME GRUPPE GUT LAST".
    std::vector<std::string> openItems()
    {
        // Reads the working table the open-items run leaves in the scratch folder, so it shows the
        // result of the latest run only.
        dbs::DbServer table(dbs::OpenSpec{scratchFolder() / "TKONTO.DBF", false, true});
        std::vector<std::string> lines;
        for (table.GOTOP(); !table.eof(); table.SKIP(1))
            lines.push_back(fees::text(table, "RPNR") + " " + fees::text(table, "NAME") + " " +
                            fees::text(table, "GRUPPE") + " " + dbs::getDecimal(table, "GUT")->toString() +
                            " " + dbs::getDecimal(table, "LAST")->toString());
        return lines;
    }

    // The tests put no report file there; the recording host notes the file name in its calls.
    fs::path report(const char* name) const { return root() / "Reports" / name; }

    velm::test::BoxRecorder boxes;
    // Held by pointer because it can only be made once SetUp has created the folders, and so that
    // TearDown can release it before they go.
    std::unique_ptr<RecordingHost> host;
};

TEST_F(FeeListRuns, TheStatisticsShowEachStageWithTheCountOfItsRecordsUntilTheReportIsMade)
{
    payerWithFees();
    // The recorder has to exist before the run, since the dialog's texts are noted while the run
    // lets events through.
    ProgressRecorder progress;
    ASSERT_TRUE(VASTATISTIK(*host, nullptr, report("vastat.rpt"), true, true).ok());

    // A recorded text is the caption and four lines joined by "|", and empty lines keep their bar.
    // This one is a caption with nothing below it.
    EXPECT_TRUE(progress.saw("Alle Gelddaten ausgeben...||||"));
    // Counts are padded to ten characters. The two fees give 1 of 2 and 2 of 2, and the LK-Abgabe
    // stage has a single record.
    for (const char* step : {"Alle Gelddaten - Nennergeb\xFChren...||         1||von         2",
                             "Alle Gelddaten - Nennergeb\xFChren...||         2||von         2",
                             "Alle Gelddaten - LK-Abgabe...||         1||von         1"})
        EXPECT_TRUE(progress.saw(step)) << step;
    EXPECT_EQ(host->calls, std::vector<std::string>{"print vastat.rpt preview"});
    // The text on show at the moment the host was asked to print: the last stage is still open
    // then.
    EXPECT_EQ(host->shownAtPrint,
              std::vector<std::string>{"Nenngeld etc. Teilnehmer...||         1||von         1"});
    // An empty text means that no progress dialog is left after the run.
    EXPECT_EQ(shownProgress(), "");
}

TEST_F(FeeListRuns, TheBoxAndCashListsCountTheirRecordsAndTheCashListOpensItsPreview)
{
    payerWithFees();
    ProgressRecorder progress;
    ASSERT_TRUE(BOXENLISTEN(*host, nullptr, report("boxen.rpt"), false).ok());
    // The literal is split after \xDC because the following "b" is a hex digit and would be read
    // as part of the escape. The same holds for \xD6 before "ffne".
    EXPECT_TRUE(
        progress.saw("Boxen/Strom/WW - \xDC"
                     "bersicht aller Teilnehmer||         2||von         2"));
    EXPECT_EQ(host->shownAtPrint.back(),
              "Boxen/Strom/WW - \xDC"
              "bersicht aller Teilnehmer||         2||von         2");

    // "B" is the mark under which the catalogue lists barliste, as the expected rows of the
    // catalogue test below show.
    printFeeEvaluation(*host, nullptr, "B", {report("barliste.rpt").string()}, true, true);
    // Its record count reads without blanks.
    EXPECT_TRUE(
        progress.saw("Bareing\xE4"
                     "nge - \xDC"
                     "bersicht aller Teilnehmer||1||von 1"));
    EXPECT_EQ(host->calls, (std::vector<std::string>{"print boxen.rpt", "print barliste.rpt preview"}));
    // Unlike the box list, which prints with its last count still on show, the cash list has
    // switched to its preview text by then.
    EXPECT_EQ(host->shownAtPrint.back(),
              "Information|Info|\xD6"
              "ffne Druckvorschau||");
    EXPECT_EQ(shownProgress(), "");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FeeListRuns, TheRemarksAreCopiedAndPrintedWithTheCataloguesRemarksList)
{
    // Only this payer has a remark; the second row is there to be left out of the copy.
    add("SCHECK", {{"RPNR", "1000001"}, {"NAME", "Anton"}, {"BEMERKUNG", "zahlt morgen"}});
    add("SCHECK", {{"RPNR", "1000002"}, {"NAME", "Berta"}});
    ProgressRecorder progress;
    // "Bemerkungen" is the short name in the catalogue; choosing it leads to bemerk.rpt below.
    chooseListLater("Bemerkungen");
    DOINFOGELD(*host, nullptr);

    EXPECT_TRUE(progress.saw("Ausgabe von Bemerkungen|Aktion: |Datei erzeugen||"));
    EXPECT_EQ(host->calls, std::vector<std::string>{"print bemerk.rpt preview"});
    EXPECT_EQ(host->shownAtPrint.back(),
              "Ausgabe von Bemerkungen|Aktion: |Druckvorschau \xF6"
              "ffnen||");
    // This is the copy in the scratch folder, not the event's table of the same name. One record
    // out of two shows that the payer without a remark was skipped.
    dbs::DbServer copy(dbs::OpenSpec{scratchFolder() / "SCHECK.DBF", false, true});
    EXPECT_EQ(copy.LASTREC(), 1u);
    EXPECT_EQ(shownProgress(), "");
}

TEST_F(FeeListRuns, TheSplitListShowsEachPayerAndACancelListsTheWholeGroupsCollected)
{
    splitPayers({"Anton", "Berta", "Carl"});
    {
        ProgressRecorder progress;
        chooseListLater("Geldaufteilung");
        AUFTEILUNGSLISTE(*host, nullptr, "");
        EXPECT_TRUE(progress.saw("Geldaufteilung-Auswertung|Auswertung:|inArbeit...|Bearbeite:|Berta"));
        EXPECT_TRUE(progress.saw("Geldaufteilung-Auswertung|Auswertung:|Zusammenfassen|Bearbeite:|Carl"));
        // Three payers with one participant each make six records.
        EXPECT_EQ(splitList().size(), 6u);
    }
    // Cleared so that the check at the end sees only what the cancelled run printed.
    host->calls.clear();
    {
        ProgressRecorder progress;
        // The recorder cancels when the dialog names Berta, the second of the three, so exactly
        // one group is complete by then.
        progress.cancelAt = "Berta";
        chooseListLater("Geldaufteilung");
        AUFTEILUNGSLISTE(*host, nullptr, "");
        EXPECT_TRUE(progress.cancelled);
    }
    // Anton's group whole, summed and printed; nobody after the cancel.
    EXPECT_EQ(splitList(), (std::vector<std::string>{"N V000001 0000000001", "R 1000001 0000000001"}));
    dbs::DbServer list(dbs::OpenSpec{scratchFolder() / "smaster.dbf", false, true});
    ASSERT_TRUE(list.GOTOP());
    // Anton's single payment of 30 is also the sum of his group, read from the payer's record at
    // the top.
    EXPECT_EQ(dbs::getDecimal(list, "BAR")->toString(), "30.00");
    EXPECT_EQ(host->calls, std::vector<std::string>{"print aufteil.rpt preview"});
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FeeListRuns, ACashBookBookingSaysItChecksTheData)
{
    ProgressRecorder progress;
    KABUEINAUS dialog(*host);
    // The booking is filled in by call instead of typed, so SPEICHERN below can run without the
    // dialog being shown.
    dialog.SETDATA("5", rt::Date(), "Sonstiges", false, "KBX0001", "0001", "0010");
    dialog.SPEICHERN();
    EXPECT_EQ(dialog.dialogResult(), 1);
    // The middle line is fetched by its number from the program's own texts, so the test does not
    // repeat the wording.
    EXPECT_TRUE(progress.saw("Information|" + toolkit::GETDLLTEXT(21020) + "|...||"));
    EXPECT_EQ(shownProgress(), "");
}

TEST_F(FeeListRuns, TheCatalogueGetsTheListsOfEachKindItLacks)
{
    {
        // The inner block closes this catalogue before ensureFeeLists works on the same table.
        auto catalogue = print::CREATELISTDEF(dataFolder(), "");
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        ASSERT_TRUE((*catalogue)->APPEND());
        // A list of the user's own, of kind FIN/BEM, under a file name the program does not use.
        // Its presence must keep the program's remarks list out.
        EXPECT_TRUE((*catalogue)->FIELDPUT("Typ", dbs::FieldValue(std::string("FIN"))));
        EXPECT_TRUE((*catalogue)->FIELDPUT("DIS", dbs::FieldValue(std::string("BEM"))));
        EXPECT_TRUE((*catalogue)->FIELDPUT("FileNam", dbs::FieldValue(std::string("eigene"))));
        EXPECT_TRUE((*catalogue)->COMMIT());
        EXPECT_TRUE((*catalogue)->UNLOCK());
    }
    ASSERT_TRUE(ensureFeeLists(host->dataHost()).ok());
    // The second call must find every kind present and add nothing; a duplicate would show up in
    // the rows compared below.
    ASSERT_TRUE(ensureFeeLists(host->dataHost()).ok());
    auto catalogue = print::CREATELISTDEF(dataFolder(), "");
    std::vector<std::string> rows;
    // GOTOP gives the start condition, so an empty catalogue yields no rows instead of reading
    // past its end.
    for (bool more = (*catalogue)->GOTOP(); more && !(*catalogue)->eof(); more = (*catalogue)->SKIP())
        rows.push_back(rt::AllTrim(print::fieldText(**catalogue, "Typ")) + "/" +
                       rt::AllTrim(print::fieldText(**catalogue, "DIS")) + ":" +
                       rt::AllTrim(print::fieldText(**catalogue, "FileNam")) + ":" +
                       rt::AllTrim(print::fieldText(**catalogue, "Res1")));
    // The user's own remarks list stays the only one of its kind.
    EXPECT_EQ(rows, (std::vector<std::string>{"FIN/BEM:eigene:", "FIN/GL:gutop:", "FIN/GL:boxen:Z",
                                              "FIN/GL:boxenfg:FG", "FIN/GL:vastat:G", "FIN/GL:konten:VS",
                                              "FIN/GL:barliste:B", "SCH/AUF:aufteil:"}));
}

// A catalogue another program marked with a page the program does not convert: one of 852
// takes every list with its letters ("Gebührenstatistik", "ü" as 852's 0x81); one of 866, which
// lacks "ü", is refused naming the letter and the table before the first row is written, and
// holds no row of it afterwards.
TEST_F(FeeListRuns, AMarkedCatalogueTakesEveryListWithItsLettersOrNone)
{
    const std::filesystem::path file = dataFolder() / "Listdef.DBF";
    for (const unsigned char mark : {static_cast<unsigned char>(0x64), static_cast<unsigned char>(0x65)}) {
        SCOPED_TRACE(static_cast<int>(mark));
        // Each round starts from a new file, so the lists stored under the first mark cannot count
        // in the second.
        std::filesystem::remove(file);
        // The returned server is dropped at once, which closes the file before storeMarked
        // rewrites it.
        ASSERT_TRUE(print::CREATELISTDEF(dataFolder(), "").ok());
        test::storeMarked(file, mark, {});
        // The result is kept and judged only after the catalogue has been read, because a refusal
        // is checked together with the rows it left.
        const rt::Status ensured = ensureFeeLists(host->dataHost());
        auto catalogue = print::CREATELISTDEF(dataFolder(), "");
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        std::vector<std::string> names;
        // The names are turned into UTF-8 by the page the table reports, so the comparison below
        // does not depend on the byte the page uses for "ü".
        for (bool more = (*catalogue)->GOTOP(); more && !(*catalogue)->eof(); more = (*catalogue)->SKIP())
            names.push_back(rt::tableTextToUtf8(rt::AllTrim(print::fieldText(**catalogue, "Kurz")),
                                                (*catalogue)->textPage()));
        if (mark == 0x64) {
            ASSERT_TRUE(ensured.ok()) << ensured.error();
            // Eight here, against seven added in the test above, where the user's own remarks list
            // already filled one kind.
            EXPECT_EQ(names.size(), 8u);
            EXPECT_NE(std::find(names.begin(), names.end(), "Geb\xC3\xBChrenstatistik"), names.end());
        } else {
            ASSERT_FALSE(ensured.ok());
            EXPECT_TRUE(names.empty());
            // The message is in Windows-1252: \x84\xFC\x93 is the letter "ü" between German
            // quotation marks.
            for (const std::string& named : {std::string("\x84\xFC\x93"), std::string("Listdef"),
                                            std::string("Codepage 866"), std::string("nichts gespeichert")})
                EXPECT_NE(ensured.error().find(named), std::string::npos) << named << " in " << ensured.error();
        }
    }
}

TEST_F(FeeListRuns, TheOpenItemsListIsMadeAgainForEveryParticipantAndPrinted)
{
    threeAccounts();
    data::tournament::TournamentServer payers(*data::tournament::findTable("SCHECK"), host->dataHost());
    ProgressRecorder progress;
    chooseListLater("Offene Posten / Gutschriften");
    // The run asks before it begins, then makes a sheet for each participant, and only after that
    // opens the list selection's choice for printing.
    GUTLASTSCHRIFTEN(SettlementContext{.host = *host, .window = nullptr, .payers = &payers});

    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes[0].text.find("Wollen Sie jetzt anfangen ?"), std::string::npos);
    // The order matters: the sheets come first, as the open-items table is complete only when
    // every participant has been handled.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"sheet 1000001 rabr4.rpt", "sheet 1000002 rabr4.rpt",
                                                     "sheet 1000003 rabr4.rpt", "print gutop.rpt preview"}));
    EXPECT_TRUE(
        progress.saw("Gut/OP - \xDC"
                     "bersicht aller Teilnehmer|Status:|2 von 3|Abrechng. f\xFCr|Berta"));
    EXPECT_EQ(host->shownAtPrint, std::vector<std::string>{"Gut/OP - \xDC"
                                                           "bersicht aller Teilnehmer|Info|\xD6"
                                                           "ffne Druckvorschau||"});
    EXPECT_EQ(shownProgress(), "");
    // Three sheets but two lines: the third participant is handled and leaves no line in the
    // table.
    EXPECT_EQ(openItems(),
              (std::vector<std::string>{"1000001 Anton A 0.00 -12.50", "1000002 Berta B 8.00 0.00"}));
}

// The pre-capture open-items run while another station holds the competition table for
// itself: while the run waits, its progress dialog says which table it waits for; then the
// dialog goes, and one box says why and what to do, without "Druckausgabe abgebrochen".
TEST_F(FeeListRuns, AWaitForTheCompetitionTableHeldElsewhereIsShownAndEndsBeforeItsOneBox)
{
    threeAccounts();
    host->waits.clear();  // those of the set-up, which made the competition table
    host->shownWhileWaiting.clear();
    // The second argument false opens the table for this handle alone. It stays open to the end of
    // the test, so the run's waiting never succeeds.
    dbs::DbServer station(dbs::OpenSpec{dataFolder() / "PR.DBF", false});
    ASSERT_TRUE(station.isOpen()) << station.STATUS();
    std::vector<std::string> besideTheBoxes;
    // The handler notes the progress text beside each box at the moment the box appears, which is
    // the only way to tell whether the dialog went before or after it. It answers Yes to questions
    // so that the run begins.
    velm::test::BoxRecorder told([&](const gui::MessageBoxRequest& box) {
        besideTheBoxes.push_back(shownProgress());
        return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    data::tournament::TournamentServer payers(*data::tournament::findTable("SCHECK"), host->dataHost());
    chooseListLater("Offene Posten / Gutschriften");
    GUTLASTSCHRIFTEN(
        SettlementContext{.host = *host, .window = nullptr, .payers = &payers, .preCapture = true});

    // The run tries ten times with a wait of 0.5 each, and then gives up.
    EXPECT_EQ(host->waits, std::vector<double>(10, 0.5));
    // One entry for each wait: the dialog names the table from the first wait to the last.
    EXPECT_EQ(host->shownWhileWaiting, std::vector<std::string>(10,
                                                                "Gut/OP - \xDC"
                                                                "bersicht aller Teilnehmer|Warte auf|PR.DBF|"
                                                                "gesperrt von|anderem Arbeitsplatz"));
    ASSERT_EQ(told.boxes.size(), 2u) << "the question to begin, then the refusal alone\n"
                                     << told.captionsAndTexts();
    // rfind with position 0 can match only at the start, so the box has to open with the reason;
    // the advice may follow anywhere.
    EXPECT_EQ(told.boxes[1].text.rfind(fees::kCompetitionTableHeld, 0), 0u) << told.boxes[1].text;
    EXPECT_NE(told.boxes[1].text.find(fees::kCompetitionTableHeldAdvice), std::string::npos)
        << told.boxes[1].text;
    EXPECT_EQ(besideTheBoxes.back(), "") << "the progress dialog went before the refusal";
    EXPECT_EQ(shownProgress(), "");
    // Neither a sheet nor the list was made, since the table was never obtained.
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(FeeListRuns, ACancelOfTheOpenItemsRunEndsItOrGoesOnInADialogOfItsOwn)
{
    // One answer to the question whether to end the run for good, with the host calls, the last
    // box and the table lines that must follow from it.
    struct Case {
        bool end;
        std::vector<std::string> calls;
        const char* told;
        std::vector<std::string> lines;
    };
    // Both cases include Berta's sheet and line although the cancel comes while she is named: the
    // participant in hand is finished first. They differ in the third sheet and the printed list.
    const Case cases[] = {
        {true,
         {"sheet 1000001 rabr4.rpt", "sheet 1000002 rabr4.rpt"},
         "Druckausgabe abgebrochen",
         {"1000001 Anton A 0.00 -12.50", "1000002 Berta B 8.00 0.00"}},
        {false,
         {"sheet 1000001 rabr4.rpt", "sheet 1000002 rabr4.rpt", "sheet 1000003 rabr4.rpt",
          "print gutop.rpt preview"},
         "Die Druckausgabe wird fortgesetzt",
         {"1000001 Anton A 0.00 -12.50", "1000002 Berta B 8.00 0.00"}},
    };
    threeAccounts();
    for (const Case& c : cases) {
        // The accounts are shared by both cases, but the calls are not.
        host->calls.clear();
        std::vector<std::string> told;
        velm::test::BoxRecorder answers([&](const gui::MessageBoxRequest& box) {
            told.push_back(box.text);
            // Only this question is answered by the case. The other boxes get Yes or Ok, so the
            // question to begin does not stop the run.
            const bool ending = box.text.find("endg\xFCltig beenden") != std::string::npos;
            return ending && !c.end
                       ? gui::MsgAnswer::No
                       : (box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok);
        });
        data::tournament::TournamentServer payers(*data::tournament::findTable("SCHECK"), host->dataHost());
        ProgressRecorder progress;
        progress.cancelAt = "Berta";
        chooseListLater("Offene Posten / Gutschriften");
        GUTLASTSCHRIFTEN(SettlementContext{.host = *host, .window = nullptr, .payers = &payers});

        EXPECT_TRUE(progress.cancelled);
        EXPECT_EQ(host->calls, c.calls) << c.end;
        ASSERT_FALSE(told.empty());
        // The last box tells the outcome: ended, or continued with no further box up to the end of
        // the list.
        EXPECT_EQ(told.back(), c.told);
        // Only whole lines: those of the participants handled before the run ended.
        EXPECT_EQ(openItems(), c.lines) << c.end;
        EXPECT_EQ(shownProgress(), "") << c.end;
    }
}

// A payer another program stored with a letter Windows-1252 lacks (the dotless i of "Yıldız"
// in the code-page-850 payments table) is named by the split list's and the open-items run's
// progress with the letters the table holds.
TEST_F(FeeListRuns, TheProgressNamesAPayerWithTheLettersThePaymentsTableHolds)
{
    // The second payer is first stored under a marker the table can take through the normal route;
    // the next call then puts the other program's bytes in the file.
    splitPayers({"Anton", velm::test::kYildizMarker.data()});
    velm::test::storeYildizAsAnotherProgram(
        *data::tournament::pathIn(*data::tournament::findTable("SCHECK"), dataFolder(), kFeeListRunsEvent));
    const std::string name(velm::test::kYildizUtf8);
    // Compares only the end of the text, because the lines before the name, such as the count, are
    // not the point here.
    const auto sawNamed = [&](const ProgressRecorder& progress, const std::string& ending) {
        return std::ranges::any_of(progress.shownLetters,
                                   [&](const std::string& shown) { return shown.ends_with(ending + name); });
    };
    {
        ProgressRecorder progress;
        chooseListLater("Geldaufteilung");
        AUFTEILUNGSLISTE(*host, nullptr, "");
        // shownLetters and sawLetters work in UTF-8, while saw() in the other tests compares
        // Windows-1252 text, which has no dotless i.
        EXPECT_TRUE(progress.sawLetters("Geldaufteilung-Auswertung|Auswertung:|inArbeit...|Bearbeite:|" + name));
        EXPECT_TRUE(sawNamed(progress, "|Zusammenfassen|Bearbeite:|"));
    }
    {
        // Opened after the file was changed, so it reads the name as the other program stored it.
        data::tournament::TournamentServer payers(*data::tournament::findTable("SCHECK"), host->dataHost());
        ProgressRecorder progress;
        chooseListLater("Offene Posten / Gutschriften");
        GUTLASTSCHRIFTEN(SettlementContext{.host = *host, .window = nullptr, .payers = &payers});
        // The "ü" is written as its two UTF-8 bytes here, against the single \xFC in the tests
        // that use saw().
        EXPECT_TRUE(sawNamed(progress, "|Abrechng. f\xC3\xBCr|"));
    }
}

}  // namespace
}  // namespace velm::tournament
