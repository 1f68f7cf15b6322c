#include "shell/exchange_services.h"

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/dbinterface.h"
#include "data/installation_data.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/vastamm.h"
#include "events/event_file_reader.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "shell/judges_tables.h"
#include "shell/msg_wnd.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/refused_open.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <fstream>

namespace velm::test {
namespace {

namespace fs = std::filesystem;
using shell::VELMSHELLWINDOW;

// A folder that refuses new files, as a read-only share does.
class ReadOnlyFolder : public rt::FaultInjector {
public:
    explicit ReadOnlyFolder(fs::path folder) : folder_(std::move(folder)) {}
    std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
    {
        if (path.parent_path() == folder_ && (op == rt::FileOp::Open || op == rt::FileOp::Rename))
            return rt::osError("Anlegen", path, EACCES);
        return std::nullopt;
    }

private:
    fs::path folder_;
};

// The way on below a report file the file or its folder refuses.
constexpr std::string_view kReportWayOn = "W\xE4hlen Sie \"R\xFC" "ckmeldung\" erneut und dort einen anderen Ordner";

class ExchangeCommands : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        fs::create_directories(dataFolder());
        fs::create_directories(output);
        window = shellWindowOn(dataFolder(), programFolder());
        window->_CVANUMMER = "S000000001";
        // The station's event, as the events table holds it.
        {
            data::VASTAMM events(window->dataHost());
            ASSERT_TRUE(events.APPEND() && events.VANUM("S000000001") && events.COMMIT() && events.UNLOCK());
        }
        // The judges table the start-up check makes: the report reads it like the others.
        ASSERT_TRUE(shell::OPENRICHTER(window->dataHost().startDataPath()).ok());
        shell::installExchangeServices(*services);
        gui::StandardDialogHooks hooks;
        hooks.folder = [this](const gui::FolderDialogRequest&) { return output.string(); };
        dialogs.emplace(std::move(hooks));
    }

    void TearDown() override
    {
        shell::UNREGISTERXMLPARSER();
        dialogs.reset();
        window.reset();
        IsolatedFolders::TearDown();
    }

    std::size_t filesIn(const fs::path& folder)
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    ScopedServices services;
    fs::path output = root() / "Ausgabe";
    std::optional<gui::ScopedStandardDialogHooks> dialogs;
    std::unique_ptr<VELMSHELLWINDOW> window;
};

TEST_F(ExchangeCommands, ReportFileIsWrittenIntoTheChosenFolder)
{
    BoxRecorder boxes;
    window->DOLVDTA();
    const fs::path file = output / "AEXS000000001.XML";
    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file, std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Ausgabe in das Verzeichnis " + output.string() + "/AEXS000000001.XML erfolgt");
}

TEST_F(ExchangeCommands, AFolderThatRefusesTheFileGetsAStopBoxAndNoFile)
{
    ReadOnlyFolder readOnly(output);
    rt::ScopedFaultInjector faults(readOnly);
    BoxRecorder boxes;
    window->DOLVDTA();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    EXPECT_NE(boxes.boxes[0].text.find(output.string() + "/AEXS000000001.XML"), std::string::npos);
    EXPECT_NE(boxes.boxes[0].text.find("keine Berechtigung"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find(kReportWayOn), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].text.find("erfolgt"), std::string::npos);
    EXPECT_EQ(filesIn(output), 0u);
}

// A report file of the event already in the folder, write-protected: it stays as it was, and
// the box names it with the reason and the way on (another folder, or the right to write it).
TEST_F(ExchangeCommands, AWriteProtectedReportFileStaysAndTheBoxSaysTheWayOn)
{
    const fs::path file = output / "AEXS000000001.XML";
    std::ofstream(file) << "alt";
    RefusedOpen protectedFile("AEXS000000001.XML", rt::FileOp::OpenForWrite);
    rt::ScopedFaultInjector faults(protectedFile);
    BoxRecorder boxes;
    window->DOLVDTA();
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    EXPECT_NE(boxes.boxes[0].text.find(file.string()), std::string::npos) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find("keine Berechtigung"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find(kReportWayOn), std::string::npos) << boxes.boxes[0].text;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "alt");
}

