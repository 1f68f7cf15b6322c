// Every VelmTurnier window and command over a tournament table it cannot use as it would: one
// the system will not let it read (a file of mode 000), one it lets read but not write (mode
// 444) and a damaged one (its header counts more records than the file holds, so it opens
// for reading only). The window names the table and the reason in one box when it opens (a
// damaged table with "VelmTables repair" on its folder), and a command that writes the table
// is refused at once with a stop box naming them, before any dialog; one that reads it is
// refused so when the table cannot be read, and works from one that can only be read. A
// command is never silent: it acts (a dialog, a preview) or shows a message. A menu command
// is itself the write: it says so once and asks nothing. Tests run as root, whom file modes
// do not stop, so the OS gateway's test hook refuses the opens.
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

// How a window or command uses its table: writes it, or only reads it.
enum class Use { Writes, Reads };

struct Row {
    const char* window;  // and the command, as the user knows them
    const char* table;   // the table's file name in the data folder, whatever its case
    Use byWindow;        // how the window uses the table (a menu command: itself)
    Use byCommand;       // how the command the opener hands back uses it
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
    // Whether the payments cannot be listed: only when their own table cannot be read.
    bool paymentsUnreadable() const
    {
        return unusable() == Unusable::Unreadable &&
               rt::Upper(std::get<0>(GetParam()).table) == rt::Upper(std::string("S000000001SCH.DBF"));
    }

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

// The fee-capture window and one of its commands (none: the window only reads the table). The
// command is run also when the window could not list the payments.
Opener feeCaptureWith(void (tournament::GELDERFASSUNG::*command)())
{
    return [command](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
        QPointer<tournament::GELDERFASSUNG> window(t.feeCapture());
        if (!t.paymentsUnreadable()) {
            EXPECT_TRUE(window && window->OSRV() && !window->OSRV()->eof()) << "the payments are listed";
        }
        if (!window || !command)
            return {};
        return [window, command] { (window->*command)(); };
    };
}

// The payment dialog on the payer of the sample (changed, or a new one with nothing typed
// yet: the table is refused before the missing key is), and one of its commands.
Opener paymentWith(bool isNew, void (tournament::NENNDLG::*command)())
{
    return [isNew, command](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
        tournament::GELDERFASSUNG* window = t.feeCapture();  // names the table
        auto dialog = std::make_shared<tournament::NENNDLG>(window, t.turnier(), false);
        keep = dialog;
        if (isNew) {
            dialog->READDATANEU();
        } else {
            dialog->NRECNO = 1;
            dialog->READDATA();
        }
        return [dialog, command] { ((*dialog).*command)(); };
    };
}

// The fee list of the sample's rider, and one of its commands on its booking.
Opener feeListWith(void (tournament::GEBUEHRNENNER::*command)())
{
    return [command](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
        auto fees = std::make_shared<tournament::GEBUEHRNENNER>(nullptr, t.turnier(), tournament::fees::PaymentAnchor{2, "1234567", "0002"});
        keep = fees;
        if (t.unusable() != Unusable::Unreadable) {
            EXPECT_TRUE(fees->ODB() && !fees->ODB()->eof()) << "the bookings are listed";
        }
        return [fees, command] { ((*fees).*command)(); };
    };
}

// The split dialog of the sample's payer on the rider's row, and one of its commands.
Opener splitWith(void (tournament::AUFTEILUNGDLG::*command)())
{
    return [command](UnusableTables& t, std::shared_ptr<QObject>& keep) -> std::function<void()> {
        tournament::GELDERFASSUNG* window = t.feeCapture();  // names the table
        if (!window || !window->OSRV())
            return {};
        auto split = std::make_shared<tournament::AUFTEILUNGDLG>(window, t.turnier(), *window->OSRV());
        keep = split;
        split->SETDATAAUFTEILUNG();
        // The rider's row, below the payer's own.
        split->grid()->setCurrentIndex(split->grid()->model()->index(1, 1));
        return [split, command] { ((*split).*command)(); };
    };
}

using tournament::GELDERFASSUNG;

// clang-format off
const Row kRows[] = {
    {"Gelderfassung Neu", "S000000001SCH.DBF", Use::Writes, Use::Writes, feeCaptureWith(&GELDERFASSUNG::NENNERNEU)},
    {"Gelderfassung \xC4ndern", "S000000001SCH.DBF", Use::Writes, Use::Reads, feeCaptureWith(&GELDERFASSUNG::NENNEREDIT)},
    {"Gelderfassung L\xF6schen", "S000000001SCH.DBF", Use::Writes, Use::Writes, feeCaptureWith(&GELDERFASSUNG::NENNERDELETE)},
    {"Gelderfassung L\xF6schen", "S000000001NGB.DBF", Use::Writes, Use::Writes, feeCaptureWith(&GELDERFASSUNG::NENNERDELETE)},
    {"Gelderfassung Einnahme", "S000000001SCH.DBF", Use::Writes, Use::Writes, feeCaptureWith(&GELDERFASSUNG::KABUEINNAHME)},
    {"Gelderfassung Ausgabe", "S000000001SCH.DBF", Use::Writes, Use::Writes, feeCaptureWith(&GELDERFASSUNG::KABUAUSGABE)},
    {"Gelderfassung Druck", "S000000001SCH.DBF", Use::Writes, Use::Reads, feeCaptureWith(&GELDERFASSUNG::DRUCKKASSE)},
    {"Gelderfassung Bearbeiten", "S000000001SCH.DBF", Use::Writes, Use::Writes, feeCaptureWith(&GELDERFASSUNG::STARTEREDIT)},
    {"Gelderfassung Pr\xFC" "fung", "S000000001SCH.DBF", Use::Writes, Use::Writes, feeCaptureWith(&GELDERFASSUNG::PRUEFUNG)},
    {"Gelderfassung Globaler Kontoausgleich", "S000000001NGB.DBF", Use::Writes, Use::Writes,
     feeCaptureWith(&GELDERFASSUNG::DOGLOBALKONTO)},
    {"Gelderfassung Abrechnung alle Teilnehmer", "S000000001NGB.DBF", Use::Writes, Use::Writes,
     feeCaptureWith(&GELDERFASSUNG::DOALLEABRECHNUNG)},
    {"Gelderfassung Abrechnung Einzelteilnehmer", "S000000001SCH.DBF", Use::Writes, Use::Reads,
     feeCaptureWith(&GELDERFASSUNG::DOABRECHNUNG)},
    {"Gelderfassung Abrechnung Einzelteilnehmer", "S000000001NGB.DBF", Use::Writes, Use::Reads,
     feeCaptureWith(&GELDERFASSUNG::DOABRECHNUNG)},
    {"Gelderfassung \xDC" "bersichten", "S000000001SCH.DBF", Use::Writes, Use::Reads,
     feeCaptureWith(&GELDERFASSUNG::GUTLASTSCHRIFTEN)},
    {"Gelderfassung \xDC" "bersicht Bemerkungen", "S000000001SCH.DBF", Use::Writes, Use::Reads,
     feeCaptureWith(&GELDERFASSUNG::DOINFOGELD)},
    {"Gelderfassung Geldaufteilungsliste", "S000000001SCH.DBF", Use::Writes, Use::Reads,
     feeCaptureWith(&GELDERFASSUNG::DOAUFTEILUNGSLISTE)},
    {"Gelderfassung Scheckeinreicherliste", "S000000001SCH.DBF", Use::Writes, Use::Reads,
     feeCaptureWith(&GELDERFASSUNG::SCHECKEIN)},
    {"Gelderfassung Kwet - Statistik", "S000000001SCH.DBF", Use::Writes, Use::Reads, feeCaptureWith(&GELDERFASSUNG::GETKWETSTAT)},
    {"Gelderfassung Kwet - R\xFC" "cklastschriften", "S000000001SCH.DBF", Use::Writes, Use::Reads,
     feeCaptureWith(&GELDERFASSUNG::GETKWETRUECK)},
    {"Gelderfassung Pr\xFC" "fungsstatistik", "S000000001SCH.DBF", Use::Writes, Use::Reads,
     feeCaptureWith(&GELDERFASSUNG::PRUEFUNGSSTATISTIK)},
    {"Gelderfassung Pr\xFC" "fungsstatistik", "PR.DBF", Use::Reads, Use::Reads, feeCaptureWith(&GELDERFASSUNG::PRUEFUNGSSTATISTIK)},
    {"Gelderfassung", "S000000001GEB.DBF", Use::Reads, Use::Reads, feeCaptureWith(nullptr)},
    {"Gelderfassung", "PR.DBF", Use::Reads, Use::Reads, feeCaptureWith(nullptr)},
    {"Zahlungseingang \xC4ndern", "S000000001SCH.DBF", Use::Writes, Use::Writes,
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
    {"Zahlungseingang neu Direkte Geb\xFChren", "S000000001NGB.DBF", Use::Writes, Use::Writes,
     paymentWith(true, &tournament::NENNDLG::NENNERGEBUEHREN)},
    {"Zahlungseingang \xC4ndern Direkte Geb\xFChren", "S000000001NGB.DBF", Use::Writes, Use::Reads,
     paymentWith(false, &tournament::NENNDLG::NENNERGEBUEHREN)},
    {"Geb\xFChren Nenner/Starter Neu", "S000000001NGB.DBF", Use::Writes, Use::Writes, feeListWith(&tournament::GEBUEHRNENNER::NEU)},
    {"Geb\xFChren Nenner/Starter \xC4ndern", "S000000001NGB.DBF", Use::Writes, Use::Writes,
     feeListWith(&tournament::GEBUEHRNENNER::EDIT)},
    {"Geb\xFChren Nenner/Starter L\xF6schen", "S000000001NGB.DBF", Use::Writes, Use::Writes,
     feeListWith(&tournament::GEBUEHRNENNER::DEL)},
    {"Geldaufteilung Entfernen", "S000000001NGB.DBF", Use::Writes, Use::Writes, splitWith(&tournament::AUFTEILUNGDLG::DELETE)},
    {"Geldaufteilung Geb\xFChren", "S000000001NGB.DBF", Use::Writes, Use::Reads,
     splitWith(&tournament::AUFTEILUNGDLG::NENNERGEBUEHREN)},
    {"Nennungsdatei einlesen", "PR.DBF", Use::Writes, Use::Writes, command(command::kEntryFile)},
    {"Nennungsdatei einlesen", "S000000001PF.DBF", Use::Writes, Use::Writes, command(command::kEntryFile)},
    {"Nennungsdatei einlesen", "S000000001RT.DBF", Use::Writes, Use::Writes, command(command::kEntryFile)},
    {"Nennungsdatei einlesen", "S000000001vapr.dbf", Use::Writes, Use::Writes, command(command::kEntryFile)},
    {"Ergebnisse berechnen", "S000000001vapr.dbf", Use::Writes, Use::Writes, resultCommand(command::kComputeResults)},
    {"Teilung nach Leistung", "S000000001vapr.dbf", Use::Writes, Use::Writes, resultCommand(command::kDivision)},
    {"Startpl\xE4tze der Nennungsdatei", "S000000001vapr.dbf", Use::Reads, Use::Reads,
     [](UnusableTables& t, std::shared_ptr<QObject>&) -> std::function<void()> {
         t.turnier().showStartPlaces();
         return {};
     }},
};
// clang-format on

TEST_P(UnusableTables, NamesTheTableAndTheReasonWhenItOpensAndRefusesAtOnceWhatCannotServe)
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
    auto refusesTheTable = [&](std::size_t from) {
        for (std::size_t i = from; i < boxes.boxes.size(); ++i)
            if (rt::Upper(boxes.boxes[i].text).find(rt::Upper(name)) != std::string::npos &&
                boxes.boxes[i].icon == gui::MsgIcon::Stop)
                return true;
        return false;
    };

    std::shared_ptr<QObject> keep;
    const std::function<void()> command = row.open(*this, keep);
    const bool servesAsItIs = unusable == Unusable::ReadOnly && row.byWindow == Use::Reads;
    if (servesAsItIs) {
        for (const auto& box : boxes.boxes)
            EXPECT_TRUE(rt::Upper(box.text).find(rt::Upper(name)) == std::string::npos &&
                        box.icon != gui::MsgIcon::Stop)
                << "a table that is only read serves as it is:\n" << boxes.captionsAndTexts();
    } else {
        ASSERT_EQ(notices().size(), 1u) << "one box when the window opens:\n" << boxes.captionsAndTexts();
        EXPECT_TRUE(names(notices()[0])) << notices()[0].text;
    }
    if (!command)
        return;

    const std::size_t boxesBefore = boxes.boxes.size();
    const std::size_t noticesBefore = notices().size();
    test::DialogCloser dialogs;
    command();
    QApplication::processEvents();
    const bool acted = dialogs.opened > 0 || turnier().reports().openPreview() != nullptr;
    EXPECT_TRUE(acted || boxes.boxes.size() > boxesBefore)
        << "every command acts or shows a message:\n" << boxes.captionsAndTexts();
    const bool refusedAtOnce =
        row.byCommand == Use::Writes || (row.byCommand == Use::Reads && unusable == Unusable::Unreadable);
    if (refusedAtOnce) {
        EXPECT_EQ(dialogs.opened, 0) << "refused before any dialog";
        EXPECT_EQ(boxes.boxes.size(), notices().size()) << "nothing is asked:\n" << boxes.captionsAndTexts();
        ASSERT_EQ(notices().size(), noticesBefore + 1) << boxes.captionsAndTexts();
        EXPECT_TRUE(names(notices().back())) << notices().back().text;
        EXPECT_EQ(notices().back().icon, gui::MsgIcon::Stop);
    } else if (unusable == Unusable::ReadOnly) {
        EXPECT_FALSE(refusesTheTable(boxesBefore))
            << "a command that only reads the table works from it:\n" << boxes.captionsAndTexts();
    }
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
