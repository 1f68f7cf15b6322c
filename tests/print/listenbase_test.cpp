// The list selection over fixture catalogues: the tree of groups, choosing, direct
// printing, the standard list set into a free record and removed, a refused record lock,
// the user's online rights and the locale's catalogue.

#include "print/listenbase.h"

#include "platform/xbase/table.h"

#include "platform/gui/gui_test_app.h"
#include "platform/runtime/strings.h"
#include "print/list_catalogue.h"
#include "support/another_programs_letters.h"
#include "support/box_recorder.h"
#include "support/lock_let_go.h"
#include "support/list_host.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace velm::print {
namespace {

using test::ListHost;

// One record of the catalogue of lists. typ and dis are the pair that READDATA selects by; grunum
// is the group's number as text and comes first in the sort order.
struct Row {
    const char* typ;
    const char* dis;
    const char* file;
    const char* kurz;
    const char* gruppe;
    const char* grunum;
};

// Writes into the table's current record, which must be freshly appended or locked by the caller.
// It commits and then gives the lock up, so a further write needs a new lock. A field that is
// refused is reported by name and the others are still written.
void writeFields(dbs::DbServer& table, std::initializer_list<std::pair<const char*, std::string>> values)
{
    for (const auto& [name, value] : values)
        EXPECT_TRUE(table.FIELDPUT(name, value)) << name;
    EXPECT_TRUE(table.COMMIT());
    EXPECT_TRUE(table.UNLOCK());
}

class ListenbaseTest : public ::testing::Test {
protected:
    // LISTENBASE is a Qt widget, and Qt needs its application object before the first widget is
    // made.
    void SetUp() override { test::guiApplication(); }

    // Appends the rows in the order given, so in a new catalogue a list's record number is its
    // place among the rows. The table is closed on return, before a dialog opens it. An ASSERT in
    // here leaves only this helper and not the test that called it.
    void addLists(std::initializer_list<Row> rows, std::string_view locale = "")
    {
        auto area = CREATELISTDEF(dir.path(), locale);
        ASSERT_TRUE(area) << area.error();
        dbs::DbServer& table = **area;
        for (const Row& row : rows) {
            ASSERT_TRUE(table.APPEND());
            // The first description gets blanks on both sides, so that a test can see the dialog
            // trim them.
            writeFields(table, {{"Typ", row.typ},
                                {"DIS", row.dis},
                                {"FileNam", row.file},
                                {"Kurz", row.kurz},
                                {"Gruppe", row.gruppe},
                                {"Grunum", row.grunum},
                                {"Bezeich1", std::string("  Zeile eins von ") + row.file + "  "},
                                {"Bezeich2", "zwei"}});
        }
    }

    // The standard-list records as "Typ|DIS|FileNam", trimmed.
    std::vector<std::string> standards()
    {
        // Reads through an opening of its own, so the result is what stands in the table and not
        // what a dialog remembers.
        std::vector<std::string> out;
        auto area = OPENLISTSTAT(dir.path());
        EXPECT_TRUE(area);
        if (!area)
            return out;
        dbs::DbServer& t = **area;
        // m holds whether the last move worked, so an empty table gives no entries and a failed
        // move ends the loop.
        for (bool m = t.GOTOP(); m && !t.eof(); m = t.SKIP())
            out.push_back(rt::AllTrim(fieldText(t, "Typ")) + "|" + rt::AllTrim(fieldText(t, "DIS")) + "|" +
                          rt::AllTrim(fieldText(t, "FileNam")));
        return out;
    }

    // Always appends, so in a new table the first call makes record 1 and the second record 2;
    // tests that check record numbers count on this order.
    void addStandard(const char* typ, const char* dis, const char* file)
    {
        auto area = OPENLISTSTAT(dir.path());
        ASSERT_TRUE(area);
        dbs::DbServer& t = **area;
        ASSERT_TRUE(t.APPEND());
        writeFields(t, {{"Typ", typ}, {"DIS", dis}, {"FileNam", file}});
    }

