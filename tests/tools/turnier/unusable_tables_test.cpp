// Every VelmTurnier window and command over a tournament table it cannot use as it would: one
// the system will not let it read (a file of mode 000), one it lets read but not write (mode
// 444) and a damaged one (its header counts more records than the file holds, so it opens
// for reading only). The window names the table and the reason in one box when it opens (a
// damaged table with "VelmTables repair" on its folder), and a write command is refused at
// once with a stop box naming them, before any dialog. A window that only reads a table works
// from one that can only be read and says nothing of it. A command is itself the write: it
// says so once and asks nothing. Tests run as root, whom file modes do not stop, so the OS
// gateway's test hook refuses the opens.
#include "support/tournament_rows.h"
#include "turnier/turnier_window.h"

#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "support/box_recorder.h"
#include "support/dialog_closer.h"
#include "support/refused_open.h"
#include "toolkit/browse_grid.h"
#include "toolkit/search_term_dialogs.h"
#include "tournament/aufteilungdlg.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/gelderfassung.h"
#include "tournament/nenndlg.h"
#include "turnier/turnier_menu.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

// Its own namespace: the test programs are built as unity files, where unnamed namespaces meet.
namespace velm::turnier::unusable_tables {
namespace {

namespace fs = std::filesystem;

enum class Unusable { Unreadable, ReadOnly, Damaged };

class UnusableTables;

// What a row does: opens its window (kept alive in `keep`) and hands back its write command,
// or none when the window writes nothing, closed itself, or is a command that ran.
using Opener = std::function<std::function<void()>(UnusableTables& test, std::shared_ptr<QObject>& keep)>;

struct Row {
    const char* window;  // as the user knows it
    const char* table;   // the table's file name in the data folder, whatever its case
    bool writes;         // the window writes the table (else it only reads it)
    Opener open;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.window << " / " << row.table;
}

using Fields = std::map<std::string, std::string>;

class UnusableTables : public TurnierFolders, public ::testing::WithParamInterface<std::tuple<Row, Unusable>> {
public:
    VELMTURNIERWINDOW& turnier() { return *window_; }
    tournament::GELDERFASSUNG* feeCapture()
    {
        window_->GELDERFASSUNG();
        QApplication::processEvents();
        return window_->OGELD();
    }
    Unusable unusable() const { return std::get<1>(GetParam()); }

protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withSampleFolder());
        window_ = std::make_unique<VELMTURNIERWINDOW>();
        ASSERT_TRUE(startTurnier(*window_));
        window_->state().CREPORTPATH = builtReportFolder().string();
        window_->show();
        // A payer whose cheque is split onto a rider, and a fee booked to the rider.
        add("SCHECK", {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"NAME", "Zahler,Zoe"},
                       {"SUCHNAME", "ZAHLER,ZOE"}, {"BUCHART", "N"}, {"BUCHART2", "R"}, {"SCHECK", "150"},
                       {"BUKEY", "0001V000001"}});
        add("SCHECK", {{"RPNR", "1234567"}, {"ARPNR", "V000001"}, {"NAME", "Zeta,Zora"},
                       {"SUCHNAME", "ZETA,ZORA"}, {"BUCHART", "R"}, {"BUCHART2", "R"}, {"SCHECK", "100"},
                       {"BUKEY", "00021234567"}});
        add("NENNGB", {{"RPNR", "1234567"}, {"GEBSCHL", "PB00"}, {"GEBART", "Pferdebox"}, {"ANZAHL", "1"},
                       {"GEBDM", "35.5"}, {"BUKEY", "00021234567"}});
    }

    void TearDown() override
    {
        if (window_) {
            window_->reports().endPreviews();
        }
        window_.reset();
        TurnierFolders::TearDown();
    }

    void add(const char* className, const Fields& row)
    {
        tournament::fees::test::addRow(window_->dataHost(), className, row);
    }

    // The table's file in the data folder, found without regard to case.
    fs::path tableFile(std::string_view name) const
    {
        for (const auto& entry : fs::directory_iterator(dataFolder()))
            if (rt::Upper(entry.path().filename().string()) == rt::Upper(std::string(name)))
                return entry.path();
        ADD_FAILURE() << name << " is not in the data folder";
        return {};
    }

    // Its header counts fifty records more than the file holds: the table opens for reading
    // only, marked damaged.
    void damage(const fs::path& table)
    {
        std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
        unsigned char count[4] = {};
        file.seekg(4);
        file.read(reinterpret_cast<char*>(count), 4);
        count[0] = static_cast<unsigned char>(count[0] + 50);
        file.seekp(4);
        file.write(reinterpret_cast<const char*>(count), 4);
    }

    test::BoxRecorder boxes;  // from the start on: the sample event is announced
    std::unique_ptr<VELMTURNIERWINDOW> window_;
};

