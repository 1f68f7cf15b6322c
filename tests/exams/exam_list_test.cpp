#include "exams/exam_list.h"
#include "exams/exam_deletion.h"

#include "data/exam_presence.h"
#include "exam_test_support.h"
#include "exams/badge_type_chooser.h"
#include "exams/exam_master_dialog.h"
#include "toolkit/message_boxes.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/list_items.h"
#include "data/table_access.h"
#include "data/table_damage.h"
#include "support/fault_plan.h"
#include "support/dialog_closer.h"
#include "support/refused_open.h"
#include "support/rows_without_keys.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <functional>
#include <map>

namespace velm::test {
namespace {

class ExamList : public ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        installBadgeTypes();
    }
    std::vector<std::string> items(exams::PRUEFUNGEN& list)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.list()->count(); ++row)
            texts.push_back(gui::listItemText(list.list(), row));
        return texts;
    }
    int rowOf(exams::PRUEFUNGEN& list, std::string_view prefix)
    {
        for (int row = 0; row < list.list()->count(); ++row)
            if (gui::listItemText(list.list(), row).starts_with(prefix))
                return row;
        return -1;
    }
    // Three exams of the active event, each with a participant: 001 "RA A", 002 "LONGE", 003
    // "BASIS", in this record order.
    void addThreeExams()
    {
        const std::pair<const char*, const char*> exams[] = {
            {"001", "0000000102"}, {"002", "0000000106"}, {"003", "0000000101"}};
        for (const auto& [number, badgeType] : exams) {
            addExam({{"VANUM", "S000000001"}, {"PRNUM", number}, {"ID", badgeType}});
            participants[number] = addResult({{"PRNUM", number}, {"NNAME", std::string("Teilnehmer ") + number}});
        }
    }
    // Another station deletes the exam (its record marked deleted), as its exam list does.
    void deleteElsewhere(std::string_view number)
    {
        data::PRSTAMM exams(dataHost());
        for (exams.GOTOP(); !exams.eof(); exams.SKIP())
            if (rt::AllTrim(exams.PRNUM()) == number) {
                ASSERT_TRUE(exams.RLOCK());
                EXPECT_TRUE(exams.DELETE() && exams.COMMIT() && exams.UNLOCK());
                return;
            }
        FAIL() << number;
    }
    // ... and reorganises: the records behind it get new numbers.
    void packExams() { ASSERT_TRUE(dbs::packTable(dataFolder() / "APRSTAMM.DBF")); }
    // The exams the exams table holds (number and badge type, in the order of badge types),
    // deleted ones left out.
    std::vector<std::string> storedExams()
    {
        std::vector<std::string> numbers;
        data::PRSTAMM exams(dataHost());
        for (exams.GOTOP(); !exams.eof(); exams.SKIP())
            numbers.push_back(rt::AllTrim(exams.PRNUM()) + " " + rt::AllTrim(exams.ID()));
        return numbers;
    }
    bool participantDeleted(const char* exam)
    {
        data::APR results(dataHost());
        return results.GOTO(participants[exam]) && results.deleted();
    }

    std::map<std::string, std::uint32_t> participants;
};

// Runs `inspect` on the first modal dialog that opens, then closes it.
class ModalProbe {
public:
    explicit ModalProbe(std::function<void(QDialog*)> inspect) : inspect_(std::move(inspect))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++opened;
                inspect_(dialog);
                dialog->reject();
            }
        });
        timer_.start(10);
    }
    int opened = 0;

private:
    std::function<void(QDialog*)> inspect_;
    QTimer timer_;
};

TEST_F(ExamList, ListsTheActiveEventsExamsByNumberWithBadgeNameAndShortName)
{
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "010"}, {"ID", "0000000101"}});
    addExam({{"VANUM", "S000000002"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "002"}, {"ID", "0000000106"}});
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "003"}, {"ID", "0000009999"}});
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "004"}, {"ID", "0000000101"}}, true);
    exams::PRUEFUNGEN list(nullptr, *host);
    EXPECT_EQ(items(list),
              (std::vector<std::string>{"002 - Beispiel - Abzeichen ohne Notenfolge LONGE", "003 -  ",
                                        "010 - Beispiel - Basispass mit Durchschnitt BASIS"}));
    EXPECT_EQ(list.list()->currentRow(), -1);
    EXPECT_EQ(list.controlText("AKTIVEVA"), "[S000000001]Standard - Musterveranstaltung");
}