// A report file the disk has no room for: the box names the file and the reason, and the way
// on is to make room or to choose a folder on another disk; nothing is left in the folder.
TEST_F(ExchangeCommands, AFullDiskIsNamedWithTheWayOnAndLeavesNoFile)
{
    struct FullDisk : rt::FaultInjector {
        std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
        {
            if (op != rt::FileOp::Write || path.filename().string().find("AEXS000000001") == std::string::npos)
                return std::nullopt;
            return rt::osError("Schreiben", path, ENOSPC);
        }
    } fullDisk;
    rt::ScopedFaultInjector faults(fullDisk);
    BoxRecorder boxes;
    window->DOLVDTA();
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    EXPECT_NE(boxes.boxes[0].text.find(output.string() + "/AEXS000000001.XML"), std::string::npos);
    EXPECT_NE(boxes.boxes[0].text.find(rt::systemErrorText(ENOSPC)), std::string::npos) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find("Schaffen Sie auf dem Datentr\xE4ger Platz"), std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find("einen Ordner auf einem anderen Datentr\xE4ger"), std::string::npos);
    EXPECT_EQ(boxes.boxes[0].text.find("erfolgt"), std::string::npos);
    EXPECT_EQ(filesIn(output), 0u);
}

// A results table the system refuses stops the report with a box that names the table; the
// status window's line that says the export runs goes at once instead of standing for its
// 60000 seconds.
TEST_F(ExchangeCommands, AnUnreadableResultsTableIsNamedAndTheRunningLineGoes)
{
    shell::MSGWND status(window.get());
    struct StatusWindowInUse {
        explicit StatusWindowInUse(shell::MSGWND* window) { shell::OMSGWND = window; }
        ~StatusWindowInUse() { shell::OMSGWND = nullptr; }
    } inUse(&status);
    RefusedOpen unreadable("S000000001APR.DBF", rt::FileOp::Open);
    rt::ScopedFaultInjector faults(unreadable);
    BoxRecorder boxes;
    window->DOLVDTA();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    EXPECT_NE(boxes.boxes[0].text.find("S000000001APR.DBF"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].text.find("erfolgt"), std::string::npos);
    EXPECT_EQ(filesIn(output), 0u);
    EXPECT_FALSE(status.isVisible()) << status.shownText();
}

// A day of the active event that another program stored as a text that is no date is named
// before the folder is asked for: no folder choice, no file, one box with the text and the way on.
TEST_F(ExchangeCommands, AStoredDateThatIsNoDateIsRefusedBeforeTheFolderIsAsked)
{
    {
        data::VASTAMM events(window->dataHost());
        ASSERT_TRUE(events.GOTO(1) && events.RLOCK());
        ASSERT_TRUE(events.BEGINN("03.04.1985") && events.ENDE("2026-05-12"));
        ASSERT_TRUE(events.COMMIT());
        ASSERT_TRUE(events.UNLOCK());
    }
    bool asked = false;
    dialogs.reset();
    gui::StandardDialogHooks hooks;
    hooks.folder = [&](const gui::FolderDialogRequest&) {
        asked = true;
        return output.string();
    };
    gui::ScopedStandardDialogHooks folderHook(std::move(hooks));
    BoxRecorder boxes;
    window->DOLVDTA();
    EXPECT_FALSE(asked);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    EXPECT_NE(boxes.boxes[0].text.find("- Veranstaltung S000000001, VA-Beginn: \x84"
                                       "03.04.1985\x93"),
              std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find(data::kEnterEventDaysText), std::string::npos);
    EXPECT_EQ(filesIn(output), 0u);
}

