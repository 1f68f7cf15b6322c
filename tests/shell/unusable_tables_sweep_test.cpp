// Every window and command that opens a table, on a table the system will not let it read (a
// file of mode 000) and on one it lets read but not write (mode 444): the window names the
// table and the reason in one box when it opens, and a write command is refused at once with
// a box naming them, before any dialog. A window that only reads a table works from one that
// can only be read and says nothing of it. A command that asks first (the reorganisation)
// asks, then names the table. Tests run as root, whom file modes do not stop, so the OS
// gateway's test hook refuses the opens.

#include "events/event_backup.h"
#include "exams/result_window.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/strings.h"
#include "refused_table_rows.h"
#include "shell/exchange_services.h"
#include "shell/reorganisation.h"
#include "support/dialog_closer.h"
#include "support/refused_open.h"
#include "toolkit/message_boxes.h"
#include "velm_windows.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace velm::shell {
namespace {

using velm::test::BoxRecorder;
using velm::test::DialogCloser;
using velm::test::keepNew;
using velm::test::RefusedOpen;
using velm::test::Refusal;

class UnusableTables;

// What a row does: opens its window (kept alive in `keep`) and hands back its write command,
// or none when the window writes nothing, or closed itself.
using Opener = std::function<std::function<void()>(UnusableTables& test, std::shared_ptr<QObject>& keep)>;

struct WindowRow {
    const char* window;  // as the user knows it
    const char* table;   // the table refused, as its name is written
    bool writes;         // the window writes the table (else it only reads it)
    Opener open;
};

class UnusableTables : public test::RefusedTableWindows<WindowRow> {
public:
    std::filesystem::path reportFolder() { return root() / "Meldedatei"; }
};

// Names the row in a failure message by its window and table.
void PrintTo(const WindowRow& row, std::ostream* out)
{
    *out << row.window << " / " << row.table;
}

// The result window of the sample's first exam; its write command enters a participant.
std::function<void()> openResultWindow(UnusableTables& t, std::shared_ptr<QObject>&)
{
    t.shell().CPRNUM = kSampleExams[0].first;
    t.shell().CPRBEZEICH = kSampleExams[0].second;
    t.shell().OPENPRUEFUNG();
    auto* results = qobject_cast<exams::ERGDAT*>(t.shell().activeChild());
    if (!results || !results->OSERVER->isOpen())
        return {};
    if (t.refusal() == Refusal::ReadOnly) {
        // The exam's definition is read whole from tables that can only be read.
        const exams::ExamDefinition& exam = results->model().exam();
        EXPECT_TRUE(exam.found && exam.sequenceFound && exam.unreadable.empty()) << exam.unreadable;
        EXPECT_GT(exam.NNOTEMIN + exam.NNOTESG + exam.NNOTEAV, 0) << "the badge type's minimums";
    }
    QPointer<exams::ERGDAT> window(results);
    return [window] { window->TLNNEU(); };
}

// The reorganisation asks, then names the table it could not have and packs nothing; the
// command is itself the write.
std::function<void()> reorganise(UnusableTables& t, std::shared_ptr<QObject>&)
{
    EXPECT_EQ(DOREORG(t.shell()), ReorgOutcome::TablesUnusable);
    return {};
}

// The backup set of the sample event copied into the backup folder; the command is itself
// the read, and says why it stops.
std::function<void()> backUpSampleEvent(UnusableTables& t, std::shared_ptr<QObject>&)
{
    std::filesystem::create_directories(t.shell().backupFolder());
    if (auto copied = events::_VACOPYBACKUPFILES(t.shell(), "S000000001"); !copied)
        toolkit::STOPBOX(copied.error());
    return {};
}

const WindowRow kRows[] = {
    {"Veranstaltungsauswahl", "QMSTAMM.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<events::VERANSTALTUNG>(keep, t.shell(), nullptr);
         return [list] { list->VANEU(); };
     }},
    {"Pr\xFC"
     "fungsauswahl",
     "APRSTAMM.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<exams::PRUEFUNGEN>(keep, nullptr, t.examHost());
         return [list] { list->PRNEU(); };
     }},
    {"Abzeichenpr\xFC"
     "fung Stammdaten",
     "APRSTAMM.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto master = keepNew<exams::PRSTAMMDAT>(keep, nullptr, t.examHost());
         master->SETDATAEDIT(1);
         return [master] { master->SPEICHERN(); };
     }},
    {"Abzeichenart", "Abztyp.dbf", false,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto chooser = keepNew<exams::ABZEICHENART>(keep, nullptr, t.shell().dataHost());
         chooser->SETUP();
         if (t.refusal() == Refusal::ReadOnly) {
             EXPECT_FALSE(chooser->ODB->eof()) << "the badge types are listed";
         }
         return {};
     }},
    {"Richterarchiv", "RICHTER.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto archive = keepNew<persons::ARCHIVRICHTER>(keep, nullptr, t.shell().dataHost());
         if (!archive->ODB)
             return {};
         return [archive] { archive->NEU(); };
     }},
    {"Vereinsarchiv", "VEREIN.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto archive = keepNew<persons::ARCHIVVEREIN>(keep, nullptr, t.shell().dataHost());
         if (!archive->ODB)
             return {};
         return [archive] { archive->NEU(); };
     }},
    {"Teilnehmerarchiv", "QMARCHIV.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto archive = keepNew<persons::AARCHIV>(keep, nullptr, t.shell().dataHost());
         archive->SETUP();
         if (!archive->ODB)
             return {};
         return [archive] { archive->DELETE(); };
     }},
    {"Ergebnisfenster", "S000000001APR.DBF", true, openResultWindow},
    {"Ergebnisfenster", "APRSTAMM.DBF", false, openResultWindow},
    {"Ergebnisfenster", "NOTENFOLGE.DBF", false, openResultWindow},
    {"Ergebnisfenster", "Abztyp.dbf", false, openResultWindow},
    {"Datensicherung", "APRSTAMM.DBF", false, backUpSampleEvent},
    // The results table is copied as it lies under a lock a reader may take: one that can only
    // be read is backed up too.
    {"Datensicherung", "S000000001APR.DBF", false, backUpSampleEvent},
    {"Datensicherung", "QMSTAMM.DBF", false, backUpSampleEvent},
    {"Veranstaltung Stammdaten", "QMSTAMM.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
         // The master data dialog opens from a table that can only be read, to show the
         // event, and offers no "Speichern"; from one that cannot be read it does not open.
         bool shown = false;
         bool saveOffered = false;
         QTimer probe;
         QObject::connect(&probe, &QTimer::timeout, [&] {
             if (auto* dialog = qobject_cast<events::STAMMTAB*>(QApplication::activeModalWidget())) {
                 shown = true;
                 auto* save = dialog->findChild<QPushButton*>("SPEICHERN");
                 saveOffered = save && !save->isHidden();
             }
         });
         probe.start(5);
         EXPECT_EQ(t.shell().LOADVASTAMM(1, false, nullptr, ""), 0u);
         EXPECT_EQ(shown, t.refusal() == Refusal::ReadOnly);
         EXPECT_FALSE(saveOffered);
         return {};
     }},
    {"Reorganisation", "QMSTAMM.DBF", true, reorganise},
    {"Reorganisation", "S000000001APR.DBF", true, reorganise},
    {"Reorganisation", "APRSTAMM.DBF", true, reorganise},
    {"Reorganisation", "QMARCHIV.DBF", true, reorganise},
    {"Reorganisation", "LAND.DBF", true, reorganise},
    {"Reorganisation", "Abztyp.dbf", true, reorganise},
    {"Meldedatei", "S000000001APR.DBF", false,
     [](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
         installExchangeServices(t.shellServices());
         gui::StandardDialogHooks hooks;
         hooks.folder = [&t](const gui::FolderDialogRequest&) { return t.reportFolder().string(); };
         gui::ScopedStandardDialogHooks dialogs(std::move(hooks));
         std::filesystem::create_directories(t.reportFolder());
         t.shell().DOLVDTA();
         EXPECT_EQ(std::filesystem::exists(t.reportFolder() / "AEXS000000001.XML"),
                   t.refusal() == Refusal::ReadOnly);
         return {};
     }},
};

