#include "exams/exam_list.h"

#include "exam_test_support.h"
#include "platform/gui/list_items.h"
#include "data/table_access.h"
#include "support/fault_plan.h"
#include "support/dialog_closer.h"
#include "support/refused_open.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>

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
    const data::TableAccess access{readable ? data::TableAccess::Level::ReadOnly : data::TableAccess::Level::Unreadable,
                                   "APRSTAMM.DBF: keine Berechtigung (Zugriff verweigert)"};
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

}  // namespace
}  // namespace velm::test
