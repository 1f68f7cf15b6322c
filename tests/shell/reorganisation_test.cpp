#include "shell/reorganisation.h"
#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/data_host.h"
#include "data/prstamm.h"
#include "data/table_damage.h"
#include "data/vastamm.h"
#include "exams/model/exam_definition.h"
#include "exams/model/stored_grades.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/os_file.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/table_internal.h"
#include "shell/check_tables.h"
#include "shell/velm_shell_window.h"
#include "older_tables.h"
#include "shell_test_support.h"
#include "support/child_process.h"
#include "support/fault_plan.h"
#include "support/rows_without_keys.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

TEST(ReorgGrades, GradeFieldsAreNormalised)
{
    // nullptr: the text is no grade the result window reads, and stays as stored.
    struct Case {
        const char* stored;
        const char* oneDecimal;
        const char* whole;
    };
    const Case cases[] = {
        {"7", "7.0", "7"},
        {"6.75", "6.8", "7"},
        {"8.25", "8.3", "8"},
        {"7.5", "7.5", "8"},
        // Written by another program: read as the result window reads and shows it.
        {"7,5", "7.5", "8"},
        {"6,75", "6.8", "7"},
        {" 8,0", "8.0", "8"},
        {"0", "", ""},
        {"", "", ""},
        {"true", "true", "true"},
        {"false   ", "false   ", "false   "},
        // Texts the window counts as no grade are not made into one.
        {"7.5.3", nullptr, nullptr},
        {"7..5", nullptr, nullptr},
        {"4.4.9", nullptr, nullptr},
        {"!!XRW!!", nullptr, nullptr},
        {"!!XRW!!7", nullptr, nullptr},
        {"!XTV", nullptr, nullptr},
        {"12", nullptr, nullptr},
        {"-3", nullptr, nullptr},
        {"abc", nullptr, nullptr},
    };
    const auto expected = [](const char* text) {
        return text ? std::optional<std::string>(text) : std::nullopt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(shell::normalisedGrade(c.stored, 1, 10), expected(c.oneDecimal));
        EXPECT_EQ(shell::normalisedGrade(c.stored, 0, 10), expected(c.whole));
    }
    // A band type's highest grade is 6: a 7 is no grade there.
    EXPECT_EQ(shell::normalisedGrade("6", 0, 6), std::optional<std::string>("6"));
    EXPECT_EQ(shell::normalisedGrade("7", 0, 6), std::nullopt);
    EXPECT_TRUE(shell::gradedInWholeNumbers("0000000194"));
    EXPECT_FALSE(shell::gradedInWholeNumbers("0000000196"));
}

class Reorganisation : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        {
            BoxRecorder boxes;
            ASSERT_TRUE(shell::runStartupCheck(*window));
        }
        host = std::make_unique<data::FixedDataHost>(dataFolder(), "S000000001");
        data::VASTAMM events(*host);
        ASSERT_TRUE(events.APPEND());
        EXPECT_TRUE(events.VANUM("S000000002"));
        EXPECT_TRUE(events.DELETE());
        EXPECT_TRUE(events.COMMIT());
        EXPECT_TRUE(events.UNLOCK());
        data::VASTAMMLOC active(*host);
        ASSERT_TRUE(active.APPEND());
        EXPECT_TRUE(active.DELETE());
        EXPECT_TRUE(active.COMMIT());
        EXPECT_TRUE(active.UNLOCK());
        data::APR results(*host);
        for (const char* badgeType : {"0000000001", "0000000194"}) {
            ASSERT_TRUE(results.APPEND());
            EXPECT_TRUE(results.ID(badgeType));
            EXPECT_TRUE(results.FELD1("7"));
            EXPECT_TRUE(results.FELD2("6.75"));
            EXPECT_TRUE(results.FELD3("0"));
            EXPECT_TRUE(results.FELD5("true"));
            EXPECT_TRUE(results.FELD10("7.77"));
            EXPECT_TRUE(results.COMMIT());
            EXPECT_TRUE(results.UNLOCK());
        }
    }
    // Exam 001 of badge type 101 by "BASIS": Dressur, Springen, Theorie and their average.
    void addBasisExam()
    {
        data::PRSTAMM exams(*host);
        ASSERT_TRUE(exams.APPEND());
        EXPECT_TRUE(exams.VANUM("S000000001") && exams.PRNUM("001") && exams.ID("0000000101") &&
                    exams.NOFOL("BASIS"));
        int p = 0;
        for (const char* label : {"Dressur", "Springen", "Theorie", "Durchschnitt"})
            EXPECT_TRUE(exams.FIELDPUT("FELD" + std::to_string(++p), dbs::FieldValue(std::string(label))));
        EXPECT_TRUE(exams.COMMIT() && exams.UNLOCK());
    }

    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    std::unique_ptr<data::FixedDataHost> host;
};

