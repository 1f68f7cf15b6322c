// The error and warning reporter: the box it composes from a code, the log of an error,
// and the engine's error texts.

#include "print/errwar.h"
#include "print/error_texts.h"

#include "platform/runtime/date.h"
#include "platform/win/user_folders.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <fstream>
#include <sstream>

namespace velm::print {
namespace {

// Sends the application data folder into a temporary directory and stops the clock before each
// test, so the log paths and time stamps in the expected texts can be written down as constants.
class ErrwarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh account: neither the configuration folder nor its folder of the programs exists.
        win::userFolders().applicationData = appData.path() / ".config" / "velm";
        // 15 March, 14:30:05 local time.
        const auto moment = QDateTime(QDate(2026, 3, 15), QTime(14, 30, 5)).toMSecsSinceEpoch();
        // The lambda holds the moment by value, because it is called long after SetUp has
        // returned. The moment is built from local time, so the digits 0315143005 in the log's
        // name come out alike in whatever time zone the test runs.
        rt::setClock(
            [moment] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(moment)); });
    }
    void TearDown() override
    {
        // The clock and the folders are settings of the whole process. Left in place, they would
        // give later tests of the same program a stopped clock and a path into this test's
        // directory.
        rt::setClock({});
        win::userFolders() = {};
    }
    // Reads in binary mode, so the \r\n line ends are compared as the bytes on disk. A file that
    // cannot be opened gives an empty string, so a missing log shows up as a mismatch with the
    // expected text.
    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Made anew with the fixture object for each test, so no test finds the ErrorLog folder of
    // another.
    test::TempDir appData;
};

// One row: what the reporter is given, then what it must compose. An empty optional means the
// field was left unset, which is not the same as an empty string. The icon is given without the
// 0x2000 that the test adds.
struct Composition {
    const char* label;
    std::optional<std::string> code;
    std::optional<std::string> text;
    std::string title;
    std::string message;
    std::uint32_t icon;
};

// Traces how the code is cut up: the first letter is the kind, the next up to three are the
// module, the rest is the number. ECCR501 gives E-CCR-501, ECCR keeps the hyphen before an empty
// number, and ECC leaves the module CC, which is unknown. A missing or empty description is
// replaced by a fixed sentence of the kind.
TEST_F(ErrwarTest, ComposesTitleTextAndIconFromTheCode)
{
    const Composition cases[] = {
        {"error with number", "ECCR501", "Report Job Nummer", "Fehler : Report Modul",
         "Fehlercode: E-CCR-501\r\nFehlerbeschreibung: Report Job Nummer", 16},
        {"four characters: no number", "ECCR", "x", "Fehler : Report Modul",
         "Fehlercode: E-CCR-\r\nFehlerbeschreibung: x", 16},
        {"three characters: two-letter module", "ECC", "x", "Fehler : unbekanntem Modul",
         "Fehlercode: E-CC-\r\nFehlerbeschreibung: x", 16},
        {"warning without text", "WCCR-", "", "Warnung: Report Modul",
         "Warnungcode: W-CCR--\r\nWarnung: Keine Warnungsbeschreibung m\xF6glich", 48},
        {"note", "MCCR7", std::nullopt, "Nachricht : Report Modul",
         "Hinweiscode: M-CCR-7\r\nHinweis: Keine Hinweisbeschreibung m\xF6glich", 64},
        {"unset code", std::nullopt, "t", "Warnung: unbekanntem Modul",
         "Warnungcode: W-?"
         "?-Unbekannt\r\nWarnung: t",
         48},
        {"unknown kind letter", "XCCR1", "t", "Report Modul", "", 0},
    };
    for (const Composition& c : cases) {
        SCOPED_TRACE(c.label);
        ERRWAR reporter(false);
        // Assigned to the field and not passed through SERRCODE, so the row without a code can
        // leave it unset.
        reporter.SEWERRCODE = c.code;
        reporter.SERRTEXT = c.text;
        reporter.GETMSGBOXELEMENTS();
        EXPECT_EQ(reporter.STITLE, c.title);
        EXPECT_EQ(reporter.SMESSAGE, c.message);
        // The 0x2000 is there for each kind: an error gives 16 + 8192 = 8208, and the unknown
        // kind, with no icon of its own, still gives 8192.
        EXPECT_EQ(reporter.WMSGICON, c.icon + 0x2000u);
    }
}

