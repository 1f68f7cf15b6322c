#include "events/event_list.h"

#include "data/table_access.h"
#include "event_test_support.h"
#include "events/activation.h"
#include "events/event_deletion.h"
#include "platform/dbserver/table_files.h"
#include "toolkit/message_boxes.h"
#include "platform/gui/list_items.h"
#include "support/dialog_closer.h"
#include "support/refused_open.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <fstream>
#include <optional>

namespace velm::test {
namespace {

class EventList : public EventTest {
protected:
    // Three events, the first the active one: S000000001..3 at records 1..3.
    void addThreeEvents()
    {
        for (int number = 1; number <= 3; ++number)
            addEvent({{"VANUM", "S00000000" + std::to_string(number)}, {"VABEZ", "Lehrgang " + std::to_string(number)}});
    }
    // Another station deletes the event (its record marked deleted).
    void deleteElsewhere(std::string_view number)
    {
        data::VASTAMM events(host->dataHost());
        for (events.GOTOP(); !events.eof(); events.SKIP())
            if (rt::AllTrim(events.VANUM()) == number) {
                ASSERT_TRUE(events.RLOCK());
                EXPECT_TRUE(events.DELETE() && events.COMMIT() && events.UNLOCK());
                return;
            }
        FAIL() << number;
    }
    std::vector<std::string> storedEvents()
    {
        std::vector<std::string> numbers;
        data::VASTAMM events(host->dataHost());
        for (events.GOTOP(); !events.eof(); events.SKIP())
            numbers.push_back(rt::AllTrim(events.VANUM()));
        return numbers;
    }
    int rowOf(events::VERANSTALTUNG& list, std::string_view text)
    {
        for (int row = 0; row < list.list()->count(); ++row)
            if (gui::listItemText(list.list(), row) == text)
                return row;
        return -1;
    }
    std::vector<std::string> items(events::VERANSTALTUNG& list)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.list()->count(); ++row)
            texts.push_back(gui::listItemText(list.list(), row));
        return texts;
    }
};

TEST_F(EventList, ListsEveryEventSortedAndHighlightsTheActiveOne)
{
    addEvent({{"VANUM", "S000000002"}, {"VABEZ", "zucht"}});
    const std::uint32_t active =
        addEvent({{"VANUM", "S000000001"}, {"VABEZ", "Standard - Musterveranstaltung "}});
    addEvent({{"VANUM", "S000000003"}, {"VABEZ", "  Alt"}}, true);
    addEvent({{"VANUM", "S000000004"}, {"VABEZ", "  Zucht"}});
    events::VERANSTALTUNG list(*host, nullptr);
    EXPECT_EQ(items(list), (std::vector<std::string>{"Standard - Musterveranstaltung[S000000001]",
                                                     "zucht[S000000002]", "Zucht[S000000004]"}));
    EXPECT_EQ(list.NRECNO, active);
    EXPECT_EQ(list.list()->currentRow(), 0);
    EXPECT_EQ(list.controlText("AKTIVEVA"), "S000000001 - Standard - Musterveranstaltung-11.05.2026");
}

// An event name another program stored with a letter of the events table's code page that
// Windows-1252 lacks (the dotless i of "Yıldız"): the line naming the active event shows it as
// the table holds it, not with the stand-in.
TEST_F(EventList, TheActiveEventLineNamesTheEventAsItsTableHoldsIt)
{
    addEvent({{"VANUM", "S000000001"}, {"VABEZ", "Turnier"}});
    host->name = rt::convert("Turnier Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    host->page = rt::CodePage::Oem850;
    events::VERANSTALTUNG list(*host, nullptr);
    auto* line = qobject_cast<QLabel*>(list.control("AKTIVEVA"));
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->text().toStdString().find("Turnier Y\xC4\xB1ld\xC4\xB1z-"), std::string::npos)
        << line->text().toStdString();
}