    // Flattens the two levels of the tree into lines that can be compared at once: a group stands
    // at the margin, with a plus if it is expanded, and its lists follow with two blanks in front.
    static QStringList texts(const QTreeWidget* tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* root = tree->topLevelItem(i);
            out << root->text(0).trimmed() + (root->isExpanded() ? "+" : "");
            for (int j = 0; j < root->childCount(); ++j)
                out << "  " + root->child(j)->text(0).trimmed();
        }
        return out;
    }

    // Has to be declared before host, which is built from its path; members are initialised in the
    // order of their declaration.
    test::TempDir dir;
    ListHost host{dir.path()};
};

// Deliberately not in the order the tree shows. As records they are GUTS 1, LAST 2, ABC 3, KASSE
// 4, SONST 5 and BEM1 6, and these are the numbers Show returns. "Zahlungen" comes with two
// different group numbers, which is what splits it in the tree. Five rows belong to FIN/GL and one
// to FIN/BEM.
const std::initializer_list<Row> kFeeLists = {
    {"FIN", "GL", "GUTS", "Gutschriften", "Zahlungen", "002"},
    {"FIN", "GL", "LAST", "Lastschriften", "Zahlungen", "002"},
    {"FIN", "GL", "ABC", "Abrechnung", "Zahlungen", "001"},
    {"FIN", "GL", "KASSE", "Kasse", "Bar", "002"},
    {"FIN", "GL", "SONST", "Sonstiges", "", "009"},
    {"FIN", "BEM", "BEM1", "Bemerkungen", "Andere", "001"},
};

TEST_F(ListenbaseTest, GroupsInNumberGroupAndNameOrder)
{
    addLists(kFeeLists);
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "GL");
    // Sorted by number, group and name; a group starts wherever the group text changes, so
    // "Zahlungen" stands twice with "Bar" between; an empty group is "Listenauswahl".
    EXPECT_EQ(texts(dialog.tree()),
              (QStringList{"Zahlungen", "  Abrechnung", "Bar", "  Kasse", "Zahlungen", "  Gutschriften",
                           "  Lastschriften", "Listenauswahl", "  Sonstiges"}));
    // Group 001 gives one node, 002 gives "Bar" and "Zahlungen", and 009 gives the one without a
    // name: four in all.
    EXPECT_EQ(dialog.NROOT(), 4u);
    // No standard list is stored for the pair, so there is none to remove.
    EXPECT_FALSE(dialog.control("STANDARDLOESCHEN")->isEnabled());
}

TEST_F(ListenbaseTest, OneGroupIsExpandedAndItsListChosenWithItsDescription)
{
    addLists(kFeeLists);
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "BEM");
    EXPECT_EQ(texts(dialog.tree()), (QStringList{"Andere+", "  Bemerkungen"}));

    test::BoxRecorder boxes;
    dialog.tree()->setCurrentItem(dialog.node("ABL001"));
    // Called directly, without Show, since here only the message matters.
    dialog.AUSWAHL();  // a group is no list
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("erst eine Liste"), std::string::npos);

    // The lists are numbered through the whole tree in the order shown, across the groups. Under
    // FIN/GL, AAA001 is Abrechnung, AAA002 Kasse, AAA003 Gutschriften and AAA004 Lastschriften;
    // here there is just one. Making it the current item is enough to fill in the description,
    // with the stored outer blanks gone.
    dialog.tree()->setCurrentItem(dialog.node("AAA001"));
    EXPECT_EQ(dialog.controlText("BEZEICH1"), "Zeile eins von BEM1");
    EXPECT_EQ(dialog.controlText("BEZEICH2"), "zwei");
    // Has to be arranged before Show, which does not return until the dialog is closed; the
    // callback works on the dialog while it is open.
    test::whenModal([](QWidget* modal) {
        auto* d = static_cast<LISTENBASE*>(modal);
        d->control<QCheckBox>("DIREKTDRUCK")->setChecked(true);
        d->control<QPushButton>("AUSWAHL")->click();
    });
    // Show returns the record number of the chosen list in the catalogue: BEM1 was added sixth.
    EXPECT_EQ(dialog.Show(), 6);
    // Ticking direct printing is what turns the preview off.
    EXPECT_FALSE(dialog.LPREVIEW);
}