TEST_P(UnusableTables, NamesTheTableAndTheReasonWhenItOpensAndRefusesAWriteAtOnce)
{
    const auto& [row, refusal] = GetParam();
    const bool unreadable = refusal == Refusal::Unreadable;
    RefusedOpen refused(rt::Upper(row.table), test::refusedOpen(refusal), dataFolder());
    // The table, whatever the case of its name, and the system's reason, in one box.
    auto names = [&row](const gui::MessageBoxRequest& box) {
        return rt::Upper(box.text).find(rt::Upper(row.table)) != std::string::npos &&
               box.text.find("keine Berechtigung (Zugriff verweigert)") != std::string::npos;
    };
    rt::ScopedFaultInjector faults(refused);
    BoxRecorder boxes;
    DialogCloser dialogs;

    std::shared_ptr<QObject> keep;
    const std::function<void()> write = row.open(*this, keep);
    // What the window says, without the question a command asks before it begins.
    auto notices = [&boxes] {
        std::vector<gui::MessageBoxRequest> said;
        for (const auto& box : boxes.boxes)
            if (box.buttons != gui::MsgButtons::YesNo)
                said.push_back(box);
        return said;
    };
    auto texts = [&boxes] {
        std::string all;
        for (const auto& box : boxes.boxes)
            all += box.text + "\n---\n";
        return all;
    };
    if (!unreadable && !row.writes) {
        for (const auto& box : boxes.boxes)
            EXPECT_TRUE(rt::Upper(box.text).find(rt::Upper(row.table)) == std::string::npos &&
                        box.icon != gui::MsgIcon::Stop)
                << "a table that is only read serves as it is:\n"
                << texts();
        return;
    }
    ASSERT_EQ(notices().size(), 1u) << "one box when the window opens:\n" << texts();
    EXPECT_TRUE(names(notices()[0])) << notices()[0].text;
    if (!write)
        return;  // the window writes nothing, or closed itself
    write();
    EXPECT_EQ(dialogs.opened, 0) << "the write is refused before any dialog";
    ASSERT_EQ(notices().size(), 2u) << texts();
    EXPECT_TRUE(names(notices()[1])) << notices()[1].text;
    EXPECT_EQ(notices()[1].icon, gui::MsgIcon::Stop);
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<WindowRow, Refusal>>& info)
{
    const WindowRow& row = std::get<0>(info.param);
    return test::refusalTestName({row.window, row.table}, std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, UnusableTables,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values(Refusal::Unreadable, Refusal::ReadOnly)),
                         rowName);

}  // namespace
}  // namespace velm::shell
