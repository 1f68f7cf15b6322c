// Keys every window of Velm answers alike, pressed as the keyboard presses them in the real
// windows on a fresh data folder: F1 opens the handbook from every window and dialog, the
// first arrow key in a list shown with nothing chosen chooses its first (Up: its last) entry,
// a message box hands the keyboard back to the window it was shown over, and the menus open
// and run by their letters.

#include "data/richterdb.h"
#include "data/vastamm.h"
#include "data/tarchiv.h"
#include "data/ve.h"
#include "exams/result_window.h"
#include "platform/gui/form_builder.h"
#include "platform/gui/text.h"
#include "shell/menus.h"
#include "support/help_documents.h"
#include "support/keyboard.h"
#include "support/focus_waits.h"
#include "velm_windows.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

namespace velm::shell {
namespace {

// The widget that takes the keys once the window has opened.
QWidget* focusAfterOpening(QWidget& top, QWidget& window)
{
    top.show();
    top.activateWindow();
    EXPECT_TRUE(test::becomesActive(&top));
    // A window without a control that takes the focus takes the keys itself.
    (void)QTest::qWaitFor([&] { return window.isAncestorOf(QApplication::focusWidget()); }, 1000);
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == &window || window.isAncestorOf(focus)) ? focus : &window;
}

class WindowKeys : public VelmWindows {
protected:
    void SetUp() override
    {
        VelmWindows::SetUp();
        services->documentOpen.waitSeconds = 0;
        services->documentOpen.shellOpen = [this](const std::filesystem::path& file) {
            opened.push_back(file);
            return true;
        };
    }

    // Presses F1 in the window and expects the handbook of the program folder opened.
    void expectF1OpensTheHandbook(std::string_view name, QWidget& window, QWidget* shown = nullptr)
    {
        SCOPED_TRACE(std::string(name));
        QWidget* focus = focusAfterOpening(shown ? *shown : window, window);
        const std::size_t before = opened.size();
        QTest::keyClick(focus, Qt::Key_F1);
        ASSERT_EQ(opened.size(), before + 1) << "F1 opened nothing";
        EXPECT_EQ(opened.back().filename(), "VelmHB.pdf");
        EXPECT_EQ(opened.back().parent_path().filename(), "hilfe");
        if (!shown)
            window.hide();
    }

