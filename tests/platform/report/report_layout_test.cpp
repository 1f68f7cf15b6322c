/*
 * Lays report templates out over small participant tables and checks the resulting pages: how many
 * there are, their texts in placing order, positions in millimetres, record counts and error
 * messages. Template text passes through parseTemplate, ReportData::load, ReportLayout::prepare
 * and run, in that order, and the fixture keeps the result of each stage in a member so that a
 * test can still query the layout afterwards. The table is a real file with the fixed name
 * TMPAPR.DBF in the scratch folder, so a test that lays out twice replaces the rows of its first
 * layout. Refused templates are tested by calling the stages directly, up to prepare.
 */
#include "platform/report/report_layout.h"

#include "platform/report/template_reader.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

namespace velm::report {
namespace {

class ReportLayoutTest : public velm::test::IsolatedFolders {
protected:
    // Writes the rows to disk first, because the layout reads its records from the table file. The
    // templates name that file as C:\Temp\TMPAPR.DBF, so the tests depend on this path leading to
    // the scratch folder.
    std::shared_ptr<const PageSet> layOut(const std::string& templateText,
                                          const std::vector<test::Participant>& rows)
    {
        test::makeParticipantTable(scratchFolder() / "TMPAPR.DBF", rows);
        return layOutOverTable(templateText);
    }

    // Lays the template out over the table as it stands.
    std::shared_ptr<const PageSet> layOutOverTable(const std::string& templateText)
    {
        auto tpl = parseTemplate(templateText, root() / "t.rpt");
        // A fatal ASSERT needs a function that returns void, so each stage reports with EXPECT and
        // then gives up with a null pointer. Callers must check the result with ASSERT_TRUE before
        // they use it.
        EXPECT_TRUE(tpl) << tpl.error();
        if (!tpl)
            return nullptr;
        // Moved into the fixture before the later stages run, so that prepare gets the template
        // that outlives this call and not the local one.
        tpl_ = std::move(*tpl);
        auto data = ReportData::load(tpl_.tables);
        EXPECT_TRUE(data) << data.error();
        if (!data)
            return nullptr;
        data_ = std::move(*data);
        auto layout = ReportLayout::prepare(tpl_, *data_, "09.05.2026");
        EXPECT_TRUE(layout) << layout.error();
        if (!layout)
            return nullptr;
        (*layout)->run();
        // Kept after run so that tests can still ask for recordsRead, recordsSelected and
        // recordsPrinted.
        layout_ = std::move(*layout);
        return layout_->pages();
    }

    // Texts of a page as shown, in placing order.
    static std::vector<std::string> texts(const PageSet& pages, std::size_t index)
    {
        std::vector<std::string> out;
        // Elements of other kinds are skipped, so an index into the result is not an index into
        // the page's elements. The text comes from textOf with the page index, which a "Seite N
        // von M" element needs to show its numbers.
        for (const PageElement& e : pages.pages[index].elements)
            if (e.kind == PageElement::Text)
                out.push_back(pages.textOf(e, index));
        return out;
    }

    // Compares whole texts, not parts of them: "Name4" does not count an element that reads
    // "Name42".
    static int count(const std::vector<std::string>& texts, const std::string& wanted)
    {
        return static_cast<int>(std::count(texts.begin(), texts.end(), wanted));
    }