// A judge of an exam whom the judges table lacks (deleted there after the exam named him) has
// no name or address to send: he is named with exam, slot and number before the folder is
// asked; "Nein" writes nothing, "Ja" writes the report without him, never a blank Ref.
TEST_F(ExchangeCommands, AJudgeTheJudgesTableLacksIsNamedBeforeTheReportAndNeverSentBlank)
{
    {
        data::PRSTAMM exams(window->dataHost());
        ASSERT_TRUE(exams.APPEND() && exams.VANUM("S000000001") && exams.PRNUM("001") && exams.ID("0000000100") &&
                    exams.RICHTER1("Anna Richter") && exams.RIRPNR1("1111111") && exams.COMMIT() &&
                    exams.UNLOCK());
    }
    {
        BoxRecorder boxes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        window->DOLVDTA();
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes[0].text.find("- Pr\xFC" "fung 001, Richter1: 1111111 \x84" "Anna Richter\x93"),
                  std::string::npos)
            << boxes.boxes[0].text;
        EXPECT_EQ(filesIn(output), 0u);
    }
    BoxRecorder boxes;
    window->DOLVDTA();
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    EXPECT_NE(boxes.boxes[1].text.find("erfolgt"), std::string::npos);
    std::ifstream in(output / "AEXS000000001.XML", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("<RS>\r\n</RS>"), std::string::npos) << file;
    EXPECT_EQ(file.find("<Ref "), std::string::npos) << file;
}

// The report sends a grade only under the code its position has in the exam's mark sequence.
// An exam of the sample badge type "RA A" (its sequence codes only Theorie and the average)
// with grades typed for Dressur, Springen and Gelände is named with those positions and the
// participants holding them before the folder is asked for: "Nein" writes nothing, "Ja"
// writes the file with the coded grades.
TEST_F(ExchangeCommands, TypedGradesTheFileHasNoCodeForAreNamedBeforeTheReport)
{
    const data::DataHost& host = window->dataHost();
    {
        data::ABZEICHENTYP badges(host);
        ASSERT_TRUE(data::appendRows(badges, data::badgeTypeSeedRows()));
        ASSERT_TRUE(badges.UNLOCK());
        data::NOTFOL sequences(host);
        ASSERT_TRUE(data::appendRows(sequences, data::markSequenceSeedRows()));
        ASSERT_TRUE(sequences.UNLOCK());
        data::PRSTAMM exams(host);
        ASSERT_TRUE(exams.APPEND() && exams.VANUM("S000000001") && exams.PRNUM("001") && exams.ID("0000000102") &&
                    exams.NOFOL("A") && exams.FELD1("Dressur") && exams.FELD2("Springen") &&
                    exams.FELD3("Gel\xE4nde") && exams.FELD4("Theorie") && exams.FELD5("Durchschnitt") &&
                    exams.COMMIT() && exams.UNLOCK());
        data::APR results(host);
        for (const char* name : {"Berg", "Kern"})
            ASSERT_TRUE(results.APPEND() && results.VANUM("S000000001") && results.PRNUM("001") &&
                        results.ID("0000000102") && results.NNAME(name) && results.VNAME("Anna") &&
                        results.FELD1("7.5") && results.FELD2("7.0") && results.FELD3("6.5") && results.FELD4("7.0") &&
                        results.FELD5("7.0") && results.BESTANDEN(true) && results.COMMIT() && results.UNLOCK());
        // One without grades yet holds nothing the file leaves out.
        ASSERT_TRUE(results.APPEND() && results.VANUM("S000000001") && results.PRNUM("001") &&
                    results.ID("0000000102") && results.NNAME("Leer") && results.VNAME("Lena") && results.COMMIT() &&
                    results.UNLOCK());
    }
    {
        BoxRecorder boxes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        window->DOLVDTA();
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        const std::string& text = boxes.boxes[0].text;
        EXPECT_NE(text.find("Diese gespeicherten Noten haben keinen Code und stehen nicht in der Datei:\r\n"
                            "- Pr\xFC" "fung 001: Dressur, Springen, Gel\xE4nde (bei 2 Teilnehmern)\r\n"
                            "Ja: die R\xFC" "ckmeldung ohne diese Noten schreiben. Nein: nichts schreiben."),
                  std::string::npos)
            << text;
        EXPECT_EQ(filesIn(output), 0u);
    }
    BoxRecorder boxes;
    window->DOLVDTA();
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    EXPECT_NE(boxes.boxes[1].text.find("erfolgt"), std::string::npos);
    std::ifstream in(output / "AEXS000000001.XML", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("<RESULTS>\r\n<N id=\"NSG\" v=\"7.0\"/>\r\n<N id=\"NDU\" v=\"7.0\"/>\r\n</RESULTS>"),
              std::string::npos)
        << file;
}

