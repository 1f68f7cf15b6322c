/*
 * Checks how template text becomes a ReportTemplate and how faulty text is refused. Most cases
 * hand the text straight to parseTemplate, together with a path whose file name appears in the
 * messages; the include cases write real files and go through readTemplate. A good template is
 * checked by the parsed fields, a bad one by its error kind or its message. Texts are UTF-8 in the
 * template but Windows-1252 in the parsed result and in the messages, which is why the expected
 * strings hold single bytes such as \xFC.
 */
#include "platform/report/template_reader.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

namespace velm::report {
namespace {

TEST(TemplateReader, ReadsPageTablesFormulasBandsAndItems)
{
    auto tpl = parseTemplate(
        "VELMREPORT 1\n"
        "# a comment\n"
        "page A5 landscape\n"
        "margins 5 6 7 8\n"
        "table \"C:\\Temp\\TMPAPR.DBF\"\n"
        "table \"C:\\Temp\\Kopf.dbf\" alias head\n"
        "select {BESTANDEN}\n"
        "formula Name {TRIM(VNAME)+\" \"+NNAME}\n"
        "font \"Times New Roman\" 12 italic\n"
        "band groupheader {PRNUM} height 9 newpage\n"
        "text 1 2 30 5 \"Pr\xC3\xBC"
        "fung \"\"A\"\"\" right bold\n"
        "band detail height 6\n"
        "formula 0 0 80 6 @name suppress wrap\n"
        "field 80 0 20 6 {IIF(BESTANDEN, \"ja}\", \"nein\")} size 8\n"
        "line 0 6 190 0 width 0.5\n"
        "band groupfooter {PRNUM} height 4\n",
        "/tmp/list.rpt");
    ASSERT_TRUE(tpl) << tpl.error();
    EXPECT_DOUBLE_EQ(tpl->page.width, 210);  // A5 turned
    EXPECT_DOUBLE_EQ(tpl->page.height, 148);
    // Of the margins 5 6 7 8 the left one is the last number.
    EXPECT_DOUBLE_EQ(tpl->page.marginLeft, 8);
    ASSERT_EQ(tpl->tables.size(), 2u);
    // Without an alias clause the file name without folder and extension serves as alias. A stated
    // alias is put in capitals, so "head" becomes HEAD.
    EXPECT_EQ(tpl->tables[0].alias, "TMPAPR");
    EXPECT_EQ(tpl->tables[1].alias, "HEAD");
    EXPECT_EQ(tpl->selection, "BESTANDEN");
    // Formula names are stored in capitals: the template defines "Name" and prints "@name", and
    // both meet under NAME. The braces are not part of the text.
    EXPECT_EQ(tpl->formulas.at("NAME").text, "TRIM(VNAME)+\" \"+NNAME");

    // The header and the footer band state the same expression {PRNUM} and so are joined into one
    // group instead of forming two.
    ASSERT_EQ(tpl->groups.size(), 1u);
    const ReportGroup& group = tpl->groups[0];
    EXPECT_TRUE(group.header.newPageBefore);
    EXPECT_DOUBLE_EQ(group.footer.height, 4);
    ASSERT_EQ(group.header.items.size(), 1u);
    const ReportItem& title = group.header.items[0];
    // A doubled quotation mark inside a quoted text stands for one, so ""A"" is read as "A" and
    // does not end the text.
    EXPECT_EQ(title.content,
              "Pr\xFC"
              "fung \"A\"");  // UTF-8 in the file, Windows-1252 inside
    EXPECT_EQ(title.align, Align::Right);
    EXPECT_EQ(title.font.family, "Times New Roman");
    // The font line applies to the items after it, and an item's own words add to it: italic comes
    // from the font line, bold from the text item.
    EXPECT_TRUE(title.font.bold && title.font.italic);

    ASSERT_EQ(tpl->detail.items.size(), 3u);
    EXPECT_EQ(tpl->detail.items[0].kind, ItemKind::Formula);
    EXPECT_EQ(tpl->detail.items[0].content, "NAME");
    EXPECT_TRUE(tpl->detail.items[0].suppressWhenEmpty && tpl->detail.items[0].wrap);
    // The brace in "ja}" belongs to a string within the expression and must not end it; the
    // expression runs on to the brace after "nein").
    EXPECT_EQ(tpl->detail.items[1].content, "IIF(BESTANDEN, \"ja}\", \"nein\")");
    // The item's own size 8 takes precedence over the 12 points of the font line.
    EXPECT_DOUBLE_EQ(tpl->detail.items[1].font.pointSize, 8);
    EXPECT_EQ(tpl->detail.items[2].kind, ItemKind::Line);
    EXPECT_DOUBLE_EQ(tpl->detail.items[2].lineWidth, 0.5);
}

// A template that is damaged or was edited wrongly is refused with a German message naming
// its file and line, which the failed print shows.
TEST(TemplateReader, RefusesWhatIsNoTemplateOfOursNamingTheLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Nearly every message names the line of the fault, counted from 1 with the VELMREPORT line
    // included; the margins case is the exception and names neither file nor line. In the alias
    // case "a.dbf" and "b\A.DBF" clash because folder, extension and case do not count. The
    // overlong word has 50 characters, of which 40 are shown, followed by three dots.
    const Case cases[] = {
        {"{\\rtf1 something else}\n", "bad.rpt, Zeile 1: keine Berichtsvorlage (\"VELMREPORT 1\" erwartet)"},
        {"VELMREPORT 2\n", "bad.rpt, Zeile 1: keine Berichtsvorlage (\"VELMREPORT 1\" erwartet)"},
        {"VELMREPORT 1\npage A4\nfrobnicate 1 2\n", "bad.rpt, Zeile 3: unbekannte Anweisung 'frobnicate'"},
        {"VELMREPORT 1\ntext 0 0 10 10 \"x\"\n", "bad.rpt, Zeile 2: Element au\xDF" "erhalb eines Bereichs"},
        {"VELMREPORT 1\nband detail\ntext 0 0 10 10 \"open\n",
         "bad.rpt, Zeile 3: Text ohne schlie\xDF" "endes Anf\xFChrungszeichen"},
        {"VELMREPORT 1\nband detail\nfield 0 0 10 10 {TRIM(X\n",
         "bad.rpt, Zeile 3: Ausdruck ohne schlie\xDF" "ende geschweifte Klammer"},
        {"VELMREPORT 1\nband detail\nfield 0 zero 10 10 {X}\n",
         "bad.rpt, Zeile 3: 'zero' ist keine Position oder Gr\xF6\xDF" "e"},
        {"VELMREPORT 1\nband detail\nfield 0 0 10\n", "bad.rpt, Zeile 3: ein Element braucht x y Breite H\xF6he"},
        {"VELMREPORT 1\nband middle\n", "bad.rpt, Zeile 2: unbekannter Bereich 'middle'"},
        {"VELMREPORT 1\nband detail\ntext 0 0 9 9 \"x\" sideways\n",
         "bad.rpt, Zeile 3: unbekannte Angabe 'sideways'"},
        {"VELMREPORT 1\npage B7\n", "bad.rpt, Zeile 2: page: unbekannte Gr\xF6\xDF" "e oder Ausrichtung 'B7'"},
        {"VELMREPORT 1\nmargins 150 10 150 10\n", "die R\xE4nder lassen auf der Seite keinen Platz"},
        {"VELMREPORT 1\nfont \"Arial\" 900\n",
         "bad.rpt, Zeile 2: font: die Schriftgr\xF6\xDF" "e liegt nicht zwischen 0 und 200"},
        {"VELMREPORT 1\nfieldtext \"false\"\n",
         "bad.rpt, Zeile 2: fieldtext \"gespeicherter Wert\" \"gedruckter Text\" erwartet"},
        {"VELMREPORT 1\ntable \"a.dbf\"\ntable \"b\\A.DBF\"\n", "bad.rpt, Zeile 3: der Alias A ist zweimal vergeben"},
        {"VELMREPORT 1\nband detail\nimage 0 0 9 9 \"logo.png\"\n", "bad.rpt, Zeile 3: das Bild \"logo.png\" fehlt"},
        // A damaged line shows no control characters of its own, and no more than 40 characters.
        {"VELMREPORT 1\nband mid\x01\x1b" "dle\n", "bad.rpt, Zeile 2: unbekannter Bereich 'mid??dle'"},
        {"VELMREPORT 1\nxxxxxxxxxxyyyyyyyyyyxxxxxxxxxxyyyyyyyyyyzzzzzzzzzz\n",
         "bad.rpt, Zeile 2: unbekannte Anweisung 'xxxxxxxxxxyyyyyyyyyyxxxxxxxxxxyyyyyyyyyy...'"},
    };
    for (const Case& c : cases) {
        auto tpl = parseTemplate(c.text, "/tmp/bad.rpt");
        ASSERT_FALSE(tpl) << c.text;
        EXPECT_TRUE(tpl.is(rt::ErrorKind::Invalid)) << c.text;
        // The whole message is compared, so any change to its wording in the reader has to be made
        // here too.
        EXPECT_EQ(tpl.error(), c.message) << c.text;
    }
}

class TemplateIncludes : public velm::test::IsolatedFolders {};

// The including file is read on top of the included one. A formula of the same name replaces the
// earlier one, so the inherited @TITLE item refers to the new text. A repeated band keeps the
// height and newpage it does not state, and its items are added to those already there: one
// inherited and one new give two.
TEST_F(TemplateIncludes, AnIncludingReportStatesOnlyWhatDiffers)
{
    test::writeText(root() / "certificate_base.rpt",
                    "VELMREPORT 1\n"
                    "table \"C:\\Temp\\TMPAPR.DBF\"\n"
                    "formula TITLE {\"Urkunde\"}\n"
                    "band detail height 250 newpage\n"
                    "formula 0 0 100 10 @TITLE\n");
    test::writeText(root() / "gold.rpt",
                    "VELMREPORT 1\n"
                    "include \"CERTIFICATE_BASE.RPT\"\n"  // found without regard to case
                    "formula TITLE {\"Goldene Urkunde\"}\n"
                    "band detail\n"
                    "field 0 20 100 10 {NNAME}\n");
    auto tpl = readTemplate(root() / "gold.rpt");
    ASSERT_TRUE(tpl) << tpl.error();
    // The stored text is the expression itself, so the quotation marks of the string literal
    // remain in it.
    EXPECT_EQ(tpl->formulas.at("TITLE").text, "\"Goldene Urkunde\"");
    EXPECT_TRUE(tpl->detail.newPageBefore);
    EXPECT_DOUBLE_EQ(tpl->detail.height, 250);
    EXPECT_EQ(tpl->detail.items.size(), 2u);
    EXPECT_EQ(tpl->tables.size(), 1u);
}

TEST_F(TemplateIncludes, AMissingOrEndlessIncludeIsAnError)
{
    test::writeText(root() / "lost.rpt", "VELMREPORT 1\ninclude \"nowhere.rpt\"\n");
    auto lost = readTemplate(root() / "lost.rpt");
    ASSERT_FALSE(lost);
    // The message names the including file and the line of its include, not only the file that
    // could not be found.
    EXPECT_EQ(lost.error(), "lost.rpt, Zeile 2: die eingebundene Datei \"nowhere.rpt\" fehlt");

    // A file that includes itself never reaches an end, so reading has to stop at a nesting limit
    // and report an error. Only the part of the message about the depth is checked.
    test::writeText(root() / "self.rpt", "VELMREPORT 1\ninclude \"self.rpt\"\n");
    auto self = readTemplate(root() / "self.rpt");
    ASSERT_FALSE(self);
    EXPECT_NE(self.error().find("zu tief verschachtelte Einbindungen"), std::string::npos) << self.error();

    // A report file that is itself absent gives NotFound, which a caller can tell from the Invalid
    // of a faulty template.
    EXPECT_TRUE(readTemplate(root() / "absent.rpt").is(rt::ErrorKind::NotFound));
}

}  // namespace
}  // namespace velm::report
