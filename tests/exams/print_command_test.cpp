#include "exams/model/print_command.h"

#include "exam_tables.h"
#include "exams/model/grade_model.h"
#include "support/refused_open.h"
#include "support/table_damages.h"
#include "support/marked_table.h"
#include "support/stored_by_other_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace velm::test {
namespace {

using exams::PrintChoice;

// Stands in for the print-choice dialog, the message boxes and the main window's print.
class RecordingDialogs : public exams::PrintDialogs {
public:
    PrintChoice choice = PrintChoice::None;
    bool answer = true;

    std::optional<bool> offeredLicence;
    std::string namedParticipant;
    std::string shownParticipant;  // UTF-8, as the dialog shows him
    std::vector<std::string> questions;
    std::vector<std::string> shownQuestions;  // UTF-8, as the box shows them
    std::vector<std::string> stops;
    std::vector<exams::PrintRequest> prints;

    PrintChoice askPrintChoice(const exams::PrintChoiceOffer& offer) override
    {
        offeredLicence = offer.licenceChoices;
        namedParticipant = offer.participant.text;
        shownParticipant = rt::shownUtf8(offer.participant.text, {offer.participant});
        return choice;
    }
    bool confirm(std::string_view question, const rt::HeldTexts& held) override
    {
        questions.emplace_back(question);
        shownQuestions.push_back(rt::shownUtf8(question, held));
        return answer;
    }
    void stop(std::string_view text) override { stops.emplace_back(text); }
    void print(const exams::PrintRequest& request) override { prints.push_back(request); }
};

class Printing : public ExamTables {
protected:
    void SetUp() override
    {
        ExamTables::SetUp();
        std::filesystem::create_directories(reports());
        addBadgeType({"0000000100", "A19", "RA4", "Reitabzeichen 4", "Deutsches Reitabzeichen 4"});
        addBadgeType({"0000000225", "B", "FA5", "Fahrabzeichen 5", "Deutsches Fahrabzeichen 5"});
        addBadgeType({"0000000226", "", "KFSA", "Kutschenf\xFChrerschein A", "Kutschenf\xFChrerschein A"});
        addSequence("A19", {{4, "NSY"}, {5, "NDU"}});
        addExam({"001",
                 "0000000100",
                 "A19",
                 {"Dressur", "Springen", "Theorie", "Praxis", "Schnitt"},
                 {"Richter Eins", "", "Richter Drei"}});
        addExam({"002", "0000000100", "A19", {"Andere"}, {"Anna Zwei", "Bernd Zwei", ""}});
        addExam({"003", "0000000225", "B", {"Fahren"}, {"Carl Drei", "", ""}});
        addExam({"004", "0000000226", "", {"Fahren"}, {"Dora Vier", "", ""}});
        addExam({"005", "0000000100", "A19", {"Dressur"}, {"Eva F\xFCnf", "", ""}});
        // Each stored decision is the one the stored grades give, as the result window saves it.
        meier = addParticipant({"001", "0000000100", "Meier", true, "1", "2001-03-07", kPassingGrades});
        schulz = addParticipant({"001", "0000000100", "Schulz", false});
        abel = addParticipant({"001", "0000000100", "Abel", true, " ", "2001-03-07", kPassingGrades});
        addParticipant({"002", "0000000100", "Other", true, "1", "2001-03-07", {{1, "7.0"}}});
        driver = addParticipant({"003", "0000000225", "Fahrer", true, "1", "2001-03-07", {{1, "7.0"}}});
        coach = addParticipant({"004", "0000000226", "Kutscher", true});
        for (const char* name : {"ABZ4M.rpt", "Bescheinigung.rpt", "FS5KFSA.rpt", "KFSA.rpt"})
            std::ofstream(reports() / name) << "template";
    }

    std::filesystem::path reports() const { return root() / "Reports"; }

    exams::PrintContext contextOf(const std::string& examNumber)
    {
        exams::PrintContext context;
        context.examNumber = examNumber;
        context.examName = {examNumber +
                            " - Pr\xFC"
                            "fung"};
        exams::GradeModel layout(exams::readExamDefinition(host, examNumber));
        for (int p = 1; p <= 12; ++p)
            context.windowLabels[p - 1] = layout.position(p).label;
        context.eventName = "Reitertage";
        context.eventPostcode = "12345";
        context.eventPlace = "Musterort";
        context.eventLkJudge = {"Lena Lk"};
        context.reportFolder = reports().string();
        return context;
    }

    std::string report(const char* name) const { return (reports() / name).string(); }

    // One print of `examNumber` with its question answered `answer`, from a fresh scratch table.
    RecordingDialogs printAnswering(const std::string& examNumber, exams::PrintChoice choice, bool answer,
                                    const exams::PrintPosition& position)
    {
        std::filesystem::remove(scratchFolder() / "TMPAPR.DBF");
        RecordingDialogs dialogs;
        dialogs.choice = choice;
        dialogs.answer = answer;
        exams::DRUCK(host, contextOf(examNumber), dialogs, position);
        return dialogs;
    }

    // Grades of exam 001 (RA4 by A19) that pass: the item ticked, the average 7.2.
    inline static const std::map<int, std::string> kPassingGrades = {
        {1, "7.0"}, {2, "7.0"}, {3, "7.5"}, {4, "true"}, {5, "7.2"}};

    std::uint32_t meier = 0, schulz = 0, abel = 0, driver = 0, coach = 0;
};

TEST_F(Printing, ExamDefinitionFromTheTables)
{
    const exams::ExamDefinition exam = exams::readExamDefinition(host, "001");
    ASSERT_TRUE(exam.found);
    EXPECT_EQ(exam.CID, "0000000100");
    EXPECT_EQ(exam.CNOTENFOLGE, "A19       ");
    EXPECT_TRUE(exam.sequenceFound);
    EXPECT_EQ(exam.codes[3], "NSY");
    EXPECT_EQ(exam.codes[4], "NDU");
    EXPECT_EQ(exam.labels[4], "Schnitt");
    EXPECT_EQ(exam.labels[5], "");
    EXPECT_DOUBLE_EQ(exam.NNOTEAV, 6);
    EXPECT_EQ(exam.judges[2], "Richter Drei");

    const exams::ExamDefinition missing = exams::readExamDefinition(host, "009");
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.NNOTEMIN, 0);
    // The exam of badge 226 has no sequence and so no codes.
    EXPECT_FALSE(exams::readExamDefinition(host, "004").sequenceFound);
}

struct ChoiceCase {
    const char* name;
    const char* exam;
    PrintChoice choice;
    int selected;  // 0 none, else 1-based participant of the fixture: 1 Meier, 2 Schulz, 3 Abel
    bool answer;
    const char* removedTemplate;  // a template taken from the report folder, or nullptr
    const char* printed;          // template printed, or nullptr
    const char* question;         // nullptr: none asked
    const char* stop;             // nullptr: no stop box
    std::vector<std::string> rows;
};

class PrintChoices : public Printing, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PrintChoices, FillAndPrint)
{
    const ChoiceCase& c = GetParam();
    if (c.removedTemplate)
        std::filesystem::remove(reports() / c.removedTemplate);
    const std::uint32_t records[] = {0, meier, schulz, abel, driver, coach};
    RecordingDialogs dialogs;
    dialogs.choice = c.choice;
    dialogs.answer = c.answer;
    const auto context = contextOf(c.exam);
    const std::map<std::string, std::uint32_t> shown = {{"001", meier}, {"003", driver}, {"004", coach}};
    const std::uint32_t current = shown.contains(c.exam) ? shown.at(c.exam) : 0;
    EXPECT_EQ(exams::DRUCK(host, context, dialogs, {current, records[c.selected]}), c.choice);

