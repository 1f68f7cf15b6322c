// Finding competitions in PR.DBF, one file for all events: by the full key of order 1, and
// by a scope on the event's VNR.

#include "data/tournament/competition_key.h"
#include "data/tournament/team_number.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

namespace velm::data::tournament {
namespace {

class Competitions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(createIfMissing(*findTable("PR"), folder_.path(), ""));
        table_ = std::make_unique<dbs::DbServer>(dbs::OpenSpec{folder_ / "PR.DBF"});
        // Two events with the same competition numbers; competition 5 divided in one of them.
        add("000000001", "05", " ", "Dressur A");
        add("000000001", "05", "1", "Dressur A Abt. 1");
        add("000000001", "12", " ", "Springen L");
        add("000000002", "05", " ", "Dressur A anderswo");
        ASSERT_TRUE(table_->SETORDER(1));
    }

    void add(const std::string& vnr, const std::string& prnr, const std::string& division,
             const std::string& name)
    {
        ASSERT_TRUE(table_->APPEND());
        EXPECT_TRUE(table_->FIELDPUT("VNR", dbs::FieldValue(vnr)));
        EXPECT_TRUE(table_->FIELDPUT("PRNR", dbs::FieldValue(prnr)));
        EXPECT_TRUE(table_->FIELDPUT("ABTLG", dbs::FieldValue(division)));
        EXPECT_TRUE(table_->FIELDPUT("PRFBEZ", dbs::FieldValue(name)));
        EXPECT_TRUE(table_->COMMIT());
        EXPECT_TRUE(table_->UNLOCK());
    }

    std::string name() const { return rt::AllTrim(dbs::asText(table_->FIELDGET("PRFBEZ"))); }

    test::TempDir folder_;
    std::unique_ptr<dbs::DbServer> table_;
};

TEST_F(Competitions, CompetitionFiveIsFoundOnlyAsZeroFiveWithItsDivision)
{
    auto key = competitionKey("S000000001", 5);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, "00000000105 ");
    ASSERT_TRUE(table_->SEEK(dbs::FieldValue(*key)));
    EXPECT_EQ(name(), "Dressur A");

    ASSERT_TRUE(table_->SEEK(dbs::FieldValue(*competitionKey("S000000001", 5, '1'))));
    EXPECT_EQ(name(), "Dressur A Abt. 1");
    ASSERT_TRUE(table_->SEEK(dbs::FieldValue(*competitionKey("T000000002", 5))));
    EXPECT_EQ(name(), "Dressur A anderswo");

    // The unpadded forms find nothing.
    EXPECT_FALSE(table_->SEEK(dbs::FieldValue(std::string("0000000015 "))));
    EXPECT_FALSE(table_->SEEK(dbs::FieldValue(std::string("000000001 5 "))));
}

// A competition another program stored as "5 " or " 5" is found under the number typed, and
// the form it is stored in is what its starters are filed under; "05" is taken first.
TEST_F(Competitions, AStoredNumberIsFoundInTheFormAnotherProgramWroteIt)
{
    add("000000003", "5 ", " ", "Dressur A fremd");
    add("000000003", " 7", "1", "Springen A fremd Abt. 1");
    add("000000003", "12", " ", "Springen L fremd");
    const std::string event = *competitionEventKey("S000000003");
    const struct {
        int number;
        const char* division;
        std::optional<std::string> stored;
        const char* name;
    } cases[] = {
        {5, " ", "5 ", "Dressur A fremd"},
        {7, "1", " 7", "Springen A fremd Abt. 1"},
        {12, " ", "12", "Springen L fremd"},
        {7, " ", std::nullopt, ""},
        {6, " ", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(seekNumberForms(*table_, event, *competitionNumber(c.number), c.division), c.stored);
        if (c.stored) {
            EXPECT_EQ(name(), c.name);
        }
    }
    // Where the event holds both forms, the two digits are taken (the commands that act on
    // the competition refuse it: seekCompetition).
    add("000000003", "05", " ", "Dressur A eigen");
    EXPECT_EQ(seekNumberForms(*table_, event, "05", " "), "05");
    EXPECT_EQ(name(), "Dressur A eigen");
    EXPECT_EQ(seekNumberForms(*table_, *competitionEventKey("S000000001"), "05", " "), "05");
    EXPECT_EQ(name(), "Dressur A");
}

TEST_F(Competitions, AScopeOnTheEventKeyShowsOnlyThatEventsCompetitions)
{
    const std::string event = *competitionEventKey("S000000001");
    ASSERT_TRUE(table_->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(event)));
    ASSERT_TRUE(table_->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(event)));
    std::vector<std::string> names;
    for (table_->GOTOP(); !table_->eof(); table_->SKIP())
        names.push_back(name());
    EXPECT_EQ(names, (std::vector<std::string>{"Dressur A", "Dressur A Abt. 1", "Springen L"}));
}

