// Every table of the data folder in every state a start leaves it held back in: a table of an
// older layout whose adaptation the user declined ("Nein"), the same without its index file
// (the header still naming it, as a copy that left it behind has, or not naming it), a damaged
// table whose repair the user declined or that could not be made (another station held it),
// and a table another station held while the start ran. After that start, a day's commands
// run: the windows that write the table with their write commands, the participant dialog,
// the archive's deletion, the print, the report file, the backup, the restore, a table opened
// by hand, the activation and the reorganisation. Through all of them the table stays byte for
// byte, no index file is written for it, and each window that would write it names it.

#include "data/apr.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "events/activation.h"
#include "events/event_backup.h"
#include "events/event_list.h"
#include "events/event_restore.h"
#include "exams/result_window.h"
#include "older_tables.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/strings.h"
#include "refused_table_rows.h"
#include "result_window_entry.h"
#include "shell/exchange_services.h"
#include "shell/reorganisation.h"
#include "shell/table_window.h"
#include "support/dialog_closer.h"
#include "support/table_damages.h"
#include "velm_windows.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velm::shell::held_sweep {
namespace {

namespace fs = std::filesystem;

using test::BoxRecorder;
using test::DialogCloser;
using test::keepNew;

enum class State {
    OlderLayout,        // "Nein" to the adaptation, its index file in place
    OlderIndexMarked,   // the same without its index file, its header still naming it
    OlderIndexAbsent,   // the same without its index file, its header not naming one
    RepairDeclined,     // its header counting more records than the file holds, "Nein" to the repair
    RepairNotMade,      // the same, "Ja" to the repair, which another station's use prevents
    HeldElsewhere,      // another station held it for itself while the start ran
};

// A table of the data folder and the state the start leaves it in.
struct HeldState {
    const char* table;
    State state;
};

struct Case {
    std::vector<HeldState> tables;
    std::string name;
};

std::string stateName(State state)
{
    switch (state) {
    case State::OlderLayout: return "OlderLayout";
    case State::OlderIndexMarked: return "OlderIndexMarked";
    case State::OlderIndexAbsent: return "OlderIndexAbsent";
    case State::RepairDeclined: return "RepairDeclined";
    case State::RepairNotMade: return "RepairNotMade";
    case State::HeldElsewhere: return "HeldElsewhere";
    }
    return {};
}

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The results table as an older release left it: no FELD12, a seven-digit club number.
dbs::TableLayout olderResultsLayout()
{
    return test::olderLayoutOf(data::APR::LAYOUT(), {"FELD12"}, {{"VNUMMER", 7}});
}

// The older layout of each table an older release left.
struct OlderLayout {
    const char* table;
    dbs::TableLayout (*layout)();
};
const OlderLayout kOlderLayouts[] = {
    {"RICHTER.DBF", &test::olderJudgesLayout},   {"QMSTAMM.DBF", &test::olderEvents},
    {"APRSTAMM.DBF", &test::olderExamsLayout},   {"Abztyp.dbf", &test::olderBadgeTypes},
    {"QMSTAMMLOC.DBF", &test::olderActiveEvent}, {"QMARCHIV.DBF", &test::olderArchiveLayout},
    {"S000000001APR.DBF", &olderResultsLayout},
};

dbs::TableLayout olderLayoutOf(const std::string& table)
{
    for (const OlderLayout& older : kOlderLayouts)
        if (rt::Upper(older.table) == rt::Upper(table))
            return older.layout();
    ADD_FAILURE() << table << " has no older layout";
    return {};
}

// Makes the table's header count one record more than its file holds.
void countTooHigh(const fs::path& table)
{
    ASSERT_NO_FATAL_FAILURE(test::spoilTable(table, test::TableDamage::CountTooHigh));
}

bool asksForRepair(const gui::MessageBoxRequest& box)
{
    return box.text.find("repariert werden") != std::string::npos;
}

bool asksForAdaptation(const gui::MessageBoxRequest& box)
{
    return box.text.starts_with(kUpgradeQuestion);
}

class HeldTablesSweep;

// A command of the day: what it does, and whether its window (or the command itself) writes
// the held table and so has to name it.
struct Command {
    const char* name;
    std::vector<const char*> writes;  // the tables it writes, whatever the case of their names
    std::function<void(HeldTablesSweep& test, std::shared_ptr<QObject>& keep)> run;
    bool runsCheck = false;  // it ends with the start-up check, which takes the tables in hand anew
};

class HeldTablesSweep : public VelmWindowCommands, public ::testing::WithParamInterface<Case> {
public:
    fs::path archive() const { return root() / "Stick" / "S000000002.zip"; }
    fs::path reportFolder() const { return root() / "Meldedatei"; }
    // The first held table: the one a table window opens by hand.
    const fs::path& heldTable() const { return held.front().path; }

protected:
    void SetUp() override
    {
        VelmWindowCommands::SetUp();
        fs::create_directories(window->backupFolder());
        fs::create_directories(reportFolder());
        ASSERT_NO_FATAL_FAILURE(addRows());
        {
            // A backup of a second event to restore later, made while every table is sound,
            // with the packer the program folder holds; the event is deleted since.
            const char* bin = std::getenv("VELM_TEST_BIN");
            ASSERT_NE(bin, nullptr);
            fs::create_directories(programFolder());
            fs::create_symlink(fs::path(bin) / "VelmZip", programFolder() / "VelmZip");
            window->_CAPPLPATH = programFolder().string() + "/";
            BoxRecorder boxes;
            fs::create_directories(archive().parent_path());
            data::VASTAMM events(window->dataHost());
            ASSERT_TRUE(events.APPEND());
            ASSERT_TRUE(events.VANUM("S000000002") && events.VABEZ("Zweite Veranstaltung") && events.COMMIT() &&
                        events.UNLOCK());
            const std::uint32_t second = events.RECNO();
            events.CLOSE();
            ASSERT_TRUE(events::DOEXPORT(*window, "S000000002", archive().string())) << boxes.captionsAndTexts();
            data::VASTAMM again(window->dataHost());
            ASSERT_TRUE(again.GOTO(second) && again.RLOCK() && again.DELETE() && again.COMMIT() && again.UNLOCK());
        }
        for (const HeldState& table : GetParam().tables) {
            Held& one = held.emplace_back();
            one.path = test::fileIn(dataFolder(), table.table);
            one.state = table.state;
            ASSERT_FALSE(one.path.empty()) << table.table << " is not in the data folder";
            ASSERT_NO_FATAL_FAILURE(bringIntoState(one));
            one.index = test::fileIn(dataFolder(), one.path.stem().string() + ".cdx");
            one.bytes = test::readBytes(one.path);
            one.indexBytes = one.index.empty() ? std::string() : test::readBytes(one.index);
        }
    }