TEST_F(Reorganisation, NoChangesNothing)
{
    BoxRecorder boxes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
    EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Declined);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(data::VASTAMM(*host).LASTREC(), 2u);
}

TEST_F(Reorganisation, PacksTheTablesNormalisesTheGradesAndChecksAgain)
{
    BoxRecorder boxes;
    EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.front().text, shell::kReorgQuestion);
    EXPECT_EQ(boxes.boxes.back().text, shell::kReorgDone);
    EXPECT_EQ(data::VASTAMM(*host).LASTREC(), 1u);
    EXPECT_EQ(data::VASTAMMLOC(*host).LASTREC(), 2u);  // the active-event table is not packed

    data::APR results(*host);
    EXPECT_EQ(results.ORDERCOUNT(), 2);
    results.SETORDER(0);
    results.GOTOP();
    EXPECT_EQ(rt::RTrim(results.FELD1()), "7.0");
    EXPECT_EQ(rt::RTrim(results.FELD2()), "6.8");
    EXPECT_EQ(rt::RTrim(results.FELD3()), "");
    EXPECT_EQ(rt::RTrim(results.FELD5()), "true");
    EXPECT_EQ(rt::RTrim(results.FELD10()), "7.77");
    results.SKIP(1);
    EXPECT_EQ(rt::RTrim(results.FELD1()), "7");
    EXPECT_EQ(rt::RTrim(results.FELD2()), "7");
}