// Another program added an exam, or changed an exam's number, without the index keys after
// the start looked at the table: the list takes it from the records and says once why.
TEST_F(ExamList, ExamsAnotherProgramWroteWithoutIndexKeysAreListedAndTheDamageSaidOnce)
{
    for (const bool changedInPlace : {false, true}) {
        SCOPED_TRACE(changedInPlace ? "number changed in place" : "row appended");
        std::filesystem::remove(dataFolder() / "APRSTAMM.DBF");
        std::filesystem::remove(dataFolder() / "APRSTAMM.CDX");
        boxes.boxes.clear();
        addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
        const auto table = dataFolder() / "APRSTAMM.DBF";
        if (changedInPlace) {
            storeInPlace(table, 1, "PRNUM", "004");
        } else {
            appendWithoutKeys(table, 1, "PRNUM", [](int) { return std::string("004"); });
            storeInPlace(table, 2, "VANUM", "S000000001");
            storeInPlace(table, 2, "ID", "0000000101");
        }
        exams::PRUEFUNGEN list(nullptr, *host);
        const std::string basis = " - Beispiel - Basispass mit Durchschnitt BASIS";
        const std::vector<std::string> expected =
            changedInPlace ? std::vector<std::string>{"004" + basis}
                           : std::vector<std::string>{"001" + basis, "004" + basis};
        EXPECT_EQ(items(list), expected);
        ASSERT_EQ(boxTexts().size(), 1u);
        EXPECT_NE(boxTexts()[0].find("APRSTAMM.DBF"), std::string::npos) << boxTexts()[0];
        EXPECT_NE(boxTexts()[0].find(std::string(exams::kListedFromRecordsText)), std::string::npos);
        list.RELOADDATA();
        EXPECT_EQ(boxTexts().size(), 1u) << "the damage is said once";
        EXPECT_EQ(list.list()->count(), changedInPlace ? 1 : 2);
    }
}

TEST_F(ExamList, OpeningHandsNumberAndNameToTheMainWindowOrStopsWithoutAChoice)
{
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "003"}, {"ID", "0000009999"}});
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "007"}, {"ID", "0000000102"}});
    {
        exams::PRUEFUNGEN list(nullptr, *host);
        list.OK();
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(exams::kNoExamChosenText)}));
        EXPECT_EQ(host->openExamPosts, 0);
        list.list()->setCurrentRow(rowOf(list, "007"));
        list.OK();
        EXPECT_EQ(host->CPRNUM, "007");
        EXPECT_EQ(host->CPRBEZEICH, "Beispiel - Reitabzeichen nach Folge A RA A");
        EXPECT_EQ(host->openExamPosts, 1);
    }
    exams::PRUEFUNGEN list(nullptr, *host);
    list.list()->setCurrentRow(rowOf(list, "003"));
    list.LISTBOXCLICK();
    EXPECT_EQ(host->CPRNUM, "003");
    EXPECT_EQ(host->CPRBEZEICH, "");
}