    // Rows in the tables the day's commands work on: two participants of the sample's first
    // exam without an identifier and with seven-digit club numbers (as an older release left
    // them), a person in the archive, a judge.
    void addRows()
    {
        const data::DataHost& host = window->dataHost();
        {
            data::APR results(host);
            for (const auto& [surname, club] : {std::pair{"Alt", "2222222"}, std::pair{"Berg", "3333333"}}) {
                ASSERT_TRUE(results.APPEND());
                ASSERT_TRUE(results.VANUM("S000000001") && results.PRNUM("001") && results.ID("0000000101") &&
                            results.NNAME(surname) && results.VNAME("Anna") && results.VNUMMER(club) &&
                            results.COMMIT() && results.UNLOCK());
            }
        }
        {
            data::TARCHIV archive(host);
            ASSERT_TRUE(archive.APPEND());
            ASSERT_TRUE(archive.ID("A000000000000000001") && archive.NNAME("Zander") && archive.VNAME("Zoe") &&
                        archive.SUCHNAME("ZANDERZOE") && archive.VNUMMER("1234567") && archive.COMMIT() &&
                        archive.UNLOCK());
        }
        dbs::DbServer judges(dbs::OpenSpec{dataFolder() / "RICHTER.DBF"});
        ASSERT_TRUE(judges.APPEND());
        ASSERT_TRUE(judges.FIELDPUT("PNR", dbs::FieldValue(std::string("0000009"))) &&
                    judges.FIELDPUT("NNAME", dbs::FieldValue(std::string("Meier"))) &&
                    judges.FIELDPUT("NAME", dbs::FieldValue(std::string("Meier, Hans"))) && judges.COMMIT() &&
                    judges.UNLOCK());
    }

    // A table held back, with its files as they were before the start.
    struct Held {
        fs::path path;
        State state = State::OlderLayout;
        fs::path index;  // empty: it had none
        std::string bytes;
        std::string indexBytes;
    };

