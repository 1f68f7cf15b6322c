// One decision everywhere: every example badge type, its mark sequence edited as an office
// edits it (a text of "Note" alone, "Note" inside a text, a blank text), the exam given its
// labels by each way a label reaches an exam (the exam dialog, the start-up check, the restore
// of a backup, the reorganisation, the federation's event file), then a participant's grades
// and ticks entered in the result window and printed before they are saved. After each step
// the window's labels and pass box, the stored row, the printed certificate and the report
// file say the same; a restart changes none of it.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/vastamm.h"
#include "events/activation.h"
#include "events/event_list.h"
#include "events/event_restore.h"
#include "exams/exam_master_dialog.h"
#include "exams/result_window.h"
#include "exchange/velm_xml.h"
#include "exchange/xml_parser.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/exchange_services.h"
#include "shell/reorganisation.h"
#include "result_window_entry.h"
#include "shell_test_support.h"
#include "startup_check_support.h"
#include "support/temp_folders.h"
#include "platform/win/user_folders.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

enum class LabelWay { ExamDialog, StartupCheck, Restore, Reorganisation, EventFile };

const char* labelWayName(LabelWay way)
{
    switch (way) {
    case LabelWay::ExamDialog: return "ExamDialog";
    case LabelWay::StartupCheck: return "StartupCheck";
    case LabelWay::Restore: return "Restore";
    case LabelWay::Reorganisation: return "Reorganisation";
    case LabelWay::EventFile: return "EventFile";
    }
    return "";
}

// A click on the item box of a position, in place of a grade.
const std::string kTick = "tick";

// What the user enters for the participant: grades and clicks on item boxes in their order,
// then the pass box (where it is the user's) and the driving-licence box.
struct ParticipantEntries {
    std::vector<std::pair<int, std::string>> steps;
    bool passTick = false;
    bool licenceTick = false;

    // The grade last typed at a position ("" for none).
    std::string grade(int position) const
    {
        std::string typed;
        for (const auto& [p, text] : steps)
            if (p == position && text != kTick)
                typed = text;
        return typed;
    }
    // Whether the item box of a position ends up ticked.
    bool ticked(int position) const
    {
        return std::count(steps.begin(), steps.end(), std::pair{position, kTick}) % 2 == 1;
    }
    bool clicked(int position) const
    {
        return std::count(steps.begin(), steps.end(), std::pair{position, kTick}) > 0;
    }
};

struct DecisionCase {
    const char* name;
    const char* badgeType;
    const char* sequence;                    // its mark sequence ("" for none)
    std::map<int, std::string> edits;        // mark-sequence texts the office changes first
    std::array<const char*, 12> labels;      // what each position shows, "" when hidden
    ParticipantEntries entries;
    bool passed;                             // the one decision
};

void PrintTo(LabelWay way, std::ostream* out)
{
    *out << labelWayName(way);
}

void PrintTo(const DecisionCase& c, std::ostream* out)
{
    *out << c.name;
}