    if (c.printed) {
        ASSERT_EQ(dialogs.prints.size(), 1u);
        exams::PrintRequest expected;
        expected.report = report(c.printed);
        EXPECT_EQ(dialogs.prints[0], expected);
    } else {
        EXPECT_TRUE(dialogs.prints.empty());
    }
    if (c.question) {
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(dialogs.questions[0], c.question);
    } else {
        EXPECT_TRUE(dialogs.questions.empty());
    }
    if (c.stop) {
        ASSERT_EQ(dialogs.stops.size(), 1u);
        EXPECT_EQ(dialogs.stops[0], c.stop);
    } else {
        EXPECT_TRUE(dialogs.stops.empty()) << dialogs.stops[0];
    }
    EXPECT_EQ(reportNames(), c.rows);
}

const std::string_view kA = exams::kRightPaperQuestion;
const std::string_view kB = exams::kConfirmationsPaperQuestion;
const std::string_view kC = exams::kConfirmationPaperQuestion;
const std::vector<std::string> kAll = {"Meier", "Schulz", "Abel"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintChoices,
    ::testing::Values(
        ChoiceCase{"ParticipantList", "001", PrintChoice::ParticipantList, 0, true, nullptr, "teilnehmer.rpt",
                   nullptr, nullptr, kAll},
        ChoiceCase{"Crib", "001", PrintChoice::Crib, 0, true, nullptr, "faulenzer.rpt", nullptr, nullptr,
                   kAll},
        ChoiceCase{"ResultList", "001", PrintChoice::ResultList, 0, true, nullptr, "Nachweis.rpt", nullptr,
                   nullptr, kAll},
        ChoiceCase{"SelectedPassed",
                   "001",
                   PrintChoice::SelectedCertificate,
                   1,
                   true,
                   nullptr,
                   "ABZ4M.rpt",
                   kA.data(),
                   nullptr,
                   {"Meier"}},
        ChoiceCase{"SelectedNotPassed",
                   "001",
                   PrintChoice::SelectedCertificate,
                   2,
                   true,
                   nullptr,
                   "Bescheinigung.rpt",
                   kA.data(),
                   nullptr,
                   {"Schulz"}},
        ChoiceCase{"SelectedAnsweredNo",
                   "001",
                   PrintChoice::SelectedCertificate,
                   1,
                   false,
                   nullptr,
                   nullptr,
                   kA.data(),
                   nullptr,
                   {"Meier"}},
        ChoiceCase{"SelectedNone",
                   "001",
                   PrintChoice::SelectedCertificate,
                   0,
                   true,
                   nullptr,
                   nullptr,
                   nullptr,
                   exams::kNoParticipantChosenText.data(),
                   {}},
        ChoiceCase{"SelectedTemplateMissing",
                   "001",
                   PrintChoice::SelectedCertificate,
                   1,
                   true,
                   "ABZ4M.rpt",
                   nullptr,
                   nullptr,
                   exams::kTemplateMissingText.data(),
                   {"Meier"}},
        ChoiceCase{"SelectedOfBadge226AsksB",
                   "004",
                   PrintChoice::SelectedCertificate,
                   5,
                   true,
                   nullptr,
                   "KFSA.rpt",
                   kB.data(),
                   nullptr,
                   {"Kutscher"}},
        ChoiceCase{"AllPassed",
                   "001",
                   PrintChoice::PassedCertificates,
                   0,
                   true,
                   nullptr,
                   "ABZ4M.rpt",
                   kA.data(),
                   nullptr,
                   {"Meier", "Abel"}},
        ChoiceCase{"AllPassedTemplateMissing",
                   "001",
                   PrintChoice::PassedCertificates,
                   0,
                   true,
                   "ABZ4M.rpt",
                   nullptr,
                   nullptr,
                   exams::kTemplateMissingText.data(),
                   {"Meier", "Abel"}},
        ChoiceCase{"AllNotPassed",
                   "001",
                   PrintChoice::FailedConfirmations,
                   0,
                   true,
                   nullptr,
                   "Bescheinigung.rpt",
                   kA.data(),
                   nullptr,
                   {"Schulz"}},
        ChoiceCase{"AllNotPassedTemplateMissing",
                   "001",
                   PrintChoice::FailedConfirmations,
                   0,
                   true,
                   "Bescheinigung.rpt",
                   nullptr,
                   nullptr,
                   exams::kTemplateMissingText.data(),
                   {"Schulz"}},
        ChoiceCase{"BlankFormsNotLookedUp", "001", PrintChoice::BlankForms, 0, true, nullptr, "ABZ4M-1.rpt",
                   nullptr, nullptr, kAll},
        ChoiceCase{"LicenceNotMarked",
                   "001",
                   PrintChoice::SelectedLicence,
                   3,
                   true,
                   nullptr,
                   nullptr,
                   nullptr,
                   exams::kNotMarkedForLicenceText.data(),
                   {}},
        ChoiceCase{"LicenceSelected",
                   "003",
                   PrintChoice::SelectedLicence,
                   4,
                   true,
                   nullptr,
                   "FS5KFSA.rpt",
                   kC.data(),
                   nullptr,
                   {"Fahrer"}},
        ChoiceCase{"LicenceAllMarkedAndPassed",
                   "001",
                   PrintChoice::AllLicences,
                   0,
                   true,
                   nullptr,
                   "ABZ4M.rpt",
                   kB.data(),
                   nullptr,
                   {"Meier"}},
        ChoiceCase{"LicenceAllOf225",
                   "003",
                   PrintChoice::AllLicences,
                   0,
                   true,
                   nullptr,
                   "FS5KFSA.rpt",
                   kB.data(),
                   nullptr,
                   {"Fahrer"}},
        ChoiceCase{"LicenceAllTemplateMissing",
                   "003",
                   PrintChoice::AllLicences,
                   0,
                   true,
                   "FS5KFSA.rpt",
                   nullptr,
                   nullptr,
                   exams::kTemplateMissingText.data(),
                   {"Fahrer"}},
        // The list's one record holds its head alone.
        ChoiceCase{"ListOfAnExamWithoutParticipants",
                   "005",
                   PrintChoice::ParticipantList,
                   0,
                   true,
                   nullptr,
                   "teilnehmer.rpt",
                   nullptr,
                   nullptr,
                   {""}},
        ChoiceCase{"CertificatesOfAnExamWithoutParticipants",
                   "005",
                   PrintChoice::PassedCertificates,
                   0,
                   true,
                   nullptr,
                   nullptr,
                   nullptr,
                   exams::kNoPassedText.data(),
                   {}},
        ChoiceCase{"Cancelled", "001", PrintChoice::None, 1, true, nullptr, nullptr, nullptr, nullptr, {}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST_F(Printing, LicenceChoicesOfferedForBadge225Only)
{
    struct Case {
        const char* exam;
        std::uint32_t current;
        bool offered;
    } cases[] = {{"003", driver, true}, {"001", meier, false}, {"003", 0, false}};
    for (const Case& c : cases) {
        RecordingDialogs dialogs;
        exams::DRUCK(host, contextOf(c.exam), dialogs, {c.current, 0});
        EXPECT_EQ(dialogs.offeredLicence, c.offered) << c.exam << " " << c.current;
    }
}

// The print choice names the participant its choices for the chosen participant print: the
// one chosen in the list, not the one the window's table stands on; no one without a choice.
TEST_F(Printing, TheChoiceNamesTheChosenParticipant)
{
    struct Case {
        std::uint32_t current;
        std::uint32_t selected;
        const char* named;
    } cases[] = {{meier, meier, "Anna Meier"}, {meier, schulz, "Anna Schulz"}, {meier, 0, ""}};
    for (const Case& c : cases) {
        RecordingDialogs dialogs;
        exams::DRUCK(host, contextOf("001"), dialogs, {c.current, c.selected});
        EXPECT_EQ(rt::AllTrim(dialogs.namedParticipant), c.named);
    }
}

const std::vector<std::string> kRecordFields = {"NNAME",    "PRNUM",    "FELD3",    "BESTANDEN", "GEBURT",
                                                "VAORT",    "VANAME",   "DATISO",   "ZEIT",      "DATUM",
                                                "RICHTER1", "RICHTER2", "RICHTER3", "HEAD1",     "HEAD5",
                                                "HEAD6",    "PRFBEZ",   "KURZ",     "DRUBEZ",    "NOFOL"};

TEST_F(Printing, ListRecordsCarryTheWindowsLabelsAndThePostcode)
{
    RecordingDialogs dialogs;
    dialogs.choice = PrintChoice::ParticipantList;
    exams::DRUCK(host, contextOf("001"), dialogs, {meier, meier});
    auto rows = reportRows(kRecordFields);
    ASSERT_EQ(rows.size(), 3u);
    auto& row = rows[0];
    EXPECT_EQ(row["PRNUM"], "001");
    EXPECT_EQ(row["FELD3"], "7.5");
    EXPECT_EQ(row["BESTANDEN"], "T");
    EXPECT_EQ(row["GEBURT"], "2001-03-07");
    EXPECT_EQ(row["VAORT"], "12345 Musterort");
    EXPECT_EQ(row["VANAME"], "Reitertage");
    EXPECT_EQ(row["DATISO"], "2026-05-09");
    EXPECT_EQ(row["ZEIT"], "10:00");
    EXPECT_EQ(row["RICHTER1"], "Richter Eins");
    EXPECT_EQ(row["RICHTER2"], "Lena Lk");  // the empty slot takes the event's LK
    EXPECT_EQ(row["RICHTER3"], "Richter Drei");
    EXPECT_EQ(row["HEAD1"], "Dressur");
    EXPECT_EQ(row["PRFBEZ"],
              "001 - Pr\xFC"
              "fung");
    EXPECT_EQ(row["KURZ"], "");
    EXPECT_EQ(rows[1]["BESTANDEN"], "F");

    // The result list writes the place alone; so does every filling without a postcode.
    dialogs.choice = PrintChoice::ResultList;
    exams::DRUCK(host, contextOf("001"), dialogs, {meier, meier});
    EXPECT_EQ(reportRows({"VAORT"})[0]["VAORT"], "Musterort");
    auto blankPostcode = contextOf("001");
    blankPostcode.eventPostcode = "     ";
    dialogs.choice = PrintChoice::ParticipantList;
    exams::DRUCK(host, blankPostcode, dialogs, {meier, meier});
    EXPECT_EQ(reportRows({"VAORT"})[0]["VAORT"], "Musterort");
}

// A certificate prints the stored birth date in the display form; a text another program
// wrote that reads as no date is printed as it stands, not as an empty date.
TEST_F(Printing, ACertificatePrintsABirthDateItCannotReadAsItIsStored)
{
    const std::pair<const char*, const char*> cases[] = {
        {"2001-03-07", "07.03.2001"}, {"20010307", "07.03.2001"}, {"", ".  ."},
        {"07.03.2001", "07.03.2001"}, {"2001-3-7", "2001-3-7"},   {"unbekannt", "unbekannt"},
    };
    std::map<std::string, std::string> expected;
    int person = 0;
    for (const auto& [stored, printed] : cases) {
        const std::string name = "Person" + std::to_string(++person);
        addParticipant({"005", "0000000100", name, true, "1", stored});
        expected[name] = printed;
    }
    RecordingDialogs dialogs;
    dialogs.choice = PrintChoice::PassedCertificates;
    exams::DRUCK(host, contextOf("005"), dialogs, {0, 0});
    std::map<std::string, std::string> printed;
    for (auto& row : reportRows({"NNAME", "GEBURT"}))
        printed[row["NNAME"]] = row["GEBURT"];
    EXPECT_EQ(printed, expected);
}

TEST_F(Printing, CertificateRecordsComeFromThePrintedExamAndItsBadgeType)
{
    RecordingDialogs dialogs;
    dialogs.choice = PrintChoice::PassedCertificates;
    exams::DRUCK(host, contextOf("002"), dialogs, {0, 0});
    auto rows = reportRows(kRecordFields);
    ASSERT_EQ(rows.size(), 1u);
    auto& row = rows[0];
    EXPECT_EQ(row["NNAME"], "Other");
    // The second exam of the same badge type: its own judges and headings.
    EXPECT_EQ(row["RICHTER1"], "Anna Zwei");
    EXPECT_EQ(row["RICHTER2"], "Bernd Zwei");
    EXPECT_EQ(row["HEAD1"], "Andere");
    EXPECT_EQ(row["HEAD5"], "");
    EXPECT_EQ(row["GEBURT"], "07.03.2001");
    EXPECT_EQ(row["VAORT"], "Musterort");
    EXPECT_EQ(row["PRFBEZ"], "Deutsches Reitabzeichen 4");
    EXPECT_EQ(row["KURZ"], "RA4");
    EXPECT_EQ(row["DRUBEZ"], "Reitabzeichen 4");
    EXPECT_EQ(row["NOFOL"], "A19");

    // Certificates take the exam's labels, not the window's.
    dialogs.choice = PrintChoice::BlankForms;
    exams::DRUCK(host, contextOf("001"), dialogs, {0, 0});
    EXPECT_EQ(reportRows({"HEAD5"})[0]["HEAD5"], "Schnitt");
}

TEST_F(Printing, ScratchTableThatCannotBeMadeStopsThePrint)
{
    // A file stands where the scratch folder would be made.
    std::ofstream(root() / "blocked") << "not a folder";
    rt::settings().scratchFolder = root() / "blocked" / "Temp";
    for (PrintChoice choice : {PrintChoice::ParticipantList, PrintChoice::PassedCertificates}) {
        RecordingDialogs dialogs;
        dialogs.choice = choice;
        exams::DRUCK(host, contextOf("001"), dialogs, {meier, meier});
        ASSERT_EQ(dialogs.stops.size(), 1u);
        EXPECT_NE(dialogs.stops[0].find("TMPAPR.DBF"), std::string::npos) << dialogs.stops[0];
        EXPECT_TRUE(dialogs.prints.empty());
        EXPECT_TRUE(dialogs.questions.empty());
    }
}

// The print only reads the results: a results table the system lets read but not write prints
// as any other; one that cannot be read stops the print, naming the table and the reason.
TEST_F(Printing, AReadOnlyResultsTablePrintsAndAnUnreadableOneIsNamedWithItsReason)
{
    const std::string table = std::string(kEvent) + "APR.DBF";
    {
        RefusedOpen readOnly(table, rt::FileOp::OpenForWrite);
        rt::ScopedFaultInjector faults(readOnly);
        RecordingDialogs dialogs;
        dialogs.choice = PrintChoice::ParticipantList;
        exams::DRUCK(host, contextOf("001"), dialogs, {meier, meier});
        EXPECT_TRUE(dialogs.stops.empty()) << (dialogs.stops.empty() ? "" : dialogs.stops[0]);
        EXPECT_EQ(dialogs.prints.size(), 1u);
    }
    RefusedOpen unreadable(table, rt::FileOp::Open);
    rt::ScopedFaultInjector faults(unreadable);
    RecordingDialogs dialogs;
    dialogs.choice = PrintChoice::ParticipantList;
    exams::DRUCK(host, contextOf("001"), dialogs, {meier, meier});
    ASSERT_EQ(dialogs.stops.size(), 1u);
    EXPECT_NE(dialogs.stops[0].find(table), std::string::npos) << dialogs.stops[0];
    EXPECT_NE(dialogs.stops[0].find("keine Berechtigung"), std::string::npos) << dialogs.stops[0];
    EXPECT_TRUE(dialogs.prints.empty());
}

// A results table the system lets read but not write, whose index file is gone while its
// header names it: the print only reads, so it prints every row, in the order the index would
// give (taken from the records), and builds no index.
TEST_F(Printing, AReadOnlyResultsTableWhoseIndexIsLostPrintsEveryRowInItsOrder)
{
    RecordingDialogs sound;
    sound.choice = PrintChoice::ParticipantList;
    exams::DRUCK(host, contextOf("001"), sound, {meier, meier});
    ASSERT_EQ(sound.prints.size(), 1u);
    const auto expected = reportRows(kRecordFields);
    ASSERT_EQ(expected.size(), 3u);

    const std::string table = std::string(kEvent) + "APR.DBF";
    const std::filesystem::path index = fileIn(dataFolder(), std::string(kEvent) + "APR.cdx");
    ASSERT_FALSE(index.empty());
    std::filesystem::remove(index);
    RefusedOpen readOnly(table, rt::FileOp::OpenForWrite);
    rt::ScopedFaultInjector faults(readOnly);
    RecordingDialogs dialogs;
    dialogs.choice = PrintChoice::ParticipantList;
    exams::DRUCK(host, contextOf("001"), dialogs, {meier, meier});
    EXPECT_TRUE(dialogs.stops.empty()) << (dialogs.stops.empty() ? "" : dialogs.stops[0]);
    ASSERT_EQ(dialogs.prints.size(), 1u);
    EXPECT_EQ(reportRows(kRecordFields), expected);
    EXPECT_TRUE(fileIn(dataFolder(), std::string(kEvent) + "APR.cdx").empty()) << "an index was built";
}

// Certificates name their badge type: a badge-type table the system lets read but not write
// serves; one it will not let read stops the print with the table and the reason, instead of
// certificates without the badge's name.
TEST_F(Printing, CertificatesFromABadgeTypeTableThatCanOnlyBeReadOrNotAtAll)
{
    {
        RefusedOpen readOnly("ABZTYP.DBF", rt::FileOp::OpenForWrite);
        rt::ScopedFaultInjector faults(readOnly);
        RecordingDialogs dialogs;
        dialogs.choice = PrintChoice::PassedCertificates;
        exams::DRUCK(host, contextOf("002"), dialogs, {0, 0});
        EXPECT_TRUE(dialogs.stops.empty()) << (dialogs.stops.empty() ? "" : dialogs.stops[0]);
        EXPECT_EQ(dialogs.prints.size(), 1u);
        const auto rows = reportRows({"KURZ"});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("KURZ"), "RA4");
    }
    RefusedOpen unreadable("ABZTYP.DBF", rt::FileOp::Open);
    rt::ScopedFaultInjector faults(unreadable);
    RecordingDialogs dialogs;
    dialogs.choice = PrintChoice::PassedCertificates;
    exams::DRUCK(host, contextOf("002"), dialogs, {0, 0});
    ASSERT_EQ(dialogs.stops.size(), 1u);
    EXPECT_EQ(dialogs.stops[0], "Abztyp.dbf: keine Berechtigung (Zugriff verweigert)");
    EXPECT_TRUE(dialogs.prints.empty());
}

// A position the exam hides (its label empty, as a mark-sequence text of "Note" alone leaves
// it) is neither shown nor judged by the window, and no print shows the grade its rows still
// hold there: the lists and the certificates get it blank, the shown positions as stored.
TEST_F(Printing, AGradeAtAPositionTheExamHidesIsPrintedNowhere)
{
    addExam({"006", "0000000100", "A19", {"Dressur", "", "Theorie"}, {"Eva Sechs", "", ""}});
    const std::uint32_t passed =
        addParticipant({"006", "0000000100", "Passed", true, "1", "2001-03-07", {{1, "7.0"}, {2, "4.0"}, {3, "7.5"}}});
    const std::uint32_t failed =
        addParticipant({"006", "0000000100", "Failed", false, "1", "2001-03-07", {{1, "4.0"}, {2, "8.0"}, {3, "7.5"}}});
    const exams::GradeModel window(exams::readExamDefinition(host, "006"));
    ASSERT_TRUE(window.position(1).editShown);
    ASSERT_FALSE(window.position(2).frameShown);

    struct Case {
        PrintChoice choice;
        std::uint32_t selected;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {PrintChoice::ResultList, 0, {"Passed", "Failed"}},
        {PrintChoice::ParticipantList, 0, {"Passed", "Failed"}},
        {PrintChoice::SelectedCertificate, passed, {"Passed"}},
        {PrintChoice::SelectedCertificate, failed, {"Failed"}},
        {PrintChoice::PassedCertificates, 0, {"Passed"}},
        {PrintChoice::FailedConfirmations, 0, {"Failed"}},
        {PrintChoice::BlankForms, 0, {"Passed", "Failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        RecordingDialogs dialogs;
        dialogs.choice = c.choice;
        exams::DRUCK(host, contextOf("006"), dialogs, {c.selected, c.selected});
        EXPECT_TRUE(dialogs.stops.empty()) << (dialogs.stops.empty() ? "" : dialogs.stops[0]);
        EXPECT_EQ(dialogs.prints.size(), 1u);
        const auto rows = reportRows({"NNAME", "FELD1", "FELD2", "FELD3", "HEAD2"});
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].at("NNAME"), c.rows[i]);
            EXPECT_EQ(rows[i].at("FELD1"), c.rows[i] == "Passed" ? "7.0" : "4.0");
            EXPECT_EQ(rows[i].at("FELD2"), "");
            EXPECT_EQ(rows[i].at("HEAD2"), "");
            EXPECT_EQ(rows[i].at("FELD3"), "7.5");
        }
    }
}

// An exam without a mark sequence has no graded parts: the label its exam keeps at position 1
// ("Best./n.Bestanden", where the dialog puts it) heads no part on its blank forms or its
// certificates.
TEST_F(Printing, AnExamWithoutAMarkSequenceListsNoPartOnItsForms)
{
    addBadgeType({"0000000106", "", "LONGE", "Longierabzeichen", "Longierabzeichen"});
    addExam({"010", "0000000106", "", {"Best./n.Bestanden"}, {"Lars Zehn", "", ""}});
    const std::uint32_t rider = addParticipant({"010", "0000000106", "Longe", true});
    for (const PrintChoice choice : {PrintChoice::BlankForms, PrintChoice::SelectedCertificate}) {
        SCOPED_TRACE(static_cast<int>(choice));
        RecordingDialogs dialogs;
        dialogs.choice = choice;
        exams::DRUCK(host, contextOf("010"), dialogs, {rider, rider});
        const auto rows = reportRows({"NNAME", "HEAD1"});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("NNAME"), "Longe");
        EXPECT_EQ(rows[0].at("HEAD1"), "");
    }
}

