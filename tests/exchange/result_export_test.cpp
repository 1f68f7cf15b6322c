// The international result document of a jumping event: the whole file of a fixture event
// against a golden file, its re-reading as XML, and the text pieces and failures.

#include "exchange/result_export.h"
#include "data/tournament/competition_tables.h"
#include "data/tournament/event_horse_table.h"
#include "data/tournament/event_rider_table.h"
#include "data/tournament/event_tables.h"
#include "data/tournament/team_tables.h"
#include "exchange/result_export_text.h"
#include "platform/dbserver/table_files.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QXmlStreamReader>

#include <fstream>
#include <map>
#include <sstream>

namespace velm::exchange {
namespace {

using Row = std::map<std::string, std::string>;

struct RecordingBoxes : ResultExportSink {
    std::vector<std::string> stops, infos;
    void stopBox(const std::string& text, const std::string& caption) override
    {
        stops.push_back(caption + ": " + text);
    }
    void infoBox(const std::string& text) override { infos.push_back(text); }
};

const dbs::TableLayout& startersLayout()
{
    static const dbs::TableLayout layout = [] {
        dbs::TableLayout l{"S000000001vapr.dbf", {}, {{"VIERG", "PRNUM+ABTEILUNG+ERGVISUMME"}}};
        for (const auto& [name, width] : std::vector<std::pair<const char*, int>>{
                 {"PRNUM", 2},       {"ABTEILUNG", 1}, {"KOPFNR", 4},    {"RPNR", 6},      {"MANUM", 2},
                 {"STARTNUM", 3},    {"STARTDS", 8},   {"SBEREIT", 1},   {"ZEIT1", 8},     {"ZEIT2", 8},
                 {"ZEIT3", 8},       {"ZEIT4", 8},     {"ZEIT5", 8},     {"ZEITFEHL1", 8}, {"ZEITFEHL2", 8},
                 {"ZEITFEHL3", 8},   {"ZEITFEHL4", 8}, {"ZEITFEHL5", 8}, {"FEHLER", 8},    {"FEHLER2", 8},
                 {"FEHLER3", 8},     {"FEHLER4", 8},   {"FEHLER5", 8},   {"STECHEN", 1},   {"AUSGRUND", 1},
                 {"ERGVISUMME", 81}, {"PLATZ", 3},     {"TLPLATZ", 3},   {"TEILABT", 1},   {"GEWINN", 6}})
            l.fields.push_back({name, 'C', width, 0});
        return l;
    }();
    return layout;
}

const dbs::TableLayout& detailsLayout()
{
    static const dbs::TableLayout layout = [] {
        dbs::TableLayout l = data::tournament::competitionDetailsLayout();
        l.fields.push_back({"SPEZIAL", 'C', 2, 0});
        l.fields.push_back({"ABTLEIST", 'C', 1, 0});
        return l;
    }();
    return layout;
}

dbs::TableLayout riderLayout()
{
    dbs::TableLayout l = data::tournament::eventRiderLayout();
    l.fields.push_back({"WNOM", 'C', 4, 0});
    l.fileName = "S000000001rt.dbf";
    return l;
}

dbs::TableLayout named(dbs::TableLayout layout, const char* fileName)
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
        open(pr1_, detailsLayout());
        open(starters_, startersLayout());
        open(riders_, riderLayout());
        open(horses_, named(data::tournament::eventHorseLayout(), "S000000001pf.dbf"));
        open(teams_, named(data::tournament::teamsLayout(), "S000000001VAMS.DBF"));
        ASSERT_TRUE(dbs::ensureTable(data_ / "S000000001MS.DBF",
                                     named(data::tournament::teamResultsLayout(), "S000000001MS.DBF")));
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

    static std::uint32_t add(dbs::DbServer& table, const Row& row)
    {
        EXPECT_TRUE(table.APPEND());
        for (const auto& [name, value] : row)
            EXPECT_TRUE(table.FIELDPUT(name, dbs::FieldValue(value))) << name;
        table.COMMIT();
        table.UNLOCK();
        return table.RECNO();
    }

