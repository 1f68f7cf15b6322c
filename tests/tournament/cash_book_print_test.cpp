// The cash book's entry dialog and prints, and the fee statistics' print, over a fresh event:
// what a booking stores, the directions and amounts a chosen text sets, the refusals, and
// the cash journal, the receipt and vastat2 laid out by the report engine into HTML.
#include "tournament/kabueinaus.h"

#include "data/data_host.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/gui_test_app.h"
#include "platform/report/pe_calls.h"
#include "platform/report/report_engine.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "platform/gui/shown_choice.h"
#include "platform/runtime/codepage.h"
#include "support/box_recorder.h"
#include "support/another_programs_letters.h"
#include "support/stored_by_other_program.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fee_prints.h"
#include "tournament/fees/cash_book_choices.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/fees/scratch_payments.h"
#include "tournament/gelderfassung.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QDateEdit>
#include <QRadioButton>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace velm::tournament {
namespace {

// The host, the table preparation and the direct opens through tablePath must all use this one
// event number. With different numbers the tests would write one set of tables and read another.
constexpr std::string_view kEvent = "S000000001";

// The report folder the build fills: beside the program folder.
std::string builtReportFolder()
{
    // VELM_TEST_BIN names the program folder, and the reports lie in its sibling: "/out/bin" gives
    // "/out/AppsLocal/Report/Velm". Without the variable the result is empty, which SetUp turns
    // into a clear failure.
    const char* bin = std::getenv("VELM_TEST_BIN");
    return bin ? (std::filesystem::path(bin).parent_path() / "AppsLocal" / "Report" / "Velm").string()
               : std::string();
}

// Reads in binary mode, so the bytes come back unchanged. A file that can't be opened gives an
// empty string, so the searches for expected texts fail instead of the read itself.
std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A host that lays every report it is asked to print out into HTML, as the preview would
// show it, and answers the fee amounts of a table.
class PrintingHost : public FeeCaptureHost {
public:
    explicit PrintingHost(std::filesystem::path folder, std::filesystem::path scratch)
        : data_(std::move(folder), std::string(kEvent)), scratch_(std::move(scratch))
    {}
    const data::DataHost& dataHost() const override { return data_; }
    bool LVORERFASSUNG() const override { return false; }
    bool LNACHERFASSUNG() const override { return false; }
    bool LLATEENTRY() const override { return false; }
    std::string reportFolder() const override { return reports; }
    bool LKABUDIREKTDRUCK() const override { return receipts; }
    std::string CKABUNUM() const override { return "0002"; }
    bool LSIMPLEACCOUNT() const override { return simpleAccount; }
    // The count is fixed so that amounts can be worked out by hand: with the fee 7.5 for PGIN, 3
    // times 7.5 is the 22.50 expected in vastat2.
    std::optional<int> GETPFGEBUEHRCOUNT() override { return 3; }
    rt::Decimal GETGEBUEHR(std::string_view code) override
    {
        // The code is noted before the lookup, so `asked` also holds codes that have no fee in the
        // map.
        asked.emplace_back(code);
        const auto fee = fees.find(std::string(code));
        // A code not in `fees` gives a default Decimal. The parse result is dereferenced
        // unchecked, so amounts in the map must be valid decimal text with a point, such as "4.5".
        return fee == fees.end() ? rt::Decimal() : *rt::Decimal::parse(fee->second);
    }

    bool REPORTDRUCK(QWidget*, const std::vector<std::string>& reportFiles, bool preview) override
    {
        // The work sits in a void method because the ASSERT macros of GoogleTest return without a
        // value and so can't be used in a function that returns bool. A failed assertion there
        // marks the test as failed although this method still answers true.
        printThrough(reportFiles, preview);
        return true;
    }

    // The report run by the engine into an HTML file, which `html` gets.
    void printThrough(const std::vector<std::string>& reportFiles, bool preview)
    {
        // Exactly one report file is expected per call. If this or the job check below fails, the
        // method returns early and `html` keeps the text of the previous print.
        ASSERT_EQ(reportFiles.size(), 1u);
        const std::string& reportFile = reportFiles.front();
        // The name is noted before the job is opened, so a report that fails to open still appears
        // in `printed`. Only the file name is kept, which makes the comparison independent of the
        // report folder.
        printed.push_back(std::filesystem::path(reportFile).filename().string());
        previews.push_back(preview);
        const report::JobNumber job = report::PEOpenPrintJob(reportFile);
        // With no job to ask, the error code is read for job 0.
        ASSERT_GT(job, 0) << reportFile << ": " << report::PEGetErrorCode(0);
        report::ExportOptions options;
        options.formatDllName = "u2fhtml.dll";
        options.destinationDllName = "u2ddisk.dll";
        // The engine gets a Windows path while the result is read from out.htm in the scratch
        // folder. Both must lead to the same file, so change the two names together.
        options.fileName = "C:\\Temp\\out.htm";
        EXPECT_TRUE(report::PEExportTo(job, options));
        // EXPECT rather than ASSERT, so that a failed print still reaches the call that closes the
        // job.
        EXPECT_EQ(report::PEStartPrintJob(job, true), 1) << reportFile << ": " << report::PEGetErrorCode(job);
        report::PEClosePrintJob(job);
        // Each print replaces the text of the one before, so a test must check a report's content
        // before it prints the next one.
        html = readAll(scratch_ / "out.htm");
    }