// A grade another program changed ("7,5") in a row whose stored average was worked out
// from the old grade: the reorganisation writes the average the result window shows (and
// the lists and the report file print what is stored), and names every participant whose
// stored decision the grades do not give, rewritten or not, leaving the stored decision as it is.
TEST_F(Reorganisation, TheAverageIsWrittenAsTheResultWindowComputesItAndChangedDecisionsAreNamed)
{
    addBasisExam();
    const struct {
        const char* lastName;
        std::array<const char*, 4> stored;  // FELD1 .. FELD4, the average at 4
        bool passed;
        const char* average;  // after the reorganisation
    } rows[] = {
        {"Kurz", {"6", "7,5", "5", "5.3"}, false, "6.2"},  // now above the minimum 6: named
        {"Lang", {"6", "7,5", "6.9", "6.0"}, true, "6.8"},  // passed either way
        {"Leer", {"", "", "", "7.0"}, false, ""},           // no grades, no average
        // Nothing to rewrite, yet stored as passed while the grades give no pass (the
        // minimums changed since): named as well.
        {"Alt", {"4.0", "7.5", "4.0", "5.2"}, true, "5.2"},
    };
    std::vector<std::uint32_t> records;
    {
        data::APR results(*host);
        for (const auto& row : rows) {
            ASSERT_TRUE(results.APPEND());
            EXPECT_TRUE(results.VANUM("S000000001") && results.PRNUM("001") && results.ID("0000000101") &&
                        results.NNAME(row.lastName) && results.VNAME("Karl") && results.BESTANDEN(row.passed));
            for (int p = 1; p <= 4; ++p)
                EXPECT_TRUE(results.FIELDPUT("FELD" + std::to_string(p), dbs::FieldValue(std::string(row.stored[p - 1]))));
            EXPECT_TRUE(results.COMMIT() && results.UNLOCK());
        }
    }
    BoxRecorder boxes;
    EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text,
              std::string(shell::kReorgDone) + "\n\n" + std::string(shell::kReorgDecisionsIntro) +
                  "\nPr\xFC" "fung 001: Kurz, Karl (gespeichert: nicht bestanden, nach den Noten: bestanden)"
                  "\nPr\xFC" "fung 001: Alt, Karl (gespeichert: bestanden, nach den Noten: nicht bestanden)\n" +
                  std::string(shell::kReorgDecisionsWayText));

    const exams::ExamDefinition exam = exams::readExamDefinition(*host, "001");
    data::APR results(*host);
    results.SETORDER(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lastName);
        bool found = false;
        for (results.GOTOP(); !results.eof() && !found; results.SKIP(1))
            found = rt::AllTrim(results.NNAME()) == row.lastName;
        ASSERT_TRUE(found);
        results.SKIP(-1);
        EXPECT_EQ(rt::AllTrim(results.FELD2()), row.stored[1][0] ? "7.5" : "");
        EXPECT_EQ(rt::AllTrim(results.FELD4()), row.average);
        EXPECT_EQ(exams::readAsWindow(exam, exams::readGradeRecord(results)).average, row.average);
        EXPECT_EQ(results.BESTANDEN(), row.passed);
    }
}

// Texts another program stored that the result window counts as no grade ("7.5.3", a marker)
// are neither made into grades nor emptied: they stay as stored, count for nothing in the
// average written, and the participant is named with them after the reorganisation.
TEST_F(Reorganisation, TextsThatAreNoGradeStayAsStoredAndAreNamed)
{
    addBasisExam();
    {
        data::APR results(*host);
        ASSERT_TRUE(results.APPEND());
        EXPECT_TRUE(results.VANUM("S000000001") && results.PRNUM("001") && results.ID("0000000101") &&
                    results.NNAME("Marke") && results.VNAME("Karl") && results.FELD1("7,0") &&
                    results.FELD2("7.5.3") && results.FELD3("!!XRW!!") && results.FELD4("7.0"));
        EXPECT_TRUE(results.COMMIT() && results.UNLOCK());
    }
    BoxRecorder boxes;
    EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
    ASSERT_FALSE(boxes.boxes.empty());
    const std::string& text = boxes.boxes.back().text;
    EXPECT_NE(text.find(std::string(shell::kReorgDecisionsIntro)), std::string::npos) << text;
    EXPECT_NE(text.find("Marke, Karl ("), std::string::npos) << text;
    EXPECT_NE(text.find("keine Note: Springen \x84" "7.5.3\x93, Theorie \x84!!XRW!!\x93)"), std::string::npos) << text;

    data::APR results(*host);
    results.SETORDER(0);
    results.GOTOP();
    while (!results.eof() && rt::AllTrim(results.NNAME()) != "Marke")
        results.SKIP(1);
    ASSERT_FALSE(results.eof());
    EXPECT_EQ(rt::AllTrim(results.FELD1()), "7.0");
    EXPECT_EQ(rt::AllTrim(results.FELD2()), "7.5.3");
    EXPECT_EQ(rt::AllTrim(results.FELD3()), "!!XRW!!");
    EXPECT_EQ(rt::AllTrim(results.FELD4()), "7.0");
}

