// Every command of Velm that reads a table to make something of it (a print, the report file,
// a backup, a new exam), on each table it reads spoiled as the start-up check finds it and the
// user declined its repair: its header counting five records more than the file holds, random
// bytes in its index file, rows another dBase tool appended without their keys. The command
// (one that only reads the records, a print, the report file, a backup: its records spoiled)
// refuses at once, before it asks anything (the print choice, the folder or save dialog, the
// badge-type choice do not open): one stop box names the table, that it is damaged and that
// Velm offers its repair at the next start, and nothing is written (the table stays as it
// was, nothing is copied for an archive). Whole records whose index is lost serve the commands
// that only read, also from a table the system lets read but not write.

#include "events/event_command.h"
#include "exams/exam_list.h"
#include "exams/result_window.h"
#include "data/table_damage.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "shell/exchange_services.h"
#include "shell_test_support.h"
#include "support/box_recorder.h"
#include "support/dialog_closer.h"
#include "support/refused_open.h"
#include "support/table_damages.h"
#include "velm_windows.h"

#include <QApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace velm::shell {
namespace {

namespace fs = std::filesystem;

using test::TableDamage;

class DamagedTableCommands;

// Opens what the command belongs to (kept alive in `keep`) and hands back the command.
using CommandOpener =
    std::function<std::function<void()>(DamagedTableCommands& test, std::shared_ptr<QObject>& keep)>;

struct Row {
    const char* command;  // as the user knows it
    const char* table;    // the file in the data folder the command reads, whatever its case
    bool indexed;         // the table has an index file
    CommandOpener open;
    // The command only reads the records (the backup's archive holds no index; a print and the
    // report file read them in orders taken from the records): an index out of step with sound
    // records is no reason to refuse it.
    bool recordsOnly = false;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.command << " / " << row.table;
}

class DamagedTableCommands : public VelmWindowCommands,
                             public ::testing::WithParamInterface<std::tuple<Row, TableDamage>> {
protected:
    void SetUp() override
    {
        VelmWindowCommands::SetUp();
        fs::create_directories(window->backupFolder());
    }
};

// "Daten" -> "Druckausgabe" -> "Listendruck" in the result window of the sample's first exam.
std::function<void()> listPrint(VelmWindowCommands& t, std::shared_ptr<QObject>&)
{
    t.shell().CPRNUM = kSampleExams[0].first;
    t.shell().CPRBEZEICH = kSampleExams[0].second;
    t.shell().OPENPRUEFUNG();
    QPointer<exams::ERGDAT> results(qobject_cast<exams::ERGDAT*>(t.shell().activeChild()));
    EXPECT_TRUE(results) << "the result window opens";
    return [results] {
        if (results)
            results->DRUCK();
    };
}

// "Landesverband" -> "Rückmeldung": the folder dialog would come next.
std::function<void()> reportFile(DamagedTableCommands& t, std::shared_ptr<QObject>&)
{
    installExchangeServices(t.shellServices());
    return [&t] { t.shell().DOLVDTA(); };
}

// "Veranstaltung auslagern" of the sample event: the save dialog would come next.
std::function<void()> backup(DamagedTableCommands& t, std::shared_ptr<QObject>&)
{
    return [&t] { events::backUpEvent(t.shell(), dbs::ListedRecord{1, {}}); };
}

// "Abzeichen hinzufügen" in the exam list: the badge-type choice comes next.
std::function<void()> addExam(DamagedTableCommands& t, std::shared_ptr<QObject>& keep)
{
    auto list = std::make_shared<exams::PRUEFUNGEN>(nullptr, t.examHost());
    keep = list;
    return [list] { list->PRNEU(); };
}

const Row kRows[] = {
    {"Listendruck", "S000000001APR.DBF", true, listPrint, true},
    {"Listendruck", "Abztyp.dbf", true, listPrint, true},
    {"R\xFC"
     "ckmeldung",
     "S000000001APR.DBF", true, reportFile, true},
    {"R\xFC"
     "ckmeldung",
     "APRSTAMM.DBF", true, reportFile, true},
    {"R\xFC"
     "ckmeldung",
     "RICHTER.DBF", true, reportFile, true},
    {"R\xFC"
     "ckmeldung",
     "NOTENFOLGE.DBF", false, reportFile, true},
    {"Veranstaltung auslagern", "S000000001APR.DBF", true, backup, true},
    {"Veranstaltung auslagern", "APRSTAMM.DBF", true, backup, true},
    {"Veranstaltung auslagern", "QMSTAMM.DBF", false, backup, true},
    {"Abzeichen hinzuf\xFCgen", "Abztyp.dbf", true, addExam},
    {"Abzeichen hinzuf\xFCgen", "NOTENFOLGE.DBF", false, addExam},
};

TEST_P(DamagedTableCommands, TheCommandRefusesBeforeItAsksAnythingNamingTheTableAndTheStartsRepair)
{
    const auto& [row, damage] = GetParam();
    const fs::path table = test::fileIn(dataFolder(), row.table);
    ASSERT_FALSE(table.empty()) << row.table << " is not in the data folder";
    ASSERT_NO_FATAL_FAILURE(test::spoilTable(table, damage));
    const std::string before = test::readBytes(table);

    std::shared_ptr<QObject> keep;
    test::BoxRecorder boxes;
    const std::function<void()> command = row.open(*this, keep);
    ASSERT_TRUE(command);
    boxes.boxes.clear();  // what a window says of the table when it opens is not the command's
    test::DialogCloser dialogs;
    command();
    EXPECT_EQ(dialogs.opened, 0) << "nothing is asked:\n" << boxes.captionsAndTexts();
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.front().icon, gui::MsgIcon::Stop) << boxes.captionsAndTexts();
    test::expectDamageRefusal(boxes.boxes.front().text, row.table,
                              "Velm bietet die Reparatur beim n\xE4"
                              "chsten Start an");
    for (std::size_t i = 1; i < boxes.boxes.size(); ++i)
        EXPECT_NE(boxes.boxes[i].icon, gui::MsgIcon::Stop) << "named once:\n" << boxes.captionsAndTexts();
    EXPECT_EQ(test::readBytes(table), before);
    EXPECT_TRUE(fs::is_empty(shell().backupFolder())) << "no copy of a table for an archive";
}