    std::vector<std::filesystem::path> opened;
};

TEST_F(WindowKeys, F1OpensTheHandbookFromEveryWindowAndDialog)
{
    expectF1OpensTheHandbook("Hauptfenster", *window);
    forEachDialog([this](std::string_view name, QWidget& dialog) { expectF1OpensTheHandbook(name, dialog); });
    forEachResultWindow(
        [this](std::string_view name, QWidget& result) { expectF1OpensTheHandbook(name, result, window.get()); });
    // A message box over the result window.
    test::whenModalOpens([this](QWidget* box) {
        expectF1OpensTheHandbook("Meldung", *box, box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    window->dispatchCommand(14593);  // "Teilnehmer entfernen" with no participant chosen
}

// Without a program for PDF files, F1 in a dialog says so with the handbook's path.
TEST_F(WindowKeys, WithoutAViewerF1InADialogNamesTheHandbook)
{
    services->documentOpen.shellOpen = [](const std::filesystem::path&) { return false; };
    test::BoxRecorder boxes;
    events::VERANSTALTUNG list(*window, window.get());
    QTest::keyClick(focusAfterOpening(list, list), Qt::Key_F1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("VelmHB.pdf"), std::string::npos) << boxes.boxes[0].text;
}

// "Prüfungsauswahl" opens with nothing chosen: the first Down chooses the first exam, and
// Enter opens it; the first Up chooses the last.
TEST_F(WindowKeys, TheFirstArrowKeyInTheExamListChoosesTheFirstOrTheLastExam)
{
    const std::pair<Qt::Key, const char*> cases[] = {{Qt::Key_Down, "001"}, {Qt::Key_Up, "002"}};
    for (const auto& [key, number] : cases) {
        SCOPED_TRACE(number);
        window->CPRNUM.clear();
        ShellExamHost examHost(*window);
        exams::PRUEFUNGEN list(window.get(), examHost);
        auto* exams = list.control<QListWidget>("LBPR");
        ASSERT_EQ(focusAfterOpening(list, list), exams);
        ASSERT_TRUE(exams->selectedItems().isEmpty()) << "the list opens with nothing chosen";
        QTest::keyClick(exams, key);
        ASSERT_EQ(exams->selectedItems().size(), 1);
        EXPECT_TRUE(exams->selectedItems()[0]->text().startsWith(QString::fromLatin1(number)))
            << exams->selectedItems()[0]->text().toStdString();
        QTest::keyClick(exams, Qt::Key_Return);
        EXPECT_EQ(window->CPRNUM, number) << "Enter opens the exam chosen";
    }
}

// The event list and the archives open with an entry already chosen (the active event, the
// archive's first record), unlike the exam list: there the first Down moves on to the second
// entry, as in any list with a current entry.
TEST_F(WindowKeys, TheEventListAndTheArchivesOpenOnTheirFirstEntryAndDownMovesOn)
{
    {
        const data::FixedDataHost host(dataFolder(), "S000000001");
        data::VASTAMM events(host);
        ASSERT_TRUE(events.APPEND());
        ASSERT_TRUE(events.VANUM("S000000002") && events.VABEZ("Zweite Veranstaltung"));
        ASSERT_TRUE(events.COMMIT() && events.UNLOCK());
        data::TARCHIV persons(host);
        data::VE clubs(host);
        data::RICHTERDB judges(host);
        for (const auto& [id, name] :
             {std::pair{"B000000000000000002", "Abel"}, std::pair{"D000000000000000004", "Brand"}}) {
            ASSERT_TRUE(persons.APPEND());
            ASSERT_TRUE(persons.ID(id) && persons.NNAME(name) && persons.COMMIT() && persons.UNLOCK());
            ASSERT_TRUE(clubs.APPEND());
            ASSERT_TRUE(clubs.VNAME(name) && clubs.COMMIT() && clubs.UNLOCK());
            ASSERT_TRUE(judges.APPEND());
            ASSERT_TRUE(judges.NAME(name) && judges.COMMIT() && judges.UNLOCK());
        }
    }
    std::vector<std::string> checked;
    forEachDialog([&checked](std::string_view name, QWidget& dialog) {
        if (name != "Veranstaltungsauswahl" && name.find("archiv") == std::string_view::npos)
            return;
        SCOPED_TRACE(std::string(name));
        checked.emplace_back(name);
        auto* list = dialog.findChild<QAbstractItemView*>();
        ASSERT_NE(list, nullptr);
        QWidget* focus = focusAfterOpening(dialog, dialog);
        ASSERT_EQ(list->model()->rowCount(), 2);
        EXPECT_EQ(list->currentIndex().row(), 0) << "the first entry is chosen on opening";
        QTest::keyClick(focus, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), 1);
        dialog.hide();
    });
    EXPECT_EQ(checked.size(), 4u);
}

// A message box over the result window ("Teilnehmer entfernen" with no participant chosen)
// hands the keyboard back to the result window as it closes, without a window manager to do
// it.
TEST_F(WindowKeys, AMessageBoxOverTheResultWindowHandsTheKeyboardBack)
{
    window->CPRNUM = kSampleExams[0].first;
    window->CPRBEZEICH = kSampleExams[0].second;
    window->OPENPRUEFUNG();
    auto* result = qobject_cast<exams::ERGDAT*>(window->activeChild());
    ASSERT_NE(result, nullptr);
    QWidget* focus = focusAfterOpening(*window, *result);
    ASSERT_TRUE(result->isAncestorOf(focus));
    bool shown = false;
    test::whenModalOpens([&](QWidget* box) {
        shown = qobject_cast<QMessageBox*>(box) != nullptr;
        QTest::keyClick(box, Qt::Key_Return);
    });
    window->dispatchCommand(14593);  // "Teilnehmer entfernen"
    ASSERT_TRUE(shown);
    EXPECT_TRUE(test::focusComesInto(result)) << "the keyboard is back in the result window";
    EXPECT_EQ(QApplication::activeWindow(), window.get());
}

// While the result window is active the main window shows its menu and tool bar instead of
// its own, so that no second exam opens: Ctrl+F6 and Ctrl+Tab leave the keyboard in the one
// result window, and the handbook says so rather than promising the next one.
TEST_F(WindowKeys, OneResultWindowAtATimeAndCtrlF6LeavesTheKeyboardInIt)
{
    window->CPRNUM = kSampleExams[0].first;
    window->CPRBEZEICH = kSampleExams[0].second;
    window->OPENPRUEFUNG();
    QWidget* result = window->activeChild();
    ASSERT_NE(result, nullptr);
    QWidget* focus = focusAfterOpening(*window, *result);
    EXPECT_FALSE(window->dispatchCommand(command::kExamList)) << "the exam list does not open";
    const QKeyCombination keys[] = {Qt::ControlModifier | Qt::Key_F6, Qt::ControlModifier | Qt::Key_Tab,
                                    Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_F6};
    for (const QKeyCombination key : keys) {
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(window->activeChild(), result);
        EXPECT_TRUE(test::focusComesTo(focus));
    }
    const std::string handbook = test::readText(std::filesystem::path(VELM_HELP_SOURCES) / "VelmHB.md");
    EXPECT_EQ(handbook.find("zum n\xC3\xA4" "chsten offenen Erfassungsfenster"), std::string::npos);
    EXPECT_NE(handbook.find("immer nur ein Erfassungsfenster offen"), std::string::npos);
}

// In the main window Alt with a menu's letter opens the menu, and an entry's letter in the
// open menu runs the entry, as on Windows.
TEST_F(WindowKeys, AltWithAMenusLetterOpensItAndAnEntrysLetterRunsIt)
{
    std::vector<std::string> ran;
    const auto record = [&ran](const char* name) {
        return [&ran, name](VELMSHELLWINDOW&) { ran.emplace_back(name); };
    };
    services->eventList = record("Veranstaltung");
    services->examList = record("Pr\xFC" "fung bearbeiten/\xF6" "ffnen");
    services->reorganisation = record("Reorganisation der Daten");
    services->dataPathChange = record("Datenpfad \xE4" "ndern");
    const struct {
        Qt::Key menu;
        Qt::Key entry;
        const char* runs;
    } cases[] = {
        {Qt::Key_S, Qt::Key_V, "Veranstaltung"},
        {Qt::Key_P, Qt::Key_P, "Pr\xFC" "fung bearbeiten/\xF6" "ffnen"},
        {Qt::Key_Y, Qt::Key_R, "Reorganisation der Daten"},
        {Qt::Key_Y, Qt::Key_D, "Datenpfad \xE4" "ndern"},
    };
    focusAfterOpening(*window, *window);
    for (const auto& [menu, entry, runs] : cases) {
        SCOPED_TRACE(runs);
        ran.clear();
        test::typeKey(menu, Qt::AltModifier);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Alt with the letter opened no menu";
        test::typeKey(entry);
        EXPECT_EQ(ran, std::vector<std::string>{runs});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    // "Landesverband" opens on its one entry, which asks for a folder and is not run here.
    test::typeKey(Qt::Key_L, Qt::AltModifier);
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->activeAction(), nullptr);
    EXPECT_EQ(gui::withoutMnemonic(open->activeAction()->text()), gui::toQt("R\xFC" "ckmeldung"));
    test::typeKey(Qt::Key_Escape);
    test::typeKey(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
}  // namespace velm::shell
