#include "exams/exam_master_dialog.h"

#include "exam_test_support.h"
#include "persons/date_picker.h"
#include "persons/judge_archive.h"
#include "platform/gui/text.h"
#include "support/another_programs_letters.h"
#include "support/stored_by_other_program.h"
#include "support/focus_waits.h"

#include "platform/gui/event_pump.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <fstream>

namespace velm::test {
namespace {

class JudgeSlots : public ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        installBadgeTypes();
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "RICHTER.DBF", data::RICHTERDB::LAYOUT()));
        abel = add<data::RICHTERDB>({{"PNR", "1000001"}, {"NAME", "Anna Abel"}, {"NNAME", "Abel"}});
        brand = add<data::RICHTERDB>({{"PNR", "1000002"}, {"NAME", "Bernd Brand"}, {"NNAME", "Brand"}});
    }
    static std::string text(exams::PRSTAMMDAT& dialog, int slot)
    {
        QComboBox* box = dialog.judgeBox(slot);
        return box->currentIndex() < 0 ? std::string() : gui::fromQt(box->currentText());
    }
    static std::vector<std::string> entries(exams::PRSTAMMDAT& dialog, int slot)
    {
        std::vector<std::string> names;
        for (int row = 0; row < dialog.judgeBox(slot)->count(); ++row)
            names.push_back(gui::fromQt(dialog.judgeBox(slot)->itemText(row)));
        return names;
    }
    // Takes the judge at the archive record into the slot through the "?" button.
    void takeFromArchive(exams::PRSTAMMDAT& dialog, int slot, std::uint32_t judge)
    {
        whenModal([judge](QWidget* modal) {
            auto* archive = qobject_cast<persons::ARCHIVRICHTER*>(modal);
            ASSERT_TRUE(archive);
            archive->ODB->GOTO(judge);
            archive->AUSWAHL();
        });
        dialog.callMethod("AUSWAHL" + std::to_string(slot));
    }
    // The name the slot's box shows (UTF-8): its entry's, or the judge it keeps.
    static std::string shownName(exams::PRSTAMMDAT& dialog, int slot)
    {
        QComboBox* box = dialog.judgeBox(slot);
        return (box->currentIndex() >= 0 ? box->currentText() : box->placeholderText()).toStdString();
    }
    void select(exams::PRSTAMMDAT& dialog, int slot, std::string_view name)
    {
        QComboBox* box = dialog.judgeBox(slot);
        box->setCurrentIndex(box->findText(gui::toQt(name)));
        dialog.LISTBOXSELECT(box);
    }
    std::uint32_t newExam(std::function<void(exams::PRSTAMMDAT&)> steps)
    {
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATA(badgeTypeRecord("0000000101"), true);
        steps(dialog);
        dialog.SPEICHERN();
        data::PRSTAMM exams(dataHost());
        return exams.LASTREC();
    }

    std::uint32_t abel = 0;
    std::uint32_t brand = 0;
};

TEST_F(JudgeSlots, JudgesTakenForTheFirstExamAreProposedForTheNext)
{
    const std::uint32_t first = newExam([&](exams::PRSTAMMDAT& dialog) {
        for (int slot = 1; slot <= 3; ++slot) {
            EXPECT_EQ(dialog.judgeBox(slot)->count(), 0);
            EXPECT_EQ(text(dialog, slot), "");
        }
        takeFromArchive(dialog, 1, abel);
        takeFromArchive(dialog, 2, brand);
        EXPECT_EQ(text(dialog, 1), "Anna Abel");
        EXPECT_EQ(text(dialog, 2), "Bernd Brand");
        EXPECT_EQ(entries(dialog, 3), (std::vector<std::string>{"Anna Abel", "Bernd Brand"}));
    });
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(read<data::PRSTAMM>(first, "RICHTER1"), "Anna Abel");
    EXPECT_EQ(read<data::PRSTAMM>(first, "RIRPNR1"), "1000001");
    EXPECT_EQ(read<data::PRSTAMM>(first, "RICHTER2"), "Bernd Brand");
    EXPECT_EQ(read<data::PRSTAMM>(first, "RIRPNR2"), "1000002");

    // The main window reads the event's judges from its exams (as the shell tests show): the
    // first exam now names them.
    host->standard = {"Anna Abel", "1000001"};
    host->lk = {"Bernd Brand", "1000002"};
    exams::PRSTAMMDAT next(nullptr, *host);
    next.SETDATA(badgeTypeRecord("0000000102"), true);
    EXPECT_EQ(text(next, 1), "Anna Abel");
    EXPECT_EQ(next.CPK1, "1000001");
    EXPECT_EQ(text(next, 2), "Bernd Brand");
    EXPECT_EQ(next.CPK2, "1000002");
    EXPECT_EQ(text(next, 3), "");
}

