// A "0" another program stored in a grade position and in an item position, read by every
// reader of a stored row: the result window, each print, the question before the prints and the
// report file, the report file itself and the reorganisation. The window's reading is the one:
// a grade of 0 is shown "0", red, fails its position and counts in no average; an item's "0" is
// an unticked box. Every other reader shows, prints and sends what the window shows, and the
// reorganisation changes no decision, no average and no reading of the item.

#include "data/apr.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "exams/model/exam_definition.h"
#include "exams/model/grade_model.h"
#include "exams/model/print_command.h"
#include "exams/model/stored_decisions.h"
#include "exams/model/stored_grades.h"
#include "exchange/velm_xml.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/reorganisation.h"
#include "shell_test_support.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// Exam 001 by the mark sequence A19: Dressur, Springen, Theorie, the item "Bodenarbeit" (a
// check box) and the average. Springen and Bodenarbeit hold "0", as another program stores them.
const std::map<std::string, std::string> kStoredRow = {
    {"FELD1", "7"}, {"FELD2", "0"}, {"FELD3", "8"}, {"FELD4", "0"}, {"FELD5", "7.5"}};
constexpr int kGradePosition = 2;
constexpr int kItemPosition = 4;
constexpr int kAveragePosition = 5;

// What a reader makes of the row: the grade position, the item, the average and the decision.
struct Reading {
    std::string grade;
    std::string item;
    std::string average;
    bool passed = false;
    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& r, std::ostream* out)
{
    *out << "{grade \"" << r.grade << "\", item \"" << r.item << "\", average \"" << r.average << "\", "
         << (r.passed ? "passed" : "not passed") << "}";
}

// Stands in for the print choice, the questions and the print; notes each print's rows.
class PrintRecorder : public exams::PrintDialogs {
public:
    explicit PrintRecorder(exams::PrintChoice choice) : choice_(choice) {}
    exams::PrintChoice askPrintChoice(const exams::PrintChoiceOffer&) override { return choice_; }
    bool confirm(std::string_view question, const rt::HeldTexts&) override
    {
        questions.emplace_back(question);
        return true;
    }
    void stop(std::string_view text) override { stops.emplace_back(text); }
    void print(const exams::PrintRequest&) override
    {
        dbs::OpenSpec spec{rt::scratchFolder() / "TMPAPR.DBF"};
        spec.readOnly = true;
        dbs::DbServer table(spec);
        for (table.GOTOP(); !table.eof(); table.SKIP(1))
            if (!rt::EmptyText(dbs::asText(table.FIELDGET("PRNUM"))))
                rows.push_back({rt::AllTrim(dbs::asText(table.FIELDGET("FELD" + std::to_string(kGradePosition)))),
                                rt::AllTrim(dbs::asText(table.FIELDGET("FELD" + std::to_string(kItemPosition)))),
                                rt::AllTrim(dbs::asText(table.FIELDGET("FELD" + std::to_string(kAveragePosition)))),
                                dbs::asLogical(table.FIELDGET("BESTANDEN"))});
        table.CLOSE();
    }

    std::vector<std::string> questions;
    std::vector<std::string> stops;
    std::vector<Reading> rows;

private:
    exams::PrintChoice choice_;
};