class StoredDecisionReport : public ExchangeCommands {
protected:
    // Exam 001 of a badge type whose minimums the stored grade 4.0 does not reach, and Anna
    // Berg stored as passed in it: her stored decision is not the one her grades give.
    void addDifferingDecision()
    {
        const data::DataHost& host = window->dataHost();
        data::ABZEICHENTYP badges(host);
        ASSERT_TRUE(badges.APPEND() && badges.ID("0000000100") && badges.NOFOL("X1") && badges.NOTEMIN(5) &&
                    badges.NOTESP(6) && badges.NOTEAV(6) && badges.COMMIT() && badges.UNLOCK());
        data::NOTFOL sequences(host);
        ASSERT_TRUE(sequences.APPEND() && sequences.ID("X1") && sequences.FIELDPUT("XML1", dbs::FieldValue("GES")) &&
                    sequences.COMMIT() && sequences.UNLOCK());
        data::PRSTAMM exams(host);
        ASSERT_TRUE(exams.APPEND() && exams.VANUM("S000000001") && exams.PRNUM("001") && exams.ID("0000000100") &&
                    exams.NOFOL("X1") && exams.FELD1("Dressur") && exams.COMMIT() && exams.UNLOCK());
        data::APR results(host);
        ASSERT_TRUE(results.APPEND() && results.VANUM("S000000001") && results.PRNUM("001") &&
                    results.ID("0000000100") && results.NNAME("Berg") && results.VNAME("Anna") &&
                    results.FELD1("4.0") && results.BESTANDEN(true) && results.COMMIT() && results.UNLOCK());
        berg = results.RECNO();
    }
    std::uint32_t berg = 0;
};

// A participant whose stored decision his stored grades do not give (the minimums or the mark
// sequence changed since) is named before the folder is asked for: "Nein" writes no file,
// "Ja" reports the decision as stored; the row stays as it is either way.
TEST_F(StoredDecisionReport, AStoredDecisionTheGradesDoNotGiveIsNamedBeforeTheReport)
{
    const data::DataHost& host = window->dataHost();
    addDifferingDecision();
    const std::string line =
        "Pr\xFC" "fung 001: Berg, Anna (gespeichert: bestanden, nach den Noten: nicht bestanden)";
    {
        BoxRecorder boxes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        window->DOLVDTA();
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes[0].text.find(line), std::string::npos) << boxes.boxes[0].text;
        EXPECT_NE(boxes.boxes[0].text.find("Trotzdem ausgeben?"), std::string::npos);
        EXPECT_EQ(filesIn(output), 0u);
    }
    BoxRecorder boxes;
    window->DOLVDTA();
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    EXPECT_NE(boxes.boxes[1].text.find("erfolgt"), std::string::npos);
    std::ifstream in(output / "AEXS000000001.XML", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("passed=\"true\""), std::string::npos);
    data::APR results(host);
    results.GOTOP();
    EXPECT_TRUE(results.BESTANDEN());
}