TEST_F(JudgeSlots, ANewJudgeRefillsEveryBoxKeepingTheirChoicesAndAKnownOneRefillsNothing)
{
    host->judges = {{"Bernd Brand", "1000002"}, {"Zora Zeh", "1000009"}};
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000101"), true);
    select(dialog, 2, "Zora Zeh");
    select(dialog, 3, "Bernd Brand");
    takeFromArchive(dialog, 1, abel);
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(entries(dialog, slot), (std::vector<std::string>{"Anna Abel", "Bernd Brand", "Zora Zeh"}));
    EXPECT_EQ(text(dialog, 1), "Anna Abel");
    EXPECT_EQ(text(dialog, 2), "Zora Zeh");
    EXPECT_EQ(text(dialog, 3), "Bernd Brand");

    dialog.judgeBox(3)->setItemText(0, QStringLiteral("marked"));
    takeFromArchive(dialog, 1, brand);  // listed already: no box is refilled
    EXPECT_EQ(gui::fromQt(dialog.judgeBox(3)->itemText(0)), "marked");
    EXPECT_EQ(host->judges.size(), 3u);
}

TEST_F(JudgeSlots, AJudgeWithAShortNumberIsListedOnce)
{
    const std::uint32_t short_ =
        add<data::RICHTERDB>({{"PNR", "12345"}, {"NAME", "Karl Kurz"}, {"NNAME", "Kurz"}});
    host->judges = {{"Karl Kurz", "12345"}};
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000101"), true);
    takeFromArchive(dialog, 1, short_);
    EXPECT_EQ(host->judges.size(), 1u);
    EXPECT_EQ(entries(dialog, 2), (std::vector<std::string>{"Karl Kurz"}));
    EXPECT_EQ(text(dialog, 1), "Karl Kurz");
    EXPECT_EQ(dialog.CPK1, "12345");
}

TEST_F(JudgeSlots, SelectingANameAnotherSlotShowsIsRefusedWithTheSlotsMessage)
{
    struct Case {
        int holder;
        int selected;
        const char* message;
    };
    const Case cases[] = {
        {2, 1, "Dieser Richter ist bereits als LK eingetragen"},
        {3, 1, "Dieser Richter ist bereits als Richter3 eingetragen"},
        {1, 2, "Dieser Richter ist bereits als Richter1 eingetragen"},
        {3, 2, "Dieser Richter ist bereits als Richter3 eingetragen"},
        {2, 3, "Dieser Richter ist bereits als LK eingetragen"},
        {1, 3, "Dieser Richter ist bereits als Richter1 eingetragen"},
    };
    // Two judges of one name: the name decides, not the number.
    host->judges = {{"Anna Abel", "1000001"}, {"Anna Abel", "1000077"}, {"Bernd Brand", "1000002"}};
    for (const Case& c : cases) {
        boxes.boxes.clear();
        exams::PRSTAMMDAT dialog(nullptr, *host);
        dialog.SETDATA(badgeTypeRecord("0000000101"), true);
        dialog.judgeBox(c.holder)->setCurrentIndex(0);
        dialog.judgeBox(c.selected)->setCurrentIndex(1);
        dialog.LISTBOXSELECT(dialog.judgeBox(c.selected));
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.holder << c.selected;
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(boxes.boxes[0].caption, exams::kJudgeTwiceCaption);
        EXPECT_EQ(text(dialog, c.selected), "");
        EXPECT_EQ(text(dialog, c.holder), "Anna Abel");
    }
}