// The active event's first day as the start-up check loads it: a date, or an empty day with
// the text another program stored there.
TEST_F(EventList, TheActiveEventLineShowsAFirstDayKeptAsStored)
{
    struct Case {
        rt::Date day;
        std::string stored, shown;
    };
    const Case cases[] = {{*rt::Date::fromYmd(2026, 5, 11), "2026-05-11", "11.05.2026"},
                          {{}, "15.12.2026", "15.12.2026"},
                          {{}, "2026-02-31", "2026-02-31"}};
    addEvent({{"VANUM", "S000000001"}, {"VABEZ", "Standard - Musterveranstaltung"}});
    for (const Case& c : cases) {
        host->firstDay = c.day;
        host->storedFirstDay = c.stored;
        events::VERANSTALTUNG list(*host, nullptr);
        EXPECT_EQ(list.controlText("AKTIVEVA"), "S000000001 - Standard - Musterveranstaltung-" + c.shown);
    }
}

// The active event another station has deleted since this one activated it: the line says
// it is gone instead of showing it as if it were there.
TEST_F(EventList, TheActiveEventLineSaysWhenAnotherStationDeletedTheEvent)
{
    addEvent({{"VANUM", "S000000001"}, {"VABEZ", "Standard - Musterveranstaltung"}}, true);
    addEvent({{"VANUM", "S000000002"}, {"VABEZ", "Herbst"}});
    events::VERANSTALTUNG list(*host, nullptr);
    EXPECT_EQ(list.controlText("AKTIVEVA"), "S000000001 - Standard - Musterveranstaltung-11.05.2026 - " +
                                                std::string(events::kActiveEventGoneText));
}

// A table of no bytes: the empty list says why, naming the table.
TEST_F(EventList, AListEmptyBecauseItsTableDoesNotOpenSaysWhy)
{
    data::VASTAMM(host->dataHost()).CLOSE();
    std::ofstream(dataFolder() / "QMSTAMM.DBF", std::ios::binary | std::ios::trunc).flush();
    BoxRecorder boxes;
    events::VERANSTALTUNG list(*host, nullptr);
    EXPECT_TRUE(items(list).empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Stop);
    EXPECT_EQ(boxes.boxes[0].text, data::tableUnreadableText("QMSTAMM.DBF: besch\xE4"
                                                              "digt (die Datei ist leer)",
                                                              data::kListStaysEmptyText));
}

// The events table can only be read: damaged, its repair refused at the start (a header that
// counts more records than the file holds), or a file the system lets read but not write. The
// list says so when it opens and shows the events; "Neue Veranstaltung", deleting and restoring
// are refused at once with the reason, before any dialog.
struct ReadOnlyEvents {
    const char* name;
    bool damaged;  // else: a file of mode 444
    const char* reason;
};

class ReadOnlyEventList : public EventList, public ::testing::WithParamInterface<ReadOnlyEvents> {};

TEST_P(ReadOnlyEventList, SaysSoWhenItOpensAndRefusesEveryWriteAtOnce)
{
    addEvent({{"VANUM", "S000000001"}, {"VABEZ", "Standard - Musterveranstaltung"}});
    std::optional<RefusedOpen> refused;
    if (GetParam().damaged) {
        const auto file = dataFolder() / "QMSTAMM.DBF";
        std::fstream table(file, std::ios::binary | std::ios::in | std::ios::out);
        table.seekp(4);
        const char count[4] = {9, 0, 0, 0};  // one record stored, nine counted
        table.write(count, 4);
    } else {
        refused.emplace("QMSTAMM.DBF", rt::FileOp::OpenForWrite);
    }
    std::optional<rt::ScopedFaultInjector> faults;
    if (refused)
        faults.emplace(*refused);
    BoxRecorder boxes;
    DialogCloser dialogs;
    events::VERANSTALTUNG list(*host, nullptr);
    EXPECT_EQ(items(list), (std::vector<std::string>{"Standard - Musterveranstaltung[S000000001]"}));
    // A damaged table's reason goes on with the way to its repair.
    const std::string readOnly = data::tableReadOnlyText(
        GetParam().damaged ? std::string(GetParam().reason) + "\r\n" + std::string(data::kRepairWayText)
                           : std::string(GetParam().reason));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, readOnly);
    EXPECT_EQ(boxes.boxes[0].icon, gui::MsgIcon::Information);
    list.VANEU();
    list.list()->setCurrentRow(0);
    list.VADELETE();
    list.ZIPIN();
    EXPECT_EQ(dialogs.opened, 0);
    ASSERT_EQ(boxes.boxes.size(), 4u);
    for (std::size_t box = 1; box < 4; ++box) {
        EXPECT_EQ(boxes.boxes[box].text, readOnly);
        EXPECT_EQ(boxes.boxes[box].icon, gui::MsgIcon::Stop);
    }
    EXPECT_EQ(list.outcome().command, events::EventListResult::Command::None);
}