// The same records in PR.DBF and PR1.DBF, both keyed VNR+PRNR+ABTLG in order 1.
TEST(CompetitionEventScope, ShowsOneEventsCompetitionsAndRestoresTheOrderWhenItEnds)
{
    for (const char* className : {"PR", "PR1"}) {
        SCOPED_TRACE(className);
        test::TempDir folder;
        const TournamentTable& declared = *findTable(className);
        ASSERT_TRUE(createFromLayout(declared, folder.path(), ""));
        dbs::DbServer table(dbs::OpenSpec{*pathIn(declared, folder.path(), "")});
        const std::pair<const char*, const char*> rows[] = {
            {"000000002", "05"}, {"000000001", "12"}, {"000000001", "05"}, {"000000011", "05"}};
        for (const auto& [vnr, prnr] : rows) {
            ASSERT_TRUE(table.APPEND());
            EXPECT_TRUE(table.FIELDPUT("VNR", dbs::FieldValue(std::string(vnr))));
            EXPECT_TRUE(table.FIELDPUT("PRNR", dbs::FieldValue(std::string(prnr))));
            ASSERT_TRUE(table.COMMIT());
        }
        EXPECT_TRUE(table.UNLOCK());
        ASSERT_TRUE(table.SETORDER(0));
        auto walk = [&table] {
            std::vector<std::uint32_t> records;
            for (table.GOTOP(); !table.eof(); table.SKIP())
                records.push_back(table.RECNO());
            return records;
        };
        {
            CompetitionEventScope scope(table, "S000000001");
            ASSERT_TRUE(scope.status());
            EXPECT_EQ(table.RECNO(), 3u);  // on the event's first competition
            EXPECT_EQ(walk(), (std::vector<std::uint32_t>{3, 2}));
            EXPECT_EQ(*seekCompetition(table, "S000000001", 12), true);
            EXPECT_EQ(table.RECNO(), 2u);
            EXPECT_EQ(*seekCompetition(table, "S000000001", 5, '1'), false);
        }
        EXPECT_EQ(table.ORDERNUMBER(), 0);
        EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
        {
            CompetitionEventScope refused(table, "S00000001");
            EXPECT_TRUE(refused.status().is(rt::ErrorKind::Invalid));
            EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
        }
        EXPECT_TRUE(seekCompetition(table, "", 5).is(rt::ErrorKind::Invalid));
    }
}