    // Declared in the order they are filled, so destruction releases the layout first, then the
    // data, then the template.
    ReportTemplate tpl_;
    std::unique_ptr<ReportData> data_;
    std::unique_ptr<ReportLayout> layout_;
};

TEST_F(ReportLayoutTest, AListFillsPagesInRecordOrderWithPageNofM)
{
    // 297 - 20 margins - 20 header - 8 footer = 249 mm for 6 mm lines: 41 a page.
    struct Case {
        int rows;
        std::size_t pages;
    };
    // With 41 lines a page, 40 rows still fit on one page, 42 put a single line on a second, and
    // 100 split into 41, 41 and 18.
    for (const Case c : {Case{3, 1}, Case{40, 1}, Case{42, 2}, Case{100, 3}}) {
        auto pages = layOut(test::listTemplate("C:\\Temp\\TMPAPR.DBF"), test::participants(c.rows));
        ASSERT_TRUE(pages);
        ASSERT_EQ(pages->pages.size(), c.pages) << c.rows << " rows";
        EXPECT_TRUE(pages->complete);
        // The last page shows both ends of the job: its footer must carry the final page total,
        // and the row with the highest number must appear there exactly once, neither lost nor
        // repeated at a page break.
        const auto last = texts(*pages, c.pages - 1);
        EXPECT_EQ(count(last, "Seite " + std::to_string(c.pages) + " von " + std::to_string(c.pages)), 1);
        EXPECT_EQ(count(last, "Name" + std::to_string(c.rows)), 1);
        EXPECT_EQ(layout_->recordsPrinted(), static_cast<std::uint32_t>(c.rows));
    }
}

TEST_F(ReportLayoutTest, PlacesFieldsInTheirBandLineBelowTheHeader)
{
    auto pages = layOut(test::listTemplate("C:\\Temp\\TMPAPR.DBF"),
                        {{"Anna", "M\xFCller"}, {"Bernd", "<B&B>"}, {"Carla", "Zorn"}});
    ASSERT_TRUE(pages);
    // Points into the elements of pages, which has to stay alive while the names are used.
    std::vector<const PageElement*> names;
    for (const PageElement& e : pages->pages[0].elements)
        if (e.kind == PageElement::Text && e.x == 70)
            names.push_back(&e);  // margin 10 + column 60
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0]->text, "M\xFCller");  // trailing blanks of the field dropped, umlaut kept
    EXPECT_EQ(names[1]->text, "<B&B>");
    EXPECT_DOUBLE_EQ(names[0]->y, 30);  // margin 10 + page header 20
    // The third record lies two detail lines of 6 mm below the first: 30 + 2 * 6 = 42.
    EXPECT_DOUBLE_EQ(names[2]->y, 42);
    // The footer sits at the bottom margin whatever the body holds.
    const PageElement& footer = pages->pages[0].elements.back();
    EXPECT_TRUE(footer.pageOfPages);
    EXPECT_DOUBLE_EQ(footer.y, 297 - 10 - 8);
}

// A stored code prints in the template's words where a field shows exactly that value;
// a value that only begins with it, and a formula, print as they are.
TEST_F(ReportLayoutTest, AFieldTextReplacesTheStoredValueItNames)
{
    auto pages = layOut("VELMREPORT 1\n"
                        "table \"C:\\Temp\\TMPAPR.DBF\"\n"
                        "fieldtext \"false\" \"nicht bestanden\"\n"
                        "formula N {NNAME}\n"
                        "band detail height 6\n"
                        "field 0 0 60 6 {NNAME}\n"
                        "formula 60 0 60 6 @N\n",
                        {{"Anna", "false"}, {"Bernd", "falsely"}});
    ASSERT_TRUE(pages);
    // Each record gives its field and then its formula. Both read NNAME, but only the field of the
    // first record shows exactly "false", so only that one of the four texts is replaced.
    EXPECT_EQ(texts(*pages, 0), (std::vector<std::string>{"nicht bestanden", "false", "falsely", "falsely"}));
}