// A stored average the stored grades no longer give (a position hidden after the grades were
// stored) is named with the stored and the computed value before the folder is asked for, as a
// decision is: "Nein" writes no file, "Ja" reports the average as stored; the row stays as it is.
TEST_F(StoredDecisionReport, AStoredAverageTheGradesDoNotGiveIsNamedBeforeTheReport)
{
    const data::DataHost& host = window->dataHost();
    {
        data::ABZEICHENTYP badges(host);
        ASSERT_TRUE(badges.APPEND() && badges.ID("0000000100") && badges.NOFOL("X3") && badges.NOTEMIN(5) &&
                    badges.NOTESP(6) && badges.NOTEAV(6) && badges.COMMIT() && badges.UNLOCK());
        data::NOTFOL sequences(host);
        ASSERT_TRUE(sequences.APPEND() && sequences.ID("X3") && sequences.FIELDPUT("XML1", dbs::FieldValue("GES")) &&
                    sequences.FIELDPUT("XML3", dbs::FieldValue("NDU")) && sequences.COMMIT() && sequences.UNLOCK());
        data::PRSTAMM exams(host);
        ASSERT_TRUE(exams.APPEND() && exams.VANUM("S000000001") && exams.PRNUM("001") && exams.ID("0000000100") &&
                    exams.NOFOL("X3") && exams.FELD1("Dressur") && exams.FELD3("Durchschnitt") && exams.COMMIT() &&
                    exams.UNLOCK());
        data::APR results(host);
        ASSERT_TRUE(results.APPEND() && results.VANUM("S000000001") && results.PRNUM("001") &&
                    results.ID("0000000100") && results.NNAME("Berg") && results.VNAME("Anna") &&
                    results.FELD1("7.0") && results.FELD2("4.0") && results.FELD3("5.5") && results.BESTANDEN(true) &&
                    results.COMMIT() && results.UNLOCK());
    }
    const std::string line =
        "Pr\xFC" "fung 001: Berg, Anna (gespeichert: Durchschnitt 5.5, nach den Noten: Durchschnitt 7.0)";
    {
        BoxRecorder boxes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        window->DOLVDTA();
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes[0].text.find(line), std::string::npos) << boxes.boxes[0].text;
        EXPECT_NE(boxes.boxes[0].text.find("Trotzdem ausgeben?"), std::string::npos);
        EXPECT_EQ(filesIn(output), 0u);
    }
    BoxRecorder boxes;
    window->DOLVDTA();
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    std::ifstream in(output / "AEXS000000001.XML", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("v=\"5.5\""), std::string::npos) << file;
    data::APR results(host);
    results.GOTOP();
    EXPECT_EQ(rt::AllTrim(results.FELD3()), "5.5");
}

// A participant whose name another program stored with a letter of the results table's code
// page that Windows-1252 lacks (the dotless i) is named by that question as the table holds him.
TEST_F(StoredDecisionReport, TheQuestionNamesTheParticipantAsTheResultsTableHoldsHim)
{
    addDifferingDecision();
    {
        data::APR results(window->dataHost());
        ASSERT_EQ(results.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(results.GOTO(berg) && results.RLOCK());
        const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(results.putCopiedField(results.FIELDPOS("NNAME"), dbs::FieldValue(held)));  // another program
        ASSERT_TRUE(results.COMMIT() && results.UNLOCK());
    }
    BoxRecorder boxes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
    window->DOLVDTA();
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_NE(boxes.boxes[0].shownText().find("Pr\xC3\xBC" "fung 001: Y\xC4\xB1ld\xC4\xB1z, Anna (gespeichert"),
              std::string::npos)
        << boxes.boxes[0].shownText();
}

TEST_F(ExchangeCommands, NewEventFilesAreReadThroughTheRegisteredHost)
{
    const fs::path file = root() / "lv.xml";
    std::ofstream(file, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ABZIMPORT>\r\n"
           "<Event number=\"S000000042\" name=\"Herbst\" datefrom=\"20260901\"/>\r\n"
           "</ABZIMPORT>\r\n";
    events::EventFileReader* reader = window->eventFileReader();
    ASSERT_NE(reader, nullptr);
    const auto accept = [](const std::string&) { return true; };
    EXPECT_FALSE(reader->readEventFile(file, accept).ok());  // no host registered yet

    shell::REGISTERXMLPARSER(window.get());
    auto read = reader->readEventFile(file, accept);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*read, "S000000042");
    data::DBINTERFACE copies = window->OPENDBINTERFACEIMPORT();
    ASSERT_EQ(copies.OVA->LASTREC(), 1u);
    copies.OVA->GOTOP();
    EXPECT_EQ(rt::AllTrim(copies.OVA->VABEZ()), "Herbst");
    EXPECT_EQ(copies.OVA->BEGINN(), "2026-09-01");
    copies.CLOSEALL();
}

}  // namespace
}  // namespace velm::test