// A participant so named whose name another program stored with a letter of the results
// table's code page that Windows-1252 lacks (the dotless i) is named as the table holds him.
TEST_F(Reorganisation, AChangedDecisionNamesTheParticipantAsTheResultsTableHoldsHim)
{
    {
        data::PRSTAMM exams(*host);
        ASSERT_TRUE(exams.APPEND());
        EXPECT_TRUE(exams.VANUM("S000000001") && exams.PRNUM("001") && exams.ID("0000000101") &&
                    exams.NOFOL("BASIS") && exams.FELD1("Dressur"));
        EXPECT_TRUE(exams.COMMIT() && exams.UNLOCK());
        data::APR results(*host);
        ASSERT_EQ(results.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(results.APPEND());
        EXPECT_TRUE(results.VANUM("S000000001") && results.PRNUM("001") && results.ID("0000000101") &&
                    results.VNAME("Karl") && results.FELD1("4.0") && results.BESTANDEN(true));
        const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(results.putCopiedField(results.FIELDPOS("NNAME"), dbs::FieldValue(held)));  // another program
        EXPECT_TRUE(results.COMMIT() && results.UNLOCK());
    }
    BoxRecorder boxes;
    EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes.back().shownText().find("Pr\xC3\xBC" "fung 001: Y\xC4\xB1ld\xC4\xB1z, Karl (gespeichert"),
              std::string::npos)
        << boxes.boxes.back().shownText();
}

// The scratch folder Velm cannot write at the start (the check stopped) nor now: the check the
// reorganisation ends with could not run either, so nothing is packed, created or written, and
// the box says so with why and the way on, and no word of success.
TEST_F(Reorganisation, ACheckThatCannotRunLeavesEveryFileAsItIsAndSaysSo)
{
    const fs::path scratch = rt::scratchFolder();
    fs::remove_all(scratch);
    { std::ofstream(scratch) << "x"; }
    auto started = shellWindowOn(dataFolder(), programFolder());
    {
        BoxRecorder boxes;
        ASSERT_FALSE(shell::runStartupCheck(*started)) << boxes.captionsAndTexts();
    }
    const auto before = folderBytes(dataFolder());
    BoxRecorder boxes;
    EXPECT_EQ(shell::DOREORG(*started), shell::ReorgOutcome::TablesUnusable);
    const std::string said = boxes.captionsAndTexts();
    ASSERT_EQ(boxes.boxes.size(), 2u) << said;
    EXPECT_EQ(boxes.boxes[1].text, shell::reorgNotBegunText(*shell::scratchFolderRefusal())) << said;
    EXPECT_NE(said.find(scratch.string()), std::string::npos) << said;
    EXPECT_EQ(said.find(shell::kReorgDone), std::string::npos) << said;
    EXPECT_EQ(said.find("sind reorganisiert"), std::string::npos) << said;
    EXPECT_TRUE(folderBytes(dataFolder()) == before) << "the reorganisation wrote although its check could not run";
    fs::remove(scratch);
}

TEST_F(Reorganisation, ATableInUsePacksNone)
{
    dbs::DbServer holder(dbs::OpenSpec{dbs::existingOrGiven(dataFolder() / "Abztyp.dbf")});
    ASSERT_TRUE(holder.isOpen());
    BoxRecorder boxes;
    EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::TablesInUse);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    const std::string& text = boxes.boxes[1].text;
    EXPECT_NE(text.find("verwendet werden:\nAbztyp.dbf: in Benutzung an einem anderen Arbeitsplatz"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("in use"), std::string::npos) << text;  // German only, not the engine's words
    EXPECT_EQ(data::VASTAMM(*host).LASTREC(), 2u);
}

// Another station that starts working while the reorganisation runs (a real process): it
// waits until the reorganisation holds the badge-type table, then keeps trying to open it.
// It gets in only once that table has been packed, so the reorganisation is never left
// half done.
// Stops this process at its first change to a file of the table `stem` names ("Abztyp")
// until `resume` is sent. The reorganisation holds every table before it packs the first,
// so at that change the table is held, whatever the order of the packs; the station that
// knocks sees it held there however slowly a loaded machine runs either process.
class PauseAtFirstChange : public rt::FaultInjector {
public:
    PauseAtFirstChange(std::string stem, const Signal& resume) : stem_(rt::Upper(stem)), resume_(resume) {}