class StoredZeroReaders : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        const char* bin = std::getenv("VELM_TEST_BIN");
        ASSERT_TRUE(bin) << "VELM_TEST_BIN not set: run the test through ctest";
        reports = (fs::path(bin).parent_path() / "AppsLocal" / "Report" / "Velm").string();
        {
            BoxRecorder boxes;
            ASSERT_TRUE(shell::runStartupCheck(*window));
        }
        ASSERT_EQ(window->_CVANUMMER.size(), 10u);
        // The office's sequence gives the grades their codes for the report file.
        data::NOTFOL sequences(window->dataHost());
        for (sequences.GOTOP(); !sequences.eof() && rt::AllTrim(sequences.ID()) != "A19"; sequences.SKIP(1)) {
        }
        ASSERT_FALSE(sequences.eof());
        ASSERT_TRUE(sequences.RLOCK());
        ASSERT_TRUE(sequences.FIELDPUT("XML1", dbs::FieldValue(std::string("DRE"))) &&
                    sequences.FIELDPUT("XML2", dbs::FieldValue(std::string("SPR"))) &&
                    sequences.FIELDPUT("XML3", dbs::FieldValue(std::string("THE"))));
        ASSERT_TRUE(sequences.COMMIT() && sequences.UNLOCK());
        sequences.CLOSE();

        data::PRSTAMM exams(window->dataHost());
        ASSERT_TRUE(exams.APPEND());
        EXPECT_TRUE(exams.VANUM(window->_CVANUMMER) && exams.PRNUM("001") && exams.ID("0000000103") &&
                    exams.NOFOL("A19") && exams.DATISO("2026-05-09"));
        int p = 0;
        for (const char* label : {"Dressur", "Springen", "Theorie", "Bodenarbeit", "Durchschnitt"})
            EXPECT_TRUE(exams.FIELDPUT("FELD" + std::to_string(++p), dbs::FieldValue(std::string(label))));
        ASSERT_TRUE(exams.COMMIT() && exams.UNLOCK());
        exams.CLOSE();

        data::APR results(window->dataHost());
        ASSERT_TRUE(results.APPEND());
        EXPECT_TRUE(results.VANUM(window->_CVANUMMER) && results.PRNUM("001") && results.ID("0000000103") &&
                    results.NNAME("Null") && results.VNAME("Nora") && results.GEBURT("2001-03-07") &&
                    results.BESTANDEN(false));
        for (const auto& [field, text] : kStoredRow)
            EXPECT_TRUE(results.FIELDPUT(field, dbs::FieldValue(text)));
        participant = results.RECNO();
        ASSERT_TRUE(results.COMMIT() && results.UNLOCK());
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    exams::GradeRecord storedRow() const
    {
        data::APR results(window->dataHost(), data::OpenArgs::forReading());
        results.GOTO(participant);
        return exams::readGradeRecord(results);
    }

    // The result window's model, showing the participant as stored.
    exams::GradeModel windowShowing() const
    {
        exams::GradeModel model(exams::readExamDefinition(window->dataHost(), "001"));
        model.load(storedRow());
        return model;
    }

    Reading readByWindow() const
    {
        const exams::GradeModel model = windowShowing();
        return {model.position(kGradePosition).text, model.position(kItemPosition).checked ? "true" : "false",
                model.position(kAveragePosition).computedText, model.passTicked()};
    }

    Reading readByPrint(exams::PrintChoice choice) const
    {
        exams::PrintContext context;
        context.examNumber = "001";
        context.examName = "001 - Pr\xFC" "fung";
        context.eventName = "Reitertage";
        context.reportFolder = reports;
        const exams::GradeModel layout(exams::readExamDefinition(window->dataHost(), "001"));
        for (int p = 1; p <= 12; ++p)
            context.windowLabels[p - 1] = layout.position(p).label;
        PrintRecorder dialogs(choice);
        exams::DRUCK(window->dataHost(), context, dialogs, {participant, participant});
        EXPECT_TRUE(dialogs.stops.empty()) << dialogs.stops.front();
        // No question names the row: what it stores is what its grades give.
        for (const std::string& question : dialogs.questions)
            EXPECT_EQ(question.find(exams::kDifferingRowsIntro), std::string::npos) << question;
        EXPECT_EQ(dialogs.rows.size(), 1u);
        return dialogs.rows.empty() ? Reading{"(nothing printed)", "", "", false} : dialogs.rows.front();
    }

    Reading readByReportFile() const
    {
        EXPECT_TRUE(exams::differingRows(window->dataHost(), {}).empty());
        const auto report = exchange::collectEventReport(window->dataHost());
        EXPECT_TRUE(report.ok()) << report.error();
        if (!report.ok() || report->participations.size() != 1)
            return {"(no participation)", "", "", false};
        const exchange::ReportParticipation& sent = report->participations.front();
        std::map<std::string, std::string> values;
        for (const exchange::AttributeValues& result : sent.results)
            values[result[0]] += result[1];
        return {values["SPR"], values["NSY"], values["NDU"], sent.head[1] == "true"};
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    std::string reports;
    std::uint32_t participant = 0;
};

TEST_F(StoredZeroReaders, EveryReaderReadsAStoredZeroAsTheResultWindowDoes)
{
    using exams::PrintChoice;
    const struct {
        const char* reader;
        std::function<Reading()> read;
        Reading stored;        // the row as another program stored it
        Reading reorganised;   // after the reorganisation emptied the grade of 0
    } readers[] = {
        {"result window", [&] { return readByWindow(); }, {"0", "false", "7.5", false}, {"", "false", "7.5", false}},
        {"Teilnehmerliste", [&] { return readByPrint(PrintChoice::ParticipantList); },
         {"0", "false", "7.5", false}, {"", "false", "7.5", false}},
        {"Faulenzer", [&] { return readByPrint(PrintChoice::Crib); }, {"0", "false", "7.5", false},
         {"", "false", "7.5", false}},
        {"Nachweisbogen", [&] { return readByPrint(PrintChoice::ResultList); }, {"0", "false", "7.5", false},
         {"", "false", "7.5", false}},
        {"Bescheinigung", [&] { return readByPrint(PrintChoice::SelectedCertificate); },
         {"0", "false", "7.5", false}, {"", "false", "7.5", false}},
        {"nicht bestandene", [&] { return readByPrint(PrintChoice::FailedConfirmations); },
         {"0", "false", "7.5", false}, {"", "false", "7.5", false}},
        // The file sends an empty grade as 0 too.
        {"report file", [&] { return readByReportFile(); }, {"0", "false", "7.5", false}, {"0", "false", "7.5", false}},
    };

    // The window shows the grade of 0 red and failing its position; the average is that of
    // the grades above 0.
    {
        const exams::GradeModel model = windowShowing();
        EXPECT_EQ(model.position(kGradePosition).editColour, exams::Colour::Red);
        EXPECT_FALSE(model.position(kGradePosition).passed);
        EXPECT_TRUE(model.position(kItemPosition).checkShown);
    }
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        EXPECT_EQ(r.read(), r.stored);
    }

    {
        BoxRecorder boxes;
        ASSERT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().text, shell::kReorgDone) << boxes.captionsAndTexts();
    }
    // The grade of 0 is emptied, the item's "0" says what an unticked box says and stays.
    const exams::GradeRecord after = storedRow();
    EXPECT_EQ(rt::AllTrim(after.fields[kGradePosition - 1]), "");
    EXPECT_EQ(rt::AllTrim(after.fields[kItemPosition - 1]), "0");
    EXPECT_FALSE(after.BESTANDEN);
    for (const auto& r : readers) {
        SCOPED_TRACE(std::string(r.reader) + " after the reorganisation");
        EXPECT_EQ(r.read(), r.reorganised);
    }
}

}  // namespace
}  // namespace velm::test