TEST_F(JudgeSlots, RemovingAndEmptyingSlotsStoresThemEmptyAndAnEditProposesTheEventsLk)
{
    host->judges = {{"Anna Abel", "1000001"}, {"Bernd Brand", "1000002"}, {"Carl Cort", "1000003"}};
    host->lk = {"Bernd Brand", "1000002"};
    const std::uint32_t exam = newExam([&](exams::PRSTAMMDAT& dialog) {
        select(dialog, 1, "Anna Abel");
        select(dialog, 3, "Carl Cort");
        {
            BoxRecorder no([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
            dialog.RDELETE();
        }
        EXPECT_EQ(text(dialog, 3), "Carl Cort");
        dialog.RDELETE();
        EXPECT_EQ(text(dialog, 3), "");
        EXPECT_EQ(dialog.CPK3, "");
        select(dialog, 2, "Anna Abel");  // refused: slot 1 shows her
    });
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER1"), "Anna Abel");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER2"), "");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR2"), "");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER3"), "");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR3"), "");

    exams::PRSTAMMDAT edit(nullptr, *host);
    edit.SETDATAEDIT(exam);
    EXPECT_EQ(text(edit, 1), "Anna Abel");
    EXPECT_EQ(text(edit, 2), "Bernd Brand");
    edit.SPEICHERN();
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER2"), "Bernd Brand");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR2"), "1000002");
}

// Two judges of the event may share a name. The judge proposed for an edited exam's empty
// slot and the judge taken from the archive are the person whose number the event keeps or the
// archive names, and that number is stored, as for a new exam.
TEST_F(JudgeSlots, AJudgeSharingANameWithAnotherIsProposedAndStoredByNumber)
{
    const std::uint32_t twin = add<data::RICHTERDB>({{"PNR", "1000009"}, {"NAME", "Bernd Brand"}, {"NNAME", "Brand"}});
    host->judges = {{"Anna Abel", "1000001"}, {"Bernd Brand", "1000002"}, {"Bernd Brand", "1000009"}};
    const std::uint32_t withoutLk = newExam([](exams::PRSTAMMDAT&) {});  // "Ja" to the save without an LK
    ASSERT_EQ(read<data::PRSTAMM>(withoutLk, "RICHTER2"), "");

    host->lk = {"Bernd Brand", "1000009"};
    const std::uint32_t fresh = newExam([](exams::PRSTAMMDAT&) {});
    EXPECT_EQ(read<data::PRSTAMM>(fresh, "RIRPNR2"), "1000009") << "a new exam";
    {
        exams::PRSTAMMDAT edit(nullptr, *host);
        ASSERT_TRUE(edit.SETDATAEDIT(withoutLk));
        EXPECT_EQ(edit.judgeBox(2)->currentData().toString().toStdString(), "1000009");
        edit.SPEICHERN();
    }
    EXPECT_EQ(read<data::PRSTAMM>(withoutLk, "RICHTER2"), "Bernd Brand");
    EXPECT_EQ(read<data::PRSTAMM>(withoutLk, "RIRPNR2"), "1000009") << "an edited exam's empty slot";

    host->lk = {"Anna Abel", "1000001"};
    const std::uint32_t fromArchive = newExam([&](exams::PRSTAMMDAT& dialog) { takeFromArchive(dialog, 3, twin); });
    EXPECT_EQ(read<data::PRSTAMM>(fromArchive, "RICHTER3"), "Bernd Brand");
    EXPECT_EQ(read<data::PRSTAMM>(fromArchive, "RIRPNR3"), "1000009") << "a judge taken from the archive";
}

