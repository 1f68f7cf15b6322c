// While a progress window shows that a command is at work, the program's other windows stay
// usable: a key typed into another child window of the main window, or into another window,
// acts there at once and is not held for the command's end. Keys typed into the command's own
// window are held as ever and come once it is done. Real key strokes and clicks on an X
// server without a window manager.

#include "platform/gui/gui_test_app.h"
#include "platform/gui/keys_typed_ahead.h"
#include "support/real_keys.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <memory>

namespace velm::test {
namespace {

// A main window with two child windows, each with a field, and a window of its own with a
// field; F5 in the first child window runs a search that shows its progress until told to end.
class SearchingOffice {
public:
    SearchingOffice()
    {
        main.resize(800, 500);
        main.move(0, 0);
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        searchField = childWithField(*area, "Suche", QPoint(0, 0));
        otherChildField = childWithField(*area, "Liste", QPoint(400, 0));
        notes.setWindowTitle(QStringLiteral("Notizen"));
        notes.setParent(&main, Qt::Window);
        notes.resize(300, 100);
        notes.move(850, 0);
        notesField = new QLineEdit(&notes);
        (new QVBoxLayout(&notes))->addWidget(notesField);
        auto* search = new QAction(&main);
        search->setShortcut(QKeySequence(Qt::Key_F5));
        QObject::connect(search, &QAction::triggered, &main, [this] { runSearch(); });
        main.addAction(search);
    }

    void show()
    {
        notes.show();
        main.show();
        main.activateWindow();
        searchField->setFocus();
    }

    // Shows the progress as the program's progress windows do (modeless, marked as a wait
    // window) and lets the events run until told to end.
    void runSearch()
    {
        QDialog progress(&main);
        gui::markAsWaitWindow(progress);
        progress.setWindowTitle(QStringLiteral("Suche"));
        (new QVBoxLayout(&progress))->addWidget(new QLabel(QStringLiteral("Pr\u00fcfe S\u00e4tze..."), &progress));
        progress.move(300, 300);
        progress.show();
        searching = true;
        QElapsedTimer running;
        running.start();
        while (!endSearch && running.elapsed() < 3 * kRealKeyPatienceMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        searching = false;
        ++searches;
    }

    QMainWindow main;
    QWidget notes;
    QLineEdit* searchField = nullptr;
    QLineEdit* otherChildField = nullptr;
    QLineEdit* notesField = nullptr;
    bool searching = false;
    bool endSearch = false;
    int searches = 0;

private:
    static QLineEdit* childWithField(QMdiArea& area, const char* title, QPoint at)
    {
        auto* child = new QWidget;
        child->setWindowTitle(QString::fromLatin1(title));
        auto* field = new QLineEdit(child);
        (new QVBoxLayout(child))->addWidget(field);
        QMdiSubWindow* sub = area.addSubWindow(child);
        sub->resize(380, 150);
        sub->move(at);
        sub->show();
        return field;
    }
};

// The user takes up the window of `field` while the progress has the keyboard: the window
// system gives the window the keyboard (as a window manager does on a click), and the click
// puts the focus into the field.
bool takeUp(const QWidget& field)
{
    return runXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                       QString::number(field.window()->winId())}) &&
           clickRealMouse(field);
}

struct OtherWindow {
    const char* name;
    QLineEdit* SearchingOffice::*field;
};

void PrintTo(const OtherWindow& other, std::ostream* out)
{
    *out << other.name;
}

class KeysDuringProgress : public ::testing::TestWithParam<OtherWindow> {
protected:
    void SetUp() override
    {
        guiApplication();
        ASSERT_TRUE(parkPointer());
        office = std::make_unique<SearchingOffice>();
        office->show();
    }
    void TearDown() override
    {
        office->endSearch = true;
        office.reset();
        EXPECT_TRUE(parkPointer());
    }

    std::unique_ptr<SearchingOffice> office;
};

TEST_P(KeysDuringProgress, AnotherWindowTakesKeysWhileTheProgressRuns)
{
    QLineEdit* other = office.get()->*GetParam().field;
    KeyRoad road({
        {"the search field has the keyboard", [this] { return holdsTheKeyboard(office->searchField); }, {"F5"}},
        {"the progress shows", [this] { return office->searching; }, {},
         [other] { return takeUp(*other); }},
        {"the other window's field has the keyboard", [other] { return holdsTheKeyboard(other); }, {"x", "y"}},
        {"the keys reach it while the progress still runs",
         [this, other] { return other->text() == QStringLiteral("xy") && office->searching; }, {},
         [this] { return takeUp(*office->searchField); }},
        {"the search field has the keyboard again", [this] { return holdsTheKeyboard(office->searchField); },
         {"a", "b"}},
        {"the keys typed into the search's own window wait for its end",
         [this] {
             const bool waiting = office->searching && office->searchField->text().isEmpty();
             if (waiting)
                 QTimer::singleShot(300, [this] { office->endSearch = true; });
             return waiting;
         },
         {}},
        {"the search has ended and its window took the keys",
         [this] { return office->searches == 1 && office->searchField->text() == QStringLiteral("ab"); }, {}},
    });
    const bool passed = road.run();
    ASSERT_TRUE(passed) << road.failure() << "; other field \"" << other->text().toStdString() << "\", search field \""
                        << office->searchField->text().toStdString() << "\"";
    EXPECT_EQ(other->text().toStdString(), "xy");
}

INSTANTIATE_TEST_SUITE_P(Windows, KeysDuringProgress,
                         ::testing::Values(OtherWindow{"AnotherChildWindow", &SearchingOffice::otherChildField},
                                           OtherWindow{"AnotherWindow", &SearchingOffice::notesField}),
                         [](const ::testing::TestParamInfo<OtherWindow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velm::test
