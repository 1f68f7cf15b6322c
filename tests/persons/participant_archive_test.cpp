// The participant archive dialog in the participant dialog's calling order.

#include "persons/participant_archive.h"

#include "persons_fixture.h"
#include "toolkit/entry_check.h"
#include "platform/gui/text.h"
#include "platform/gui/unstorable_typing.h"
#include "platform/xbase/table.h"
#include "support/lock_let_go.h"
#include "support/stored_by_other_program.h"
#include "support/table_damages.h"
#include "toolkit/search_term_dialogs.h"

#include <QApplication>
#include <QKeyEvent>

namespace velm::test {
namespace {

using persons::AARCHIV;

class ParticipantArchive : public PersonsTest {
protected:
    void SetUp() override
    {
        PersonsTest::SetUp();
        for (const auto& [last, first] : std::vector<std::pair<std::string, std::string>>{
                 {"Abel", "Anton"}, {"M\xFCller", "Berta"}, {"Mueller", "Anna"}, {"Zander", "Zoe"}})
            add<data::TARCHIV>({{"NNAME", last},
                                {"VNAME", first},
                                {"SUCHNAME", data::MAKESUCHNAME(last) + data::MAKESUCHNAME(first)}});
    }

    std::string currentSurname(const AARCHIV& dialog) const { return rt::RTrim(dialog.ODB->NNAME()); }
};

TEST_F(ParticipantArchive, ListsByNameWithHeadingsFromTheArchivesFieldDescriptions)
{
    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Teilnehmerarchiv"));
    auto* model = dialog.browser()->model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nname"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Verein"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Mueller"));  // MUELLERANNA first
    EXPECT_EQ(dialog.browser()->columnWidth(0), 150);
}

// "Suche" takes the letters of the archive table: the dotless i another program stored in a
// surname (code page 850 byte 0xD5) is typed into the search box without a refusal and finds
// the person, whose search name holds its plain letter.
TEST_F(ParticipantArchive, TheSearchBoxTakesTheLettersOfTheArchiveTable)
{
    const std::uint32_t person =
        add<data::TARCHIV>({{"NNAME", "Kilic"}, {"VNAME", "Aysel"}, {"SUCHNAME", "KILICAYSEL"}});
    {
        data::TARCHIV archive(host);
        storeAsOtherProgram(archive, person, "NNAME", "K\xD5l\xD5" "c");
    }
    gui::UnstorableTyping typing;
    qApp->installEventFilter(&typing);
    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    whenModal([](QWidget* modal) {
        auto* search = qobject_cast<toolkit::SUCHDLG*>(modal);
        ASSERT_NE(search, nullptr);
        for (const QChar letter : QStringLiteral("K\u0131l\u0131c")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(search->control("SUCHE"), &press);
        }
        search->OK();
    });
    dialog.SUCHE();
    qApp->removeEventFilter(&typing);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    EXPECT_EQ(dialog.ODB->RECNO(), person);
}

TEST_F(ParticipantArchive, ASurnameFindsTheFirstMatchAndAnUnknownNameNobody)
{
    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    dialog.SEARCHTERM("m\xFCller");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(currentSurname(dialog), "Mueller");
    EXPECT_EQ(dialog.browser()->currentIndex().row(), 1);

    dialog.SEARCHTERM("Zorro");
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Suchb egriff nicht gefunden"});
    EXPECT_EQ(currentSurname(dialog), "Abel");

    dialog.AUSWAHL();
    EXPECT_EQ(dialog.dialogResult(), 1);
}

// A person another station added after the list was read: the search finds him, and the list
// shows him as the one "Auswahl" takes, not the row highlighted before.
TEST_F(ParticipantArchive, APersonAddedElsewhereIsShownWhereTheSearchFindsHim)
{
    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    ASSERT_EQ(dialog.browser()->model()->rowCount(), 4);
    add<data::TARCHIV>({{"NNAME", "Meier"}, {"VNAME", "Max"}, {"SUCHNAME", "MEIERMAX"}});
    dialog.SEARCHTERM("Meier");
    EXPECT_EQ(currentSurname(dialog), "Meier");
    ASSERT_EQ(dialog.browser()->model()->rowCount(), 5);
    const QModelIndex shown = dialog.browser()->currentIndex();
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(dialog.browser()->model()->index(shown.row(), 0).data().toString(), QStringLiteral("Meier"));
}

// A search finds what the user typed as the list shows it, blanks or not: blanks count on
// neither the typed nor the stored side, also in the order the records give when the index
// is not trusted (rows another tool appended without their keys), and the keyboard goes to
// the list with the person found, not on to "Teiln.löschen".
TEST_F(ParticipantArchive, BlanksCountOnNeitherSideAndTheListTakesTheKeyboard)
{
    add<data::TARCHIV>({{"NNAME", "von Berg"}, {"VNAME", "Clara"}, {"SUCHNAME", "VON BERGCLARA"}});
    add<data::TARCHIV>({{"NNAME", "Schulz"}, {"VNAME", "Lena"}, {"SUCHNAME", "SCHULZLENA"}});
    const struct {
        const char* typed;
        const char* found;  // SUCHNAME of the person found; "" for none
    } cases[] = {
        {"M\xFCller Anna", "MUELLERANNA"}, {"MuellerAnna", "MUELLERANNA"}, {"Schulz Lena", "SCHULZLENA"},
        {"S c h u l z", "SCHULZLENA"},      {"von Berg", "VON BERGCLARA"},  {"vonberg clara", "VON BERGCLARA"},
        {"VonBergC", "VON BERGCLARA"},      {"Schulz Leni", ""},
    };
    const auto searchAll = [&](const char* when) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(when) + ": " + c.typed);
            boxes.boxes.clear();
            AARCHIV dialog(nullptr, host);
            dialog.SETUP();
            boxes.boxes.clear();  // an index not trusted is named as the archive opens
            dialog.show();
            dialog.control("SUCHE")->setFocus();
            dialog.SEARCHTERM(c.typed);
            EXPECT_EQ(rt::RTrim(dialog.ODB->SUCHNAME()), *c.found ? c.found : "ABELANTON");
            EXPECT_EQ(boxes.boxes.size(), *c.found ? 0u : 1u);
            EXPECT_EQ(dialog.focusWidget(), dialog.browser());
        }
    };
    searchAll("index");

    // Another tool appends a person without its key; the index is then not trusted.
    const auto table = fileIn(dataFolder(), "QMARCHIV.DBF");
    ASSERT_NO_FATAL_FAILURE(appendWithoutKeys(table, 1, "SUCHNAME", [](int) { return "KRAUS UWE"; }));
    {
        auto opened = xbase::Table::open(table);
        ASSERT_TRUE(opened) << opened.error();
        EXPECT_FALSE((*opened)->checkOrders());
    }
    searchAll("records");
    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    dialog.SEARCHTERM("KrausUwe");
    EXPECT_EQ(rt::RTrim(dialog.ODB->SUCHNAME()), "KRAUS UWE");
}