// A stored decision the stored grades no longer give (the minimums or the mark sequence
// changed since, or another program wrote the row) is named before any print that reads it,
// by exam, name, what is stored and what the grades give: "Nein" prints nothing, "Ja" prints
// the stored decision. Nothing of the row is changed either way, and a print that shows no
// decision, or whose participants' decisions agree, asks nothing.
TEST_F(Printing, AStoredDecisionTheGradesDoNotGiveIsNamedBeforeThePrintsThatReadIt)
{
    const std::uint32_t other = addParticipant({"001", "0000000100", "Neu", true, "1"});
    const std::string line =
        "Pr\xFC" "fung 001: Neu, Anna (gespeichert: bestanden, nach den Noten: nicht bestanden)";
    struct Case {
        const char* name;
        PrintChoice choice;
        std::uint32_t selected;
        bool asked;
        std::vector<std::string> rowsOnYes;
    };
    const Case cases[] = {
        {"ResultList", PrintChoice::ResultList, 0, true, {"Meier", "Schulz", "Abel", "Neu"}},
        {"SelectedOther", PrintChoice::SelectedCertificate, other, true, {"Neu"}},
        {"SelectedAgreeing", PrintChoice::SelectedCertificate, meier, false, {"Meier"}},
        {"AllPassed", PrintChoice::PassedCertificates, 0, true, {"Meier", "Abel", "Neu"}},
        // Stored as passed, Neu is not among the failed; her grades fail her, so this print
        // names her too before it leaves her out.
        {"AllNotPassed", PrintChoice::FailedConfirmations, 0, true, {"Schulz"}},
        {"AllLicences", PrintChoice::AllLicences, 0, true, {"Meier", "Neu"}},
        {"ParticipantList", PrintChoice::ParticipantList, 0, false, {"Meier", "Schulz", "Abel", "Neu"}},
        {"Crib", PrintChoice::Crib, 0, false, {"Meier", "Schulz", "Abel", "Neu"}},
    };
    for (const Case& c : cases) {
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (answer ? " Ja" : " Nein"));
            RecordingDialogs dialogs = printAnswering("001", c.choice, answer, {meier, c.selected});
            const bool decisionAsked =
                !dialogs.questions.empty() && dialogs.questions[0].find(line) != std::string::npos;
            EXPECT_EQ(decisionAsked, c.asked) << (dialogs.questions.empty() ? "" : dialogs.questions[0]);
            if (decisionAsked) {
                EXPECT_EQ(dialogs.questions[0].find("Schulz"), std::string::npos);
                EXPECT_NE(dialogs.questions[0].find("Trotzdem drucken?"), std::string::npos);
            }
            std::vector<std::string> printed;
            for (auto& row : reportRows({"NNAME"}))
                printed.push_back(row["NNAME"]);
            if (c.asked && !answer) {
                EXPECT_EQ(dialogs.questions.size(), 1u);
                EXPECT_TRUE(dialogs.prints.empty());
                EXPECT_TRUE(printed.empty());
            } else if (answer) {
                EXPECT_EQ(dialogs.prints.size(), 1u);
                EXPECT_EQ(printed, c.rowsOnYes);
            }
        }
    }
    data::APR results(host);
    ASSERT_TRUE(results.GOTO(other));
    EXPECT_TRUE(results.BESTANDEN());
}