// A printed text shows the letters its table holds: a field of a table whose mark names a
// page the program reads by its family's page (852, 1250) in that page's letters, and a
// formula the letters of every field it reads (the dotless i of a code-page-850 table) while
// its own texts (the euro sign) stay as the template writes them.
TEST_F(ReportLayoutTest, PrintedTextsShowTheLettersTheirTablesHold)
{
    // The stored bytes differ between the 852 and 1250 rows while the expected letters are the
    // same, so those rows fail if a table is read by the wrong page. The letter d is written as
    // \x64 because a plain d after a hex escape would be taken as another digit of it.
    const struct {
        const char* what;
        bool ansi;  // the family the mark belongs to
        unsigned char mark;
        const char* stored;  // NNAME as the table holds it
        const char* field;   // UTF-8
        const char* formula;
    } cases[] = {
        {"850", false, 0x02, "Y\xD5ld\xD5z", "Y\xC4\xB1ld\xC4\xB1z", "\xE2\x82\xAC Ali Y\xC4\xB1ld\xC4\xB1z"},
        {"852", false, 0x64, "\x9D\xA2\x64\xAB", "\xC5\x81\xC3\xB3\x64\xC5\xBA",
         "\xE2\x82\xAC Ali \xC5\x81\xC3\xB3\x64\xC5\xBA"},
        {"1250", true, 0xC8, "\xA3\xF3\x64\x9F", "\xC5\x81\xC3\xB3\x64\xC5\xBA",
         "\xE2\x82\xAC Ali \xC5\x81\xC3\xB3\x64\xC5\xBA"},
        {"1252", true, 0x03, "\x80\x93", "\xE2\x82\xAC\xE2\x80\x9C",
         "\xE2\x82\xAC Ali \xE2\x82\xAC\xE2\x80\x9C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = scratchFolder() / "TMPAPR.DBF";
        std::filesystem::remove(file);
        const std::vector<xbase::FieldDef> fields = {{"VNAME", 'C', 20, 0}, {"NNAME", 'C', 20, 0}};
        ASSERT_TRUE(xbase::Table::create(file, fields, c.ansi));
        // As long as the stored text, one '@' for each byte: six for the 850 row. The foreign
        // bytes can then take its place without changing the length.
        const std::string placeholder(std::string_view(c.stored).size(), '@');
        {
            // The inner scope ends the exclusive use of the table before storeAsAnotherProgram
            // works on the same file.
            auto table = xbase::Table::open(file, xbase::OpenOptions{.shared = false});
            ASSERT_TRUE(table);
            ASSERT_TRUE((*table)->append());
            ASSERT_TRUE((*table)->fieldPut("VNAME", std::string("Ali")));
            ASSERT_TRUE((*table)->fieldPut("NNAME", placeholder));
            ASSERT_TRUE((*table)->commit());
        }
        test::storeAsAnotherProgram(file, c.mark, placeholder, c.stored);
        // Uses layOutOverTable because layOut would write the table anew and lose the mark and
        // bytes just stored.
        auto pages = layOutOverTable(
            "VELMREPORT 1\n"
            "table \"C:\\Temp\\TMPAPR.DBF\"\n"
            "formula NAME {\"\xE2\x82\xAC \"+TRIM(VNAME)+\" \"+NNAME}\n"
            "band detail height 6\n"
            "field 0 0 60 6 {NNAME}\n"
            "formula 60 0 60 6 @NAME\n");
        ASSERT_TRUE(pages);
        // One record with one field and one formula gives exactly two elements, which makes the
        // fixed indices below valid.
        ASSERT_EQ(pages->pages[0].elements.size(), 2u);
        const PageElement& field = pages->pages[0].elements[0];
        const PageElement& formula = pages->pages[0].elements[1];
        // The expected texts are UTF-8, so the comparison goes through shownUtf8, which gets the
        // element as well as its text.
        EXPECT_EQ(shownUtf8(field, pages->textOf(field, 0)), c.field);
        EXPECT_EQ(shownUtf8(formula, pages->textOf(formula, 0)), c.formula);
        // Lets go of this case's data and layout before the next round removes the file and
        // creates it with another mark.
        data_.reset();
        layout_.reset();
    }
}

TEST_F(ReportLayoutTest, ACertificateGivesOnePagePerSelectedRecord)
{
    const std::string certificate =
        "VELMREPORT 1\n"
        "table \"C:\\Temp\\TMPAPR.DBF\"\n"
        "select {BESTANDEN}\n"
        "formula NAME {TRIM(VNAME)+\" \"+TRIM(NNAME)}\n"
        "band detail height 100 newpage\n"
        "formula 0 50 180 10 @NAME center\n"
        "field 0 70 180 10 {DATUM}\n"
        "field 0 80 180 10 {BESTANDEN}\n";
    auto pages = layOut(certificate, test::participants(6));  // every third has not passed
    ASSERT_TRUE(pages);
    // Records 3 and 6 drop out, leaving 1, 2, 4 and 5. The newpage of the band starts a page for
    // each of them without an empty one in front, so page index 2 holds record 4.
    ASSERT_EQ(pages->pages.size(), 4u);
    EXPECT_EQ(texts(*pages, 0), (std::vector<std::string>{"Vorname1 Name1", "09.05.2026", "Ja"}));
    EXPECT_EQ(texts(*pages, 2), (std::vector<std::string>{"Vorname4 Name4", "09.05.2026", "Ja"}));
    // Read counts the records that the selection turned away as well; selected counts only those
    // it let through.
    EXPECT_EQ(layout_->recordsRead(), 6u);
    EXPECT_EQ(layout_->recordsSelected(), 4u);
}

TEST_F(ReportLayoutTest, AGroupBreaksWhereItsExpressionChanges)
{
    // The literal is split before "fung" because f is a hex digit and would otherwise be read as
    // part of the escape \xBC.
    const std::string grouped =
        "VELMREPORT 1\n"
        "table \"C:\\Temp\\TMPAPR.DBF\"\n"
        "band groupheader {PRNUM} height 8\n"
        "field 0 0 50 8 {\"Pr\xC3\xBC"
        "fung \"+PRNUM}\n"
        "band detail height 5\n"
        "field 0 0 50 5 {NNAME}\n"
        "band groupfooter {PRNUM} height 5\n"
        "field 0 0 50 5 {\"Ende \"+PRNUM}\n";
    auto pages = layOut(grouped, {{"a", "A", "1"}, {"b", "B", "1"}, {"c", "C", "2"}, {"d", "D", "1"}});
    ASSERT_TRUE(pages);
    // A group ends where PRNUM differs from the record before, so 1, 1, 2, 1 gives three groups
    // and "1" comes twice. The footer still shows the value of the group it closes: "Ende 1"
    // stands before the header of group 2.
    EXPECT_EQ(texts(*pages, 0), (std::vector<std::string>{"Pr\xFC"
                                                          "fung 1",
                                                          "A", "B", "Ende 1",
                                                          "Pr\xFC"
                                                          "fung 2",
                                                          "C", "Ende 2",
                                                          "Pr\xFC"
                                                          "fung 1",
                                                          "D", "Ende 1"}));
}

// A template's sort order puts the detail lines, and so its groups, in that order; rows of
// the same key keep the table's order. A sort that does not compile is refused.
TEST_F(ReportLayoutTest, ASortOrderOrdersTheLinesAndTheirGroups)
{
    // PRNUM leads the key so that the records of a group lie next to each other. UPPER makes the
    // names sort without regard to case; in plain byte order "bauer" would come after "Berg".
    const std::string sorted =
        "VELMREPORT 1\n"
        "table \"C:\\Temp\\TMPAPR.DBF\"\n"
        "sort {PRNUM + UPPER(NNAME)}\n"
        "band groupheader {PRNUM} height 8\n"
        "field 0 0 50 8 {\"Gruppe \"+PRNUM}\n"
        "band detail height 5\n"
        "field 0 0 50 5 {NNAME}\n";
    // In table order the group values run M, K, B, B, K and would open group K twice. Sorted, each
    // group appears once.
    auto pages = layOut(sorted, {{"a", "Meier", "M"}, {"b", "Kunz", "K"}, {"c", "Berg", "B"}, {"d", "bauer", "B"},
                                 {"e", "Kahl", "K"}});
    ASSERT_TRUE(pages);
    EXPECT_EQ(texts(*pages, 0), (std::vector<std::string>{"Gruppe B", "bauer", "Berg", "Gruppe K", "Kahl", "Kunz",
                                                          "Gruppe M", "Meier"}));

    // The parser accepts the broken sort expression as text. It is compiled only in prepare, so
    // the refusal is expected there and has to quote the expression.
    auto tpl = parseTemplate("VELMREPORT 1\ntable \"C:\\Temp\\TMPAPR.DBF\"\nsort {NNAME +}\n", root() / "t.rpt");
    ASSERT_TRUE(tpl) << tpl.error();
    auto data = ReportData::load(tpl->tables);
    ASSERT_TRUE(data) << data.error();
    auto refused = ReportLayout::prepare(*tpl, **data, "09.05.2026");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("die Sortierung {NNAME +}"), std::string::npos) << refused.error();
}