// A command of the menu bar, run with every dialog it opens closed: it is itself the write.
Opener command(int id)
{
    return [id](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
        test::DialogCloser dialogs;
        EXPECT_TRUE(t.turnier().dispatchCommand(id));
        EXPECT_EQ(dialogs.opened, 0) << "refused before any dialog";
        return {};
    };
}

// A result command on the sample's competition 5: the competition it asks for is answered (it
// may ask before it looks at its tables); nothing more is asked.
Opener resultCommand(int id)
{
    return [id](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
        int further = 0;
        QTimer poll;
        poll.callOnTimeout([&further] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* competition = qobject_cast<toolkit::SUCHDLG*>(modal)) {
                competition->SETSUCHWERT("5");
                competition->OK();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                ++further;
                dialog->reject();
            }
        });
        poll.start(10);
        EXPECT_TRUE(t.turnier().dispatchCommand(id));
        EXPECT_EQ(further, 0) << "nothing is asked after the competition";
        return {};
    };
}

// The fee-capture window and one of its commands (none: the window only reads the table).
Opener feeCaptureWith(void (tournament::GELDERFASSUNG::*write)())
{
    return [write](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
        QPointer<tournament::GELDERFASSUNG> window(t.feeCapture());
        if (t.unusable() != Unusable::Unreadable)
            EXPECT_TRUE(window && window->OSRV() && !window->OSRV()->eof()) << "the payments are listed";
        if (!window || !window->OSRV() || !write)
            return {};
        return [window, write] { (window->*write)(); };
    };
}

const Row kRows[] = {
    {"Gelderfassung Neu", "S000000001SCH.DBF", true, feeCaptureWith(&tournament::GELDERFASSUNG::NENNERNEU)},
    {"Gelderfassung Einnahme", "S000000001SCH.DBF", true,
     feeCaptureWith(&tournament::GELDERFASSUNG::KABUEINNAHME)},
    {"Gelderfassung Ausgabe", "S000000001SCH.DBF", true, feeCaptureWith(&tournament::GELDERFASSUNG::KABUAUSGABE)},
    {"Gelderfassung Bearbeiten", "S000000001SCH.DBF", true,
     feeCaptureWith(&tournament::GELDERFASSUNG::STARTEREDIT)},
    {"Gelderfassung Pr\xFC" "fung", "S000000001SCH.DBF", true,
     feeCaptureWith(&tournament::GELDERFASSUNG::PRUEFUNG)},
    {"Gelderfassung Globaler Kontoausgleich", "S000000001NGB.DBF", true,
     feeCaptureWith(&tournament::GELDERFASSUNG::DOGLOBALKONTO)},
    {"Gelderfassung Abrechnung alle Teilnehmer", "S000000001NGB.DBF", true,
     feeCaptureWith(&tournament::GELDERFASSUNG::DOALLEABRECHNUNG)},
    {"Gelderfassung", "S000000001GEB.DBF", false, feeCaptureWith(nullptr)},
    {"Gelderfassung", "PR.DBF", false, feeCaptureWith(nullptr)},
    {"Zahlungseingang \xC4ndern", "S000000001SCH.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         // The payment is shown as it is stored, without "Speichern" and without a word.
         tournament::GELDERFASSUNG* window = t.feeCapture();  // names the table
         if (!window || !window->OSRV())
             return {};
         auto dialog = std::make_shared<tournament::NENNDLG>(window, t.turnier(), false);
         keep = dialog;
         dialog->NRECNO = window->OSRV()->RECNO();
         dialog->READDATA();
         EXPECT_EQ(dialog->controlText("NAME"), "Zahler,Zoe");
         EXPECT_TRUE(dialog->control("SPEICHERN")->isHidden());
         return {};
     }},
    {"Zahlungseingang Direkte Geb\xFChren", "S000000001NGB.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         tournament::GELDERFASSUNG* window = t.feeCapture();  // names the table
         auto dialog = std::make_shared<tournament::NENNDLG>(window, t.turnier(), false);
         keep = dialog;
         dialog->READDATANEU();
         dialog->setControlText("RPNR", "V000002");
         dialog->setControlText("NAME", "Neu,Nina");
         dialog->setControlText("BAR", "10");
         return [dialog] { dialog->NENNERGEBUEHREN(); };
     }},
    {"Geb\xFChren Nenner/Starter", "S000000001NGB.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         auto fees = std::make_shared<tournament::GEBUEHRNENNER>(nullptr, t.turnier(), "1234567", "0002");
         keep = fees;
         if (t.unusable() != Unusable::Unreadable)
             EXPECT_TRUE(fees->ODB() && !fees->ODB()->eof()) << "the bookings are listed";
         if (!fees->ODB())
             return {};
         return [fees] { fees->NEU(); };
     }},
    {"Geldaufteilung Entfernen", "S000000001NGB.DBF", true,
     [](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
         tournament::GELDERFASSUNG* window = t.feeCapture();  // names the table
         if (!window || !window->OSRV())
             return {};
         auto split = std::make_shared<tournament::AUFTEILUNGDLG>(window, t.turnier(), *window->OSRV());
         keep = split;
         split->SETDATAAUFTEILUNG();
         // The rider's row, below the payer's own.
         split->grid()->setCurrentIndex(split->grid()->model()->index(1, 1));
         return [split] { split->DELETE(); };
     }},
    {"Nennungsdatei einlesen", "PR.DBF", true, command(command::kEntryFile)},
    {"Nennungsdatei einlesen", "S000000001PF.DBF", true, command(command::kEntryFile)},
    {"Nennungsdatei einlesen", "S000000001RT.DBF", true, command(command::kEntryFile)},
    {"Nennungsdatei einlesen", "S000000001vapr.dbf", true, command(command::kEntryFile)},
    {"Ergebnisse berechnen", "S000000001vapr.dbf", true, resultCommand(command::kComputeResults)},
    {"Teilung nach Leistung", "S000000001vapr.dbf", true, resultCommand(command::kDivision)},
    {"Startpl\xE4tze der Nennungsdatei", "S000000001vapr.dbf", false,
     [](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
         t.turnier().showStartPlaces();
         return {};
     }},
};