    ResultExportTables tables()
    {
        return {
            *va_, *pr_, *pr1_, *starters_, *riders_, *horses_, *teams_, [path = data_ / "S000000001MS.DBF"] {
                auto table = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path});
                table->SETORDER(1);
                return table;
            }};
    }

    ResultExportRequest request(const char* kind = "JMP")
    {
        ResultExportRequest r;
        r.kind = kind;
        r.eventNumber = "S000000001";
        r.version = "7.2";
        r.folder = out_.path();
        r.specialKinds = {0, 5};
        r.generated = {*rt::Date::fromYmd(2026, 5, 11), 18, 4, 9, 120};
        return r;
    }

    // The event, its riders, horses and teams.
    void event(const char* jumpingId = "2026_CI_0042_S")
    {
        add(*va_, {{"VNR", "000000001"},
                   {"BEGINN", "20260509"},
                   {"DAUER", "3"},
                   {"ORT", "Aachen"},
                   {"SHOW_ID", "2026_CI_0042"},
                   {"VEN_NAME", "Reitanlage M\xFCller & S\xF6hne"},
                   {"VEN_LAND", "GER"},
                   {"CURRENCY", "EUR"},
                   {"ID_JMP", jumpingId},
                   {"NF_JMP", "GER"},
                   {"CODE_JMP", "CSI3*"}});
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
        for (int head = 1; head <= 9; ++head)
            add(*horses_, {{"KOPFNR", "000" + std::to_string(head)},
                           {"PFNAM", "Horse <" + std::to_string(head) + ">"},
                           {"FEINR2", "104AB" + std::to_string(head)},
                           {"ISOSCHL", head == 2 ? "XXC000" : "DE4310"}});
        add(*teams_, {{"MANUM", "01"}, {"NATCODE", "GER"}});
        add(*teams_, {{"MANUM", "02"}, {"NATCODE", "NED"}});
    }

    void competition(const Row& pr, const Row& details)
    {
        Row withEvent = pr;
        withEvent["VNR"] = "000000001";
        withEvent.try_emplace("FEI", "1");
        add(*pr_, withEvent);
        Row d = details;
        d["VNR"] = "000000001";
        d["PRNR"] = pr.at("PRNR");
        d["ABTLG"] = pr.count("ABTLG") ? pr.at("ABTLG") : " ";
        d.try_emplace("PRART", "SPS");
        add(*pr1_, d);
    }

    std::string starter(Row row)
    {
        row.try_emplace("SBEREIT", "\x11");
        add(*starters_, row);
        return {};
    }

    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    test::TempDir data_;
    test::TempDir out_;
    std::unique_ptr<dbs::DbServer> va_, pr_, pr1_, starters_, riders_, horses_, teams_;
    RecordingBoxes boxes_;
};

