// A table of an older layout that an office copied without its index file, held back at the
// start ("Nein" to the adaptation): nothing is written into it, not even the index, and yet
// every seek, ordered list and scope over it finds every row. Its orders come from its
// records, as those of a table whose damaged index was not repaired; a search that says "not
// found" is true.

#include "data/prstamm.h"
#include "data/search_name_seek.h"
#include "data/table_access.h"
#include "data/tarchiv.h"
#include "older_tables.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell_test_support.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A namespace of its own: the tests of this folder are compiled together.
namespace velm::test::older_without_index {
namespace {

namespace fs = std::filesystem;

using Rows = std::vector<std::string>;

std::string text(const dbs::DbServer& table, const char* field)
{
    return rt::RTrim(dbs::asText(table.FIELDGET(field)));
}

// The values of `field` of the rows from the current record on, in the server's order.
Rows walk(dbs::DbServer& table, const char* field)
{
    Rows rows;
    for (; !table.eof(); table.SKIP(1))
        rows.push_back(text(table, field));
    return rows;
}

// The table opened as its windows open it, and what a look at it finds.
using Look = std::function<Rows(const data::DataHost& host)>;

template <typename Server>
std::unique_ptr<Server> opened(const data::DataHost& host)
{
    auto table = data::openReadable<Server>(host);
    EXPECT_TRUE(table.server->isOpen()) << table.access.reason;
    EXPECT_FALSE(table.access.writable());
    return std::move(table.server);
}

struct Case {
    const char* name;
    const char* table;
    dbs::TableLayout (*layout)();
    std::vector<RecordValues> rows;  // in record order
    Look look;
    Rows found;  // every row the look must find, in its order
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<RecordValues> kArchive{
    {{"ID", "A000000000000000003"}, {"NNAME", "Zander"}, {"VNAME", "Zoe"}, {"SUCHNAME", "ZANDER ZOE"}},
    {{"ID", "A000000000000000001"}, {"NNAME", "Meier"}, {"VNAME", "Max"}, {"SUCHNAME", "MEIER MAX"}},
    {{"ID", "A000000000000000002"}, {"NNAME", "Alt"}, {"VNAME", "Anna"}, {"SUCHNAME", "ALT ANNA"}},
};

const std::vector<RecordValues> kExams{
    {{"VANUM", "S000000002"}, {"PRNUM", "001"}, {"ID", "0000000901"}, {"FELD1", "Andere"}},
    {{"VANUM", "S000000001"}, {"PRNUM", "002"}, {"ID", "0000000901"}, {"FELD1", "Trab"}},
    {{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000901"}, {"FELD1", "Schritt"}},
};

const Case kCases[] = {
    // The archive's search for a person, as "Suche" of the participant archive runs it.
    {"ArchiveSearchFindsThePerson", "QMARCHIV.DBF", &olderArchiveLayout, kArchive,
     [](const data::DataHost& host) -> Rows {
         auto archive = opened<data::TARCHIV>(host);
         if (!data::seekIgnoringBlanks(*archive, "SUCHNAME", data::searchKeyOf("Meier Max")))
             return {};
         return {text(*archive, "NNAME")};
     },
     {"Meier"}},
    // The archive's list, in the order its window shows it.
    {"ArchiveListInNameOrder", "QMARCHIV.DBF", &olderArchiveLayout, kArchive,
     [](const data::DataHost& host) {
         auto archive = opened<data::TARCHIV>(host);
         archive->GOTOP();
         return walk(*archive, "NNAME");
     },
     {"Alt", "Meier", "Zander"}},
    // An exam sought by its event and number.
    {"ExamSeekFindsTheExam", "APRSTAMM.DBF", &olderExamsLayout, kExams,
     [](const data::DataHost& host) -> Rows {
         auto exams = opened<data::PRSTAMM>(host);
         if (!exams->SETORDER("VANS") || !exams->SEEK(dbs::FieldValue(std::string("S000000001001"))))
             return {};
         return {text(*exams, "FELD1")};
     },
     {"Schritt"}},
    // The exams of one event, in their order.
    {"ExamsOfAnEventInTheirScope", "APRSTAMM.DBF", &olderExamsLayout, kExams,
     [](const data::DataHost& host) -> Rows {
         auto exams = opened<data::PRSTAMM>(host);
         if (!exams->SETORDER("VANS"))
             return {};
         const dbs::FieldValue event(std::string("S000000001"));
         exams->ORDERSCOPE(dbs::ScopeSide::Top, event);
         exams->ORDERSCOPE(dbs::ScopeSide::Bottom, event);
         exams->GOTOP();
         return walk(*exams, "PRNUM");
     },
     {"001", "002"}},
};

class OlderTableWithoutIndex : public IsolatedFolders, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        fs::create_directories(dataFolder());
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

TEST_P(OlderTableWithoutIndex, HeldBackItFindsEveryRowAndStaysByteForByte)
{
    const Case& c = GetParam();
    const fs::path table = dataFolder() / c.table;
    // Written without its index, as a copy that left the index file behind.
    writeTable(table, c.layout(), c.rows);
    ASSERT_FALSE(dbs::findFile(dbs::indexPathFor(table))) << "the fixture wrote an index";
    const std::string before = fileBytes(table);

    {
        AdaptationAnswers answers({gui::MsgAnswer::No});
        ASSERT_TRUE(shell::runStartupCheck(*window));
        ASSERT_EQ(answers.asked(), 1u) << answers.captionsAndTexts();
    }
    ASSERT_EQ(window->heldTables.olderLayout().size(), 1u);

    EXPECT_EQ(c.look(window->dataHost()), c.found);
    EXPECT_TRUE(fileBytes(table) == before) << c.table << " was written";
    EXPECT_FALSE(dbs::findFile(dbs::indexPathFor(table))) << "an index was written for " << c.table;
}

INSTANTIATE_TEST_SUITE_P(Looks, OlderTableWithoutIndex, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velm::test::older_without_index
