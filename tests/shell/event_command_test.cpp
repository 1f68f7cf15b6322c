#include "events/event_list.h"
#include "events/stammtab.h"
#include "events/vanumdlg.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/list_items.h"
#include "platform/gui/text.h"
#include "shell/check_tables.h"
#include "shell/event_services.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/fault_plan.h"
#include "support/temp_folders.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <QComboBox>
#include <QListWidget>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class EventCommand : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        window->_CAPPLPATH = programFolder().string() + "/";
        shell::installStartupServices(*services);
        shell::installEventServices(*services);
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }
    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

// The steps of a new event from a typed number in the event list: "Neue Veranstaltung", the
// nine digits, the master data filled and saved; then the steps `after`.
std::vector<ModalScript::Step> withNewEvent(const char* digits, std::vector<ModalScript::Step> after)
{
    std::vector<ModalScript::Step> steps{
        [](QWidget* modal) {
            auto* list = qobject_cast<events::VERANSTALTUNG*>(modal);
            if (list)
                QTimer::singleShot(0, list, [list] { list->VANEU(); });
            return list != nullptr;
        },
        [digits](QWidget* modal) {
            auto* number = qobject_cast<events::VANUMDLG*>(modal);
            if (!number)
                return false;
            number->setControlText("NUMMER", digits);
            number->ANLEGEN();
            return true;
        },
        [](QWidget* modal) {
            auto* dialog = qobject_cast<events::STAMMTAB*>(modal);
            if (!dialog)
                return false;
            dialog->page(1)->setText("ODCVABEZ", "Sommerlehrgang");
            dialog->page(1)->setText("ODCOPLZ", "48143");
            dialog->page(1)->setText("ODCOORT", "M\xFCnster");
            dialog->page(1)->setText("ODCBTRNUM", "12345");
            dialog->page(1)->combo("ODCLVBOX")->setCurrentIndex(0);
            dialog->page(1)->setText("ODCLVBNUM", "2700000");
            dialog->SPEICHERN();
            return true;
        },
    };
    steps.insert(steps.end(), after.begin(), after.end());
    return steps;
}

TEST_F(EventCommand, TheMenuCommandShowsTheListWithTheActiveEvent)
{
    std::string caption, highlighted, activeLine;
    ModalScript script({[&](QWidget* modal) {
        auto* list = qobject_cast<events::VERANSTALTUNG*>(modal);
        if (!list)
            return false;
        caption = gui::fromQt(list->windowTitle());
        highlighted = gui::listItemText(list->list(), list->list()->currentRow());
        activeLine = list->controlText("AKTIVEVA");
        list->ABBRUCH();
        return true;
    }});
    BoxRecorder boxes;
    ASSERT_TRUE(window->callMethod("VASTAMM"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(caption, "Veranstaltungsauswahl");
    EXPECT_EQ(highlighted, "Standard - Musterveranstaltung[S000000001]");
    EXPECT_EQ(activeLine, "S000000001 - Standard - Musterveranstaltung-" + rt::today().toText());
}

TEST_F(EventCommand, ANewEventIsCreatedSavedActivatedAndOpenedAgain)
{
    bool reopened = false;
    ModalScript script(withNewEvent("000000042", {
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<events::STAMMTAB*>(modal);
            if (!dialog)
                return false;
            reopened = dialog->page(1)->text("ODCVANUM") == "S000000042";
            dialog->ABBRUCH();
            return true;
        },
        [](QWidget* modal) {
            auto* list = qobject_cast<events::VERANSTALTUNG*>(modal);
            if (list)
                list->ABBRUCH();
            return list != nullptr;
        },
    }));
    BoxRecorder boxes;  // Yes to the activation question
    window->VASTAMM();
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(reopened);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, events::kActivateNewText);
    EXPECT_EQ(window->caption(),
              "VELM - Abzeichenbearbeitung [S000000042] - Sommerlehrgang - Plz/Ort: 48143 M\xFCnster");
    EXPECT_TRUE(dbs::findFile(dataFolder() / "S000000042APR.DBF").has_value());
}

// The data folder takes no new file (its tables take writes): the new event is saved, its
// activation refused because its results table cannot be made. Then nothing more opens (no
// master data of the event still active), and the list shows the new event at once, with the
// active event chosen.
TEST_F(EventCommand, ARefusedActivationOfANewEventOpensNothingMore)
{
    std::vector<std::string> listed;
    std::string chosen;
    std::vector<std::string> afterwards;
    int polls = 0;
    ModalScript script(withNewEvent("123456789", {
        [&](QWidget* modal) {
            const std::string shown = modal->metaObject()->className();
            if (afterwards.empty() || afterwards.back() != shown)
                afterwards.push_back(shown);
            if (auto* opened = qobject_cast<events::STAMMTAB*>(modal)) {
                opened->ABBRUCH();  // what must not open is closed, so that the list comes back
                return false;
            }
            auto* list = qobject_cast<events::VERANSTALTUNG*>(modal);
            if (!list)
                return false;
            // The list is emptied and painted before it is filled anew: it is read once it
            // holds both events (or, should it never, after a while, so that the test ends).
            if (list->list()->count() < 2 && ++polls < 300)
                return false;
            for (int row = 0; row < list->list()->count(); ++row)
                listed.push_back(gui::listItemText(list->list(), row));
            chosen = gui::listItemText(list->list(), gui::chosenRow(list->list()));
            list->ABBRUCH();
            return true;
        },
    }));
    FaultPlan plan;
    plan.failEvery(rt::FileOp::Open, "S123456789APR.DBF", EACCES);
    rt::ScopedFaultInjector faults(plan);
    BoxRecorder boxes;  // Yes to the activation question
    window->VASTAMM();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(afterwards, std::vector<std::string>{"velm::events::VERANSTALTUNG"}) << "no master data opened";
    EXPECT_EQ(listed, (std::vector<std::string>{"Sommerlehrgang[S123456789]",
                                                "Standard - Musterveranstaltung[S000000001]"}));
    EXPECT_EQ(chosen, "Standard - Musterveranstaltung[S000000001]");
    ASSERT_EQ(boxes.boxes.size(), 2u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text, events::kActivateNewText);
    EXPECT_EQ(boxes.boxes[1].text.find("Die Veranstaltung S123456789 kann nicht aktiviert werden"), 0u)
        << boxes.boxes[1].text;
    EXPECT_EQ(window->_CVANUMMER, "S000000001");
}

}  // namespace
}  // namespace velm::test