    // Tests change these public members to steer the host. Clearing `reports` plays an
    // installation without a report folder.
    std::string reports = builtReportFolder();
    // Answered through LKABUDIREKTDRUCK. A test must set it before it builds the dialog, whose
    // receipt box is already ticked after construction.
    bool receipts = false;
    bool simpleAccount = false;
    std::map<std::string, std::string> fees;
    // These lists grow for the whole test and are never reset here, so expected sizes and contents
    // cover all calls made so far.
    std::vector<std::string> asked, printed;
    std::vector<bool> previews;
    std::string html;

private:
    data::FixedDataHost data_;
    std::filesystem::path scratch_;
};

// Gives each test isolated folders with newly prepared fee tables, an open report engine and a
// recorder for message boxes. Bookings made by one dialog stay in the tables for the rest of the
// test, which is why running numbers go up within a test and start at 0001 in the next.
class CashBookPrint : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built, so this comes before
        // anything a test does with a dialog.
        test::guiApplication();
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        // The folder has to exist before the fee tables are created in it.
        std::filesystem::create_directories(dataFolder());
        ASSERT_TRUE(fees::prepareFeeTables(dataFolder(), kEvent).ok());
        // Stops here when the report folder is unknown, with the reason, instead of letting each
        // print fail later with an engine error.
        ASSERT_FALSE(host.reports.empty()) << "VELM_TEST_BIN not set";
        report::PEOpenEngine();
    }
    void TearDown() override
    {
        report::PECloseEngine();
        IsolatedFolders::TearDown();
    }

    std::filesystem::path tablePath(std::string_view className) const
    {
        // Both results are dereferenced unchecked, so the class name must be one that findTable
        // knows, and it must have a path for this event.
        return *data::tournament::pathIn(*data::tournament::findTable(className), dataFolder(), kEvent);
    }

    // The cash-book records of SCH, in record order.
    std::vector<std::map<std::string, std::string>> bookings()
    {
        // Opens that only read pass true as the last flag, and those that append or change records
        // pass false. The table is opened anew on each call, so the rows are what the dialogs have
        // stored by then.
        dbs::DbServer payments(dbs::OpenSpec{tablePath("SCHECK"), true, true});
        std::vector<std::map<std::string, std::string>> rows;
        // Returns every record without filtering by kind. DATETIME is trimmed because its field is
        // wider than the ten characters of a date, while BAR goes through the decimal reader to
        // keep its two places, as in "-12.50".
        for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
            rows.push_back({{"BAR", dbs::getDecimal(payments, "BAR")->toString()},
                            {"AUSEIN", dbs::asText(payments.FIELDGET("AUSEIN"))},
                            {"BUKEY", dbs::asText(payments.FIELDGET("BUKEY"))},
                            {"KABUNUM", dbs::asText(payments.FIELDGET("KABUNUM"))},
                            {"DATETIME", rt::RTrim(dbs::asText(payments.FIELDGET("DATETIME")))}});
        return rows;
    }

    static void choose(KABUEINAUS& dialog, const char* text)
    {
        auto* texts = dialog.control<QComboBox>("BUCHART");
        const int index = texts->findText(QString::fromLatin1(text));
        // The text must match an entry exactly, including case. A failure here leaves only this
        // helper, and the calling test goes on.
        ASSERT_GE(index, 0) << text;
        texts->setCurrentIndex(index);
        // Setting the index in code doesn't make Qt send the signal for a choice by the user, so
        // the dialog's reaction to a selection is called directly.
        dialog.LISTBOXSELECT(index);
    }

    // Built with the fixture and thus before SetUp runs, so it can only take the folder paths. The
    // tables behind them don't exist yet at this point.
    PrintingHost host{dataFolder(), scratchFolder()};
    report::ReportEngine engine_;
    // Holds a reference to engine_, so it must be declared after it. Members are destroyed in
    // reverse order, which ends this scope while the engine still exists.
    report::ScopedPrintEngine inPlace_{engine_};
    test::BoxRecorder boxes;
};

