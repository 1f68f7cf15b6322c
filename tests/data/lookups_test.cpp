// The lookups over badge types, mark sequences and exams, with their edge cases.

#include "data/lookups.h"
#include "data/abzeichentyp.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "platform/dbserver/array_server.h"
#include "platform/runtime/strings.h"
#include "server_fixture.h"
#include "support/refused_open.h"

namespace velm::test {
namespace {

// Fills small tables through the table servers and checks what the lookups find in them. The
// helpers' server objects end before a lookup runs, and most lookups get only the host and open
// the table themselves. Found rows are given as record numbers in the order of appending, with 0
// for no match. Two tests refuse file opens to pin down which access reading needs, and the name
// block is tested on rows held in memory.
struct Exam {
    std::string event;
    std::string number;
    bool deleted = false;
};

class Lookups : public ServerTest {
protected:
    void addExams(const std::vector<Exam>& exams)
    {
        // The table is opened exclusively, and the rows are written without record locks;
        // addSequences shows the way with locks.
        data::OpenArgs exclusive;
        exclusive.shared = false;
        data::PRSTAMM table(host, exclusive);
        for (const auto& exam : exams) {
            // An assertion that fails in a helper leaves only the helper, and the calling test
            // goes on.
            ASSERT_TRUE(table.APPEND());
            EXPECT_TRUE(table.VANUM(exam.event));
            EXPECT_TRUE(table.PRNUM(exam.number));
            // A deleted row keeps its place, so later rows keep the record numbers the tests
            // expect.
            if (exam.deleted) {
                EXPECT_TRUE(table.DELETE());
            }
        }
    }