// The cases: the example badge types, most with a position made hidden by "Note" alone.
const DecisionCase kDecisionCases[] = {
    // Dressur 7, Theorie 7: the hidden "Springen" neither shows nor counts; average 7.0.
    {"BasisNoteAlone", "0000000101", "BASIS", {{2, "Note"}}, {"Dressur", "", "Theorie", "Durchschnitt"},
     {{{1, "7"}, {3, "7"}}}, true},
    {"BasisNoteInsideTexts", "0000000101", "BASIS", {{1, "Note Dressur"}, {3, "Theorie Note"}},
     {"Dressur", "Springen", "Theorie", "Durchschnitt"}, {{{1, "7"}, {2, "6"}, {3, "7"}}}, true},
    {"BasisBlankTextLowGrades", "0000000101", "BASIS", {{2, "   "}}, {"Dressur", "", "Theorie", "Durchschnitt"},
     {{{1, "7"}, {3, "4"}}}, false},
    // A: the second minimum's position hidden is not read by the sequence's own condition.
    {"ASecondMinimumHidden", "0000000102", "A", {{4, "Note"}},
     {"Dressur", "Springen", "Gel\xE4nde", "", "Durchschnitt"}, {{{1, "7"}, {2, "7"}, {3, "7"}}}, true},
    // A19: the tick of "Bodenarbeit" decides at once, and is printed before it is saved.
    {"A19Ticked", "0000000103", "A19", {}, {"Dressur", "Springen", "Theorie", "Bodenarbeit", "Durchschnitt"},
     {{{1, "7"}, {2, "7"}, {3, "7"}, {4, kTick}}}, true},
    // A tick taken back after the grades decided: the pass box follows at once.
    {"A19TickTakenBack", "0000000103", "A19", {}, {"Dressur", "Springen", "Theorie", "Bodenarbeit", "Durchschnitt"},
     {{{4, kTick}, {1, "7"}, {2, "7"}, {3, "7"}, {4, kTick}}}, false},
    {"A19NotTicked", "0000000103", "A19", {}, {"Dressur", "Springen", "Theorie", "Bodenarbeit", "Durchschnitt"},
     {{{1, "7"}, {2, "7"}, {3, "7"}}}, false},
    {"A19ItemHidden", "0000000103", "A19", {{4, "Note"}}, {"Dressur", "Springen", "Theorie", "", "Durchschnitt"},
     {{{1, "7"}, {2, "7"}, {3, "7"}}}, true},
    {"B19FirstPositionHidden", "0000000104", "B19", {{1, "Note"}}, {"", "Longieren", "Theorie"},
     {{{3, "7"}, {2, kTick}}}, true},
    {"VaultingNoteInsideAText", "0000000105", "E", {{3, "Note K\xFCr"}},
     {"Pflicht 1", "Pflicht 2", "K\xFCr", "Durchschnitt"}, {{{1, "7"}, {2, "7"}, {3, "7"}}}, true},
    // The band types: the pass box is the user's, the rule is asked at the save.
    {"Band194PositionHidden", "0000000194", "BAND", {{3, "Note"}}, {"Theorie", "Praxis"},
     {{{1, "4"}, {2, "5"}}, true}, true},
    {"Band193PositionHidden", "0000000193", "BAND", {{2, "Note"}}, {"Theorie", "", "Pferdepflege"},
     {{{1, "3"}, {3, "2"}}, true}, true},
    {"Band195NoteInsideAText", "0000000195", "BAND", {{1, "Theorie Note"}}, {"Theorie", "Praxis", "Pferdepflege"},
     {{{1, "3"}, {2, "4"}, {3, "2"}}, true}, true},
    // The driving licence: its box ticked and printed before it is saved.
    {"LicenceTicked", "0000000225", "B", {{2, "Fahren Note"}}, {"Theorie", "Fahren"},
     {{{1, "6"}, {2, "6"}}, false, true}, true},
    {"WithoutMarkSequence", "0000000106", "", {}, {}, {{}, true}, true},
};

// The main window as the result window sees it, answering the print choice with one choice
// and noting what each print would put on paper: the rows the templates read and the template.
struct PrintedPaper {
    std::string report;
    std::vector<std::map<std::string, std::string>> rows;  // TMPAPR.DBF, field by field, trimmed
};