TEST_F(ParticipantArchive, DeletionAsksTwiceAndNoToEitherDeletesNothing)
{
    for (int yesAnswers : {0, 1}) {
        int asked = 0;
        BoxRecorder answers([&asked, yesAnswers](const gui::MessageBoxRequest&) {
            return asked++ < yesAnswers ? gui::MsgAnswer::Yes : gui::MsgAnswer::No;
        });
        AARCHIV dialog(nullptr, host);
        dialog.SETUP();
        dialog.SEARCHTERM("Zander");
        dialog.DELETE();
        EXPECT_EQ(asked, yesAnswers + 1);
        EXPECT_EQ(currentSurname(dialog), "Abel");
    }
    EXPECT_EQ(count<data::TARCHIV>(), 4u);

    AARCHIV dialog(nullptr, host);
    dialog.SETUP();
    dialog.SEARCHTERM("Zander");
    dialog.DELETE();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text,
              "Wenn dieser Teilnehmer noch IN einer Pr\xFC"
              "fung dierser Veranstaltung ist, wird "
              "er wieder hinzu gef\xFCgt werden !");
    EXPECT_EQ(count<data::TARCHIV>(), 3u);
    EXPECT_EQ(dialog.browser()->model()->rowCount(), 3);
}

// A person another station holds (its save, or a backup that keeps every writer out of the
// archive): the delete waits for it and deletes once it goes; held past the patience, it is
// refused and the person stays.
TEST_F(ParticipantArchive, APersonHeldElsewhereIsWaitedForThenDeletedOrKept)
{
    std::uint32_t zander = 4;
    for (const bool wholeTable : {false, true}) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(wholeTable ? "the whole table" : "the person") + (letGo ? ", let go" : ", kept"));
            boxes.boxes.clear();
            const auto before = count<data::TARCHIV>();
            data::TARCHIV elsewhere(host);
            elsewhere.GOTO(zander);
            ASSERT_TRUE(wholeTable ? elsewhere.lockOutWriters() : elsewhere.RLOCK());
            AARCHIV dialog(nullptr, host);
            dialog.SETUP();
            dialog.SEARCHTERM("Zander");
            {
                LockLetGo held([&elsewhere] { EXPECT_TRUE(elsewhere.UNLOCK()); },
                               letGo ? std::optional(std::chrono::milliseconds(1000)) : std::nullopt);
                dialog.DELETE();
                EXPECT_TRUE(held.waited());
            }
            if (letGo) {
                EXPECT_EQ(count<data::TARCHIV>(), before - 1);
                zander = add<data::TARCHIV>({{"NNAME", "Zander"}, {"VNAME", "Zoe"}, {"SUCHNAME", "ZANDERZOE"}});
            } else {
                // The refusal names the person (or the table held whole) and the way on.
                const std::string held = wholeTable ? "Die Tabelle \"QMARCHIV.DBF\" ist gerade an einer anderen Station "
                                                      "als Ganzes gesperrt (eine Speicherung vieler Zeilen oder eine "
                                                      "Sicherung)."
                                                    : heldRecordLine("QMARCHIV.DBF", "Teilnehmer Zoe Zander");
                EXPECT_EQ(boxTexts().back(), "Nich m\xF6hlich - in Bearbeitung\r\n" + held + "\r\n" +
                                                 std::string(toolkit::kEntryAgainText));
                EXPECT_TRUE(elsewhere.UNLOCK());
                EXPECT_EQ(count<data::TARCHIV>(), before);
            }
        }
    }
}

}  // namespace
}  // namespace velm::test