// A vaulting exam whose free style ("NSG") is hidden still ends its compulsory grades there:
// a participant stored as passed whose compulsory average (5.5) misses its minimum, though
// the average over all shown grades (6.7) reaches it, is named before the certificates.
TEST_F(Printing, TheDecisionQuestionReadsTheCompulsoryAverageOfAHiddenFreeStyle)
{
    addBadgeType({"0000000105", "E", "VOLTI E", "Voltigierabzeichen", "Voltigierabzeichen"});
    addSequence("E", {{3, "NSG"}, {5, "NDU"}});
    addExam({"009", "0000000105", "E", {"Pflicht 1", "Pflicht 2", "", "Technik", "Durchschnitt"}, {"Ida Neun", "", ""}});
    const std::uint32_t vaulter = addParticipant(
        {"009", "0000000105", "Volti", true, "1", "2001-03-07", {{1, "5.0"}, {2, "6.0"}, {4, "9.0"}, {5, "6.7"}}});
    RecordingDialogs dialogs;
    dialogs.choice = PrintChoice::PassedCertificates;
    dialogs.answer = false;
    exams::DRUCK(host, contextOf("009"), dialogs, {vaulter, 0});
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_NE(dialogs.questions[0].find(
                  "Pr\xFC" "fung 009: Volti, Anna (gespeichert: bestanden, nach den Noten: nicht bestanden)"),
              std::string::npos)
        << dialogs.questions[0];
    EXPECT_TRUE(dialogs.prints.empty());
}