// A blank line sets the method off from the description, and the function follows directly on the
// next line.
TEST_F(ErrwarTest, MethodAndFunctionLinesFollowOnlyWhenSet)
{
    ERRWAR reporter(false);
    reporter.SERRCODE("WCCR-");
    reporter.SERRTEXT = "t";
    reporter.SERRMETHOD = "CRW:Close";
    reporter.GETMSGBOXELEMENTS();
    EXPECT_EQ(reporter.SMESSAGE, "Warnungcode: W-CCR--\r\nWarnung: t\r\n\r\nIn Methode: CRW:Close");
    reporter.SERRFUNCTION = "PEClosePrintJob";
    // Composes a second time on the same reporter. The comparison of the whole text shows that the
    // message is built anew; if it were appended to, the first lines would stand in it twice.
    reporter.GETMSGBOXELEMENTS();
    EXPECT_EQ(
        reporter.SMESSAGE,
        "Warnungcode: W-CCR--\r\nWarnung: t\r\n\r\nIn Methode: CRW:Close\r\nFunktion  : PEClosePrintJob");
}

TEST_F(ErrwarTest, ShowingAnErrorWritesItsLogAndNamesItInTheBox)
{
    test::BoxRecorder boxes;
    ERRWAR reporter;
    reporter.SERRCODE("ECCR504");
    reporter.SERRTEXT = "Der angegebene Report befindet sich nicht im Pfad";
    reporter.SERRMETHOD = "CRW:Init";
    reporter.SERRFUNCTION = "PEOpenPrintJob";
    EXPECT_TRUE(reporter.SHOW());

    // The name holds month, day, hour, minute and second but no year: 15 March, 14:30:05 becomes
    // 0315143005.
    const std::string expectedName = GETERRORLOGFILEPATH() + "0315143005_" + GETCOMPNAME() + ".ERR";
    EXPECT_EQ(reporter.SLOGFILENAME, expectedName);
    // The path is put together here from the data folder, apart from SLOGFILENAME, so a log
    // written somewhere other than the reported place would be noticed.
    const auto logFile = win::applicationDataFolder() / "ErrorLog" / ("0315143005_" + GETCOMPNAME() + ".ERR");
    EXPECT_EQ(readFile(logFile),
              "Fehlercode : E-CCR-504\r\nIn Methode:CRW:Init\r\nFunktion:PEOpenPrintJob"
              "\r\nFehlertext:Der angegebene Report befindet sich nicht im Pfad\r\n");

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Fehler : Report Modul");
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    // One search pins the order in the box: the log's name stands after the description and before
    // the method, with a blank line on either side.
    EXPECT_NE(
        boxes.boxes[0].text.find("\r\n\r\nProtokoll : " + expectedName + "\r\n\r\nIn Methode: CRW:Init"),
        std::string::npos);

    // A second error in the same second gets the same name; the log is extended after an
    // empty line. The engine's text, its lines broken by a bare carriage return, gives one
    // line for the message and one for the template it names; every item has its label
    // and its line, each ended.
    reporter.SERRLOGTEXT = "  more  \r\nand more";
    // The line break in the log text turns into one space and the text's own spaces stay, so two
    // spaces, the break and "and more" come out with three spaces between the words.
    reporter.SERRTEXT = "Der angegebene Report befindet sich nicht im Pfad\r(engine)\r\rReport: /r/a.rpt";
    // Code, method and function are still those of the first SHOW, so the second entry repeats
    // their lines.
    reporter.SHOW();
    EXPECT_EQ(readFile(logFile),
              "Fehlercode : E-CCR-504\r\nIn Methode:CRW:Init\r\nFunktion:PEOpenPrintJob"
              "\r\nFehlertext:Der angegebene Report befindet sich nicht im Pfad\r\n"
              "\r\n"
              "Fehlercode : E-CCR-504\r\nIn Methode:CRW:Init\r\nFunktion:PEOpenPrintJob\r\n"
              "Fehlertext:Der angegebene Report befindet sich nicht im Pfad (engine)\r\n"
              "Berichtsvorlage:/r/a.rpt\r\n"
              "Logfile Text:  more   and more\r\n");
}