INSTANTIATE_TEST_SUITE_P(DamagedOrWriteProtected, ReadOnlyEventList,
                         ::testing::Values(ReadOnlyEvents{"RepairRefused", true,
                                                          "QMSTAMM.DBF: besch\xE4"
                                                          "digt (der Kopf z\xE4hlt mehr Datens\xE4tze, als die "
                                                          "Datei enth\xE4lt (1 vollst\xE4ndigen))"},
                                           ReadOnlyEvents{"Mode444", false,
                                                          "QMSTAMM.DBF: keine Berechtigung (Zugriff verweigert)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventList, ItsResultCarriesCommandAndRecordApart)
{
    for (int record = 1; record <= 3; ++record)
        addEvent({{"VANUM", "S00000000" + std::to_string(record)}, {"VABEZ", "E" + std::to_string(record)}});
    using Command = events::EventListResult::Command;
    {
        events::VERANSTALTUNG list(*host, nullptr);
        list.list()->setCurrentRow(2);
        list.OK();
        EXPECT_EQ(list.outcome().command, Command::Activate);
        EXPECT_EQ(list.outcome().event.record, 3u);
        EXPECT_FALSE(list.OSRV);
    }
    {
        events::VERANSTALTUNG list(*host, nullptr);
        list.list()->setCurrentRow(1);
        list.ZIPOUT();
        EXPECT_EQ(list.outcome().command, Command::Backup);
        EXPECT_EQ(list.outcome().event.record, 2u);
        EXPECT_EQ(host->backup, 2u);
    }
    {
        events::VERANSTALTUNG list(*host, nullptr);
        list.ZIPIN();
        EXPECT_EQ(list.outcome().command, Command::Restore);
    }
}

TEST_F(EventList, WithoutAnActiveEventNothingIsChosenAndEditingAsksForAChoice)
{
    addEvent({{"VANUM", "S000000005"}, {"VABEZ", "Andere"}});
    events::VERANSTALTUNG list(*host, nullptr);
    EXPECT_EQ(list.NRECNO, 0u);
    EXPECT_EQ(list.list()->currentRow(), -1) << "nothing is shown as chosen";
    BoxRecorder boxes;
    list.VAEDIT();
    list.VADELETE();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, events::kChooseToEditText);
    EXPECT_EQ(boxes.boxes[1].text, events::kChooseToDeleteText);
    list.OK();
    EXPECT_EQ(list.outcome().command, events::EventListResult::Command::None);
}

// The station's active event was deleted at another station: the first event the user clicks
// is the one "Auswahl" activates (no item stands highlighted unchosen, which a click would not
// choose).
TEST_F(EventList, WithoutTheActiveEventTheFirstItemClickedIsActivated)
{
    addEvent({{"VANUM", "S000000005"}, {"VABEZ", "Andere"}});
    events::VERANSTALTUNG list(*host, nullptr);
    list.list()->setCurrentRow(0);
    list.OK();
    EXPECT_EQ(list.outcome().command, events::EventListResult::Command::Activate);
    EXPECT_EQ(list.outcome().event.record, 1u);
}

TEST(FindListItem, FindsTheRecordNumber)
{
    guiApplication();
    QListWidget list;
    EXPECT_EQ(events::FINDLISTITEM(&list, 3), 0);
    gui::addListItem(&list, "a", QVariant(3u));
    gui::addListItem(&list, "b", QVariant(9999u));
    EXPECT_EQ(events::FINDLISTITEM(&list, 9999), 2);
    EXPECT_EQ(events::FINDLISTITEM(&list, 0), 0);
    EXPECT_EQ(events::FINDLISTITEM(&list, 4), 0);
}

// An event another station deleted while the list stayed open: each command says it is gone,
// acts on no other event, and the list is filled anew without it.
TEST_F(EventList, AnEventDeletedElsewhereIsSaidGoneByEveryCommand)
{
    struct Command {
        const char* name;
        void (events::VERANSTALTUNG::*run)();
    };
    const Command commands[] = {{"Auswahl", &events::VERANSTALTUNG::OK},
                                {"Veranstaltung aendern", &events::VERANSTALTUNG::VAEDIT},
                                {"Veranstaltung loeschen", &events::VERANSTALTUNG::VADELETE},
                                {"Veranstaltung auslagern", &events::VERANSTALTUNG::ZIPOUT}};
    addThreeEvents();
    for (const Command& command : commands) {
        events::VERANSTALTUNG list(*host, nullptr);
        list.list()->setCurrentRow(rowOf(list, "Lehrgang 2[S000000002]"));
        deleteElsewhere("S000000002");
        BoxRecorder boxes;
        DialogCloser dialogs;
        (list.*command.run)();
        EXPECT_EQ(dialogs.opened, 0) << command.name;
        ASSERT_EQ(boxes.boxes.size(), 1u) << command.name << "\n" << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text,
                  std::string(data::kEventGoneText) + "\r\n" + std::string(toolkit::kListShownAnewText))
            << command.name;
        EXPECT_EQ(list.outcome().command, events::EventListResult::Command::None) << command.name;
        EXPECT_EQ(items(list), (std::vector<std::string>{"Lehrgang 1[S000000001]", "Lehrgang 3[S000000003]"}))
            << command.name;
        EXPECT_EQ(storedEvents(), (std::vector<std::string>{"S000000001", "S000000003"})) << command.name;
        addEvent({{"VANUM", "S000000002"}, {"VABEZ", "Lehrgang 2"}});  // for the next command
        list.CLOSEDB();
    }
}

// With no item chosen (the choice taken away, as a click on the list's empty part does), no
// command acts on the event chosen before: "Auswahl" activates nothing, the others ask for a
// choice.
TEST_F(EventList, WithNoItemChosenNoCommandActs)
{
    addThreeEvents();
    events::VERANSTALTUNG list(*host, nullptr);
    list.list()->setCurrentRow(rowOf(list, "Lehrgang 2[S000000002]"));
    list.list()->clearSelection();
    EXPECT_EQ(list.NRECNO, 0u);
    BoxRecorder boxes;
    DialogCloser dialogs;
    list.VAEDIT();
    list.VADELETE();
    list.ZIPOUT();
    EXPECT_EQ(dialogs.opened, 0);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, events::kChooseToEditText);
    EXPECT_EQ(boxes.boxes[1].text, events::kChooseToDeleteText);
    EXPECT_EQ(boxes.boxes[2].text, events::kChooseToBackUpText);
    list.OK();
    EXPECT_EQ(list.outcome().command, events::EventListResult::Command::None);
    EXPECT_EQ(storedEvents(), (std::vector<std::string>{"S000000001", "S000000002", "S000000003"}));
}

