// The tables a window reads beside its own (countries, regional federations, badge types, mark
// sequences) and the tables a command writes beside the window's own (an event's exams, when
// the event is deleted or restored), on a table the system will not let the program read (a
// file of mode 000) and on one it lets read but not write (mode 444). A window that only reads
// the table works from one that can only be read and says nothing; one that cannot be read is
// named with the reason in one box when the window opens. A command that writes the table is
// refused at once, before any question or dialog, with a box naming table and reason, and
// nothing is written. Tests run as root, whom file modes do not stop, so the OS gateway's test
// hook refuses the opens.

#include "data/apr.h"
#include "data/notfol.h"
#include "data/vastamm.h"
#include "events/activation.h"
#include "events/event_command.h"
#include "platform/gui/list_items.h"
#include "refused_table_rows.h"
#include "support/dialog_closer.h"
#include "support/refused_open.h"
#include "velm_windows.h"

#include <QComboBox>
#include <QListWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velm::shell::reference_tables {
namespace {

using velm::test::BoxRecorder;
using velm::test::DialogCloser;
using velm::test::keepNew;
using velm::test::RefusedOpen;
using velm::test::Refusal;

class UnusableReferenceTables;

// Opens the row's window (kept alive in `keep`) and hands back the command that writes, or
// none when the window only reads the refused table.
using Opener =
    std::function<std::function<void()>(UnusableReferenceTables& test, std::shared_ptr<QObject>& keep)>;

struct TableRow {
    const char* window;  // as the user knows it
    const char* table;   // the table refused, as the program names it
    // The window reads the table when it opens (else only its command touches it).
    bool readWhenOpening;
    Opener open;
    // Runs after the refusal has ended: what the refused command left in the data folder.
    std::function<void(UnusableReferenceTables& test)> after = {};
};

constexpr const char* kOtherEvent = "S000000002";

class UnusableReferenceTables : public test::RefusedTableWindows<TableRow> {
public:
    std::filesystem::path iniFile() const { return programFolder() / "Velm.ini"; }

    // A badge type whose mark sequence names grade positions.
    std::uint32_t badgeTypeWithSequence()
    {
        data::ABZEICHENTYP types(shell().dataHost(), data::OpenArgs::forReading());
        for (types.GOTOP(); !types.eof(); types.SKIP())
            if (!rt::AllTrim(types.NOFOL()).empty())
                return types.RECNO();
        return 0;
    }

    // A second event, not the active one, with one exam: the one the event list deletes.
    std::uint32_t addOtherEvent()
    {
        data::VASTAMM events(shell().dataHost());
        EXPECT_TRUE(events.APPEND());
        EXPECT_TRUE(events.VANUM(kOtherEvent) && events.VABEZ("Zweite Veranstaltung") &&
                    events.BEGINN("20260601") && events.ENDE("20260601") && events.COMMIT() && events.UNLOCK());
        const std::uint32_t record = events.RECNO();
        data::PRSTAMM exams(shell().dataHost());
        EXPECT_TRUE(exams.APPEND());
        EXPECT_TRUE(exams.VANUM(kOtherEvent) && exams.PRNUM("001") && exams.ID("0000000101") &&
                    exams.COMMIT() && exams.UNLOCK());
        // Its results table, which goes with it.
        EXPECT_TRUE(data::APR(data::FixedDataHost(dataFolder(), kOtherEvent)).isOpen());
        return record;
    }

    // A participant in the active event's first exam: the result the exam list deletes with it.
    void addResult()
    {
        data::APR results(shell().dataHost());
        EXPECT_TRUE(results.APPEND());
        EXPECT_TRUE(results.VANUM("S000000001") && results.PRNUM(kSampleExams[0].first) &&
                    results.NNAME("Erste") && results.COMMIT() && results.UNLOCK());
    }

    // Whether the active event's first exam and its participant are still in the data folder.
    void expectExamKept()
    {
        data::PRSTAMM exams(shell().dataHost(), data::OpenArgs::forReading());
        EXPECT_TRUE(exams.GOTO(1) && !exams.deleted() && exams.PRNUM() == kSampleExams[0].first);
        data::APR results(shell().dataHost(), data::OpenArgs::forReading());
        EXPECT_TRUE(results.GOTO(1) && !results.deleted() && results.PRNUM() == kSampleExams[0].first);
    }

