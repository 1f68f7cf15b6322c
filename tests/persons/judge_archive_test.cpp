// The judge archive as the exam dialog's chooser: searches, the qualification selection,
// the role columns and the keys of its grid and of its context menu.

#include "persons/judge_archive.h"
#include "persons/judge_dialog.h"

#include "data/scrambler.h"
#include "persons_fixture.h"
#include "toolkit/entry_check.h"
#include "platform/runtime/settings.h"
#include "support/another_programs_letters.h"
#include "platform/gui/frozen_columns.h"
#include "platform/gui/text.h"
#include "platform/gui/unstorable_typing.h"
#include "support/stored_by_other_program.h"
#include "support/focus_waits.h"
#include "toolkit/search_term_dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

namespace velm::test {
namespace {

using persons::ARCHIVRICHTER;
using persons::QualificationScope;

class JudgeArchive : public PersonsTest {
protected:
    void SetUp() override
    {
        PersonsTest::SetUp();
        judge("1230001", "M\xFCller", "Max", "R", "", "S", {"R_QUAL", "sms, L"});
        judge("4560000", "Meier", "Mia", "r", "P", "", {"PC_QUAL", "SM*"});
        judge("1239000", "Abel", "Anna", "", "", "", {"R_QUAL", "M"});
        judge("7000000", "Mueller", "Moritz", "V", "T", "", {"TEL1", data::ENCODESTR("0221 1234")});
    }

    void judge(const char* number, const char* last, const char* first, const char* ri, const char* pc,
               const char* st, std::pair<const char*, std::string> extra)
    {
        add<data::RICHTERDB>({{"PNR", number},
                              {"NNAME", last},
                              {"VNAME", first},
                              {"RI", ri},
                              {"PC", pc},
                              {"ST", st},
                              {"NAME", std::string(first) + " " + last},
                              {"SUCHNAME", data::MAKESUCHNAME(last)},
                              {extra.first, extra.second}});
    }

