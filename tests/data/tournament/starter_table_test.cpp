// The starter table VAPR: its file layout and field description against data files written
// from their descriptions, its label, and the file it opens with and without a file named.

#include "data/tournament/starter_table.h"
#include "data/tournament/table_creation.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace velm::data::tournament {
namespace {

// Checks the starter table class VAPR against text files that list its fields, tags and field
// descriptions. Tables are created from the layout in an isolated data folder, opened through a
// host that names the event, and compared line by line with those lists. Further tests cover the
// label and index list, a scratch copy opened by name with one field renamed, and the event's own
// file before and after it exists.
constexpr const char* kStarterTableEvent = "S000000001";

// Returns the lines that are neither empty nor start with '#'. A file that cannot be opened gives
// an empty list and no error here; the callers notice because they compare the number of lines
// with the number of fields, tags or descriptions.
std::vector<std::string> dataLines(const char* file)
{
    std::ifstream in(std::string(VELM_TOURNAMENT_FIXTURES) + "/" + file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

class StarterTable : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        std::filesystem::create_directories(dataFolder());
    }

    FixedDataHost host_{dataFolder(), kStarterTableEvent};
};

TEST_F(StarterTable, AFileMadeFromTheLayoutHoldsTheFieldsAndTagsInTheirOrder)
{
    ASSERT_TRUE(createFromLayout(*findTable("VAPR"), dataFolder(), kStarterTableEvent));
    VAPR starters(host_);
    ASSERT_TRUE(starters.isOpen()) << starters.STATUS();
    EXPECT_EQ(starters.CNAME(), std::string(kStarterTableEvent) + "vapr.dbf");

    int fields = 0;
    int tags = 0;
    for (const std::string& line : dataLines("starter_layout.txt")) {
        // A line holds the kind, the position and the name, then type, length and decimals for a
        // field or the key expression for a tag. Every kind other than "field" is taken as a tag.
        // The key is read as one word, so it must be written without blanks.
        std::istringstream words(line);
        std::string kind, name;
        int position = 0;
        words >> kind >> position >> name;
        SCOPED_TRACE(line);
        if (kind == "field") {
            char type = 0;
            int length = 0, decimals = 0;
            words >> type >> length >> decimals;
            const auto info = starters.fieldInfo(position);
            EXPECT_EQ(info.name, name);
            EXPECT_EQ(info.type, type);
            EXPECT_EQ(info.length, length);
            EXPECT_EQ(info.decimals, decimals);
            ++fields;
        } else {
            std::string key;
            words >> key;
            // ORDERNAME and ORDERKEY are called without a number and report on the current order,
            // so the tag has to be selected first.
            ASSERT_TRUE(starters.SETORDER(position));
            EXPECT_EQ(starters.ORDERNAME(), name);
            EXPECT_EQ(starters.ORDERKEY(), key);
            ++tags;
        }
    }
    // The loop checks only what the list names. Comparing the totals also catches a field or tag
    // in the table that the list lacks.
    EXPECT_EQ(starters.FCOUNT(), fields);
    EXPECT_EQ(starters.ORDERCOUNT(), tags);
}

TEST_F(StarterTable, TheFieldDescriptionNamesEachClassCaptionHelpContextAndDescribedWidth)
{
    const auto descs = VAPR(host_).FIELDDESC();  // needs no open table
    const auto lines = dataLines("starter_field_descriptions.txt");
    // This has to stop the test when it fails, because the loop indexes descs by the line number.
    ASSERT_EQ(descs.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::string className, field, caption, helpContext;
        char type = 0;
        int length = 0, decimals = 0;
        words >> className >> field >> caption >> type >> length >> decimals >> helpContext;
        // Words are split at blanks, so the list writes a caption's blanks as underscores: "A_B"
        // stands for "A B". The field name is left as read, since its underscores are real.
        std::replace(caption.begin(), caption.end(), '_', ' ');
        SCOPED_TRACE(lines[i]);
        const FieldDesc& desc = descs[i];
        EXPECT_EQ(desc.symbol, field);
        EXPECT_EQ(desc.name, field);
        EXPECT_EQ(desc.spec.className, className);
        EXPECT_EQ(desc.spec.label, (HyperLabel{field, caption, {}, helpContext}));
        EXPECT_EQ(desc.spec.type, type);
        EXPECT_EQ(desc.spec.length, length);
        EXPECT_EQ(desc.spec.decimals, decimals);
    }
}

TEST_F(StarterTable, CarriesItsOwnLabelAndAnIndexListOfTheFileItWasLaidOutAgainst)
{
    VAPR starters(host_);
    EXPECT_EQ(starters.HYPERLABEL(), (HyperLabel{"VAPR", "VAPR", {}, "VAPR"}));
    const IndexList list = starters.INDEXLIST();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileName, "8064VAPR");
    EXPECT_EQ(list[0].folder, "C:\\BX20\\Winprg\\Data\\");
    ASSERT_EQ(list[0].orders.size(), 12u);
    EXPECT_EQ(list[0].orders[9].tag, "VIERG");
    EXPECT_EQ(list[0].orders[9].key, "PRNUM+ABTEILUNG+ERGVISUMME");
}

