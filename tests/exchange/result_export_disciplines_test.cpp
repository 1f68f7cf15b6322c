// The result document of a dressage, an eventing and a driving event: the whole file of a
// fixture event of each against its golden file and its re-reading as XML, the officials
// block and the scheme with four collective marks.

#include "result_export_fixture.h"

#include <algorithm>

namespace velm::exchange {
namespace {

using namespace test;

// Fills the shared fixture's tables with small sporting events, runs GENXML over them and checks
// what comes out: the returned path, the lines the writer keeps, the participation count and the
// texts caught in boxes_. The class adds helpers to the base fixture for test sheets, judges'
// marks and a complete dressage event, which several tests build first and then alter. Rows hang
// together by competition number, head number, team number and, in driving, the back number in
// RUENUM, so a row with a wrong key would not reach its starter. Tests of refused exports also
// check that the output folder stays empty, since an error alone would not show that no file was
// left behind.
class ResultExportDisciplines : public ResultExport {
protected:
    void testSheet(const std::string& name, double marks, double technical, const std::string& scheme)
    {
        // A fatal assertion leaves just this helper, not the test that called it. If the append
        // fails, the field writes below are skipped, but the caller carries on without its test
        // sheet.
        ASSERT_TRUE(testSheets_->APPEND());
        EXPECT_TRUE(testSheets_->FIELDPUT("AUFGABE", dbs::FieldValue(name)));
        // ANZLEK is the number of marks the test has, so it must agree with the length of the
        // lists passed to judgeMarks: 6 for "Grand Prix", 4 for "Kurz".
        EXPECT_TRUE(testSheets_->FIELDPUT("ANZLEK", dbs::FieldValue(marks)));
        EXPECT_TRUE(testSheets_->FIELDPUT("ENDEA", dbs::FieldValue(technical)));
        EXPECT_TRUE(testSheets_->FIELDPUT("FEI", dbs::FieldValue(scheme)));
        EXPECT_TRUE(testSheets_->COMMIT());
        EXPECT_TRUE(testSheets_->UNLOCK());
    }

    // A marks row of a judge: the marks in NOTE1.., the penalty points and percentage.
    void judgeMarks(const std::string& competition, const std::string& head, char slot,
                    const std::vector<std::string>& marks, const std::string& points = {},
                    const std::string& percentage = {})
    {
        // Competition, head number and judge letter together tie the row to one starter and one
        // judge. The blank ABTEILUNG is part of the key and matches the blank one used for the
        // other tables.
        Row row{
            {"PRNUM", competition}, {"ABTEILUNG", " "}, {"KOPFNR", head}, {"RICHTER", std::string(1, slot)}};
        // The vector counts from 0 and the fields from 1, so marks[0] goes to NOTE1. A list may
        // hold at most 48 marks: a 49th would land in NOTE49 and be overwritten by the points
        // below.
        for (std::size_t i = 0; i < marks.size(); ++i)
            row["NOTE" + std::to_string(i + 1)] = marks[i];
        // Both penalty fields are set even when the caller leaves them out; the default is an
        // empty text, which the export writes as "0".
        row["NOTE49"] = points;
        row["NOTE50"] = percentage;
        add(*marks_, row);
    }