// A judge renamed at another station while the dialog shows him under the event's older name:
// the exam stores his person number with the name his row holds, read under its lock.
TEST_F(JudgeSlots, AJudgeRenamedElsewhereIsStoredUnderTheNameHisRowHoldsNow)
{
    host->judges = {{"Anna Abel", "1000001"}, {"Bernd Brand", "1000002"}};
    host->lk = {"Bernd Brand", "1000002"};
    const std::uint32_t exam = newExam([&](exams::PRSTAMMDAT& dialog) {
        select(dialog, 1, "Anna Abel");
        data::RICHTERDB judges(dataHost());
        ASSERT_TRUE(judges.GOTO(abel) && judges.RLOCK());
        ASSERT_TRUE(judges.NAME("Anna Abel-Berg") && judges.COMMIT() && judges.UNLOCK());
    });
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER1"), "Anna Abel-Berg");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR1"), "1000001");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER2"), "Bernd Brand");
}

// Keyboard only: Tab leads into a judge box, and the first letters of a name typed there
// choose that judge of the event. The check that no judge holds two slots looks at the judge
// the letters found, not at those passed on the way: "Bert" passes "Bernd Brand", who is
// Richter1 already, and chooses "Berta Busch". Enter in a judge box goes on where Tab goes
// (the dialog is an entry form), with the judge just typed checked; "Speichern" saves.
TEST_F(JudgeSlots, AJudgeIsChosenByTypingTheFirstLettersOfTheNameIntoItsBox)
{
    host->judges = {{"Anna Abel", "1000001"}, {"Bernd Brand", "1000002"}, {"Berta Busch", "1000004"}};
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000101"), true);
    dialog.show();
    dialog.activateWindow();
    dialog.timePicker()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::focusComesInto(dialog.timePicker()));
    auto type = [](std::string_view keys) {
        for (const char key : keys) {
            QWidget* target = QApplication::focusWidget();
            if (key == '\t')
                QTest::keyClick(target, Qt::Key_Tab);
            else if (key == '\n')
                QTest::keyClick(target, Qt::Key_Return);
            else
                QTest::keyClicks(target, QString(QChar::fromLatin1(key)));
            gui::processPendingEvents();
        }
    };
    auto pause = [] { QTest::qWait(QApplication::keyboardInputInterval() + 100); };
    type("\tBern\t");
    EXPECT_EQ(text(dialog, 1), "Bernd Brand");
    type("\tBert");  // past the "?" button into the LK box
    EXPECT_TRUE(test::focusComesTo(dialog.judgeBox(2)));
    pause();
    EXPECT_EQ(text(dialog, 2), "Berta Busch");
    EXPECT_TRUE(boxes.boxes.empty());
    type("\t\t\tBern\n");  // past "?" and "Entf.": Richter3 typed as Richter1 again, and Enter at once
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Dieser Richter ist bereits als Richter1 eingetragen"}));
    EXPECT_EQ(dialog.dialogResult(), 0) << "Enter in a judge box saves nothing";
    EXPECT_TRUE(test::focusComesTo(dialog.control("AUSWAHL3"))) << "Enter goes on as Tab does";
    dialog.SPEICHERN();
    EXPECT_EQ(dialog.dialogResult(), 1);
    data::PRSTAMM exams(dataHost());
    const std::uint32_t exam = exams.LASTREC();
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER1"), "Bernd Brand");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR1"), "1000002");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER2"), "Berta Busch");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR2"), "1000004");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER3"), "");
}