// An exam without participants: its lists are filled with one record that holds the head
// alone (no exam number, no participant), so that they print headed and say the exam has
// none; the certificate prints and the blank forms say there is nothing to print, without
// the paper question and without a print.
TEST_F(Printing, AnExamWithoutParticipantsHeadsItsListsAndRefusesEmptyCertificates)
{
    addExam({"008", "0000000100", "A19", {"Dressur", "", "Theorie"}, {"Hans Acht", "", ""}});
    for (const PrintChoice choice : {PrintChoice::ParticipantList, PrintChoice::Crib, PrintChoice::ResultList}) {
        SCOPED_TRACE(static_cast<int>(choice));
        RecordingDialogs dialogs;
        dialogs.choice = choice;
        exams::DRUCK(host, contextOf("008"), dialogs, {0, 0});
        EXPECT_TRUE(dialogs.stops.empty());
        EXPECT_EQ(dialogs.prints.size(), 1u);
        const auto rows = reportRows({"PRNUM", "NNAME", "VANAME", "VAORT", "PRFBEZ", "RICHTER1", "HEAD1", "HEAD2",
                                      "HEAD3"});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("PRNUM"), "");
        EXPECT_EQ(rows[0].at("NNAME"), "");
        EXPECT_EQ(rows[0].at("VANAME"), "Reitertage");
        EXPECT_EQ(rows[0].at("PRFBEZ"), "008 - Pr\xFC" "fung");
        EXPECT_EQ(rows[0].at("RICHTER1"), "Hans Acht");
        EXPECT_EQ(rows[0].at("HEAD1"), "Dressur");
        EXPECT_EQ(rows[0].at("HEAD2"), "");
        EXPECT_EQ(rows[0].at("HEAD3"), "Theorie");
        dbs::DbServer scratch(dbs::OpenSpec{scratchFolder() / "TMPAPR.DBF"});
        scratch.GOTOP();
        EXPECT_EQ(dbs::asDate(scratch.FIELDGET("DATUM")), *rt::Date::fromYmd(2026, 5, 9));
    }
    const struct {
        PrintChoice choice;
        std::string_view said;
    } refusals[] = {{PrintChoice::PassedCertificates, exams::kNoPassedText},
                    {PrintChoice::AllLicences, exams::kNoLicenceText},
                    {PrintChoice::FailedConfirmations, exams::kNoFailedText},
                    {PrintChoice::BlankForms, exams::kNoParticipantsText}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        RecordingDialogs dialogs;
        dialogs.choice = c.choice;
        exams::DRUCK(host, contextOf("008"), dialogs, {0, 0});
        EXPECT_EQ(dialogs.stops, std::vector<std::string>{std::string(c.said)});
        EXPECT_TRUE(dialogs.questions.empty());
        EXPECT_TRUE(dialogs.prints.empty());
    }
}