    void bringIntoState(const Held& table)
    {
        const State state = table.state;
        const bool older =
            state == State::OlderLayout || state == State::OlderIndexMarked || state == State::OlderIndexAbsent;
        if (older) {
            ASSERT_NO_FATAL_FAILURE(test::rewriteInOlderLayout(table.path, olderLayoutOf(table.path.filename().string())));
        }
        const fs::path index = test::fileIn(dataFolder(), table.path.stem().string() + ".cdx");
        if (state == State::OlderIndexMarked) {
            ASSERT_FALSE(index.empty());
            fs::remove(index);  // the header keeps naming it
        }
        if (state == State::OlderIndexAbsent) {
            ASSERT_FALSE(index.empty());
            ASSERT_TRUE(dbs::dropIndex(table.path));
        }
        if (state == State::RepairDeclined || state == State::RepairNotMade) {
            ASSERT_NO_FATAL_FAILURE(countTooHigh(table.path));
        }
    }

    bool anyIn(State state) const
    {
        return std::any_of(held.begin(), held.end(), [state](const Held& table) { return table.state == state; });
    }

    // "Nein" to the adaptation and to the repair ("Ja" to a repair another station prevents,
    // which is made once the table is free), "Ja" to every other question.
    gui::MsgAnswer answer(const gui::MessageBoxRequest& box) const
    {
        if (box.buttons != gui::MsgButtons::YesNo)
            return gui::MsgAnswer::Ok;
        if (asksForRepair(box))
            return anyIn(State::RepairNotMade) ? gui::MsgAnswer::Yes : gui::MsgAnswer::No;
        return asksForAdaptation(box) ? gui::MsgAnswer::No : gui::MsgAnswer::Yes;
    }

    // The start, another station holding a table while it runs where the state says so.
    void start()
    {
        std::vector<std::unique_ptr<dbs::DbServer>> otherStation;
        for (const Held& table : held) {
            if (table.state == State::HeldElsewhere)
                otherStation.push_back(
                    std::make_unique<dbs::DbServer>(dbs::OpenSpec{.file = table.path, .shared = false}));
            if (table.state == State::RepairNotMade)
                otherStation.push_back(std::make_unique<dbs::DbServer>(dbs::OpenSpec{.file = table.path}));
        }
        for (const auto& server : otherStation)
            ASSERT_TRUE(server->isOpen()) << server->STATUS();
        BoxRecorder boxes([this](const gui::MessageBoxRequest& box) { return answer(box); });
        ASSERT_TRUE(runStartupCheck(*window)) << boxes.captionsAndTexts();
        startBoxes = boxes.captionsAndTexts();
    }

    // The held table (and its index file, when it had one) byte for byte as before, and no
    // index file written for it.
    void expectUntouched(const Held& table, const std::string& when) const
    {
        EXPECT_TRUE(test::readBytes(table.path) == table.bytes) << table.path.filename() << " was written " << when;
        const fs::path index = test::fileIn(dataFolder(), table.path.stem().string() + ".cdx");
        if (table.index.empty())
            EXPECT_TRUE(index.empty()) << "an index file was written for " << table.path.filename() << " " << when;
        else
            EXPECT_TRUE(!index.empty() && test::readBytes(index) == table.indexBytes)
                << table.path.filename() << "'s index file was written " << when;
    }

