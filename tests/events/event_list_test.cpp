#include "events/event_list.h"

#include "data/table_access.h"
#include "event_test_support.h"
#include "events/event_deletion.h"
#include "platform/gui/list_items.h"
#include "support/dialog_closer.h"
#include "support/refused_open.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <fstream>
#include <optional>

namespace velm::test {
namespace {

class EventList : public EventTest {
protected:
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
                                                              "digt",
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
    const std::string readOnly = data::tableReadOnlyText(GetParam().reason);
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
                         ::testing::Values(ReadOnlyEvents{"RepairRefused", true, "QMSTAMM.DBF: besch\xE4"
                                                                                 "digt"},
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
        EXPECT_EQ(list.outcome().record, 3u);
        EXPECT_FALSE(list.OSRV);
    }
    {
        events::VERANSTALTUNG list(*host, nullptr);
        list.list()->setCurrentRow(1);
        list.ZIPOUT();
        EXPECT_EQ(list.outcome().command, Command::Backup);
        EXPECT_EQ(list.outcome().record, 2u);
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
    EXPECT_EQ(list.list()->currentRow(), 0);
    BoxRecorder boxes;
    list.VAEDIT();
    list.VADELETE();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, events::kChooseToEditText);
    EXPECT_EQ(boxes.boxes[1].text, events::kChooseToEditText);
    list.OK();
    EXPECT_EQ(list.outcome().command, events::EventListResult::Command::None);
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

}  // namespace
}  // namespace velm::test