TEST_F(CashBookPrint, AnExpenseIsBookedNegativeOnTheChosenDayWithoutAReceipt)
{
    KABUEINAUS dialog(host);
    // An expense without a text preselects "Barauszahlung" and the expense button. No amount and
    // no date are given, so the test enters both itself.
    dialog.SETDATA("", rt::Date(), "", true, "KBX0001", "0002", "0010");
    EXPECT_EQ(dialog.control<QComboBox>("BUCHART")->currentText(), "Barauszahlung");
    EXPECT_TRUE(dialog.control<QRadioButton>("AUSGABE")->isChecked());
    // Typed with a decimal comma. Saving rewrites the box to "12.50" with a point, and the table
    // gets -12.50 because the direction is an expense.
    dialog.setControlText("BETRAG", "12,50");
    dialog.control<QDateEdit>("DATUM")->setDate(QDate(2026, 5, 9));
    dialog.SPEICHERN();

    EXPECT_EQ(dialog.dialogResult(), 1);
    EXPECT_EQ(dialog.controlText("BETRAG"), "12.50");
    EXPECT_EQ(dialog.CAUSEIN, "A");
    EXPECT_EQ(dialog.CDATUM, "2026-05-09");
    // BUKEY is the running number followed by the key handed to SETDATA: 0001 and KBX0001 give
    // 0001KBX0001. The cash book number 0002 is kept apart in KABUNUM and has no part in it.
    const std::vector<std::map<std::string, std::string>> expected{{{"BAR", "-12.50"},
                                                                    {"AUSEIN", "A"},
                                                                    {"BUKEY", "0001KBX0001"},
                                                                    {"KABUNUM", "0002"},
                                                                    {"DATETIME", "2026-05-09"}}};
    EXPECT_EQ(bookings(), expected);
    EXPECT_TRUE(host.printed.empty());
    // The copy of the payments in the scratch folder belongs to printing, so its absence shows
    // that saving didn't even prepare a receipt.
    EXPECT_FALSE(std::filesystem::exists(scratchFolder() / "SCHECK.DBF"));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CashBookPrint, AnIncomeKeepsItsSignAndAnEmptyAmountBooksZero)
{
    // A minus typed for an income is kept, so "-5" is stored as -5.00 with direction E, and an
    // empty amount is stored as 0.00 rather than refused. Each pass uses a new dialog, and the
    // second booking gets the running number 0002.
    for (const char* amount : {"-5", ""}) {
        KABUEINAUS dialog(host);
        dialog.SETDATA("", rt::Date(), "Sonstiges", false, "KBX0001", "0001", "0010");
        dialog.setControlText("BETRAG", amount);
        dialog.SPEICHERN();
    }
    const auto rows = bookings();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("BAR"), "-5.00");
    EXPECT_EQ(rows[0].at("AUSEIN"), "E");
    EXPECT_EQ(rows[1].at("BAR"), "0.00");
    EXPECT_EQ(rows[1].at("BUKEY"), "0002KBX0001");
}

TEST_F(CashBookPrint, AMissingTextIsRefusedAndCancelBooksNothing)
{
    KABUEINAUS dialog(host);
    dialog.SETDATA("", rt::Date(), "", false, "KBX0001", "0001", "0010");
    // The text is emptied explicitly, because SETDATA with an empty text can preselect an entry,
    // as it does for an expense.
    dialog.control<QComboBox>("BUCHART")->setEditText({});
    dialog.setControlText("BETRAG", "10");
    dialog.SPEICHERN();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Der Buchungstext fehlt");
    EXPECT_EQ(dialog.dialogResult(), 0);
    // The amount still reads "10" and not "10.00": the missing text is refused before the amount
    // is rewritten, so the user's entry stays as typed.
    EXPECT_EQ(dialog.controlText("BETRAG"), "10");
    dialog.ABBRUCH();
    EXPECT_TRUE(bookings().empty());
}

