/*
 * Gives each test its own small event database and a way to look at what the export made of it.
 * SetUp creates the table files in a data folder and opens servers on them; event(), competition()
 * and starter() append rows through those servers, and tables() lends the same servers to the
 * writer, so rows must be in before the export runs. RecordingBoxes keeps the messages a user
 * would see. The finished file is compared as bytes and parsed as XML, while a refused export is
 * judged by the recorded texts.
 */
#pragma once
// The fixture of the result document tests: a data folder with the event's tables opened
// as the writer reads them, rows added by field name, a recording sink and the golden-file
// check (byte for byte, then re-read as XML).

#include "data/tournament/competition_tables.h"
#include "data/tournament/event_horse_table.h"
#include "data/tournament/event_rider_table.h"
#include "data/tournament/event_tables.h"
#include "data/tournament/formula_table.h"
#include "data/tournament/marks_tables.h"
#include "data/tournament/officials_table.h"
#include "data/tournament/reference_tables.h"
#include "data/tournament/team_tables.h"
#include "data/tournament/turnout_table.h"
#include "exchange/result_export.h"
#include "exchange/result_export_text.h"
#include "platform/dbserver/table_files.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QXmlStreamReader>

#include <fstream>
#include <map>
#include <sstream>

namespace velm::exchange::test {

using Row = std::map<std::string, std::string>;

struct RecordingBoxes : ResultExportSink {
    std::vector<std::string> stops, infos;
    void stopBox(const std::string& text, const std::string& caption) override
    {
        stops.push_back(caption + ": " + text);
    }
    void infoBox(const std::string& text) override { infos.push_back(text); }
};

// Every field is of type C, times and faults included, so a test can store a value exactly as
// typed, such as "71,25" or " 71.2" with its leading blank. The layout is built once, and the
// reference stays valid for the whole run.
inline const dbs::TableLayout& startersLayout()
{
    static const dbs::TableLayout layout = [] {
        // SETORDER picks an index by its place in this list: 1 runs through the starters of a
        // competition by ERGVISUMME, 2 by head number and rider. The keys join fields at full
        // width, 2+1+81 = 84 and 2+1+4+6 = 13 characters, so a changed width changes the keys too.
        dbs::TableLayout l{
            "S000000001vapr.dbf",
            {},
            {{"VIERG", "PRNUM+ABTEILUNG+ERGVISUMME"}, {"VNUMMER", "PRNUM+ABTEILUNG+KOPFNR+RPNR"}}};
        for (const auto& [name, width] : std::vector<std::pair<const char*, int>>{
                 {"PRNUM", 2},       {"ABTEILUNG", 1},  {"KOPFNR", 4},    {"RPNR", 6},      {"MANUM", 2},
                 {"STARTNUM", 3},    {"STARTDS", 8},    {"SBEREIT", 1},   {"ZEIT1", 8},     {"ZEIT2", 8},
                 {"ZEIT3", 8},       {"ZEIT4", 8},      {"ZEIT5", 8},     {"ZEITFEHL1", 8}, {"ZEITFEHL2", 8},
                 {"ZEITFEHL3", 8},   {"ZEITFEHL4", 8},  {"ZEITFEHL5", 8}, {"FEHLER", 8},    {"FEHLER2", 8},
                 {"FEHLER3", 8},     {"FEHLER4", 8},    {"FEHLER5", 8},   {"STECHEN", 1},   {"AUSGRUND", 1},
                 {"ERGVISUMME", 81}, {"PLATZ", 3},      {"TLPLATZ", 3},   {"TEILABT", 1},   {"GEWINN", 6},
                 {"RUENUM", 4},      {"DRE_H", 10},     {"DRE_C", 10},    {"DRE_M", 10},    {"DRE_B", 10},
                 {"DRE_E", 10},      {"XGLOBINFO", 15}, {"ERGSPEZ", 8},   {"ZEITQS", 8},    {"ZEITFQS", 5},
                 {"AUSNUM", 2},      {"STEXT", 70},     {"AK", 1}})
            l.fields.push_back({name, 'C', width, 0});
        return l;
    }();
    return layout;
}

// Adds WNOM, which event() fills for rider 100001, and the event's file name; only the local copy
// changes.
inline dbs::TableLayout riderLayout()
{
    dbs::TableLayout l = data::tournament::eventRiderLayout();
    l.fields.push_back({"WNOM", 'C', 4, 0});
    l.fileName = "S000000001rt.dbf";
    return l;
}

inline dbs::TableLayout named(dbs::TableLayout layout, const char* fileName)
{
    layout.fileName = fileName;
    return layout;
}

class ResultExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        open(va_, data::tournament::eventSettingsLayout());
        open(pr_, data::tournament::competitionLayout());
        open(pr1_, data::tournament::competitionDetailsLayout());
        open(starters_, startersLayout());
        open(riders_, riderLayout());
        open(horses_, named(data::tournament::eventHorseLayout(), "S000000001pf.dbf"));
        open(teams_, named(data::tournament::teamsLayout(), "S000000001VAMS.DBF"));
        // Only created here, not kept open: the writer opens this table itself through the
        // function that tables() hands it.
        ASSERT_TRUE(dbs::ensureTable(data_ / "S000000001MS.DBF",
                                     named(data::tournament::teamResultsLayout(), "S000000001MS.DBF")));
        open(testSheets_, named(data::tournament::testSheetLayout(), "AUFGABEN.DBF"));
        open(marks_, named(data::tournament::marksLayout(), "S000000001FO.DBF"));
        open(officials_, named(data::tournament::officialsLayout(), "S000000001VAFEI.DBF"));
        open(faults_, named(data::tournament::obstacleFaultsLayout(), "S000000001VI.DBF"));
        open(turnouts_, named(data::tournament::turnoutLayout(), "S000000001vafa.dbf"));
        open(transfers_, named(data::tournament::formulaLayout(), "S000000001XTP.DBF"));
        // A second server on the starters' file, so look-ups by number can use order 2 while
        // starters_ stays in result order. It needs the file that open() created above.
        starterKeys_ = std::make_unique<dbs::DbServer>(dbs::OpenSpec{data_ / "S000000001vapr.dbf"});
        starterKeys_->SETORDER(2);
        riders_->SETORDER(2);
        horses_->SETORDER(1);
        std::filesystem::create_directories(out_.path());
    }

    void open(std::unique_ptr<dbs::DbServer>& server, const dbs::TableLayout& layout)
    {
        const auto path = data_ / layout.fileName;
        ASSERT_TRUE(dbs::ensureTable(path, layout)) << layout.fileName;
        server = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path});
        ASSERT_TRUE(server->isOpen()) << server->STATUS();
        server->SETORDER(1);
    }

    // Appends one record and returns its number; the checks are EXPECTs because ASSERT needs a
    // void function. COMMIT comes before UNLOCK, so the row is written out before another server
    // can lock it.
    static std::uint32_t add(dbs::DbServer& table, const Row& row)
    {
        EXPECT_TRUE(table.APPEND());
        for (const auto& [name, value] : row)
            EXPECT_TRUE(table.FIELDPUT(name, dbs::FieldValue(value))) << name;
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
        return table.RECNO();
    }

    // Writes `value` into the field `name` of the record `record`, as another station would.
    static void change(dbs::DbServer& table, std::uint32_t record, const char* name, const std::string& value)
    {
        // Position first, then lock: RLOCK takes the current record. A failure of either ends the
        // function before a wrong or unlocked record is written.
        ASSERT_TRUE(table.GOTO(record));
        ASSERT_TRUE(table.RLOCK());
        EXPECT_TRUE(table.FIELDPUT(name, dbs::FieldValue(value))) << name;
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }

    // What the export says once when a competition lacks a starter that is ready or out.
    static constexpr const char* kReadinessNote =
        "Startbereit ist ein Starter, dessen Feld SBEREIT das Zeichen Chr(17) enth\xE4lt, ausgeschieden "
        "einer mit Chr(18); ein leeres Feld oder \"-\" z\xE4hlt nicht. SBEREIT setzt die Ergebniserfassung "
        "des Turnierprogramms, die in diesem System nicht enthalten ist.";

    // The box of an export in which no competition has a participant, naming each with what
    // it lacks, and what SBEREIT holds for a starter that counts.
    static std::string nothingToExport(const std::vector<std::string>& competitions)
    {
        // The literal is split after \xFC because a hex escape runs on over every hex digit that
        // follows, and the f of "fung" is one.
        std::string text = "Es gibt nichts zu exportieren: keine Pr\xFC" "fung hat einen Teilnehmer f\xFCr die "
                           "Ergebnisdatei.";
        for (const std::string& competition : competitions)
            text += "\r\n" + competition;
        return text + "\r\n" + kReadinessNote;
    }

    // Lends references and pointers to the fixture's servers, so the result must not be used after
    // the fixture is gone. The initialisers go by position and must follow the member order of
    // ResultExportTables.
    ResultExportTables tables()
    {
        return {
            *va_,
            *pr_,
            *pr1_,
            *starters_,
            *riders_,
            *horses_,
            *teams_,
            [path = data_ / "S000000001MS.DBF"] {
                // Each call opens a new server that the caller owns; the captured path is a copy
                // and does not depend on the fixture.
                auto table = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path});
                table->SETORDER(1);
                return table;
            },
            testSheets_.get(),
            marks_.get(),
            officials_.get(),
            faults_.get(),
            starterKeys_.get(),
            turnouts_.get(),
            transfers_.get(),
        };
    }

    ResultExportRequest request(const char* kind = "JMP")
    {
        ResultExportRequest r;
        r.kind = kind;
        r.eventNumber = "S000000001";
        r.version = "7.2";
        r.folder = out_.path();
        r.specialKinds = {0, 5};
        // A fixed moment, 11 May 2026 at 18:04:09, keeps the file the same on every run, which the
        // byte comparison with a golden file needs.
        r.generated = {*rt::Date::fromYmd(2026, 5, 11), 18, 4, 9, 120};
        return r;
    }

    // The event, its riders, horses and teams.
    void event(const char* jumpingId = "2026_CI_0042_S", const Row& disciplines = {})
    {
        // VA holds the full event number; PR and PR1 the nine characters after its letter.
        Row settings{{"VNR", "S000000001"},
                     {"BEGINN", "20260509"},
                     {"DAUER", "3"},
                     {"ORT", "Aachen"},
                     {"SHOW_ID", "2026_CI_0042"},
                     {"VEN_NAME", "Reitanlage M\xFCller & S\xF6hne"},
                     {"VEN_LAND", "GER"},
                     {"CURRENCY", "EUR"},
                     {"ID_JMP", jumpingId},
                     {"NF_JMP", "GER"},
                     {"CODE_JMP", "CSI3*"}};
        for (const auto& [name, value] : disciplines)
            settings[name] = value;
        add(*va_, settings);
        const Row riders[] = {
            {{"RPNR", "100001"},
             {"NAME", "Br\xFCning, Anna"},
             {"FEINR", "10012345"},
             {"FEINAT", "GER"},
             {"WNOM", "010"}},
            {{"RPNR", "100002"}, {"NAME", "van der Berg"}, {"FEINR", "10054321"}, {"FEINAT", "NED"}},
            {{"RPNR", "100003"}, {"NAME", " Smith ,  John , Jr"}, {"FEINR", "10099999"}, {"FEINAT", "GBR"}},
        };
        for (const Row& rider : riders)
            add(*riders_, rider);
        // Stops at 9 because "000" plus one digit fills the four characters of KOPFNR. The angle
        // brackets in the names make the writer escape them.
        for (int head = 1; head <= 9; ++head)
            add(*horses_, {{"KOPFNR", "000" + std::to_string(head)},
                           {"PFNAM", "Horse <" + std::to_string(head) + ">"},
                           {"FEINR2", "104AB" + std::to_string(head)},
                           {"ISOSCHL", head == 2 ? "XXC000" : "DE4310"}});
        add(*teams_, {{"MANUM", "01"}, {"NATCODE", "GER"}});
        add(*teams_, {{"MANUM", "02"}, {"NATCODE", "NED"}});
    }

    // Stores a competition as a PR row and its PR1 row. `pr` must hold PRNR, since at() throws
    // without it; VNR is overwritten in both rows, and ABTLG of the details follows `pr`.
    void competition(const Row& pr, const Row& details)
    {
        Row withEvent = pr;
        withEvent["VNR"] = "000000001";
        // A default only: a row may carry FEI " " to stand in PR without being marked for the
        // export.
        withEvent.try_emplace("FEI", "1");
        add(*pr_, withEvent);
        Row d = details;
        d["VNR"] = "000000001";
        d.try_emplace("PRNR", pr.at("PRNR"));  // the details may hold another form ("05" for "5 ")
        d["ABTLG"] = pr.count("ABTLG") ? pr.at("ABTLG") : " ";
        d.try_emplace("PRART", "SPS");
        add(*pr1_, d);
    }

    // Marks the starter ready with \x11 unless the row brings its own SBEREIT, such as \x12 for
    // out.
    std::string starter(Row row)
    {
        row.try_emplace("SBEREIT", "\x11");
        add(*starters_, row);
        return {};
    }

    // Binary mode keeps CR LF as written. A file that cannot be opened gives an empty string.
    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The written file equals the golden file of that name and re-reads as XML; returns
    // the number of Participation elements.
    static int expectGolden(const std::filesystem::path& file, const char* golden)
    {
        const std::string written = readFile(file);
        EXPECT_EQ(written, readFile(std::filesystem::path(VELM_EXCHANGE_FIXTURES) / golden)) << golden;
        return participationsIn(file);
    }
    static int participationsIn(const std::filesystem::path& file);

    // Declared before the servers: members are destroyed in reverse order, so the servers go
    // before the folder objects their files lie in.
    velm::test::TempDir data_;
    velm::test::TempDir out_;
    std::unique_ptr<dbs::DbServer> va_, pr_, pr1_, starters_, riders_, horses_, teams_;
    std::unique_ptr<dbs::DbServer> testSheets_, marks_, officials_, faults_, starterKeys_, turnouts_,
        transfers_;
    RecordingBoxes boxes_;
};

// Counts Participation elements at any depth, so one that carries a PhaseNo counts as well, while
// ParticipationList and TeamParticipation do not match. Malformed XML also ends the loop, as
// atEnd() turns true after an error, and the check behind it reports the line.
inline int ResultExport::participationsIn(const std::filesystem::path& file)
{
    QFile xml(QString::fromStdString(file.string()));
    EXPECT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    int participations = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"Participation")
            ++participations;
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " in line "
                                    << reader.lineNumber();
    return participations;
}

}  // namespace velm::exchange::test