class PrintRecordingExamHost : public shell::ShellExamHost {
public:
    PrintRecordingExamHost(shell::VELMSHELLWINDOW& window, exams::PrintChoice choice, std::vector<PrintedPaper>& printed)
        : ShellExamHost(window), choice_(choice), printed_(printed)
    {}
    exams::PrintChoice askPrintChoice(const exams::PrintChoiceOffer&) override { return choice_; }
    void printReport(const exams::PrintRequest& request) override
    {
        PrintedPaper certificate{request.report, {}};
        dbs::OpenSpec spec{rt::scratchFolder() / "TMPAPR.DBF"};
        spec.readOnly = true;
        dbs::DbServer table(spec);
        for (table.GOTOP(); !table.eof(); table.SKIP(1)) {
            std::map<std::string, std::string> row;
            for (int field = 1; field <= table.FCOUNT(); ++field) {
                const dbs::FieldValue value = table.FIELDGET(field);
                row[table.FIELDNAME(field)] = table.fieldInfo(field).type == 'L'
                                                  ? std::string(dbs::asLogical(value) ? "T" : "F")
                                                  : rt::AllTrim(dbs::asText(value));
            }
            certificate.rows.push_back(std::move(row));
        }
        table.CLOSE();
        printed_.push_back(std::move(certificate));
    }

private:
    exams::PrintChoice choice_;
    std::vector<PrintedPaper>& printed_;
};

// The unsaved-entries question and the paper questions answered "Ja", every box noted.
gui::MsgAnswer answerEveryQuestionYes(const gui::MessageBoxRequest& request)
{
    return request.buttons == gui::MsgButtons::YesNo || request.buttons == gui::MsgButtons::YesNoCancel
               ? gui::MsgAnswer::Yes
               : gui::MsgAnswer::Ok;
}

