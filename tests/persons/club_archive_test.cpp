// The club archive and the club dialog, driven as the participant dialog and the user do.

#include "persons/club_archive.h"

#include "persons_fixture.h"
#include "support/fault_plan.h"
#include "support/lock_let_go.h"
#include "toolkit/held_record.h"
#include "toolkit/entry_check.h"
#include "toolkit/result_list.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace velm::test {
namespace {

using persons::ARCHIVVEREIN;
using persons::VEREINEDIT;

class Clubs : public PersonsTest {
protected:
    std::uint32_t addClub(const char* name, const char* key)
    {
        return add<data::VE>({{"VNAME", name}, {"VSCHL", key}, {"VSUCHNAME", data::MAKESUCHNAME(name)}});
    }
    // Chooses the first hit of the search's hit list once it shows; `listed` receives its rows.
    static void chooseFirstHit(int& listed)
    {
        whenModal([&listed](QWidget* modal) {
            auto* list = qobject_cast<toolkit::LVDIALOGWINDOW*>(modal);
            ASSERT_NE(list, nullptr);
            listed = list->OLISTVIEW->topLevelItemCount();
            list->OLISTVIEW->setCurrentItem(list->OLISTVIEW->topLevelItem(0));
            list->SETITIMANDCLOSE();
        });
    }
};

TEST_F(Clubs, TheClubDialogRefusesMissingNamesShortKeysAndTakenKeys)
{
    addClub("RV Lindenhof", "123451001");
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"  ", "123451002", "Der Vereinsname fehlt", "Problem"},
        {"Neu", "12345100",
         "Der Vereinsschl\xFCssel fehlt oder ist falsch (9 Stellen). Bitte entnehmen Sie diesen "
         "ggf. dem Jahrbuch",
         "Problem"},
        {"Neu", "123451001", "Dieser Vereinsschl\xFCssel ist bereits vergeben", "RV Lindenhof"},
    };
    for (const auto& [name, key, message, caption] : cases) {
        SCOPED_TRACE(message);
        boxes.boxes.clear();
        VEREINEDIT club(nullptr, host);
        club.setControlText("VNAME", name);
        club.setControlText("VSCHL", key);
        club.SPEICHERN();
        ASSERT_EQ(boxTexts(), std::vector<std::string>{message});
        EXPECT_EQ(boxes.boxes[0].caption, caption);
        EXPECT_TRUE(club.isVisible() || club.dialogResult() == 0);
    }
    EXPECT_EQ(count<data::VE>(), 1u);

    VEREINEDIT club(nullptr, host);
    club.setControlText("VNAME", "Reitclub \xC4hrenfeld");
    club.setControlText("VSCHL", "ABCDEFGHI");  // nine characters need not be digits
    club.SPEICHERN();
    EXPECT_EQ(club.dialogResult(), 1);
    EXPECT_EQ(read<data::VE>(2, "VSUCHNAME"), "REITCLUB AEHRENFELD");
}

// A new club whose record the disk refuses (a full disk, a lost share): the server's reason
// naming the table is shown, the dialog stays open, and no club, not even a blank one, is left,
// also when the disk takes writes again before the dialog closes.
TEST_F(Clubs, ANewClubTheDiskRefusesIsReportedAndLeavesNoRecord)
{
    addClub("RV Lindenhof", "123451001");
    boxes.boxes.clear();
    {
        VEREINEDIT club(nullptr, host);
        club.setControlText("VNAME", "Reitclub Birke");
        club.setControlText("VSCHL", "123451002");
        EXPECT_TRUE(failingWrites("VEREIN.DBF", [&] { club.SPEICHERN(); }));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_NE(boxes.boxes[0].text.find("VEREIN.DBF"), std::string::npos) << boxes.boxes[0].text;
        EXPECT_NE(club.dialogResult(), 1);
        club.ABBRUCH();
    }
    EXPECT_EQ(count<data::VE>(), 1u);
    EXPECT_EQ(read<data::VE>(1, "VNAME"), "RV Lindenhof");
}