    // The dressage fixture: a three-judge test with marks and start times, a five-judge
    // freestyle and a one-judge team competition.
    void dressageEvent()
    {
        // ID_DRE becomes the name of the exported file, and IDENT_DRE is the key by which the
        // officials table's rows are matched to this event.
        event(
            "",
            {{"ID_DRE", "2026_CDI_0042_D"}, {"NF_DRE", "GER"}, {"CODE_DRE", "CDI3*"}, {"IDENT_DRE", "D-ID"}});
        // MAXPKT1 is the base of the percentages: 245 points of 340 are 72.059. RINAT packs the
        // judges' nations three letters each, so "GERFRA" covers judges 1 and 2 and leaves the
        // third, Smith, without one. Smith also has no RI_FEI3, which gives the empty attributes
        // checked in the golden test.
        competition({{"PRNR", "11"},
                     {"FEI_ID", "2026_CDI_0042_D_01"},
                     {"FEI_CODE", "CDI3*"},
                     {"RULE", "430"},
                     {"RNAME", "Grand Prix"}},
                    {{"PRART", "DSG"},
                     {"AUFGABE", "Grand Prix"},
                     {"ANZRI", "3"},
                     {"MAXPKT1", "340"},
                     {"SABSTAND", "06:00"},
                     {"RICHTER1", "Hans Peter Meyer"},
                     {"RI_FEI1", "10000001"},
                     {"RICHTER2", "Anne Dupont"},
                     {"RI_FEI2", "10000002"},
                     {"RICHTER3", "Smith"},
                     {"SPK3", "-M-"},
                     {"RINAT", "GERFRA"}});
        // Six marks, as many as each judgeMarks call for competition 11 passes. The name must
        // equal AUFGABE of the competition, because that is how the export finds the sheet.
        testSheet("Grand Prix", 6, 0, "P");
        // XGLOBINFO holds one rank per judge in groups of three characters, in the order H, C, M
        // here: "  1  2  1" ranks this starter 1st at H, 2nd at C and 1st at M.
        starter({{"PRNUM", "11"},
                 {"KOPFNR", "0001"},
                 {"RPNR", "100001"},
                 {"STARTNUM", "  5"},
                 {"STARTDS", "09:30"},
                 {"DRE_H", "245"},
                 {"DRE_C", "250.5"},
                 {"DRE_M", "238"},
                 {"XGLOBINFO", "  1  2  1"},
                 {"ERGVISUMME", "1"},
                 {"PLATZ", "  1"},
                 {"GEWINN", "150"}});
        // A placed starter with points from H alone and no marks rows, so the golden file also
        // covers a result with gaps at C and M.
        starter({{"PRNUM", "11"},
                 {"KOPFNR", "0002"},
                 {"RPNR", "100002"},
                 {"STARTNUM", "  6"},
                 {"DRE_H", "200"},
                 {"ERGVISUMME", "2"},
                 {"PLATZ", "  2"}});
        // No points and no place, just a reason in AUSGRUND; the starter still counts among the
        // seven participations of the golden file.
        starter({{"PRNUM", "11"}, {"KOPFNR", "0003"}, {"RPNR", "100003"}, {"AUSGRUND", "3"}});
        // The trailing blank in "7.5 " and the minus in "-2" are deliberate input: the penalty
        // comes out as PenaltiesPoints="2", without its sign. The six marks add up to 43.5.
        judgeMarks("11", "0001", 'H', {"7.5 ", "8", "7", "8", "7", "6"}, "-2");
        // These marks add up to 42.5, which with H's 43.5 makes the 86.0 expected as total Points.
        // The 0.5 is a penalty percentage and comes off the score, not off the points.
        judgeMarks("11", "0001", 'M', {"7", "7", "6.5", "8", "7", "7"}, "", "0.5");
        // C has no marks row: it is left out of every marks group.

        competition({{"PRNR", "12"},
                     {"FEI_ID", "2026_CDI_0042_D_02"},
                     {"FEI_CODE", "CDI3*"},
                     {"RULE", "430"},
                     {"RNAME", "Freestyle"}},
                    {{"PRART", "DSK"}, {"FEIKUER", "X"}, {"ANZRI", "5"}});
        // Each ZEITn goes with a ZEITFEHLn, and n follows the judge order H, C, M, B, E. Pair 5
        // therefore belongs to E and pair 1 to H. Pair 2 is absent along with DRE_C, so the judge
        // at C has no values in this freestyle.
        starter({{"PRNUM", "12"},
                 {"KOPFNR", "0004"},
                 {"RPNR", "100001"},
                 {"DRE_E", "1"},
                 {"DRE_H", "1"},
                 {"DRE_M", "1"},
                 {"DRE_B", "1"},
                 {"ZEIT5", "75.000"},
                 {"ZEITFEHL5", "80.500"},
                 {"ZEIT1", "70.000"},
                 {"ZEITFEHL1", "72.000"},
                 {"ZEIT3", "71.5"},
                 {"ZEITFEHL3", "73"},
                 {"ZEIT4", "74"},
                 {"ZEITFEHL4", "76"},
                 {"XGLOBINFO", "  1  2  3  4  5"},
                 {"ERGVISUMME", "1"},
                 {"PLATZ", "  1"}});

        // MAEI "M" marks a team competition. Its starters carry a MANUM, and the places are stored
        // in the team results added below instead of on the starters.
        competition({{"PRNR", "13"},
                     {"FEI_ID", "2026_CDI_0042_D_03"},
                     {"FEI_CODE", "CDI3*"},
                     {"RULE", "430"},
                     {"RNAME", "Nations Cup"},
                     {"MAEI", "M"}},
                    {{"PRART", "DS"}, {"ANZRI", "1"}});
        starter({{"PRNUM", "13"},
                 {"KOPFNR", "0005"},
                 {"RPNR", "100001"},
                 {"MANUM", "01"},
                 {"DRE_H", "70"},
                 {"XGLOBINFO", "  1"},
                 {"ERGVISUMME", "1"},
                 {"GEWINN", "100"}});
        // Shares MANUM 01 with head number 0005, so team 01 has two riders while team 02 has one.
        starter({{"PRNUM", "13"},
                 {"KOPFNR", "0006"},
                 {"RPNR", "100003"},
                 {"MANUM", "01"},
                 {"DRE_H", "65.5"},
                 {"XGLOBINFO", "  3"},
                 {"ERGVISUMME", "3"},
                 {"GEWINN", "50.50"}});
        // The single rider of team 02. He has no GEWINN, unlike the two riders of team 01.
        starter({{"PRNUM", "13"},
                 {"KOPFNR", "0007"},
                 {"RPNR", "100002"},
                 {"MANUM", "02"},
                 {"DRE_H", "68"},
                 {"XGLOBINFO", "  2"},
                 {"ERGVISUMME", "2"}});
        // The team table is opened here through the fixture's tables and held locally, unlike the
        // tables the fixture keeps as members.
        auto teamResults = tables().openTeamResults();
        // PRNR and MANUM join this row to the starters of competition 13 that have the same team
        // number.
        add(*teamResults, {{"PRNR", "13"},
                           {"ABTEILUNG", " "},
                           {"MANUM", "01"},
                           {"ERGVISUMME", "1"},
                           {"PLATZ", "0001"},
                           {"NUMSTART", "02"}});
        add(*teamResults, {{"PRNR", "13"},
                           {"ABTEILUNG", " "},
                           {"MANUM", "02"},
                           {"ERGVISUMME", "2"},
                           {"PLATZ", "0002"},
                           {"NUMSTART", "01"}});
    }
};

// The golden comparison covers the whole document; the single lines checked after it name the
// computed values, so that a failure points at the calculation and not just at a differing file.
TEST_F(ResultExportDisciplines, TheDressageEventEqualsTheGoldenFile)
{
    dressageEvent();
    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(request("DRE"));
    // The result must hold a path before it is dereferenced below, so a failed export has to end
    // the test here and show its error text.
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->filename(), "2026_CDI_0042_D.xml");
    EXPECT_TRUE(boxes_.stops.empty()) << (boxes_.stops.empty() ? "" : boxes_.stops[0]);
    // Seven participations are the starters of all three competitions: 3 in the test, 1 in the
    // freestyle and 3 in the team competition.
    EXPECT_EQ(expectGolden(*file, "result_export_dressage.xml"), 7);
    const auto& lines = writer.lines();
    // Matches whole lines exactly, so attribute order, blanks and the number of decimals all
    // count.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // 245, 250.5 and 238 of 340: 72.059, 73.676, 70.000; the score 71.912 less M's 0.5.
    EXPECT_TRUE(has("<Total Score=\"71.412\" Points=\"86.0\"/>"));
    // The two penalty points are reported beside the result but change neither Points nor Percent
    // here: 245 of 340 remains 72.059.
    EXPECT_TRUE(
        has("<Result Position=\"H\" Rank=\"1\" PenaltiesPoints=\"2\" PenaltiesPercentage=\"0\" "
            "Points=\"245\" Percent=\"72.059\"/>"));
    // A name of one word goes to FamilyName and leaves FirstName empty. The blanks around the
    // equals sign of FEIID are part of the expected output.
    EXPECT_TRUE(has("<Judge Position=\"M\" FEIID = \"\" FirstName=\"\" FamilyName=\"Smith\" NF=\"\" />"));
}

// Five judges on a normal test with marks (RESULTDRE5, RESULTNORMMARKS5): four marks on the
// sheet of the newer scheme, one of them collective (five judges always have one); judge B
// without points and without marks. Worked by hand: maximum 40 gives a factor of 2.5, so
// E 30, H 31.5, C 29 and M 32 points are 75, 78.75, 72.5 and 80 percent; their sum over the
// panel of five is 61.25, less E's penalty percentage 0.5: 60.750. The marks add up to
// 30 + 31.5 + 29 + 32 = 122.5. The rank groups of a normal test are H, C, M, B, E.
TEST_F(ResultExportDisciplines, AFiveJudgeTestWritesEachJudgesMarksAndTheScoreLessEsPenalty)
{
    event("", {{"ID_DRE", "2026_CDI_0042_D"}, {"NF_DRE", "GER"}, {"CODE_DRE", "CDI3*"}});
    // MAXPKT1 "40" fits four marks of up to 10 each and keeps the percentages easy to work out by
    // hand.
    competition({{"PRNR", "14"}, {"FEI_ID", "2026_CDI_0042_D_04"}, {"FEI_CODE", "CDI3*"}, {"RNAME", "Kurz"}},
                {{"PRART", "DSG"}, {"AUFGABE", "Kurz"}, {"ANZRI", "5"}, {"MAXPKT1", "40"}});
    testSheet("Kurz", 4, 0, "P");
    // The fourth group of XGLOBINFO is blank because B has no result: "  2  1  3     4" reads H 2,
    // C 1, M 3, B none, E 4. Dropping those three blanks would hand E's rank to B.
    starter({{"PRNUM", "14"},
             {"KOPFNR", "0001"},
             {"RPNR", "100001"},
             {"DRE_E", "30"},
             {"DRE_H", "31.5"},
             {"DRE_C", "29"},
             {"DRE_M", "32"},
             {"XGLOBINFO", "  2  1  3     4"},
             {"ERGVISUMME", "1"},
             {"PLATZ", "  1"}});
    // The marks add up to 30, the same as DRE_E, and likewise for the other judges below; the test
    // relies on this agreement between marks and points when it expects 122.5.
    judgeMarks("14", "0001", 'E', {"8", "7.5", "7", "7.5"}, "", "0.5");
    // Penalty points with a minus sign, expected back as "2". They do not enter the score: only
    // E's 0.5 percent is taken off 61.25.
    judgeMarks("14", "0001", 'H', {"8", "8", "7.5", "8"}, "-2");
    judgeMarks("14", "0001", 'C', {"7", "7", "7.5", "7.5"});
    judgeMarks("14", "0001", 'M', {"8.5", "8", "7.5", "8"});

    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(request("DRE"));
    ASSERT_TRUE(file) << file.error();
    EXPECT_TRUE(boxes_.stops.empty()) << (boxes_.stops.empty() ? "" : boxes_.stops[0]);
    EXPECT_EQ(participationsIn(*file), 1);

    const auto& lines = writer.lines();
    const auto program = std::find(lines.begin(), lines.end(), "<Program>");
    // Both searches must succeed before their iterators are used: the comparison at the end reads
    // up to total + 1, which would run past the vector if the total were not found.
    ASSERT_NE(program, lines.end());
    // The search starts at the program line, so a total written earlier cannot be picked up. rfind
    // with position 0 tests for a prefix and leaves the attributes open.
    const auto total = std::find_if(program, lines.end(), [](const std::string& line) {
        return line.rfind("<Total", 0) == 0;
    });
    ASSERT_NE(total, lines.end());
    // Builds one marks group in the order in which the export lists the judges, E, H, C, M. B has
    // no parameter because a judge without marks must not appear at all.
    auto marks = [](const char* e, const char* h, const char* c, const char* m) {
        return std::vector<std::string>{"<Marks>",
                                        std::string("<Mark Position=\"E\" Total=\"") + e + "\"/>",
                                        std::string("<Mark Position=\"H\" Total=\"") + h + "\"/>",
                                        std::string("<Mark Position=\"C\" Total=\"") + c + "\"/>",
                                        std::string("<Mark Position=\"M\" Total=\"") + m + "\"/>",
                                        "</Marks>"};
    };
    std::vector<std::string> expected{"<Program>", "<TestDetails>", "<Exercises>"};
    // The table stores marks by judge, the document lists them by movement, so this is the input
    // turned on its side: the first group takes the first mark of each judge, E 8, H 8, C 7 and M
    // 8.5. Marks are expected padded with blanks to six characters.
    const std::vector<std::vector<std::string>> movements{
        marks("8     ", "8     ", "7     ", "8.5   "),
        marks("7.5   ", "8     ", "7     ", "8     "),
        marks("7     ", "7.5   ", "7.5   ", "7.5   "),
    };
    // Three numbered exercises from four marks; the fourth is kept out of this loop because it
    // belongs to the collective marks.
    for (std::size_t i = 0; i < movements.size(); ++i) {
        expected.push_back("<Exercise Number=\"" + std::to_string(i + 1) + "\">");
        expected.insert(expected.end(), movements[i].begin(), movements[i].end());
        expected.push_back("</Exercise>");
    }
    expected.insert(expected.end(), {"</Exercises>", "<CollectiveMarks>", "<CollectiveMark Number=\"1\">"});
    // The last mark of each judge: E 7.5, H 8, C 7.5, M 8.
    const auto collective = marks("7.5   ", "8     ", "7.5   ", "8     ");
    expected.insert(expected.end(), collective.begin(), collective.end());
    // The ranks are those stored in XGLOBINFO and are not derived from the percentages: C has rank
    // 1 with the lowest percentage of the four. Whole points are written bare, as in "30", and
    // fractional ones with three decimals, as in "31.500".
    expected.insert(
        expected.end(),
        {"</CollectiveMark>", "</CollectiveMarks>", "</TestDetails>", "<TestResults>",
         "<Result Position=\"E\" Rank=\"4\" PenaltiesPoints=\"0\" PenaltiesPercentage=\"0.5\" Points=\"30\" "
         "Percent=\"75.000\"/>",
         "<Result Position=\"H\" Rank=\"2\" PenaltiesPoints=\"2\" PenaltiesPercentage=\"0\" Points=\"31.500\" "
         "Percent=\"78.750\"/>",
         "<Result Position=\"C\" Rank=\"1\" PenaltiesPoints=\"0\" PenaltiesPercentage=\"0\" Points=\"29\" "
         "Percent=\"72.500\"/>",
         "<Result Position=\"M\" Rank=\"3\" PenaltiesPoints=\"0\" PenaltiesPercentage=\"0\" Points=\"32\" "
         "Percent=\"80.000\"/>",
         "</TestResults>", "</Program>", "<Total Score=\"60.750\" Points=\"122.5\"/>"});
    // The end iterator is exclusive, hence total + 1 to take in the total line. Comparing the
    // whole stretch at once also catches extra lines, such as one for judge B.
    EXPECT_EQ(std::vector<std::string>(program, total + 1), expected);
}

// A competition that writes its judges' marks without a test the test sheets hold would go
// out with Points="0" and no marks: the file is kept back, naming it and where the test is set.
TEST_F(ResultExportDisciplines, ATestTheSheetsLackKeepsTheFileBack)
{
    dressageEvent();
    // Two ways to lack a test: a name for which dressageEvent adds no sheet, and no name at all.
    // Each has its own wording in the message.
    for (const char* test : {"Kur", ""}) {
        SCOPED_TRACE(test);
        // The recorder is shared by both rounds; without this reset the second round would count
        // two stops and read the first round's text.
        boxes_ = {};
        // Record 1 is competition 11, the first one dressageEvent adds.
        pr1_->GOTO(1);
        EXPECT_TRUE(pr1_->RLOCK());
        EXPECT_TRUE(pr1_->FIELDPUT("AUFGABE", dbs::FieldValue(std::string(test))));
        EXPECT_TRUE(pr1_->COMMIT());
        EXPECT_TRUE(pr1_->UNLOCK());
        GENXML writer(tables(), boxes_);
        EXPECT_TRUE(writer.MAKEXML(request("DRE")).is(rt::ErrorKind::Invalid));
        // The refusal must not leave a partly written file in the output folder.
        EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
        ASSERT_EQ(boxes_.stops.size(), 1u);
        // The literal is split after \xFC because a hex escape swallows every hex digit that
        // follows, and the "f" of "fung" is one. The byte is the u umlaut in the Windows code
        // page, so the comparison is made on bytes, not on UTF-8.
        const std::string named =
            *test ? "Pr\xFC" "fung 11: die Aufgabe \"Kur\" (AUFGABE in PR1.DBF) steht nicht in AUFGABEN.DBF oder hat "
                    "dort keine Lektionen (ANZLEK)."
                  : "Pr\xFC" "fung 11: die Pr\xFC" "fung schreibt die Noten der Richter (PRART \"DSG\"), aber ihre "
                    "Aufgabe ist nicht gesetzt (AUFGABE in PR1.DBF ist leer).";
        EXPECT_NE(boxes_.stops[0].find(named), std::string::npos) << boxes_.stops[0];
        // The advice on where to set the test is expected in both cases, while the general wording
        // that a test was not found must not appear beside the specific one.
        EXPECT_NE(boxes_.stops[0].find("ihre Aufgabe (AUFGABE in PR1.DBF), die in AUFGABEN.DBF"), std::string::npos);
        EXPECT_EQ(boxes_.stops[0].find("Diese Aufgabe wurde nicht gefunden"), std::string::npos);
    }
}

TEST_F(ResultExportDisciplines, FourCollectiveMarksWriteCommaPenaltiesAndTheLastFourMarksAsCollective)
{
    dressageEvent();
    ResultExportRequest r = request("DRE");
    r.fourCollectiveMarks = true;
    // Gives C the marks row that dressageEvent leaves out, so all three judges now have marks. The
    // penalty is passed without a minus sign here, unlike H's "-2".
    judgeMarks("11", "0001", 'C', {"6", "6", "6", "6", "6", "6"}, "1.5", "0.25");
    GENXML writer(tables(), boxes_);
    ASSERT_TRUE(writer.MAKEXML(r));
    const auto& lines = writer.lines();
    // Returns the position instead of a yes or no, because the check on the exercises needs the
    // line after the match.
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    // C's penalty 1.5 is written with a decimal comma and counts whole in Points (250.5 + 1.5).
    EXPECT_NE(at("<Result Position=\"C\" Rank=\"2\" PenaltiesPoints=\"1,5\" PenaltiesPercentage=\"0,25\" "
                 "Points=\"252\" Percent=\"73.676\"/>"),
              lines.end());
    // Six marks: exercises 1 and 2, collective marks 1 to 4 holding marks 3 to 6.
    auto exercises = at("<Exercises>");
    ASSERT_NE(exercises, lines.end());
    EXPECT_EQ(*(exercises + 1), "<Exercise Number=\"1\">");
    // Counts closing tags, since the opening ones carry a number and differ from each other.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("</CollectiveMark>")), 4);
    // The points are 43.5 from H, 36 from C and 42.5 from M, together 122.0. The score is the mean
    // 71.912 with two decimals; in this scheme neither M's 0.5 nor C's 0.25 percent is taken off
    // it.
    EXPECT_NE(at("<Total Score=\"71.91\" Points=\"122.0\"/>"), lines.end());
}

TEST_F(ResultExportDisciplines, TheOfficialsBlockHoldsEachIdOnceThenTheOfficialsTableByRole)
{
    dressageEvent();
    // Competition 12 names judge 10000002 again, with another role: the first one counts.
    pr1_->GOTO(2);
    // Anne Dupont is already judge 2 of competition 11, so this entry supplies the duplicate id.
    EXPECT_TRUE(pr1_->FIELDPUT("RICHTER1", dbs::FieldValue(std::string("Anne Dupont"))));
    EXPECT_TRUE(pr1_->FIELDPUT("RI_FEI1", dbs::FieldValue(std::string("10000002"))));
    EXPECT_TRUE(pr1_->FIELDPUT("OFFICIAL1", dbs::FieldValue(std::string("Tom Steward"))));
    EXPECT_TRUE(pr1_->FIELDPUT("OF_FEI1", dbs::FieldValue(std::string("10000009"))));
    // GJURY holds role codes of two characters by position. "XX" belongs to the first judge and
    // must lose against the role from competition 11; the blanks place "SC" at the position of
    // OFFICIAL1, who comes out as "Chief".
    EXPECT_TRUE(pr1_->FIELDPUT("GJURY", dbs::FieldValue(std::string("XX            SC"))));
    EXPECT_TRUE(pr1_->COMMIT());
    pr1_->GOTO(1);
    // "JP" for the first judge and "JM" for the second become President and Member. Smith, the
    // third, has no id and so does not appear in the block.
    EXPECT_TRUE(pr1_->FIELDPUT("GJURY", dbs::FieldValue(std::string("JPJM"))));
    EXPECT_TRUE(pr1_->COMMIT());
    // The rows are added out of order on purpose: the member stands before the president and the
    // veterinarian before the technical delegate, while the block sorts them by role. The roles PC
    // and JF, the row without an id and the row of event J-ID must all be dropped.
    const Row officials[] = {
        {{"ID_CODE", "D-ID"},
         {"FEI_ID", "20000002"},
         {"ROLE", "JM"},
         {"FIRSTNAM", "Berta"},
         {"FAMNAM", "Zander"},
         {"NF", "AUT"}},
        {{"ID_CODE", "D-ID"},
         {"FEI_ID", "20000001"},
         {"ROLE", "JP"},
         {"FIRSTNAM", "Carl"},
         {"FAMNAM", "Young"},
         {"NF", "SUI"}},
        {{"ID_CODE", "D-ID"},
         {"FEI_ID", "20000003"},
         {"ROLE", "VF"},
         {"FIRSTNAM", "Dora"},
         {"FAMNAM", "Vet"},
         {"NF", "GE"}},
        {{"ID_CODE", "D-ID"},
         {"FEI_ID", "20000004"},
         {"ROLE", "TD"},
         {"FIRSTNAM", "Ed"},
         {"FAMNAM", "Delegate"},
         {"NF", "GER"}},
        {{"ID_CODE", "D-ID"},
         {"FEI_ID", "20000005"},
         {"ROLE", "PC"},
         {"FIRSTNAM", "Fay"},
         {"FAMNAM", "Course"},
         {"NF", "GER"}},
        {{"ID_CODE", "D-ID"},
         {"FEI_ID", "20000006"},
         {"ROLE", "JF"},
         {"FIRSTNAM", "Gil"},
         {"FAMNAM", "Foreign"},
         {"NF", "GER"}},
        {{"ID_CODE", "D-ID"},
         {"FEI_ID", ""},
         {"ROLE", "JP"},
         {"FIRSTNAM", "No"},
         {"FAMNAM", "Id"},
         {"NF", "GER"}},
        {{"ID_CODE", "J-ID"},
         {"FEI_ID", "20000007"},
         {"ROLE", "JP"},
         {"FIRSTNAM", "Other"},
         {"FAMNAM", "Event"},
         {"NF", "GER"}},
    };
    for (const Row& row : officials)
        add(*officials_, row);

    GENXML writer(tables(), boxes_);
    // The block is asked for directly, without writing a file, so its lines can be compared on
    // their own.
    auto block = writer.officialsBlock(request("DRE"));
    ASSERT_TRUE(block) << block.error();
    // Judges from the competitions come first, then the officials table. The nation "GE" appears
    // as "GE " because it is written three characters wide.
    const std::vector<std::string> expected = {
        "<Officials>",
        "<Judge FEIID = \"10000001\" Role=\"President\" FirstName=\"Hans Peter\" FamilyName=\"Meyer\" "
        "NF=\"GER\" />",
        "<Judge FEIID = \"10000002\" Role=\"Member\" FirstName=\"Anne\" FamilyName=\"Dupont\" NF=\"FRA\" />",
        "<Judge FEIID = \"10000009\" Role=\"Chief\" FirstName=\"Tom\" FamilyName=\"Steward\" NF=\"\" />",
        "<Judge FEIID = \"20000001\" Role=\"President\" FirstName=\"Carl\" FamilyName=\"Young\" NF=\"SUI\" "
        "/>",
        "<Judge FEIID = \"20000002\" Role=\"Member\" FirstName=\"Berta\" FamilyName=\"Zander\" NF=\"AUT\" />",
        "<TechnicalDelegate FEIID = \"20000004\" FirstName=\"Ed\" FamilyName=\"Delegate\" NF=\"GER\" />",
        "<Veterinarian FEIID = \"20000003\" FirstName=\"Dora\" FamilyName=\"Vet\" NF=\"GE \" />",
        "</Officials>",
    };
    EXPECT_EQ(*block, expected);
}

TEST_F(ResultExportDisciplines, TheEventingEventEqualsTheGoldenFile)
{
    event("", {{"ID_EV", "2026_CCI_0042_E"}, {"NF_EV", "GER"}, {"CODE_EV", "CCI3*"}});
    // The 26 blanks put the X at character 27 of XINFO. The position carries the meaning, so the
    // width must not change.
    std::string xinfo(26, ' ');
    // PRIMPORT names competition 22, which supplies the team membership for the starters of this
    // one.
    competition({{"PRNR", "21"},
                 {"FEI_ID", "2026_CCI_0042_E_01"},
                 {"FEI_CODE", "CCI3*"},
                 {"RULE", "500"},
                 {"RNAME", "CCI3*-S"},
                 {"PRIMPORT", "22 "}},
                {{"PRART", "VI"}, {"XINFO", xinfo + "X"}});
    // The team competition the eventing competition feeds is not exported itself.
    competition({{"PRNR", "22"},
                 {"FEI_ID", "2026_CCI_0042_E_02"},
                 {"FEI_CODE", "CCI3*"},
                 {"MAEI", "M"},
                 {"FEI", " "}},
                {{"PRART", "VI"}});
    // 40.26 dressage and 0.26 jumping time penalties: 40.3, 0.3 and the total 40.5.
    starter({{"PRNUM", "21"},
             {"KOPFNR", "0001"},
             {"RPNR", "100001"},
             {"ERGSPEZ", "40.26"},
             {"ZEIT1", "75"},
             {"FEHLER", "0"},
             {"ZEITFEHL1", "0.26"},
             {"ERGVISUMME", "1"},
             {"PLATZ", "  1"},
             {"GEWINN", "200"}});
    // Cross-country obstacle rows 20 and 40 (and a row of another kind), time penalties 2.4.
    starter({{"PRNUM", "21"},
             {"KOPFNR", "0002"},
             {"RPNR", "100002"},
             {"ERGSPEZ", "35.5"},
             {"ZEIT1", "80"},
             {"FEHLER", "4"},
             {"ZEITFQS", "2.4"},
             {"ERGVISUMME", "2"},
             {"PLATZ", "  2"}});
    // Together with the next row this gives an obstacle penalty of 20 + 40 = 60, found through the
    // competition and head number and the kind "QS".
    add(*faults_, {{"PRNUM", "21"},
                   {"ABTEILUNG", " "},
                   {"KOPFNR", "0002"},
                   {"HIART", "QS"},
                   {"HINUMMER", "001"},
                   {"HIFEHLER", "20"}});
    add(*faults_, {{"PRNUM", "21"},
                   {"ABTEILUNG", " "},
                   {"KOPFNR", "0002"},
                   {"HIART", "QS"},
                   {"HINUMMER", "002"},
                   {"HIFEHLER", "40"}});
    // Has the same starter but the kind "SJ". If the kind were ignored, the cross-country penalty
    // would be 64 instead of 60.
    add(*faults_, {{"PRNUM", "21"},
                   {"ABTEILUNG", " "},
                   {"KOPFNR", "0002"},
                   {"HIART", "SJ"},
                   {"HINUMMER", "001"},
                   {"HIFEHLER", "4"}});
    // Eliminated on the cross-country: the first elimination row with a phase code gives it.
    starter({{"PRNUM", "21"},
             {"KOPFNR", "0003"},
             {"RPNR", "100003"},
             {"SBEREIT", "\x12"},
             {"ERGSPEZ", "38"},
             {"ZEITQS", "300"},
             {"ZEITFQS", "1.2"},
             {"AUSNUM", "5"}});
    // An elimination whose reason 2 yields no phase code, so the search has to go on to the next
    // row.
    add(*faults_, {{"PRNUM", "21"},
                   {"ABTEILUNG", " "},
                   {"KOPFNR", "0003"},
                   {"HIART", "QS"},
                   {"HINUMMER", "001"},
                   {"HIFEHLER", "AUS"},
                   {"AUSGRUND", "2"}});
    // Reason 12 supplies the complement "XC-FH" that is expected for this starter.
    add(*faults_, {{"PRNUM", "21"},
                   {"ABTEILUNG", " "},
                   {"KOPFNR", "0003"},
                   {"HIART", "QS"},
                   {"HINUMMER", "002"},
                   {"HIFEHLER", "AUS"},
                   {"AUSGRUND", "12"}});
    // Retired in the jumping test, which comes before the cross-country: no cross-country test.
    starter({{"PRNUM", "21"},
             {"KOPFNR", "0004"},
             {"RPNR", "100001"},
             {"SBEREIT", "\x12"},
             {"ERGSPEZ", "41"},
             {"AUSNUM", "7"},
             {"ZEIT1", "70"},
             {"FEHLER", "8"},
             {"ZEITFEHL1", "1"}});
    // Ready, but without dressage penalty and jumping time: no result lines at all.
    starter({{"PRNUM", "21"}, {"KOPFNR", "0005"}, {"RPNR", "100002"}, {"ERGVISUMME", "3"}, {"PLATZ", "  3"}});
    // The team competition: the first two starters ride for GER and NED.
    starter({{"PRNUM", "22"}, {"KOPFNR", "0001"}, {"RPNR", "100001"}, {"MANUM", "01"}});
    // The other three starters of competition 21 have no row here and therefore no team.
    starter({{"PRNUM", "22"}, {"KOPFNR", "0002"}, {"RPNR", "100002"}, {"MANUM", "02"}});
    auto teamResults = tables().openTeamResults();
    // The blanks around 120.5 exercise a team result that is not neatly stored, and the second
    // team has the text "EL" in place of a number.
    add(*teamResults, {{"PRNR", "22"},
                       {"ABTEILUNG", " "},
                       {"MANUM", "01"},
                       {"ERGVISUMME", "1"},
                       {"PLATZ", "0001"},
                       {"NUMSTART", "03"},
                       {"ERGEBNIS", " 120.5 "}});
    add(*teamResults, {{"PRNR", "22"},
                       {"ABTEILUNG", " "},
                       {"MANUM", "02"},
                       {"ERGVISUMME", "2"},
                       {"PLATZ", "0002"},
                       {"NUMSTART", "01"},
                       {"ERGEBNIS", "EL"}});

    ResultExportRequest r = request("EV");
    // The entry's number 7 matches AUSNUM of head number 0004, who is thus written as "RET" with
    // the text "Retired in SJ". Head number 0003 has AUSNUM 5, which is not listed, and takes his
    // complement from the fault rows.
    r.statusComplements = {{"RET: Retired", "Retired in SJ", 7}};
    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(r);
    ASSERT_TRUE(file) << file.error();
    // Five are the starters of competition 21, including the one without results; the two rows in
    // competition 22 add none.
    EXPECT_EQ(expectGolden(*file, "result_export_eventing.xml"), 5);
    const auto& lines = writer.lines();
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // The total is rounded once, after adding: 40.26 + 0.26 = 40.52 gives 40.5. Adding the rounded
    // parts, 40.3 and 0.3, would give 40.6.
    EXPECT_TRUE(has("<Total Penalty=\"40.5\"/>"));
    EXPECT_TRUE(has("<Result ObstaclePenalty=\"60\" TimePenalty=\"2.4\"/>"));
    EXPECT_TRUE(has("<Position Status=\"EL\" Complement=\"XC-FH\"/>"));
    EXPECT_TRUE(has("<Position Status=\"RET\" Complement=\"Retired in SJ\"/>"));
}

TEST_F(ResultExportDisciplines, TheDrivingEventEqualsTheGoldenFile)
{
    // Two driving events in one, so the export must choose between them by the code in the
    // request. The file name checked below proves that it took ID_CAI2.
    event("", {{"ID_CAI1", "2026_CAI_0001_A"},
               {"CODE_CAI1", "CAI1*-X"},
               {"ID_CAI2", "2026_CAI_0042_A"},
               {"CODE_CAI2", "CAI2*-Four"},
               {"NF_CAI2", "HUN"},
               {"IDENT_CAI2", "A-ID"}});
    competition({{"PRNR", "31"},
                 {"FEI_ID", "2026_CAI_0042_A_01"},
                 {"FEI_CODE", "CAI2*"},
                 {"RULE", "900"},
                 {"RNAME", "Combined Driving"}},
                {{"PRART", "FV"}});
    // The transfer row names the phase competitions 32, 33 and 34 for dressage, marathon and
    // cones. They exist here just as turnout rows.
    add(*transfers_, {{"PRNR", "31"},
                      {"ABTEILUNG", " "},
                      {"ZIEL1", "32"},
                      {"ZIEL1ABT", " "},
                      {"ZIEL2", "33"},
                      {"ZIEL2ABT", " "},
                      {"ZIEL3", "34"},
                      {"ZIEL3ABT", " "}});
    // RUENUM is the link between a starter and his turnout, and it differs from the head number:
    // back number 0102 belongs to head number 0003.
    starter(
        {{"PRNUM", "31"}, {"KOPFNR", "0001"}, {"RUENUM", "0101"}, {"RPNR", "100001"}, {"ERGVISUMME", "1"}});
    starter(
        {{"PRNUM", "31"}, {"KOPFNR", "0003"}, {"RUENUM", "0102"}, {"RPNR", "100002"}, {"ERGVISUMME", "2"}});
    // The row is taken by value so that the keys can be filled in without touching the caller's
    // data. try_emplace sets the ready state "\x11" only where the caller has not given SBEREIT,
    // which lets single turnouts be marked as out with "\x12".
    auto turnout = [&](const char* competition, const char* back, const char* rider, Row row) {
        row["PRNUM"] = competition;
        row["ABTEILUNG"] = " ";
        row["RUENUM"] = back;
        row["RPNR"] = rider;
        row.try_emplace("SBEREIT", "\x11");
        add(*turnouts_, row);
    };
    // Placed 2nd, eliminated in the marathon, dressage 45.5 (3rd) and cones 3 (1st); two
    // horses, the second not in the marathon.
    turnout("31", "0101", "100001",
            {{"KOPFNR1", "0001"},
             {"KOPFNR2", "0002"},
             {"DRE_B", "45.5"},
             {"DRE_E", "3"},
             {"PLATZDRE", "3"},
             {"PLATZKEG", "1"},
             {"PLATZ", "2"},
             {"GEWINN", "100"}});
    // Both horses took part in the dressage phase. The 50 is the second of three prize amounts for
    // this turnout.
    turnout("32", "0101", "100001", {{"KOPFNR1", "0001"}, {"KOPFNR2", "0002"}, {"GEWINN", "50"}});
    // The "\x12" on the marathon row is what turns the second phase result into "EL".
    turnout("33", "0101", "100001", {{"KOPFNR1", "0001"}, {"SBEREIT", "\x12"}});
    // The cones phase was driven with the second horse alone.
    turnout("34", "0101", "100001", {{"KOPFNR1", "0002"}, {"GEWINN", "25.5"}});
    // Out of the combination, no horse: the second pass, an empty horse list, no rank, "EL"
    // and no phase results where none are stored.
    turnout("31", "0102", "100002", {{"SBEREIT", "\x12"}});

    ResultExportRequest r = request("A");
    // Matches CODE_CAI2 by its first five characters, so "CAI2*" finds "CAI2*-Four".
    r.drivingEventCode = "CAI2*";
    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(r);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->filename(), "2026_CAI_0042_A.xml");
    EXPECT_EQ(expectGolden(*file, "result_export_driving.xml"), 2 + 4);  // with the phase participations
    const auto& lines = writer.lines();
    // The phases run dressage, marathon, cones, and unused places are still written as empty
    // elements up to five. The total is 45.5 + 3 = 48.5, the eliminated marathon adding nothing.
    // The stored rank 2 stays beside the status "EL".
    const std::vector<std::string> phases = {
        "<Position Status=\"EL\" Rank=\"2\"/>",
        "<PhaseList>",
        "<PhaseResult Time=\"45.5\" Position=\"3\" Status=\"R\"/>",
        "<PhaseResult Status=\"EL\"/>",
        "<PhaseResult Time=\"3\" Position=\"1\" Status=\"R\"/>",
        "<PhaseResult/>",
        "<PhaseResult/>",
        "</PhaseList>",
        "<Total TotalTime=\"48.5\"/>",
    };
    // std::search demands the lines in one unbroken run, so an additional line between the phases
    // would fail the test.
    EXPECT_NE(std::search(lines.begin(), lines.end(), phases.begin(), phases.end()), lines.end());
    // Prize money is summed over the combination and its phases: 100 + 50 + 25.5 = 175.5.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "<PrizeMoney Value=\"175.5\"/>"), lines.end());