// A badge type whose name another program stored with a letter of the table's code page that
// Windows-1252 lacks (the dotless i) names its exams as the table holds it: in the list and in
// the caption of the questions before a deletion. The exam handed to the result window keeps
// the name as stored, which that window shows with the table's letters.
TEST_F(ExamList, AnExamIsListedAndAskedAboutAsTheBadgeTypesHoldItsName)
{
    {
        data::ABZEICHENTYP types(dataHost());
        ASSERT_EQ(types.codePage(), rt::CodePage::Oem850);
        bool found = false;
        for (types.GOTOP(); !types.eof() && !found; types.SKIP())
            found = rt::AllTrim(types.ID()) == "0000000101";
        ASSERT_TRUE(found && types.SKIP(-1) && types.RLOCK());
        const std::string held = rt::convert("Beispiel - Bas\xD5spass", rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(types.putCopiedField(types.FIELDPOS("BEZEICH"), dbs::FieldValue(held)));  // another program
        ASSERT_TRUE(types.COMMIT() && types.UNLOCK());
    }
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "003"}, {"ID", "0000000101"}});
    const std::string shown = "003 - Beispiel - Bas\xC4\xB1spass BASIS";
    exams::PRUEFUNGEN list(nullptr, *host);
    const int row = rowOf(list, "003");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.list()->item(row)->text().toStdString(), shown);
    list.list()->setCurrentRow(row);
    BoxRecorder answered([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
    list.PRDELETE();
    ASSERT_EQ(answered.boxes.size(), 1u);
    EXPECT_EQ(answered.boxes[0].shownCaption(), shown);
    list.list()->setCurrentRow(rowOf(list, "003"));
    list.OK();
    EXPECT_EQ(host->CPRBEZEICH, rt::convert("Beispiel - Bas\xD5spass BASIS", rt::CodePage::Oem850, rt::CodePage::Windows1252));
    EXPECT_EQ(host->examNamePage, rt::TextPage(rt::CodePage::Oem850));
}

// An exams table the system refuses: the list names the table and the reason when it opens
// (empty when the table cannot be read, listing the exams when it can only be read), and
// adding or deleting an exam is refused at once with the reason, before any dialog opens.
struct RefusedExams {
    const char* name;
    rt::FileOp refused;  // Open: a file of mode 000; OpenForWrite: of mode 444
};

class RefusedExamList : public ExamList, public ::testing::WithParamInterface<RefusedExams> {};

TEST_P(RefusedExamList, NamesTheTableWhenItOpensAndRefusesAddingAndDeletingAtOnce)
{
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    const bool readable = GetParam().refused == rt::FileOp::OpenForWrite;
    RefusedOpen refused("APRSTAMM.DBF", GetParam().refused);
    rt::ScopedFaultInjector faults(refused);
    DialogCloser dialogs;
    boxes.boxes.clear();
    exams::PRUEFUNGEN list(nullptr, *host);
    // A table that cannot be read names the way the start gives for it.
    const data::TableAccess access{readable ? data::TableAccess::Level::ReadOnly : data::TableAccess::Level::Unreadable,
                                   "APRSTAMM.DBF: keine Berechtigung (Zugriff verweigert)" +
                                       (readable ? std::string() : "\r\n" + std::string(data::kTableRightsWayText))};
    ASSERT_EQ(boxes.boxes.size(), 1u);
    if (readable) {
        EXPECT_EQ(items(list), (std::vector<std::string>{"001 - Beispiel - Basispass mit Durchschnitt BASIS"}));
        EXPECT_EQ(boxes.boxes[0].text, data::tableReadOnlyText(access.reason));
    } else {
        EXPECT_TRUE(items(list).empty());
        EXPECT_EQ(boxes.boxes[0].text, data::tableUnreadableText(access.reason, data::kListStaysEmptyText));
        EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    }
    list.PRNEU();
    EXPECT_EQ(dialogs.opened, 0) << "no badge-type chooser, no master data";
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, data::tableWriteRefusedText(access));
    EXPECT_EQ(boxes.boxes[1].icon, gui::MsgIcon::Stop);
    if (readable) {
        list.list()->setCurrentRow(0);
        list.PRDELETE();
        ASSERT_EQ(boxes.boxes.size(), 3u) << "no question before the refusal";
        EXPECT_EQ(boxes.boxes[2].text, data::tableWriteRefusedText(access));
    }
}