TEST_F(Clubs, AnEditKeepsItsOwnKeyAndMayTakeAFreeOne)
{
    const auto club = addClub("RV Lindenhof", "123451001");
    addClub("RC Birke", "123451002");
    {
        VEREINEDIT edit(nullptr, host);
        edit.READDATA(club);
        EXPECT_EQ(edit.controlText("VSCHL"), "123451001");
        edit.setControlText("VNAME", "RV Lindenhof e.V.");
        edit.SPEICHERN();
        EXPECT_EQ(edit.dialogResult(), 1);
    }
    EXPECT_EQ(read<data::VE>(club, "VNAME"), "RV Lindenhof e.V.");
    {
        VEREINEDIT edit(nullptr, host);
        edit.READDATA(club);
        edit.setControlText("VSCHL", "123451002");
        edit.SPEICHERN();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "RC Birke");
        edit.setControlText("VSCHL", "123451003");
        edit.SPEICHERN();
        EXPECT_EQ(edit.dialogResult(), 1);
    }
    EXPECT_EQ(read<data::VE>(club, "VSCHL"), "123451003");
    EXPECT_EQ(count<data::VE>(), 2u);
}

TEST_F(Clubs, AClubLockedElsewhereCanOnlyBeViewed)
{
    const auto club = addClub("RV Lindenhof", "123451001");
    data::VE elsewhere(host);
    elsewhere.GOTO(club);
    ASSERT_TRUE(elsewhere.RLOCK());
    VEREINEDIT edit(nullptr, host);
    edit.READDATA(club);
    // The club is named as his table holds him, with the way on; what cannot be saved cannot
    // be typed either.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, std::string(persons::kClubHeldText) + "\r\n" +
                                       heldRecordLine("VEREIN.DBF", "Verein RV Lindenhof") + "\r\n" +
                                       std::string(persons::kClubShownOnlyText));
    EXPECT_FALSE(edit.control("SPEICHERN")->isEnabled());
    EXPECT_EQ(edit.controlText("VNAME"), "RV Lindenhof");
    for (const char* field : {"VNAME", "VSCHL"})
        EXPECT_TRUE(edit.control<QLineEdit>(field)->isReadOnly()) << field;
    EXPECT_TRUE(edit.control("ABBRUCH")->isEnabled());

    ARCHIVVEREIN archive(nullptr, host);
    archive.ODB->GOTO(club);
    archive.ENTFERNEN();
    EXPECT_EQ(boxes.boxes.back().text, heldRecordLine("VEREIN.DBF", "Verein RV Lindenhof") + "\r\n" +
                                           std::string(toolkit::kEntryAgainText));
    EXPECT_TRUE(elsewhere.UNLOCK());
    EXPECT_EQ(count<data::VE>(), 1u);
}