// The judges a save writes are looked up under their rows' locks: a judge another station gave
// a new person number, or is editing in "Richterdaten" right now, is refused naming which, and
// no exam is stored pointing at a number no judge holds.
TEST_F(JudgeSlots, AJudgeWhoseNumberChangedOrWhoIsEditedElsewhereIsNamedAndNoExamStored)
{
    struct Case {
        const char* what;
        std::function<void(std::optional<data::RICHTERDB>&)> elsewhere;
        std::string refusal;
    };
    const Case cases[] = {
        {"a new person number",
         [&](std::optional<data::RICHTERDB>& judges) {
             judges.emplace(dataHost());
             ASSERT_TRUE(judges->GOTO(abel) && judges->RLOCK());
             EXPECT_TRUE(judges->FIELDPUT("PNR", dbs::FieldValue(std::string("1000009"))) && judges->COMMIT() &&
                         judges->UNLOCK());
         },
         exams::judgeNumberChangedText("Anna Abel", "1000001", "1000009")},
        {"edited in Richterdaten",
         [&](std::optional<data::RICHTERDB>& judges) {
             judges.emplace(dataHost());
             ASSERT_TRUE(judges->GOTO(abel) && judges->RLOCK());
         },
         exams::judgeInUseText("Anna Abel")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        std::optional<data::RICHTERDB> station;
        const std::uint32_t exams = newExam([&](exams::PRSTAMMDAT& dialog) {
            takeFromArchive(dialog, 1, abel);
            takeFromArchive(dialog, 2, brand);
            c.elsewhere(station);
        });
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.refusal});
        EXPECT_EQ(exams, 0u) << "no exam stored";
    }
}

// A judge of the event's list whose number never stood in the judges table (the federation's
// file named him) shares his name with a judge the table holds under another number: a new exam
// and an edited one, its date changed, store him under his own number. A judge of the list whose
// own row another station deletes or renumbers while the dialog is open, a namesake standing
// beside it, is refused as what happened to his row, never sent to the namesake.
TEST_F(JudgeSlots, AJudgeIsJudgedByHisOwnNumberNeverByANamesake)
{
    host->judges = {{"Bernd Brand", "1000005"}, {"Anna Abel", "1000001"}};
    const std::uint32_t exam = newExam([&](exams::PRSTAMMDAT& dialog) {
        select(dialog, 1, "Bernd Brand");
        select(dialog, 2, "Anna Abel");
    });
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    ASSERT_GT(exam, 0u);
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR1"), "1000005");
    {
        exams::PRSTAMMDAT edit(nullptr, *host);
        ASSERT_TRUE(edit.SETDATAEDIT(exam));
        persons::setPickerDate(edit.datePicker(), *rt::Date::fromYmd(2026, 5, 12));
        edit.SPEICHERN();
        EXPECT_EQ(edit.dialogResult(), 1);
    }
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    {
        data::PRSTAMM exams(dataHost());
        ASSERT_TRUE(exams.GOTO(exam));
        EXPECT_EQ(exams.DATUM(), *rt::Date::fromYmd(2026, 5, 12));
    }
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER1"), "Bernd Brand");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR1"), "1000005");

    struct Case {
        const char* meanwhile;
        const char* number;
        std::function<bool(data::RICHTERDB&)> write;
        std::string refusal;
    };
    const Case cases[] = {
        {"his row deleted", "1000011", [](data::RICHTERDB& judges) { return judges.DELETE(); },
         exams::judgeDeletedFromArchiveText("Carl Cort", "1000011")},
        {"his row given another number", "1000012",
         [](data::RICHTERDB& judges) {
             return judges.FIELDPUT("PNR", dbs::FieldValue(std::string("1000018")));
         },
         exams::judgeNumberChangedText("Carl Cort", "1000012", "1000018")},
    };
    add<data::RICHTERDB>({{"PNR", "1000007"}, {"NAME", "Carl Cort"}, {"NNAME", "Cort"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        boxes.boxes.clear();
        const std::uint32_t own =
            add<data::RICHTERDB>({{"PNR", c.number}, {"NAME", "Carl Cort"}, {"NNAME", "Cort"}});
        host->judges = {{"Carl Cort", c.number}, {"Anna Abel", "1000001"}};
        const std::uint32_t before = [&] {
            data::PRSTAMM exams(dataHost());
            return exams.LASTREC();
        }();
        const std::uint32_t after = newExam([&](exams::PRSTAMMDAT& dialog) {
            select(dialog, 1, "Carl Cort");
            select(dialog, 2, "Anna Abel");
            data::RICHTERDB judges(dataHost());
            ASSERT_TRUE(judges.GOTO(own) && judges.RLOCK());
            EXPECT_TRUE(c.write(judges) && judges.COMMIT() && judges.UNLOCK());
        });
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.refusal});
        EXPECT_EQ(after, before) << "no exam stored";
    }
}