    // An event code of no driving event writes nothing, and the box lists the codes the event
    // has; "CAI2" is no "CAI2*".
    for (const char* typed : {"CAI9*", "CAI2"}) {
        // The same writer and recorder serve both codes, so the texts must be cleared for the
        // count of one to hold in the second round.
        boxes_.infos.clear();
        r.drivingEventCode = typed;
        EXPECT_TRUE(writer.MAKEXML(r).is(rt::ErrorKind::NotFound));
        ASSERT_EQ(boxes_.infos.size(), 1u);
        EXPECT_EQ(boxes_.infos[0], "Es gibt nichts zu exportieren: keine Fahrveranstaltung der Veranstaltung S000000001 "
                                   "hat den Code \"" + std::string(typed) + "\". Sie hat \"CAI1*-X\" (CODE_CAI1), "
                                   "\"CAI2*-Four\" (CODE_CAI2) in VA.DBF. Bitte geben Sie unter \"Fahrveranstaltung "
                                   "(Code)\" einen davon ein; es z\xE4hlen seine ersten f\xFCnf Zeichen.");
    }
}

// A driving competition is written with participants only when its starters, their turnouts
// and its transfer row are there; each one short of them is named with what it lacks.
TEST_F(ResultExportDisciplines, ADrivingCompetitionShortOfItsRowsIsNamedWithWhatItLacks)
{
    event("", {{"ID_CAI2", "2026_CAI_0042_A"}, {"CODE_CAI2", "CAI2*-Four"}});
    // 31: no transfer row; 41: no starter; 51: its turnout withdrawn ("-"); 61: complete.
    for (const char* number : {"31", "41", "51", "61"})
        competition({{"PRNR", number},
                     {"FEI_ID", std::string("2026_CAI_0042_A_") + number},
                     {"FEI_CODE", "CAI2*"},
                     {"RNAME", "Combined Driving"}},
                    {{"PRART", "FV"}});
    // 31 is left out here and nowhere else, so that the transfer row is the one thing it lacks.
    for (const char* number : {"41", "51", "61"})
        add(*transfers_, {{"PRNR", number}, {"ABTEILUNG", " "}, {"ZIEL1", "32"}, {"ZIEL1ABT", " "}});
    // Ends up holding the record number of the last turnout added. The loop must therefore keep 61
    // at its end, because that record is changed later.
    std::uint32_t complete = 0;
    for (const char* number : {"31", "51", "61"}) {
        starter({{"PRNUM", number}, {"KOPFNR", "0001"}, {"RUENUM", "0101"}, {"RPNR", "100001"}});
        // The comparison with std::string("51") compares the text; two const char pointers would
        // compare addresses.
        complete = add(*turnouts_, {{"PRNUM", number},
                                    {"ABTEILUNG", " "},
                                    {"RUENUM", "0101"},
                                    {"RPNR", "100001"},
                                    {"KOPFNR1", "0001"},
                                    {"DRE_B", "45"},
                                    {"PLATZDRE", "1"},
                                    {"PLATZ", "1"},
                                    {"SBEREIT", number == std::string("51") ? "-" : "\x11"}});
    }
    // Listed in competition order, each with its own reason and the table in which the rows are
    // wanting.
    const std::vector<std::string> lacking = {
        "Pr\xFC" "fung 31: keine Kombidaten (keine Zeile in S000000001XTP.DBF)",
        "Pr\xFC" "fung 41: keine Starter in S000000001vapr.dbf",
        "Pr\xFC" "fung 51: kein Gespann ist startbereit oder ausgeschieden (SBEREIT in S000000001vafa.dbf)",
    };

    ResultExportRequest r = request("A");
    r.drivingEventCode = "CAI2*";
    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(r);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(participationsIn(*file), 1);  // the turnout of 61
    // The incomplete competitions are reported even though the export succeeds, so the user can be
    // told about them.
    EXPECT_EQ(writer.competitionsWithoutParticipants(), lacking);
    // front() on an empty vector would be undefined, but GoogleTest evaluates the streamed message
    // only when the check fails, and then there is an entry.
    EXPECT_TRUE(boxes_.infos.empty()) << boxes_.infos.front();
    // Clears away the first run's file; otherwise the check for an empty folder at the end would
    // find it.
    std::filesystem::remove(*file);

    // 61's turnout withdrawn too: nothing is written, and the box names all four.
    ASSERT_NO_FATAL_FAILURE(change(*turnouts_, complete, "SBEREIT", "-"));
    EXPECT_TRUE(writer.MAKEXML(r).is(rt::ErrorKind::NotFound));
    std::vector<std::string> all = lacking;
    all.push_back("Pr\xFC" "fung 61: kein Gespann ist startbereit oder ausgeschieden (SBEREIT in S000000001vafa.dbf)");
    // The recorder needs no reset before this run, since it was checked to be empty after the
    // first. Comparing the whole vector also proves that just one box appeared.
    EXPECT_EQ(boxes_.infos, std::vector<std::string>{nothingToExport(all)});
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
}

