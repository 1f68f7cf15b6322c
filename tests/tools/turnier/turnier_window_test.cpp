// VelmTurnier's main window on isolated folders: the start reads "Velm.ini" and the active
// event as Velm does, "Geld" -> "Gelderfassung" opens the one fee-capture window, and the
// modes are kept in "Velm.ini".
#include "turnier/turnier_window.h"

#include "data/data_host.h"
#include "data/tournament/table_creation.h"
#include "data/vastamm.h"
#include "exchange/entry_import_dialog.h"
#include "exchange/entry_import_view.h"
#include "platform/gui/application.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/data_window.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/menu.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "platform/win/profile.h"
#include "shell/check_tables.h"
#include "start/app.h"
#include "support/box_recorder.h"
#include "support/focus_waits.h"
#include "support/stored_by_other_program.h"
#include "support/temp_folders.h"
#include "tournament/gelderfassung.h"
#include "turnier/turnier_menu.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <fstream>

namespace velm::turnier {
namespace {

namespace fs = std::filesystem;

class TurnierStart : public TurnierFolders {
protected:
    std::optional<std::string> entry(std::string_view key) const
    {
        return win::readProfileValue(kModeSection, key, programFolder() / "Velm.ini");
    }

    test::BoxRecorder boxes;
};

TEST_F(TurnierStart, ReadsTheFoldersAndTheActiveEventAndOpensOneFeeCaptureWindow)
{
    ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();

    EXPECT_EQ(fs::path(window.state().CDATAPATH), dataFolder());
    EXPECT_EQ(window.dataHost().CVANUMMER(), shell::kSampleEventNumber);
    EXPECT_NE(window.windowTitle().toStdString().find(std::string(shell::kSampleEventNumber)),
              std::string::npos);
    // The menu bar shows "Geld" with its command, before the window list.
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains("&Geld")) << titles.join(",").toStdString();
    EXPECT_EQ(titles.last(), "&Fenster");

    ASSERT_TRUE(window.dispatchCommand(command::kFeeCapture));
    tournament::GELDERFASSUNG* first = window.OGELD();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->OSHELL(), static_cast<tournament::FeeCaptureHost*>(&window));
    // While it is active its own menu GELDMENUE shows; asked again, the host opens no second.
    EXPECT_EQ(window.showingMenu(), first->menu());
    window.GELDERFASSUNG();
    EXPECT_EQ(window.OGELD(), first);
    EXPECT_EQ(window.children().size(), 1u);

    first->closeWindow();
    QApplication::processEvents();
    EXPECT_EQ(window.OGELD(), nullptr);
}

// An event whose name another program stored with a letter Windows-1252 lacks (the dotless i
// of "Yıldız" in the code-page-850 events table) is named in the caption as the table holds it.
TEST_F(TurnierStart, TheCaptionNamesTheEventWithTheLettersTheEventsTableHolds)
{
    ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
    for (const dbs::TableLayout& layout : {data::VASTAMM::LAYOUT(), data::VASTAMMLOC::LAYOUT()}) {
        dbs::DbServer events(dbs::OpenSpec{dataFolder() / layout.fileName, false});
        for (events.GOTOP(); !events.eof(); events.SKIP()) {
            if (rt::AllTrim(dbs::asText(events.FIELDGET("VANUM"))) == shell::kSampleEventNumber) {
                ASSERT_NO_FATAL_FAILURE(test::storeAsOtherProgram(events, events.RECNO(), "VABEZ",
                                                                  "Turnier " + std::string(test::kYildizOem850)));
            }
        }
    }
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const std::string caption = window.windowTitle().toStdString();
    EXPECT_NE(caption.find("] - Turnier " + std::string(test::kYildizUtf8)), std::string::npos) << caption;
}

