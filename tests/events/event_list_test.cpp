#include "events/event_list.h"

#include "event_test_support.h"
#include "events/event_deletion.h"
#include "platform/gui/list_items.h"

#include <QListWidget>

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
    EXPECT_EQ(boxes.boxes[0].text, events::eventListUnusableText("QMSTAMM.DBF: besch\xE4"
                                                                  "digt"));
}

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