TEST_F(ListenbaseTest, ADoubleClickChoosesAListButNotAGroup)
{
    addLists(kFeeLists);
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "GL");
    test::BoxRecorder boxes;
    test::whenModal([](QWidget* modal) {
        auto* d = static_cast<LISTENBASE*>(modal);
        QTreeWidget* tree = d->tree();
        tree->setCurrentItem(d->node("AAA002"));
        tree->setCurrentItem(d->node("ABL001"));
        // Emits the tree's signal itself, so the test depends neither on mouse positions nor on
        // the double-click interval.
        emit tree->itemDoubleClicked(d->node("ABL001"), 0);
        if (d->isVisible()) {
            tree->setCurrentItem(d->node("AAA002"));
            emit tree->itemDoubleClicked(d->node("AAA002"), 0);
        }
    });
    EXPECT_EQ(dialog.Show(), 4);  // Kasse: the group's double click left the dialog open
    // Unlike AUSWAHL with a group selected, a double click on a group is passed over without a
    // message.
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(dialog.LPREVIEW);
}

// An empty control name leaves the dialog open, a name given chooses the current list. The second
// click is sent only if the first has not closed the dialog.
TEST_F(ListenbaseTest, AListBoxClickNamingAControlChooses)
{
    addLists(kFeeLists);
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "GL");
    test::whenModal([](QWidget* modal) {
        auto* d = static_cast<LISTENBASE*>(modal);
        d->tree()->setCurrentItem(d->node("AAA002"));
        d->LISTBOXCLICK("");
        if (d->isVisible())
            d->LISTBOXCLICK("LISTE");
    });
    EXPECT_EQ(dialog.Show(), 4);
}

// Another station marks the standard list while the dialog is open; command 1025 finds it.
TEST_F(ListenbaseTest, Command1025LooksTheStandardListUpAgain)
{
    addLists(kFeeLists);
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "GL");
    // READDATA found no standard list, so the name is empty; the record added next is not noticed
    // by itself.
    EXPECT_TRUE(dialog.CLISTENAME().empty());
    addStandard("FIN", "GL", "LAST");

    // A command the dialog does not know is answered with false and changes nothing, so it is the
    // 1025 below that brings the new name in.
    EXPECT_FALSE(dialog.DISPATCH(1024));
    EXPECT_TRUE(dialog.CLISTENAME().empty());
    EXPECT_TRUE(dialog.DISPATCH(1025));
    EXPECT_EQ(dialog.CLISTENAME(), "LAST");
    // LAST is Lastschriften, the fourth list in the order of the tree. The look-up also selects
    // it, and a list that is the standard already cannot be set again.
    EXPECT_EQ(dialog.tree()->currentItem(), dialog.node("AAA004"));
    EXPECT_FALSE(dialog.control("STANDARDSETZEN")->isEnabled());
}

// A list is selected before the cancel, so the 0 shows that the selection is dropped. Records
// count from 1, so 0 cannot be mistaken for a list.
TEST_F(ListenbaseTest, CancelGivesZeroAndKeepsThePreview)
{
    addLists(kFeeLists);
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "GL");
    dialog.tree()->setCurrentItem(dialog.node("AAA002"));
    test::whenModal(
        [](QWidget* modal) { static_cast<LISTENBASE*>(modal)->control<QPushButton>("ABBRUCH")->click(); });
    EXPECT_EQ(dialog.Show(), 0);
    EXPECT_TRUE(dialog.LPREVIEW);
}

