// VelmTurnier's menu "Ergebnisse" used as a new user would on the sample event: the results
// of a jumping competition are computed, the competition is divided by performance with one
// starter moved, and the international result export writes its file, which re-reads as
// XML and equals the golden file (but for the generation time). Then the same on a folder
// that "VelmTables sample" made: the sample event's jumping competition, with its federation
// fields filled as the office fills them, is computed and exported.
#include "turnier/turnier_window.h"

#include "data/data_host.h"
#include "data/table_messages.h"
#include "data/tournament/competition_tables.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/application.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "preview_pages.h"
#include "shell/check_tables.h"
#include "start/app.h"
#include "support/box_recorder.h"
#include "support/fault_plan.h"
#include "support/focus_waits.h"
#include "support/label_fit.h"
#include "support/temp_folders.h"
#include "tables/tables_tool.h"
#include "toolkit/search_term_dialogs.h"
#include "tournament/ergteleist.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/result_commands.h"
#include "tournament/result_forms.h"
#include "turnier/turnier_menu.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace velm::turnier {
namespace {

namespace fs = std::filesystem;
using Row = std::map<std::string, std::string>;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file without its third line (Generated: today's date and time).
std::string withoutGenerated(const std::string& text)
{
    std::size_t at = 0;
    for (int line = 0; line < 2 && at != std::string::npos; ++line)
        at = text.find('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + text.substr(end + 1);
}

class ResultsWorkflow : public TurnierFolders {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        fs::create_directories(root() / "export");
        ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
        for (const char* name : {"VA", "PR", "PR1", "VAPR", "RT", "PF", "MSSTAMM", "MSERGEBNIS", "VAFA"}) {
            const auto* table = data::tournament::findTable(name);
            ASSERT_NE(table, nullptr) << name;
            (void)data::tournament::createFromLayout(*table, dataFolder(), shell::kSampleEventNumber);
        }
    }

    std::unique_ptr<data::tournament::TournamentServer> open(const char* name, const data::DataHost& host)
    {
        auto server =
            std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable(name), host);
        EXPECT_TRUE(server->isOpen()) << name << ": " << server->STATUS();
        return server;
    }

    static void add(dbs::DbServer& table, const Row& row)
    {
        ASSERT_TRUE(table.APPEND());
        for (const auto& [name, value] : row)
            EXPECT_TRUE(table.FIELDPUT(name, dbs::FieldValue(value))) << name;
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }

    // Competition 5 of the sample event with ten starters, the event's jumping id; its PRNR
    // and the starters' PRNUM as `number` ("5 " as another program stores it).
    void jumpingCompetition(const data::DataHost& host, const std::string& number = "05")
    {
        const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
        auto va = open("VA", host);
        // VA holds the full event number, PR and PR1 the nine characters after its letter.
        add(*va, {{"VNR", host.CVANUMMER()},
                  {"BEGINN", "20260704"},
                  {"DAUER", "2"},
                  {"SHOW_ID", "2026_CI_0099"},
                  {"VEN_NAME", "Reitverein Sonnenhof"},
                  {"VEN_LAND", "GER"},
                  {"CURRENCY", "EUR"},
                  {"ID_JMP", "2026_CI_0099_S"},
                  {"NF_JMP", "GER"}});
        auto pr = open("PR", host);
        add(*pr, {{"VNR", key},
                  {"PRNR", number},
                  {"ABTLG", " "},
                  {"FEI", "1"},
                  {"FEI_ID", "2026_CI_0099_S_01"},
                  {"FEI_CODE", "CSI1*"},
                  {"PRFBEZ",
                   "Springpr\xFC"
                   "fung Kl. L"}});
        auto pr1 = open("PR1", host);
        add(*pr1, {{"VNR", key}, {"PRNR", number}, {"ABTLG", " "}, {"PRART", "SPS"}});
        auto riders = open("RT", host);
        auto horses = open("PF", host);
        auto starters = open("VAPR", host);
        const char* times[] = {"75.3", "70.12", "68", "71.5", "80", "66.66", "69", "73", "72", "74.5"};
        for (int i = 1; i <= 10; ++i) {
            const std::string head = rt::StrZero(i, 4);
            const std::string rider = "10000" + std::to_string(i % 10);
            add(*starters, {{"PRNUM", number},
                            {"ABTEILUNG", " "},
                            {"KOPFNR", head},
                            {"RPNR", rider},
                            {"SBEREIT", "\x11"},
                            {"ZEIT1", times[i - 1]},
                            {"FEHLER", i % 3 == 0 ? "4" : "0"}});
            add(*riders, {{"RPNR", rider},
                          {"NAME", "Reiter" + std::to_string(i) + ", Anna"},
                          {"FEINR", std::to_string(10100000 + i)},
                          {"FEINAT", "GER"}});
            add(*horses, {{"KOPFNR", head},
                          {"PFNAM", "Pferd " + std::to_string(i)},
                          {"FEINR2", "106AA" + std::to_string(i)}});
        }
    }

    // Answers the modal dialogs as they come up, in order, each with its step.
    void answerDialogs(std::deque<std::function<bool(QWidget*)>> steps)
    {
        steps_ = std::move(steps);
        answered_ = nullptr;
        poll_.setInterval(10);
        QObject::disconnect(&poll_, &QTimer::timeout, nullptr, nullptr);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || steps_.empty() || modal == answered_.data())
                return;
            auto step = steps_.front();
            answered_ = modal;
            steps_.pop_front();
            step(modal);
        });
        poll_.start();
    }

    // Types `text` into the search-term dialog; with a question, that dialog asks it.
    static std::function<bool(QWidget*)> typeSearch(const char* text, const char* question = nullptr)
    {
        return [text, question](QWidget* modal) {
            auto* dialog = qobject_cast<toolkit::SUCHDLG*>(modal);
            EXPECT_NE(dialog, nullptr) << "a search-term dialog for " << text;
            if (!dialog)
                return false;
            if (question) {
                EXPECT_EQ(dialog->controlText("FRAGE"), question);
            }
            dialog->SETSUCHWERT(text);
            dialog->OK();
            return true;
        };
    }

    // Closes any dialog at once and counts it in `opened`: for commands that must ask nothing.
    static std::function<bool(QWidget*)> closeCounting(int& opened)
    {
        return [&opened](QWidget* modal) {
            ++opened;
            modal->close();
            return true;
        };
    }

    static std::function<bool(QWidget*)> fillForm(Row values)
    {
        return [values](QWidget* modal) {
            auto* form = qobject_cast<gui::ResourceDialog*>(modal);
            EXPECT_NE(form, nullptr);
            if (!form)
                return false;
            for (const auto& [name, value] : values)
                form->setControlText(name, value);
            return form->callMethod("OK");
        };
    }

    // Notes what the settings form offers in `fields` into `shown`, each followed by "/", and
    // closes the form with "Abbruch".
    static std::function<bool(QWidget*)> readForm(std::vector<const char*> fields, std::string& shown)
    {
        return [fields, &shown](QWidget* modal) {
            auto* form = qobject_cast<gui::ResourceDialog*>(modal);
            EXPECT_NE(form, nullptr);
            if (!form)
                return false;
            shown.clear();
            for (const char* field : fields)
                shown += form->controlText(field) + "/";
            return form->callMethod("ABBRUCH");
        };
    }

    // Team competition 6 (PR without a team mark, PR1 with N and one round): riders 0011 to
    // 0014 of teams 01 and 02, each with a ride.
    void teamCompetition(const data::DataHost& host, const std::string& key)
    {
        add(*open("PR", host), {{"VNR", key}, {"PRNR", "06"}, {"ABTLG", " "}});
        add(*open("PR1", host),
            {{"VNR", key}, {"PRNR", "06"}, {"ABTLG", " "}, {"PRART", "SP "}, {"STECHYN", "N"}, {"ANZUM", "1"}});
        auto starters = open("VAPR", host);
        for (int i = 0; i < 4; ++i)
            add(*starters, {{"PRNUM", "06"},
                            {"ABTEILUNG", " "},
                            {"KOPFNR", rt::StrZero(11 + i, 4)},
                            {"RPNR", "10000" + std::to_string(i)},
                            {"MANUM", i < 2 ? "01" : "02"},
                            {"SBEREIT", "\x11"},
                            {"ZEIT1", std::to_string(70 + i)},
                            {"FEHLER", "0"}});
    }

    // A field of the event's competition `number` in PR or PR1, trimmed.
    std::string competitionField(const data::DataHost& host, const char* table, const std::string& number,
                                 const char* name)
    {
        auto competitions = open(table, host);
        for (competitions->GOTOP(); !competitions->eof(); competitions->SKIP())
            if (dbs::asText(competitions->FIELDGET("PRNR")) == number)
                return rt::AllTrim(dbs::asText(competitions->FIELDGET(name)));
        return "<missing>";
    }

    std::string starterField(const data::DataHost& host, const std::string& head, const char* name,
                             const std::string& number = "05")
    {
        auto starters = open("VAPR", host);
        starters->SETORDER(1);
        if (!starters->SEEK(dbs::FieldValue(number + " " + head)))
            return "<missing>";
        return rt::AllTrim(dbs::asText(starters->FIELDGET(name)));
    }

    test::BoxRecorder boxes;
    QTimer poll_;
    // The dialog answered last, while it lives: the next one may come up at its address.
    QPointer<QWidget> answered_;
    std::deque<std::function<bool(QWidget*)>> steps_;
};