INSTANTIATE_TEST_SUITE_P(UnreadableOrReadOnly, RefusedExamList,
                         ::testing::Values(RefusedExams{"Mode000", rt::FileOp::Open},
                                           RefusedExams{"Mode444", rt::FileOp::OpenForWrite}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DeletionCase {
    const char* name;
    std::vector<gui::MsgAnswer> answers;  // to the two questions
    enum { Nobody, ExamElsewhere, ResultElsewhere } lock;
    bool deleted;
    const char* message;
};

class ExamDeletionCases : public ExamList, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(ExamDeletionCases, DeleteTheExamWithOnlyItsResultsOrNothing)
{
    const DeletionCase& c = GetParam();
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    const std::uint32_t exam = addExam({{"VANUM", "S000000001"}, {"PRNUM", "002"}, {"ID", "0000000102"}});
    const std::uint32_t own1 = addResult({{"PRNUM", "002"}, {"NNAME", "Meier"}});
    const std::uint32_t other = addResult({{"PRNUM", "001"}, {"NNAME", "Abel"}});
    const std::uint32_t own2 = addResult({{"PRNUM", "002"}, {"NNAME", "Zander"}});

    std::unique_ptr<LockingStation> station;
    if (c.lock == DeletionCase::ExamElsewhere)
        station = std::make_unique<LockingStation>(dataFolder() / "APRSTAMM.DBF", exam);
    if (c.lock == DeletionCase::ResultElsewhere)
        station = std::make_unique<LockingStation>(dataFolder() / "S000000001APR.DBF", own2);
    if (station) {
        ASSERT_TRUE(station->locked());
    }

    std::size_t asked = 0;
    BoxRecorder answered([&](const gui::MessageBoxRequest& box) {
        if (box.buttons == gui::MsgButtons::YesNo)
            return asked < c.answers.size() ? c.answers[asked++] : gui::MsgAnswer::No;
        return gui::MsgAnswer::Ok;
    });
    exams::PRUEFUNGEN list(nullptr, *host);
    list.list()->setCurrentRow(rowOf(list, "002"));
    list.PRDELETE();
    station.reset();

    EXPECT_EQ(rowOf(list, "002") < 0, c.deleted);
    EXPECT_GE(rowOf(list, "001"), 0);
    data::APR results(dataHost());
    for (const std::uint32_t own : {own1, own2}) {
        ASSERT_TRUE(results.GOTO(own));
        EXPECT_EQ(results.deleted(), c.deleted);
    }
    ASSERT_TRUE(results.GOTO(other));
    EXPECT_FALSE(results.deleted());
    const auto& shown = answered.boxes;
    const bool messageShown = !shown.empty() && shown.back().buttons == gui::MsgButtons::Ok;
    EXPECT_EQ(messageShown ? shown.back().text : std::string(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExamDeletionCases,
    ::testing::Values(
        DeletionCase{"Confirmed", {gui::MsgAnswer::Yes, gui::MsgAnswer::Yes}, DeletionCase::Nobody, true, ""},
        DeletionCase{"FirstQuestionNo", {gui::MsgAnswer::No}, DeletionCase::Nobody, false, ""},
        DeletionCase{
            "SecondQuestionNo", {gui::MsgAnswer::Yes, gui::MsgAnswer::No}, DeletionCase::Nobody, false, ""},
        DeletionCase{"ExamLockedElsewhere",
                     {gui::MsgAnswer::Yes, gui::MsgAnswer::Yes},
                     DeletionCase::ExamElsewhere,
                     false,
                     exams::kExamInUseText.data()},
        DeletionCase{"ResultLockedElsewhere",
                     {gui::MsgAnswer::Yes, gui::MsgAnswer::Yes},
                     DeletionCase::ResultElsewhere,
                     false,
                     exams::kResultsInUseText.data()}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program added results to the results table without their index keys. The deletion
// of an exam walks the records, not the index: such results go with their exam, so that none
// is left without one. "Abzeichen entfernen" also looks at the tables before it asks, as a
// new exam and a print do: a table found so is named with what is wrong and the repair, and
// nothing is deleted.
TEST_F(ExamList, AnExamsDeletionLeavesNoResultsAnotherProgramAddedWithoutIndexKeys)
{
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000101"}});
    const std::uint32_t exam = addExam({{"VANUM", "S000000001"}, {"PRNUM", "002"}, {"ID", "0000000102"}});
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "003"}, {"ID", "0000000101"}});
    const std::uint32_t own = addResult({{"PRNUM", "002"}, {"NNAME", "Meier"}});
    const std::uint32_t other = addResult({{"PRNUM", "001"}, {"NNAME", "Abel"}});
    const auto results = dataFolder() / "S000000001APR.DBF";
    const auto liveRows = [&results] {
        dbs::OpenSpec spec{results};
        spec.readOnly = true;
        spec.driver = "DBFNTX";  // the records as they lie, without the index
        dbs::DbServer rows(spec);
        std::vector<std::uint32_t> live;
        for (rows.GOTOP(); !rows.eof(); rows.SKIP())
            if (!rows.deleted())
                live.push_back(rows.RECNO());
        return live;
    };

    // Rows added after any look at the table: the deletion takes them with their exam.
    appendWithoutKeys(results, 2, "PRNUM", [](int) { return std::string("002"); });
    std::string failure;
    EXPECT_EQ(exams::deleteExam(dataHost(), {exam}, failure), exams::ExamDeletion::Deleted) << failure;
    EXPECT_EQ(liveRows(), std::vector<std::uint32_t>{other}) << "only exam 001's result stays, not " << own;

    // Rows added before the command: it names the results table and asks nothing.
    appendWithoutKeys(results, 1, "PRNUM", [](int) { return std::string("003"); });
    const auto before = liveRows();
    exams::PRUEFUNGEN list(nullptr, *host);
    list.list()->setCurrentRow(rowOf(list, "003"));
    BoxRecorder answered([](const gui::MessageBoxRequest& box) {
        return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    list.PRDELETE();
    ASSERT_EQ(answered.boxes.size(), 1u) << answered.captionsAndTexts();
    EXPECT_EQ(answered.boxes[0].buttons, gui::MsgButtons::Ok) << "no question before the refusal";
    const std::string& text = answered.boxes[0].text;
    EXPECT_EQ(text.rfind("Die Tabelle S000000001APR.DBF ist besch\xE4" "digt:", 0), 0u) << text;
    EXPECT_NE(text.find(std::string(data::kRepairAtNextStartText)), std::string::npos) << text;
    EXPECT_GE(rowOf(list, "003"), 0);
    EXPECT_EQ(storedExams(), (std::vector<std::string>{"001 0000000101", "003 0000000101"}));
    EXPECT_EQ(liveRows(), before);
}

// The results table refuses every write (a full disk, a lost share): the deletion stops
// with the server's reason and says how many results it deleted; the exam and its results
// stay, and the list still shows the exam.
TEST_F(ExamList, ARefusedResultDeleteIsReportedWithWhatWasDone)
{
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "002"}, {"ID", "0000000102"}});
    const std::uint32_t own1 = addResult({{"PRNUM", "002"}, {"NNAME", "Meier"}});
    const std::uint32_t own2 = addResult({{"PRNUM", "002"}, {"NNAME", "Zander"}});
    BoxRecorder answered([](const gui::MessageBoxRequest& box) {
        return box.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    exams::PRUEFUNGEN list(nullptr, *host);
    list.list()->setCurrentRow(rowOf(list, "002"));
    {
        FaultPlan plan;
        plan.failEvery(rt::FileOp::Write, "APR.DBF");
        rt::ScopedFaultInjector faults(plan);
        list.PRDELETE();
        EXPECT_TRUE(plan.failed());
    }
    ASSERT_FALSE(answered.boxes.empty());
    const std::string& shown = answered.boxes.back().text;
    EXPECT_EQ(answered.boxes.back().buttons, gui::MsgButtons::Ok);
    EXPECT_NE(shown.find("S000000001APR.DBF"), std::string::npos) << shown;
    EXPECT_NE(shown.find("0 von 2 Ergebnissen"), std::string::npos) << shown;
    EXPECT_GE(rowOf(list, "002"), 0);
    data::APR results(dataHost());
    for (const std::uint32_t own : {own1, own2}) {
        ASSERT_TRUE(results.GOTO(own));
        EXPECT_FALSE(results.deleted());
    }
}

// Another station deletes exam 001 and reorganises the exams table while this list stays open:
// the exams behind 001 get new record numbers (002 that of 001, 003 that of 002). Every command
// acts on the exam its item shows, never on the one that now holds the item's old number.
TEST_F(ExamList, AfterAnotherStationsPackEveryCommandActsOnTheExamItsItemShows)
{
    addThreeExams();
    exams::PRUEFUNGEN list(nullptr, *host);
    deleteElsewhere("001");
    packExams();

    std::string edited;
    {
        ModalProbe probe([&edited](QDialog* dialog) {
            if (auto* master = qobject_cast<exams::PRSTAMMDAT*>(dialog))
                edited = master->controlText("KURZ");
        });
        list.list()->setCurrentRow(rowOf(list, "002"));
        list.PREDIT();
        EXPECT_EQ(probe.opened, 1);
    }
    EXPECT_EQ(edited, "LONGE");

    list.list()->setCurrentRow(rowOf(list, "002"));
    list.OK();
    EXPECT_EQ(host->CPRNUM, "002");
    EXPECT_EQ(host->openExamPosts, 1);

    exams::PRUEFUNGEN again(nullptr, *host);
    boxes.boxes.clear();
    again.list()->setCurrentRow(rowOf(again, "002"));
    deleteElsewhere("003");  // the table once more renumbered under the list
    addExam({{"VANUM", "S000000001"}, {"PRNUM", "004"}, {"ID", "0000000101"}});
    packExams();
    again.PRDELETE();
    // Both questions name the exam as the list shows it.
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.caption, "002 - Beispiel - Abzeichen ohne Notenfolge LONGE");
    EXPECT_EQ(boxes.boxes[0].text, exams::kDeleteExamQuestion);
    EXPECT_EQ(storedExams(), (std::vector<std::string>{"004 0000000101"}));
    EXPECT_TRUE(participantDeleted("002"));
    EXPECT_FALSE(participantDeleted("001") || participantDeleted("003"));
    EXPECT_EQ(items(again), (std::vector<std::string>{"004 - Beispiel - Basispass mit Durchschnitt BASIS"}));
}

// An exam another station deleted while the list stayed open: each command says it is gone,
// acts on no other exam (also not on one given the same number since), and the list is filled
// anew without it.
TEST_F(ExamList, AnExamDeletedElsewhereIsSaidGoneByEveryCommand)
{
    struct Command {
        const char* name;
        void (exams::PRUEFUNGEN::*run)();
        const char* exam;
        const char* shown;
        bool numberGivenAgain;  // another station adds a BASIS exam of the same number
    };
    const Command commands[] = {
        {"Oeffnen", &exams::PRUEFUNGEN::OK, "001", "001 - Beispiel - Reitabzeichen nach Folge A RA A", false},
        {"Abzeichen aendern", &exams::PRUEFUNGEN::PREDIT, "002", "002 - Beispiel - Abzeichen ohne Notenfolge LONGE",
         true},
        {"Abzeichen entfernen", &exams::PRUEFUNGEN::PRDELETE, "003", "003 - Beispiel - Basispass mit Durchschnitt BASIS",
         false},
    };
    addThreeExams();
    for (const Command& command : commands) {
        exams::PRUEFUNGEN list(nullptr, *host);
        list.list()->setCurrentRow(rowOf(list, command.shown));
        deleteElsewhere(command.exam);
        if (command.numberGivenAgain)
            addExam({{"VANUM", "S000000001"}, {"PRNUM", command.exam}, {"ID", "0000000101"}});
        const std::vector<std::string> stored = storedExams();
        boxes.boxes.clear();
        DialogCloser dialogs;
        (list.*command.run)();
        EXPECT_EQ(dialogs.opened, 0) << command.name;
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(data::kExamGoneText) + "\r\n" +
                                                        std::string(toolkit::kListShownAnewText)}))
            << command.name;
        EXPECT_EQ(host->openExamPosts, 0) << command.name;
        EXPECT_EQ(rowOf(list, command.shown), -1) << command.name;
        EXPECT_EQ(rowOf(list, command.exam) >= 0, command.numberGivenAgain) << command.name;
        EXPECT_EQ(storedExams(), stored) << command.name;
        for (const char* exam : {"001", "002", "003"})
            EXPECT_FALSE(participantDeleted(exam)) << command.name << " " << exam;
    }
}