TEST_F(ListenbaseTest, StandardListGoesIntoAFreeRecordAndIsRemovedAgain)
{
    addLists(kFeeLists);
    addStandard("SCH", "AUF", "X1");
    // A record with XXX in Typ and DIS and no file name counts as free. Being the second, it must
    // be filled in place, while the first, of another pair, stays as it is.
    addStandard("XXX", "XXX", "");
    {
        LISTENBASE dialog(host);
        dialog.READDATA("FIN", "GL");
        dialog.tree()->setCurrentItem(dialog.node("AAA004"));  // Lastschriften
        dialog.STANDARDSETZEN();
        EXPECT_EQ(standards(), (std::vector<std::string>{"SCH|AUF|X1", "FIN|GL|LAST"}));
        EXPECT_TRUE(dialog.control("STANDARDLOESCHEN")->isEnabled());
        EXPECT_FALSE(dialog.control("STANDARDSETZEN")->isEnabled());
    }
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "GL");
    // Opening finds it selected.
    EXPECT_EQ(dialog.tree()->currentItem(), dialog.node("AAA004"));
    // The number in the table of standard lists, where the free record was the second; in the
    // catalogue the same list, LAST, is record 2 as well.
    EXPECT_EQ(dialog.NLASTRECNO(), 2u);
    EXPECT_TRUE(dialog.control("STANDARDLOESCHEN")->isEnabled());
    EXPECT_FALSE(dialog.control("STANDARDSETZEN")->isEnabled());

    // Records the question that the removal asks and answers it with yes; without it the test
    // would wait at a real box.
    test::BoxRecorder yes;
    dialog.STANDARDLOESCHEN();
    // Removing writes the free mark back into the record instead of deleting it, so the table
    // keeps its length and the next standard list can go there.
    EXPECT_EQ(standards(), (std::vector<std::string>{"SCH|AUF|X1", "XXX|XXX|"}));
    EXPECT_FALSE(dialog.control("STANDARDLOESCHEN")->isEnabled());
    EXPECT_TRUE(dialog.control("STANDARDSETZEN")->isEnabled());
    // 0 stands for no standard list.
    EXPECT_EQ(dialog.NLASTRECNO(), 0u);
    EXPECT_FALSE(dialog.node("ABL002")->isExpanded());
}

TEST_F(ListenbaseTest, WithoutAFreeRecordTheStandardIsAppended)
{
    addLists(kFeeLists);
    // No standard was added before, so the table has neither a free record nor any other and the
    // new entry must be appended.
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "GL");
    dialog.tree()->setCurrentItem(dialog.node("AAA002"));
    dialog.STANDARDSETZEN();
    dialog.STANDARDSETZEN();  // stored already: nothing more is written
    EXPECT_EQ(standards(), (std::vector<std::string>{"FIN|GL|KASSE"}));
}

// Setting and removing the standard list while another station holds its record: held for
// a second, the write waits for it and stores; held past the patience, the refusal is shown
// and the table stays as it was.
TEST_F(ListenbaseTest, AHeldRecordIsWaitedForThenWrittenOrRefusedWithNothingWritten)
{
    addLists(kFeeLists);
    // Each case is run twice, with the lock kept and with it let go. stored is the table's content
    // after the write has gone through.
    const struct {
        const char* name;
        const char* typ;  // the table's one row before: Typ, DIS, FileNam
        const char* dis;
        const char* file;
        bool removing;
        std::vector<std::string> stored;
    } cases[] = {
        {"set into the free record", "XXX", "XXX", "", false, {"FIN|GL|KASSE"}},
        {"removed", "FIN", "GL", "KASSE", true, {"XXX|XXX|"}},
    };
    for (const auto& c : cases) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (letGo ? ", let go after a second" : ", kept"));
            {
                auto area = OPENLISTSTAT(dir.path());
                ASSERT_TRUE(area);
                dbs::DbServer& table = **area;
                // Read as a choice: append if the table is empty, otherwise go to record 1 and
                // lock it. Only the first of the four runs appends; the others overwrite the same
                // record, so each starts with exactly one row.
                ASSERT_TRUE(table.LASTREC() == 0 ? table.APPEND() : table.GOTO(1) && table.RLOCK());
                writeFields(table, {{"Typ", c.typ}, {"DIS", c.dis}, {"FileNam", c.file}});
            }
            // The row in the form standards() gives, to compare with when the write is refused.
            const std::vector<std::string> before{std::string(c.typ) + "|" + c.dis + "|" + c.file};
            LISTENBASE dialog(host);
            dialog.READDATA("FIN", "GL");
            // For the removal nothing needs selecting, because READDATA has already found and
            // selected the standard list KASSE.
            if (!c.removing)
                dialog.tree()->setCurrentItem(dialog.node("AAA002"));
            // A second opening of the same file plays the other station; its record lock stands
            // against the dialog's own opening.
            dbs::DbServer other(dbs::OpenSpec{.file = dir / "Liststat.DBF"});
            ASSERT_TRUE(other.RLOCK(1));
            test::BoxRecorder boxes;  // yes to the question
            {
                // Without a time the lock is never let go, and the dialog has to give up by
                // itself. waited() confirms that the write really met the lock; otherwise the case
                // could pass without testing any waiting.
                test::LockLetGo held([&other] { EXPECT_TRUE(other.UNLOCK()); },
                                     letGo ? std::optional(std::chrono::milliseconds(1000)) : std::nullopt);
                c.removing ? dialog.STANDARDLOESCHEN() : dialog.STANDARDSETZEN();
                EXPECT_TRUE(held.waited());
            }
            EXPECT_EQ(standards(), letGo ? c.stored : before);
            // Removing asks a question first and setting does not. A refusal adds one box, so a
            // refused removal shows two and a refused setting one.
            const std::size_t question = c.removing ? 1 : 0;
            if (letGo) {
                EXPECT_EQ(boxes.boxes.size(), question);
            } else {
                ASSERT_EQ(boxes.boxes.size(), question + 1);
                EXPECT_NE(boxes.boxes.back().text.find("gerade bearbeitet"), std::string::npos);
                // After a refusal the button stands as before: the removal is still possible where
                // the standard list remains, and there is nothing to remove where none could be
                // stored.
                EXPECT_EQ(dialog.control("STANDARDLOESCHEN")->isEnabled(), c.removing);
                // In this branch the lock was held to the end, so releasing it must still succeed.
                EXPECT_TRUE(other.UNLOCK());
            }
        }
    }
}