    std::vector<Held> held;
    std::string startBoxes;
};

// The result window of the sample's first exam, or nothing when it does not open.
QPointer<exams::ERGDAT> resultWindow(HeldTablesSweep& t)
{
    installExamServices(t.shellServices());
    t.shell().CPRNUM = kSampleExams[0].first;
    t.shell().CPRBEZEICH = kSampleExams[0].second;
    t.shell().OPENPRUEFUNG();
    return qobject_cast<exams::ERGDAT*>(t.shell().activeChild());
}

const Command kCommands[] = {
    {"Veranstaltungsauswahl: Neue Veranstaltung",
     {"QMSTAMM.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>& keep) {
         keepNew<events::VERANSTALTUNG>(keep, t.shell(), nullptr)->VANEU();
     }},
    {"Pr\xFC" "fungsauswahl: Abzeichen hinzuf\xFCgen",
     {"APRSTAMM.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>& keep) {
         keepNew<exams::PRUEFUNGEN>(keep, nullptr, t.examHost())->PRNEU();
     }},
    {"Abzeichenpr\xFC" "fung Stammdaten: Speichern",
     {"APRSTAMM.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>& keep) {
         auto master = keepNew<exams::PRSTAMMDAT>(keep, nullptr, t.examHost());
         master->SETDATAEDIT(1);
         master->SPEICHERN();
     }},
    {"Richterarchiv: Neu",
     {"RICHTER.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>& keep) {
         auto archive = keepNew<persons::ARCHIVRICHTER>(keep, nullptr, t.shell().dataHost());
         if (archive->ODB)
             archive->NEU();
     }},
    {"Vereinsarchiv: Neu",
     {"VEREIN.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>& keep) {
         auto archive = keepNew<persons::ARCHIVVEREIN>(keep, nullptr, t.shell().dataHost());
         if (archive->ODB)
             archive->NEU();
     }},
    {"Teilnehmerarchiv: Teiln.l\xF6schen",
     {"QMARCHIV.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>& keep) {
         auto archive = keepNew<persons::AARCHIV>(keep, nullptr, t.shell().dataHost());
         archive->SETUP();
         if (archive->ODB)
             archive->DELETE();
     }},
    {"Teilnehmerdaten: Speichern",
     {"S000000001APR.DBF", "QMARCHIV.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>&) {
         persons::VAREITER dialog(nullptr, t.shell().dataHost());
         dialog.CPRNUMMER = "001";
         dialog.CID = "0000000101";
         dialog.SETUP(0);
         test::participantEntered("Neu", "Reiterin")(&dialog);
     }},
    {"Ergebnisfenster: Neuer Teilnehmer",
     {"S000000001APR.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>&) {
         if (const auto results = resultWindow(t)) {
             results->TLNNEU();
             if (results)
                 results->FILECLOSE();
         }
     }},
    {"Listendruck",
     {},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>&) {
         if (const auto results = resultWindow(t)) {
             results->DRUCK();
             if (results)
                 results->FILECLOSE();
         }
     }},
    {"R\xFC" "ckmeldung",
     {},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>&) {
         installExchangeServices(t.shellServices());
         gui::StandardDialogHooks hooks;
         hooks.folder = [&t](const gui::FolderDialogRequest&) { return t.reportFolder().string(); };
         gui::ScopedStandardDialogHooks dialogs(std::move(hooks));
         t.shell().DOLVDTA();
     }},
    {"Veranstaltung auslagern",
     {},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>&) {
         if (auto copied = events::_VACOPYBACKUPFILES(t.shell(), "S000000001"); !copied)
             toolkit::STOPBOX(copied.error());
     }},
    {"Datei \xF6" "ffnen: Anf\xFCgen",
     {},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>&) {
         if (STDDATAWINDOW* table = openTableWindow(t.shell(), t.heldTable().string(), false)) {
             table->APPEND();
             table->FILECLOSE();
         }
     }},
    {"Veranstaltung einlesen",
     {"QMSTAMM.DBF", "APRSTAMM.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>&) { (void)events::DOIMPORT(t.shell(), t.archive().string()); },
     true},
    {"Veranstaltung aktivieren",
     {"QMSTAMMLOC.DBF"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>&) { (void)events::SETVA(t.shell(), 1); },
     true},
    // It names every table held back, those it does not pack among them: its refusal, or the
    // check it ends with, which asks again.
    {"Reorganisation der Daten",
     {"QMSTAMM.DBF", "QMSTAMMLOC.DBF", "S000000001APR.DBF", "APRSTAMM.DBF", "QMARCHIV.DBF", "RICHTER.DBF",
      "VEREIN.DBF", "Abztyp.dbf", "NOTENFOLGE.DBF", "LAND.DBF", "Lvbnum.dbf"},
     [](HeldTablesSweep& t, std::shared_ptr<QObject>&) { (void)DOREORG(t.shell()); },
     true},
};

bool writes(const Command& command, const fs::path& table)
{
    for (const char* written : command.writes)
        if (rt::Upper(written) == rt::Upper(table.filename().string()))
            return true;
    return false;
}