    std::optional<rt::Error> before(rt::FileOp op, const fs::path& path) override
    {
        if (!paused_ && FaultPlan::changesFiles(op) && rt::Upper(path.filename().string()).starts_with(stem_)) {
            paused_ = true;
            resumed_ = resume_.wait(kPatienceMs);
        }
        return std::nullopt;
    }
    bool paused() const { return paused_; }
    bool resumed() const { return resumed_; }

private:
    std::string stem_;
    const Signal& resume_;
    bool paused_ = false;
    bool resumed_ = false;
};

TEST_F(Reorganisation, StationKnockingDuringTheReorganisationGetsInOnlyAfterItsTableIsPacked)
{
    {
        data::ABZEICHENTYP types(*host);
        ASSERT_TRUE(types.APPEND());
        EXPECT_TRUE(types.DELETE());
        EXPECT_TRUE(types.COMMIT());
        EXPECT_TRUE(types.UNLOCK());
    }
    const std::uint32_t before = data::ABZEICHENTYP(*host).LASTREC();
    const fs::path badgeTypes = *dbs::findFile(dataFolder() / "Abztyp.dbf");
    Signal go, seen, end;
    const pid_t station = spawn([&] {
        if (!go.wait())
            return 2;
        auto probe = rt::OsFile::open(badgeTypes, rt::OpenMode::ReadOnly);
        if (!probe)
            return 3;
        // The reorganisation waits at its first change to the table until this station
        // has seen the table held (or gives up after the patience).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        for (;;) {
            const auto held = probe->isLockedByOther(xbase::lockscheme::kInUse, 1, false);
            if (held && *held)
                break;
            if (std::chrono::steady_clock::now() > giveUp)
                return 4;
        }
        seen.send();
        while (std::chrono::steady_clock::now() < giveUp) {
            dbs::DbServer table(dbs::OpenSpec{badgeTypes});
            if (table.isOpen())
                return table.LASTREC() != before - 1 ? 6 : end.wait() ? 0 : 5;
        }
        return 1;
    });
    BoxRecorder boxes([&](const gui::MessageBoxRequest& request) {
        if (request.text == shell::kReorgQuestion)
            go.send();
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    PauseAtFirstChange pause("Abztyp", seen);
    {
        rt::ScopedFaultInjector pausing(pause);
        EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
    }
    end.send();
    EXPECT_EQ(waitFor(station), 0);  // 6: the station got in before the pack
    EXPECT_TRUE(pause.paused() && pause.resumed());
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.text.find("Nicht alle"), std::string::npos) << box.text;
    EXPECT_EQ(data::ABZEICHENTYP(*host).LASTREC(), before - 1);
}

TEST_F(Reorganisation, ADamagedTableIsNamedAsDamagedAndNothingIsPacked)
{
    const fs::path badgeTypes = *dbs::findFile(dataFolder() / "Abztyp.dbf");
    {
        std::fstream file(badgeTypes, std::ios::in | std::ios::out | std::ios::binary);
        file.put(static_cast<char>(60));  // no dBase version byte
    }
    BoxRecorder boxes;
    EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::TablesUnusable);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    const std::string& text = boxes.boxes[1].text;
    EXPECT_NE(text.find("besch\xE4"
                        "digt sind:\n" +
                        badgeTypes.filename().string()),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("version byte"), std::string::npos) << text;  // German only, not the engine's words
    EXPECT_EQ(text.find("verwendet"), std::string::npos) << text;
    EXPECT_EQ(data::VASTAMM(*host).LASTREC(), 2u);
}