// While the list is open its table is in use, so no reorganisation packs it. Once the list has
// ended, the event it ends with is found by its number: another station's pack between the
// list and the activation renumbers it without changing which event is activated.
TEST_F(EventList, TheChosenEventIsActivatedByItsNumberAfterAPackElsewhere)
{
    addThreeEvents();
    const auto table = dataFolder() / "QMSTAMM.DBF";
    events::EventListResult outcome;
    {
        events::VERANSTALTUNG list(*host, nullptr);
        EXPECT_TRUE(dbs::packTable(table).is(rt::ErrorKind::InUse));
        list.list()->setCurrentRow(rowOf(list, "Lehrgang 3[S000000003]"));
        list.OK();
        outcome = list.outcome();
    }
    ASSERT_EQ(outcome.command, events::EventListResult::Command::Activate);
    EXPECT_EQ(outcome.event.record, 3u);
    deleteElsewhere("S000000002");
    ASSERT_TRUE(dbs::packTable(table));
    BoxRecorder boxes;
    ASSERT_TRUE(events::SETVA(*host, outcome.event).ok());
    data::VASTAMMLOC active(host->dataHost());
    active.GOTO(1);
    EXPECT_EQ(active.VANUM(), "S000000003");
    EXPECT_EQ(host->active, 2u);
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace velm::test