// A menu entry's letter acts only inside its open menu: with the fee capture's menus closed,
// Alt with the letter of an entry of one of its pop-ups runs no entry. "Abrechnung
// &Einzelteilnehmer" leaves Alt+E to the window's "\xC4nd&ern", which opens the payment;
// the letters no button or menu of the bar marks only beep.
TEST_F(TurnierStart, AMenuEntrysLetterActsOnlyInsideItsOpenMenu)
{
    ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::becomesActive(&window));
    ASSERT_TRUE(window.dispatchCommand(command::kFeeCapture));
    tournament::GELDERFASSUNG* fees = window.OGELD();
    ASSERT_NE(fees, nullptr);
    ASSERT_NE(fees->OSRV(), nullptr);
    {
        // A payer, selected in the list, for the entries that act on one.
        auto* payments = fees->OSRV();
        ASSERT_TRUE(payments->APPEND());
        ASSERT_TRUE(payments->FIELDPUT("RPNR", dbs::FieldValue(std::string("V000001"))) &&
                    payments->FIELDPUT("ARPNR", dbs::FieldValue(std::string("V000001"))) &&
                    payments->FIELDPUT("NAME", dbs::FieldValue(std::string("Abel"))) &&
                    payments->FIELDPUT("BUCHART", dbs::FieldValue(std::string("N"))) &&
                    payments->FIELDPUT("BUCHART2", dbs::FieldValue(std::string("R"))) && payments->COMMIT() &&
                    payments->UNLOCK());
        payments->GOTOP();
    }
    std::vector<int> ran;
    QObject::connect(fees->menu(), &gui::Menu::command, [&](int id) { ran.push_back(id); });
    std::vector<std::string> opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened.push_back(modal->windowTitle().toStdString());
            modal->reject();
        }
    });
    closer.start(20);
    const std::pair<Qt::Key, const char*> letters[] = {
        {Qt::Key_E, "Bearbeiten : "}, {Qt::Key_S, nullptr}, {Qt::Key_X, nullptr}, {Qt::Key_K, nullptr},
        {Qt::Key_L, nullptr},          {Qt::Key_Udiaeresis, nullptr}, {Qt::Key_O, nullptr}};
    for (const auto& [letter, dialog] : letters) {
        SCOPED_TRACE(QKeySequence(letter).toString().toStdString());
        opened.clear();
        fees->searchEdit()->setFocus();
        QTest::keyClick(fees->searchEdit(), letter, Qt::AltModifier);
        QTest::qWait(100);
        EXPECT_EQ(ran, std::vector<int>{}) << "an entry of a closed menu ran";
        if (dialog) {
            (void)QTest::qWaitFor([&] { return !opened.empty(); }, test::kWindowPatienceMs);  // checked below
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_TRUE(opened.front().starts_with(dialog)) << opened.front();
        } else {
            EXPECT_TRUE(opened.empty()) << opened.front();
        }
        EXPECT_TRUE(fees->searchEdit()->text().isEmpty()) << "the letter was typed";
    }
}

TEST_F(TurnierStart, KeepsTheModesInVelmIniAndHandsThemToTheFeeCaptureWindow)
{
    ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
    {
        VELMTURNIERWINDOW window;
        ASSERT_TRUE(startTurnier(window));
        EXPECT_FALSE(window.LVORERFASSUNG());
        ASSERT_TRUE(window.dispatchCommand(command::kPreCaptureMode));
        EXPECT_TRUE(window.LVORERFASSUNG());
        EXPECT_EQ(entry(kPreCaptureEntry), "1");
        ASSERT_TRUE(window.dispatchCommand(command::kLateEntryMode));
        ASSERT_TRUE(window.dispatchCommand(command::kLateEntryMode));
        EXPECT_EQ(entry(kLateEntryEntry), "0");
    }
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    EXPECT_TRUE(window.LVORERFASSUNG());
    EXPECT_FALSE(window.LNACHERFASSUNG());
    EXPECT_TRUE(window.shellMenu()->itemAction(command::kPreCaptureMode)->isChecked());
    window.GELDERFASSUNG();
    ASSERT_NE(window.OGELD(), nullptr);
    EXPECT_TRUE(window.OGELD()->LVORERFASSUNG);
}

// "Datei" -> "Beenden" ends the program: the application's event loop returns (a watchdog
// would end it with another code).
TEST_F(TurnierStart, DateiBeendenEndsTheEventLoop)
{
    ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    QAction* exit = window.shellMenu()->itemAction(command::kExit);
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->text().startsWith("&Beenden")) << exit->text().toStdString();
    QTimer::singleShot(0, exit, &QAction::trigger);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { gui::Application::instance()->quit(7); });
    watchdog.start(10000);
    EXPECT_EQ(gui::Application::instance()->exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

// A folder "VelmTables sample" made, before Velm made an event active: the start goes on, and
// each command that works on the active event says there is none instead of opening a window
// whose every command fails or naming a table without its event.
TEST_F(TurnierStart, EveryEventCommandSaysThatNoEventIsActive)
{
    std::ostringstream out, err;
    ASSERT_EQ(tables::runTablesTool({"sample", dataFolder().string()}, out, err), 0) << err.str();
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    ASSERT_TRUE(window.state()._CVANUMMER.empty());
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();

    for (const int id : {command::kFeeCapture, command::kEntryFile, command::kComputeResults,
                         command::kDivision, command::kResultExport}) {
        SCOPED_TRACE(id);
        boxes.boxes.clear();
        ASSERT_TRUE(window.dispatchCommand(id));
        QApplication::processEvents();
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text, kNoActiveEventText);
        EXPECT_TRUE(window.children().empty());
    }
    EXPECT_EQ(window.OGELD(), nullptr);
}