// A print chosen by the decision prints the participants stored with it. Its question names
// those it prints whose grades give the other decision, and also those it leaves out because
// the other decision is stored while their grades give its own ("– wird nicht gedruckt"):
// Neu is stored as passed and fails by her grades, Streng the other way round; Alt is stored
// as not passed and fails by his grades, so no print names him. "Ja" prints the stored
// decisions: a participant left out stays out.
TEST_F(Printing, EachDecisionQuestionNamesWhomItsPrintHoldsOrLeavesOutAgainstTheGrades)
{
    addParticipant({"001", "0000000100", "Neu", true, "1"});
    addParticipant({"001", "0000000100", "Streng", false, "1", "2001-03-07", kPassingGrades});
    addParticipant({"001", "0000000100", "Alt", false, "1"});
    const std::string leftOut = " \x96 wird nicht gedruckt";
    const struct {
        PrintChoice choice;
        std::vector<std::string> printed;
        std::vector<std::string> leftOut;
    } cases[] = {
        {PrintChoice::PassedCertificates, {"Neu"}, {"Streng"}},
        {PrintChoice::AllLicences, {"Neu"}, {"Streng"}},
        {PrintChoice::FailedConfirmations, {"Streng"}, {"Neu"}},
        {PrintChoice::ResultList, {"Neu", "Streng"}, {}},
    };
    for (const auto& c : cases) {
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.choice)) + (answer ? " Ja" : " Nein"));
            RecordingDialogs dialogs = printAnswering("001", c.choice, answer, {meier, 0});
            ASSERT_GE(dialogs.questions.size(), 1u);
            const std::string& question = dialogs.questions[0];
            const auto lineOf = [&](const std::string& name) {
                const std::size_t at = question.find("001: " + name + ", Anna");
                return at == std::string::npos ? std::string() : question.substr(at, question.find('\r', at) - at);
            };
            for (const std::string& name : c.printed) {
                EXPECT_NE(lineOf(name), "") << name << "\n" << question;
                EXPECT_FALSE(lineOf(name).ends_with(leftOut)) << lineOf(name);
            }
            for (const std::string& name : c.leftOut)
                EXPECT_TRUE(lineOf(name).ends_with(leftOut)) << name << "\n" << question;
            EXPECT_EQ(lineOf("Alt"), "");
            // The closing text says what "wird nicht gedruckt" means where a line says it.
            EXPECT_EQ(question.find("(\x84wird nicht gedruckt\x93)") != std::string::npos, !c.leftOut.empty());
            std::vector<std::string> rows;
            for (auto& row : reportRows({"NNAME"}))
                rows.push_back(row["NNAME"]);
            for (const std::string& name : c.leftOut)
                EXPECT_EQ(std::find(rows.begin(), rows.end(), name), rows.end()) << name;
            if (answer)
                for (const std::string& name : c.printed)
                    EXPECT_NE(std::find(rows.begin(), rows.end(), name), rows.end()) << name;
            else
                EXPECT_TRUE(dialogs.prints.empty());
        }
    }
}

// A stored average the stored grades no longer give (a position hidden after the grades were
// stored, here "Springen" with its 4.0) is named as the decision is, with the stored and the
// computed value, before every print that reads it: "Nein" prints nothing, "Ja" prints what is
// stored; nothing of the row changes. The lists that show no grade ask nothing.
TEST_F(Printing, AStoredAverageTheGradesDoNotGiveIsNamedBeforeThePrintsThatReadIt)
{
    addExam({"007", "0000000100", "A19", {"Dressur", "", "Theorie", "Praxis", "Schnitt"}, {"Gina Sieben", "", ""}});
    const std::uint32_t hidden = addParticipant({"007", "0000000100", "Verdeckt", true, "1", "2001-03-07",
                                                 {{1, "7.0"}, {2, "4.0"}, {3, "8.0"}, {4, "true"}, {5, "6.3"}}});
    const std::string line =
        "Pr\xFC" "fung 007: Verdeckt, Anna (gespeichert: Durchschnitt 6.3, nach den Noten: Durchschnitt 7.5)";
    const struct {
        const char* name;
        PrintChoice choice;
        std::uint32_t selected;
        bool asked;
    } cases[] = {
        {"ResultList", PrintChoice::ResultList, 0, true},
        {"Selected", PrintChoice::SelectedCertificate, hidden, true},
        {"AllPassed", PrintChoice::PassedCertificates, 0, true},
        {"AllLicences", PrintChoice::AllLicences, 0, true},
        {"ParticipantList", PrintChoice::ParticipantList, 0, false},
        {"Crib", PrintChoice::Crib, 0, false},
    };
    for (const auto& c : cases) {
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (answer ? " Ja" : " Nein"));
            RecordingDialogs dialogs = printAnswering("007", c.choice, answer, {hidden, c.selected});
            const bool averageAsked =
                !dialogs.questions.empty() && dialogs.questions[0].find(line) != std::string::npos;
            EXPECT_EQ(averageAsked, c.asked) << (dialogs.questions.empty() ? "" : dialogs.questions[0]);
            const auto rows = reportRows({"NNAME", "FELD5"});
            if (c.asked && !answer) {
                EXPECT_EQ(dialogs.questions.size(), 1u);
                EXPECT_TRUE(dialogs.prints.empty());
                EXPECT_TRUE(rows.empty());
            } else {
                EXPECT_EQ(dialogs.prints.size(), 1u);
                ASSERT_EQ(rows.size(), 1u);
                EXPECT_EQ(rows[0].at("FELD5"), "6.3");
            }
        }
    }
    data::APR results(host);
    ASSERT_TRUE(results.GOTO(hidden));
    EXPECT_EQ(rt::AllTrim(results.FELD5()), "6.3");
    EXPECT_EQ(rt::AllTrim(results.FELD2()), "4.0");
}