TEST(ResultExportOfficials, PersonNamesNationsAndRoles)
{
    // The split is at the last blank, so several first names stay together.
    EXPECT_EQ(SPLITPERSONNAME("Hans Peter Meyer").first, "Hans Peter");
    EXPECT_EQ(SPLITPERSONNAME("Hans Peter Meyer").family, "Meyer");
    // Without a blank the whole text is the family name.
    EXPECT_EQ(SPLITPERSONNAME("Meyer").first, "");
    EXPECT_EQ(SPLITPERSONNAME("Meyer").family, "Meyer");
    // The position counts from 1 in steps of three characters: 2 gives characters 4 to 6, "NED". A
    // position beyond the end yields an empty text, as for the third judge of the dressage
    // fixture.
    EXPECT_EQ(GETNF(2, "GERNED"), "NED");
    EXPECT_EQ(GETNF(3, "GERNED"), "");
}

// A rider hors concours with times and faults is not computed, so he has no result: the file
// is written without him and its closing text names him; recomputing could change nothing.
TEST_F(ResultExportDisciplines, ARiderHorsConcoursIsLeftOutOfTheFileAndNamed)
{
    event();
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "CSI3*"}}, {});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0001"}, {"RPNR", "100001"}, {"ZEIT1", "60"}, {"ERGVISUMME", "9A"},
             {"PLATZ", "  1"}});
    // AK is set and there is a time of 61.5 with 4 faults, but neither ERGVISUMME nor PLATZ.
    // Without AK, such a row would look like a result still to be computed.
    starter({{"PRNUM", "05"}, {"KOPFNR", "0002"}, {"RPNR", "100002"}, {"AK", "X"}, {"ZEIT1", "61.5"},
             {"FEHLER", "4"}});
    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(request());
    ASSERT_TRUE(file) << file.error() << (boxes_.stops.empty() ? "" : "\n" + boxes_.stops[0]);
    // Counts head number 0001 alone.
    EXPECT_EQ(participationsIn(*file), 1);
    // The competition number loses its leading zero, "05" becoming 5, while the head number keeps
    // its four digits. The literal is split after \xDF because the following "e" is a hex digit.
    EXPECT_EQ(writer.horsConcoursNote(),
              "Au\xDF" "er Konkurrenz geritten und nicht in der Datei (ohne Ergebnis und Platz, AK in "
              "S000000001vapr.dbf):\r\nPr\xFC" "fung 5: Kopfnummer 0002");
}

