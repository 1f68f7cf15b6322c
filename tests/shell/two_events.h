#pragma once
// A data folder with two events for the tests of what a station reads of the event it works
// on: S000000001 ("Fruehjahrslehrgang", exams 001 with the judges Anna Abel and LK Bert
// Brandt, and 003 without an LK) and S000000002 ("Herbstlehrgang", exams 001 to 005 with
// Xaver Xylo and LK Yvonne Ypsilon), a participant or two in each, and the main window under
// test, which started on S000000001. What may happen in between: S000000001's master data
// edited and saved ("Veranstaltung ändern" writes the events table alone), another station's
// "Auswahl" (the event's record copied into the data folder's active-event record).

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/copy_fields.h"
#include "data/data_host.h"
#include "data/event_summary.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "events/activation.h"
#include "events/event_backup.h"
#include "events/event_deletion.h"
#include "events/event_list.h"
#include "events/event_restore.h"
#include "exams/exam_list.h"
#include "exams/exam_master_dialog.h"
#include "exams/result_window.h"
#include "exchange/report_reader.h"
#include "persons/date_picker.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/event_services.h"
#include "shell/exam_services.h"
#include "shell/exchange_services.h"
#include "shell/reorganisation.h"
#include "shell/station_event.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/table_rows.h"
#include "support/temp_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QComboBox>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

// Names of their own: the shell tests are compiled in batches.
namespace velm::test::two_events {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Fields = std::map<std::string, std::string>;

constexpr const char* kOwn = "S000000001";
constexpr const char* kOther = "S000000002";

// An event's master data as its record holds them.
struct EventData {
    std::string name;
    std::string postcode;
    std::string place;
    std::string club;  // BTRNUM, the club number "Mitgl.-Nr"
    std::string iban;
    std::string firstDay;  // as stored, YYYY-MM-DD
    std::string lastDay;
};

const EventData kOwnAsTaken{"Fruehjahrslehrgang",     "52062",      "Aachen",    "111111111",
                            "DE11111111111111111111", "2026-04-10", "2026-04-11"};
const EventData kOwnEdited{"Fruehjahrslehrgang verlegt", "50667",      "Koeln",     "999999999",
                           "DE99999999999999999999",     "2026-04-17", "2026-04-18"};
const EventData kOtherEvent{"Herbstlehrgang",         "53111",      "Bonn",      "222222222",
                            "DE22222222222222222222", "2026-09-01", "2026-09-02"};

inline Fields eventFields(const char* number, const EventData& event)
{
    return {{"VANUM", number},          {"VABEZ", event.name},   {"OPLZ", event.postcode},
            {"OORT", event.place},      {"BTRNUM", event.club},  {"IBAN", event.iban},
            {"BEGINN", event.firstDay}, {"ENDE", event.lastDay}, {"LVBNUM", "2700000"},
            {"LVBNAME", "Testverband"}};
}

inline std::string shownDay(const std::string& stored)
{
    return stored.substr(8, 2) + "." + stored.substr(5, 2) + "." + stored.substr(0, 4);
}

inline std::string captionOf(const char* number, const EventData& event)
{
    return std::string(shell::kPlainCaption) + " [" + number + "] - " + event.name +
           " - Plz/Ort: " + event.postcode + " " + event.place;
}

struct Variant {
    const char* name;
    bool auswahlElsewhere;  // another station chose S000000002 with "Auswahl" in between
    bool edited;            // S000000001's master data were edited and saved in between
};

const Variant kVariants[] = {
    {"eine Station", false, false},
    {"eine Station, Stammdaten geaendert", false, true},
    {"Auswahl an anderer Station", true, false},
    {"Auswahl an anderer Station, Stammdaten geaendert", true, true},
};

// A main window whose print choice answers with the participant list and prints into the
// report table only.
class ListPrintingHost : public shell::ShellExamHost {
public:
    using ShellExamHost::ShellExamHost;
    exams::PrintChoice askPrintChoice(const exams::PrintChoiceOffer&) override { return exams::PrintChoice::ParticipantList; }
    void printReport(const exams::PrintRequest&) override {}
};

class TwoEvents : public IsolatedFolders {
public:
    // For the readers of the sweep's table.
    using IsolatedFolders::dataFolder;
    using IsolatedFolders::programFolder;
    using IsolatedFolders::root;
    using IsolatedFolders::scratchFolder;

