// Every window and command that opens a table, on a table the system will not let it read (a
// file of mode 000) and on one it lets read but not write (mode 444): the window names the
// table and the reason in one box when it opens, and a write command is refused at once with
// a box naming them, before any dialog. A window that only reads a table works from one that
// can only be read and says nothing. Tests run as root, whom file modes do not stop, so the
// OS gateway's test hook refuses the opens.

#include "events/event_backup.h"
#include "exams/result_window.h"
#include "support/dialog_closer.h"
#include "support/refused_open.h"
#include "toolkit/message_boxes.h"
#include "velm_windows.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace velm::shell {
namespace {

using velm::test::BoxRecorder;
using velm::test::DialogCloser;
using velm::test::RefusedOpen;

enum class Refusal { Unreadable, ReadOnly };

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

class UnusableTables : public VelmWindows,
                       public ::testing::WithParamInterface<std::tuple<WindowRow, Refusal>> {
public:
    ShellExamHost& examHost()
    {
        if (!examHost_)
            examHost_ = std::make_unique<ShellExamHost>(*window);
        return *examHost_;
    }
    VELMSHELLWINDOW& shell() { return *window; }
    Refusal refusal() const { return std::get<1>(GetParam()); }

private:
    std::unique_ptr<ShellExamHost> examHost_;
};

template <typename Window, typename... Args>
std::shared_ptr<Window> keepNew(std::shared_ptr<QObject>& keep, Args&&... args)
{
    auto made = std::make_shared<Window>(std::forward<Args>(args)...);
    keep = made;
    return made;
}

const WindowRow kRows[] = {
    {"Veranstaltungsauswahl", "QMSTAMM.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<events::VERANSTALTUNG>(keep, t.shell(), nullptr);
         return [list] { list->VANEU(); };
     }},
    {"Pr\xFC" "fungsauswahl", "APRSTAMM.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<exams::PRUEFUNGEN>(keep, nullptr, t.examHost());
         return [list] { list->PRNEU(); };
     }},
    {"Abzeichenpr\xFC" "fung Stammdaten", "APRSTAMM.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto master = keepNew<exams::PRSTAMMDAT>(keep, nullptr, t.examHost());
         master->SETDATAEDIT(1);
         return [master] { master->SPEICHERN(); };
     }},
    {"Abzeichenart", "Abztyp.dbf", false,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto chooser = keepNew<exams::ABZEICHENART>(keep, nullptr, t.shell().dataHost());
         chooser->SETUP();
         if (t.refusal() == Refusal::ReadOnly)
             EXPECT_FALSE(chooser->ODB->eof()) << "the badge types are listed";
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
    {"Ergebnisfenster", "S000000001APR.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         t.shell().CPRNUM = kSampleExams[0].first;
         t.shell().CPRBEZEICH = kSampleExams[0].second;
         t.shell().OPENPRUEFUNG();
         auto* results = qobject_cast<exams::ERGDAT*>(t.shell().activeChild());
         if (!results || !results->OSERVER->isOpen())
             return {};
         QPointer<exams::ERGDAT> window(results);
         return [window] { window->TLNNEU(); };
     }},
    {"Datensicherung", "APRSTAMM.DBF", false,
     [](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
         std::filesystem::create_directories(t.shell().backupFolder());
         if (auto copied = events::_VACOPYBACKUPFILES(t.shell(), "S000000001"); !copied)
             toolkit::STOPBOX(copied.error());
         return {};
     }},
    {"Datensicherung", "QMSTAMM.DBF", false,
     [](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
         std::filesystem::create_directories(t.shell().backupFolder());
         if (auto copied = events::_VACOPYBACKUPFILES(t.shell(), "S000000001"); !copied)
             toolkit::STOPBOX(copied.error());
         return {};
     }},
};

TEST_P(UnusableTables, NamesTheTableAndTheReasonWhenItOpensAndRefusesAWriteAtOnce)
{
    const auto& [row, refusal] = GetParam();
    const bool unreadable = refusal == Refusal::Unreadable;
    RefusedOpen refused(rt::Upper(row.table), unreadable ? rt::FileOp::Open : rt::FileOp::OpenForWrite,
                        dataFolder());
    // The table and the system's reason, in one box.
    auto names = [&row](const gui::MessageBoxRequest& box) {
        return box.text.find(row.table) != std::string::npos &&
               box.text.find("keine Berechtigung (Zugriff verweigert)") != std::string::npos;
    };
    rt::ScopedFaultInjector faults(refused);
    BoxRecorder boxes;
    DialogCloser dialogs;

    std::shared_ptr<QObject> keep;
    const std::function<void()> write = row.open(*this, keep);
    auto texts = [&boxes] {
        std::string all;
        for (const auto& box : boxes.boxes)
            all += box.text + "\n---\n";
        return all;
    };
    if (!unreadable && !row.writes) {
        EXPECT_TRUE(boxes.boxes.empty()) << "a table that is only read serves as it is:\n" << texts();
        return;
    }
    ASSERT_EQ(boxes.boxes.size(), 1u) << "one box when the window opens:\n" << texts();
    EXPECT_TRUE(names(boxes.boxes[0])) << boxes.boxes[0].text;
    if (!write)
        return;  // the window writes nothing, or closed itself
    write();
    EXPECT_EQ(dialogs.opened, 0) << "the write is refused before any dialog";
    ASSERT_EQ(boxes.boxes.size(), 2u) << texts();
    EXPECT_TRUE(names(boxes.boxes[1])) << boxes.boxes[1].text;
    EXPECT_EQ(boxes.boxes[1].icon, gui::MsgIcon::Stop);
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<WindowRow, Refusal>>& info)
{
    std::string name;
    for (const char* part : {std::get<0>(info.param).window, std::get<0>(info.param).table})
        for (const char* c = part; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
    return name + (std::get<1>(info.param) == Refusal::Unreadable ? "Unreadable" : "ReadOnly");
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, UnusableTables,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values(Refusal::Unreadable, Refusal::ReadOnly)),
                         rowName);

}  // namespace
}  // namespace velm::shell