TEST_F(ResultExport, TheFixtureEventEqualsTheGoldenFileAndReadsAsXml)
{
    event();
    // C1: competition 5 with a jump-off, divided competition 6; C2: kind 5, a team competition.
    competition({{"PRNR", "05"},
                 {"FEI_ID", "2026_CI_0042_S_01"},
                 {"FEI_CODE", "C1"},
                 {"RULE", "238.2.2"},
                 {"PRFBEZ",
                  "Springpr\xFC"
                  "fung Kl. S*"},
                 {"WCUP", "1"}},
                {{"STECHYN", "J"}});
    competition({{"PRNR", "06"},
                 {"FEI_ID", "2026_CI_0042_S_02"},
                 {"FEI_CODE", "C1"},
                 {"RULE", "274.1.5.3"},
                 {"RNAME", "Youngster Tour"}},
                {{"ABTLEIST", "2"}});
    competition({{"PRNR", "07"},
                 {"FEI_ID", "2026_CI_0042_S_03"},
                 {"FEI_CODE", "C2"},
                 {"RULE", "263"},
                 {"RNAME", "Accumulator"}},
                {{"SPEZIAL", "2"}});
    competition({{"PRNR", "08"},
                 {"FEI_ID", "2026_CI_0042_S_04"},
                 {"FEI_CODE", "C2"},
                 {"RULE", "264"},
                 {"RNAME", "Nations Cup"},
                 {"MAEI", "M"}},
                {});
    competition({{"PRNR", "09"}, {"FEI_ID", "2026_CI_0042_S_05"}, {"FEI_CODE", "C2"}, {"FEI", " "}}, {});

    // Competition 5: the nine-line example, a placed starter, an elimination in round 1,
    // an out-marked starter with a stored result and a withdrawn starter.
    starter({{"PRNUM", "05"},
             {"KOPFNR", "0001"},
             {"RPNR", "100001"},
             {"ZEIT1", "65.43"},
             {"FEHLER", "0"},
             {"ZEIT2", "70.12"},
             {"FEHLER2", "4"},
             {"ZEITFEHL2", "0.25"},
             {"STECHEN", "2"},
             {"ERGVISUMME", "9B"},
             {"PLATZ", "  2"},
             {"GEWINN", "150"}});
    starter({{"PRNUM", "05"},
             {"KOPFNR", "0002"},
             {"RPNR", "100002"},
             {"ZEIT1", "61.8"},
             {"FEHLER", "0"},
             {"ZEIT3", "38.5"},
             {"FEHLER3", "0"},
             {"ERGVISUMME", "9A"},
             {"PLATZ", "  1"},
             {"GEWINN", "300.50"}});
    starter({{"PRNUM", "05"},
             {"KOPFNR", "0003"},
             {"RPNR", "100003"},
             {"AUSGRUND", "1"},
             {"ZEIT2", "70"},
             {"ERGVISUMME", "9C"},
             {"PLATZ", "  3"}});
    starter({{"PRNUM", "05"},
             {"KOPFNR", "0004"},
             {"RPNR", "100002"},
             {"SBEREIT", "\x12"},
             {"ZEIT1", "80"},
             {"ERGVISUMME", "9D"},
             {"AUSGRUND", "2"}});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0005"}, {"RPNR", "100001"}, {"AUSGRUND", "3"}});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0006"}, {"RPNR", "100001"}, {"SBEREIT", "-"}});
    // Competition 6 in two divisions; the unplaced starter only in division 1.
    starter({{"PRNUM", "06"},
             {"KOPFNR", "0001"},
             {"RPNR", "100001"},
             {"ZEIT1", "59"},
             {"FEHLER", "4"},
             {"ERGVISUMME", "9A"},
             {"TEILABT", "1"},
             {"TLPLATZ", "  1"},
             {"PLATZ", "  1"}});
    starter({{"PRNUM", "06"},
             {"KOPFNR", "0002"},
             {"RPNR", "100002"},
             {"ZEIT1", "60"},
             {"FEHLER", "4"},
             {"ERGVISUMME", "9B"},
             {"TEILABT", "2"},
             {"TLPLATZ", "  1"},
             {"PLATZ", "  2"}});
    starter({{"PRNUM", "06"}, {"KOPFNR", "0003"}, {"RPNR", "100003"}, {"SBEREIT", "\x12"}});
    // Competition 7, kind 5: faults 4 in 61.5 seconds.
    starter({{"PRNUM", "07"},
             {"KOPFNR", "0007"},
             {"RPNR", "100003"},
             {"ZEIT1", "61.5"},
             {"FEHLER", "4"},
             {"ERGVISUMME", "9A"},
             {"PLATZ", "  1"}});
    // Competition 8: two teams.
    starter({{"PRNUM", "08"},
             {"KOPFNR", "0008"},
             {"RPNR", "100001"},
             {"MANUM", "01"},
             {"ZEIT1", "70"},
             {"FEHLER", "0"},
             {"ERGVISUMME", "9A"},
             {"GEWINN", "1000"}});
    starter({{"PRNUM", "08"},
             {"KOPFNR", "0009"},
             {"RPNR", "100002"},
             {"MANUM", "02"},
             {"ZEIT1", "72"},
             {"FEHLER", "4"},
             {"ERGVISUMME", "9B"},
             {"GEWINN", "500.50"}});
    starter({{"PRNUM", "08"},
             {"KOPFNR", "0001"},
             {"RPNR", "100003"},
             {"MANUM", "01"},
             {"ZEIT1", "75"},
             {"FEHLER", "8"},
             {"ERGVISUMME", "9C"},
             {"GEWINN", "500"}});
    {
        auto teamResults = tables().openTeamResults();
        add(*teamResults, {{"PRNR", "08"},
                           {"ABTEILUNG", " "},
                           {"MANUM", "01"},
                           {"ERGVISUMME", "9A"},
                           {"PLATZ", "0001"},
                           {"NUMSTART", "03"},
                           {"ERGEBNIS", "8.00/145.00"}});
        add(*teamResults, {{"PRNR", "08"},
                           {"ABTEILUNG", " "},
                           {"MANUM", "02"},
                           {"ERGVISUMME", "9B"},
                           {"PLATZ", "0002"},
                           {"NUMSTART", "02"},
                           {"ERGEBNIS", "4.00/72.00"}});
    }

    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(request());
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->filename(), "2026_CI_0042_S.xml");
    ASSERT_EQ(boxes_.infos.size(), 1u);  // the out-marked starter with a result
    EXPECT_NE(boxes_.infos[0].find("Die Kopfnummer 0004 ist ausgeschieden"), std::string::npos);
    starters_->GOTO(4);
    EXPECT_EQ(dbs::asText(starters_->FIELDGET("ERGVISUMME")).find_first_not_of(' '), std::string::npos)
        << "the key is emptied";

    const std::string written = readFile(*file);
    const std::string golden =
        readFile(std::filesystem::path(VELM_EXCHANGE_FIXTURES) / "result_export_jumping.xml");
    EXPECT_EQ(written, golden);

    QFile xml(QString::fromStdString(file->string()));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    int participations = 0;
    QString venue;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"Participation")
            ++participations;
        if (reader.isStartElement() && reader.name() == u"Venue")
            venue = reader.attributes().value("Name").toString();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(participations, 12);
    EXPECT_EQ(venue, QString::fromUtf8("Reitanlage M\xC3\xBCller + S\xC3\xB6hne"));
}