TEST_F(TurnierStart, StopsOnADataFolderThatVelmIniNamesButIsMissing)
{
    const fs::path missing = root() / "elsewhere";
    ASSERT_TRUE(
        win::writePrivateProfileString("Datei", "DataFiles", missing.string(), programFolder() / "Velm.ini"));
    VELMTURNIERWINDOW window;
    EXPECT_FALSE(startTurnier(window));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace velm::turnier

namespace velm::turnier {
namespace {

// A small entry file: one jumping competition, one athlete with one horse.
constexpr const char* kEntryFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<HorseSport>
  <Generated SoftwareVersion="3.0"/>
  <Show FEIID="2026_CI_0002" TypeCode="CSI">
    <Event FEIID="2026_CI_0002_S_S_01" DisciplineCode="S" CategoryCode="S" Code="CSI1*" StartDate="2026-06-01">
      <Competition FEIID="2026_CI_0002_S_S_01_01" Name="Eroeffnung" ScheduleCompetitionNr="4"/>
      <AthleteEntry FEIID="10200001" Accepted="true">
        <HorseEntry FEIID="105XY01" Accepted="true"/>
      </AthleteEntry>
    </Event>
    <Athlete FEIID="10200001" FirstName="Lena" FamilyName="Berg" Gender="F" BirthDate="1995-01-01" CompetingFor="AUT"/>
    <Horse FEIID="105XY01" Name="Quinn" Gender="Female" BirthDate="2016-01-01"/>
  </Show>
</HorseSport>
)";

class TurnierEntryFile : public TurnierStart {};

TEST_F(TurnierEntryFile, NennungenReadsTheChosenFileThroughTheMappingDialogAndShowsTheStartPlaces)
{
    ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
    for (const char* name : {"PR", "PR1", "PF", "RT", "VAPR"})
        ASSERT_TRUE(data::tournament::createFromLayout(*data::tournament::findTable(name), dataFolder(),
                                                       shell::kSampleEventNumber)
                        .ok())
            << name;
    const fs::path file = root() / "nennung.xml";
    std::ofstream(file, std::ios::binary) << kEntryFile;

    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.resize(1200, 850);
    window.show();
    gui::StandardDialogHooks hooks;
    hooks.open = [&](const gui::FileDialogRequest&) { return gui::FileDialogAnswer{true, file.string()}; };
    const gui::StandardDialogHooks previous = gui::setStandardDialogHooks(hooks);
    // The mapping dialog comes up modal: the user confirms it as it stands.
    std::string header;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<exchange::COMPETTEST*>(QApplication::activeModalWidget())) {
            poll.stop();
            header = dialog->controlText("HEADER");
            dialog->SPEICHERN();
        }
    });
    poll.start();
    ASSERT_TRUE(window.dispatchCommand(command::kEntryFile));
    // The mapping dialog's hint is shown whole while it is open, and goes again.
    EXPECT_NE(window.statusMessage().find("Ihrer Dunaperfassung abweicht"), std::string::npos);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.statusMessage().empty(); }, 8000));

    EXPECT_NE(header.find("nennung.xml"), std::string::npos);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes.back().text.find("Startpl\xE4tze neu: 1"), std::string::npos)
        << boxes.boxes.back().text;
    auto* view = qobject_cast<exchange::STARTPLAETZE*>(window.mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(view, nullptr);
    // The window opens wide enough for every column and its caption, inside the main window.
    QCoreApplication::processEvents();
    const QMdiSubWindow* sub = window.mdiArea()->activeSubWindow();
    EXPECT_GE(view->grid().viewport()->width(), view->grid().horizontalHeader()->length());
    EXPECT_EQ(view->grid().horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(sub->width(), view->fontMetrics().horizontalAdvance(view->windowTitle()));
    EXPECT_GE(view->grid().viewport()->height(), 5 * view->grid().verticalHeader()->defaultSectionSize());
    for (int column = 0; column < view->grid().model()->columnCount(); ++column)
        EXPECT_GE(view->grid().columnWidth(column), view->grid().horizontalHeader()->sectionSizeHint(column));
    EXPECT_TRUE(window.mdiArea()->viewport()->rect().contains(sub->geometry()));
    view->server().GOTOP();
    EXPECT_EQ(view->server().LASTREC(), 1u);
    EXPECT_EQ(dbs::asText(view->server().FIELDGET("PRNUM")), "04");
    EXPECT_EQ(dbs::asText(view->server().FIELDGET("RPNR")), "F200001");

    // A second import shows its start places in the same window.
    poll.start();
    ASSERT_TRUE(window.dispatchCommand(command::kEntryFile));
    gui::setStandardDialogHooks(previous);
    int views = 0;
    for (gui::DataWindow* child : window.children())
        views += qobject_cast<exchange::STARTPLAETZE*>(child) != nullptr;
    EXPECT_EQ(views, 1);
    EXPECT_EQ(window.mdiArea()->activeSubWindow()->widget(), view);
}

}  // namespace
}  // namespace velm::turnier