    void addSequences(const std::vector<std::pair<std::string, bool>>& idsAndDeleted)
    {
        data::NOTFOL table(host);
        for (const auto& [id, deleted] : idsAndDeleted) {
            ASSERT_TRUE(table.APPEND());
            // The lock is taken before the first field is written and let go only after the row
            // may have been deleted.
            ASSERT_TRUE(table.RLOCK());
            EXPECT_TRUE(table.ID(id));
            if (deleted) {
                EXPECT_TRUE(table.DELETE());
            }
            EXPECT_TRUE(table.UNLOCK());
        }
    }
};

struct NextNumberCase {
    const char* name;
    std::vector<Exam> exams;
    const char* expected;  // nullptr: no further number
};

TEST_F(Lookups, GetNextPrNum)
{
    // Gives "001" to "009". The fixed "00" prefix yields three digits only for one-digit numbers,
    // so the loop must end at 9.
    std::vector<Exam> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back({"S000000001", "00" + std::to_string(i)});
    // The next number is the highest one in use plus one: 001 and 003 give 004, not 002. Event
    // numbers must match in full, so "S00000000" does not count although "S000000001" begins with
    // it. A deleted 007 beside 001 gives 002, and after 999 there is an error instead of a fourth
    // digit.
    const std::vector<NextNumberCase> cases = {
        {"no exam yet", {}, "001"},
        {"one to nine", nine, "010"},
        {"gaps are not filled", {{"S000000001", "001"}, {"S000000001", "003"}}, "004"},
        {"other events do not count", {{"S000000002", "005"}, {"S00000000", "007"}}, "001"},
        {"deleted exams do not count", {{"S000000001", "001"}, {"S000000001", "007", true}}, "002"},
        {"last free number", {{"S000000001", "998"}}, "999"},
        {"all numbers used", {{"S000000001", "999"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder; rows left from the case before would change the
        // highest number.
        std::filesystem::remove_all(dataFolder());
        std::filesystem::create_directories(dataFolder());
        addExams(c.exams);
        auto next = data::GETNEXTPRNUM(host);
        if (c.expected) {
            ASSERT_TRUE(next) << next.error();
            EXPECT_EQ(*next, c.expected);
        } else {
            ASSERT_FALSE(next);
            EXPECT_EQ(next.error(), data::kNoFurtherExamNumberMessage);
        }
    }
}

TEST_F(Lookups, GetPrSatzFindsOnlyTheActiveEventsExactNumber)
{
    addExams({{"S000000002", "007"}, {"S000000001", "003"}, {"S000000001", "007"}});
    // The match is row 3, although row 1 has the same number under another event. "7" finds
    // nothing because numbers are compared as text, with their zeros.
    EXPECT_EQ(data::GETPRSATZ(host, "007"), 3u);
    EXPECT_EQ(data::GETPRSATZ(host, "003"), 2u);
    EXPECT_EQ(data::GETPRSATZ(host, "7"), 0u);
    EXPECT_EQ(data::GETPRSATZ(host, "008"), 0u);
    {
        // The lookup only reads: an exams table the system lets read but not write serves.
        RefusedOpen readOnly("APRSTAMM.DBF", rt::FileOp::OpenForWrite);
        // Works until the end of the block. It is declared after the refusal it refers to and so
        // is destroyed before it.
        rt::ScopedFaultInjector faults(readOnly);
        EXPECT_EQ(data::GETPRSATZ(host, "003"), 2u);
    }
    // With the other event active, the same number now leads to row 1.
    host.setEventNumber("S000000002");
    EXPECT_EQ(data::GETPRSATZ(host, "007"), 1u);
}

TEST_F(Lookups, GetPrSatzLooksAtTheFirst500ExamsOnly)
{
    std::vector<Exam> exams;
    for (int i = 1; i <= 501; ++i)
        exams.push_back({"S000000001", rt::StrZero(i, 3)});
    // StrZero pads to three digits, so row i carries number i. Rows 500 and 501 then stand on
    // either side of the limit.
    addExams(exams);
    EXPECT_EQ(data::GETPRSATZ(host, "500"), 500u);
    EXPECT_EQ(data::GETPRSATZ(host, "501"), 0u);
}

TEST_F(Lookups, GetNotenfolge)
{
    // The records are 1 E, 2 F19 deleted, 3 blank, 4 ABCDEFGHIJ, 5 E and 6 F19.
    addSequences(
        {{"E", false}, {"F19", true}, {"", false}, {"ABCDEFGHIJ", false}, {"E", false}, {"F19", false}});
    // Identifiers compare as ten characters, padded or cut: "ABCDEFGHIJKL" is cut to the ID of row
    // 4, while "F" padded with blanks differs from "F19".
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {
        {"E", 1},             // first of two rows with the same identifier
        {"E         ", 1},    // with its trailing blanks
        {"", 3},              // ten blanks: the row with a blank identifier
        {"ABCDEFGHIJKL", 4},  // compared by its first ten characters
        {"F19", 6},           // the deleted row is never found
        {"F", 0},
        {"X", 0},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE("\"" + id + "\"");
        EXPECT_EQ(data::GETNOTENFOLGE(host, id), expected);
    }
}

TEST_F(Lookups, GetNotenfolgeOnAMissingTableCreatesItAndFindsNothing)
{
    // The result is the same 0 as for an unknown identifier, so callers cannot tell a table
    // created just now from one without the row.
    EXPECT_EQ(data::GETNOTENFOLGE(host, "E"), 0u);
    EXPECT_TRUE(std::filesystem::exists(dataFolder() / "NOTENFOLGE.DBF"));
}

TEST_F(Lookups, BadgeTypeTextsAndMinimums)
{
    {
        data::ABZEICHENTYP types(host);
        auto add = [&](const char* id, const char* kurz, double minimum) {
            ASSERT_TRUE(types.APPEND());
            EXPECT_TRUE(types.ID(id));
            EXPECT_TRUE(types.KURZ(kurz));
            // The blanks around the text are there to show that the lookup trims it to "Druck".
            EXPECT_TRUE(types.DRUBEZ("  Druck  "));
            EXPECT_TRUE(types.BEZEICH("Name"));
            EXPECT_TRUE(types.NOFOL("E"));
            EXPECT_TRUE(types.NOTEMIN(minimum));
            EXPECT_TRUE(types.NOTEAV(7.25));
            EXPECT_TRUE(types.NOTESP(6.5));
            EXPECT_TRUE(types.UNLOCK());
        };
        add("0000000193", "RA 4", 5.0);
        // This ID and the blank one below both count as 0. In ID order the blank comes first, so 0
        // finds "Leer" although this row was appended earlier.
        add("XYZ", "Buchstaben", 1.0);
        add("", "Leer", 2.0);
        // Repeats an ID: the lookups must keep answering from the first row, with "RA 4" and 5.0.
        add("0000000193", "Zweiter", 9.0);
    }
    using Texts = std::array<std::string, 4>;
    EXPECT_EQ(data::GETABZDRUBEZ(host, 193).value(), (Texts{"RA 4", "Druck", "Name", "E"}));
    // An unknown type is no error: it gives four single blanks here and three zeros from
    // GETABZVALIDATE.
    EXPECT_EQ(data::GETABZDRUBEZ(host, 194).value(), (Texts{" ", " ", " ", " "}));
    // 0 matches the first row, in ID order, whose ID is blank or not a number.
    EXPECT_EQ(data::GETABZDRUBEZ(host, 0).value()[0], "Leer");

    using Minimums = std::array<double, 3>;
    // The order is NOTEMIN, NOTESP, NOTEAV, which is not the order in which the rows above were
    // filled.
    EXPECT_EQ(data::GETABZVALIDATE(host, 193).value(), (Minimums{5.0, 6.5, 7.25}));
    EXPECT_EQ(data::GETABZVALIDATE(host, 194).value(), (Minimums{0, 0, 0}));

    // A badge-type table the system lets read but not write is read as any other; one it
    // will not let read is named with the reason, never taken for one without the type.
    {
        RefusedOpen readOnly("ABZTYP.DBF", rt::FileOp::OpenForWrite);
        rt::ScopedFaultInjector faults(readOnly);
        EXPECT_EQ(data::GETABZVALIDATE(host, 193).value(), (Minimums{5.0, 6.5, 7.25}));
        EXPECT_EQ(data::GETABZDRUBEZ(host, 193).value()[0], "RA 4");
    }
    // Refuses every open and not just the one for writing, so the lookups have to return an error.
    RefusedOpen unreadable("ABZTYP.DBF", rt::FileOp::Open);
    rt::ScopedFaultInjector faults(unreadable);
    for (const std::string& error : {data::GETABZVALIDATE(host, 193).error(), data::GETABZDRUBEZ(host, 193).error()})
        EXPECT_EQ(error, "Abztyp.dbf: keine Berechtigung (Zugriff verweigert)");
}

TEST(BuildNameBlock, JoinsTheTrimmedParts)
{
    const std::vector<dbs::FieldInfo> columns = {{"ANREDE", 'C', 20},
                                                 {"ACADEMIC", 'C', 60},
                                                 {"VNAME", 'C', 60},
                                                 {"ARISTO", 'C', 60},
                                                 {"NNAME", 'C', 60}};
    struct Case {
        std::vector<std::string> parts;  // salutation, academic, first, nobility, last
        std::string expected;
    };
    // Salutation, academic title and nobility bring a blank only when filled, but the blank after
    // the first name is always there. Without a first name the result is therefore "Herr Dr.
    // Berg" with two blanks, or " Berg" with a leading one.
    const std::vector<Case> cases = {
        {{"Herr", "Dr.", "Hans", "von", "Berg"}, "Herr Dr. Hans von Berg"},
        {{"", "", "Hans", "", "Berg"}, "Hans Berg"},
        {{"Herr", "Dr.", "", "", "Berg"}, "Herr Dr.  Berg"},
        {{"", "", "", "", "Berg"}, " Berg"},
        {{"  Frau ", "", "  Anna  ", "", " Kurz   "}, "Frau Anna Kurz"},
    };
    for (const auto& c : cases) {
        std::vector<dbs::FieldValue> row;
        for (const auto& part : c.parts)
            row.emplace_back(part);
        // The values carry no names, so they must stand in the order of the columns.
        dbs::ArrayServer person(columns, {row});
        EXPECT_EQ(data::BUILDNAMEBLOCK(person), c.expected);
    }
}

}  // namespace
}  // namespace velm::test
