// FIELDDESC of the designer-made tournament servers, checked entry by entry against a data
// file written from their descriptions: order, symbols, field-spec classes, captions,
// sizes and help contexts.

#include "data/tournament/tournament_server.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace velm::data::tournament {
namespace {

// Holds the field and index descriptions of tournament servers against a text fixture.
// readServerExpectations turns field_descriptions.txt into one ExpectedServer per "server" line
// while the tests are being registered, and each becomes one run of the DesignerServer test. That
// test builds a TournamentServer over a folder without tables and compares its label, FIELDDESC
// and INDEXLIST with the expectation, position by position.
struct ExpectedSpec {
    std::string field;
    std::string specClass;
    std::string caption;
    char type = 'C';
    int length = 0;
    int decimals = 0;
    std::string helpContext;
};

struct ExpectedDescribedTag {
    std::string file;
    std::string folder;
    std::string tag;
    std::string key;
};

struct ExpectedServer {
    std::string className;
    std::string caption;
    std::vector<ExpectedSpec> specs;
    std::vector<ExpectedDescribedTag> indexList;
};

// Empty values between bars are kept, so "a||b" gives three parts. An empty value after the last
// bar is dropped: "a|b|" gives two, and the at() calls of the reader throw for a part that is
// missing.
std::vector<std::string> splitAtBars(const std::string& line)
{
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, '|');)
        parts.push_back(part);
    return parts;
}

// The lines after a "server" line belong to that server, so the file must begin with one before
// any field or index line. If the file cannot be opened the list is empty and no DesignerServer
// test is generated.
std::vector<ExpectedServer> readServerExpectations()
{
    std::ifstream in(std::string(VELM_TOURNAMENT_FIXTURES) + "/field_descriptions.txt");
    std::vector<ExpectedServer> servers;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto parts = splitAtBars(line);
        if (parts.at(0) == "server") {
            servers.push_back({parts.at(1), parts.at(2), {}, {}});
            continue;
        }
        if (parts.at(0) == "index") {
            // Part 1 of an index line is not read; file, folder, tag and key are parts 2 to 5.
            servers.back().indexList.push_back({parts.at(2), parts.at(3), parts.at(4), parts.at(5)});
            continue;
        }
        // Any other first word counts as a field line. Only the first character of part 4 is used
        // as the type, and stoi throws if length or decimals do not start with a number.
        servers.back().specs.push_back({parts.at(1), parts.at(2), parts.at(3), parts.at(4).at(0),
                                        std::stoi(parts.at(5)), std::stoi(parts.at(6)), parts.at(7)});
    }
    return servers;
}

class DesignerServer : public test::IsolatedFolders, public ::testing::WithParamInterface<ExpectedServer> {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        // The base SetUp has to come first, since it prepares the folders. The data folder is
        // created but left without tables, so the descriptions cannot come from an opened file.
        std::filesystem::create_directories(dataFolder());
    }
};

// The descriptions are the server's own, whether its table opens or not.
TEST_P(DesignerServer, DescribesItsFieldsAsItsDescriptionGivesThem)
{
    const ExpectedServer& expected = GetParam();
    const TournamentTable* table = findTable(expected.className);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->designer, nullptr);
    const FixedDataHost host(dataFolder(), "S000000001");
    const TournamentServer server(*table, host);
    EXPECT_EQ(server.HYPERLABEL().name, expected.className);
    EXPECT_EQ(server.HYPERLABEL().caption, expected.caption);
    // The fixture has no help context for a server; it is expected to equal the caption.
    EXPECT_EQ(server.HYPERLABEL().helpContext, expected.caption);

    const std::vector<FieldDesc> descs = server.FIELDDESC();
    // Stops on a different count, because the loop indexes both lists with the same i.
    ASSERT_EQ(descs.size(), expected.specs.size());
    for (std::size_t i = 0; i < descs.size(); ++i) {
        const ExpectedSpec& spec = expected.specs[i];
        const FieldDesc& desc = descs[i];
        SCOPED_TRACE(spec.field);
        EXPECT_EQ(desc.symbol, spec.field);
        EXPECT_EQ(desc.name, spec.field);
        EXPECT_EQ(desc.spec.className, spec.specClass);
        EXPECT_EQ(desc.spec.label.name, spec.field);
        EXPECT_EQ(desc.spec.label.caption, spec.caption);
        EXPECT_EQ(desc.spec.label.description, "");
        EXPECT_EQ(desc.spec.label.helpContext, spec.helpContext);
        EXPECT_EQ(desc.spec.type, spec.type);
        EXPECT_EQ(desc.spec.length, spec.length);
        EXPECT_EQ(desc.spec.decimals, spec.decimals);
    }

    // Each tag of the index list, flattened in order; both flags are set, no condition.
    std::vector<ExpectedDescribedTag> listed;
    // An entry with two orders yields two rows that repeat its file name and folder, matching the
    // fixture's one line per tag.
    for (const IndexListEntry& entry : server.INDEXLIST())
        for (const OrderDesc& order : entry.orders) {
            EXPECT_TRUE(order.flag1 && order.flag2) << order.tag;
            EXPECT_EQ(order.condition, "") << order.tag;
            listed.push_back({entry.fileName, entry.folder, order.tag, order.key});
        }
    ASSERT_EQ(listed.size(), expected.indexList.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(expected.indexList[i].tag);
        EXPECT_EQ(listed[i].file, expected.indexList[i].file);
        EXPECT_EQ(listed[i].folder, expected.indexList[i].folder);
        EXPECT_EQ(listed[i].tag, expected.indexList[i].tag);
        EXPECT_EQ(listed[i].key, expected.indexList[i].key);
    }
}

// The class name becomes part of the test name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(FromDescriptions, DesignerServer, ::testing::ValuesIn(readServerExpectations()),
                         [](const auto& info) { return info.param.className; });

}  // namespace
}  // namespace velm::data::tournament
