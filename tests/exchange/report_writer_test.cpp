#include "exchange/event_file_import.h"
#include "exchange/report_lines.h"
#include "exchange/report_reader.h"
#include "exchange/velm_xml.h"
#include "exchange_fixture.h"

#include "support/fault_plan.h"
#include "support/refused_open.h"

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class ReportWriter : public ExchangeTest {};

TEST_F(ReportWriter, FileOfTheFixtureEventIsByteForByteTheHandWrittenOne)
{
    writeReportFixture();
    exchange::VELMXML writer(*host);
    rt::FileSpec file;
    file.setPath(root().string());
    file.setFileName("AEXS000000001.XML");
    ASSERT_TRUE(writer.WRITEXML(file).ok());
    EXPECT_EQ(fileBytes(root() / "AEXS000000001.XML"), fileBytes(fixtureFile("report_S000000001.xml")));
    EXPECT_EQ(host->statusTexts, (std::vector<std::string>{"Xml-Exort in Arbeit. Bitte warten Sie.|60000",
                                                           "Xml-Exort abgeschlossen.....|1"}));
    // The tables were closed when the report was built: the event table can be replaced.
    EXPECT_TRUE(dbs::recreateTable(table(data::VASTAMMLOC::LAYOUT()), data::VASTAMMLOC::LAYOUT()).ok());
}

TEST_F(ReportWriter, FileReadBackGivesTheWritersReport)
{
    writeReportFixture();
    exchange::VELMXML writer(*host);
    auto read = exchange::parseEventReport(fileBytes(fixtureFile("report_S000000001.xml")));
    ASSERT_TRUE(read.ok()) << read.error();
    // The course leader's text, where an event file marks the licence class, is the
    // reader's alone: the writer writes no licence.
    EXPECT_EQ(exchange::licenceClass(read->courseLeader.licence), " ");
    read->courseLeader.licence.clear();
    EXPECT_EQ(*read, writer.report());
    // Values come back as the program holds them (Windows-1252, entities decoded).
    EXPECT_EQ(read->event[2], "RV Gr\xFCn <Nord>");
    EXPECT_EQ(read->participations[2].rider[2], "O\"Brien");
    EXPECT_EQ(read->participations.size(), 6u);
}

TEST_F(ReportWriter, EventWithoutExamsOrResultsGivesTheEmptyBlocks)
{
    fillTable(table(data::VASTAMMLOC::LAYOUT()), data::VASTAMMLOC::LAYOUT(),
              {{{"VANUM", text("S000000001")}}});
    // The judges table the start-up check makes, without any judge.
    fillTable(dataFolder() / "RICHTER.DBF", data::RICHTERDB::LAYOUT(), {});
    exchange::VELMXML writer(*host);
    ASSERT_TRUE(writer.built().ok()) << writer.built().error();
    const auto& lines = writer.AXMLRECORD();
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    EXPECT_EQ(at("<RS>") + 1, at("</RS>"));
    EXPECT_EQ(at("<Abzs>") + 2, at("</Abzs>"));
    EXPECT_EQ(lines[at("<Abzs>") + 1], "<Abz id=\"0\" count=\"0\"/>");
    EXPECT_EQ(at("<Pas>") + 1, at("</Pas>"));
}

// The results table held exclusively by another station: no report is built from the tables
// that did open, no file is written (an earlier one stays), the failure names the table, and
// the status window never says the export was done.
TEST_F(ReportWriter, AResultsTableHeldElsewhereWritesNoFileAndNamesTheTable)
{
    writeReportFixture();
    const fs::path results = dataFolder() / "S000000001APR.DBF";
    ASSERT_TRUE(fs::exists(results)) << "the fixture's results table";
    dbs::OpenSpec exclusive{results};
    exclusive.shared = false;
    dbs::DbServer otherStation(exclusive);
    ASSERT_TRUE(otherStation.isOpen()) << otherStation.STATUS();

    const fs::path folder = root() / "out";
    fs::create_directories(folder);
    writeBytes(folder / "AEXS000000001.XML", "alt");
    rt::FileSpec file;
    file.setPath(folder.string());
    file.setFileName("AEXS000000001.XML");
    exchange::VELMXML writer(*host);
    const rt::Status written = writer.WRITEXML(file);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("S000000001APR.DBF"), std::string::npos) << written.error();
    EXPECT_EQ(fileBytes(folder / "AEXS000000001.XML"), "alt");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(writer.AXMLRECORD().empty());
    for (const std::string& status : host->statusTexts)
        EXPECT_EQ(status.find(exchange::kReportDoneText), std::string::npos) << status;
}