// Each row with each damage its table can have: a table without an index only its header's;
// a deleted index file Velm builds again when it opens the table; a command that copies the
// records alone only the damage of its records.
INSTANTIATE_TEST_SUITE_P(EveryCommand, DamagedTableCommands,
                         ::testing::ValuesIn(test::damageCases(kRows,
                                                               [](const Row& row, TableDamage damage) {
                                                                   const bool recordDamage =
                                                                       damage == TableDamage::CountTooHigh;
                                                                   return (row.indexed || recordDamage) &&
                                                                          (!row.recordsOnly || recordDamage) &&
                                                                          damage != TableDamage::IndexDeleted;
                                                               })),
                         test::damageCaseName<Row>);

// The active event's results table the system lets read but not write (a file of mode 444),
// its index file gone while its header names it: the start says it can only be read, and the
// commands that only read it serve from its records. The list print comes to its choice, the
// report file is written; nothing builds the index.
class ReadOnlyResultsWithoutIndex : public VelmWindowCommands {
protected:
    void SetUp() override
    {
        VelmWindowCommands::SetUp();
        const fs::path index = test::fileIn(dataFolder(), "S000000001APR.cdx");
        ASSERT_FALSE(index.empty());
        fs::remove(index);
        faults.emplace(readOnly);
        test::BoxRecorder boxes;
        (void)runStartupCheck(shell());
        ASSERT_NE(boxes.captionsAndTexts().find("k\xF6nnen nur gelesen werden:\nS000000001APR.DBF"),
                  std::string::npos)
            << boxes.captionsAndTexts();
    }
    void TearDown() override
    {
        EXPECT_TRUE(test::fileIn(dataFolder(), "S000000001APR.cdx").empty()) << "an index was built";
        faults.reset();
        VelmWindowCommands::TearDown();
    }

    test::RefusedOpen readOnly{"S000000001APR.DBF", rt::FileOp::OpenForWrite};
    std::optional<rt::ScopedFaultInjector> faults;
};

TEST_F(ReadOnlyResultsWithoutIndex, TheListPrintComesToItsChoice)
{
    std::shared_ptr<QObject> keep;
    test::BoxRecorder boxes;
    const std::function<void()> print = listPrint(*this, keep);
    boxes.boxes.clear();
    test::DialogCloser dialogs;
    print();
    EXPECT_EQ(dialogs.opened, 1) << boxes.captionsAndTexts();
    for (const auto& box : boxes.boxes)
        EXPECT_NE(box.icon, gui::MsgIcon::Stop) << boxes.captionsAndTexts();
}

TEST_F(ReadOnlyResultsWithoutIndex, TheReportFileIsWritten)
{
    installExchangeServices(shellServices());
    const fs::path output = root() / "Ausgabe";
    fs::create_directories(output);
    gui::StandardDialogHooks hooks;
    hooks.folder = [&output](const gui::FolderDialogRequest&) { return output.string(); };
    gui::ScopedStandardDialogHooks scoped(std::move(hooks));
    test::BoxRecorder boxes;
    shell().DOLVDTA();
    EXPECT_TRUE(fs::exists(output / "AEXS000000001.XML")) << boxes.captionsAndTexts();
    for (const auto& box : boxes.boxes)
        EXPECT_NE(box.icon, gui::MsgIcon::Stop) << boxes.captionsAndTexts();
}

// Damage in the records of a table that can only be read: no start can repair it as it is, so
// the refusal gives the way that works (the right to write it first), and promises no repair
// at the next start.
TEST_F(ReadOnlyResultsWithoutIndex, DamagedRecordsAreRefusedWithTheWayThroughTheRightsFirst)
{
    faults.reset();
    const fs::path table = test::fileIn(dataFolder(), "S000000001APR.DBF");
    ASSERT_NO_FATAL_FAILURE(test::spoilTable(table, TableDamage::CountTooHigh));
    faults.emplace(readOnly);
    installExchangeServices(shellServices());
    test::BoxRecorder boxes;
    test::DialogCloser dialogs;
    shell().DOLVDTA();
    EXPECT_EQ(dialogs.opened, 0) << boxes.captionsAndTexts();
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes.front().text.find(data::kRepairAfterRightsText), std::string::npos)
        << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.captionsAndTexts().find("beim n\xE4" "chsten Start an"), std::string::npos)
        << boxes.captionsAndTexts();
}

}  // namespace
}  // namespace velm::shell
