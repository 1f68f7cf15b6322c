// An open of a table that no check of this session has looked at, on every kind of host: one
// that runs no check (the event import's scratch copies, the tournament programs, the tools),
// the main window's before its check has looked at the table, and the same once it has. In
// each state a table can come in (an older layout with its index file, the same without it
// while its header still names it or not, the current layout without its index file while its
// header names it or not), the open writes nothing that nobody asked for: the table stays byte
// for byte, no index file is written, it is read with orders from its records, and an open for
// writing is refused with the reason. Only the build a table's owner makes as a matter of
// course (a packed table, its header naming no index, in the current layout) and the build
// after a check has looked go ahead.

#include "data/apr.h"
#include "data/data_host.h"
#include "data/table_messages.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "support/table_damages.h"
#include "support/table_rows.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace velm::data::unasked_open_test {
namespace {

namespace fs = std::filesystem;

enum class State {
    OlderWithIndex,      // an older layout (no FELD12, club number C 7) with its index file
    OlderIndexMarked,    // the same without its index file, its header still naming it
    OlderIndexAbsent,    // the same, its header naming none (as a restore leaves the copy)
    CurrentIndexMarked,  // the current layout, its index file gone while its header names it
    CurrentIndexAbsent,  // the current layout, its header naming no index (packed)
};

// A host with the main window's answers on whether a check has looked at a table.
class CheckingHost : public FixedDataHost {
public:
    CheckingHost(fs::path folder, SessionCheck answer) : FixedDataHost(std::move(folder), "S000000002"), answer_(answer)
    {}
    SessionCheck sessionCheck(const fs::path&) const override { return answer_; }

private:
    SessionCheck answer_;
};

struct Case {
    State state;
    SessionCheck check;
    bool builds;  // the open builds the index file
    std::string name;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

dbs::TableLayout olderResultsLayout()
{
    dbs::TableLayout layout = APR::LAYOUT();
    std::erase_if(layout.fields, [](const dbs::FieldDef& field) { return field.name == "FELD12"; });
    std::erase_if(layout.tags, [](const dbs::TagDef& tag) { return tag.key.find("FELD12") != std::string::npos; });
    for (auto& field : layout.fields)
        if (field.name == "VNUMMER")
            field.length = 7;
    return layout;
}

class UnaskedOpen : public test::IsolatedFolders, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        fs::create_directories(dataFolder());
        table = dataFolder() / "S000000002APR.DBF";
        const State state = GetParam().state;
        const bool older = state == State::OlderWithIndex || state == State::OlderIndexMarked ||
                           state == State::OlderIndexAbsent;
        const dbs::TableLayout layout = older ? olderResultsLayout() : APR::LAYOUT();
        ASSERT_TRUE(dbs::recreateTable(table, layout));
        {
            dbs::DbServer rows(dbs::OpenSpec{.file = table, .shared = false});
            for (const char* surname : {"Zander", "Alt", "Berg"}) {
                ASSERT_TRUE(rows.APPEND());
                ASSERT_TRUE(rows.FIELDPUT("VANUM", dbs::FieldValue(std::string("S000000002"))) &&
                            rows.FIELDPUT("PRNUM", dbs::FieldValue(std::string("001"))) &&
                            rows.FIELDPUT("NNAME", dbs::FieldValue(std::string(surname))) && rows.COMMIT() &&
                            rows.UNLOCK());
            }
        }
        ASSERT_TRUE(dbs::ensureTable(table, layout));  // its index, as the program kept it
        const fs::path index = dbs::indexPathFor(table);
        ASSERT_TRUE(fs::exists(index));
        if (state == State::OlderIndexMarked || state == State::CurrentIndexMarked)
            fs::remove(index);
        if (state == State::OlderIndexAbsent || state == State::CurrentIndexAbsent) {
            ASSERT_TRUE(dbs::dropIndex(table));
        }
        hadIndex = fs::exists(index);
        bytes = readBytes(table);
    }

    bool indexThere() const { return dbs::findFile(dbs::indexPathFor(table)).has_value(); }