// With no item chosen (a click on the list's empty part takes the choice away; Qt would keep
// its current item), no command acts: nothing is asked, deleted, edited or opened.
TEST_F(ExamList, WithNoItemChosenNoCommandActs)
{
    addThreeExams();
    exams::PRUEFUNGEN list(nullptr, *host);
    list.list()->setCurrentRow(rowOf(list, "001"));
    list.list()->clearSelection();
    DialogCloser dialogs;
    list.PRDELETE();
    list.PREDIT();
    EXPECT_TRUE(boxTexts().empty());
    list.OK();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(exams::kNoExamChosenText)}));
    EXPECT_EQ(dialogs.opened, 0);
    EXPECT_EQ(host->openExamPosts, 0);
    EXPECT_EQ(storedExams(), (std::vector<std::string>{"003 0000000101", "001 0000000102", "002 0000000106"}));
    EXPECT_FALSE(participantDeleted("001"));
}

// The badge type is chosen, the chooser lets its table go, and another station reorganises the
// badge types before the master data opens: the new exam gets the badge type that was chosen.
TEST_F(ExamList, ANewExamGetsTheChosenBadgeTypeAfterAPackElsewhere)
{
    std::string shown;
    int opened = 0;
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* chooser = qobject_cast<exams::ABZEICHENART*>(modal)) {
            // LONGE, then another station deletes the first badge type and packs.
            for (chooser->ODB->GOTOP(); !chooser->ODB->eof() && rt::AllTrim(chooser->ODB->KURZ()) != "LONGE";)
                chooser->ODB->SKIP();
            chooser->OK();
            {
                data::ABZEICHENTYP types(dataHost());
                ASSERT_TRUE(types.GOTO(1) && types.RLOCK());
                EXPECT_TRUE(types.DELETE() && types.COMMIT() && types.UNLOCK());
            }
            EXPECT_TRUE(dbs::packTable(dataFolder() / "Abztyp.dbf"));
        } else if (auto* master = qobject_cast<exams::PRSTAMMDAT*>(modal)) {
            ++opened;
            shown = master->controlText("KURZ");
            master->ABBRUCH();
        }
    });
    script.start(10);
    exams::PRUEFUNGEN list(nullptr, *host);
    list.PRNEU();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shown, "LONGE");
}

}  // namespace
}  // namespace velm::test