// An eventing file reads the cross-country obstacle faults: while their table is not in the
// data folder the file is kept back, naming it, and never written with the penalties missing.
TEST_F(ResultExportDisciplines, AnEventingFileWithoutItsObstacleFaultsTableIsKeptBackNamingIt)
{
    event("", {{"ID_EV", "2026_CCI_0042_E"}, {"NF_EV", "GER"}, {"CODE_EV", "CCI3*"}});
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CCI_0042_E_01"}, {"FEI_CODE", "CCI3*"}}, {{"PRART", "VI"}});
    // The starter has a dressage result, a jumping time and a place, so the absent table is the
    // one thing left that can hold the file back.
    starter({{"PRNUM", "05"}, {"KOPFNR", "0001"}, {"RPNR", "100001"}, {"ERGSPEZ", "40"}, {"ZEIT1", "75"},
             {"ERGVISUMME", "1"}, {"PLATZ", "  1"}});
    ResultExportTables withoutFaults = tables();
    // A null table pointer is how the writer learns that the table is not there. Only this copy is
    // changed.
    withoutFaults.obstacleFaults = nullptr;
    GENXML writer(withoutFaults, boxes_);
    auto file = writer.MAKEXML(request("EV"));
    ASSERT_FALSE(file);
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
    // One stop and no more: the user is to see a single message for a single cause.
    ASSERT_EQ(boxes_.stops.size(), 1u);
    // The message must name the table and say what the file would lack. Here \xE4 needs no split
    // literal, since the "n" after it is not a hex digit.
    EXPECT_NE(boxes_.stops[0].find("Die Tabelle S000000001VI.DBF ist nicht im Datenordner; ohne sie fehlten in der "
                                   "Datei die Hindernisfehler im Gel\xE4nde (Strafpunkte und Ausscheidungen)."),
              std::string::npos)
        << boxes_.stops[0];
}

}  // namespace
}  // namespace velm::exchange