// A club another station holds for a moment as the club form opens: the form waits for him
// and then takes him for the change.
TEST_F(Clubs, AClubHeldElsewhereForAMomentIsWaitedForAndTakenForTheChange)
{
    const auto club = addClub("RV Lindenhof", "123451001");
    data::VE elsewhere(host);
    elsewhere.GOTO(club);
    ASSERT_TRUE(elsewhere.RLOCK());
    VEREINEDIT edit(nullptr, host);
    {
        LockLetGo held([&elsewhere] { EXPECT_TRUE(elsewhere.UNLOCK()); }, std::chrono::milliseconds(1000));
        edit.READDATA(club);
        EXPECT_TRUE(held.waited());
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(edit.control("SPEICHERN")->isEnabled());
    EXPECT_FALSE(elsewhere.RLOCK()) << "the form holds the club for its save";
}

// A club open at two stations is the one station's that holds him: the other is told at the
// open, and its save, before or after the first one's, writes nothing over him (while the first
// holds him it is told so; after the first saved it is told he changed) and stays open; the
// first one's save stores its form whole.
TEST_F(Clubs, AClubOpenAtTwoStationsIsStoredWholeFromTheStationHoldingIt)
{
    for (const bool secondSavesFirst : {true, false}) {
        SCOPED_TRACE(secondSavesFirst ? "second saves first" : "first saves first");
        const std::string tag = secondSavesFirst ? "1" : "2";
        const auto club = addClub(("RV Linde " + tag).c_str(), ("12345100" + tag).c_str());
        VEREINEDIT first(nullptr, host);
        first.READDATA(club);
        boxes.boxes.clear();
        VEREINEDIT second(nullptr, host);
        second.READDATA(club);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_FALSE(second.control("SPEICHERN")->isEnabled());
        first.setControlText("VNAME", "RV Erster " + tag);
        first.setControlText("VSCHL", "12345200" + tag);
        second.setControlText("VNAME", "RV Zweiter " + tag);
        second.setControlText("VSCHL", "12345300" + tag);
        const auto saveSecond = [&] {
            boxes.boxes.clear();
            second.SPEICHERN();
            EXPECT_EQ(second.dialogResult(), 0);
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            if (secondSavesFirst)
                EXPECT_TRUE(boxes.boxes[0].text.ends_with(toolkit::kSaveAgainWhenFreeText)) << boxes.boxes[0].text;
            else
                EXPECT_EQ(boxes.boxes[0].text, persons::kClubChangedText);
            EXPECT_EQ(second.controlText("VNAME"), "RV Zweiter " + tag) << "the form stays with its entries";
        };
        if (secondSavesFirst)
            saveSecond();
        first.SPEICHERN();
        EXPECT_EQ(first.dialogResult(), 1) << boxes.captionsAndTexts();
        if (!secondSavesFirst)
            saveSecond();
        EXPECT_EQ(read<data::VE>(club, "VNAME"), "RV Erster " + tag);
        EXPECT_EQ(read<data::VE>(club, "VSCHL"), "12345200" + tag);
    }
}

// An edited club's new key is checked again under the club table's lock: while another
// station edits a club of its own, the save of a changed key is refused without a write and
// the club stays held for another try; a key another program gave that club meanwhile is
// refused at the next try, nothing written.
TEST_F(Clubs, AnEditedClubsNewKeyIsStoredOnlyUnderTheTableLock)
{
    const auto club = addClub("RV Lindenhof", "123451001");
    const auto other = addClub("RV Anderswo", "123451002");
    VEREINEDIT edit(nullptr, host);
    edit.READDATA(club);
    edit.setControlText("VSCHL", "123451009");
    {
        data::VE elsewhere(host);
        elsewhere.GOTO(other);
        ASSERT_TRUE(elsewhere.RLOCK());
        boxes.boxes.clear();
        edit.SPEICHERN();
        EXPECT_EQ(edit.dialogResult(), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        // The refusal names what is held and the way on; the entries stay in the dialog.
        EXPECT_EQ(boxes.boxes[0].text, "Es wurde nichts gespeichert.\r\nDie Tabelle \"VEREIN.DBF\" wird gerade von "
                                       "einer anderen Station bearbeitet.\r\n" +
                                           std::string(toolkit::kSaveAgainWhenFreeText));
        EXPECT_EQ(edit.controlText("VSCHL"), "123451009");
        EXPECT_EQ(read<data::VE>(club, "VSCHL"), "123451001");
        // Meanwhile that club takes the key.
        ASSERT_TRUE(elsewhere.VSCHL("123451009") && elsewhere.COMMIT() && elsewhere.UNLOCK());
    }
    boxes.boxes.clear();
    edit.SPEICHERN();
    EXPECT_EQ(edit.dialogResult(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_NE(boxes.boxes[0].text.find("bereits vergeben"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(read<data::VE>(club, "VSCHL"), "123451001");
    // The club is still held: no other station changes him meanwhile.
    data::VE stillHeld(host);
    stillHeld.GOTO(club);
    EXPECT_FALSE(stillHeld.RLOCK());
    // With a free key the save goes through.
    edit.setControlText("VSCHL", "123451008");
    edit.SPEICHERN();
    EXPECT_EQ(edit.dialogResult(), 1) << boxes.captionsAndTexts();
    EXPECT_EQ(read<data::VE>(club, "VSCHL"), "123451008");
}

// An edited club the disk refuses to write, with his own key or a new one (written under the
// table's lock): the refusal names the table, the club stays as stored and held by the form,
// the table is let go, and the entries stay for the next save, which stores them.
TEST_F(Clubs, AnEditedClubTheDiskRefusesStaysHeldWithItsEntriesForTheNextSave)
{
    for (const bool newKey : {false, true}) {
        SCOPED_TRACE(newKey ? "a new key" : "his own key");
        const std::string tag = newKey ? "2" : "1";
        const auto club = addClub(("RV Linde " + tag).c_str(), ("12345100" + tag).c_str());
        const auto other = addClub(("RV Anderswo " + tag).c_str(), ("12345800" + tag).c_str());
        VEREINEDIT edit(nullptr, host);
        edit.READDATA(club);
        edit.setControlText("VNAME", "RV Linde Nord " + tag);
        if (newKey)
            edit.setControlText("VSCHL", "12345900" + tag);
        boxes.boxes.clear();
        EXPECT_TRUE(failingWrites("VEREIN.DBF", [&] { edit.SPEICHERN(); }));
        EXPECT_EQ(edit.dialogResult(), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes[0].text.find("VEREIN.DBF"), std::string::npos) << boxes.boxes[0].text;
        EXPECT_EQ(read<data::VE>(club, "VNAME"), "RV Linde " + tag);
        {
            data::VE elsewhere(host);
            ASSERT_TRUE(elsewhere.GOTO(club));
            EXPECT_FALSE(elsewhere.RLOCK()) << "the form holds the club for the next try";
            ASSERT_TRUE(elsewhere.GOTO(other));
            EXPECT_TRUE(elsewhere.RLOCK()) << "the table is let go: " << elsewhere.STATUS();
            EXPECT_TRUE(elsewhere.UNLOCK());
        }
        boxes.boxes.clear();
        edit.SPEICHERN();
        EXPECT_EQ(edit.dialogResult(), 1) << boxes.captionsAndTexts();
        EXPECT_EQ(read<data::VE>(club, "VNAME"), "RV Linde Nord " + tag);
        EXPECT_EQ(read<data::VE>(club, "VSCHL"), (newKey ? "12345900" : "12345100") + tag);
    }
}

// A key another station gives its own club while the save of a new club, or of an edited one's
// new key, waits for the clubs table is refused under the table's lock; the refusal comes up
// once the table is let go, so that no other station waits for the table while the user reads
// it, and the entries stay.
TEST_F(Clubs, AKeyTakenWhileTheSaveWaitsIsRefusedOnceTheTableIsLetGo)
{
    const auto edited = addClub("RV Lindenhof", "123451001");
    const auto other = addClub("RV Anderswo", "123451002");
    const auto free = addClub("RV Frei", "123451003");
    for (const bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "a new club" : "an edited club");
        const std::string key = isNew ? "123451009" : "123451008";
        VEREINEDIT edit(nullptr, host);
        if (!isNew)
            edit.READDATA(edited);
        edit.setControlText("VNAME", "RV Neuhof");
        edit.setControlText("VSCHL", key);
        data::VE elsewhere(host);
        ASSERT_TRUE(elsewhere.GOTO(other) && elsewhere.RLOCK());
        std::optional<bool> tableFree;
        BoxRecorder told([&](const gui::MessageBoxRequest&) {
            data::VE station(host);
            tableFree = station.GOTO(free) && station.RLOCK();
            if (*tableFree) {
                EXPECT_TRUE(station.UNLOCK());
            }
            return gui::MsgAnswer::Ok;
        });
        {
            LockLetGo held([&] { EXPECT_TRUE(elsewhere.VSCHL(key) && elsewhere.COMMIT() && elsewhere.UNLOCK()); },
                           std::chrono::milliseconds(300));
            edit.SPEICHERN();
            EXPECT_TRUE(held.letGone()) << "the save waited for the table lock";
        }
        ASSERT_EQ(told.boxes.size(), 1u) << told.captionsAndTexts();
        EXPECT_NE(told.boxes[0].text.find("bereits vergeben"), std::string::npos) << told.boxes[0].text;
        EXPECT_EQ(told.boxes[0].caption, "RV Anderswo");
        EXPECT_EQ(tableFree, std::optional<bool>(true)) << "the clubs table is let go before the box";
        EXPECT_EQ(edit.dialogResult(), 0);
        EXPECT_EQ(edit.controlText("VNAME"), "RV Neuhof");
        EXPECT_EQ(count<data::VE>(), 3u);
        EXPECT_EQ(read<data::VE>(edited, "VNAME"), "RV Lindenhof");
    }
}

TEST_F(Clubs, ASearchWithUmlautsFindsTheClubAndADoubleClickChoosesInBrowseMode)
{
    addClub("RV Lindenhof", "123451001");
    const auto wanted = addClub("Reitverein M\xFCnster-H\xE4ndorf", "123451002");
    ARCHIVVEREIN archive(nullptr, host);
    EXPECT_EQ(archive.windowTitle(), QStringLiteral("Vereinsarchiv"));
    EXPECT_TRUE(archive.control("AUSWAHL")->isHidden());
    // No button that does nothing: there is no archive to update the clubs from.
    EXPECT_TRUE(archive.control("VUPDATE")->isHidden());
    EXPECT_EQ(archive.browser()->model()->rowCount(), 2);

    int listed = 0;
    chooseFirstHit(listed);
    archive.SEARCHTERM("m\xFCnster");
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(archive.ODB->RECNO(), wanted);
    EXPECT_EQ(archive.browser()->currentIndex().row(), 0);  // REITVEREIN ... sorts before RV ...

    archive.SEARCHTERM("Hamburg");
    EXPECT_EQ(boxTexts().back(), "Suchbegriff nicht gefunden");

    archive.ODB->GOTO(wanted);
    emit archive.browser()->cellDoubleClicked(0, 0);
    EXPECT_EQ(archive.dialogResult(), 1);
    EXPECT_EQ(rt::RTrim(archive.CVNAME), "Reitverein M\xFCnster-H\xE4ndorf");
    EXPECT_EQ(archive.CVSCHL, "123451002");
}

// A club of two words is found by more than its first word: blanks count on neither the
// typed side nor the stored one.
TEST_F(Clubs, ASearchFindsAClubWithBlanksTypedOrNot)
{
    addClub("RV Lindenhof", "123451001");
    const auto wanted = addClub("PSV Wiesbaden", "123451002");
    for (const char* typed : {"PSV W", "psvwies", "PSV  Wiesbaden", "P S V"}) {
        SCOPED_TRACE(typed);
        ARCHIVVEREIN archive(nullptr, host);
        int listed = 0;
        chooseFirstHit(listed);
        archive.SEARCHTERM(typed);
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(archive.ODB->RECNO(), wanted);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// The hit list of a search shows the nine-digit club key and long names whole: each column
// is as wide as its heading and the longest text of the rows shown first, and the list as
// wide as its columns.
TEST_F(Clubs, TheHitListShowsKeysAndLongNamesWhole)
{
    for (int n = 1; n <= 16; ++n)
        addClub(("Reit- und Fahrverein Schwarzhof-Coesfeld Abteilung " + std::to_string(n)).c_str(),
                ("4000000" + std::string(n < 10 ? "0" : "") + std::to_string(n)).c_str());
    ARCHIVVEREIN archive(nullptr, host);
    bool shown = false;
    whenModal([&shown](QWidget* modal) {
        auto* list = qobject_cast<toolkit::LVDIALOGWINDOW*>(modal);
        ASSERT_NE(list, nullptr);
        shown = true;
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8("16 Auswahlm\xC3\xB6glichkeiten..."));
        toolkit::CUSTOMLISTVIEW& view = *list->OLISTVIEW;
        ASSERT_EQ(view.topLevelItemCount(), 16);
        int columns = 0;
        for (int column = 0; column < view.columnCount(); ++column) {
            SCOPED_TRACE(view.headerItem()->text(column).toStdString());
            EXPECT_GE(view.columnWidth(column), view.header()->sectionSizeHint(column));
            for (int row = 0; row < view.topLevelItemCount(); ++row) {
                const QModelIndex index = view.model()->index(row, column);
                EXPECT_GE(view.columnWidth(column), view.sizeHintForIndex(index).width())
                    << index.data().toString().toStdString();
            }
            columns += view.columnWidth(column);
        }
        EXPECT_GE(view.viewport()->width(), columns);
        list->endDialog(2);
    });
    archive.SEARCHTERM("Schwarzhof");
    EXPECT_TRUE(shown);
}

TEST_F(Clubs, TheParticipantDialogsChooserShowsItsButtonAndHandsBackTheClub)
{
    addClub("RV Lindenhof", "123451001");
    ARCHIVVEREIN archive(nullptr, host);
    archive.SHOWAUSWAHL();
    EXPECT_FALSE(archive.control("AUSWAHL")->isHidden());
    archive.ODB->GOTOP();
    archive.EDIT();  // Enter in the grid
    EXPECT_EQ(archive.dialogResult(), 1);
    EXPECT_EQ(archive.CVNAME.size(), 35u);  // as stored
}

// After "Neu" the list stands on the club just saved, in its place among the others, so that
// "Wählen" takes it; a club dialog left without a save leaves the list where it stood.
TEST_F(Clubs, AfterNeuTheListStandsOnTheNewClubAndWaehlenTakesIt)
{
    addClub("RV Aachen", "123451001");
    addClub("RV Bonn", "123451002");
    addClub("RV Zeven", "123451003");
    ARCHIVVEREIN archive(nullptr, host);
    archive.SHOWAUSWAHL();
    const auto newClub = [&](const char* name, const char* key, bool save) {
        whenModal([=](QWidget* modal) {
            auto* club = qobject_cast<VEREINEDIT*>(modal);
            ASSERT_NE(club, nullptr);
            club->setControlText("VNAME", name);
            club->setControlText("VSCHL", key);
            if (save)
                club->SPEICHERN();
            else
                club->ABBRUCH();
        });
        archive.NEU();
    };
    archive.ODB->GOTOP();
    newClub("RV Mitte", "123451004", false);
    EXPECT_EQ(rt::AllTrim(archive.ODB->VNAME()), "RV Aachen");
    EXPECT_EQ(archive.browser()->currentIndex().row(), 0);

    newClub("RV Mitte", "123451004", true);
    EXPECT_EQ(rt::AllTrim(archive.ODB->VNAME()), "RV Mitte");
    EXPECT_EQ(archive.browser()->currentIndex().row(), 2);  // Aachen, Bonn, Mitte, Zeven
    archive.AUSWAHL();
    EXPECT_EQ(archive.dialogResult(), 1);
    EXPECT_EQ(rt::AllTrim(archive.CVNAME), "RV Mitte");
    EXPECT_EQ(archive.CVSCHL, "123451004");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Clubs, AChoiceOrEditWithoutACurrentClubDoesNothing)
{
    ARCHIVVEREIN archive(nullptr, host);
    archive.SHOWAUSWAHL();
    archive.AUSWAHL();
    archive.BEARBEITEN();
    EXPECT_EQ(archive.dialogResult(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace velm::test