// Two judges another station holds: the first let go after two seconds, the second kept. The
// save waits for both together no longer than one save's patience, then names the judge still
// held; no exam is stored.
TEST_F(JudgeSlots, JudgesHeldElsewhereOneAfterTheOtherAreWaitedForWithOnePatience)
{
    data::RICHTERDB first(dataHost());
    data::RICHTERDB second(dataHost());
    ASSERT_TRUE(first.GOTO(abel) && first.RLOCK());
    ASSERT_TRUE(second.GOTO(brand) && second.RLOCK());
    bool letGone = false;
    QTimer::singleShot(std::chrono::milliseconds(2000), [&] { letGone = first.UNLOCK(); });
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t exams = newExam([&](exams::PRSTAMMDAT& dialog) {
        takeFromArchive(dialog, 1, abel);
        takeFromArchive(dialog, 2, brand);
    });
    const auto saved = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(letGone);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{exams::judgeInUseText("Bernd Brand")});
    EXPECT_EQ(exams, 0u) << "no exam stored";
    EXPECT_LT(saved, std::chrono::milliseconds(4200)) << "the two waits together last one patience";
}

TEST_F(JudgeSlots, WithoutAnLkTheSaveAsksAgainAndTheEventKeepsNone)
{
    newExam([](exams::PRSTAMMDAT&) {});
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(exams::kNoLkQuestion)}));
    EXPECT_EQ(host->lk.name, "");
    newExam([](exams::PRSTAMMDAT&) {});
    EXPECT_EQ(boxTexts().size(), 2u);
}

// A judge of the event's list whose name another program stored with a letter of the judges
// table's code page that Windows-1252 lacks (the dotless i) is named by the refusal of his
// deleted row as the table holds him, not with the stand-in "˜".
TEST_F(JudgeSlots, AJudgeRefusedAsDeletedIsNamedAsTheJudgesTableHoldsHim)
{
    const std::string name = rt::convert("Ali Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    {
        data::RICHTERDB judges(dataHost());
        ASSERT_EQ(judges.codePage(), rt::CodePage::Oem850);
    }
    add<data::RICHTERDB>({{"PNR", "1000003"}, {"NNAME", "Yildiz"}}, true);
    host->judges = {{name, "1000003"}};
    newExam([this, &name](exams::PRSTAMMDAT& dialog) { select(dialog, 2, name); });
    std::string shown;
    for (const gui::MessageBoxRequest& box : boxes.boxes)
        shown += box.shownText() + "\n";
    EXPECT_NE(shown.find("Ali Y\xC4\xB1ld\xC4\xB1z"), std::string::npos) << shown;
}