TEST_F(ReportLayoutTest, AnEmptyTableStillGivesOnePageAndSuppressedItemsStayAway)
{
    auto empty = layOut(test::listTemplate("C:\\Temp\\TMPAPR.DBF"), {});
    ASSERT_TRUE(empty);
    // The page header and footer are printed even without a record, and the total is 1 rather than
    // 0.
    ASSERT_EQ(empty->pages.size(), 1u);
    EXPECT_EQ(texts(*empty, 0), (std::vector<std::string>{"Teilnehmerliste", "Seite 1 von 1"}));

    const std::string suppressing =
        "VELMREPORT 1\n"
        "table \"C:\\Temp\\TMPAPR.DBF\"\n"
        "band detail height 5\n"
        "field 0 0 50 5 {VNAME} suppress\n"
        "field 50 0 50 5 {NNAME}\n";
    auto pages = layOut(suppressing, {{"", "Ohne"}, {"Mit", "Vorname"}});
    ASSERT_TRUE(pages);
    // The first record has an empty VNAME, whose item places no element at all, not even an empty
    // text. Two records with two fields therefore give three texts.
    EXPECT_EQ(texts(*pages, 0), (std::vector<std::string>{"Ohne", "Mit", "Vorname"}));
}

TEST_F(ReportLayoutTest, FormulasThatDoNotCompileOrDoNotExistAreRefused)
{
    test::makeParticipantTable(scratchFolder() / "TMPAPR.DBF", test::participants(1));
    struct Case {
        const char* band;
        rt::ErrorKind kind;
        const char* expected;
    };
    const Case cases[] = {
        {"field 0 0 9 9 {NOSUCHFIELD}\n", rt::ErrorKind::Invalid, "t.rpt, Zeile 5"},
        {"field 0 0 9 9 {SHELL(\"rm\")}\n", rt::ErrorKind::Invalid, "Zeile 5"},  // no calls out of expressions
        {"formula 0 0 9 9 @MISSING\n", rt::ErrorKind::NotFound, "@MISSING"},
        {"formula 0 0 9 9 @BROKEN\n", rt::ErrorKind::Invalid, "@BROKEN"},
        // A selection or a group that does not compile is named as such.
        {"select {NOSUCHFIELD}\n", rt::ErrorKind::Invalid, "die Auswahl {NOSUCHFIELD}: "},
        {"band groupheader {NOSUCHFIELD}\n", rt::ErrorKind::Invalid, "die Gruppe {NOSUCHFIELD}: "},
    };
    for (const Case& c : cases) {
        auto tpl = parseTemplate(
            std::string("VELMREPORT 1\ntable \"C:\\Temp\\TMPAPR.DBF\"\nformula BROKEN {VNAME+}\n"
                        "band detail height 5\n") +
                c.band,
            root() / "t.rpt");
        // Parsing and loading have to succeed for every case, so that the refusal can only come
        // from prepare.
        ASSERT_TRUE(tpl) << tpl.error();
        auto data = ReportData::load(tpl->tables);
        ASSERT_TRUE(data) << data.error();
        auto layout = ReportLayout::prepare(*tpl, **data, "");
        ASSERT_FALSE(layout) << c.band;
        EXPECT_TRUE(layout.is(c.kind)) << c.band << layout.error();
        EXPECT_NE(layout.error().find(c.expected), std::string::npos) << layout.error();
    }
}

}  // namespace
}  // namespace velm::report