TEST_P(HeldTablesSweep, TheHeldTablesStayByteForByteThroughTheStartAndADaysCommands)
{
    ASSERT_NO_FATAL_FAILURE(start());
    for (const Held& table : held) {
        expectUntouched(table, "by the start:\n" + startBoxes);
        ASSERT_TRUE(window->heldTables.find(table.path)) << table.path.filename() << " is not held:\n" << startBoxes;
    }

    for (const Command& command : kCommands) {
        BoxRecorder boxes([this](const gui::MessageBoxRequest& box) { return answer(box); });
        {
            DialogCloser dialogs;
            std::shared_ptr<QObject> keep;
            command.run(*this, keep);
            QApplication::processEvents();
        }
        // The held tables it would write: it names them, or the first of them that stops it.
        std::vector<std::string> written;
        for (const Held& table : held) {
            // A command that runs the start-up check asks again: "Nein" again holds the table
            // again, while one another station held is checked now, and a repair another
            // station prevented is made now ("Ja", its backup first).
            if (command.runsCheck && (table.state == State::HeldElsewhere || table.state == State::RepairNotMade))
                continue;
            expectUntouched(table, std::string("by \"") + command.name + "\":\n" + boxes.captionsAndTexts());
            if (writes(command, table.path))
                written.push_back(rt::Upper(table.path.filename().string()));
        }
        const bool named = std::any_of(boxes.boxes.begin(), boxes.boxes.end(), [&written](const auto& box) {
            return std::any_of(written.begin(), written.end(), [&box](const std::string& name) {
                return rt::Upper(box.text).find(name) != std::string::npos;
            });
        });
        EXPECT_TRUE(written.empty() || named) << "\"" << command.name << "\" names no table it would write:\n"
                                              << boxes.captionsAndTexts();
        // The reorganisation names every table held back, those it does not pack among them.
        if (std::string_view(command.name) != "Reorganisation der Daten")
            continue;
        for (const std::string& name : written) {
            EXPECT_TRUE(std::any_of(boxes.boxes.begin(), boxes.boxes.end(), [&name](const auto& box) {
                return rt::Upper(box.text).find(name) != std::string::npos;
            })) << "the reorganisation does not name " << name << ":\n"
                << boxes.captionsAndTexts();
        }
    }

    // The next start finds each table as the first one did and asks again: the repair of a
    // damaged one (an older table whose index file is gone among them), the adaptation of a
    // sound one of an older layout.
    BoxRecorder again([this](const gui::MessageBoxRequest& box) { return answer(box); });
    ASSERT_TRUE(runStartupCheck(*window)) << again.captionsAndTexts();
    for (const Held& table : held) {
        if (table.state == State::HeldElsewhere || table.state == State::RepairNotMade)
            continue;
        expectUntouched(table, "by the next start:\n" + again.captionsAndTexts());
        const bool damaged = table.state == State::OlderIndexMarked || table.state == State::RepairDeclined;
        const std::string name = rt::Upper(table.path.filename().string());
        EXPECT_TRUE(std::any_of(again.boxes.begin(), again.boxes.end(), [&](const gui::MessageBoxRequest& box) {
            return (damaged ? asksForRepair(box) : asksForAdaptation(box)) &&
                   rt::Upper(box.text).find(name) != std::string::npos;
        })) << "the next start does not ask again for " << name << ":\n"
            << again.captionsAndTexts();
    }
}

std::string caseName(const char* table, State state)
{
    std::string name;
    for (const char* c = table; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name + stateName(state);
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    const auto add = [&all](const char* table, State state) { all.push_back({{{table, state}}, caseName(table, state)}); };
    // The judges table and the active-event table are adapted without a question of their
    // own: alone in an older layout, they are adapted, not held. A judges table whose index
    // file is gone while its header names it is damaged, and its repair is asked for.
    const char* asked[] = {"QMSTAMM.DBF", "APRSTAMM.DBF", "Abztyp.dbf", "QMARCHIV.DBF", "S000000001APR.DBF"};
    const char* askedWithIndex[] = {"APRSTAMM.DBF", "Abztyp.dbf", "QMARCHIV.DBF", "S000000001APR.DBF"};
    const char* everyTable[] = {"QMSTAMM.DBF",  "QMSTAMMLOC.DBF", "APRSTAMM.DBF", "S000000001APR.DBF",
                                "QMARCHIV.DBF", "RICHTER.DBF",    "VEREIN.DBF",   "Abztyp.dbf",
                                "NOTENFOLGE.DBF", "LAND.DBF",      "Lvbnum.dbf"};
    for (const char* table : asked)
        add(table, State::OlderLayout);
    add("RICHTER.DBF", State::OlderIndexMarked);
    for (const char* table : askedWithIndex) {
        add(table, State::OlderIndexMarked);
        add(table, State::OlderIndexAbsent);
    }
    for (const char* table : everyTable) {
        add(table, State::RepairDeclined);
        add(table, State::HeldElsewhere);
    }
    for (const char* table : {"APRSTAMM.DBF", "QMARCHIV.DBF", "S000000001APR.DBF"})
        add(table, State::RepairNotMade);
    // A data folder of an older release as an office copied it: the results, the archive, the
    // exams and the judges without their index files (their headers naming them), the events
    // with theirs.
    all.push_back({{{"S000000001APR.DBF", State::OlderIndexMarked},
                    {"QMARCHIV.DBF", State::OlderIndexMarked},
                    {"APRSTAMM.DBF", State::OlderIndexMarked},
                    {"RICHTER.DBF", State::OlderIndexMarked},
                    {"QMSTAMM.DBF", State::OlderLayout}},
                   "OlderDataFolderCopiedWithoutIndexFiles"});
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryTableAndState, HeldTablesSweep, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace velm::shell::held_sweep