TEST_F(ErrwarTest, WarningsNotesAndUnloggedReportersWriteNoLog)
{
    test::BoxRecorder boxes;
    ERRWAR warning;
    warning.SERRCODE("WCCR-");
    warning.SHOW();
    EXPECT_FALSE(warning.SLOGFILENAME);

    ERRWAR unlogged(false);
    unlogged.SERRCODE("ECCR1");
    unlogged.SHOW();
    EXPECT_FALSE(unlogged.SLOGFILENAME);
    // The warning's box is number 0, so number 1 belongs to the unlogged reporter.
    EXPECT_EQ(boxes.boxes[1].text.find("Protokoll"), std::string::npos);
    // Has to be checked before the next reporter is shown, since that one logs an error and may
    // create the folder.
    EXPECT_FALSE(std::filesystem::exists(win::applicationDataFolder() / "ErrorLog"));

    // The same reporter shown again with a note has only the note's elements.
    ERRWAR reused;
    reused.SERRCODE("ECCR1");
    reused.SHOW();
    reused.SERRCODE("MCCR2");
    reused.SERRTEXT = "n";
    reused.SHOW();
    EXPECT_EQ(boxes.boxes.back().caption, "Nachricht : Report Modul");
    // The whole text is compared, so a log line left over from the error shown before would fail
    // here.
    EXPECT_EQ(boxes.boxes.back().text, "Hinweiscode: M-CCR-2\r\nHinweis: n");
    EXPECT_EQ(boxes.boxes.back().icon, gui::MsgIcon::Information);
}

// Needs neither folders nor clock, hence no fixture. The texts are compared byte for byte in
// Windows-1252, where \xFC is ü, and with their spacing: 536 ends in a space and 559 has two in
// the middle. 560 gets the fallback text while 999 has one of its own, and the job states -1 and 0
// share one text.
TEST(ErrorTexts, EngineCodesAndJobStates)
{
    EXPECT_EQ(GETERRORTEXT(0), "Kein Fehler");
    EXPECT_EQ(GETERRORTEXT(500), "Nicht gen\xFCgend Speicherplatz f\xFCr Funktionsausf\xFChrung");
    EXPECT_EQ(GETERRORTEXT(514), "Datei exisitiert bereits");
    EXPECT_EQ(GETERRORTEXT(536), "Datenbank - Logon fehlgeschlagen, Ung\xFCltige Parameter. ");
    EXPECT_EQ(GETERRORTEXT(545), "Abbruch durch Benutzer");
    EXPECT_EQ(GETERRORTEXT(559), "Ung\xFCltige  'graph opt'");
    EXPECT_EQ(GETERRORTEXT(999), "Interner Fehler");
    EXPECT_EQ(GETERRORTEXT(560), "Unbekannter Fehlercode");
    EXPECT_EQ(jobStatusText(2), "Der Druckvorgang l\xE4uft");
    EXPECT_EQ(jobStatusText(5), "Der Druckvorgang wurde abgebrochen");
    EXPECT_EQ(jobStatusText(-1), "Print Job Fehler");
    EXPECT_EQ(jobStatusText(0), "Print Job Fehler");
}

}  // namespace
}  // namespace velm::print