// A judge whose name another program stored with a letter of the table's code page that
// Windows-1252 lacks (the dotless i, code page 850 byte 0xD5) is written into the new exam as
// the table holds him, whether he was picked from the judges archive or is the event's LK
// judge read from an earlier exam; his box shows his letters. Nothing was typed: the save is
// not refused.
TEST_F(JudgeSlots, AJudgeTakenFromATableIsStoredWithTheLettersTheTableHolds)
{
    const std::string held = rt::convert("Ayse K\xD5l\xD5" "c", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    const std::string shown = "Ayse K\xC4\xB1l\xC4\xB1" "c";
    {
        data::RICHTERDB judges(dataHost());
        storeAsOtherProgram(judges, abel, "NAME", "Ayse K\xD5l\xD5" "c");
    }
    const std::uint32_t earlier = addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    {
        data::PRSTAMM exams(dataHost());
        storeAsOtherProgram(exams, earlier, "RICHTER2", "Ayse K\xD5l\xD5" "c");
        ASSERT_TRUE(exams.GOTO(earlier));
        host->lk = {held, "1000001", dbs::sourceOf(exams)};
    }
    struct Case {
        const char* name;
        bool picked;  // from the archive into slot 2, else the event's LK proposed there
    } cases[] = {{"picked from the archive", true}, {"the event's LK", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->judges.clear();
        boxes.boxes.clear();
        const std::uint32_t exam = newExam([&](exams::PRSTAMMDAT& dialog) {
            if (c.picked)
                takeFromArchive(dialog, 2, abel);
            EXPECT_EQ(dialog.judgeBox(2)->currentIndex() >= 0 ? dialog.judgeBox(2)->currentText().toStdString()
                                                                : dialog.judgeBox(2)->placeholderText().toStdString(),
                      shown);
        });
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        ASSERT_NE(exam, earlier);
        EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER2"), held);
        EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR2"), "1000001");
    }
}

// A judge picked from a judges table another program marked as code page 852 (header byte 29
// = 0x64) holds the L with stroke of "Eva Lukasz" as byte 0x9D, which an exams table of code
// page 850 would hold as an O with stroke: the save is refused naming where the letter is read
// (the judges table, the judge's record, its field) and where it would go (the exam's field),
// the letter as the judges table holds it and its number, and the way on of a form's save;
// no exam is stored with the other letter.
TEST_F(JudgeSlots, AJudgeWhoseLetterTheExamsTableWouldChangeIsRefused)
{
    {
        data::RICHTERDB judges(dataHost());
        storeAsOtherProgram(judges, abel, "NAME", "Eva \x9Dukasz");
    }
    const auto file = dataFolder() / "RICHTER.DBF";
    std::string raw = tableFileBytes(file);
    raw[29] = '\x64';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << raw;
    {
        data::RICHTERDB judges(dataHost());
        ASSERT_EQ(judges.textPage(), rt::TextPage(rt::CodePage::Oem850, 852));
        data::PRSTAMM exams(dataHost());
        ASSERT_EQ(exams.textPage(), rt::TextPage(rt::CodePage::Oem850));
    }
    const std::uint32_t exam = newExam([&](exams::PRSTAMMDAT& dialog) { takeFromArchive(dialog, 2, abel); });
    EXPECT_EQ(exam, 0u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string shown = boxes.boxes[0].shownText();
    EXPECT_EQ(shown.rfind("Die Pr\xC3\xBC" "fung konnte nicht gespeichert werden.\r\nDas Zeichen \xE2\x80\x9E\xC5\x81\xE2\x80\x9C "
                          "(U+0141) aus Feld NAME von Datensatz " + std::to_string(abel) +
                          " der Tabelle \"RICHTER.DBF\" kann nicht in Feld RICHTER2 der Tabelle \"APRSTAMM.DBF\" "
                          "gespeichert werden",
                          0),
              0u)
        << shown;
    EXPECT_NE(shown.find("Bitte \xC3\xA4ndern Sie den Text in der Tabelle \"RICHTER.DBF\" (etwa \xE2\x80\x9EL\xE2\x80\x9C "
                         "statt dieses Zeichens), \xC3\xBC" "bernehmen Sie ihn neu und speichern Sie noch einmal. Es wurde "
                         "nichts gespeichert."),
              std::string::npos)
        << shown;
}

// A judge whose number the event's list holds already, picked with "?" after the judges
// archive renamed him, is shown and stored with the name chosen in the archive, whatever the
// list holds for that number (the list keeps its name); a judge another slot takes from the
// archive afterwards refills the boxes without bringing the list's name back.
TEST_F(JudgeSlots, AJudgePickedFromTheArchiveKeepsTheChosenNameThoughTheListHoldsAnother)
{
    const std::string listed = rt::convert("Ayse K\xD5l\xD5" "c", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    const std::string chosen = rt::convert("Aysel K\xD5l\xD5" "c", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    {
        data::RICHTERDB judges(dataHost());
        storeAsOtherProgram(judges, abel, "NAME", "Aysel K\xD5l\xD5" "c");
        ASSERT_TRUE(judges.GOTO(abel));
        host->judges = {{listed, "1000001", dbs::sourceOf(judges)}};
    }
    const std::uint32_t exam = newExam([&](exams::PRSTAMMDAT& dialog) {
        takeFromArchive(dialog, 2, abel);
        EXPECT_EQ(shownName(dialog, 2), "Aysel K\xC4\xB1l\xC4\xB1" "c");
        takeFromArchive(dialog, 3, brand);
        EXPECT_EQ(shownName(dialog, 2), "Aysel K\xC4\xB1l\xC4\xB1" "c");
        EXPECT_EQ(shownName(dialog, 3), "Bernd Brand");
    });
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER2"), chosen);
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RIRPNR2"), "1000001");
    EXPECT_EQ(read<data::PRSTAMM>(exam, "RICHTER3"), "Bernd Brand");
    ASSERT_EQ(host->judges.size(), 2u);
    EXPECT_EQ(host->judges[0].name, listed);
}

// A judge of a judges table marked as code page 852 whose letter the exams table would change
// is refused at the save; mended in the judges table and picked again in the same dialog, he
// is shown and stored as mended, although the event's list took him with the old name.
TEST_F(JudgeSlots, AJudgeMendedAfterARefusedSaveIsStoredAsMendedWhenPickedAgain)
{
    {
        data::RICHTERDB judges(dataHost());
        storeAsOtherProgram(judges, abel, "NAME", "Ewa \x9Dukasz");
    }
    const auto file = dataFolder() / "RICHTER.DBF";
    std::string raw = tableFileBytes(file);
    raw[29] = '\x64';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << raw;
    exams::PRSTAMMDAT dialog(nullptr, *host);
    dialog.SETDATA(badgeTypeRecord("0000000101"), true);
    takeFromArchive(dialog, 2, abel);
    EXPECT_EQ(shownName(dialog, 2), "Ewa \xC5\x81ukasz");
    dialog.SPEICHERN();
    ASSERT_EQ(boxTexts().size(), 1u);
    {
        data::RICHTERDB judges(dataHost());
        ASSERT_TRUE(judges.GOTO(abel) && judges.RLOCK());
        ASSERT_TRUE(judges.FIELDPUT("NAME", dbs::FieldValue(std::string("Ewa Lukasz"))));
        ASSERT_TRUE(judges.COMMIT() && judges.UNLOCK());
    }
    boxes.boxes.clear();
    takeFromArchive(dialog, 2, abel);
    EXPECT_EQ(shownName(dialog, 2), "Ewa Lukasz");
    dialog.SPEICHERN();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    data::PRSTAMM exams(dataHost());
    EXPECT_EQ(read<data::PRSTAMM>(exams.LASTREC(), "RICHTER2"), "Ewa Lukasz");
}

// A new exam whose save a field refuses leaves no record behind, not even a deleted one: the
// exam's fields are written with its number, and the refusal takes the record back.
TEST_F(JudgeSlots, ANewExamTheTableRefusesLeavesNoRecord)
{
    // A name no table gave, with a letter code page 850 lacks (the euro sign).
    host->lk = {"Euro \x80 Richter", "1000009"};
    const std::uint32_t before = [&] {
        data::PRSTAMM exams(dataHost());
        return exams.LASTREC();
    }();
    EXPECT_EQ(newExam([](exams::PRSTAMMDAT&) {}), before);
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(boxTexts()[0].rfind(std::string(exams::kExamSaveFailedText) + "\r\nAPRSTAMM.DBF: ", 0), 0u)
        << boxTexts()[0];
}

}  // namespace
}  // namespace velm::test