// The dialog shows the pair's standard list; before "Standardliste löschen" another station
// changes Liststat.DBF, which no one holds open between look-ups. The removal acts on the
// standard list shown, wherever it is now, and never on another pair's; one that is gone is
// said so and looked up again.
TEST_F(ListenbaseTest, RemovingTheStandardListFindsItAfterAnotherStationChangedTheTable)
{
    // change is what the other station does while the dialog is open, after is the table's content
    // once the removal has run, and gone tells whether the standard list shown had disappeared by
    // then.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& table)> change;
        std::vector<std::string> after;
        bool gone;
    };
    // Both start with the free record as 1 and FIN/GL/ABC as 2. Packing deletes record 1 and moves
    // ABC to 1, so the removal must find it there and leaves one free record. In the second case
    // record 2 now belongs to SCH/AUF, and acting on the remembered number would wipe out that
    // pair's list. The packing needs the table for itself, which works only because the dialog
    // does not keep it open.
    const Case cases[] = {
        {"packed: the standard list moved to the first record",
         [](const std::filesystem::path& file) {
             auto table = xbase::Table::open(file, {.shared = false});
             ASSERT_TRUE(table) << table.error();
             ASSERT_TRUE((*table)->goTo(1));
             ASSERT_TRUE((*table)->deleteRecord());
             ASSERT_TRUE((*table)->commit());
             ASSERT_TRUE((*table)->pack());
         },
         {"XXX|XXX|"},
         false},
        {"removed, and its record given to another pair's standard list",
         [](const std::filesystem::path& file) {
             dbs::DbServer other(dbs::OpenSpec{.file = file});
             ASSERT_TRUE(other.GOTO(2) && other.RLOCK());
             writeFields(other, {{"Typ", "SCH"}, {"DIS", "AUF"}, {"FileNam", "X1"}});
         },
         {"XXX|XXX|", "SCH|AUF|X1"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins each case with an empty folder, so that the two records get the numbers 1 and 2
        // again.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        addLists(kFeeLists);
        addStandard("XXX", "XXX", "");
        addStandard("FIN", "GL", "ABC");
        LISTENBASE dialog(host);
        dialog.READDATA("FIN", "GL");
        ASSERT_TRUE(dialog.control("STANDARDLOESCHEN")->isEnabled());
        // An ASSERT inside the change returns only from that function; this wrapper stops the test
        // too, so the removal does not run on a table that was changed halfway.
        ASSERT_NO_FATAL_FAILURE(c.change(dir / "Liststat.DBF"));
        test::BoxRecorder boxes;  // yes to the question
        dialog.STANDARDLOESCHEN();
        EXPECT_EQ(standards(), c.after);
        // The question comes each time; a list that is gone adds the notice after it.
        ASSERT_EQ(boxes.boxes.size(), c.gone ? 2u : 1u) << boxes.captionsAndTexts();
        if (c.gone) {
            // \x84 and \x93 are the German quotation marks in Windows-1252. The literal is split
            // after \x84 because A, B and C are hexadecimal digits and would be taken into the
            // escape.
            EXPECT_EQ(boxes.boxes[1].text,
                      "Die Standardliste \x84"
                      "ABC\x93 hat eine andere Station inzwischen "
                      "ge\xE4ndert oder entfernt; sie wird neu gelesen.");
            // The new look-up finds no standard list for the pair, so the buttons change over from
            // removing to setting.
            EXPECT_FALSE(dialog.control("STANDARDLOESCHEN")->isEnabled());
            EXPECT_TRUE(dialog.control("STANDARDSETZEN")->isEnabled());
        }
    }
}

// A standard list whose name another program stored with a letter of the table's code page
// that Windows-1252 lacks (the dotless i) is named as the table holds it when it is gone.
TEST_F(ListenbaseTest, AStandardListGoneIsNamedAsTheTableHoldsIt)
{
    addLists(kFeeLists);
    addStandard("FIN", "GL", "ABC");
    {
        auto area = OPENLISTSTAT(dir.path());
        ASSERT_TRUE(area);
        dbs::DbServer& table = **area;
        // The bytes used next have the wanted meaning only in code page 850, where 0xD5 is the
        // dotless i.
        ASSERT_EQ(table.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(table.GOTO(1) && table.RLOCK());
        const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(table.putCopiedField(table.FIELDPOS("FileNam"), dbs::FieldValue(held)));  // another program
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK());
    }
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "GL");
    {
        // Gives record 1, the only one, to another pair after the dialog has read the name, so the
        // name in the notice has to come from what the dialog kept.
        dbs::DbServer other(dbs::OpenSpec{.file = dir / "Liststat.DBF"});
        ASSERT_TRUE(other.GOTO(1) && other.RLOCK());
        writeFields(other, {{"Typ", "SCH"}, {"DIS", "AUF"}, {"FileNam", "X1"}});
    }
    test::BoxRecorder boxes;  // yes to the question
    dialog.STANDARDLOESCHEN();
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    // shownText is compared as UTF-8: \xC4\xB1 is the dotless i, and the three-byte sequences
    // around the name are the German quotation marks.
    EXPECT_NE(boxes.boxes[1].shownText().find("\xE2\x80\x9EY\xC4\xB1ld\xC4\xB1z\xE2\x80\x9C"), std::string::npos)
        << boxes.boxes[1].shownText();
}