// A header that counts one record more than the file holds: the reorganisation offers the
// repair (its question after the reorganisation's own), backs the table up, and packs it.
// The repair is asked for once: the start-up check the reorganisation runs at its end does
// not ask again for a repair declined moments before.
TEST_F(Reorganisation, ATableCountingRecordsItsFileDoesNotHoldIsRepairedAfterTheQuestion)
{
    const fs::path badgeTypes = *dbs::findFile(dataFolder() / "Abztyp.dbf");
    std::string original;
    {
        std::ifstream in(badgeTypes, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string damaged = original;
    damaged[4] = static_cast<char>(static_cast<unsigned char>(damaged[4]) + 1);
    {
        std::ofstream out(badgeTypes, std::ios::binary | std::ios::trunc);
        out << damaged;
    }
    for (const bool repair : {false, true}) {
        SCOPED_TRACE(repair ? "repaired" : "declined");
        BoxRecorder boxes([repair](const gui::MessageBoxRequest& request) {
            if (request.buttons != gui::MsgButtons::YesNo)
                return gui::MsgAnswer::Ok;
            const bool repairQuestion = request.text.find("repariert werden") != std::string::npos;
            return !repairQuestion || repair ? gui::MsgAnswer::Yes : gui::MsgAnswer::No;
        });
        EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
        const auto asked = std::count_if(boxes.boxes.begin(), boxes.boxes.end(), [&](const auto& box) {
            return box.text.find(badgeTypes.filename().string() +
                                 " ist besch\xE4"
                                 "digt") != std::string::npos;
        });
        EXPECT_EQ(asked, 1) << boxes.captionsAndTexts();
        const fs::path backup = badgeTypes.string() + ".1.bak";
        if (!repair) {
            EXPECT_FALSE(fs::exists(backup));
            // Named with the way to its repair.
            const bool named = std::any_of(boxes.boxes.begin(), boxes.boxes.end(), [&](const auto& box) {
                return box.text.find("Nicht alle Tabellen") != std::string::npos &&
                       box.text.find(badgeTypes.filename().string()) != std::string::npos &&
                       box.text.find(data::kRepairWayText) != std::string::npos;
            });
            EXPECT_TRUE(named);
            // No word of success after that failure.
            const bool done = std::any_of(boxes.boxes.begin(), boxes.boxes.end(),
                                          [](const auto& box) { return box.text == shell::kReorgDone; });
            EXPECT_FALSE(done) << boxes.captionsAndTexts();
            continue;
        }
        ASSERT_TRUE(fs::exists(backup));
        std::ifstream in(backup, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
        EXPECT_FALSE(data::ABZEICHENTYP(*host).isDamaged());
    }
}

// Rows another dBase tool appended to the exams, without their keys: the reorganisation looks
// at its tables as the start does, so it names the exams as damaged and offers the repair
// before it packs them (the repair backs the table up first); afterwards the exams' index
// holds every row.
TEST_F(Reorganisation, ATableWhoseIndexLacksRowsIsRepairedAfterTheQuestionAndThenPacked)
{
    const fs::path exams = *dbs::findFile(dataFolder() / "APRSTAMM.DBF");
    appendWithoutKeys(exams, 2, "VANUM", [](int) { return std::string("S000000001"); });
    BoxRecorder boxes;  // answers Yes
    EXPECT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
    const auto says = [&boxes](const std::string& part) {
        return std::any_of(boxes.boxes.begin(), boxes.boxes.end(),
                           [&part](const auto& box) { return box.text.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(says(exams.filename().string() + " ist besch\xE4" "digt:\n"));
    EXPECT_TRUE(says(" Datens\xE4tze, 2 fehlen"));
    EXPECT_FALSE(says("Nicht alle Tabellen"));
    EXPECT_TRUE(fs::exists(exams.string() + ".1.bak"));
    data::PRSTAMM packed(*host);
    ASSERT_TRUE(packed.isOpen()) << packed.STATUS();
    const auto checked = packed.checkForDamage();
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_TRUE(checked->sound()) << checked->damage;
    EXPECT_EQ(packed.LASTREC(), 2u);
}

}  // namespace
}  // namespace velm::test