class ResultDecisionSweep : public IsolatedFolders,
                            public ::testing::WithParamInterface<std::tuple<LabelWay, DecisionCase>> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        fs::create_directories(programFolder() / "BCKData");
        shell::installStartupServices(*services);
        win::userFolders().applicationData = root() / "AppData";
        const char* bin = std::getenv("VELM_TEST_BIN");
        ASSERT_TRUE(bin) << "VELM_TEST_BIN not set: run the test through ctest";
        window->CREPORTPATH = (fs::path(bin).parent_path() / "AppsLocal" / "Report" / "Velm").string();
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
    }
    void TearDown() override
    {
        window.reset();
        win::userFolders() = {};
        IsolatedFolders::TearDown();
    }

    const DecisionCase& theCase() const { return std::get<1>(GetParam()); }

    // The office edits the badge type's mark sequence (another program, python dbf).
    void editSequence()
    {
        data::NOTFOL sequences(window->dataHost());
        for (sequences.GOTOP(); !sequences.eof(); sequences.SKIP(1)) {
            if (rt::AllTrim(sequences.ID()) != theCase().sequence)
                continue;
            ASSERT_TRUE(sequences.RLOCK());
            for (const auto& [position, text] : theCase().edits)
                ASSERT_TRUE(sequences.FIELDPUT("FELD" + std::to_string(position), dbs::FieldValue(text)));
            ASSERT_TRUE(sequences.COMMIT() && sequences.UNLOCK());
            return;
        }
        ASSERT_TRUE(std::string(theCase().sequence).empty()) << "no mark sequence " << theCase().sequence;
    }

    // The mark sequence's texts as an exam record carries them when an older start-up check
    // wrote them: the texts unchanged, "Note" and all.
    RecordValues examAsOlderChecksLeftIt(const char* event)
    {
        RecordValues exam{{"VANUM", event}, {"PRNUM", "001"}, {"ID", theCase().badgeType},
                          {"NOFOL", theCase().sequence}, {"DATISO", "2026-05-09"}, {"ZEIT", "10:00:00"}};
        data::NOTFOL sequences(window->dataHost(), data::OpenArgs::forReading());
        for (sequences.GOTOP(); !sequences.eof(); sequences.SKIP(1))
            if (rt::AllTrim(sequences.ID()) == theCase().sequence)
                for (int position = 1; position <= 12; ++position)
                    exam["FELD" + std::to_string(position)] = rt::AllTrim(sequences.label(position));
        return exam;
    }

    std::uint32_t badgeTypeRecord()
    {
        data::ABZEICHENTYP types(window->dataHost(), data::OpenArgs::forReading());
        for (types.GOTOP(); !types.eof(); types.SKIP(1))
            if (types.ID() == theCase().badgeType)
                return types.RECNO();
        return 0;
    }

    void addExamRecord(const RecordValues& fields)
    {
        data::PRSTAMM exams(window->dataHost());
        ASSERT_TRUE(exams.APPEND());
        for (const auto& [field, value] : fields)
            ASSERT_TRUE(exams.FIELDPUT(field, dbs::FieldValue(value))) << field;
        ASSERT_TRUE(exams.COMMIT() && exams.UNLOCK());
    }

    void activate(std::uint32_t eventRecord)
    {
        ASSERT_GT(eventRecord, 0u);
        ASSERT_TRUE(events::SETVA(*window, eventRecord).ok());
    }

    // The exam 001 of the active event gets its labels the way the case names.
    void examByTheWay()
    {
        BoxRecorder boxes(answerEveryQuestionYes);
        switch (std::get<0>(GetParam())) {
        case LabelWay::ExamDialog: {
            shell::ShellExamHost host(*window);
            exams::PRSTAMMDAT dialog(nullptr, host);
            ASSERT_TRUE(dialog.SETDATA(badgeTypeRecord(), true));
            dialog.SPEICHERN();
            break;
        }
        case LabelWay::StartupCheck:
            addExamRecord(examAsOlderChecksLeftIt("S000000001"));
            ASSERT_TRUE(shell::runStartupCheck(*window));
            break;
        case LabelWay::Reorganisation:
            addExamRecord(examAsOlderChecksLeftIt("S000000001"));
            ASSERT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
            break;
        case LabelWay::Restore: {
            const fs::path backup = programFolder() / "BCKData";
            writeTable(backup / "QMSTAMM.DBF", data::VASTAMM::LAYOUT(),
                       {{{"VANUM", "S000000042"}, {"VABEZ", "Wiederhergestellt"}}});
            writeTable(backup / "APRSTAMM.DBF", data::PRSTAMM::LAYOUT(), {examAsOlderChecksLeftIt("S000000042")});
            activate(events::IMPORTREADIN(*window));
            break;
        }
        case LabelWay::EventFile: {
            const fs::path file = root() / "S000000043.xml";
            std::ofstream(file, std::ios::binary)
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ABZIMPORT>\r\n"
                   "<Event number=\"S000000043\" name=\"Aus der Datei\" datefrom=\"20260509\" dateto=\"20260509\">\r\n"
                   "<Abzs>\r\n<Abz id=\""
                << theCase().badgeType
                << "\" count=\"1\"/>\r\n</Abzs>\r\n</Event>\r\n</ABZIMPORT>\r\n";
            shell::ShellExchangeHost exchangeHost(*window);
            exchange::XMLPARSER reader(file, exchangeHost, [](const std::string&) { return true; });
            ASSERT_TRUE(reader.READDATA(2).ok());
            reader.CLOSE();
            std::uint32_t record = 0;
            {
                events::VERANSTALTUNG list(*window, nullptr);
                record = list.IMPORTXMLDB("S000000043");
            }
            activate(record);
            break;
        }
        }
        EXPECT_EQ(window->_CVANUMMER.size(), 10u);
    }

    std::uint32_t addParticipant()
    {
        data::APR results(window->dataHost());
        EXPECT_TRUE(results.APPEND());
        EXPECT_TRUE(results.VANUM(window->_CVANUMMER) && results.PRNUM("001") && results.ID(theCase().badgeType) &&
                    results.NNAME("Adler") && results.VNAME("Anna") && results.GEBURT("2001-03-07"));
        const std::uint32_t record = results.RECNO();
        EXPECT_TRUE(results.COMMIT() && results.UNLOCK());
        return record;
    }

    std::unique_ptr<exams::ERGDAT> openWindow(exams::PrintChoice choice)
    {
        window->CPRBEZEICH = "Beispiel";
        auto result = std::make_unique<exams::ERGDAT>(
            nullptr, std::make_unique<PrintRecordingExamHost>(*window, choice, printed));
        result->CPRNUMMER = "001";
        result->show();
        result->SETUP();
        return result;
    }

    // "Erfassung schliessen": the window closes itself, as Qt then deletes it.
    static void closeResultWindow(std::unique_ptr<exams::ERGDAT> result)
    {
        QPointer<exams::ERGDAT> closing(result.release());
        closing->FILECLOSE();
        for (int turn = 0; turn < 5 && closing; ++turn) {
            gui::processPendingEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        delete closing.data();
    }

    // Each position shows the label the case gives, with its grade edit or tick box, or nothing.
    void expectLabels(exams::ERGDAT& result, const char* step)
    {
        SCOPED_TRACE(step);
        for (int p = 1; p <= 12; ++p) {
            const std::string label = theCase().labels[p - 1] ? theCase().labels[p - 1] : "";
            const bool entered = !result.gradeEdit(p)->isHidden() || (result.itemBox(p) && !result.itemBox(p)->isHidden()) ||
                                 (result.computedText(p) && !result.computedText(p)->isHidden());
            EXPECT_EQ(entered, !label.empty()) << "position " << p;
            if (!label.empty()) {
                EXPECT_EQ(result.controlText("FELD" + std::to_string(p)), label) << "position " << p;
            }
        }
    }

    // The stored row of the participant.
    exams::GradeRecord storedRow(std::uint32_t record)
    {
        data::APR results(window->dataHost(), data::OpenArgs::forReading());
        results.GOTO(record);
        exams::GradeRecord row;
        for (int p = 1; p <= 12; ++p)
            row.fields[p - 1] = rt::AllTrim(dbs::asText(results.FIELDGET("FELD" + std::to_string(p))));
        row.BESTANDEN = results.BESTANDEN();
        row.KFSA = results.KFSA();
        return row;
    }

    // The row holds what was entered where a position shows, and nothing where it is hidden.
    void expectStoredRow(const exams::GradeRecord& row)
    {
        EXPECT_EQ(row.BESTANDEN, theCase().passed);
        EXPECT_EQ(row.KFSA == "1", theCase().entries.licenceTick);
        if (std::string(theCase().sequence).empty())
            return;
        for (int p = 1; p <= 12; ++p) {
            const bool shown = theCase().labels[p - 1] && *theCase().labels[p - 1];
            if (!shown) {
                EXPECT_EQ(row.fields[p - 1], "") << "hidden position " << p;
                continue;
            }
            const std::string grade = theCase().entries.grade(p);
            if (!grade.empty()) {
                EXPECT_EQ(rt::Val(row.fields[p - 1]), rt::Val(grade)) << "position " << p;
            }
            if (theCase().entries.clicked(p)) {
                EXPECT_EQ(row.fields[p - 1], theCase().entries.ticked(p) ? "true" : "false") << "position " << p;
            }
        }
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    std::vector<PrintedPaper> printed;
};

TEST_P(ResultDecisionSweep, WindowStoredRowCertificateAndReportFileSayTheSame)
{
    const DecisionCase& c = theCase();
    ASSERT_NO_FATAL_FAILURE(editSequence());
    ASSERT_NO_FATAL_FAILURE(examByTheWay());
    const std::uint32_t participant = addParticipant();
    const bool licence = c.entries.licenceTick;
    const exams::PrintChoice choice =
        licence ? exams::PrintChoice::SelectedLicence : exams::PrintChoice::SelectedCertificate;

    {
        auto result = openWindow(choice);
        BoxRecorder boxes(answerEveryQuestionYes);
        ASSERT_NO_FATAL_FAILURE(expectLabels(*result, "opened"));
        result->nameBox()->setCurrentRow(0);
        gui::processPendingEvents();
        for (const auto& [position, text] : c.entries.steps) {
            if (text == kTick)
                result->itemBox(position)->click();
            else
                typeGrades(*result, {{position, text.c_str()}});
        }
        if (c.entries.passTick)
            result->passBox()->click();
        if (c.entries.licenceTick)
            result->licenceBox()->click();
        gui::processPendingEvents();
        // The window's decision, before anything is saved.
        EXPECT_EQ(result->passBox()->isChecked(), c.passed) << boxes.captionsAndTexts();
        ASSERT_NO_FATAL_FAILURE(expectLabels(*result, "entered"));

        // "Druck" with the entries unsaved: asked, saved, then printed as the window shows.
        result->DRUCK();
        const std::string question = exams::unsavedInputQuestion("Anna Adler");
        EXPECT_TRUE(std::any_of(boxes.boxes.begin(), boxes.boxes.end(),
                                [&](const gui::MessageBoxRequest& box) { return box.text == question; }))
            << boxes.captionsAndTexts();
        EXPECT_EQ(result->passBox()->isChecked(), c.passed);
        ASSERT_EQ(printed.size(), 1u) << boxes.captionsAndTexts();
        ASSERT_EQ(printed[0].rows.size(), 1u);
        const auto& row = printed[0].rows[0];
        EXPECT_EQ(row.at("BESTANDEN"), c.passed ? "T" : "F");
        EXPECT_EQ(fs::path(printed[0].report).stem() == "Bescheinigung", !c.passed) << printed[0].report;
        for (int p = 1; p <= 12; ++p) {
            const std::string label = c.labels[p - 1] ? c.labels[p - 1] : "";
            if (!std::string(c.sequence).empty()) {
                EXPECT_EQ(row.at("HEAD" + std::to_string(p)), label) << "heading " << p;
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectStoredRow(storedRow(participant)));
        closeResultWindow(std::move(result));
    }

    // The report file for the federation.
    const auto report = exchange::collectEventReport(window->dataHost());
    ASSERT_TRUE(report.ok()) << report.error();
    ASSERT_FALSE(report->participations.empty());
    EXPECT_EQ(report->participations[0].head[1], c.passed ? "true" : "false");
    for (const auto& [p, text] : c.entries.steps) {
        if (text != kTick)
            continue;
        const std::string item = c.entries.ticked(p) ? "true" : "false";
        const auto& results = report->participations[0].results;
        EXPECT_TRUE(std::any_of(results.begin(), results.end(),
                                [&](const exchange::AttributeValues& r) { return r[0] == "NSY" && r[1] == item; }))
            << "item " << p;
    }

    // A restart: the start-up check brings the exams into line with the sequences again,
    // which changes nothing; the window shows what is stored and nothing is left unsaved.
    {
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
    }
    {
        BoxRecorder boxes;
        auto result = openWindow(choice);
        ASSERT_NO_FATAL_FAILURE(expectLabels(*result, "after a restart"));
        result->nameBox()->setCurrentRow(0);
        gui::processPendingEvents();
        EXPECT_EQ(result->passBox()->isChecked(), c.passed);
        EXPECT_FALSE(result->controlShown("GESPEICHERT")) << result->controlText("GESPEICHERT");
        closeResultWindow(std::move(result));
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    }
    ASSERT_NO_FATAL_FAILURE(expectStoredRow(storedRow(participant)));
}

INSTANTIATE_TEST_SUITE_P(Sweep, ResultDecisionSweep,
                         ::testing::Combine(::testing::Values(LabelWay::ExamDialog, LabelWay::StartupCheck, LabelWay::Restore,
                                                              LabelWay::Reorganisation, LabelWay::EventFile),
                                            ::testing::ValuesIn(kDecisionCases)),
                         [](const ::testing::TestParamInfo<std::tuple<LabelWay, DecisionCase>>& info) {
                             return std::string(labelWayName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace velm::test