TEST_P(UnusableTables, NamesTheTableAndTheReasonWhenItOpensAndRefusesAWriteAtOnce)
{
    const auto& [row, unusable] = GetParam();
    const fs::path file = tableFile(row.table);
    ASSERT_FALSE(file.empty());
    const std::string name = file.filename().string();
    std::optional<test::RefusedOpen> refused;
    if (unusable == Unusable::Damaged)
        damage(file);
    else
        refused.emplace(rt::Upper(name),
                        unusable == Unusable::Unreadable ? rt::FileOp::Open : rt::FileOp::OpenForWrite,
                        dataFolder());
    std::optional<rt::ScopedFaultInjector> faults;
    if (refused)
        faults.emplace(*refused);
    const std::string reason =
        unusable == Unusable::Damaged
            ? "VelmTables repair " + fs::absolute(dataFolder()).string()
            : std::string("keine Berechtigung (Zugriff verweigert)");
    // The table, whatever the case of its name, and the reason, in one box.
    auto names = [&](const gui::MessageBoxRequest& box) {
        return rt::Upper(box.text).find(rt::Upper(name)) != std::string::npos &&
               box.text.find(reason) != std::string::npos;
    };
    boxes.boxes.clear();
    auto notices = [this] {
        std::vector<gui::MessageBoxRequest> said;
        for (const auto& box : boxes.boxes)
            if (box.buttons != gui::MsgButtons::YesNo)
                said.push_back(box);
        return said;
    };

    std::shared_ptr<QObject> keep;
    const std::function<void()> write = row.open(*this, keep);
    if (unusable == Unusable::ReadOnly && !row.writes) {
        for (const auto& box : boxes.boxes)
            EXPECT_TRUE(rt::Upper(box.text).find(rt::Upper(name)) == std::string::npos &&
                        box.icon != gui::MsgIcon::Stop)
                << "a table that is only read serves as it is:\n" << boxes.captionsAndTexts();
        return;
    }
    ASSERT_EQ(notices().size(), 1u) << "one box when the window opens:\n" << boxes.captionsAndTexts();
    EXPECT_TRUE(names(notices()[0])) << notices()[0].text;
    if (!write)
        return;
    test::DialogCloser dialogs;
    write();
    EXPECT_EQ(dialogs.opened, 0) << "the write is refused before any dialog";
    EXPECT_EQ(boxes.boxes.size(), notices().size()) << "nothing is asked:\n" << boxes.captionsAndTexts();
    ASSERT_EQ(notices().size(), 2u) << boxes.captionsAndTexts();
    EXPECT_TRUE(names(notices()[1])) << notices()[1].text;
    EXPECT_EQ(notices()[1].icon, gui::MsgIcon::Stop);
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<Row, Unusable>>& info)
{
    const Row& row = std::get<0>(info.param);
    std::string name;
    for (const char* part : {row.window, row.table})
        for (const char* c = part; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
    switch (std::get<1>(info.param)) {
    case Unusable::Unreadable: return name + "Unreadable";
    case Unusable::ReadOnly: return name + "ReadOnly";
    case Unusable::Damaged: return name + "Damaged";
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, UnusableTables,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values(Unusable::Unreadable, Unusable::ReadOnly,
                                                              Unusable::Damaged)),
                         rowName);

}  // namespace
}  // namespace velm::turnier::unusable_tables