TEST_F(ResultsWorkflow, ComputeDivideAndExportAJumpingCompetition)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.state().CREPORTPATH = builtReportFolder().string();
    window.show();
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);

    // "Ergebnisse berechnen…": competition 5, time allowed 72 seconds.
    answerDialogs({typeSearch("5",
                              "Ergebnisse berechnen: Pr\xFC"
                              "fung"),
                   fillForm({{"ZEIT1", "72"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    EXPECT_EQ(starterField(host, "0001", "ZEITFEHL1"), "4.000");  // 75.3 over 72: 4 started seconds
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(starterField(host, rt::StrZero(i, 4), "ERGVISUMME").empty()) << i;

    // A team competition of four riders in two teams: its team rows are stored and placed.
    {
        const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
        auto pr = open("PR", host);
        add(*pr, {{"VNR", key}, {"PRNR", "06"}, {"ABTLG", " "}, {"MAEI", "M"}, {"STREICH", "2"}});
        auto pr1 = open("PR1", host);
        add(*pr1, {{"VNR", key}, {"PRNR", "06"}, {"ABTLG", " "}, {"PRART", "SP "}});
        auto starters = open("VAPR", host);
        const char* times[] = {"70", "71", "65", "80"};
        for (int i = 0; i < 4; ++i)
            add(*starters, {{"PRNUM", "06"},
                            {"ABTEILUNG", " "},
                            {"KOPFNR", rt::StrZero(11 + i, 4)},
                            {"RPNR", "10000" + std::to_string(i)},
                            {"MANUM", i < 2 ? "01" : "02"},
                            {"SBEREIT", "\x11"},
                            {"ZEIT1", times[i]},
                            {"FEHLER", i == 2 ? "4" : "0"}});
    }
    answerDialogs({typeSearch("6"), fillForm({{"ZEIT1", "72"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 4 Startern berechnet.");
    {
        auto teams = open("MSERGEBNIS", host);
        teams->SETORDER(1);
        std::map<std::string, std::string> placings;
        for (const char* team : {"01", "02"})
            if (teams->SEEK(dbs::FieldValue("06 " + std::string(team))))
                placings[team] = dbs::asText(teams->FIELDGET("PLATZ"));
        EXPECT_EQ(placings, (std::map<std::string, std::string>{{"01", "0001"}, {"02", "0002"}}));
    }

    // "Teilung nach Leistung…": two divisions; the best starter of division 1 moves to 2.
    bool moved = false;
    answerDialogs({typeSearch("5",
                              "Teilung nach Leistung: Pr\xFC"
                              "fung"),
                   typeSearch("2", "Anzahl der Abteilungen (2-6)"),
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<tournament::ERGTELEIST*>(modal);
                       EXPECT_NE(dialog, nullptr);
                       if (!dialog)
                           return false;
                       moved = true;
                       // The double-click's command asks for the target in a search-term
                       // dialog, answered by the next step; then "&Druck" stores.
                       QTimer::singleShot(0, dialog, [dialog] {
                           dialog->UPDATEABT(1, 1);
                           dialog->DRUCK();
                       });
                       return true;
                   },
                   typeSearch("2")});
    ASSERT_TRUE(window.dispatchCommand(command::kDivision));
    EXPECT_TRUE(moved);
    std::map<std::string, int> perDivision;
    for (int i = 1; i <= 10; ++i) {
        const std::string division = starterField(host, rt::StrZero(i, 4), "TEILABT");
        ++perDivision[division];
        EXPECT_FALSE(starterField(host, rt::StrZero(i, 4), "TLPLATZ").empty()) << i;
    }
    EXPECT_EQ(perDivision["1"], 4);
    EXPECT_EQ(perDivision["2"], 6);
    // The stored division's list is shown in the preview: each division with its starters in
    // their places, head number, horse and rider.
    EXPECT_EQ(
        previewPages(window.reports()),
        std::vector<std::string>{
            "Teilung nach Leistung / DATUM / Pr\xFC"
            "fung 5  Springpr\xFC"
            "fung Kl. L / Pl. / KoNr. / Pferd / "
            "Gespann / Reiter / 1. Abteilung / 1 / 0004 / Reiter4, Anna / 2 / 0010 / Reiter10, Anna / 3 / 0003 "
            "/ "
            "Reiter3, Anna / 4 / 0001 / Reiter1, Anna / 2. Abteilung / 1 / 0007 / Reiter7, Anna / 2 / 0002 / "
            "Reiter2, Anna / 3 / 0008 / Reiter8, Anna / 4 / 0006 / Reiter6, Anna / 5 / 0009 / Reiter9, Anna "
            "/ 6 / "
            "0005 / Reiter5, Anna / Seite 1 von 1"});
    EXPECT_EQ(starterField(host, "0005", "TEILABT") + starterField(host, "0005", "TLPLATZ"), "26");

    // "Internationaler Ergebnisexport…": jumping, into the export folder.
    const fs::path folder = root() / "export";
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    const fs::path file = folder / "2026_CI_0099_S.xml";
    ASSERT_TRUE(fs::exists(file)) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    EXPECT_NE(boxes.boxes.back().text.find(file.string()), std::string::npos);

    const std::string written = readFile(file);
    // The program names its version there as Velm does.
    char version[16];
    std::snprintf(version, sizeof version, "%.2f", shell::kProgramVersion);
    EXPECT_NE(written.find("Software=\"DAVAZADO\" SoftwareVersion=\"" + std::string(version) + "\""),
              std::string::npos)
        << written.substr(0, 300);
    EXPECT_EQ(withoutGenerated(written),
              withoutGenerated(readFile(fs::path(VELM_TURNIER_FIXTURES) / "result_workflow_jumping.xml")));
    QFile xml(QString::fromStdString(file.string()));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    int participations = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"Participation")
            ++participations;
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(participations, 10);  // both divisions
}

// Competition 5 decided by a jump-off, its details stored "1" for "Stechen" by another
// program: the form shows the "1" and names it at "&OK"; the "J" typed then is what the
// computation ranks by, kept for the next run's form, and what the export writes: the
// jump-off rounds that decided the places.
TEST_F(ResultsWorkflow, TheJumpOffSettingTheComputationRanWithIsKeptAndExported)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);
    {
        auto pr1 = open("PR1", host);
        ASSERT_TRUE(pr1->GOTO(1));
        ASSERT_TRUE(pr1->RLOCK());
        EXPECT_TRUE(pr1->FIELDPUT("STECHYN", dbs::FieldValue(std::string("1"))));
        EXPECT_TRUE(pr1->COMMIT() && pr1->UNLOCK());
        // Riders 0003 and 0006 clear in round 1 ride the jump-off; 0006 is faster there.
        auto starters = open("VAPR", host);
        for (const auto& [record, time] : {std::pair{3u, "40.10"}, std::pair{6u, "38.20"}}) {
            ASSERT_TRUE(starters->GOTO(record) && starters->RLOCK());
            EXPECT_TRUE(starters->FIELDPUT("FEHLER", dbs::FieldValue(std::string("0"))));
            EXPECT_TRUE(starters->FIELDPUT("ZEIT1", dbs::FieldValue(std::string("60"))));
            EXPECT_TRUE(starters->FIELDPUT("ZEIT3", dbs::FieldValue(std::string(time))));
            EXPECT_TRUE(starters->FIELDPUT("FEHLER3", dbs::FieldValue(std::string("0"))));
            EXPECT_TRUE(starters->COMMIT() && starters->UNLOCK());
        }
    }
    std::string shown;
    answerDialogs({typeSearch("5"), [&](QWidget* modal) {
                       auto* form = qobject_cast<gui::ResourceDialog*>(modal);
                       EXPECT_NE(form, nullptr);
                       if (!form)
                           return false;
                       shown = form->controlText("STECHYN");
                       form->setControlText("ZEIT1", "72");
                       form->callMethod("OK");  // refused: the form stays
                       form->setControlText("STECHYN", "J");
                       return form->callMethod("OK");
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(shown, "1");
    ASSERT_GE(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[boxes.boxes.size() - 2].text, tournament::yesNoAnswerText("Stechen (J/N)", "1"));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    // The jump-off ranks them: 0006 before 0003, both before every rider without one.
    const std::string first = starterField(host, "0006", "ERGVISUMME");
    const std::string second = starterField(host, "0003", "ERGVISUMME");
    EXPECT_LT(first, second);
    for (const char* other : {"0001", "0002", "0004", "0005", "0007", "0008", "0009", "0010"})
        EXPECT_LT(second, starterField(host, other, "ERGVISUMME")) << other;
    {
        auto pr1 = open("PR1", host);
        ASSERT_TRUE(pr1->GOTO(1));
        EXPECT_EQ(rt::AllTrim(dbs::asText(pr1->FIELDGET("STECHYN"))), "J");
    }

    // The next run's form shows what this one ran with.
    answerDialogs({typeSearch("5"), [&](QWidget* modal) {
                       auto* form = qobject_cast<gui::ResourceDialog*>(modal);
                       EXPECT_NE(form, nullptr);
                       if (!form)
                           return false;
                       shown = form->controlText("STECHYN") + "/" + form->controlText("ANZSTECH");
                       form->setControlText("ZEIT1", "72");
                       return form->callMethod("OK");
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(shown, "J/1");

    const fs::path folder = root() / "export";
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    const fs::path file = folder / "2026_CI_0099_S.xml";
    ASSERT_TRUE(fs::exists(file)) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    const std::string written = readFile(file);
    EXPECT_NE(written.find("<JumpOff Number=\"1\">\r\n<Result TotalFaults=\"0\" Time=\"38.20\"/>"), std::string::npos)
        << written;
    EXPECT_NE(written.find("<JumpOff Number=\"1\">\r\n<Result TotalFaults=\"0\" Time=\"40.10\"/>"), std::string::npos);
}

// The settings a run computes with (rounds, jump-offs, team) are kept with that run and no
// other: a run refused after the form (here: a team the team results hold twice) leaves PR1
// and PR as they were, and a run whose competition another station's run kept other settings
// for meanwhile stores its own, compared with the record as its lock reads it.
TEST_F(ResultsWorkflow, TheSettingsARunUsedAreKeptWithThatRunOnly)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
    teamCompetition(host, key);
    add(*open("MSERGEBNIS", host), {{"PRNR", "06"}, {"ABTEILUNG", " "}, {"MANUM", "1 "}});
    add(*open("MSERGEBNIS", host), {{"PRNR", "06"}, {"ABTEILUNG", " "}, {"MANUM", "01"}});
    answerDialogs({typeSearch("6"), fillForm({{"ZEIT1", "72"},
                                              {"ANZUM", "2"},
                                              {"STECHYN", "J"},
                                              {"ANZSTECH", "2"},
                                              {"MAEI", "M"},
                                              {"STREICH", "3"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes.back().text.find("Es wurde nichts berechnet."), std::string::npos) << boxes.boxes.back().text;
    EXPECT_EQ(competitionField(host, "PR1", "06", "STECHYN") + "/" + competitionField(host, "PR1", "06", "ANZUM") +
                  "/" + competitionField(host, "PR1", "06", "ANZSTECH"),
              "N/1/");
    EXPECT_EQ(competitionField(host, "PR", "06", "MAEI") + "/" + competitionField(host, "PR", "06", "STREICH"), "/");

    // Competition 5: while this station's form is open, another station's run keeps "J" and
    // two rounds; this run computes with "N" and one round, and stores them.
    jumpingCompetition(host);
    answerDialogs({typeSearch("5"), [&](QWidget* modal) {
                       auto pr1 = open("PR1", host);
                       EXPECT_TRUE(pr1->GOTO(pr1->LASTREC()) && pr1->RLOCK());
                       EXPECT_TRUE(pr1->FIELDPUT("STECHYN", dbs::FieldValue(std::string("J"))));
                       EXPECT_TRUE(pr1->FIELDPUT("ANZUM", dbs::FieldValue(std::string("2"))));
                       EXPECT_TRUE(pr1->COMMIT() && pr1->UNLOCK());
                       return fillForm({{"ZEIT1", "72"}, {"STECHYN", "N"}, {"ANZUM", "1"}})(modal);
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    EXPECT_EQ(competitionField(host, "PR1", "05", "STECHYN") + "/" + competitionField(host, "PR1", "05", "ANZUM"),
              "N/1");
}

// The competition's records are held for the run and no longer: while its closing box is open,
// another station can save the competition (PR and PR1). A record another station renumbered
// while the form was open is not written under this run: the run computes nothing.
TEST_F(ResultsWorkflow, TheCompetitionIsLetGoBeforeTheClosingBoxAndARenumberedOneIsNotWritten)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);
    std::vector<std::string> heldAtTheBox;
    test::BoxRecorder atTheBox([&](const gui::MessageBoxRequest&) {
        for (const char* name : {"PR", "PR1"}) {
            auto other = open(name, host);
            if (other->GOTO(other->LASTREC()) && other->RLOCK())
                (void)other->UNLOCK();
            else
                heldAtTheBox.push_back(name);
        }
        return gui::MsgAnswer::Ok;
    });
    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}, {"STECHYN", "J"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    ASSERT_FALSE(atTheBox.boxes.empty());
    EXPECT_EQ(atTheBox.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    EXPECT_EQ(heldAtTheBox, std::vector<std::string>{});
    EXPECT_EQ(competitionField(host, "PR1", "05", "STECHYN"), "J");

    // Another station gives competition 5's details the number 9 while the form is open.
    const std::string before = starterField(host, "0001", "ERGVISUMME");
    answerDialogs({typeSearch("5"), [&](QWidget* modal) {
                       auto pr1 = open("PR1", host);
                       EXPECT_TRUE(pr1->GOTO(pr1->LASTREC()) && pr1->RLOCK());
                       EXPECT_TRUE(pr1->FIELDPUT("PRNR", dbs::FieldValue(std::string("09"))));
                       EXPECT_TRUE(pr1->COMMIT() && pr1->UNLOCK());
                       return fillForm({{"ZEIT1", "75"}, {"STECHYN", "N"}, {"ANZUM", "2"}})(modal);
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    const std::string text = atTheBox.boxes.back().text;
    EXPECT_NE(text.find("PRNR in PR1.DBF, Satz 1 h\xE4lt jetzt \x84" "09\x93"), std::string::npos) << text;
    EXPECT_NE(text.find("Es wurde nichts berechnet."), std::string::npos) << text;
    EXPECT_EQ(heldAtTheBox, std::vector<std::string>{});
    EXPECT_EQ(competitionField(host, "PR1", "09", "STECHYN") + "/" + competitionField(host, "PR1", "09", "ANZUM"), "J/1");
    EXPECT_EQ(starterField(host, "0001", "ERGVISUMME"), before);
}

// The special kind ("Sonderart") a run ranks by is kept in PR1 (SPEZIAL), by which the result file
// writes the rounds: a run with kind 0 over a stored 5 stores 0, and the next form offers it.
TEST_F(ResultsWorkflow, TheSpecialKindARunRankedByIsKeptForTheResultFile)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);
    {
        auto pr1 = open("PR1", host);
        ASSERT_TRUE(pr1->GOTO(pr1->LASTREC()) && pr1->RLOCK());
        EXPECT_TRUE(pr1->FIELDPUT("SPEZIAL", dbs::FieldValue(std::string("5"))));
        EXPECT_TRUE(pr1->COMMIT() && pr1->UNLOCK());
    }
    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}, {"SPEZIAL", "0"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    EXPECT_EQ(competitionField(host, "PR1", "05", "SPEZIAL"), "0");
    std::string shown;
    answerDialogs({typeSearch("5"), readForm({"SPEZIAL"}, shown)});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(shown, "0/");
}

// "Fehler, dann Zeit", the time allowed and "Stechen" a run ranked by are kept in PR1 (FZYN,
// ZEIT1, STECHYN): the next form offers "N", 71 and, for a blank "Stechen" the run answered "N",
// "N" again, and the result file is written. The file reads the competition as ranked by faults
// alone: a rider of special kind 4 with a mark but no time in round 1, whom that ranking gives no
// result, is named for his mark, which faults, then time would count (not sent to compute
// again, nor written as withdrawn); ranked so, he is written.
TEST_F(ResultsWorkflow, FaultsThenTimeAndTheTimeAllowedARunRankedByAreOfferedAgainAndReadByTheFile)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);
    answerDialogs({typeSearch("5"), fillForm({{"FEHLERZEITYN", "N"}, {"ZEIT1", "71"}, {"STECHYN", "N"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    EXPECT_EQ(competitionField(host, "PR1", "05", "FZYN") + "/" + competitionField(host, "PR1", "05", "ZEIT1") + "/" +
                  competitionField(host, "PR1", "05", "STECHYN"),
              "N/71/N");
    std::string shown;
    answerDialogs({typeSearch("5"), readForm({"FEHLERZEITYN", "ZEIT1", "STECHYN"}, shown)});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(shown, "N/71/N/");

    const fs::path folder = root() / "export";
    const fs::path file = folder / "2026_CI_0099_S.xml";
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    ASSERT_TRUE(fs::exists(file)) << boxes.boxes.back().text;
    ASSERT_TRUE(fs::remove(file));

    {
        auto starters = open("VAPR", host);
        ASSERT_TRUE(starters->GOTO(10) && starters->RLOCK());
        for (const auto& [name, value] : {std::pair{"ZEIT1", ""}, {"DRE_H", "7.5"}})
            EXPECT_TRUE(starters->FIELDPUT(name, dbs::FieldValue(std::string(value))));
        EXPECT_TRUE(starters->COMMIT() && starters->UNLOCK());
    }
    answerDialogs({typeSearch("5"), fillForm({{"SPEZIAL", "4"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(starterField(host, "0010", "ERGVISUMME"), "");
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    EXPECT_FALSE(fs::exists(file));
    const std::string refusal = boxes.boxes.back().text;
    EXPECT_NE(refusal.find("Kopfnummer 0010: DRE_H \x84" "7.5\x93 ohne Zeit in ZEIT1 (gez\xE4hlt nur mit \x84"
                           "Fehler, dann Zeit\x93 J)"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(refusal.find("ohne berechnetes Ergebnis"), std::string::npos) << refusal;

    answerDialogs({typeSearch("5"), fillForm({{"FEHLERZEITYN", "J"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_NE(starterField(host, "0010", "ERGVISUMME"), "");
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    EXPECT_TRUE(fs::exists(file)) << boxes.boxes.back().text;
}

// The number of divisions is kept in the competition's details (ABTLEIST, which the result
// file reads) with the division that used it, and the next division offers it: a division
// refused on "Druck" (a starter another station deleted meanwhile) leaves the number another
// program stored, which the division after it offers.
TEST_F(ResultsWorkflow, TheNumberOfDivisionsIsKeptWithTheDivisionThatUsedIt)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.state().CREPORTPATH = builtReportFolder().string();
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);
    {
        auto pr1 = open("PR1", host);
        ASSERT_TRUE(pr1->GOTO(1) && pr1->RLOCK());
        EXPECT_TRUE(pr1->FIELDPUT("ABTLEIST", dbs::FieldValue(std::string("3"))));
        EXPECT_TRUE(pr1->COMMIT() && pr1->UNLOCK());
    }
    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    std::vector<std::string> offered;
    const auto divide = [&](bool deleteOne) {
        answerDialogs({typeSearch("5"),
                       [&](QWidget* modal) {
                           auto* count = qobject_cast<toolkit::SUCHDLG*>(modal);
                           EXPECT_NE(count, nullptr);
                           if (!count)
                               return false;
                           offered.push_back(count->controlText("SUCHE"));
                           return typeSearch("2")(modal);
                       },
                       [&, deleteOne](QWidget* modal) {
                           auto* dialog = qobject_cast<tournament::ERGTELEIST*>(modal);
                           EXPECT_NE(dialog, nullptr);
                           if (!dialog)
                               return false;
                           if (deleteOne) {
                               auto starters = open("VAPR", host);
                               EXPECT_TRUE(starters->GOTO(10) && starters->RLOCK() && starters->DELETE());
                               EXPECT_TRUE(starters->COMMIT() && starters->UNLOCK());
                           }
                           QTimer::singleShot(0, dialog, [dialog] { dialog->DRUCK(); });
                           return true;
                       }});
        ASSERT_TRUE(window.dispatchCommand(command::kDivision));
    };
    divide(true);
    EXPECT_NE(boxes.boxes.back().text.find("Die Teilung wurde nicht gespeichert"), std::string::npos)
        << boxes.boxes.back().text;
    EXPECT_EQ(competitionField(host, "PR1", "05", "ABTLEIST"), "3");
    window.reports().endPreviews();
    divide(false);
    EXPECT_EQ(competitionField(host, "PR1", "05", "ABTLEIST"), "2");
    EXPECT_EQ(offered, (std::vector<std::string>{"3", "3"}));
    EXPECT_EQ(starterField(host, "0001", "TEILABT").empty(), false);
}

// A setting is kept in a field of PR1 or PR as wide as that table's layout makes it: the
// form refuses what the field cannot hold, naming the field and what it holds, and stays
// open; a table with a wider field takes the wider value and offers it again.
TEST_F(ResultsWorkflow, ASettingWiderThanTheFieldThatKeepsItIsRefusedByTheForm)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);
    struct Case {
        const char* field;
        const char* typed;
        std::string refusal;
    };
    const Case cases[] = {
        {"ANZSTECH", "12", tournament::tooWideText("Anzahl Stechen", "12", "ANZSTECH in PR1.DBF", 1, true)},
        {"ANZUM", "10", tournament::tooWideText("Anzahl Uml\xE4ufe", "10", "ANZUM in PR1.DBF", 1, true)},
        {"STREICH", "12", tournament::tooWideText("Mannschaftsgr\xF6\xDF" "e", "12", "STREICH in PR.DBF", 1, true)},
        {"MAEI", "MM", tournament::tooWideText("Mannschaft (M)", "MM", "MAEI in PR.DBF", 1, false)},
    };
    answerDialogs({typeSearch("5"), [&](QWidget* modal) {
                       auto* form = qobject_cast<gui::ResourceDialog*>(modal);
                       EXPECT_NE(form, nullptr);
                       if (!form)
                           return false;
                       form->setControlText("ZEIT1", "72");
                       form->setControlText("STECHYN", "J");
                       // The focus is the active window's: the form is waited for first.
                       EXPECT_TRUE(QTest::qWaitForWindowActive(form));
                       for (const Case& c : cases) {
                           SCOPED_TRACE(c.field);
                           const std::string valid = form->controlText(c.field);
                           form->setControlText(c.field, c.typed);
                           form->callMethod("OK");  // refused: the form stays
                           EXPECT_EQ(boxes.boxes.back().text, c.refusal);
                           EXPECT_TRUE(test::focusComesTo(form->control(c.field)));
                           form->setControlText(c.field, valid);
                       }
                       form->setControlText("ANZSTECH", "3");
                       return form->callMethod("OK");
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    EXPECT_EQ(competitionField(host, "PR1", "05", "ANZSTECH"), "3");

    // PR1 of another program, with ANZSTECH two characters wide.
    dbs::TableLayout wider = data::tournament::competitionDetailsLayout();
    for (dbs::FieldDef& field : wider.fields)
        if (field.name == "ANZSTECH")
            field.length = 2;
    for (const char* file : {"PR1.DBF", "PR1.CDX"})
        ASSERT_TRUE(fs::remove(dataFolder() / file)) << file;
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "PR1.DBF", wider).ok());
    const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
    add(*open("PR1", host), {{"VNR", key}, {"PRNR", "05"}, {"ABTLG", " "}, {"PRART", "SPS"}});
    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}, {"STECHYN", "J"}, {"ANZSTECH", "12"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    EXPECT_EQ(competitionField(host, "PR1", "05", "ANZSTECH"), "12");
}

// "Mannschaft (M)" and the team size a run computed with are kept in PR: the next form for
// the competition offers them again, and the export reads the team mark the run used.
TEST_F(ResultsWorkflow, TheTeamSettingARunUsedIsOfferedAgain)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
    teamCompetition(host, key);
    answerDialogs({typeSearch("6"), fillForm({{"ZEIT1", "72"}, {"MAEI", "m"}, {"STREICH", "3"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 4 Startern berechnet.");
    EXPECT_EQ(competitionField(host, "PR", "06", "MAEI") + "/" + competitionField(host, "PR", "06", "STREICH"), "M/3");
    EXPECT_EQ(open("MSERGEBNIS", host)->LASTREC(), 2u);  // the two teams

    std::string shown;
    answerDialogs({typeSearch("6"), [&](QWidget* modal) {
                       auto* form = qobject_cast<gui::ResourceDialog*>(modal);
                       EXPECT_NE(form, nullptr);
                       if (!form)
                           return false;
                       shown = form->controlText("MAEI") + "/" + form->controlText("STREICH");
                       form->setControlText("ZEIT1", "72");
                       return form->callMethod("OK");
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(shown, "M/3");
}

// Another station holds the competition's details while this one computes: the run waits
// for it as a save waits, then computes nothing and keeps nothing. A starter another station
// holds through the run is passed over and named in the closing box.
TEST_F(ResultsWorkflow, ARunWaitsForItsCompetitionAndNamesTheStartersHeldElsewhere)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);
    {
        auto other = open("PR1", host);
        ASSERT_TRUE(other->GOTO(other->LASTREC()) && other->RLOCK());
        answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}, {"STECHYN", "J"}})});
        ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
        const std::string text = boxes.boxes.back().text;
        EXPECT_NE(text.find("Es wurde nichts berechnet."), std::string::npos) << text;
        EXPECT_EQ(starterField(host, "0001", "ERGVISUMME"), "");
    }
    EXPECT_EQ(competitionField(host, "PR1", "05", "STECHYN"), "");

    auto other = open("VAPR", host);
    ASSERT_TRUE(other->GOTO(4) && other->RLOCK());
    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}, {"STECHYN", "J"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text,
              "Ergebnisse von 9 Startern berechnet.\r\n1 Starter wird gerade an einer anderen Station bearbeitet "
              "und wurde nicht berechnet (Kopfnummer 0004); berechnen Sie erneut, wenn die andere Station sie "
              "freigegeben hat.");
    EXPECT_EQ(competitionField(host, "PR1", "05", "STECHYN"), "J");
}

// The closing box names every starter a run leaves without a result, and why: a time the
// computation does not read (" 71.2"), a team member without a ride, an eliminated rider.
TEST_F(ResultsWorkflow, EveryStarterARunLeavesWithoutAResultIsNamedWithTheReason)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
    teamCompetition(host, key);
    {
        auto starters = open("VAPR", host);
        ASSERT_TRUE(starters->GOTO(1) && starters->RLOCK());
        EXPECT_TRUE(starters->FIELDPUT("ZEIT1", dbs::FieldValue(std::string(" 71.2"))));
        EXPECT_TRUE(starters->COMMIT() && starters->UNLOCK());
        ASSERT_TRUE(starters->GOTO(2) && starters->RLOCK());
        EXPECT_TRUE(starters->FIELDPUT("ZEIT1", dbs::FieldValue(std::string())));
        EXPECT_TRUE(starters->FIELDPUT("FEHLER", dbs::FieldValue(std::string())));
        EXPECT_TRUE(starters->COMMIT() && starters->UNLOCK());
        add(*starters, {{"PRNUM", "06"},
                        {"ABTEILUNG", " "},
                        {"KOPFNR", "0015"},
                        {"RPNR", "100005"},
                        {"MANUM", "02"},
                        {"SBEREIT", "\x12"},
                        {"AUSGRUND", "1"}});
    }
    answerDialogs({typeSearch("6"), fillForm({{"ZEIT1", "72"}, {"MAEI", "M"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text,
              "Ergebnisse von 2 Startern berechnet.\r\nOhne Ergebnis blieben 3 Starter:\r\n"
              "Kopfnummer 0011: ZEIT1 \x84 71.2\x93 beginnt nicht mit einer Ziffer\r\n"
              "Kopfnummer 0012: Mannschaftsmitglied ohne Ritt (keine Zeit in Umlauf 1, Umlauf 2 oder Stechen)\r\n"
              "Kopfnummer 0015: ausgeschieden (AUSGRUND \x84" "1\x93)\r\n"
              "Geben Sie ihre Zeiten, Fehler oder Noten ohne Zeichen davor ein und berechnen Sie erneut.");
    for (const char* head : {"0011", "0012", "0015"})
        EXPECT_EQ(starterField(host, head, "ERGVISUMME", "06"), "") << head;
}

// A run refused part-way by the starters table (the disk refuses a write in the middle of the
// run): the box gives the refusing call's reason and says that what was written was put back;
// every starter and the competition's settings stand as before, as a dBase reader sees them.
TEST_F(ResultsWorkflow, ARunRefusedPartWayLeavesEveryRowAsItWas)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);
    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    ASSERT_EQ(boxes.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    const auto rows = [&](const char* name) {
        auto table = open(name, host);
        std::string images;
        EXPECT_TRUE(table->readRecordImages(1, table->LASTREC(), images).ok()) << name;
        return images;
    };
    const std::string starters = rows("VAPR"), details = rows("PR1"), competitions = rows("PR");

    test::FaultPlan plan;
    plan.failWriteNumber("vapr.dbf", 4);
    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "76"}, {"STECHYN", "J"}, {"ANZUM", "2"}})});
    {
        rt::ScopedFaultInjector faults(plan);
        ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    }
    EXPECT_TRUE(plan.failed());
    const std::string text = boxes.boxes.back().text;
    EXPECT_TRUE(text.starts_with("Die Ergebnisse konnten nicht gespeichert werden:\r\n")) << text;
    EXPECT_NE(text.find("injected fault"), std::string::npos) << text;
    EXPECT_NE(text.find("wurde zur\xFC" "ckgesetzt: die Starter und die Mannschaftsergebnisse stehen, wie sie vor "
                        "der Berechnung standen, die Einstellungen der Pr\xFC" "fung blieben unver\xE4ndert.\r\n"
                        "Bitte beheben Sie die Ursache und berechnen Sie die Pr\xFC" "fung erneut."),
              std::string::npos)
        << text;
    EXPECT_EQ(rows("VAPR"), starters);
    EXPECT_EQ(rows("PR1"), details);
    EXPECT_EQ(rows("PR"), competitions);
}

// A rider marked "-" (not ready to start) who has a time gets no result from the run, which
// names him; a key another program left him counts as none: the division leaves him out, and
// the result file's check of the division does not ask for him.
TEST_F(ResultsWorkflow, ARiderNotReadyToStartGetsNoResultAndNoDivision)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.state().CREPORTPATH = builtReportFolder().string();
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);
    const auto setStarter = [&](const char* field, const std::string& value) {
        auto starters = open("VAPR", host);
        ASSERT_TRUE(starters->GOTO(3) && starters->RLOCK());
        EXPECT_TRUE(starters->FIELDPUT(field, dbs::FieldValue(value)));
        EXPECT_TRUE(starters->COMMIT() && starters->UNLOCK());
    };
    setStarter("SBEREIT", "-");
    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 9 Startern berechnet.\r\nOhne Ergebnis blieb 1 Starter:\r\n"
                                       "Kopfnummer 0003: nicht startbereit");
    EXPECT_EQ(starterField(host, "0003", "ERGVISUMME"), "");

    // Another program leaves him the best key of the competition.
    setStarter("ERGVISUMME", "9" + std::string(80, '0'));
    answerDialogs({typeSearch("5"), typeSearch("2"), [&](QWidget* modal) {
                       auto* dialog = qobject_cast<tournament::ERGTELEIST*>(modal);
                       EXPECT_NE(dialog, nullptr);
                       if (!dialog)
                           return false;
                       QTimer::singleShot(0, dialog, [dialog] { dialog->DRUCK(); });
                       return true;
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kDivision));
    window.reports().endPreviews();
    EXPECT_EQ(starterField(host, "0003", "TEILABT"), "");
    EXPECT_EQ(starterField(host, "0003", "TLPLATZ"), "");
    EXPECT_EQ(starterField(host, "0001", "TEILABT").empty(), false);

    const fs::path folder = root() / "export";
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    EXPECT_TRUE(fs::exists(folder / "2026_CI_0099_S.xml")) << boxes.boxes.back().text;
}

// Another program stores competition 5 as "5 " and the entry import writes its starters so:
// "Ergebnisse berechnen", "Teilung nach Leistung" with its list and the export reach it by
// the number the user types.
// A team competition whose team results hold team 1 in two rows ("1 " and "01", from an earlier
// run or another program): "Ergebnisse berechnen…" names both rows with the way on before it
// writes anything, instead of ranking the team twice and every later team a place too low.
TEST_F(ResultsWorkflow, ATeamTheTeamResultsHoldInTwoRowsIsNamedBeforeTheComputationWrites)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.state().CREPORTPATH = builtReportFolder().string();
    const data::DataHost& host = window.dataHost();
    const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
    add(*open("PR", host), {{"VNR", key}, {"PRNR", "06"}, {"ABTLG", " "}, {"MAEI", "M"}, {"STREICH", "2"}});
    add(*open("PR1", host), {{"VNR", key}, {"PRNR", "06"}, {"ABTLG", " "}, {"PRART", "SP "}});
    {
        auto starters = open("VAPR", host);
        for (int i = 0; i < 4; ++i)
            add(*starters, {{"PRNUM", "06"},
                            {"ABTEILUNG", " "},
                            {"KOPFNR", rt::StrZero(11 + i, 4)},
                            {"RPNR", "10000" + std::to_string(i)},
                            {"MANUM", i < 2 ? "01" : "02"},
                            {"SBEREIT", "\x11"},
                            {"ZEIT1", "70"},
                            {"FEHLER", "0"}});
        auto teams = open("MSERGEBNIS", host);
        for (const char* manum : {"1 ", "01"})
            add(*teams, {{"PRNR", "06"}, {"ABTEILUNG", " "}, {"MANUM", manum}, {"PLATZ", "0001"}});
    }
    answerDialogs({typeSearch("6"), fillForm({{"ZEIT1", "72"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    ASSERT_FALSE(boxes.boxes.empty());
    const std::string text = boxes.boxes.back().text;
    EXPECT_NE(text.find("Mannschaft 1 der Pr\xFC" "fung 6 steht in "), std::string::npos) << text;
    EXPECT_NE(text.find(" unter MANUM \"1 \" (Satz 1), \"01\" (Satz 2)"), std::string::npos) << text;
    EXPECT_NE(text.find("Es wurde nichts berechnet."), std::string::npos) << text;
    EXPECT_EQ(starterField(host, "0011", "ERGVISUMME", "06"), "");
    EXPECT_EQ(open("MSERGEBNIS", host)->LASTREC(), 2u);
}

TEST_F(ResultsWorkflow, ACompetitionStoredAsFiveBlankIsComputedDividedAndExported)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.state().CREPORTPATH = builtReportFolder().string();
    window.show();
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host, "5 ");

    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 10 Startern berechnet.");
    EXPECT_EQ(starterField(host, "0001", "ZEITFEHL1", "5 "), "4.000");

    answerDialogs({typeSearch("5"), typeSearch("2"), [](QWidget* modal) {
                       auto* dialog = qobject_cast<tournament::ERGTELEIST*>(modal);
                       EXPECT_NE(dialog, nullptr);
                       if (dialog)
                           QTimer::singleShot(0, dialog, [dialog] { dialog->DRUCK(); });
                       return dialog != nullptr;
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kDivision));
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(starterField(host, rt::StrZero(i, 4), "TEILABT", "5 ").empty()) << i;
    const std::vector<std::string> pages = previewPages(window.reports());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Pr\xFC" "fung 5  Springpr\xFC" "fung Kl. L / Pl. / KoNr."), std::string::npos)
        << pages[0];
    EXPECT_NE(pages[0].find("1. Abteilung / 1 / 0007 / Reiter7, Anna"), std::string::npos) << pages[0];

    const fs::path folder = root() / "export";
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    const fs::path file = folder / "2026_CI_0099_S.xml";
    ASSERT_TRUE(fs::exists(file)) << boxes.captionsAndTexts();
    const std::string written = readFile(file);
    std::size_t participations = 0;
    for (std::size_t at = written.find("<Participation>"); at != std::string::npos;
         at = written.find("<Participation>", at + 1))
        ++participations;
    EXPECT_EQ(participations, 10u) << written;
}

// Starters under another form of their competition's number than PR.DBF holds ("05" beside
// "5 ", as an import of an earlier version left them), or a competition the event holds in
// both forms: every command that looks the competition up refuses, naming the records and
// what to do, and writes nothing, instead of acting on part of the starters.
TEST_F(ResultsWorkflow, ACompetitionWhoseNumberStandsInTwoFormsIsRefusedByEveryResultCommand)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.state().CREPORTPATH = builtReportFolder().string();
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host, "5 ");
    {
        auto starters = open("VAPR", host);
        add(*starters, {{"PRNUM", "05"},
                        {"ABTEILUNG", " "},
                        {"KOPFNR", "0011"},
                        {"RPNR", "100001"},
                        {"SBEREIT", "\x11"},
                        {"ZEIT1", "70"},
                        {"FEHLER", "0"}});
    }
    const fs::path folder = root() / "export";
    const std::string starterForms = "Die Pr\xFC" "fung 5 steht in PR.DBF unter PRNR \"5 \", Starter von ihr "
                                     "stehen in S000000001vapr.dbf aber unter PRNUM \"05\"";
    const std::string doubled = "Pr\xFC" "fung 5 der Veranstaltung 000000001 steht zweimal in "
                                "PR.DBF: PRNR \"5 \" (Satz 1), \"05\" (Satz 2)";
    const struct {
        const char* what;
        int command;
        bool doubledCompetition;
        std::string named;
    } cases[] = {
        {"compute", command::kComputeResults, false, starterForms + "; sie w\xFCrden \xFC" "bergangen."},
        {"divide", command::kDivision, false, starterForms},
        {"export", command::kResultExport, false,
         "Pr\xFC" "fung 5: Starter unter PRNUM \"05\" in S000000001vapr.dbf, die Pr\xFC"
         "fung steht in PR.DBF unter PRNR \"5 \"; sie w\xFC" "rden nicht geschrieben."},
        {"compute", command::kComputeResults, true, doubled},
        {"divide", command::kDivision, true, doubled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.doubledCompetition ? " doubled" : ""));
        if (c.doubledCompetition && open("PR", host)->LASTREC() == 1) {
            const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
            add(*open("PR", host), {{"VNR", key}, {"PRNR", "05"}, {"ABTLG", " "}});
        }
        boxes.boxes.clear();
        int asked = 0;
        if (c.command == command::kResultExport)
            answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
        else
            answerDialogs({typeSearch("5"), closeCounting(asked)});
        ASSERT_TRUE(window.dispatchCommand(c.command));
        EXPECT_EQ(asked, 0) << "refused before anything further is asked";
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_NE(boxes.boxes.back().text.find(c.named), std::string::npos) << boxes.boxes.back().text;
        for (const char* field : {"ERGVISUMME", "TEILABT"})
            EXPECT_EQ(starterField(host, "0001", field, "5 "), "") << field;
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

// A driving competition ("FV...") keeps its starters as turnouts in "vafa.dbf": the division
// deals out its placed turnouts and stores division and place there. It is divided by its turnouts' placings; the grids and the list show
// each turnout with its horses' head numbers, the turnout and its driver (vafa.dbf has no
// NAME: the driver stands in STARTNAM).
TEST_F(ResultsWorkflow, ADrivingCompetitionIsDividedByItsTurnoutsPlacings)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.state().CREPORTPATH = builtReportFolder().string();
    const data::DataHost& host = window.dataHost();
    const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
    {
        auto pr = open("PR", host);
        add(*pr, {{"VNR", key}, {"PRNR", "07"}, {"ABTLG", " "}});
        auto pr1 = open("PR1", host);
        add(*pr1, {{"VNR", key}, {"PRNR", "07"}, {"ABTLG", " "}, {"PRART", "FVI"}});
        auto turnouts = open("VAFA", host);
        const char* placings[] = {"   3", "   1", "   4", "   2", ""};
        for (int i = 0; i < 5; ++i)
            add(*turnouts, {{"PRNUM", "07"},
                            {"ABTEILUNG", " "},
                            {"RUENUM", rt::StrZero(i + 1, 4)},
                            {"RPNR", "100000" + std::to_string(i)},
                            {"GESPANN", "Gespann " + std::to_string(i + 1)},
                            {"STARTNAM", "Fahrer" + std::to_string(i + 1) + ",Fritz"},
                            {"KOPFNR1", std::to_string(101 + 10 * i)},
                            {"KOPFNR2", i % 2 == 0 ? std::to_string(102 + 10 * i) : std::string("0")},
                            {"PLATZ", placings[i]}});
    }
    std::vector<std::string> shown;
    answerDialogs({typeSearch("7"), typeSearch("2"), [&](QWidget* modal) {
                       auto* dialog = qobject_cast<tournament::ERGTELEIST*>(modal);
                       EXPECT_NE(dialog, nullptr);
                       if (!dialog)
                           return false;
                       for (int d = 1; d <= 2; ++d) {
                           const tournament::results::DivisionList& list = dialog->divisions().division(d);
                           for (std::size_t i = 0; i < list.size(); ++i)
                               shown.push_back(rt::AllTrim(list.AKOPFNR[i]) + " " + rt::AllTrim(list.APFERD[i]));
                       }
                       QTimer::singleShot(0, dialog, [dialog] { dialog->DRUCK(); });
                       return true;
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kDivision));
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"101/102 Gespann 1", "111 Gespann 2", "121/122 Gespann 3",
                                               "131 Gespann 4"}));

    auto turnouts = open("VAFA", host);
    std::map<std::string, int> perDivision;
    for (turnouts->GOTOP(); !turnouts->eof(); turnouts->SKIP()) {
        const std::string division = rt::AllTrim(dbs::asText(turnouts->FIELDGET("TEILABT")));
        const std::string place = rt::AllTrim(dbs::asText(turnouts->FIELDGET("TLPLATZ")));
        ++perDivision[division];
        EXPECT_EQ(place.empty(), division.empty()) << turnouts->RECNO();
    }
    EXPECT_EQ(perDivision, (std::map<std::string, int>{{"", 1}, {"1", 2}, {"2", 2}}));
    // The list shows the turnouts in their places, with head numbers and drivers.
    EXPECT_EQ(previewPages(window.reports()),
              std::vector<std::string>{"Teilung nach Leistung / DATUM / Pr\xFC"
                                       "fung 7 / Pl. / KoNr. / Pferd / Gespann / "
                                       "Reiter / 1. Abteilung / 1 / 111 / Gespann 2 / Fahrer2,Fritz / 2 / 101/102 / "
                                       "Gespann 1 / Fahrer1,Fritz / 2. Abteilung / 1 / 131 / Gespann 4 / Fahrer4,Fritz / "
                                       "2 / 121/122 / Gespann 3 / Fahrer3,Fritz / Seite 1 von 1"});
}

// An eventing competition ("VI"), whose results the tournament program computes, is divided
// by the results its starters hold: the list gives each starter the place the division gives
// him, as for jumping, dressage and driving.
TEST_F(ResultsWorkflow, AnEventingCompetitionsListGivesEachStarterHisPlaceInTheDivision)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.state().CREPORTPATH = builtReportFolder().string();
    const data::DataHost& host = window.dataHost();
    const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
    add(*open("PR", host), {{"VNR", key}, {"PRNR", "08"}, {"ABTLG", " "}, {"PRFBEZ", "Vielseitigkeit"}});
    add(*open("PR1", host), {{"VNR", key}, {"PRNR", "08"}, {"ABTLG", " "}, {"PRART", "VI "}});
    {
        auto starters = open("VAPR", host);
        // Results as the tournament program stores them: 0031 best, 0033 and 0034 equal.
        const char* results[] = {"900000100", "900000300", "900000200", "900000300"};
        const char* places[] = {"  1", "  3", "  2", "  3"};
        for (int i = 0; i < 4; ++i)
            add(*starters, {{"PRNUM", "08"},
                            {"ABTEILUNG", " "},
                            {"KOPFNR", rt::StrZero(31 + i, 4)},
                            {"RPNR", "30000" + std::to_string(i)},
                            {"PFNAM", "Pferd " + std::to_string(31 + i)},
                            {"SBEREIT", "\x11"},
                            {"ERGVISUMME", results[i]},
                            {"PLATZ", places[i]}});
    }
    answerDialogs({typeSearch("8"), typeSearch("2"), [&](QWidget* modal) {
                       auto* dialog = qobject_cast<tournament::ERGTELEIST*>(modal);
                       EXPECT_NE(dialog, nullptr);
                       if (dialog)
                           QTimer::singleShot(0, dialog, [dialog] { dialog->DRUCK(); });
                       return dialog != nullptr;
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kDivision));
    EXPECT_EQ(previewPages(window.reports()),
              std::vector<std::string>{"Teilung nach Leistung / DATUM / Pr\xFC" "fung 8  Vielseitigkeit / Pl. / KoNr. / "
                                       "Pferd / Gespann / Reiter / 1. Abteilung / 1 / 0031 / Pferd 31 / 2 / 0032 / "
                                       "Pferd 32 / 2. Abteilung / 1 / 0033 / Pferd 33 / 2 / 0034 / Pferd 34 / Seite 1 von 1"});
    for (const auto& [head, stored] : {std::pair{"0031", "1  1"}, {"0032", "1  2"}, {"0033", "2  1"}, {"0034", "2  2"}})
        EXPECT_EQ(starterField(host, head, "TEILABT", "08") + rt::PadL(starterField(host, head, "TLPLATZ", "08"), 3),
                  stored)
            << head;
}

// A data folder as "VelmTables sample FOLDER --event S000000001" makes it, then as Velm's
// first start on it leaves it (its own tables, the sample event active). The tests enter the
// starters of the sample's competitions themselves: the sample's own starters are taken out
// (the starters table made anew, empty).
class SampleFolderExport : public ResultsWorkflow {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        fs::create_directories(root() / "export");
        std::ostringstream out, err;
        ASSERT_EQ(tables::runTablesTool({"sample", dataFolder().string(), "--event", "S000000001"}, out, err),
                  0)
            << err.str();
        ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
        const auto* starters = data::tournament::findTable("VAPR");
        for (const char* file : {"S000000001vapr.dbf", "S000000001vapr.cdx"})
            ASSERT_TRUE(fs::remove(dataFolder() / file)) << file;
        ASSERT_TRUE(data::tournament::createFromLayout(*starters, dataFolder(), "S000000001").ok());
    }

    // Writes the fields into the record of `table` that `found` finds walking from the top,
    // or into a new record when none does.
    void update(dbs::DbServer& table, const std::function<bool(dbs::DbServer&)>& found, const Row& fields)
    {
        for (table.GOTOP(); !table.eof() && !found(table); table.SKIP()) {}
        if (table.eof()) {
            add(table, fields);
            return;
        }
        ASSERT_TRUE(table.RLOCK()) << table.STATUS();
        for (const auto& [name, value] : fields)
            EXPECT_TRUE(table.FIELDPUT(name, dbs::FieldValue(value))) << name;
        EXPECT_TRUE(table.COMMIT()) << table.STATUS();
        EXPECT_TRUE(table.UNLOCK());
    }
};

// What one participation of the written file holds.
struct Participation {
    std::string athlete, horse, rank, status;
    std::vector<std::map<std::string, std::string>> results;  // of the rounds, in order
};

TEST_F(SampleFolderExport, TheSampleEventsKindFiveCompetitionIsComputedAndExportedWithPoints)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    const data::DataHost& host = window.dataHost();
    ASSERT_EQ(host.CVANUMMER(), "S000000001");
    const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
    auto text = [](dbs::DbServer& t, const char* name) { return rt::AllTrim(dbs::asText(t.FIELDGET(name))); };

    // The event's and the jumping competition's federation fields, as the office fills them;
    // the competition is a special kind 5 (time plus faults).
    {
        auto va = open("VA", host);
        update(*va, [&](dbs::DbServer& t) { return text(t, "VNR") == "S000000001"; },
               {{"SHOW_ID", "2024_CI_0001"},
                {"VEN_NAME", "Reitverein Musterstadt"},
                {"VEN_LAND", "GER"},
                {"ID_JMP", "2024_CI_0001_S"},
                {"NF_JMP", "GER"}});
        auto pr = open("PR", host);
        update(*pr, [&](dbs::DbServer& t) { return text(t, "VNR") == key && text(t, "PRNR") == "12"; },
               {{"FEI", "1"}, {"FEI_ID", "2024_CI_0001_S_01"}, {"FEI_CODE", "CSI1*"}, {"RULE", "238.2.1"}});
        auto pr1 = open("PR1", host);
        update(*pr1, [&](dbs::DbServer& t) { return text(t, "VNR") == key && text(t, "PRNR") == "12"; },
               {{"VNR", key}, {"PRNR", "12"}, {"ABTLG", " "}, {"PRART", "SPS"}, {"SPEZIAL", "5"}});
    }
    // Start places in competition 12: the sample's rider and horse and two more, ready to
    // start (the part of the tournament program that keeps start readiness is not built
    // here), the third put out in round 1.
    {
        auto riders = open("RT", host);
        auto horses = open("PF", host);
        auto starters = open("VAPR", host);
        add(*riders,
            {{"RPNR", "1234568"}, {"NAME", "Beispiel,Bernd"}, {"FEINR", "10200002"}, {"FEINAT", "GER"}});
        add(*riders,
            {{"RPNR", "1234569"}, {"NAME", "Probe,Clara"}, {"FEINR", "10200003"}, {"FEINAT", "AUT"}});
        add(*horses, {{"KOPFNR", "0002"}, {"PFNAM", "Gustav"}, {"RPNR", "1234568"}, {"FEINR2", "106XY02"}});
        add(*horses, {{"KOPFNR", "0003"}, {"PFNAM", "Hera"}, {"RPNR", "1234569"}, {"FEINR2", "106XY03"}});
        update(*riders, [&](dbs::DbServer& t) { return text(t, "RPNR") == "1234567"; },
               {{"FEINR", "10200001"}});
        update(*horses, [&](dbs::DbServer& t) { return text(t, "KOPFNR") == "0001"; },
               {{"FEINR2", "106XY01"}});
        const Row starts[] = {
            {{"KOPFNR", "0001"},
             {"RPNR", "1234567"},
             {"SBEREIT", "\x11"},
             {"ZEIT1", "70.5"},
             {"FEHLER", "4"}},
            {{"KOPFNR", "0002"},
             {"RPNR", "1234568"},
             {"SBEREIT", "\x11"},
             {"ZEIT1", "75.25"},
             {"FEHLER", "0"}},
            {{"KOPFNR", "0003"}, {"RPNR", "1234569"}, {"SBEREIT", "\x12"}, {"AUSGRUND", "1"}},
        };
        for (Row start : starts) {
            start["PRNUM"] = "12";
            start["ABTEILUNG"] = " ";
            add(*starters, start);
        }
    }

    // "Ergebnisse berechnen…": competition 12, its special kind taken from the competition.
    std::string kindShown;
    answerDialogs({typeSearch("12"), [&](QWidget* modal) {
                       auto* form = qobject_cast<gui::ResourceDialog*>(modal);
                       EXPECT_NE(form, nullptr);
                       if (!form)
                           return false;
                       kindShown = rt::AllTrim(form->controlText("SPEZIAL"));
                       form->setControlText("ZEIT1", "72");
                       return form->callMethod("OK");
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(kindShown, "5");
    ASSERT_FALSE(boxes.boxes.empty());
    // The eliminated rider has no result, named with his reason.
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 2 Startern berechnet.\r\nOhne Ergebnis blieb 1 Starter:\r\n"
                                       "Kopfnummer 0003: ausgeschieden (AUSGRUND \x84" "1\x93)");

    // "Internationaler Ergebnisexport…": jumping, into the export folder.
    const fs::path folder = root() / "export";
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    const fs::path file = folder / "2024_CI_0001_S.xml";
    ASSERT_TRUE(fs::exists(file)) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    EXPECT_EQ(boxes.boxes.back().text, "Die Ergebnisse wurden in " + file.string() + " geschrieben.");

    // The file re-read with an XML parser: the competition, its participations, their results.
    QFile xml(QString::fromStdString(file.string()));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    std::string competition, show;
    bool officials = false;
    std::vector<Participation> participations;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto attribute = [&](const char* name) {
            return reader.attributes().value(QLatin1String(name)).toString().toStdString();
        };
        const QStringView name = reader.name();
        if (name == u"Show")
            show = attribute("FEIID");
        else if (name == u"Officials")
            officials = true;
        else if (name == u"Competition")
            competition = attribute("FEIID");
        else if (name == u"Participation")
            participations.emplace_back();
        else if (participations.empty())
            continue;
        else if (name == u"Athlete")
            participations.back().athlete = attribute("FEIID");
        else if (name == u"Horse")
            participations.back().horse = attribute("Name");
        else if (name == u"Position") {
            if (!attribute("Rank").empty())
                participations.back().rank = attribute("Rank");
            participations.back().status = attribute("Status");
        } else if (name == u"Result") {
            std::map<std::string, std::string> result;
            for (const auto& a : reader.attributes())
                result[a.name().toString().toStdString()] = a.value().toString().toStdString();
            participations.back().results.push_back(result);
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " in line "
                                    << reader.lineNumber();
    EXPECT_EQ(show, "2024_CI_0001");
    EXPECT_TRUE(officials);
    EXPECT_EQ(competition, "2024_CI_0001_S_01");
    ASSERT_EQ(participations.size(), 3u);
    // Kind 5: one figure of time and faults, written as points 0 and that time. 70.5 s with
    // 4 faults is 74.5; 75.25 s over the 72 allowed gives 4 time faults (4.000): 79.250.
    // Placings come from the part of the tournament program not built here: rank 0.
    using Result = std::map<std::string, std::string>;
    EXPECT_EQ(participations[0].athlete, "10200001");
    EXPECT_EQ(participations[0].horse, "Fridolin");
    EXPECT_EQ(participations[0].rank, "0");
    EXPECT_EQ(participations[0].results, (std::vector<Result>{{{"Points", "0"}, {"Time", "74.5"}}}));
    EXPECT_EQ(participations[1].athlete, "10200002");
    EXPECT_EQ(participations[1].results, (std::vector<Result>{{{"Points", "0"}, {"Time", "79.250"}}}));
    // The starter put out: status EL, round 1 with that status alone.
    EXPECT_EQ(participations[2].athlete, "10200003");
    EXPECT_EQ(participations[2].status, "EL");
    EXPECT_EQ(participations[2].results, (std::vector<Result>{{{"Status", "EL"}}}));
}

// A dressage starter: head number, rider number, name and federation id, the judges' marks
// (H, C, M as far as given) and faults a show-jumping computation would rank by.
struct DressageStart {
    const char* head;
    const char* rider;
    const char* name;
    const char* fei;
    std::vector<const char*> marks;
    const char* faults;
};

class DressageCompetitions : public SampleFolderExport {
protected:
    // Competition `number` of the sample event as a dressage competition ("DS ") of the
    // given panel, test "A5" of 10 points, with its starters ready to start. The event and
    // the competition carry their federation fields, so that the export takes them.
    void dressageCompetition(const data::DataHost& host, const std::string& number, const char* judges,
                             const std::vector<DressageStart>& starts)
    {
        const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
        auto text = [](dbs::DbServer& t, const char* name) {
            return rt::AllTrim(dbs::asText(t.FIELDGET(name)));
        };
        const auto thisOne = [&](dbs::DbServer& t) {
            return text(t, "VNR") == key && text(t, "PRNR") == number;
        };
        auto va = open("VA", host);
        update(*va, [&](dbs::DbServer& t) { return text(t, "VNR") == "S000000001"; },
               {{"SHOW_ID", "2024_CI_0001"},
                {"VEN_NAME", "Reitverein Musterstadt"},
                {"VEN_LAND", "GER"},
                {"ID_DRE", "2024_CI_0001_D"},
                {"NF_DRE", "GER"}});
        auto pr = open("PR", host);
        update(*pr, thisOne,
               {{"VNR", key},
                {"PRNR", number},
                {"ABTLG", " "},
                {"FEI", "1"},
                {"FEI_ID", "2024_CI_0001_D_" + number},
                {"FEI_CODE", "CDI1*"},
                {"PRFBEZ",
                 "Dressurpr\xFC"
                 "fung Kl. A"}});
        auto pr1 = open("PR1", host);
        update(*pr1, thisOne,
               {{"VNR", key},
                {"PRNR", number},
                {"ABTLG", " "},
                {"PRART", "DS "},
                {"ANZRI", judges},
                {"AUFGABE", "A5"},
                {"MAXPKT1", "10"}});
        auto riders = open("RT", host);
        auto horses = open("PF", host);
        auto starters = open("VAPR", host);
        for (const DressageStart& start : starts) {
            add(*riders,
                {{"RPNR", start.rider}, {"NAME", start.name}, {"FEINR", start.fei}, {"FEINAT", "GER"}});
            add(*horses, {{"KOPFNR", start.head},
                          {"PFNAM", std::string("Pferd ") + start.head},
                          {"FEINR2", std::string("106DR") + start.head}});
            Row row{{"PRNUM", number},     {"ABTEILUNG", " "},  {"KOPFNR", start.head},
                    {"RPNR", start.rider}, {"SBEREIT", "\x11"}, {"FEHLER", start.faults}};
            const char* const judgeFields[] = {"DRE_H", "DRE_C", "DRE_M"};
            for (std::size_t j = 0; j < start.marks.size(); ++j)
                row[judgeFields[j]] = start.marks[j];
            add(*starters, row);
        }
    }

    // The head numbers of the competition's starters with a result, in result order.
    std::vector<std::string> resultOrder(const data::DataHost& host, const std::string& number)
    {
        auto starters = open("VAPR", host);
        EXPECT_TRUE(starters->SETORDER("VIERG")) << starters->STATUS();
        starters->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(number + " "));
        starters->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(number + " "));
        std::vector<std::string> heads;
        for (starters->GOTOP(); !starters->eof(); starters->SKIP())
            if (!rt::EmptyText(dbs::asText(starters->FIELDGET("ERGVISUMME"))))
                heads.push_back(rt::AllTrim(dbs::asText(starters->FIELDGET("KOPFNR"))));
        return heads;
    }

    // Answers the settings form of a dressage competition: it shows the panel, the test and
    // the maximum points of the competition, every label whole, and no jumping setting.
    std::function<bool(QWidget*)> confirmDressageForm(const char* judges)
    {
        return [judges](QWidget* modal) {
            auto* form = qobject_cast<gui::ResourceDialog*>(modal);
            EXPECT_NE(form, nullptr);
            if (!form)
                return false;
            EXPECT_EQ(form->control("ZEIT1"), nullptr) << "the jumping settings were asked";
            EXPECT_EQ(rt::AllTrim(form->controlText("ANZRI")), judges);
            EXPECT_EQ(rt::AllTrim(form->controlText("AUFGABE")), "A5");
            EXPECT_EQ(rt::AllTrim(form->controlText("MAXPKT1")), "10");
            test::expectLabelsFit(*form);
            return form->callMethod("OK");
        };
    }
};

// A dressage run keeps what it computed with as a jumping run does: its mark-based jump-off
// in PR1, its team mark, team size and "Nur Bester z�hlt" in PR; the next form offers them,
// and a team setting wider than its field is refused by the form.
TEST_F(DressageCompetitions, ARunKeepsItsJumpOffAndTeamSettingsAndOffersThemAgain)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    dressageCompetition(host, "05", "1",
                        {{"0021", "200001", "Dressur, Dora", "10300001", {"7.5"}, "0"},
                         {"0022", "200002", "Dressur, Dirk", "10300002", {"8"}, "0"}});
    answerDialogs({typeSearch("5"), [&](QWidget* modal) {
                       auto* form = qobject_cast<gui::ResourceDialog*>(modal);
                       EXPECT_NE(form, nullptr);
                       if (!form)
                           return false;
                       form->setControlText("STECHWN", "J");
                       form->setControlText("MAEI", "M");
                       form->setControlText("MAEIMANN", "XX");
                       form->callMethod("OK");  // refused: the form stays
                       EXPECT_EQ(boxes.boxes.back().text,
                                 tournament::tooWideText("Nur Bester z\xE4hlt (X)", "XX", "MAEIMANN in PR.DBF", 1, false));
                       form->setControlText("MAEIMANN", "X");
                       form->setControlText("STREICH", "2");
                       return form->callMethod("OK");
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 2 Startern berechnet.");
    std::string shown;
    answerDialogs({typeSearch("5"), readForm({"STECHWN", "MAEI", "STREICH", "MAEIMANN"}, shown)});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(shown, "J/M/2/X/");
}

// The panel and the maximum points a dressage run ranked by are kept in PR1 (ANZRI, MAXPKT1),
// offered again, and read by the result file: a competition whose details leave both blank,
// computed with three judges, 340 points and the federation's percentages, sends each judge's
// percentage of 340 and their average as the total score.
TEST_F(DressageCompetitions, ThePanelAndMaximumARunRankedByAreOfferedAgainAndReadByTheFile)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    const data::DataHost& host = window.dataHost();
    dressageCompetition(host, "05", "3",
                        {{"0101", "200001", "Alpha,Anna", "10300001", {"250", "240", "245"}, "0"},
                         {"0102", "200002", "Beta,Bernd", "10300002", {"230", "235", "240"}, "0"}});
    {
        auto pr1 = open("PR1", host);
        update(*pr1, [](dbs::DbServer& t) { return dbs::asText(t.FIELDGET("PRNR")) == "05"; },
               {{"ANZRI", ""}, {"MAXPKT1", ""}});
    }
    answerDialogs({typeSearch("5"), fillForm({{"ANZRI", "3"}, {"MAXPKT1", "340"}, {"FEICOMP", "J"}})});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 2 Startern berechnet.");
    EXPECT_EQ(competitionField(host, "PR1", "05", "ANZRI") + "/" + competitionField(host, "PR1", "05", "MAXPKT1"),
              "3/340");
    std::string shown;
    answerDialogs({typeSearch("5"), readForm({"ANZRI", "MAXPKT1"}, shown)});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(shown, "3/340/");

    const fs::path folder = root() / "export";
    answerDialogs({fillForm({{"KIND", "DRE"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    const fs::path file = folder / "2024_CI_0001_D.xml";
    ASSERT_TRUE(fs::exists(file)) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    QFile xml(QString::fromStdString(file.string()));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    std::vector<std::string> percents, totals;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto attribute = [&](const char* name) {
            return reader.attributes().value(QLatin1String(name)).toString().toStdString();
        };
        if (reader.name() == u"Result")
            percents.push_back(attribute("Percent"));
        else if (reader.name() == u"Total")
            totals.push_back(attribute("Score"));
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // 250, 240 and 245 of 340, then 230, 235 and 240 of 340, each judge's percentage cut to
    // four places and rounded to three.
    EXPECT_EQ(percents, (std::vector<std::string>{"73.529", "70.588", "72.059", "67.647", "69.118", "70.588"}));
    EXPECT_EQ(totals, (std::vector<std::string>{"72.059", "69.118"}));
}

// A dressage competition is ranked by its judges' marks, the higher sum first, whatever its
// starters' faults: a panel of three by their sum, one judge by the mark at H. The division
// by performance deals out that order, and the dressage result file lists it.
TEST_F(DressageCompetitions, AreRankedByTheJudgesMarksAndDividedAndExportedInThatOrder)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    const data::DataHost& host = window.dataHost();
    struct Case {
        const char* number;
        const char* judges;
        std::vector<DressageStart> starts;
        std::vector<std::string> ranked;
    };
    const Case cases[] = {
        {"05",
         "3",
         {{"0101", "200001", "Alpha,Anna", "10300001", {"7.0", "7.5", "8.0"}, "8"},
          {"0102", "200002", "Beta,Bernd", "10300002", {"6.0", "6.0", "6.5"}, "0"},
          {"0103", "200003", "Gamma,Clara", "10300003", {"8.5", "8.0", "8.5"}, "4"}},
         {"0103", "0101", "0102"}},
        {"07",
         "1",
         {{"0201", "200011", "Delta,Dora", "10300011", {"6.5"}, "0"},
          {"0202", "200012", "Epsilon,Emil", "10300012", {"7.8"}, "8"},
          {"0203", "200013", "Zeta,Zora", "10300013", {"7.1"}, "4"}},
         {"0202", "0203", "0201"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("competition ") + c.number);
        dressageCompetition(host, c.number, c.judges, c.starts);
        boxes.boxes.clear();
        answerDialogs({typeSearch(c.number), confirmDressageForm(c.judges)});
        ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().text, "Ergebnisse von 3 Startern berechnet.");
        EXPECT_EQ(resultOrder(host, c.number), c.ranked);
    }

    // "Teilung nach Leistung…" of the panel's competition into two divisions: the best and
    // the third open and follow in division 1, the second alone in division 2.
    std::vector<std::vector<std::string>> shown(2);
    answerDialogs({typeSearch("5"), typeSearch("2"), [&](QWidget* modal) {
                       auto* dialog = qobject_cast<tournament::ERGTELEIST*>(modal);
                       EXPECT_NE(dialog, nullptr);
                       if (!dialog)
                           return false;
                       for (int d = 1; d <= 2; ++d)
                           for (const std::string& head : dialog->divisions().division(d).AKOPFNR)
                               shown[static_cast<std::size_t>(d - 1)].push_back(rt::AllTrim(head));
                       QTimer::singleShot(0, dialog, [dialog] { dialog->DRUCK(); });
                       return true;
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kDivision));
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"0103", "0102"}, {"0101"}}));
    auto stored = [&](const char* head) {
        return starterField(host, head, "TEILABT") + "/" + starterField(host, head, "TLPLATZ");
    };
    EXPECT_EQ(stored("0103"), "1/1");
    EXPECT_EQ(stored("0102"), "1/2");
    EXPECT_EQ(stored("0101"), "2/1");

    // "Internationaler Ergebnisexport…" of the dressage event: both competitions, each in
    // its result order, the divided one as its two divisions.
    const fs::path folder = root() / "export";
    answerDialogs({fillForm({{"KIND", "DRE"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    const fs::path file = folder / "2024_CI_0001_D.xml";
    ASSERT_TRUE(fs::exists(file)) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    QFile xml(QString::fromStdString(file.string()));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    std::vector<std::string> athletes;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"Athlete")
            athletes.push_back(reader.attributes().value(QLatin1String("FEIID")).toString().toStdString());
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(athletes, (std::vector<std::string>{"10300003", "10300002", "10300001", "10300012", "10300013",
                                                  "10300011"}));
}

// A competition of a kind no computation handles (eventing, driving), of a kind the program
// does not know, without a kind, or without details record is refused after the competition
// is named, naming the kind; no settings are asked and no starter's result changes.
TEST_F(SampleFolderExport, ACompetitionOfAKindNotComputedIsRefusedNamingItsKind)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    const data::DataHost& host = window.dataHost();
    const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
    const std::string tail =
        "\r\nIhre Ergebnisse berechnet VelmTurnier nur f\xFCr Spring- und Dressurpr\xFC"
        "fungen; es wurde nichts "
        "gespeichert.";
    struct Case {
        const char* number;
        std::optional<std::string> prart;  // none: no details record
        std::string says;
    };
    const Case cases[] = {
        {"21", "VI ",
         "Die Pr\xFC"
         "fung 21 ist eine Vielseitigkeitspr\xFC"
         "fung (Pr\xFC"
         "fungsart \x84VI\x93)."},
        {"22", "FVI",
         "Die Pr\xFC"
         "fung 22 ist eine Fahrpr\xFC"
         "fung (Pr\xFC"
         "fungsart \x84"
         "FVI\x93)."},
        {"23", "XY ",
         "Die Pr\xFC"
         "fung 23 hat die Pr\xFC"
         "fungsart \x84XY\x93, die VelmTurnier nicht kennt."},
        {"24", "   ",
         "F\xFCr die Pr\xFC"
         "fung 24 ist keine Pr\xFC"
         "fungsart eingetragen (PRART in PR1.DBF)."},
        {"25", std::nullopt,
         "F\xFCr die Pr\xFC"
         "fung 25 ist keine Pr\xFC"
         "fungsart eingetragen (PRART in PR1.DBF)."},
    };
    const std::string earlier = "9" + std::string(80, '1');
    for (const Case& c : cases) {
        auto pr = open("PR", host);
        add(*pr, {{"VNR", key}, {"PRNR", c.number}, {"ABTLG", " "}});
        if (c.prart) {
            auto pr1 = open("PR1", host);
            add(*pr1, {{"VNR", key}, {"PRNR", c.number}, {"ABTLG", " "}, {"PRART", *c.prart}});
        }
        auto starters = open("VAPR", host);
        add(*starters, {{"PRNUM", c.number},
                        {"ABTEILUNG", " "},
                        {"KOPFNR", "0001"},
                        {"RPNR", "100001"},
                        {"ZEIT1", "70"},
                        {"FEHLER", "4"},
                        {"DRE_H", "7.5"},
                        {"ERGVISUMME", earlier}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        boxes.boxes.clear();
        int further = 0;
        answerDialogs({typeSearch(c.number), closeCounting(further)});
        ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
        EXPECT_EQ(further, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes.front().text, c.says + tail);
        auto starters = open("VAPR", host);
        starters->SETORDER(1);
        ASSERT_TRUE(starters->SEEK(dbs::FieldValue(std::string(c.number) + " 0001")));
        EXPECT_EQ(rt::RTrim(dbs::asText(starters->FIELDGET("ERGVISUMME"))), earlier);
        EXPECT_EQ(rt::AllTrim(dbs::asText(starters->FIELDGET("ZEITFEHL1"))), "");
    }
}

// A competition the event does not have, typed into "Ergebnisse berechnen…" or "Teilung nach
// Leistung…", is named as typed and nothing further is asked; a number outside 1 to 99 is
// refused.
TEST_F(SampleFolderExport, ACompetitionTheEventDoesNotHaveIsNamedAsTyped)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    struct Case {
        int command;
        const char* typed;
        const char* says;
    };
    const Case cases[] = {
        {command::kComputeResults, "99",
         "Die Pr\xFC"
         "fung 99 gibt es nicht."},
        {command::kComputeResults, "12a",
         "Die Pr\xFC"
         "fung 12A gibt es nicht."},
        {command::kComputeResults, "0",
         "Bitte eine Pr\xFC"
         "fungsnummer von 1 bis 99 eingeben."},
        {command::kDivision, "99",
         "Die Pr\xFC"
         "fung 99 gibt es nicht."},
        {command::kDivision, "12A",
         "Die Pr\xFC"
         "fung 12A gibt es nicht."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " for command " + std::to_string(c.command));
        boxes.boxes.clear();
        std::deque<std::function<bool(QWidget*)>> steps{typeSearch(c.typed)};
        int further = 0;
        steps.push_back([&further](QWidget* modal) {
            ++further;
            modal->close();
            return true;
        });
        answerDialogs(std::move(steps));
        ASSERT_TRUE(window.dispatchCommand(c.command));
        EXPECT_EQ(further, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes.front().text, c.says);
    }
}

// Dividing into more divisions than the competition has starters with a result (the sample's
// competition 12 has one starter, not yet ridden) names both numbers and the ways on.
TEST_F(SampleFolderExport, ADivisionIntoMoreDivisionsThanStartersWithAResultSaysWhatToDo)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    boxes.boxes.clear();
    answerDialogs({typeSearch("12"), typeSearch("2")});
    ASSERT_TRUE(window.dispatchCommand(command::kDivision));
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes.front().text, tournament::fewerStartersThanDivisionsText(0, 2));
    EXPECT_NE(boxes.boxes.front().text.find("(0) als Abteilungen (2)"), std::string::npos);
}

// A starters table whose header cannot be read (its version byte overwritten) does not open,
// and no repair mends it: the result commands name what is wrong and that its files are to be
// replaced in the data folder, instead of the repair.
TEST_F(SampleFolderExport, TheResultCommandsSayWhatToDoWithAStartersTableThatCannotBeOpened)
{
    const fs::path starters = dataFolder() / "S000000001vapr.dbf";
    std::string bytes = readFile(starters);
    bytes[0] = '\x77';
    std::ofstream(starters, std::ios::binary | std::ios::trunc) << bytes;
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    boxes.boxes.clear();
    int asked = 0;
    answerDialogs({closeCounting(asked)});
    ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes.front().text,
              "Die Tabelle VAPR kann nicht ge\xF6"
              "ffnet werden.\r\nTabelle \"S000000001vapr.dbf\": die Tabellenversion ist unbekannt\r\n" +
                  data::unrepairableTableAdvice(fs::absolute(dataFolder()).string()));
    EXPECT_EQ(readFile(starters), bytes);
}

// On a folder without a table of the tournament program that a result command or the entry
// import reads, each command names the table and says what it needs and the way on, before it
// asks anything.
TEST_F(SampleFolderExport, EachResultCommandAndTheEntryImportSayWhatTheyNeedOfAMissingTable)
{
    for (const char* file : {"PR1.DBF", "PR1.CDX"})
        fs::remove(dataFolder() / file);
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    for (const int command : {command::kComputeResults, command::kDivision, command::kResultExport}) {
        SCOPED_TRACE(command);
        boxes.boxes.clear();
        int asked = 0;
        answerDialogs({closeCounting(asked)});
        ASSERT_TRUE(window.dispatchCommand(command));
        EXPECT_EQ(asked, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        const std::string& text = boxes.boxes.front().text;
        EXPECT_EQ(text.rfind("Die Tabelle PR1 kann nicht ge\xF6" "ffnet werden.\r\n", 0), 0u) << text;
        EXPECT_NE(text.find("PR1.DBF"), std::string::npos) << text;
        EXPECT_NE(text.find("Die Ergebnisbefehle lesen die Pr\xFC" "fungen, Starter, Reiter und Pferde der "
                            "Veranstaltung aus den Tabellen des Turnierprogramms im Datenordner " +
                            fs::absolute(dataFolder()).string()),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\"VelmTables sample\""), std::string::npos) << text;
        // A sample folder holds none of Velm's tables, which "Datenpfad \xE4ndern" asks for: the
        // way names the entry of Velm.ini that takes it.
        EXPECT_NE(text.find("hinter \"DataFiles=\" ein und starten Sie Velm einmal"), std::string::npos) << text;
    }
    // The entry import, which writes the table, says so before it offers a file.
    boxes.boxes.clear();
    int asked = 0;
    answerDialogs({closeCounting(asked)});
    ASSERT_TRUE(window.dispatchCommand(command::kEntryFile));
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes.front().text.rfind("Die Tabelle PR1.DBF ist nicht im Datenordner.\r\nDas Einlesen einer "
                                             "Nennungsdatei schreibt",
                                             0),
              0u)
        << boxes.boxes.front().text;
}

// A driving export of the sample's competition 5 as a combination: while its transfer row in
// "XTP.DBF" is missing no file is written and the message names the competition and what it
// lacks; with the row the file is written with the turnout. A second competition without a
// starter is named beside the written file's path.
TEST_F(SampleFolderExport, ADrivingExportWithoutItsTransferRowWritesNoFileAndSaysWhy)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    const std::string key = *data::tournament::competitionEventKey("S000000001");
    const auto competition = [&key](const char* number) {
        return [&key, number](dbs::DbServer& t) {
            return rt::AllTrim(dbs::asText(t.FIELDGET("VNR"))) == key &&
                   rt::AllTrim(dbs::asText(t.FIELDGET("PRNR"))) == number;
        };
    };
    {
        auto va = open("VA", host);
        update(*va,
               [](dbs::DbServer& t) { return rt::AllTrim(dbs::asText(t.FIELDGET("VNR"))) == "S000000001"; },
               {{"ID_CAI1", "2024_CAI_0001_A"}, {"CODE_CAI1", "CAI1*"}, {"NF_CAI1", "GER"}});
        auto pr = open("PR", host);
        update(*pr, competition("05"), {{"FEI", "1"}, {"FEI_ID", "2024_CAI_0001_A_01"}, {"FEI_CODE", "CAI1*"}});
        auto pr1 = open("PR1", host);
        update(*pr1, competition("05"), {{"VNR", key}, {"PRNR", "05"}, {"ABTLG", " "}, {"PRART", "FV"}});
        auto starters = open("VAPR", host);
        add(*starters, {{"PRNUM", "05"}, {"ABTEILUNG", " "}, {"KOPFNR", "0001"}, {"RPNR", "1234567"},
                        {"RUENUM", "0007"}, {"SBEREIT", "\x11"}});
        auto turnouts = open("VAFA", host);
        add(*turnouts, {{"PRNUM", "05"}, {"ABTEILUNG", " "}, {"RUENUM", "0007"}, {"RPNR", "1234567"},
                        {"KOPFNR1", "0001"}, {"PLATZ", "1"}, {"SBEREIT", "\x11"}});
    }
    const fs::path folder = root() / "export";
    const fs::path file = folder / "2024_CAI_0001_A.xml";
    const auto exportDriving = [&] {
        boxes.boxes.clear();
        answerDialogs({fillForm({{"KIND", "A"}, {"EVENTCODE", "CAI1*"}, {"FOLDER", folder.string()}})});
        ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    };

    exportDriving();
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text, "Es gibt nichts zu exportieren: keine Pr\xFC" "fung hat einen Teilnehmer f\xFCr "
                                   "die Ergebnisdatei.\r\nPr\xFC" "fung 5: keine Kombidaten (keine Zeile in "
                                   "S000000001XTP.DBF)");
    EXPECT_FALSE(fs::exists(file));

    {
        auto transfers = open("PRXTP", host);
        add(*transfers, {{"PRNR", "05"}, {"ABTEILUNG", " "}});
        // The jumping competition 12 goes to the same driving event, without a starter.
        auto pr = open("PR", host);
        update(*pr, competition("12"), {{"FEI", "1"}, {"FEI_ID", "2024_CAI_0001_A_02"}, {"FEI_CODE", "CAI1*"}});
        auto pr1 = open("PR1", host);
        update(*pr1, competition("12"), {{"VNR", key}, {"PRNR", "12"}, {"ABTLG", " "}, {"PRART", "FV"}});
    }
    exportDriving();
    ASSERT_TRUE(fs::exists(file)) << boxes.captionsAndTexts();
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_EQ(boxes.boxes[0].text, "Die Ergebnisse wurden in " + file.string() +
                                       " geschrieben.\r\nOhne Teilnehmer:\r\nPr\xFC" "fung 12: keine Starter in "
                                       "S000000001vapr.dbf");
    QFile xml(QString::fromStdString(file.string()));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray written = xml.readAll();
    EXPECT_EQ(written.count("<Participation>"), 1) << written.toStdString();
    EXPECT_TRUE(written.contains("<Position Status=\"R\" Rank=\"1\"/>")) << written.toStdString();
}

// With the starters' index file gone the export refuses at once, before its form, and writes
// no file: read without its order the competition's scope would be lost and other
// competitions' starters written under it. The message names the repair with the data
// folder; after "VelmTables repair" the starters open writable and the export runs.
TEST_F(SampleFolderExport, AStartersTableWithoutItsIndexIsRefusedByTheExportUntilTheRepairItNames)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    const data::DataHost& host = window.dataHost();
    {
        auto va = open("VA", host);
        update(*va,
               [](dbs::DbServer& t) { return rt::AllTrim(dbs::asText(t.FIELDGET("VNR"))) == "S000000001"; },
               {{"ID_JMP", "2024_CI_0001_S"}, {"NF_JMP", "GER"}});
        // The jumping competition goes to the export.
        const std::string key = *data::tournament::competitionEventKey("S000000001");
        const auto twelve = [&key](dbs::DbServer& t) {
            return rt::AllTrim(dbs::asText(t.FIELDGET("VNR"))) == key &&
                   rt::AllTrim(dbs::asText(t.FIELDGET("PRNR"))) == "12";
        };
        auto pr = open("PR", host);
        update(*pr, twelve, {{"FEI", "1"}, {"FEI_ID", "2024_CI_0001_S_01"}, {"FEI_CODE", "CSI1*"}});
        auto pr1 = open("PR1", host);
        update(*pr1, twelve, {{"VNR", key}, {"PRNR", "12"}, {"ABTLG", " "}, {"PRART", "SPS"}});
        // A starter ready to start, so that the file has a participant.
        auto vapr = open("VAPR", host);
        add(*vapr, {{"PRNUM", "05"},
                    {"ABTEILUNG", " "},
                    {"KOPFNR", "0002"},
                    {"RPNR", "7654321"},
                    {"SBEREIT", "\x11"}});
        add(*vapr, {{"PRNUM", "12"}, {"ABTEILUNG", " "}, {"KOPFNR", "0001"}, {"RPNR", "1234567"}, {"SBEREIT", "\x11"}});
    }
    const fs::path starters = dataFolder() / "S000000001vapr.dbf";
    ASSERT_TRUE(fs::exists(starters));
    std::optional<fs::path> index;
    for (const auto& entry : fs::directory_iterator(dataFolder()))
        if (rt::Upper(entry.path().filename().string()) == "S000000001VAPR.CDX")
            index = entry.path();
    ASSERT_TRUE(index);
    fs::remove(*index);
    const fs::path folder = root() / "export";
    boxes.boxes.clear();
    int asked = 0;
    answerDialogs({closeCounting(asked)});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    EXPECT_EQ(asked, 0) << "refused before the form";
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_NE(boxes.boxes.back().text.find("Die Tabelle S000000001vapr.dbf ist besch\xE4"
                                           "digt:"),
              std::string::npos)
        << boxes.boxes.back().text;
    const std::string advice = "Reparieren Sie die Tabelle mit \x84VelmTables repair " +
                               fs::absolute(dataFolder()).string() + "\x93";
    EXPECT_NE(boxes.boxes.back().text.find(advice), std::string::npos) << boxes.boxes.back().text;
    EXPECT_TRUE(fs::is_empty(folder));

    // The command the message names, on the folder it names.
    std::ostringstream out, err;
    ASSERT_EQ(tables::runTablesTool({"repair", dataFolder().string()}, out, err), 0)
        << out.str() << err.str();
    EXPECT_NE(out.str().find("Tabelle \"S000000001vapr.dbf\": gesichert in"), std::string::npos) << out.str();
    {
        data::tournament::TournamentServer starters(*data::tournament::findTable("VAPR"), host);
        ASSERT_TRUE(starters.isOpen()) << starters.STATUS();
        EXPECT_FALSE(starters.isDamaged()) << starters.damage();
        EXPECT_TRUE(starters.SETORDER("VIERG")) << starters.STATUS();
    }
    const std::size_t shown = boxes.boxes.size();
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    for (std::size_t i = shown; i < boxes.boxes.size(); ++i)
        EXPECT_EQ(boxes.boxes[i].text.find("VAPR"), std::string::npos) << boxes.boxes[i].text;
    EXPECT_TRUE(fs::exists(folder / "2024_CI_0001_S.xml"));
}

// The way on that every message about a missing tournament table names: "VelmTables sample"
// in a new folder. On that folder as it is made, each result command does its work: the
// results of the dressage competition 5 and the jumping competition 12 are computed, 12 is
// divided by performance into two divisions of one starter each, and the export, for an event
// the federation has given no id yet, says which id it needs and writes no file.
class SampleAsMade : public ResultsWorkflow {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        fs::create_directories(root() / "export");
        ASSERT_NO_FATAL_FAILURE(withSampleFolder());
    }
};

TEST_F(SampleAsMade, EveryResultCommandWorksOnTheSampleEvent)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    struct Case {
        const char* number;
        const char* says;
    };
    for (const Case& c : {Case{"5", "Ergebnisse von 3 Startern berechnet."},
                          Case{"12", "Ergebnisse von 2 Startern berechnet."}}) {
        SCOPED_TRACE(c.number);
        boxes.boxes.clear();
        answerDialogs({typeSearch(c.number), fillForm({})});
        ASSERT_TRUE(window.dispatchCommand(command::kComputeResults));
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.back().text, c.says) << boxes.captionsAndTexts();
    }

    boxes.boxes.clear();
    std::vector<std::vector<std::string>> shown(2);
    answerDialogs({typeSearch("12"), typeSearch("2"), [&](QWidget* modal) {
                       auto* dialog = qobject_cast<tournament::ERGTELEIST*>(modal);
                       EXPECT_NE(dialog, nullptr);
                       if (!dialog)
                           return false;
                       for (int d = 1; d <= 2; ++d)
                           for (const std::string& head : dialog->divisions().division(d).AKOPFNR)
                               shown[static_cast<std::size_t>(d - 1)].push_back(rt::AllTrim(head));
                       modal->close();
                       return true;
                   }});
    ASSERT_TRUE(window.dispatchCommand(command::kDivision));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    // 68.40 s without faults before 71.05 s with 4.
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"0011"}, {"0012"}}));

    const fs::path folder = root() / "export";
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text,
              "Es gibt nichts zu exportieren: die Veranstaltung S000000001 hat keine FEI-ID f\xFCr diese Disziplin "
              "(ID_JMP in VA.DBF ist leer).");
    EXPECT_TRUE(fs::is_empty(folder));
}

// A folder Velm made, without the tournament program's tables, where the fee capture made
// its own (an empty "PR.DBF" among them): the entry import names every table it lacks at
// once, so that the competitions table the fee capture made leaves none of the others unsaid.
class FolderWithoutTournamentTables : public ResultsWorkflow {
protected:
    void SetUp() override
    {
        TurnierFolders::SetUp();
        ASSERT_NO_FATAL_FAILURE(withActiveSampleEvent());
    }
};

TEST_F(FolderWithoutTournamentTables, TheEntryImportNamesEveryTableItLacks)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    const auto says = [&] {
        boxes.boxes.clear();
        int asked = 0;
        answerDialogs({closeCounting(asked)});
        EXPECT_TRUE(window.dispatchCommand(command::kEntryFile));
        EXPECT_EQ(asked, 0);
        return boxes.boxes.size() == 1 ? boxes.boxes.front().text : boxes.captionsAndTexts();
    };
    const std::string lacking = "PR1.DBF, S000000001pf.dbf, S000000001rt.dbf und S000000001vapr.dbf";
    EXPECT_EQ(says().rfind("Die Tabellen PR.DBF, " + lacking + " sind nicht im Datenordner.\r\n", 0), 0u);
    ASSERT_TRUE(tournament::fees::prepareFeeTables(dataFolder(), "S000000001").ok());
    ASSERT_TRUE(fs::exists(dataFolder() / "PR.DBF"));
    EXPECT_EQ(says().rfind("Die Tabellen " + lacking + " sind nicht im Datenordner.\r\n", 0), 0u);
}

}  // namespace
}  // namespace velm::turnier
