// The next-number draws of Velm's tables: a new key is the highest of its form plus one.
// Beside the real highest key stands one of another form that a user typed or another
// program wrote and that sorts behind it ("A01" among the exam numbers, "#1HAND" among the
// horse keys): it is passed over, so the draw neither starts again at the first number
// (taking one that is in use) nor counts on from it.

#include "data/tournament/table_creation.h"
#include "exam_test_support.h"
#include "exams/exam_numbering.h"
#include "exchange/entry_import_key_allocation.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace velm::test {
namespace {

// A row one of the tables holds: "exams" and "results" are the active event's exam and
// results tables, any other name a tournament table's file.
struct Row {
    std::string table;
    Fields fields;
};

class NextNumberDraws;

struct DrawCase {
    const char* draw;
    std::vector<Row> rows;  // the real keys and, behind them, one of another form
    std::function<rt::Result<std::string>(NextNumberDraws&)> next;
    std::string expected;
};

void PrintTo(const DrawCase& c, std::ostream* out)
{
    *out << c.draw;
}

class NextNumberDraws : public ExamTest, public ::testing::WithParamInterface<DrawCase> {
public:
    // The event's horse and rider tables and the master tables, as the tournament program
    // makes them, then the rows.
    void fill(const std::vector<Row>& rows)
    {
        for (const char* name : {"PFERD", "PF", "REITER", "RT"})
            ASSERT_TRUE(data::tournament::createFromLayout(*data::tournament::findTable(name), dataFolder(),
                                                           dataHost().CVANUMMER())
                            .ok());
        for (const Row& row : rows) {
            if (row.table == "exams") {
                addExam(row.fields);
            } else if (row.table == "results") {
                addResult(row.fields);
            } else {
                dbs::DbServer table(dbs::OpenSpec{dataFolder() / row.table});
                ASSERT_TRUE(table.isOpen()) << table.STATUS();
                ASSERT_TRUE(table.APPEND());
                for (const auto& [field, value] : row.fields)
                    EXPECT_TRUE(table.FIELDPUT(field, dbs::FieldValue(value))) << field;
                EXPECT_TRUE(table.COMMIT() && table.UNLOCK());
            }
        }
    }

    // A new exam of the active event, as the exam dialog adds it: its number.
    rt::Result<std::string> newExamNumber()
    {
        data::PRSTAMM exams(dataHost());
        auto added = exams::appendNewExam(exams, dataHost(), {"0000000101", "A"});
        if (!added)
            return added.failure();
        const std::string number = exams.PRNUM();
        (void)exams.UNLOCK();  // the test reads the number only
        return number;
    }
};

rt::Result<std::string> isoKey(NextNumberDraws& t, bool master)
{
    exchange::GETKATCSCHLUESSEL keys(t.dataHost(), master);
    keys.SETPFISOORDER();
    return keys.GETISOSCHLUESSEL(exchange::kNoOldKey, false);
}

rt::Result<std::string> horseKey(NextNumberDraws& t, bool master)
{
    exchange::GETKATCSCHLUESSEL keys(t.dataHost(), master);
    keys.SETPFIDORDER();
    return keys.GETPFID("ALT", false);
}

rt::Result<std::string> riderNumber(NextNumberDraws& t, bool master)
{
    exchange::GETKATCSCHLUESSEL keys(t.dataHost(), false, master);
    return keys.GETRPNR();
}

TEST_P(NextNumberDraws, AKeyOfAnotherFormBehindTheHighestIsPassedOver)
{
    fill(GetParam().rows);
    auto next = GetParam().next(*this);
    ASSERT_TRUE(next) << next.error();
    EXPECT_EQ(*next, GetParam().expected);
}

const std::string kEvent = "S000000001";

rt::Result<std::string> examNumber(NextNumberDraws& t)
{
    return t.newExamNumber();
}

INSTANTIATE_TEST_SUITE_P(
    Draws, NextNumberDraws,
    ::testing::Values(
        DrawCase{"exam number",
                 {{"exams", {{"VANUM", kEvent}, {"PRNUM", "001"}}},
                  {"exams", {{"VANUM", kEvent}, {"PRNUM", "002"}}},
                  {"exams", {{"VANUM", kEvent}, {"PRNUM", "A01"}}}},
                 examNumber, "003"},
        DrawCase{"exam number above participants left under a deleted exam",
                 {{"exams", {{"VANUM", kEvent}, {"PRNUM", "001"}}},
                  {"results", {{"PRNUM", "005"}, {"NNAME", "Waise"}}},
                  {"results", {{"PRNUM", "ZZZ"}, {"NNAME", "Fremd"}}}},
                 examNumber, "006"},
        DrawCase{"horse ISO key of the event",
                 {{kEvent + "PF.DBF", {{"ISOSCHL", "XXXC09100000005"}}},
                  {kEvent + "PF.DBF", {{"ISOSCHL", "XXXC0HANDEINGAB"}}}},
                 [](NextNumberDraws& t) { return isoKey(t, false); }, "XXXC09100000006"},
        DrawCase{"horse ISO key of the master table",
                 {{"PFERD.DBF", {{"ISOSCHL", "XXXC19600000011"}}}, {"PFERD.DBF", {{"ISOSCHL", "XXXC1HANDEINGAB"}}}},
                 [](NextNumberDraws& t) { return isoKey(t, true); }, "XXXC19600000012"},
        DrawCase{"horse key of the event",
                 {{kEvent + "PF.DBF", {{"PFSCHL", "#100000041"}}}, {kEvent + "PF.DBF", {{"PFSCHL", "#1HAND"}}}},
                 [](NextNumberDraws& t) { return horseKey(t, false); }, "#100000042"},
        DrawCase{"horse key of the master table",
                 {{"PFERD.DBF", {{"PFSCHL", "#400000007"}}}, {"PFERD.DBF", {{"PFSCHL", "#4HAND"}}}},
                 [](NextNumberDraws& t) { return horseKey(t, true); }, "#400000008"},
        DrawCase{"rider number of the event",
                 {{kEvent + "RT.DBF", {{"RPNR", "#000009"}}}, {kEvent + "RT.DBF", {{"RPNR", "#0HAND"}}}},
                 [](NextNumberDraws& t) { return riderNumber(t, false); }, "#000010"},
        DrawCase{"rider number of the master table",
                 {{"REITER.DBF", {{"RPNR", "#500041"}}}, {"REITER.DBF", {{"RPNR", "#5HAND"}}}},
                 [](NextNumberDraws& t) { return riderNumber(t, true); }, "#500042"}));

}  // namespace
}  // namespace velm::test
