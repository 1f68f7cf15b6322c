// VelmTurnier's menu "Ergebnisse" used as a new user would on the sample event: the results
// of a jumping competition are computed, the competition is divided by performance with one
// starter moved, and the international result export writes its file, which re-reads as
// XML and equals the golden file (but for the generation time).
#include "turnier/turnier_window.h"

#include "data/data_host.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/gui/application.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "start/app.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"
#include "toolkit/search_term_dialogs.h"
#include "tournament/ergteleist.h"
#include "turnier/turnier_menu.h"
#include "turnier/turnier_start.h"
#include "turnier_folders.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QXmlStreamReader>

#include <deque>
#include <fstream>
#include <functional>
#include <map>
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
        for (const char* name : {"VA", "PR", "PR1", "VAPR", "RT", "PF", "MSSTAMM", "MSERGEBNIS"}) {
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

    // Competition 5 of the sample event with ten starters, the event's jumping id.
    void jumpingCompetition(const data::DataHost& host)
    {
        const std::string key = *data::tournament::competitionEventKey(host.CVANUMMER());
        auto va = open("VA", host);
        add(*va, {{"VNR", key},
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
                  {"PRNR", "05"},
                  {"ABTLG", " "},
                  {"FEI", "1"},
                  {"FEI_ID", "2026_CI_0099_S_01"},
                  {"FEI_CODE", "CSI1*"},
                  {"PRFBEZ",
                   "Springpr\xFC"
                   "fung Kl. L"}});
        auto pr1 = open("PR1", host);
        add(*pr1, {{"VNR", key}, {"PRNR", "05"}, {"ABTLG", " "}, {"PRART", "SPS"}});
        auto riders = open("RT", host);
        auto horses = open("PF", host);
        auto starters = open("VAPR", host);
        const char* times[] = {"75.3", "70.12", "68", "71.5", "80", "66.66", "69", "73", "72", "74.5"};
        for (int i = 1; i <= 10; ++i) {
            const std::string head = rt::StrZero(i, 4);
            const std::string rider = "10000" + std::to_string(i % 10);
            add(*starters, {{"PRNUM", "05"},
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
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || steps_.empty() || modal == answered_)
                return;
            auto step = steps_.front();
            answered_ = modal;
            steps_.pop_front();
            step(modal);
        });
        poll_.start();
    }

    static std::function<bool(QWidget*)> typeSearch(const char* text)
    {
        return [text](QWidget* modal) {
            auto* dialog = qobject_cast<toolkit::SUCHDLG*>(modal);
            EXPECT_NE(dialog, nullptr) << "a search-term dialog for " << text;
            if (!dialog)
                return false;
            dialog->SETSUCHWERT(text);
            dialog->OK();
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

    std::string starterField(const data::DataHost& host, const std::string& head, const char* name)
    {
        auto starters = open("VAPR", host);
        starters->SETORDER(1);
        if (!starters->SEEK(dbs::FieldValue("05 " + head)))
            return "<missing>";
        return rt::AllTrim(dbs::asText(starters->FIELDGET(name)));
    }

    test::BoxRecorder boxes;
    QTimer poll_;
    QWidget* answered_ = nullptr;
    std::deque<std::function<bool(QWidget*)>> steps_;
};

TEST_F(ResultsWorkflow, ComputeDivideAndExportAJumpingCompetition)
{
    VELMTURNIERWINDOW window;
    ASSERT_TRUE(startTurnier(window));
    window.show();
    const data::DataHost& host = window.dataHost();
    jumpingCompetition(host);

    // "Ergebnisse berechnen…": competition 5, time allowed 72 seconds.
    answerDialogs({typeSearch("5"), fillForm({{"ZEIT1", "72"}})});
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
    answerDialogs({typeSearch("5"), typeSearch("2"),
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

    // "Internationaler Ergebnisexport…": jumping, into the export folder.
    const fs::path folder = root() / "export";
    answerDialogs({fillForm({{"KIND", "JMP"}, {"FOLDER", folder.string()}})});
    ASSERT_TRUE(window.dispatchCommand(command::kResultExport));
    const fs::path file = folder / "2026_CI_0099_S.xml";
    ASSERT_TRUE(fs::exists(file)) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    EXPECT_NE(boxes.boxes.back().text.find(file.string()), std::string::npos);

    const std::string written = readFile(file);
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

}  // namespace
}  // namespace velm::turnier