// A list whose group and short name another program stored with a letter of the catalogue's
// code page that Windows-1252 lacks (the dotless i) shows in the tree as the catalogue holds it.
TEST_F(ListenbaseTest, TheTreeShowsAGroupAndListAsTheCatalogueHoldsThem)
{
    // Makes an ordinary record first; its short name and its group are then overwritten in place,
    // while Typ and DIS stay, so READDATA still finds it.
    addLists({{"FIN", "GL", "YLD", "Liste", "Gruppe", "001"}});
    {
        auto area = CREATELISTDEF(dir.path(), "");
        ASSERT_TRUE(area) << area.error();
        dbs::DbServer& table = **area;
        ASSERT_EQ(table.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(table.GOTO(1) && table.RLOCK());
        const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(table.putCopiedField(table.FIELDPOS("Kurz"), dbs::FieldValue("Liste " + held)));
        ASSERT_TRUE(table.putCopiedField(table.FIELDPOS("Gruppe"), dbs::FieldValue(held + "-Gruppe")));
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK());
    }
    LISTENBASE dialog(host);
    dialog.READDATA("FIN", "GL");
    const QString yildiz = QString::fromUtf8("Y\xC4\xB1ld\xC4\xB1z");
    // The plus after the group is there because a single group is expanded.
    EXPECT_EQ(texts(dialog.tree()), (QStringList{yildiz + "-Gruppe+", "  Liste " + yildiz}));
}

