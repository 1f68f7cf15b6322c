// The report-writer client on a platform without DDE: every command warns once and sets
// LHASANERROR; commands are composed as the report writer expects them; values that would
// change a command are refused.

#include "print/report_client.h"

#include "platform/gui/gui_test_app.h"
#include "platform/win/command_line.h"
#include "support/box_recorder.h"

#include <gtest/gtest.h>

namespace velm::print {
namespace {

class ReportClientTest : public ::testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }
};

TEST_F(ReportClientTest, ConnectingWithoutTheWriterWarnsAndSetsTheFlag)
{
    // The recorder has to exist before the client, because the constructor already raises boxes.
    test::BoxRecorder boxes;
    NREPORTCLIENT client(nullptr, "C:\\Reports\\x.rpt");
    ASSERT_EQ(boxes.boxes.size(), 2u);  // no run time to start, then no DDE server
    EXPECT_EQ(boxes.boxes[0].caption, "Hinweis");
    // The literal is split after \xFC because b and e are hex digits and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(boxes.boxes[0].text,
              "Kein Programm zum Starten \xFC"
              "bergeben");
    EXPECT_EQ(boxes.boxes[1].caption, "Velm Operation Failed");
    // rfind with position 0 tests the start of the text only, so whatever follows this sentence is
    // left open.
    EXPECT_EQ(boxes.boxes[1].text.rfind("Report Writer Is Not Active At This Time.", 0), 0u);
    EXPECT_EQ(boxes.boxes[1].icon, gui::MsgIcon::Warning);
    EXPECT_TRUE(client.LHASANERROR);
}

TEST_F(ReportClientTest, CommandsAreComposedAsTheWriterExpectsThem)
{
    test::BoxRecorder boxes;
    NREPORTCLIENT client(nullptr, "");
    client.FILEOPEN("C:\\Reports\\x.rpt");
    EXPECT_EQ(client.CREPORT, "X.RPT");
    EXPECT_EQ(client.CCOMMAND, "[File.Open(C:\\Reports\\x.rpt, 1)]");

    // CCOMMAND keeps only the last command, so the second element shows here: position 2, counted
    // from 1, with the number 5 in quotes.
    client.PARAMETERARRAY({rt::Value("A"), rt::Value(5)});
    EXPECT_EQ(client.CCOMMAND, "[Set.Parameter(2 , '5' )]");
    // Type "N" drops the quotes and rounds to a whole number: 12.7 becomes 13. A logical value has
    // no numeric form and leaves the place empty.
    client.PASSPARM(rt::Value(1), rt::Value(12.7), "N");
    EXPECT_EQ(client.CCOMMAND, "[Set.Parameter(1 , 13 )]");
    client.PASSPARM(rt::Value(3), rt::Value(true), "N");
    EXPECT_EQ(client.CCOMMAND, "[Set.Parameter(3 ,  )]");
    client.MOVE("10", "20");
    EXPECT_EQ(client.CCOMMAND, "[App.Move(10,20)]");
    client.EXPORTFILERTF("out.rtf");
    EXPECT_EQ(client.CCOMMAND, "[Export.Wait(out.rtf,RTF)]");
    EXPECT_TRUE(client.PREVIEW());
    EXPECT_EQ(client.CCOMMAND, "[File.Preview.Wait]");
}

TEST_F(ReportClientTest, ValuesThatWouldChangeTheCommandAreRefused)
{
    test::BoxRecorder boxes;
    NREPORTCLIENT client(nullptr, "");
    client.SETTITLE("Liste");
    const std::string sent = client.CCOMMAND;
    for (const char* value : {"a]", "[File.Exit]", "x(1)", "it's"}) {
        SCOPED_TRACE(value);
        // Earlier calls have left boxes in the recorder, so only the growth counts: one box for
        // each of the two refused calls.
        const std::size_t before = boxes.boxes.size();
        client.SETTITLE(value);
        client.PASSPARM(rt::Value(1), rt::Value(value));
        EXPECT_EQ(client.CCOMMAND, sent);
        EXPECT_EQ(boxes.boxes.size(), before + 2);
    }
}

TEST(CommandLine, QuotesGroupBlanksAndNothingIsACommand)
{
    // The quotes are removed, the double blank yields no empty argument, and the semicolon stays
    // inside its word instead of separating commands as in a shell.
    EXPECT_EQ(win::splitCommandLine("\"C:\\Program Files\\rt.exe\" /a  b;rm -x"),
              (std::vector<std::string>{"C:\\Program Files\\rt.exe", "/a", "b;rm", "-x"}));
    EXPECT_TRUE(win::splitCommandLine("   ").empty());
    EXPECT_FALSE(win::startCommandLine("no-such-program-here --x"));
}

}  // namespace
}  // namespace velm::print