TEST_F(StarterTable, ANamedScratchCopyOpensWithoutPreinitAndItsMissingFieldsStayUnbound)
{
    // A copy made by the tournament program's own reader names field 101 POTKOPFNR.
    dbs::TableLayout copyLayout = starterLayout();
    // Positions count from 1 and the vector from 0, so field 101 is element 100.
    copyLayout.fields[100].name = "POTKOPFNR";
    ASSERT_TRUE(dbs::ensureTable(rt::scratchFolder() / "Vapr.dbf", copyLayout));

    FixedDataHost noEvent(dataFolder(), "");  // PREINIT would refuse it
    // The folder written in the name is not used literally: C:\Temp leads to the run time's
    // scratch folder, where the copy was made above, as CDBFPATH confirms.
    VAPR copy(noEvent, OpenArgs::named("C:\\Temp\\Vapr.dbf"));
    ASSERT_TRUE(copy.isOpen()) << copy.STATUS();
    EXPECT_EQ(copy.CDBFPATH(), rt::scratchFolder());
    EXPECT_EQ(copy.CNAME(), "Vapr.dbf");
    EXPECT_EQ(copy.ORDERNUMBER(), 0);  // no 8064VAPR beside it

    ASSERT_TRUE(copy.APPEND());
    EXPECT_TRUE(copy.RPNR(dbs::FieldValue(std::string("1234567"))));
    EXPECT_TRUE(copy.ZEITQS(dbs::FieldValue(std::string("65.43"))));
    // The copy holds this field under the other name, so PTKOPFNR has no column to write to. The
    // write reports false and the read below gives empty text, while the open, the other fields
    // and the commit still succeed.
    EXPECT_FALSE(copy.PTKOPFNR(dbs::FieldValue(std::string("0042"))));
    ASSERT_TRUE(copy.COMMIT()) << copy.STATUS();
    EXPECT_EQ(copy.RPNR(), dbs::FieldValue(std::string("1234567")));  // 7 kept, described 6
    EXPECT_EQ(copy.NAME(), dbs::FieldValue(std::string(32, ' ')));    // as stored, blanks and all
    EXPECT_EQ(dbs::asText(copy.PTKOPFNR()), "");
    EXPECT_EQ(dbs::asText(copy.AUSNUM()), "");
    EXPECT_EQ(copy.QZEITMINDEC(), "01:05.43");
    // The description belongs to the class and keeps its 102 entries, although the open file lacks
    // one of the names.
    EXPECT_EQ(copy.FIELDDESC().size(), 102u);
}

TEST_F(StarterTable, WithoutAFileTheEventsTableOpensAndAMissingOneLeavesTheServerClosed)
{
    // This must come before the table is created. It shows that opening VAPR does not make a
    // missing event table but reports NotFound.
    VAPR missing(host_);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_TRUE(missing.statusKind() == rt::ErrorKind::NotFound) << missing.STATUS();

    ASSERT_TRUE(createFromLayout(*findTable("VAPR"), dataFolder(), kStarterTableEvent));
    VAPR starters(host_);
    ASSERT_TRUE(starters.isOpen()) << starters.STATUS();
    EXPECT_EQ(starters.CDBFPATH(), dataFolder());
    EXPECT_EQ(starters.ORDERNUMBER(), 0);  // no 8064VAPR in the data folder
    EXPECT_FALSE(starters.defaultFile());
}

}  // namespace
}  // namespace velm::data::tournament
