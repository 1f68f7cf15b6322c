/*
 * Checks how the judges of the active event are read from the exams table: the list without
 * repeats, the two default judges, and the judges of one badge type. Each test gets its own
 * folders, a data host and a shell state that both carry event S000000001. Exams are written as
 * real records first, then the shell functions read them back through the host and leave their
 * results in the state, where the tests compare them. Record order matters throughout, because
 * which exam comes first or last decides the defaults.
 */
#include "shell/active_event_judges.h"
#include "data/data_host.h"
#include "data/prstamm.h"
#include "support/refused_open.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velm::test {
namespace {

// One record to write. An entry's index in judges picks its slot, so an empty pair keeps a later
// judge in slot 3; more than three entries would run past the field name arrays in addExams.
struct Exam {
    std::string event;
    std::string badgeType;
    std::vector<std::pair<std::string, std::string>> judges;  // slots 1..3: name, number
};

class ActiveEventJudges : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        host = std::make_unique<data::FixedDataHost>(dataFolder(), "S000000001");
        state._CVANUMMER = "S000000001";
    }
    // Appends the exams in the given order, so the first one becomes record 1 in an empty table. A
    // failed ASSERT_TRUE here leaves only this helper; the calling test goes on.
    void addExams(const std::vector<Exam>& exams)
    {
        data::PRSTAMM table(*host);
        for (const Exam& exam : exams) {
            ASSERT_TRUE(table.APPEND());
            EXPECT_TRUE(table.VANUM(exam.event));
            EXPECT_TRUE(table.ID(exam.badgeType));
            static const char* names[] = {"RICHTER1", "RICHTER2", "RICHTER3"};
            static const char* numbers[] = {"RIRPNR1", "RIRPNR2", "RIRPNR3"};
            for (std::size_t slot = 0; slot < exam.judges.size(); ++slot) {
                EXPECT_TRUE(table.FIELDPUT(names[slot], dbs::FieldValue(exam.judges[slot].first)));
                EXPECT_TRUE(table.FIELDPUT(numbers[slot], dbs::FieldValue(exam.judges[slot].second)));
            }
            EXPECT_TRUE(table.COMMIT());
            EXPECT_TRUE(table.UNLOCK());
        }
    }

    // Each name of the list as the exams table gives it: read from that table, so that the
    // exam dialog's boxes show it in the table's code page.
    static void expectReadFromExams(const std::vector<shell::JudgeEntry>& list)
    {
        // An empty list passes, so callers compare the contents separately.
        for (const shell::JudgeEntry& judge : list) {
            EXPECT_TRUE(judge.from.has_value()) << judge.name;
            EXPECT_EQ(judge.page(), rt::TextPage(rt::CodePage::Oem850)) << judge.name;
        }
    }

    // Built in SetUp rather than at construction, because it needs dataFolder() after the base
    // fixture has been set up.
    std::unique_ptr<data::FixedDataHost> host;
    shell::ShellState state;
};