    // Whether the sample event is still the active one, for this station and in the data folder.
    void expectActiveEventKept()
    {
        EXPECT_EQ(shell().dataHost().CVANUMMER(), "S000000001");
        data::VASTAMMLOC active(shell().dataHost(), data::OpenArgs::forReading());
        EXPECT_TRUE(active.GOTO(1) && rt::AllTrim(active.VANUM()) == "S000000001");
    }

    // Whether the second event and its exam are still in the data folder.
    void expectOtherEventKept()
    {
        int events = 0;
        int exams = 0;
        data::VASTAMM eventTable(shell().dataHost(), data::OpenArgs::forReading());
        for (eventTable.GOTOP(); !eventTable.eof(); eventTable.SKIP())
            events += !eventTable.deleted() && rt::AllTrim(eventTable.VANUM()) == kOtherEvent;
        data::PRSTAMM examTable(shell().dataHost(), data::OpenArgs::forReading());
        for (examTable.GOTOP(); !examTable.eof(); examTable.SKIP())
            exams += !examTable.deleted() && rt::AllTrim(examTable.VANUM()) == kOtherEvent;
        EXPECT_EQ(events, 1) << "the event stays";
        EXPECT_EQ(exams, 1) << "its exam stays";
    }
};

// The event master data of a new event: its country lists and its regional federations.
std::function<void()> newEventMasterData(UnusableReferenceTables& t, std::shared_ptr<QObject>& keep,
                                         const char* combo, int pageNumber)
{
    auto master = keepNew<events::STAMMTAB>(keep, nullptr, t.shell().dataHost(), t.iniFile());
    master->SETUP(nullptr, true, true);
    if (t.readOnly()) {
        EXPECT_GT(master->page(pageNumber)->combo(combo)->count(), 0) << "the choices are listed";
    }
    return {};
}

// The exam master data of a new exam of a badge type with a mark sequence.
std::function<void()> newExamMasterData(UnusableReferenceTables& t, std::shared_ptr<QObject>& keep)
{
    const std::uint32_t badgeType = t.badgeTypeWithSequence();
    EXPECT_GT(badgeType, 0u);
    auto master = keepNew<exams::PRSTAMMDAT>(keep, nullptr, t.examHost());
    master->SETDATA(badgeType, true);
    if (t.readOnly()) {
        EXPECT_FALSE(master->labelText(1).empty()) << "the grade positions are named";
        return {};
    }
    return [master] { master->SPEICHERN(); };
}

const TableRow kRows[] = {
    {"Veranstaltung Stammdaten", "LAND.DBF", true,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) {
         return newEventMasterData(t, keep, "ODCOLAND", 1);
     }},
    {"Veranstaltung Stammdaten", "Lvbnum.dbf", true,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) {
         return newEventMasterData(t, keep, "ODCLVBOX", 1);
     }},
    {"Teilnehmerdaten", "LAND.DBF", true,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto participant = keepNew<persons::VAREITER>(keep, nullptr, t.shell().dataHost());
         participant->SETUP(0);
         if (t.readOnly()) {
             EXPECT_GT(participant->countryBox()->count(), 0) << "the countries are listed";
         }
         return {};
     }},
    {"Pr\xFC" "fungsauswahl", "Abztyp.dbf", true,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<exams::PRUEFUNGEN>(keep, nullptr, t.examHost());
         EXPECT_EQ(list->list()->count(), 2) << "the exams are listed";
         if (t.readOnly()) {
             EXPECT_NE(gui::listItemText(list->list(), 0).find("BASIS"), std::string::npos)
                 << gui::listItemText(list->list(), 0);
         }
         return {};
     }},
    {"Abzeichenpr\xFC" "fung Stammdaten", "NOTENFOLGE.DBF", true, newExamMasterData},
    {"Abzeichenpr\xFC" "fung Stammdaten", "Abztyp.dbf", true,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto master = keepNew<exams::PRSTAMMDAT>(keep, nullptr, t.examHost());
         master->SETDATAEDIT(1);
         if (t.readOnly()) {
             EXPECT_EQ(master->controlText("KURZ"), "BASIS") << "the exam's badge is named";
             return {};
         }
         return [master] { master->SPEICHERN(); };
     }},
    {"Veranstaltungsauswahl: L\xF6schen", "APRSTAMM.DBF", false,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<events::VERANSTALTUNG>(keep, t.shell(), nullptr);
         return [list] { list->VADELETE(); };
     },
     [](UnusableReferenceTables& t) { t.expectOtherEventKept(); }},
    {"Veranstaltungsauswahl: L\xF6schen", "S000000002APR.DBF", false,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<events::VERANSTALTUNG>(keep, t.shell(), nullptr);
         return [list] { list->VADELETE(); };
     },
     [](UnusableReferenceTables& t) { t.expectOtherEventKept(); }},
    {"Pr\xFC" "fungsauswahl: Abzeichen hinzuf\xFCgen", "NOTENFOLGE.DBF", false,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<exams::PRUEFUNGEN>(keep, nullptr, t.examHost());
         if (t.readOnly())
             return {};  // the mark sequences are only read: the exam master data serves (above)
         return [list] { list->PRNEU(); };
     }},
    {"Pr\xFC" "fungsauswahl: L\xF6schen", "S000000001APR.DBF", false,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<exams::PRUEFUNGEN>(keep, nullptr, t.examHost());
         list->list()->setCurrentRow(0);
         return [list] { list->PRDELETE(); };
     },
     [](UnusableReferenceTables& t) { t.expectExamKept(); }},
    {"Veranstaltungsauswahl: Auswahl", "QMSTAMMLOC.DBF", false,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<events::VERANSTALTUNG>(keep, t.shell(), nullptr);
         return [&t, list] { (void)events::SETVA(t.shell(), list->NRECNO); };
     },
     [](UnusableReferenceTables& t) { t.expectActiveEventKept(); }},
    {"Veranstaltungsauswahl: Einlagern", "APRSTAMM.DBF", false,
     [](UnusableReferenceTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto list = keepNew<events::VERANSTALTUNG>(keep, t.shell(), nullptr);
         return [list, &t] {
             list->ZIPIN();
             if (list->outcome().command == events::EventListResult::Command::Restore)
                 events::restoreEvent(t.shell());
         };
     }},
};