// Only the first character of the rights counts: an empty string and 0111 leave the switches
// disabled, 1000 enables them. In all three cases they are shown and ticked.
TEST_F(ListenbaseTest, OnlineSwitchesNeedTheFirstRight)
{
    for (const auto& [rights, enabled] : {std::pair{"", false}, {"0111", false}, {"1000", true}}) {
        SCOPED_TRACE(rights);
        host.rights = rights;
        LISTENBASE dialog(host);
        dialog.CWERTART = " XX ";
        dialog.SHOWDUNAPONLINE();
        // isHidden tells whether the control itself was hidden. isVisible would be false here in
        // any case, since the dialog is never shown.
        EXPECT_FALSE(dialog.control("LIVE")->isHidden());
        EXPECT_EQ(dialog.control("LIVE")->isEnabled(), enabled);
        EXPECT_EQ(dialog.control("DOPUBLISH")->isEnabled(), enabled);
        EXPECT_TRUE(dialog.control<QCheckBox>("LIVE")->isChecked());
        EXPECT_TRUE(dialog.control<QCheckBox>("DOPUBLISH")->isChecked());
    }
}

TEST_F(ListenbaseTest, ALocaleCatalogueIsFilledFromTheGermanOne)
{
    addLists(kFeeLists);
    // The blanks around the code are part of the test: the catalogue must still be named
    // ListdefEN.DBF.
    host.locale = " EN ";
    LISTENBASE dialog(host);
    ASSERT_TRUE(dialog.isOpen()) << dialog.openError();
    dialog.READDATA("FIN", "BEM");
    EXPECT_EQ(texts(dialog.tree()), (QStringList{"Andere+", "  Bemerkungen"}));
    const dbs::DbServer en(dbs::OpenSpec{.file = dir / "ListdefEN.DBF"});
    // All six lists were taken over, not just the one of the pair that was read.
    EXPECT_EQ(en.LASTREC(), 6u);
}

// A list whose name another program stored in the German catalogue with a letter Windows-1252
// lacks (the dotless i of "Yıldız", code page 850 byte 0xD5) goes into a new locale's
// catalogue with the bytes the German one holds, where before the catalogue was not made.
TEST_F(ListenbaseTest, ALocaleCatalogueTakesTheLettersTheGermanOneHolds)
{
    {
        // The block closes the German catalogue before its file is changed from outside.
        auto german = CREATELISTDEF(dir.path(), "DE", false);
        ASSERT_TRUE(german.ok()) << german.error();
        dbs::DbServer& lists = **german;
        ASSERT_TRUE(lists.APPEND() && lists.FIELDPUT("Typ", dbs::FieldValue(std::string("FIN"))) &&
                    lists.FIELDPUT("Bezeich1", dbs::FieldValue("Liste " + std::string(test::kYildizMarker))) &&
                    lists.COMMIT() && lists.UNLOCK());
    }
    // Replaces the marker stored above by the bytes another program would have written; it has to
    // happen before the English catalogue is made from this one.
    test::storeYildizAsAnotherProgram(dir.path() / "Listdef.DBF");
    auto english = CREATELISTDEF(dir.path(), "EN", false);
    ASSERT_TRUE(english.ok()) << english.error();
    // Closes the new table before its file is read as plain bytes.
    english->reset();
    // Looks into the file and not through the table, so no conversion between code pages can hide
    // a changed letter.
    EXPECT_NE(test::tableFileBytes(dir.path() / "ListdefEN.DBF").find("Liste " + std::string(test::kYildizOem850)),
              std::string::npos);
}