TEST_F(CashBookPrint, AChosenTextSetsTheDirectionAndTheFeeTypesAmount)
{
    host.fees = {{"PH00", "4.5"}};
    {
        // KABU is set on the fee type PH00 so that the cash book offers it as "PH00-Programm". The
        // record is found through its key order and locked before the change, and the block closes
        // the table before the dialog is built.
        dbs::DbServer catalogue(dbs::OpenSpec{tablePath("GST"), true, false});
        catalogue.SETORDER("Schl");
        ASSERT_TRUE(catalogue.SEEK(dbs::FieldValue(std::string("PH00"))) && catalogue.FOUND());
        ASSERT_TRUE(catalogue.RLOCK());
        EXPECT_TRUE(catalogue.FIELDPUT("KABU", dbs::FieldValue(true)));
        EXPECT_TRUE(catalogue.COMMIT());
        EXPECT_TRUE(catalogue.UNLOCK());
    }
    KABUEINAUS dialog(host);
    dialog.SETDATA("", rt::Date(), "", false, "KBX0001", "0001", "0010");
    choose(dialog, "Barauszahlung");
    EXPECT_TRUE(dialog.control<QRadioButton>("AUSGABE")->isChecked());
    // The first four characters of the chosen text are asked for as a fee code, so "Barauszahlung"
    // asks for "Bara". No such fee exists, and the amount stays empty instead of showing zero.
    EXPECT_EQ(host.asked, std::vector<std::string>{"Bara"});
    EXPECT_EQ(dialog.controlText("BETRAG"), "");
    // The direction was just switched to expense, so this shows that a choice also switches it
    // back to income.
    choose(dialog, "Programmheft");
    EXPECT_TRUE(dialog.control<QRadioButton>("EINNAHME")->isChecked());
    // Here the first four characters are the real code PH00, whose fee 4.5 is shown with two
    // places as "4.50".
    choose(dialog, "PH00-Programm");
    EXPECT_TRUE(dialog.control<QRadioButton>("EINNAHME")->isChecked());
    EXPECT_EQ(dialog.controlText("BETRAG"), "4.50");
}

// The booking text is free, typed into its box and booked at once with Alt+S: typed text that
// names an entry (as the box completes it, or whole in other letters) is booked as the list
// writes it, any other text as typed.
TEST_F(CashBookPrint, ATypedBookingTextIsBookedAsTheEntryItNamesOrAsTyped)
{
    struct Typing {
        const char* typed;
        const char* booked;
    };
    const Typing typings[] = {
        {"sonst", "Sonstiges[KASSE]"},
        {"PROGRAMMHEFT", "Programmheft[KASSE]"},
        {"Bareinzahlung Halle 2", "Bareinzahlung Halle 2[KASSE]"},
    };
    for (const Typing& typing : typings) {
        SCOPED_TRACE(typing.typed);
        KABUEINAUS dialog(host);
        dialog.SETDATA("5", rt::Date(), "", false, "KBX0001", "0001", "0010");
        // Without a receipt, saving only stores the booking, which is all this test looks at.
        dialog.control<QCheckBox>("QUITTUNG")->setChecked(false);
        dialog.show();
        dialog.activateWindow();
        // Key presses and the focus need an active window, so the test waits for activation before
        // it types.
        ASSERT_TRUE(test::becomesActive(&dialog));
        auto* texts = dialog.control<QComboBox>("BUCHART");
        texts->setFocus(Qt::TabFocusReason);
        // Selecting the whole text first makes the typing replace what SETDATA put into the box.
        texts->lineEdit()->selectAll();
        QTest::keyClicks(texts, QString::fromLatin1(typing.typed));
        // The shortcut goes to the widget that has the focus, so the dialog is saved while the
        // cursor is still in the text box. The typed text must therefore be taken over without the
        // box losing the focus first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // The dialog hides once the booking is accepted. If it stays open, the recorded message
        // boxes tell why.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); })) << boxes.captionsAndTexts();
    }
    dbs::DbServer payments(dbs::OpenSpec{tablePath("SCHECK"), true, true});
    std::vector<std::string> booked;
    for (payments.GOTOP(); !payments.eof(); payments.SKIP(1))
        booked.push_back(rt::RTrim(dbs::asText(payments.FIELDGET("NAME"))));
    // One row per pass, in the order typed. The mark "[KASSE]" is added when the booking is stored
    // and isn't part of the typed text.
    EXPECT_EQ(booked, (std::vector<std::string>{"Sonstiges[KASSE]", "Programmheft[KASSE]",
                                                "Bareinzahlung Halle 2[KASSE]"}));
}

TEST_F(CashBookPrint, TheWindowsListOffersTheFixedKindsWithTheirDirections)
{
    KABUEINAUS dialog(host);
    GELDERFASSUNG window(host);
    {
        data::tournament::TournamentServer catalogue(*data::tournament::findTable("GST"), host.dataHost());
        // The choices are made from the open catalogue and handed over, and the block then closes
        // it. The selections below work from the dialog's own list.
        dialog.FILLAUSWAHL(fees::windowCashBookChoices(catalogue));
    }
    // The directions may surprise: "Entnahme" counts as income and "Kassenleerung" as expense.
    choose(dialog, "Entnahme");
    EXPECT_TRUE(dialog.control<QRadioButton>("EINNAHME")->isChecked());
    choose(dialog, "Kassenleerung");
    EXPECT_TRUE(dialog.control<QRadioButton>("AUSGABE")->isChecked());
}

