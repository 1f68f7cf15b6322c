// The fee-capture window on a fresh data folder: it makes the event's fee tables, lists the
// payments table's records by name and positions the list as a name is typed into "Suchen".
#include "tournament/gelderfassung.h"

#include "data/text_helpers.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/application.h"
#include "platform/gui/data_grid.h"
#include "platform/runtime/settings.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"
#include "toolkit/edit_owner.h"
#include "tournament/fee_capture_host.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace velm::tournament {
namespace {

constexpr std::string_view kEvent = "S000000001";

void guiApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "velm-tournament-test";
    static char* argv[] = {name, nullptr};
    static auto* application = new gui::Application(argc, argv);
    (void)application;
}

class TestHost : public FeeCaptureHost {
public:
    explicit TestHost(std::filesystem::path folder) : data_(std::move(folder), std::string(kEvent)) {}
    const data::DataHost& dataHost() const override { return data_; }
    bool LVORERFASSUNG() const override { return preCapture; }
    bool LNACHERFASSUNG() const override { return false; }
    bool LLATEENTRY() const override { return false; }
    std::string reportFolder() const override { return {}; }
    bool preCapture = false;

private:
    data::FixedDataHost data_;
};

class FeeCaptureWindow : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        guiApplication();
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        std::filesystem::create_directories(dataFolder());
    }

    std::filesystem::path tablePath(std::string_view className) const
    {
        return *data::tournament::pathIn(*data::tournament::findTable(className), dataFolder(), kEvent);
    }

    void addPayment(const char* key, const char* name, const char* kind)
    {
        dbs::DbServer payments(dbs::OpenSpec{tablePath("SCHECK"), true, false});
        ASSERT_TRUE(payments.APPEND()) << payments.STATUS();
        payments.FIELDPUT("RPNR", dbs::FieldValue(std::string(key)));
        payments.FIELDPUT("NAME", dbs::FieldValue(std::string(name)));
        payments.FIELDPUT("SUCHNAME", dbs::FieldValue(data::MAKESUCHNAME(name)));
        payments.FIELDPUT("BUCHART", dbs::FieldValue(std::string(kind)));
        payments.COMMIT();
        payments.UNLOCK();
    }

    test::BoxRecorder boxes;
};

TEST_F(FeeCaptureWindow, MakesTheFeeTablesOfAnEmptyFolder)
{
    TestHost host(dataFolder());
    host.preCapture = true;
    GELDERFASSUNG window(host);
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_NE(window.OSRV(), nullptr);
    EXPECT_TRUE(window.LVORERFASSUNG);
    for (const char* table : {"GST", "SCHECK", "NENNGB", "PR"})
        EXPECT_TRUE(std::filesystem::exists(tablePath(table))) << table;
    // The catalogue got its fifteen default rows.
    dbs::DbServer catalogue(dbs::OpenSpec{tablePath("GST"), true, true});
    EXPECT_EQ(catalogue.LASTREC(), 15u);
}

TEST_F(FeeCaptureWindow, ListsThePayersAndFindsThemAsANameIsTyped)
{
    {
        TestHost host(dataFolder());
        GELDERFASSUNG first(host);  // makes the tables
    }
    addPayment("V000001", "Zander", "N");
    addPayment("1111111", "M\xFCller", "N");
    addPayment("2222222", "Mayer", "R");
    addPayment("V000002", "Abel", "N");

    TestHost host(dataFolder());
    GELDERFASSUNG window(host);
    window.show();
    gui::DataGrid* grid = window.payersGrid();
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString().trimmed(), "Abel");
    EXPECT_EQ(grid->model()->index(2, 0).data().toString().trimmed(), "N");

    std::vector<unsigned> beeps;
    const toolkit::BeepHook previous = toolkit::setBeepHook([&](unsigned sound) { beeps.push_back(sound); });
    // "mü" as typed: the umlaut comes as a key event carrying its text.
    QTest::keyClicks(window.searchEdit(), "m");
    QKeyEvent umlaut(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xC3\xBC"));
    QApplication::sendEvent(window.searchEdit(), &umlaut);
    EXPECT_EQ(window.searchEdit()->text(), QString::fromUtf8("m\xC3\xBC"));
    EXPECT_EQ(dbs::asText(window.OSRV()->FIELDGET("NAME")).substr(0, 6), "M\xFCller");
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(beeps.empty());
    // A name nobody has: a beep, and the list goes to its top.
    QTest::keyClicks(window.searchEdit(), "x");
    EXPECT_EQ(beeps, std::vector<unsigned>{toolkit::kSimpleBeep});
    EXPECT_EQ(grid->currentIndex().row(), 0);
    toolkit::setBeepHook(previous);
    EXPECT_EQ(window.searchEdit()->maxLength(), kSearchLength);
}

}  // namespace
}  // namespace velm::tournament