TEST_F(ActiveEventJudges, ListAndDefaultJudgesFollowTheExamsOfTheActiveEvent)
{
    struct Case {
        const char* what;
        std::vector<Exam> exams;
        std::vector<shell::JudgeEntry> list;
        std::string lk, lkNumber, standard, standardNumber;
    };
    // In these cases the LK judge is the last named slot 2 and the standard judge the first named
    // slot 1, both in record order. With Anna, Bert and then Anna B., Carl, Dora, that gives Carl
    // and Anna. A judge in slot 3 joins the list but becomes no default.
    const std::vector<Case> cases = {
        // An event without judges keeps none of an event read before.
        {"no exams: empty list, no defaults", {}, {}, "", "", "", ""},
        {"same number twice: listed once under its first name",
         {{"S000000001", "0000000001", {{"Anna", "1000001"}, {"Bert", "1000002"}}},
          {"S000000001", "0000000002", {{"Anna B.", "1000001"}, {"Carl", "1000003"}, {"Dora", "1000004"}}}},
         {{"Anna", "1000001"}, {"Bert", "1000002"}, {"Carl", "1000003"}, {"Dora", "1000004"}},
         "Carl",
         "1000003",
         "Anna",
         "1000001"},
        {"number without name is ignored; short numbers match trimmed",
         {{"S000000001", "0000000001", {{"", "1000001"}, {"Bert", "12"}}},
          {"S000000001", "0000000001", {{"Bert", "12"}}}},
         {{"Bert", "12"}},
         "Bert",
         "12",
         "Bert",
         "12"},
        {"judges without a number are told apart by name",
         {{"S000000001", "0000000001", {{"Anna", ""}, {"Bert", ""}, {"Anna", ""}}}},
         {{"Anna", ""}, {"Bert", ""}},
         "Bert",
         "",
         "Anna",
         ""},
        {"exams in record order, not in badge-type order",
         {{"S000000001", "0000000002", {{"Anna", "1"}, {"Bert", "2"}}},
          {"S000000002", "0000000001", {{"Fremd", "7"}, {"Fremd LK", "8"}}},
          {"S000000001", "0000000001", {{"Carl", "3"}, {"Dora", "4"}}}},
         {{"Anna", "1"}, {"Bert", "2"}, {"Carl", "3"}, {"Dora", "4"}},
         "Dora",
         "4",
         "Anna",
         "1"},
        {"other events never contribute",
         {{"S000000002", "0000000001", {{"Fremd", "7"}, {"Fremd LK", "8"}}},
          {"S000000001", "0000000001", {{"", ""}, {"", ""}, {"Dritter", "3"}}}},
         {{"Dritter", "3"}},
         "",
         "",
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the exams of the previous case, which would otherwise stay in the table. The
        // folder itself goes too, so it has to be created again.
        std::filesystem::remove_all(dataFolder());
        std::filesystem::create_directories(dataFolder());
        addExams(c.exams);
        // Stale values that must be overwritten even when the event has no judges. The list also
        // survives from case to case in the shared state, so it has to be rebuilt as well.
        state._RILK = "alt LK";
        state._RILKPRNUM = "9";
        state._RISTD = "alt Std";
        state._RISTDPRNUM = "8";
        shell::GETRICHTERLK(state, *host);
        shell::GETRICHTERSTANDARD(state, *host);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(state._ARICHTERVA.has_value());
        EXPECT_EQ(*state._ARICHTERVA, c.list);
        expectReadFromExams(*state._ARICHTERVA);
        EXPECT_EQ(state._RILK, c.lk);
        EXPECT_EQ(state._RILKPRNUM, c.lkNumber);
        EXPECT_EQ(state._RISTD, c.standard);
        EXPECT_EQ(state._RISTDPRNUM, c.standardNumber);
    }
}

TEST_F(ActiveEventJudges, JudgesOfTheFirstExamOfABadgeType)
{
    addExams({{"S000000002", "0000000005", {{"Fremd", "1"}, {"Fremd LK", "8"}}},
              {"S000000001", "0000000005", {{"Erste", "1"}, {"", ""}, {"Dritte", "3"}}},
              {"S000000001", "0000000005", {{"Zweite Pruefung", "1"}, {"Event LK", "9"}}}});
    state._RILK = "alt LK";  // read before: the exams as stored now give the event's LK
    const auto judges = shell::GETRICHTER(state, *host, 5);
    ASSERT_EQ(judges.size(), 1u);
    // Badge type 5 matches the stored "0000000005". Record 1 belongs to another event, so record 2
    // is used; its empty slot 2 is filled with the event's LK judge, which comes from record 3.
    EXPECT_EQ(judges[0], (std::vector<std::string>{"Erste", "Event LK", "Dritte"}));
    EXPECT_EQ(state.NDRUCKPRRECNO, 2u);

    // Cleared so that the 2 left by the call above cannot be mistaken for a result. With no exam
    // of type 6, the answer is one row of two "XX" entries and the record number stays untouched.
    state.NDRUCKPRRECNO = 0;
    EXPECT_EQ(shell::GETRICHTER(state, *host, 6), (std::vector<std::vector<std::string>>{{"XX", "XX"}}));
    EXPECT_EQ(state.NDRUCKPRRECNO, 0u);
}

TEST_F(ActiveEventJudges, AnExamsTableThatCanOnlyBeReadGivesTheSameJudges)
{
    addExams({{"S000000001", "0000000005", {{"Erste", "1"}, {"Zweite", "2"}}}});
    // Set up only after addExams, which has to write to the table. From here until the end of the
    // test, opening the file for writing is refused, so the judges must come through a read-only
    // open.
    RefusedOpen readOnly("APRSTAMM.DBF", rt::FileOp::OpenForWrite);
    rt::ScopedFaultInjector faults(readOnly);
    shell::GETRICHTERLK(state, *host);
    shell::GETRICHTERSTANDARD(state, *host);
    ASSERT_TRUE(state._ARICHTERVA.has_value());
    EXPECT_EQ(*state._ARICHTERVA, (std::vector<shell::JudgeEntry>{{"Erste", "1"}, {"Zweite", "2"}}));
    expectReadFromExams(*state._ARICHTERVA);
    EXPECT_EQ(state._RILK, "Zweite");
    EXPECT_EQ(state._RISTD, "Erste");
}

TEST_F(ActiveEventJudges, ChosenJudgeIsAddedUnlessItsNumberIsListed)
{
    state._ARICHTERVA = std::vector<shell::JudgeEntry>{{"Anna", "1000001"}};
    // True means the number was already listed: the different name is ignored and nothing is
    // added. False means the judge was new and has been appended.
    EXPECT_TRUE(shell::CHECKRICHTERARRAY(state, "Andere Anna", "1000001"));
    EXPECT_FALSE(shell::CHECKRICHTERARRAY(state, "Bert", "1000002"));
    EXPECT_EQ(*state._ARICHTERVA, (std::vector<shell::JudgeEntry>{{"Anna", "1000001"}, {"Bert", "1000002"}}));
}

}  // namespace
}  // namespace velm::test
