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
#include "support/temp_folders.h"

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
    ModalScript script({
        [](QWidget* modal) {
            auto* list = qobject_cast<events::VERANSTALTUNG*>(modal);
            if (list)
                QTimer::singleShot(0, list, [list] { list->VANEU(); });
            return list != nullptr;
        },
        [](QWidget* modal) {
            auto* number = qobject_cast<events::VANUMDLG*>(modal);
            if (!number)
                return false;
            number->setControlText("NUMMER", "000000042");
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
    });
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

}  // namespace
}  // namespace velm::test