    fs::path table;
    bool hadIndex = false;
    std::string bytes;
};

TEST_P(UnaskedOpen, BuildsNothingNobodyAskedForAndReadsTheTableByItsOrders)
{
    const Case& c = GetParam();
    const CheckingHost host(dataFolder(), c.check);
    {
        APR readable(host, OpenArgs::forReading());
        ASSERT_TRUE(readable.isOpen()) << readable.STATUS();
        // Read in the orders of its layout, from its records when no index is there.
        EXPECT_GT(readable.ORDERCOUNT(), 0);
        EXPECT_EQ(readable.LASTREC(), 3u);
    }
    if (c.builds) {
        EXPECT_TRUE(indexThere()) << "the open did not build the index";
        return;
    }
    EXPECT_TRUE(readBytes(table) == bytes) << "the open for reading wrote the table";
    EXPECT_EQ(indexThere(), hadIndex) << "the open for reading wrote an index file";

    APR writable(host);
    EXPECT_TRUE(readBytes(table) == bytes) << "the open for writing wrote the table";
    EXPECT_EQ(indexThere(), hadIndex) << "the open for writing wrote an index file";
    if (c.state == State::CurrentIndexMarked && c.check == SessionCheck::NoneRuns) {
        // The table the index file was lost from is the damaged table it is: read, and named.
        EXPECT_TRUE(writable.isDamaged());
        EXPECT_NE(rt::Upper(writable.damage()).find("S000000002APR.CDX"), std::string::npos) << writable.damage();
        return;
    }
    if (c.state == State::OlderWithIndex) {
        // Its open builds nothing: it opens as before (the start holds the active event's for
        // its adaptation, the table window shows another event's read-only).
        EXPECT_TRUE(writable.isOpen()) << writable.STATUS();
        return;
    }
    ASSERT_FALSE(writable.isOpen()) << "an open for writing of a table no check has looked at went ahead";
    ASSERT_TRUE(writable.hostWriteRefusal());
    EXPECT_TRUE(isHoldRefusal(*writable.hostWriteRefusal())) << writable.STATUS();
    const bool older = c.state != State::CurrentIndexMarked && c.state != State::CurrentIndexAbsent;
    EXPECT_EQ(writable.hostWriteRefusal()->message,
              std::string(older ? kOlderNotLookedAtReason : kNotLookedAtReason));
}

std::string stateName(State state)
{
    switch (state) {
    case State::OlderWithIndex: return "OlderWithIndex";
    case State::OlderIndexMarked: return "OlderIndexMarked";
    case State::OlderIndexAbsent: return "OlderIndexAbsent";
    case State::CurrentIndexMarked: return "CurrentIndexMarked";
    case State::CurrentIndexAbsent: return "CurrentIndexAbsent";
    }
    return {};
}

std::string checkName(SessionCheck check)
{
    switch (check) {
    case SessionCheck::NoneRuns: return "NoCheckRuns";
    case SessionCheck::NotYet: return "NotLookedAt";
    case SessionCheck::LookedAt: return "LookedAt";
    }
    return {};
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (State state : {State::OlderWithIndex, State::OlderIndexMarked, State::OlderIndexAbsent,
                        State::CurrentIndexMarked, State::CurrentIndexAbsent})
        for (SessionCheck check : {SessionCheck::NoneRuns, SessionCheck::NotYet, SessionCheck::LookedAt}) {
            const bool indexMissing = state != State::OlderWithIndex;
            // After a check looked, the open builds a missing index as before; on a host that runs
            // no check, only the packed table of the current layout gets it.
            const bool builds = indexMissing && (check == SessionCheck::LookedAt ||
                                                 (check == SessionCheck::NoneRuns && state == State::CurrentIndexAbsent));
            if (state == State::OlderWithIndex && check == SessionCheck::LookedAt)
                continue;  // the start holds it for its adaptation (the held tables' sweep)
            all.push_back({state, check, builds, stateName(state) + checkName(check)});
        }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryStateOnEveryHost, UnaskedOpen, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace velm::data::unasked_open_test