// A row another program stored with texts the result window counts as no grade (a marker, a
// marker with a digit typed after it, "7.5.3") is named before every print that reads the
// grades, though its stored decision and average are the ones its grades give: "Nein" prints
// nothing, "Ja" prints each grade as the window reads it: "7,5" as 7.5, an item's "0" as not
// passed, and a text that is no grade not at all.
TEST_F(Printing, AStoredTextTheWindowCountsAsNoGradeIsNamedAndNeverPrintedAsAGrade)
{
    addExam({"008", "0000000100", "A19", {"Dressur", "Springen", "Theorie", "Bodenarbeit", "Schnitt"},
             {"Hanna Acht", "", ""}});
    const std::uint32_t marked =
        addParticipant({"008", "0000000100", "Marke", false, "1", "2001-03-07",
                        {{1, "!!XRW!!"}, {2, "7,5"}, {3, "7.5.3"}, {4, "0"}, {5, "7.5"}}});
    const std::uint32_t typed =
        addParticipant({"008", "0000000100", "Getippt", false, "1", "2001-03-07", {{1, "!!XRW!!7"}, {4, "false"}}});
    const std::string named =
        "Pr\xFC" "fung 008: Marke, Anna (keine Note: Dressur \x84!!XRW!!\x93, Theorie \x84" "7.5.3\x93)";
    const std::string alsoNamed = "Pr\xFC" "fung 008: Getippt, Anna (keine Note: Dressur \x84!!XRW!!7\x93)";
    const struct {
        const char* name;
        PrintChoice choice;
        std::uint32_t selected;
    } cases[] = {
        {"ResultList", PrintChoice::ResultList, 0},
        {"Selected", PrintChoice::SelectedCertificate, marked},
        {"AllNotPassed", PrintChoice::FailedConfirmations, 0},
    };
    for (const auto& c : cases) {
        for (const bool answer : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (answer ? " Ja" : " Nein"));
            RecordingDialogs dialogs = printAnswering("008", c.choice, answer, {marked, c.selected});
            ASSERT_FALSE(dialogs.questions.empty());
            EXPECT_NE(dialogs.questions[0].find(named), std::string::npos) << dialogs.questions[0];
            EXPECT_EQ(dialogs.questions[0].find(alsoNamed) != std::string::npos, c.selected == 0)
                << dialogs.questions[0];
            EXPECT_NE(dialogs.questions[0].find("ein Text, der keine Note ist, wird nicht gedruckt"), std::string::npos);
            const auto rows = reportRows({"NNAME", "FELD1", "FELD2", "FELD3", "FELD4", "FELD5"});
            if (!answer) {
                EXPECT_EQ(dialogs.questions.size(), 1u);
                EXPECT_TRUE(dialogs.prints.empty());
                EXPECT_TRUE(rows.empty());
                continue;
            }
            EXPECT_EQ(dialogs.prints.size(), 1u);
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows[0].at("NNAME"), "Marke");
            EXPECT_EQ(rows[0].at("FELD1"), "");
            EXPECT_EQ(rows[0].at("FELD2"), "7.5");
            EXPECT_EQ(rows[0].at("FELD3"), "");
            EXPECT_EQ(rows[0].at("FELD4"), "false");
            EXPECT_EQ(rows[0].at("FELD5"), "7.5");
            if (rows.size() > 1) {
                EXPECT_EQ(rows[1].at("NNAME"), "Getippt");
                EXPECT_EQ(rows[1].at("FELD1"), "");
                EXPECT_EQ(rows[1].at("FELD4"), "false");
            }
        }
    }
    // Nothing of the rows is changed.
    data::APR results(host);
    ASSERT_TRUE(results.GOTO(marked));
    EXPECT_EQ(rt::AllTrim(results.FELD1()), "!!XRW!!");
    EXPECT_EQ(rt::AllTrim(results.FELD3()), "7.5.3");
    EXPECT_EQ(rt::AllTrim(results.FELD4()), "0");
    ASSERT_TRUE(results.GOTO(typed));
    EXPECT_EQ(rt::AllTrim(results.FELD1()), "!!XRW!!7");
}