// Without a data folder nothing is made in the working folder, and the selection does not
// open: a box names the catalogue and the reason.
TEST_F(ListenbaseTest, WithoutADataFolderTheCatalogueIsNamedWithTheReasonAndNothingIsMade)
{
    // Stands before the dialog is built, so that a box put up while it opens its catalogue is
    // recorded too.
    test::BoxRecorder boxes;
    const test::TempDir working;
    const std::filesystem::path before = std::filesystem::current_path();
    // Moves the process into an empty folder: a file made from an empty data path would land there
    // and be seen by the check at the end.
    std::filesystem::current_path(working.path());
    ListHost noFolder{std::filesystem::path()};
    LISTENBASE dialog(noFolder);
    EXPECT_FALSE(dialog.isOpen());
    // On a dialog that did not open this must do nothing; the count of boxes below shows that it
    // does not complain a second time either.
    dialog.READDATA("FIN", "GL");
    bool opened = false;
    // A way out for the failing case: if the dialog did open, Show would wait for a user, so the
    // timer closes it and the test fails on opened instead of hanging.
    QTimer::singleShot(200, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    EXPECT_EQ(dialog.Show(), 0);
    QApplication::processEvents();
    // The working folder belongs to the whole process and must be put back before the temporary
    // one goes away at the end of the test.
    std::filesystem::current_path(before);
    EXPECT_FALSE(opened);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The literal is split after \xF6, the ö, because the f that follows is a hexadecimal digit
    // and would be read as part of the escape.
    EXPECT_EQ(boxes.boxes[0].text,
              "Die Tabelle Listdef.DBF kann nicht ge\xF6"
              "ffnet werden: Es ist kein Datenordner eingestellt.");
    EXPECT_TRUE(std::filesystem::is_empty(working.path()));
    // The table of standard lists refuses an empty folder as well.
    EXPECT_FALSE(OPENLISTSTAT({}).ok());
}

// Neither catalogue has an index: a header that still names one (a table copied without its
// index file) is opened as it is, and no open builds an index or changes a byte.
TEST_F(ListenbaseTest, ACatalogueWhoseHeaderNamesALostIndexIsOpenedWithoutWritingIt)
{
    addLists({{"FIN", "GL", "GUTS", "Gutschriften", "Zahlungen", "002"}});
    addStandard("FIN", "GL", "GUTS");
    const auto bytesOf = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::map<std::string, std::string> before;
    for (const char* name : {"Listdef.DBF", "Liststat.DBF"}) {
        std::fstream file(dir.path() / name, std::ios::in | std::ios::out | std::ios::binary);
        // Byte 28 of the table header holds its flags, and 1 there says that an index file of the
        // same name belongs to the table. None exists in this folder.
        file.seekp(28);
        file.put('\x01');
        file.close();
        // Taken after the header was changed and the stream closed, so the comparison starts from
        // the altered file as it stands on disk.
        before[name] = bytesOf(dir.path() / name);
    }
    { auto catalogue = CREATELISTDEF(dir.path(), ""); }
    { auto standards = OPENLISTSTAT(dir.path()); }
    // Compares inside EXPECT_TRUE, so a failure prints the file's name and not the binary content
    // of both versions.
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(bytesOf(dir.path() / name) == bytes) << name;
    // The extension is raised to capitals first, so an index file is found in either spelling.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(rt::Upper(entry.path().extension().string()), ".CDX") << entry.path();
}

// An empty code and DE both mean the German catalogue; another code is put into the file name with
// its case kept, as fr2 gives Listdeffr2.DBF.
TEST_F(ListenbaseTest, LocaleCodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "Listdef.DBF"}, {"DE", "Listdef.DBF"}, {"EN", "ListdefEN.DBF"}, {"fr2", "Listdeffr2.DBF"}};
    for (const auto& [code, file] : cases)
        EXPECT_EQ(listCatalogueFile(dir.path(), code)->filename(), file) << code;
    // Each of these would change the path or break the name: a step to the parent folder, a blank
    // inside, a backslash and a dot. They are refused with Invalid, not cut down to something
    // usable.
    for (const char* bad : {"../x", "E N", "E\\N", "EN."}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(listCatalogueFile(dir.path(), bad).is(rt::ErrorKind::Invalid));
        // The same codes through the dialog: it stays closed, and READDATA then leaves the tree
        // empty.
        host.locale = bad;
        LISTENBASE dialog(host);
        EXPECT_FALSE(dialog.isOpen());
        dialog.READDATA("FIN", "GL");
        EXPECT_EQ(dialog.tree()->topLevelItemCount(), 0);
    }
    // Naming a catalogue creates nothing, neither for the valid codes nor for the refused ones.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace velm::print