TEST_P(UnusableReferenceTables, NamesTheTableAndTheReasonWhenItOpensAndRefusesAWriteAtOnce)
{
    const auto& [row, refusal] = GetParam();
    const bool unreadable = refusal == Refusal::Unreadable;
    const std::uint32_t otherEvent = addOtherEvent();
    addResult();
    RefusedOpen refused(rt::Upper(row.table), velm::test::refusedOpen(refusal), dataFolder());
    // The table and the system's reason, in one box.
    auto names = [&row](const gui::MessageBoxRequest& box) {
        return box.text.find(row.table) != std::string::npos &&
               box.text.find("keine Berechtigung (Zugriff verweigert)") != std::string::npos;
    };
    std::optional<rt::ScopedFaultInjector> faults(std::in_place, refused);
    BoxRecorder boxes;
    DialogCloser dialogs;

    std::shared_ptr<QObject> keep;
    const std::function<void()> write = row.open(*this, keep);
    if (auto* list = dynamic_cast<events::VERANSTALTUNG*>(keep.get()))
        list->NRECNO = otherEvent;
    const std::size_t whenOpening = row.readWhenOpening && unreadable ? 1 : 0;
    ASSERT_EQ(boxes.boxes.size(), whenOpening)
        << (whenOpening ? "one box when the window opens:\n" : "a table only read serves as it is:\n")
        << boxes.captionsAndTexts();
    if (whenOpening) {
        EXPECT_TRUE(names(boxes.boxes[0])) << boxes.boxes[0].text;
    }
    if (write) {
        write();
        EXPECT_EQ(dialogs.opened, 0) << "the write is refused before any dialog";
        ASSERT_EQ(boxes.boxes.size(), whenOpening + 1) << "one refusal, before any question:\n"
                                                       << boxes.captionsAndTexts();
        EXPECT_TRUE(names(boxes.boxes.back())) << boxes.boxes.back().text;
        // In the words every window uses for a table that takes no writes.
        EXPECT_EQ(boxes.boxes.back().text.rfind("Die Tabelle kann ", 0), 0u) << boxes.boxes.back().text;
        EXPECT_EQ(boxes.boxes.back().icon, gui::MsgIcon::Stop);
    }
    keep.reset();
    faults.reset();
    if (row.after)
        row.after(*this);
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<TableRow, Refusal>>& info)
{
    const auto& [row, refusal] = info.param;
    return velm::test::refusalTestName({row.window, row.table}, refusal);
}

INSTANTIATE_TEST_SUITE_P(EveryTable, UnusableReferenceTables,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values(Refusal::Unreadable, Refusal::ReadOnly)),
                         rowName);

}  // namespace
}  // namespace velm::shell::reference_tables