// A participant whose name another program stored with a letter of the results table's code
// page that Windows-1252 lacks (the dotless i of "Yıldız") is named by the print choice and by
// the question about his stored decision as the table holds him, not with the stand-in "˜".
TEST_F(Printing, ThePrintChoiceAndTheDecisionQuestionNameTheParticipantAsTheTableHoldsHim)
{
    const std::uint32_t yildiz = addParticipant({"001", "0000000100", "Yildiz", true, "1"});
    {
        data::APR results(host);
        ASSERT_EQ(results.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(results.GOTO(yildiz) && results.RLOCK());
        const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(results.putCopiedField(results.FIELDPOS("NNAME"), dbs::FieldValue(held)));  // another program
        ASSERT_TRUE(results.COMMIT() && results.UNLOCK());
    }
    const std::string shown = "Y\xC4\xB1ld\xC4\xB1z";
    struct Case {
        const char* name;
        PrintChoice choice;
        std::uint32_t selected;
    } cases[] = {{"Selected", PrintChoice::SelectedCertificate, yildiz},
                 {"ResultList", PrintChoice::ResultList, 0},
                 {"AllLicences", PrintChoice::AllLicences, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialogs dialogs;
        dialogs.choice = c.choice;
        dialogs.answer = false;
        exams::DRUCK(host, contextOf("001"), dialogs, {meier, c.selected});
        if (c.selected != 0) {
            EXPECT_EQ(rt::AllTrim(dialogs.shownParticipant), "Anna " + shown);
        }
        ASSERT_EQ(dialogs.shownQuestions.size(), 1u);
        EXPECT_NE(dialogs.shownQuestions[0].find("Pr\xC3\xBC" "fung 001: " + shown + ", Anna (gespeichert: bestanden"),
                  std::string::npos)
            << dialogs.shownQuestions[0];
    }
}

// A results table marked with a code page Velm does not convert (852, 1250) prints the letters
// it holds: the scratch table takes its mark and the participant's bytes, and the event's and
// exam's texts go in by the letters of that page, one the page lacks as its plain letter.
TEST_F(Printing, AResultsTableMarkedWithAnUnconvertedPagePrintsItsLetters)
{
    const struct {
        const char* page;
        unsigned char mark;
        rt::CodePage read;
        std::string_view held;      // "Łódź" as the table holds it
        std::string_view eventName;  // "Café a Brück" in the page's bytes
    } cases[] = {
        {"852", 0x64, rt::CodePage::Oem850, "\x9D\xA2\x64\xAB", "Caf\x82 a Br\x81" "ck"},
        {"1250", 0xC8, rt::CodePage::Windows1252, "\xA3\xF3\x64\x9F", "Caf\xE9 a Br\xFC" "ck"},
    };
    const std::uint32_t lodz =
        addParticipant({"001", "0000000100", "Lodz", true, "1", "2001-03-07", kPassingGrades});
    std::filesystem::path resultsFile;
    {
        data::APR results(host);
        resultsFile = results.filePath();
        ASSERT_TRUE(results.GOTO(lodz) && results.RLOCK());
        const std::string held = rt::convert(cases[0].held, rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(results.putCopiedField(results.FIELDPOS("NNAME"), dbs::FieldValue(held)));  // another program
        ASSERT_TRUE(results.COMMIT() && results.UNLOCK());
    }
    const auto fileBytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        {
            // Another program's table: the name's bytes and the mark of its page.
            std::string raw = fileBytes(resultsFile);
            const std::size_t at = raw.find(cases[0].held);
            ASSERT_NE(at, std::string::npos);
            raw.replace(at, c.held.size(), c.held);
            raw[29] = static_cast<char>(c.mark);
            std::ofstream(resultsFile, std::ios::binary | std::ios::trunc) << raw;
        }
        for (const PrintChoice choice : {PrintChoice::ParticipantList, PrintChoice::SelectedCertificate}) {
            SCOPED_TRACE(static_cast<int>(choice));
            RecordingDialogs dialogs;
            dialogs.choice = choice;
            exams::PrintContext context = contextOf("001");
            context.eventName = "Caf\xE9 \xE0 Br\xFC" "ck";
            exams::DRUCK(host, context, dialogs, {lodz, lodz});
            EXPECT_TRUE(dialogs.stops.empty()) << dialogs.stops.front();
            ASSERT_EQ(dialogs.prints.size(), 1u);

            const std::filesystem::path scratch = scratchFolder() / "TMPAPR.DBF";
            const std::string stored = fileBytes(scratch);
            ASSERT_GT(stored.size(), 29u);
            EXPECT_EQ(static_cast<unsigned char>(stored[29]), c.mark);
            EXPECT_NE(stored.find(c.held), std::string::npos);
            EXPECT_NE(stored.find(c.eventName), std::string::npos);
            // What the print shows of the scratch table.
            dbs::DbServer printed(dbs::OpenSpec{scratch});
            ASSERT_TRUE(printed.isOpen()) << printed.STATUS();
            bool found = false;
            for (printed.GOTOP(); !printed.eof(); printed.SKIP(1)) {
                const auto shown = [&](std::string_view field) {
                    return rt::tableTextToUtf8(rt::AllTrim(dbs::asText(printed.FIELDGET(field))), printed.textPage());
                };
                if (shown("NNAME") != "\xC5\x81\xC3\xB3\x64\xC5\xBA")  // "Łódź"
                    continue;
                found = true;
                EXPECT_EQ(shown("VANAME"), "Caf\xC3\xA9 a Br\xC3\xBC" "ck");
                if (choice == PrintChoice::ParticipantList)
                    EXPECT_EQ(shown("PRFBEZ"), "001 - Pr\xC3\xBC" "fung");
                else
                    EXPECT_EQ(shown("DRUBEZ"), "Reitabzeichen 4");
                EXPECT_EQ(shown("RICHTER1"), "Richter Eins");
            }
            EXPECT_TRUE(found);
        }
    }
}

// Events and exams tables another program keeps in code page 852: the list prints the event's
// and the exam's name with the letters those tables hold ("Łódź"), where before the print took
// their code-page-850 reading "Øód½" for program text: printed as such, or by the letters of a
// marked print ("Oód?"). A print of a page that lacks some of them shows their plain letters
// ("Lódz" in code page 850).
TEST_F(Printing, TheEventAndExamOfMarkedTablesPrintTheirLetters)
{
    const std::string lodz852 = "\x9D\xA2\x64\xAB";  // "Łódź" as code page 852 stores it
    const std::uint32_t record = addParticipant({"001", "0000000100", "Lodz", true, "1", "2001-03-07", kPassingGrades});
    std::filesystem::path resultsFile;
    {
        data::APR results(host);
        resultsFile = results.filePath();
        ASSERT_TRUE(record != 0);
    }
    const struct {
        bool resultsMarked;
        const char* shown;  // UTF-8
    } cases[] = {
        {false, "L\xC3\xB3" "dz"},
        {true, "\xC5\x81\xC3\xB3\x64\xC5\xBA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.resultsMarked)
            storeMarked(resultsFile, 0x64, {});
        RecordingDialogs dialogs;
        dialogs.choice = PrintChoice::ParticipantList;
        exams::PrintContext context = contextOf("001");
        context.eventName = rt::convert(lodz852, rt::CodePage::Oem850, rt::CodePage::Windows1252);
        context.eventPage = rt::TextPage{rt::CodePage::Oem850, 852};
        context.examName = context.eventName;
        context.examNamePage = context.eventPage;
        exams::DRUCK(host, context, dialogs, {record, record});
        EXPECT_TRUE(dialogs.stops.empty()) << dialogs.stops.front();
        ASSERT_EQ(dialogs.prints.size(), 1u);
        dbs::DbServer printed(dbs::OpenSpec{scratchFolder() / "TMPAPR.DBF"});
        ASSERT_TRUE(printed.isOpen()) << printed.STATUS();
        ASSERT_TRUE(printed.GOTO(1));
        for (const char* field : {"VANAME", "PRFBEZ"})
            EXPECT_EQ(rt::tableTextToUtf8(rt::AllTrim(dbs::asText(printed.FIELDGET(field))), printed.textPage()),
                      c.shown)
                << field;
    }
}

TEST_F(Printing, UnknownBadgeTypeGivesBlankCertificateTexts)
{
    addParticipant({"001", "0000000999", "Fremd", true});
    RecordingDialogs dialogs;
    dialogs.choice = PrintChoice::PassedCertificates;
    exams::DRUCK(host, contextOf("001"), dialogs, {0, 0});
    auto rows = reportRows({"NNAME", "KURZ", "PRFBEZ"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2]["NNAME"], "Fremd");
    EXPECT_EQ(rows[2]["KURZ"], "");
    EXPECT_EQ(rows[2]["PRFBEZ"], "");
}

// An exam whose judges, position labels and badge type another program stored with a letter
// of the table's code page that Windows-1252 lacks (the dotless i of "Yıldız") prints its
// lists and certificates with them as the tables hold them, the event's LK judge in an empty
// slot too.
TEST_F(Printing, TextsStoredWithALetterWindows1252LacksArePrintedAsTheTablesHoldThem)
{
    const auto held = [](std::string_view oem) {
        return rt::convert(oem, rt::CodePage::Oem850, rt::CodePage::Windows1252);
    };
    exams::PrintContext context;
    {
        data::PRSTAMM exams(host);
        exams.SETORDER(2);
        ASSERT_TRUE(exams.SEEK(dbs::FieldValue(std::string(kEvent) + "001")));
        const std::uint32_t exam = exams.RECNO();
        storeAsOtherProgram(exams, exam, "RICHTER1", "Jan Y\xD5ld\xD5z");
        storeAsOtherProgram(exams, exam, "FELD1", "Bas\xD5s");
        ASSERT_TRUE(exams.GOTO(exam));
        context = contextOf("001");
        context.eventLkJudge = {held("Jan Y\xD5ld\xD5z"), dbs::sourceOf(exams)};
    }
    {
        data::ABZEICHENTYP types(host);
        for (types.GOTOP(); !types.eof() && types.ID() != "0000000100"; types.SKIP())
            ;
        ASSERT_FALSE(types.eof());
        storeAsOtherProgram(types, types.RECNO(), "BEZEICH", "Reitabzeichen Y\xD5ld\xD5z");
    }
    struct Case {
        PrintChoice choice;
        bool certificate;
    } cases[] = {{PrintChoice::ResultList, false}, {PrintChoice::PassedCertificates, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.certificate ? "certificate" : "list");
        RecordingDialogs dialogs;
        dialogs.choice = c.choice;
        exams::DRUCK(host, context, dialogs, {meier, 0});
        EXPECT_EQ(dialogs.stops, std::vector<std::string>{});
        EXPECT_EQ(dialogs.prints.size(), 1u);
        const auto rows = reportRows({"RICHTER1", "RICHTER2", "HEAD1", "PRFBEZ"});
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].at("RICHTER1"), held("Jan Y\xD5ld\xD5z"));
        EXPECT_EQ(rows[0].at("RICHTER2"), held("Jan Y\xD5ld\xD5z"));
        EXPECT_EQ(rows[0].at("HEAD1"), held("Bas\xD5s"));
        if (c.certificate) {
            EXPECT_EQ(rows[0].at("PRFBEZ"), held("Reitabzeichen Y\xD5ld\xD5z"));
        }
    }
}

// A text the print's scratch table refuses stops the print with the refusal, which names the
// table once.
TEST_F(Printing, ARefusedTextStopsThePrintNamingTheScratchTableOnce)
{
    exams::PrintContext context = contextOf("001");
    context.eventLkJudge = {"Euro \x80 Richter"};  // a letter code page 850 lacks, typed
    RecordingDialogs dialogs;
    dialogs.choice = PrintChoice::ResultList;
    exams::DRUCK(host, context, dialogs, {meier, 0});
    ASSERT_EQ(dialogs.stops.size(), 1u);
    EXPECT_NE(dialogs.stops[0].find("TMPAPR.DBF: "), std::string::npos) << dialogs.stops[0];
    EXPECT_EQ(dialogs.stops[0].find("TMPAPR.DBF: TMPAPR.DBF"), std::string::npos) << dialogs.stops[0];
    EXPECT_TRUE(dialogs.prints.empty());
}

}  // namespace
}  // namespace velm::test