// A fee type whose name another program stored with a letter Windows-1252 lacks (the dotless i
// of "Yıldız" in the code-page-850 catalogue) is offered with the catalogue's letters, and the
// entry chosen gives back the text as the catalogue holds it.
TEST_F(CashBookPrint, AFeeTypeAnotherProgramNamedIsOfferedWithTheCataloguesLetters)
{
    // The name as the program holds it after conversion to Windows-1252, which has no dotless i.
    // It therefore differs from the real spelling, so the list is searched with the UTF-8 name and
    // the result is compared with this one.
    const std::string held = rt::convert(test::kYildizOem850, rt::CodePage::Oem850, rt::CodePage::Windows1252);
    KABUEINAUS dialog(host);
    {
        data::tournament::TournamentServer catalogue(*data::tournament::findTable("GST"), host.dataHost());
        ASSERT_EQ(catalogue.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(catalogue.APPEND());
        const std::pair<const char*, dbs::FieldValue> fields[] = {{"GEBSCHL", std::string("YL00")},
                                                                  {"GEBART", held},
                                                                  {"RESDAT3", std::string("L")},
                                                                  {"KABU", true}};
        // The held text is written with putCopiedField, the way for text taken over from a table,
        // so that the stored name gets its original letter back.
        for (const auto& [field, value] : fields)
            ASSERT_TRUE(catalogue.putCopiedField(catalogue.FIELDPOS(field), value)) << field;
        // The record must be written before the next line builds the choices from the same open
        // catalogue.
        ASSERT_TRUE(catalogue.COMMIT() && catalogue.UNLOCK());
        dialog.FILLAUSWAHL(fees::windowCashBookChoices(catalogue));
    }
    auto* texts = dialog.control<QComboBox>("BUCHART");
    const int index = texts->findText(QString::fromUtf8("YL00-") + QString::fromUtf8(test::kYildizUtf8.data()));
    ASSERT_GE(index, 0);
    texts->setCurrentIndex(index);
    dialog.LISTBOXSELECT(index);
    EXPECT_TRUE(dialog.control<QRadioButton>("EINNAHME")->isChecked());
    // The box shows the real letter, but the choice taken from it is the held form, with the key
    // and a hyphen in front.
    EXPECT_EQ(gui::takeShownChoice(texts).text, "YL00-" + held);
}

// The booking text takes the letters of the code-page-850 catalogue whose entries its box shows:
// a fee type another program named with the dotless i, chosen, and the dotless i typed are
// booked with that letter (0xD5 in the payments table); a character the page lacks is refused
// naming it, and nothing is booked.
TEST_F(CashBookPrint, TheBookingTextTakesTheLettersOfTheCatalogue)
{
    const std::string held = rt::convert(test::kYildizOem850, rt::CodePage::Oem850, rt::CodePage::Windows1252);
    {
        // The fee type is stored and the catalogue closed before any dialog is built, so each
        // dialog below finds the new entry when it fills its list.
        data::tournament::TournamentServer catalogue(*data::tournament::findTable("GST"), host.dataHost());
        ASSERT_EQ(catalogue.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(catalogue.APPEND());
        const std::pair<const char*, dbs::FieldValue> fields[] = {
            {"GEBSCHL", std::string("YL00")}, {"GEBART", held}, {"RESDAT3", std::string("L")}, {"KABU", true}};
        for (const auto& [field, value] : fields)
            ASSERT_TRUE(catalogue.putCopiedField(catalogue.FIELDPOS(field), value)) << field;
        ASSERT_TRUE(catalogue.COMMIT() && catalogue.UNLOCK());
    }
    const QString yildiz = QString::fromUtf8(test::kYildizUtf8.data());
    const struct {
        const char* what;
        QString text;      // chosen from the list, or typed
        // An empty name marks the case that must be refused. The others give the code-page-850
        // bytes expected in the file.
        std::string name;  // the bytes of NAME in the payments table, or none
    } cases[] = {
        {"the fee type chosen", QStringLiteral("YL00-") + yildiz, "YL00-" + std::string(test::kYildizOem850)},
        {"typed", QStringLiteral("Halle ") + yildiz, "Halle " + std::string(test::kYildizOem850)},
        {"the euro sign typed", QStringLiteral("Halle \u20AC"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the box counts below concern this case alone. The
        // bookings do pile up, which is why their number is taken before saving.
        boxes.boxes.clear();
        const std::size_t booked = bookings().size();
        KABUEINAUS dialog(host);
        dialog.SETDATA("5", rt::Date(), "", false, "KBX0001", "0001", "0010");
        dialog.control<QCheckBox>("QUITTUNG")->setChecked(false);
        dialog.show();
        auto* texts = dialog.control<QComboBox>("BUCHART");
        // The text itself decides the way: the fee type is in the list and gets chosen, while the
        // "Halle" texts aren't and are put in as typed text.
        if (const int index = texts->findText(c.text); index >= 0) {
            texts->setCurrentIndex(index);
            dialog.LISTBOXSELECT(index);
        } else {
            texts->setEditText(c.text);
        }
        dialog.control<QAbstractButton>("SPEICHERN")->click();
        // The raw file is searched because reading the field through the table server could
        // convert the letters and hide a wrong byte.
        const std::string file = test::tableFileBytes(tablePath("SCHECK"));
        if (c.name.empty()) {
            EXPECT_NE(dialog.dialogResult(), 1);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            // The euro sign has no place in code page 850. The message must name it by its code
            // point, and the number of bookings must not change.
            EXPECT_NE(boxes.boxes[0].text.find("U+20AC"), std::string::npos) << boxes.boxes[0].text;
            EXPECT_EQ(bookings().size(), booked);
            continue;
        }
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        EXPECT_EQ(dialog.dialogResult(), 1);
        // With the mark directly behind the name, the match also shows that the name was stored
        // whole and followed by nothing else.
        EXPECT_NE(file.find(c.name + "[KASSE]"), std::string::npos);
    }
}

TEST_F(CashBookPrint, AReceiptIsCopiedAndPrinted)
{
    host.receipts = true;
    KABUEINAUS dialog(host);
    EXPECT_TRUE(dialog.control<QCheckBox>("QUITTUNG")->isChecked());
    // The text is given in Windows-1252, where \xFC is the u with umlaut. The HTML is UTF-8, so
    // the same letter is looked for as the two bytes C3 BC. The amount "25" is printed as "25.00
    // EUR".
    dialog.SETDATA("25", *rt::Date::fromYmd(2026, 5, 9), "Parkgeb\xFChr", false, "KBX0001", "0003", "0010");
    dialog.SPEICHERN();
    EXPECT_EQ(host.printed, std::vector<std::string>{"quittung.rpt"});
    for (const char* expected : {"Quittung", "0001KBX0001", "09.05.2026", "Parkgeb\xC3\xBChr", "25.00 EUR"})
        EXPECT_NE(host.html.find(expected), std::string::npos) << expected;
    // The booking text as the cash journal prints it, without the cash-book mark.
    EXPECT_EQ(host.html.find("[KASSE]"), std::string::npos);
}

TEST_F(CashBookPrint, TheJournalShowsEachCashBookWithItsBalance)
{
    const auto book = [&](const char* number, const char* amount, bool expense, const char* text) {
        KABUEINAUS dialog(host);
        dialog.SETDATA(amount, *rt::Date::fromYmd(2026, 5, 9), text, expense, "KBX0001", number, "0010");
        dialog.SPEICHERN();
    };
    // Two bookings in cash book 0001 and one in 0002, so the report has to group them and work out
    // a balance per book.
    book("0001", "100", false, "Anfangsbestand");
    book("0001", "12.5", true, "Kassenleerung");
    book("0002", "30", false, "Programmheft");

    GELDERFASSUNG window(host);
    window.DRUCKKASSE();
    EXPECT_EQ(host.printed, std::vector<std::string>{"kassenjournal.rpt"});
    // The balance of cash book 0001 is 100 less 12.5, so 87.50. The running number counts across
    // cash books: the only booking in 0002 is the third overall and gets 0003KBX0001.
    for (const char* expected : {"Kassenjournal", "Kasse 0001", "Kasse 0002", "Anfangsbestand",
                                 "Kassenleerung", "12.50", "87.50", "0003KBX0001", "09.05.2026"})
        EXPECT_NE(host.html.find(expected), std::string::npos) << expected;

    // Without a report folder nothing prints, and the user is told.
    host.reports.clear();
    window.KABUDRUCK();
    EXPECT_EQ(host.printed.size(), 1u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Es ist kein Berichtsordner eingestellt.");
}

TEST_F(CashBookPrint, TheSimpleSummaryPrintsVastat2)
{
    host.fees = {{"PGIN", "7.5"}};
    host.simpleAccount = true;
    GELDERFASSUNG window(host);
    // The path names gstat.rpt, yet vastat2.rpt is printed, because the host answers that the
    // simple account is in use.
    window.VASTATISTIK(std::filesystem::path(host.reports) / "gstat.rpt", false, false);
    // GoogleTest evaluates the streamed message only when the check fails, and then there is at
    // least one box, so the index is valid.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
    EXPECT_EQ(host.printed, std::vector<std::string>{"vastat2.rpt"});
    EXPECT_EQ(host.previews, std::vector<bool>{false});
    for (const char* expected : {"Geldstatistik", "Automatische Geb\xC3\xBChr Pferd", "PGIN", "22.50",
                                 "Startplatznachtrag - n.bezahlt"})
        EXPECT_NE(host.html.find(expected), std::string::npos) << expected;
}

TEST_F(CashBookPrint, TheOverviewListsAndStatisticsPrintTheirRows)
{
    // Takes all values as text and looks up each field's type: numeric fields get a number, the
    // others the text itself. The assertion on APPEND leaves only this lambda, not the test.
    const auto addRow = [](const std::filesystem::path& file, const std::map<std::string, std::string>& row) {
        dbs::DbServer table(dbs::OpenSpec{file, true, false});
        ASSERT_TRUE(table.APPEND()) << table.STATUS();
        for (const auto& [field, value] : row)
            EXPECT_TRUE(table.FIELDPUT(field, table.fieldInfo(table.FIELDPOS(field)).type == 'N'
                                                  ? dbs::FieldValue(std::stod(value))
                                                  : dbs::FieldValue(value)))
                << field;
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    };
    // RT isn't used by the other tests and is created here, because addRow can only open a table
    // that exists.
    ASSERT_TRUE(
        data::tournament::createFromLayout(*data::tournament::findTable("RT"), dataFolder(), kEvent).ok());
    // The same RPNR in all three tables ties the person, the payment and the fee together. That is
    // how "RV Nord", stored only in RT, gets into the prints of fees.
    addRow(tablePath("RT"), {{"RPNR", "1111111"}, {"NAME", "Muster"}, {"VNAME", "RV Nord"}});
    addRow(tablePath("SCHECK"), {{"RPNR", "1111111"}, {"BUCHART", "N"}, {"NAME", "Muster"}, {"BAR", "20"}});
    addRow(tablePath("NENNGB"), {{"RPNR", "1111111"},
                                 {"GEBIDENT", "0000000000000000001"},
                                 {"GEBART", "Pferdebox"},
                                 {"GEBDM", "10"},
                                 {"ANZAHL", "3"},
                                 {"RESDAT3", "L"},
                                 {"BEMERKUNG", "Stall 4"}});
    const std::filesystem::path reports = host.reports;

    // This call prints by itself, so `html` can be checked at once. The code PB00 is in none of
    // the rows added above and has to come from the prepared tables.
    ASSERT_TRUE(BOXENLISTEN(host, nullptr, reports / "boxen.rpt", true).ok());
    for (const char* expected : {"Muster", "RV Nord", "Pferdebox", "PB00", "10.00", "Stall 4"})
        EXPECT_NE(host.html.find(expected), std::string::npos) << "boxen lacks " << expected;
    EXPECT_TRUE(std::filesystem::exists(scratchFolder() / "SCHECK.DBF"));

    ASSERT_TRUE(LISTEBAR(host, nullptr).ok());
    // The cash list is printed here by the test, after LISTEBAR has run.
    host.REPORTDRUCK(nullptr, {(reports / "barliste.rpt").string()}, true);
    for (const char* expected : {"Bareing\xC3\xA4nge", "Muster", "20.00"})
        EXPECT_NE(host.html.find(expected), std::string::npos) << "barliste lacks " << expected;

    GELDERFASSUNG window(host);
    window.VASTATISTIK(reports / "vastat.rpt", true, true);
    // Only the last name counts, as the two earlier reports are in the list too.
    EXPECT_EQ(host.printed.back(), "vastat.rpt");
    // The amount is the fee times the quantity: 10 times 3 gives 30.00, while the box list above
    // shows the single fee of 10.00.
    for (const char* expected : {"Pferdebox", "RV Nord", "30.00", "Nenngeld Standard"})
        EXPECT_NE(host.html.find(expected), std::string::npos) << "vastat lacks " << expected;
}

TEST_F(CashBookPrint, TheSplitListAsksForTheActivePayerOrSaysWhyThereIsNone)
{
    AUFTEILUNGSLISTE(host, nullptr, "V000001");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Es wurden keine aufgeteilten Teilnehmer gefunden.");

    {
        dbs::DbServer payments(dbs::OpenSpec{tablePath("SCHECK"), true, false});
        const auto add = [&](const char* kind, const char* key, const char* payer) {
            ASSERT_TRUE(payments.APPEND());
            EXPECT_TRUE(payments.FIELDPUT("BUCHART", dbs::FieldValue(std::string(kind))));
            EXPECT_TRUE(payments.FIELDPUT("RPNR", dbs::FieldValue(std::string(key))));
            EXPECT_TRUE(payments.FIELDPUT("ARPNR", dbs::FieldValue(std::string(payer))));
            EXPECT_TRUE(payments.COMMIT());
            EXPECT_TRUE(payments.UNLOCK());
        };
        add("N", "V000001", "V000001");
        add("N", "V000002", "V000002");
        // The split: its own RPNR is the participant, and ARPNR names V000001 as the payer.
        // V000002 has a payer's record but no record of kind R pointing to it.
        add("R", "1111111", "V000001");
    }
    AUFTEILUNGSLISTE(host, nullptr, "V000001");
    // Box counts run on through the test: one notice before the records were added, now the
    // question.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // The literal is split because a hex escape takes in every hex digit that follows, so the "c"
    // would otherwise become part of \xF6.
    EXPECT_EQ(boxes.boxes[1].text,
              "M\xF6"
              "chten Sie den aktiven Nennersatz verwenden ?");
    // The scratch table holds the payer's own record and the one split, and nothing of V000002.
    EXPECT_EQ(dbs::DbServer(dbs::OpenSpec{scratchFolder() / "smaster.dbf", false, true}).LASTREC(), 2u);
    // The payer without splits, asked for alone: nothing to list, and the user is told.
    AUFTEILUNGSLISTE(host, nullptr, "V000002");
    // Two more boxes than before, the last of them the notice that there is nothing to list.
    ASSERT_EQ(boxes.boxes.size(), 4u);
    EXPECT_EQ(boxes.boxes[3].text, "F\xFCr den/die gew\xE4hlten Teilnehmer gibt es keine Aufteilungen");
    EXPECT_TRUE(host.printed.empty());
}

TEST_F(CashBookPrint, TheSplitAndRemarksListsPrintTheirRows)
{
    {
        dbs::DbServer payments(dbs::OpenSpec{tablePath("SCHECK"), true, false});
        const auto add = [&](const char* kind, const char* key, const char* payer, const char* remark) {
            ASSERT_TRUE(payments.APPEND());
            for (const auto& [field, value] : {std::pair{"BUCHART", kind},
                                               {"RPNR", key},
                                               {"ARPNR", payer},
                                               {"NAME", key},
                                               {"BEMERKUNG", remark}})
                EXPECT_TRUE(payments.FIELDPUT(field, dbs::FieldValue(std::string(value))));
            // The amount is stored through the decimal writer, from text, so no binary rounding
            // gets in between. Both records carry 42.50.
            ASSERT_TRUE(dbs::putDecimal(payments, "BAR", *rt::Decimal::parse("42.5")).ok());
            EXPECT_TRUE(payments.FIELDPUT("TIMESTAMP", dbs::FieldValue(std::string("2026-05-09/10:00:00"))));
            EXPECT_TRUE(payments.COMMIT());
            EXPECT_TRUE(payments.UNLOCK());
        };
        // Only the payer has a remark; the split record gets an empty one.
        add("N", "V000001", "V000001", "zahlt den Rest morgen");
        add("R", "1111111", "V000001", "");
    }
    AUFTEILUNGSLISTE(host, nullptr, "V000001");
    const std::filesystem::path reports = host.reports;
    // AUFTEILUNGSLISTE prepares the data and leaves the printing to its caller, so the report is
    // started here.
    host.REPORTDRUCK(nullptr, {(reports / "aufteil.rpt").string()}, true);
    for (const char* expected : {"Geldaufteilung", "Zahler", "Teilnehmer", "V000001", "1111111", "42.50"})
        EXPECT_NE(host.html.find(expected), std::string::npos) << "aufteil lacks " << expected;

    {
        data::tournament::TournamentServer payments(*data::tournament::findTable("SCHECK"), host.dataHost());
        // The remarks list needs the payments as a copy in the scratch folder, so the copy is made
        // before the report runs.
        ASSERT_TRUE(fees::copyPayments(payments, scratchFolder() / "SCHECK.DBF").ok());
    }
    host.REPORTDRUCK(nullptr, {(reports / "bemerk.rpt").string()}, true);
    for (const char* expected : {"Bemerkungen der Zahler", "V000001", "zahlt den Rest morgen", "42.50"})
        EXPECT_NE(host.html.find(expected), std::string::npos) << "bemerk lacks " << expected;
}

}  // namespace
}  // namespace velm::tournament