TEST_F(ResultExport, NothingToExportWritesNoFileAndSaysSo)
{
    event("");
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}}, {});
    GENXML writer(tables(), boxes_);
    auto noId = writer.MAKEXML(request());
    EXPECT_TRUE(noId.is(rt::ErrorKind::NotFound));
    EXPECT_EQ(boxes_.infos.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));

    auto otherKind = writer.MAKEXML(request("XYZ"));
    EXPECT_TRUE(otherKind.is(rt::ErrorKind::Invalid));
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
}

TEST_F(ResultExport, ABadFirstFederationIdStopsWithABoxAndWritesNoFile)
{
    event();
    competition({{"PRNR", "05"}, {"ABTLG", "A"}, {"FEI_ID", "_2026"}, {"FEI_CODE", "C1"}}, {});
    GENXML writer(tables(), boxes_);
    EXPECT_FALSE(writer.MAKEXML(request()));
    ASSERT_EQ(boxes_.stops.size(), 1u);
    EXPECT_EQ(boxes_.stops[0], "05A: Fehlerhafte oder fehlende FEI-ID\r\nDie Verarbeitung wird abgebrochen");
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
}

TEST_F(ResultExport, AFolderThatCannotBeWrittenGetsAStopBoxWithThePath)
{
    event();
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}}, {});
    ResultExportRequest r = request();
    r.folder = out_.path() / "missing";
    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(r);
    EXPECT_TRUE(file.is(rt::ErrorKind::IO));
    ASSERT_EQ(boxes_.stops.size(), 1u);
    EXPECT_NE(boxes_.stops[0].find((out_.path() / "missing").string()), std::string::npos);
}

TEST_F(ResultExport, TeamsOfOneNationAreNumberedInTeamOrder)
{
    teams_->GOTOP();
    add(*teams_, {{"MANUM", "03"}, {"NATCODE", "GER"}, {"XTNAT", "2"}});
    add(*teams_, {{"MANUM", "01"}, {"NATCODE", "GER"}, {"XTNAT", "3"}});
    add(*teams_, {{"MANUM", "02"}, {"NATCODE", "NED"}});
    add(*teams_, {{"MANUM", "04"}, {"NATCODE", "GER "}});
    GENXML writer(tables(), boxes_);
    writer.NUMBERNATIONTEAMS();
    std::vector<std::string> suffixes;
    for (teams_->GOTO(1); !teams_->eof() && teams_->RECNO() <= 4; teams_->GOTO(teams_->RECNO() + 1))
        suffixes.push_back(dbs::asText(teams_->FIELDGET("XTNAT")));
    EXPECT_EQ(suffixes, (std::vector<std::string>{"2 ", "  ", "  ", "3 "}));
}

TEST(ResultExportText, DatesNamesValuesAndNumbers)
{
    EXPECT_EQ(XMLDATE(*rt::Date::fromYmd(2024, 5, 9)), "2024-05-09");
    EXPECT_EQ(XMLDATE(rt::Date()), std::string(10, ' '));
    const struct {
        const char* name;
        const char* first;
        const char* family;
    } names[] = {{"M\xFCller, Hans", "Hans", "M\xFCller"},
                 {" Smith ,  John , Jr", "John , Jr", "Smith"},
                 {"  Madonna ", "", "Madonna"}};
    for (const auto& n : names) {
        EXPECT_EQ(SPLITNAME(n.name).first, n.first) << n.name;
        EXPECT_EQ(SPLITNAME(n.name).family, n.family) << n.name;
    }
    EXPECT_EQ(CHARATPOS("abc", 3), "c");
    EXPECT_EQ(CHARATPOS("abc", 4), "");
    EXPECT_EQ(xmlValue("A & B <\"x\"> 'y'"), "\"A + B &lt;&quot;x&quot;&gt; &apos;y&apos;\"");
    EXPECT_EQ((DecimalText::of("4") + DecimalText::of("0.25")).text(), "4.25");
    EXPECT_EQ((DecimalText::of("61.5") + DecimalText::of("4")).text(), "65.5");
    EXPECT_EQ((DecimalText::of("-1.5") + DecimalText::of(" 2.25")).text(), "0.75");
    EXPECT_EQ(resultFileName("2026_CI_0042_S"), "2026_CI_0042_S.xml");
    EXPECT_EQ(resultFileName("..\\..\\x/../evil:id*?"), "id.xml");
    EXPECT_EQ(resultFileName(" / "), "");
    EXPECT_EQ(utcOffsetText(120), "+02:00");
    EXPECT_EQ(utcOffsetText(-330), "-05:30");
}

}  // namespace
}  // namespace velm::exchange