    void SetUp() override
    {
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        window = shellWindowOn(dataFolder(), programFolder());
        window->_CAPPLPATH = programFolder().string() + "/";
        fs::create_directories(window->backupFolder());
        shell::installStartupServices(*services);
        shell::installExamServices(*services);
        shell::installEventServices(*services);
        shell::installExchangeServices(*services);

        ownRecord = add<data::VASTAMM>(eventFields(kOwn, kOwnAsTaken));
        otherRecord = add<data::VASTAMM>(eventFields(kOther, kOtherEvent));
        addExam(kOwn, "001", {"Anna Abel", "1000001"}, {"Bert Brandt", "1000002"});
        addExam(kOwn, "003", {"Anna Abel", "1000001"}, {});
        for (const char* number : {"001", "002", "003", "004", "005"})
            addExam(kOther, number, {"Xaver Xylo", "1000008"}, {"Yvonne Ypsilon", "1000009"});
        {
            BoxRecorder boxes;
            ASSERT_TRUE(shell::runStartupCheck(*window));  // the station takes S000000001
        }
        ASSERT_EQ(window->_CVANUMMER, kOwn);
        for (const auto& [number, name] :
             {std::pair{"1000001", "Anna Abel"}, std::pair{"1000002", "Bert Brandt"},
              std::pair{"1000008", "Xaver Xylo"}, std::pair{"1000009", "Yvonne Ypsilon"}})
            add<data::RICHTERDB>({{"PNR", number}, {"NAME", name}});
        addParticipant(kOwn, "001", "Paula", "Probe");
        addParticipant(kOwn, "003", "Otto", "Ohnelk");
        addParticipant(kOther, "001", "Zora", "Zweite");
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    // What happens between the station's start and the reading.
    void arrange(const Variant& variant)
    {
        edited_ = variant.edited;
        if (variant.edited)
            saveEdit();
        if (variant.auswahlElsewhere)
            chooseElsewhere(otherRecord);
    }

    // The station's event as saved now.
    const EventData& own() const { return edited_ ? kOwnEdited : kOwnAsTaken; }

    template <class Server>
    std::uint32_t add(const Fields& fields, const std::string& event = kOwn)
    {
        return appendRow<Server>(data::FixedDataHost(dataFolder(), event), fields);
    }

    void addExam(const char* event, const char* number, const shell::JudgeEntry& first,
                 const shell::JudgeEntry& second)
    {
        add<data::PRSTAMM>({{"VANUM", event},
                            {"PRNUM", number},
                            {"ID", "0000000101"},
                            {"NOFOL", "BASIS"},
                            {"FELD1", "Dressur"},
                            {"RICHTER1", first.name},
                            {"RIRPNR1", first.number},
                            {"RICHTER2", second.name},
                            {"RIRPNR2", second.number}});
    }

    void addParticipant(const char* event, const char* exam, const char* first, const char* last)
    {
        add<data::APR>({{"PRNUM", exam}, {"ID", "0000000101"}, {"VNAME", first}, {"NNAME", last}}, event);
    }

    // The event dialog's save: the events table alone is written.
    void saveEdit()
    {
        const data::FixedDataHost host(dataFolder());
        data::VASTAMM events(host);
        ASSERT_TRUE(events.GOTO(ownRecord) && events.RLOCK());
        for (const auto& [field, value] : eventFields(kOwn, kOwnEdited))
            EXPECT_TRUE(events.FIELDPUT(field, dbs::FieldValue(value))) << field;
        EXPECT_TRUE(events.COMMIT() && events.UNLOCK());
    }

    // Another station's "Auswahl": the event's record copied into the active-event record.
    void chooseElsewhere(std::uint32_t record)
    {
        const data::FixedDataHost host(dataFolder());
        data::VASTAMM events(host, data::OpenArgs::forReading());
        data::VASTAMMLOC active(host);
        ASSERT_TRUE(events.GOTO(record) && active.GOTO(1) && active.RLOCK());
        EXPECT_TRUE(data::COPYFIELDS(events, active) && active.COMMIT() && active.UNLOCK());
    }

    std::string field(const fs::path& table, std::string_view name, std::uint32_t record = 1)
    {
        dbs::DbServer server(dbs::OpenSpec{.file = table, .readOnly = true});
        EXPECT_TRUE(server.GOTO(record)) << table;
        return rt::AllTrim(dbs::asText(server.FIELDGET(name)));
    }

    void expectCaptionOfOwnEvent() { EXPECT_EQ(window->caption(), captionOf(kOwn, own())); }

    // After a command whose check took the data folder's active event: with another station's
    // "Auswahl" in between the station works on that event, says so, and proposes and prints
    // that event's judges only; otherwise it stays on its event as saved, without a word.
    void expectEventAfterCheck(const BoxRecorder& boxes, const Variant& variant, const char* command)
    {
        shell::ShellExamHost host(*window);
        const std::string said = boxes.captionsAndTexts();
        if (!variant.auswahlElsewhere) {
            EXPECT_EQ(window->_CVANUMMER, kOwn);
            expectCaptionOfOwnEvent();
            EXPECT_THAT(said, Not(HasSubstr("arbeitet jetzt")));
            EXPECT_EQ(host.lkJudge().name, "Bert Brandt");
            EXPECT_EQ(host.standardJudge().name, "Anna Abel");
            return;
        }
        EXPECT_EQ(window->_CVANUMMER, kOther);
        EXPECT_EQ(window->caption(), captionOf(kOther, kOtherEvent));
        EXPECT_THAT(said,
                    HasSubstr(std::string("Dieser Arbeitsplatz arbeitet jetzt mit der Veranstaltung ") +
                              kOther + " - Herbstlehrgang, nicht mehr mit " + kOwn + " - " + own().name));
        EXPECT_THAT(said, HasSubstr(command));
        // However the other station activated it (with "Auswahl", on making it or on a
        // restore), the box does not claim one way.
        EXPECT_THAT(said, HasSubstr("weil ein anderer Arbeitsplatz sie zuletzt aktiviert hat"));
        EXPECT_EQ(host.lkJudge().name, "Yvonne Ypsilon");
        EXPECT_EQ(host.standardJudge().name, "Xaver Xylo");
        EXPECT_TRUE(window->eventLeft.empty()) << "said once";
    }

    ScopedServices services;
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    std::uint32_t ownRecord = 0;
    std::uint32_t otherRecord = 0;

private:
    bool edited_ = false;
};

}  // namespace velm::test::two_events