// Another program stores competition 5 as "5 " (or " 5"): the look-up by number finds it in
// whichever form it stands, and its starters' keys are sought in every form.
TEST_F(Competitions, CompetitionFiveIsFoundInTheFormAnotherProgramStoredIt)
{
    add("000000003", "5 ", " ", "Dressur A fremd");
    add("000000003", " 5", "1", "Dressur A fremd Abt. 1");
    add("000000003", "12", " ", "Springen L fremd");
    const struct {
        int number;
        char division;
        const char* name;  // empty: not found
        const char* stored;
    } cases[] = {{5, ' ', "Dressur A fremd", "5 "},
                 {5, '1', "Dressur A fremd Abt. 1", " 5"},
                 {12, ' ', "Springen L fremd", "12"},
                 {5, '2', "", ""},
                 {1, ' ', "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + c.division);
        auto found = seekCompetition(*table_, "S000000003", c.number, c.division);
        ASSERT_TRUE(found) << found.error();
        EXPECT_EQ(*found, *c.name != '\0');
        if (*found) {
            EXPECT_EQ(name(), c.name);
            EXPECT_EQ(dbs::asText(table_->FIELDGET("PRNR")), c.stored);
        }
    }
    // The two-digit event still finds its own "05" and not the other event's "5 ".
    ASSERT_TRUE(*seekCompetition(*table_, "S000000001", 5));
    EXPECT_EQ(name(), "Dressur A");

    EXPECT_EQ(competitionNumberForms("5 "), (std::vector<std::string>{"5 ", "05", " 5"}));
    EXPECT_EQ(competitionNumberForms("05"), (std::vector<std::string>{"05", "5 ", " 5"}));
    EXPECT_EQ(competitionNumberForms("12"), (std::vector<std::string>{"12"}));
    EXPECT_EQ(competitionNumberForms("X "), (std::vector<std::string>{"X "}));
    EXPECT_EQ(seekNumberForms(*table_, "000000003", "05", " "), std::optional<std::string>("5 "));
    EXPECT_EQ(name(), "Dressur A fremd");
    EXPECT_EQ(seekNumberForms(*table_, "000000003", "07", " "), std::nullopt);
}

// A head number and a team number in every form a program stores them: "12  ", "  12" and
// "0012" are head number 12, "1 " and "01" team 1; a text that is no number stands alone.
TEST(KeyNumberForms, EveryStoredFormOfAHeadOrTeamNumber)
{
    const struct {
        const char* stored;
        std::vector<std::string> forms;
    } heads[] = {
        {"12  ", {"12  ", "0012", "  12"}},
        {"0012", {"0012", "12  ", "  12"}},
        {"  12", {"  12", "0012", "12  "}},
        {"1234", {"1234"}},
        {"XXXX", {"XXXX"}},
        {"0000", {"0000"}},
        {"    ", {"    "}},
    };
    for (const auto& c : heads)
        EXPECT_EQ(keyNumberForms(c.stored, 4), c.forms) << c.stored;
    for (const char* team : {"1 ", " 1", "01"})
        EXPECT_EQ(teamNumberKey(team), "01") << team;
    EXPECT_EQ(teamNumberKey("12"), "12");
    EXPECT_EQ(teamNumberKey("  "), "  ");
}

// An event that holds competition 5 twice ("5 " beside "05") is refused, naming both records:
// no look-up by number can tell which of them is meant.
TEST_F(Competitions, ACompetitionStoredInTwoFormsIsRefusedNamingBoth)
{
    add("000000001", "5 ", " ", "Dressur A doppelt");
    auto found = seekCompetition(*table_, "S000000001", 5);
    ASSERT_FALSE(found);
    EXPECT_TRUE(found.is(rt::ErrorKind::Invalid));
    EXPECT_NE(found.error().find("PRNR \"05\" (Satz 1), \"5 \" (Satz 5)"), std::string::npos) << found.error();
    EXPECT_NE(found.error().find(kDoubledCompetitionAdvice), std::string::npos);
    // The division is another competition and still found.
    EXPECT_TRUE(*seekCompetition(*table_, "S000000001", 5, '1'));
}

TEST(CompetitionKey, RefusesNumbersOutsideTwoDigitsAndInvalidEvents)
{
    EXPECT_EQ(*competitionNumber(1), "01");
    EXPECT_EQ(*competitionNumber(99), "99");
    for (int number : {0, -1, 100})
        EXPECT_TRUE(competitionNumber(number).is(rt::ErrorKind::Invalid)) << number;
    EXPECT_TRUE(competitionKey("S00000001", 5).is(rt::ErrorKind::Invalid));
    EXPECT_TRUE(competitionKey("", 5).is(rt::ErrorKind::Invalid));
}

}  // namespace
}  // namespace velm::data::tournament