// The report written into the test's folder, with the writer's answer.
rt::Status writeReport(exchange::ExchangeHost& host, const fs::path& folder)
{
    exchange::VELMXML writer(host);
    rt::FileSpec file;
    file.setPath(folder.string());
    file.setFileName("AEXS000000001.XML");
    return writer.WRITEXML(file);
}

// A results table the system refuses: for writing only (mode 444 on a share), the report,
// which only reads, is written all the same; not at all (mode 000), the failure says why
// and the status line that says the export runs goes.
TEST_F(ReportWriter, AReadOnlyResultsTableIsReadAndTheFileWritten)
{
    writeReportFixture();
    RefusedOpen readOnly("S000000001APR.DBF", rt::FileOp::OpenForWrite);
    rt::ScopedFaultInjector faults(readOnly);
    const rt::Status written = writeReport(*host, root());
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(fileBytes(root() / "AEXS000000001.XML"), fileBytes(fixtureFile("report_S000000001.xml")));
}

TEST_F(ReportWriter, AnUnreadableResultsTableIsNamedWithItsReasonAndTheStatusLineGoes)
{
    writeReportFixture();
    RefusedOpen unreadable("S000000001APR.DBF", rt::FileOp::Open);
    rt::ScopedFaultInjector faults(unreadable);
    const rt::Status written = writeReport(*host, root());
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("S000000001APR.DBF"), std::string::npos) << written.error();
    EXPECT_NE(written.error().find("keine Berechtigung"), std::string::npos) << written.error();
    EXPECT_FALSE(fs::exists(root() / "AEXS000000001.XML"));
    EXPECT_EQ(host->statusTexts, (std::vector<std::string>{"Xml-Exort in Arbeit. Bitte warten Sie.|60000", "ended"}));
}

// A file that cannot be written (its folder is gone): the status window never says the
// export was done, and the line that says it runs goes.
TEST_F(ReportWriter, ARefusedWriteLeavesNoDoneTextInTheStatusWindow)
{
    writeReportFixture();
    const rt::Status written = writeReport(*host, root() / "gone");
    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(fs::exists(root() / "gone"));
    EXPECT_EQ(host->statusTexts, (std::vector<std::string>{"Xml-Exort in Arbeit. Bitte warten Sie.|60000", "ended"}));
}

TEST(ReportValues, AmpersandBecomesPlusAndMarkupIsEscapedPerValue)
{
    const struct {
        const char* stored;
        const char* written;
    } cases[] = {
        {"A & B", "A + B"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"Club \"Nord\"", "Club &quot;Nord&quot;"},
        {"Zeile\x01"
         "eins\tzwei",
         "Zeile eins zwei"},
        {"M\xFCller;", "M\xFCller;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::escapeAttribute(exchange::reportValue(c.stored)), c.written) << c.stored;
}

TEST_F(ReportWriter, FailedWriteLeavesNoPartialFileAndKeepsAnEarlierOne)
{
    writeReportFixture();
    exchange::VELMXML writer(*host);
    const fs::path folder = root() / "out";
    fs::create_directories(folder);
    writeBytes(folder / "AEXS000000001.XML", "alt");
    rt::FileSpec file;
    file.setPath(folder.string());
    file.setFileName("AEXS000000001.XML");
    // A folder refusing new files, a full disk, a failed sync, a failed rename.
    for (rt::FileOp op : {rt::FileOp::Open, rt::FileOp::Write, rt::FileOp::Sync, rt::FileOp::Rename}) {
        FaultPlan plan;
        plan.failEvery(op, "");
        rt::Status written;
        {
            rt::ScopedFaultInjector faults(plan);
            written = writer.WRITEXML(file);
        }
        EXPECT_FALSE(written.ok()) << static_cast<int>(op);
        EXPECT_EQ(fileBytes(folder / "AEXS000000001.XML"), "alt");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

}  // namespace
}  // namespace velm::test