    std::vector<std::string> shownSurnames(const ARCHIVRICHTER& archive) const
    {
        std::vector<std::string> names;
        auto* model = archive.browser()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.push_back(gui::fromQt(model->index(row, 8).data().toString()));
        return names;
    }
};

// The maintenance of the judges' copy in the scratch folder writes the contact fields in clear
// as the table holds them: a place another program stored scrambled with the dotless i (0xD5,
// which the scrambler leaves) stays that letter, where it was refused before.
TEST_F(JudgeArchive, TheClearCopyKeepsALetterAnotherProgramStoredScrambled)
{
    const std::uint32_t judge = add<data::RICHTERDB>({{"PNR", "0000009"}, {"NNAME", "Neun"}, {"ORT", "marker"}});
    {
        data::RICHTERDB judges(host);
        // "Yildiz" with the dotless i scrambled by the key's digits 7 1 8 2 8 1.
        storeAsOtherProgram(judges, judge, "ORT", "R\xD5" "db\xD5y");
    }
    const std::filesystem::path table = data::RICHTERDB(host).filePath();
    std::filesystem::create_directories(rt::scratchFolder());
    std::filesystem::copy_file(table, rt::scratchFolder() / "Richter.dbf");
    std::filesystem::path index = table;
    if (std::filesystem::exists(index.replace_extension(".CDX")))
        std::filesystem::copy_file(index, rt::scratchFolder() / "Richter.cdx");
    ARCHIVRICHTER archive(nullptr, host);
    boxes.boxes.clear();
    archive.DECRYPTRICHTER();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    EXPECT_NE(tableFileBytes(rt::scratchFolder() / "Richter.dbf").find(kYildizOem850), std::string::npos);
}

TEST_F(JudgeArchive, CaptionColumnsAndFrozenRoleColumns)
{
    ARCHIVRICHTER archive(nullptr, host);
    EXPECT_EQ(gui::fromQt(archive.windowTitle()),
              "DavazAdo - Richterarchiv - Extra Recherche : Rechte Maustaste im Browser");
    auto* model = archive.browser()->model();
    ASSERT_EQ(model->columnCount(), 12);
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Telefon"));
    EXPECT_EQ(model->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Vorname,Name"));
    EXPECT_EQ(archive.browser()->frozenColumns(), 3);
    EXPECT_TRUE(archive.control("HILFE")->isHidden());
    EXPECT_TRUE(archive.control("VUPDATE")->isHidden());
    // Surname order: Abel, Meier, Mueller, Müller (MUELLER twice).
    EXPECT_EQ(shownSurnames(archive), (std::vector<std::string>{"Abel", "Meier", "M\xFCller", "Mueller"}));
    // Role columns tick only the exact capital letter; the telephone is shown in clear.
    EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);  // "r"
    EXPECT_EQ(model->index(1, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(2, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model->index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);  // "V" in RI
    EXPECT_EQ(model->index(3, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);  // "T" in PC
    EXPECT_EQ(model->index(3, 5).data().toString(), QStringLiteral("0221 1234"));
}

TEST_F(JudgeArchive, NumbersAndSurnamesAreSoughtWithinAScope)
{
    ARCHIVRICHTER archive(nullptr, host);
    archive.SEARCHTERM("123");
    EXPECT_EQ(shownSurnames(archive), (std::vector<std::string>{"M\xFCller", "Abel"}));
    archive.SEARCHTERM("m\xFCller");
    EXPECT_EQ(shownSurnames(archive), (std::vector<std::string>{"M\xFCller", "Mueller"}));
    EXPECT_TRUE(boxes.boxes.empty());

    archive.SEARCHTERM("Zorro");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Suchbegriff nicht vorhanden");
    EXPECT_EQ(boxes.boxes[0].caption, "ZORRO");
    EXPECT_EQ(shownSurnames(archive).size(), 4u);

    archive.SEARCHTERM("123");
    archive.SEARCHTERM("");
    EXPECT_EQ(shownSurnames(archive).size(), 4u);
}

// A surname with a blank is found typed with it or without it.
TEST_F(JudgeArchive, BlanksCountOnNeitherSideOfASurnameSearch)
{
    judge("8000000", "von Berg", "Vera", "R", "", "", {"R_QUAL", "M"});
    judge("8100000", "Vonderau", "Udo", "R", "", "", {"R_QUAL", "M"});
    ARCHIVRICHTER archive(nullptr, host);
    for (const char* typed : {"vonberg", "von Berg", "VonB", "v o n b"}) {
        archive.SEARCHTERM(typed);
        EXPECT_EQ(shownSurnames(archive), std::vector<std::string>{"von Berg"}) << typed;
    }
    archive.SEARCHTERM("vond");
    EXPECT_EQ(shownSurnames(archive), std::vector<std::string>{"Vonderau"});
    EXPECT_TRUE(boxes.boxes.empty());
}

// "Suchen" takes the letters of the judges table: the dotless i another program stored in
// "Kilic" (code page 850 byte 0xD5 for each i) is typed into the search box without a refusal
// and finds him, as the plain letters do; a letter the table cannot hold (the L with stroke) is
// taken too and searched as its plain letter, since a search term is never stored.
TEST_F(JudgeArchive, TheSearchBoxTakesTheLettersOfTheJudgesTable)
{
    const std::uint32_t kilic = add<data::RICHTERDB>(
        {{"PNR", "2000001"}, {"NNAME", "Kilic"}, {"VNAME", "Aysel"}, {"RI", "R"}, {"SUCHNAME", "KILIC"}});
    add<data::RICHTERDB>({{"PNR", "2000002"}, {"NNAME", "Lukasz"}, {"VNAME", "Ewa"}, {"RI", "R"}, {"SUCHNAME", "LUKASZ"}});
    {
        data::RICHTERDB judges(host);
        storeAsOtherProgram(judges, kilic, "NNAME", "K\xD5l\xD5" "c");
    }
    gui::UnstorableTyping typing;
    qApp->installEventFilter(&typing);
    const struct {
        QString typed;
        const char* found;  // the judge's number
    } cases[] = {
        {QStringLiteral("K\u0131l\u0131c"), "2000001"},
        {QStringLiteral("kil"), "2000001"},
        {QStringLiteral("\u0141uk"), "2000002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        boxes.boxes.clear();
        ARCHIVRICHTER archive(nullptr, host);
        whenModal([&c](QWidget* modal) {
            auto* search = qobject_cast<toolkit::SUCHDLG*>(modal);
            ASSERT_NE(search, nullptr);
            // Typed letter by letter, as a keyboard with these letters sends them.
            for (const QChar letter : c.typed) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
                QApplication::sendEvent(search->control("SUCHE"), &press);
            }
            search->OK();
        });
        archive.SUCHE();
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        EXPECT_EQ(archive.ODB->PNR(), c.found);
    }
    qApp->removeEventFilter(&typing);
}

TEST_F(JudgeArchive, QualificationPatternsFindEitherPartIgnoringCase)
{
    ARCHIVRICHTER archive(nullptr, host);
    EXPECT_EQ(archive.selectQualification("SMS,SM*", QualificationScope::Both),
              (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(archive.selectQualification(",sms,", QualificationScope::Judge),
              (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(archive.selectQualification("SMS,SM*", QualificationScope::CourseDesigner),
              (std::vector<std::uint32_t>{2}));
    EXPECT_TRUE(archive.selectQualification("XYZ", QualificationScope::Both).empty());
    EXPECT_EQ(archive.ODB->ORDERNUMBER(), 2);
}

TEST_F(JudgeArchive, ChoosingHandsBackTheJudgeAndDeleteInTheGridDeletesNothing)
{
    ARCHIVRICHTER archive(nullptr, host);
    archive.SHOWAUSWAHL();
    EXPECT_FALSE(archive.control("AUSWAHL")->isHidden());
    archive.ODB->GOTOP();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(archive.browser(), &del);
    EXPECT_EQ(count<data::RICHTERDB>(), 4u);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(archive.browser(), &enter);
    EXPECT_EQ(archive.dialogResult(), 1);
    EXPECT_EQ(archive.CVSCHL, "1239000");
    EXPECT_EQ(rt::RTrim(archive.CVNAME), "Anna Abel");
    EXPECT_EQ(archive.CVNAME.size(), 166u);
}

// After "Neu" the list stands on the judge just saved, also when a search had narrowed it to
// others (it then shows every judge again), so that "Wählen" takes them.
TEST_F(JudgeArchive, AfterNeuTheListStandsOnTheNewJudgeAndWaehlenTakesThem)
{
    ARCHIVRICHTER archive(nullptr, host);
    archive.SHOWAUSWAHL();
    archive.SEARCHTERM("Meier");
    ASSERT_EQ(shownSurnames(archive), std::vector<std::string>{"Meier"});
    whenModal([](QWidget* modal) {
        auto* judge = qobject_cast<persons::RICHTERDATEN*>(modal);
        ASSERT_NE(judge, nullptr);
        judge->setControlText("PNR", "5550001");
        judge->setControlText("NNAME", "Brandt");
        judge->setControlText("VNAME", "Berta");
        judge->SPEICHERN();
    });
    archive.NEU();
    EXPECT_EQ(shownSurnames(archive).size(), 5u);
    EXPECT_EQ(archive.ODB->PNR(), "5550001");
    const int row = archive.browser()->currentIndex().row();
    ASSERT_GE(row, 0);
    EXPECT_EQ(shownSurnames(archive)[static_cast<std::size_t>(row)], "Brandt");
    archive.AUSWAHL();
    EXPECT_EQ(archive.dialogResult(), 1);
    EXPECT_EQ(archive.CVSCHL, "5550001");
    EXPECT_EQ(count<data::RICHTERDB>(), 5u);
}

TEST_F(JudgeArchive, DeletingAsksAndRespectsAnotherStationsLock)
{
    ARCHIVRICHTER archive(nullptr, host);
    archive.ODB->GOTOP();  // Abel
    {
        data::RICHTERDB elsewhere(host);
        elsewhere.GOTO(3);
        ASSERT_TRUE(elsewhere.RLOCK());
        archive.ENTFERNEN();
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[0].caption, "Sind Sie sicher ?");
        EXPECT_EQ(boxes.boxes[1].text,
                  heldRecordLine("RICHTER.DBF", "Richter Anna Abel") + "\r\n" + std::string(toolkit::kEntryAgainText));
    }
    EXPECT_EQ(count<data::RICHTERDB>(), 4u);
    archive.ENTFERNEN();
    EXPECT_EQ(count<data::RICHTERDB>(), 3u);
    EXPECT_EQ(archive.browser()->model()->rowCount(), 3);
}

// The selection by qualification without a mouse: the Menu key and Shift+F10 open the grid's
// context menu at the current judge, and the letter of "Richter - Selektion nach
// Qualifikation" runs it, which asks for the qualification.
TEST_F(JudgeArchive, TheContextMenuKeysOpenTheSelectionAtTheCurrentJudge)
{
    ARCHIVRICHTER archive(nullptr, host);
    archive.show();
    archive.activateWindow();
    ASSERT_TRUE(test::becomesActive(&archive));
    auto* grid = archive.browser();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                              {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        // The window the selection dialog of the round before gave back is active again
        // only after the platform's activation has come through.
        ASSERT_TRUE(test::becomesActive(&archive));
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->hasFocus(); }));
        grid->setCurrentIndex(grid->model()->index(2, 8));  // Müller
        // The question for the qualification is noted and left with "Abbruch".
        std::string asked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&asked] {
            if (auto* question = qobject_cast<toolkit::SUCHDLG*>(QApplication::activeModalWidget())) {
                asked = gui::fromQt(question->windowTitle());
                question->ABBRUCH();
            }
        });
        answer.start(5);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(grid, &press);

        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        std::vector<std::string> items;
        for (const QAction* action : menu->actions())
            items.push_back(gui::fromQt(action->text()));
        EXPECT_EQ(items, (std::vector<std::string>{"&Richter - Selektion nach Qualifikation",
                                                   "&Parcourchef - Selektion nach Qualifikation",
                                                   "&Gesamt - (Ri/PC) Selektion nach Qualifikation"}));
        // At the current judge's row (across, the screen's edge may push the menu aside).
        const QRect cell = grid->visualRect(grid->currentIndex());
        const int rowTop = grid->viewport()->mapToGlobal(cell.topLeft()).y();
        EXPECT_GE(menu->pos().y(), rowTop);
        EXPECT_LE(menu->pos().y(), rowTop + cell.height());

        QKeyEvent letter(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
        QApplication::sendEvent(menu, &letter);
        EXPECT_TRUE(QTest::qWaitFor([&asked] { return !asked.empty(); }));
        EXPECT_EQ(asked, "Eingabe SMS,SM* = SMS 'oder' SM*");
    }
}

}  // namespace
}  // namespace velm::test
