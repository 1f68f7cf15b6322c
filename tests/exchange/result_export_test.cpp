// The international result document of a jumping event: the whole file of a fixture event
// against a golden file, its re-reading as XML, and the text pieces and failures.

#include "result_export_fixture.h"
#include "support/stored_letter_cases.h"
#include "support/without_file_overrides.h"

#include <QFile>
#include <QXmlStreamReader>

namespace velm::exchange {
namespace {

using namespace test;

TEST_F(ResultExport, TheFixtureEventEqualsTheGoldenFileAndReadsAsXml)
{
    event();
    // Event S, code C1: competition 5 with a jump-off, divided competition 6; event T, code
    // C2: kind 5, a team competition.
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
                 {"FEI_ID", "2026_CI_0042_T_03"},
                 {"FEI_CODE", "C2"},
                 {"RULE", "263"},
                 {"RNAME", "Accumulator"}},
                {{"SPEZIAL", "2"}});
    competition({{"PRNR", "08"},
                 {"FEI_ID", "2026_CI_0042_T_04"},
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
             {"PLATZ", "  1"},
             {"GEWINN", "1000"}});
    starter({{"PRNUM", "08"},
             {"KOPFNR", "0009"},
             {"RPNR", "100002"},
             {"MANUM", "02"},
             {"ZEIT1", "72"},
             {"FEHLER", "4"},
             {"ERGVISUMME", "9B"},
             {"PLATZ", "  2"},
             {"GEWINN", "500.50"}});
    starter({{"PRNUM", "08"},
             {"KOPFNR", "0001"},
             {"RPNR", "100003"},
             {"MANUM", "01"},
             {"ZEIT1", "75"},
             {"FEHLER", "8"},
             {"ERGVISUMME", "9C"},
             {"PLATZ", "  3"},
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

// What the tables hold is what the file sends: the venue, a rider's family name and a
// horse's name read from their tables in the tables' own code page, those letters of a
// code-page-850 table that Windows-1252 lacks (the dotless i, the box-drawing lines) among
// them, a Windows-1252 table's own letters (the euro sign, typographic quotes) alike, and the
// letters of tables whose mark names a page the program reads by its family's page (852, 1250).
TEST_F(ResultExport, TheFileSendsTheLettersTheTablesHold)
{
    for (const velm::test::StoredLetterCase& c : velm::test::kStoredLetterCases) {
        SCOPED_TRACE(c.name);
        // Every case on tables of its own.
        for (auto* server : {&va_, &pr_, &pr1_, &starters_, &riders_, &horses_, &teams_, &testSheets_, &marks_,
                             &officials_, &faults_, &starterKeys_, &turnouts_, &transfers_})
            server->reset();
        for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
            std::filesystem::remove_all(entry.path());
        SetUp();
        // The event's tables as another program made them, in the case's code page. One of a page
        // the program does not convert is filled as a table of its family's page first, with
        // placeholders where the case's text goes; its mark and the table's own bytes come last.
        const unsigned char firstMark = c.converted ? c.mark : (c.page == rt::CodePage::Oem850 ? 0x02 : 0x03);
        const struct {
            std::unique_ptr<dbs::DbServer>* server;
            dbs::TableLayout layout;
            int order;
        } remade[] = {
            {&va_, data::tournament::eventSettingsLayout(), 1},
            {&riders_, riderLayout(), 2},
            {&horses_, named(data::tournament::eventHorseLayout(), "S000000001pf.dbf"), 1},
        };
        for (const auto& table : remade) {
            table.server->reset();
            const auto path = data_ / table.layout.fileName;
            std::filesystem::remove(path);
            std::filesystem::remove(dbs::indexPathFor(path));
            ASSERT_TRUE(dbs::ensureTable(path, table.layout));
            std::string bytes = readFile(path);
            bytes[29] = static_cast<char>(firstMark);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
            open(*table.server, table.layout);
            (*table.server)->SETORDER(table.order);
        }
        event();
        competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}, {"RULE", "238.2.2"}},
                    {});
        starter({{"PRNUM", "05"},
                 {"KOPFNR", "0001"},
                 {"RPNR", "100001"},
                 {"ZEIT1", "61.8"},
                 {"FEHLER", "0"},
                 {"ERGVISUMME", "9A"},
                 {"PLATZ", "  1"}});
        const std::string placeholder(std::string_view(c.stored).size(), '@');
        const std::string held =
            c.converted ? rt::convert(c.stored, c.page, rt::CodePage::Windows1252) : placeholder;
        for (const auto& [table, record, field, value] :
             {std::tuple{va_.get(), 1u, "VEN_NAME", held}, std::tuple{riders_.get(), 1u, "NAME", held + ", Ali"},
              std::tuple{horses_.get(), 1u, "PFNAM", held}}) {
            ASSERT_EQ(table->codePage(), c.page);
            ASSERT_TRUE(table->GOTO(record));
            ASSERT_TRUE(table->RLOCK());
            // As another program stores it: whatever character the page has.
            ASSERT_TRUE(table->putCopiedField(table->FIELDPOS(field), dbs::FieldValue(value))) << table->STATUS();
            ASSERT_TRUE(table->COMMIT());
            ASSERT_TRUE(table->UNLOCK());
        }
        for (const auto& table : remade) {
            if (c.converted)
                break;
            table.server->reset();
            const auto path = data_ / table.layout.fileName;
            std::string bytes = readFile(path);
            bytes[29] = static_cast<char>(c.mark);
            const std::size_t at = bytes.find(placeholder);
            ASSERT_NE(at, std::string::npos) << path;
            bytes.replace(at, placeholder.size(), c.stored);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
            open(*table.server, table.layout);
            (*table.server)->SETORDER(table.order);
        }
        GENXML writer(tables(), boxes_);
        auto file = writer.MAKEXML(request());
        ASSERT_TRUE(file) << file.error();
        const std::string written = readFile(*file);
        for (const std::string attribute : {"<Venue Name=\"", "FamilyName=\"", "<Horse FEIID=\"104AB1\" Name=\""})
            EXPECT_NE(written.find(attribute + c.sent + "\""), std::string::npos) << attribute << " in " << written;
        EXPECT_NE(written.find("FirstName=\"Ali\""), std::string::npos);
    }
}

TEST_F(ResultExport, NothingToExportWritesNoFileAndSaysWhichLookUpFailed)
{
    event("");
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}}, {});
    GENXML writer(tables(), boxes_);
    auto noId = writer.MAKEXML(request());
    EXPECT_TRUE(noId.is(rt::ErrorKind::NotFound));
    ASSERT_EQ(boxes_.infos.size(), 1u);
    EXPECT_EQ(boxes_.infos[0], "Es gibt nichts zu exportieren: die Veranstaltung S000000001 hat keine FEI-ID "
                               "f\xFCr diese Disziplin (ID_JMP in VA.DBF ist leer).");
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));

    // Another event of the folder: its number is not in VA.
    ResultExportRequest otherEvent = request();
    otherEvent.eventNumber = "S000000002";
    EXPECT_TRUE(writer.MAKEXML(otherEvent).is(rt::ErrorKind::NotFound));
    ASSERT_EQ(boxes_.infos.size(), 2u);
    EXPECT_EQ(boxes_.infos[1],
              "Es gibt nichts zu exportieren: die Veranstaltung S000000002 steht nicht in VA.DBF.");

    // Driving: no driving event of the event has the code asked for, nor any other code.
    ResultExportRequest driving = request("A");
    driving.drivingEventCode = "CAI2*";
    EXPECT_TRUE(writer.MAKEXML(driving).is(rt::ErrorKind::NotFound));
    ASSERT_EQ(boxes_.infos.size(), 3u);
    EXPECT_EQ(boxes_.infos[2], "Es gibt nichts zu exportieren: keine Fahrveranstaltung der Veranstaltung "
                               "S000000001 hat den Code \"CAI2*\". Sie hat keine: CODE_CAI1, CODE_CAI2, CODE_CAI3 "
                               "und CODE_CAIW in VA.DBF sind leer. Bitte tragen Sie den Code der Fahrveranstaltung "
                               "in den Veranstaltungsdaten des Turnierprogramms ein und exportieren Sie dann.");
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));

    auto otherKind = writer.MAKEXML(request("XYZ"));
    EXPECT_TRUE(otherKind.is(rt::ErrorKind::Invalid));
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
}

// The event's first day as another program wrote it into VA.DBF: eight digits (or a blank)
// are exported as the show's start date; any other text is named, and nothing is written.
TEST_F(ResultExport, AFirstDayThatIsNoEightDigitDateIsNamedAndNothingIsExported)
{
    struct Case {
        const char* stored;
        const char* startDate;  // the exported start date; none: refused
    };
    const Case cases[] = {
        {"20260509", "2026-05-09"},
        {"", "          "},
        {"09.05.26", nullptr},
        {"2026-05-", nullptr},
        {"20260230", nullptr},
        {"2026059", nullptr},
    };
    event();
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}}, {});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0001"}, {"RPNR", "100001"}, {"ZEIT1", "65.43"}, {"FEHLER", "0"},
             {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        change(*va_, 1, "BEGINN", c.stored);
        boxes_.infos.clear();
        GENXML writer(tables(), boxes_);
        auto written = writer.MAKEXML(request());
        if (!c.startDate) {
            EXPECT_TRUE(written.is(rt::ErrorKind::NotFound));
            EXPECT_EQ(boxes_.infos, std::vector<std::string>{
                                        "Es gibt nichts zu exportieren: die Veranstaltung S000000001 hat keinen "
                                        "lesbaren Beginn (BEGINN in VA.DBF ist \x84" + std::string(c.stored) +
                                        "\x93, kein Datum der Form JJJJMMTT)."});
            EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
            continue;
        }
        ASSERT_TRUE(written) << written.error();
        EXPECT_NE(readFile(*written).find("StartDate=\"" + std::string(c.startDate) + "\""), std::string::npos);
        std::filesystem::remove(*written);
    }
}

TEST(StatusComplements, AreReadFromReasonEntriesAndMalformedOnesAreLeftOut)
{
    const std::vector<StatusComplement> rows = statusComplementsFrom({
        {"7", "RET: Retired|Retired in SJ"},
        {" 12 ", "EL: Fall of horse| XC-FH "},
        {"x", "EL: |no reason number"},
        {"8", "WDR: without a complement"},
        {"", "EL: |empty key"},
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].reason, 7);
    EXPECT_EQ(rows[0].status, "RET: Retired");
    EXPECT_EQ(rows[0].complement, "Retired in SJ");
    EXPECT_EQ(rows[1].reason, 12);
    EXPECT_EQ(rows[1].status, "EL: Fall of horse");
    EXPECT_EQ(rows[1].complement, "XC-FH");
}

// The box keeps its own two lines and adds, under the competition's caption, the id it found
// and the form it expects.
TEST_F(ResultExport, ABadFirstFederationIdStopsWithABoxThatSaysTheFormExpectedAndWritesNoFile)
{
    const std::string form =
        "Erwartet wird die FEI-ID der Veranstaltung, ein Unterstrich und der Teil der Pr\xFC"
        "fung, z. B. \"2024_CI_0123_S_S_01_01\": was vor dem letzten Unterstrich steht, wird als FEI-ID der "
        "Veranstaltung geschrieben. Die FEI-ID der Pr\xFC"
        "fung steht im Feld FEI_ID von PR.DBF; sie setzt die Pr\xFC"
        "fungsverwaltung des Turnierprogramms (oder ein dBase-Werkzeug).";
    const struct {
        const char* stored;
        const char* found;
    } cases[] = {
        {"_2026", "lautet \"_2026\"."},
        {"", "ist leer."},
        {"2026CI0042", "lautet \"2026CI0042\"."},
    };
    event();
    competition({{"PRNR", "05"}, {"ABTLG", "A"}, {"FEI_CODE", "C1"}}, {});
    const std::uint32_t record = pr_->RECNO();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_NO_FATAL_FAILURE(change(*pr_, record, "FEI_ID", c.stored));
        boxes_.stops.clear();
        GENXML writer(tables(), boxes_);
        EXPECT_FALSE(writer.MAKEXML(request()));
        ASSERT_EQ(boxes_.stops.size(), 1u);
        EXPECT_EQ(boxes_.stops[0],
                  ": Die Ergebnisdatei wird nicht geschrieben:\r\nPr\xFC"
                  "fung 5/A: FEI_ID in PR.DBF " +
                      std::string(c.found) + "\r\n" + form);
        EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
    }
}

// A discipline without a competition marked for the export says what marks one, with the
// discipline's code.
TEST_F(ResultExport, NoCompetitionForTheExportSaysWhatMarksOne)
{
    event();
    competition({{"PRNR", "05"}, {"FEI", " "}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}}, {});
    GENXML writer(tables(), boxes_);
    EXPECT_TRUE(writer.MAKEXML(request()).is(rt::ErrorKind::NotFound));
    ASSERT_EQ(boxes_.infos.size(), 1u);
    EXPECT_EQ(boxes_.infos[0],
              "Es gibt nichts zu exportieren: keine Pr\xFC"
              "fung ist zum FEI-Export vorgesehen.\r\nVorgesehen ist "
              "eine Pr\xFC"
              "fung der Veranstaltung, deren Feld FEI in PR.DBF \"1\" enth\xE4lt und deren "
              "Pr\xFC"
              "fungsart (PRART in PR1.DBF) mit \"SP\" beginnt, dem Code dieser Disziplin. Beides setzt "
              "die Pr\xFC"
              "fungsverwaltung des Turnierprogramms (oder ein dBase-Werkzeug).");
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
}

TEST_F(ResultExport, AFolderThatCannotBeWrittenGetsAStopBoxWithThePath)
{
    event();
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}}, {});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0001"}, {"RPNR", "100001"}, {"ERGVISUMME", "1"}});
    ResultExportRequest r = request();
    r.folder = out_.path() / "missing";
    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(r);
    EXPECT_TRUE(file.is(rt::ErrorKind::IO));
    ASSERT_EQ(boxes_.stops.size(), 1u);
    EXPECT_NE(boxes_.stops[0].find((out_.path() / "missing").string()), std::string::npos);
}

// A result document already there and write-protected (mode 444) is not written over: the
// stop box names the file and the reason, and the file keeps its bytes and its mode. Root runs
// without its overrides of file modes, so the kernel answers by the mode.
TEST_F(ResultExport, AWriteProtectedDocumentIsRefusedNamingItAndTheReasonAndStaysAsItWas)
{
    event();
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}}, {});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0001"}, {"RPNR", "100001"}, {"ERGVISUMME", "1"}});
    const auto file = [&] {
        GENXML writer(tables(), boxes_);
        return writer.MAKEXML(request());
    };
    const auto first = file();
    ASSERT_TRUE(first) << first.error();
    const std::string before = readFile(*first);
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                          std::filesystem::perms::others_read;
    std::filesystem::permissions(*first, readOnly, std::filesystem::perm_options::replace);
    boxes_.stops.clear();
    {
        velm::test::WithoutFileOverrides asUser;
        EXPECT_FALSE(file());
    }
    ASSERT_EQ(boxes_.stops.size(), 1u);
    EXPECT_EQ(boxes_.stops[0], ": Die Datei " + first->string() +
                                   " kann nicht geschrieben werden: keine Berechtigung (Zugriff verweigert).");
    EXPECT_EQ(readFile(*first), before);
    EXPECT_EQ(std::filesystem::status(*first).permissions(), readOnly);
}

// A competition that gets no participation is named with what it lacks: beside the written
// file's path when others have participants, in place of the file when none has.
TEST_F(ResultExport, CompetitionsWithoutParticipantsAreNamedAndAFileOfNoneIsNotWritten)
{
    event();
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}}, {});
    competition({{"PRNR", "06"}, {"FEI_ID", "2026_CI_0042_S_02"}, {"FEI_CODE", "C1"}}, {{"ABTLEIST", "2"}});
    competition({{"PRNR", "07"}, {"ABTLG", "2"}, {"FEI_ID", "2026_CI_0042_T_03"}, {"FEI_CODE", "C1"}}, {});
    // 05 has no starter; 06 one neither ready nor out (in division 1); 07/2 one placed.
    starter({{"PRNUM", "06"}, {"KOPFNR", "0001"}, {"RPNR", "100001"}, {"TEILABT", "1"}, {"SBEREIT", " "}});
    starter({{"PRNUM", "07"}, {"ABTEILUNG", "2"}, {"KOPFNR", "0003"}, {"RPNR", "100002"}, {"ERGVISUMME", "1"}});
    const std::uint32_t placed = starters_->RECNO();
    // In document order: a divided competition sorts by its event code and number alone.
    const std::vector<std::string> lacking = {
        "Pr\xFC" "fung 6 Abteilung 1: kein Starter dieser Abteilung ist startbereit oder ausgeschieden "
        "(SBEREIT in S000000001vapr.dbf)",
        "Pr\xFC" "fung 6 Abteilung 2: kein Starter dieser Abteilung ist startbereit oder ausgeschieden "
        "(SBEREIT in S000000001vapr.dbf)",
        "Pr\xFC" "fung 5: keine Starter in S000000001vapr.dbf",
    };

    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(request());
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(participationsIn(*file), 1);
    EXPECT_EQ(writer.competitionsWithoutParticipants(), lacking);
    EXPECT_EQ(writer.readinessNote(), kReadinessNote);
    EXPECT_TRUE(boxes_.infos.empty());
    std::filesystem::remove(*file);

    // The placed starter withdrawn: no competition has a participant.
    ASSERT_NO_FATAL_FAILURE(change(*starters_, placed, "SBEREIT", " "));
    EXPECT_TRUE(writer.MAKEXML(request()).is(rt::ErrorKind::NotFound));
    std::vector<std::string> all = lacking;
    all.push_back("Pr\xFC" "fung 7/2: kein Starter ist startbereit oder ausgeschieden (SBEREIT in S000000001vapr.dbf)");
    EXPECT_EQ(boxes_.infos, std::vector<std::string>{nothingToExport(all)});
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
}

// Starters whose rider or horse the riders or horses table lacks would go out as empty
// athletes and horses: the file is kept back, each named with head number, competition and
// table, as the other checks before the file do.
TEST_F(ResultExport, AStarterWhoseRiderOrHorseTheTablesLackKeepsTheFileBackNamed)
{
    event();
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "C1"}}, {});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0001"}, {"RPNR", "100001"}, {"ERGVISUMME", "1"}});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0002"}, {"RPNR", "100009"}, {"ERGVISUMME", "2"}});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0042"}, {"RPNR", "100002"}, {"SBEREIT", "\x12"}});
    starter({{"PRNUM", "05"}, {"KOPFNR", "0043"}, {"RPNR", "100008"}, {"SBEREIT", "-"}});  // did not start
    // A team competition whose member names a team the teams table lacks.
    competition({{"PRNR", "08"}, {"FEI_ID", "2026_CI_0042_S_04"}, {"FEI_CODE", "C1"}, {"MAEI", "M"}}, {});
    starter({{"PRNUM", "08"}, {"KOPFNR", "0003"}, {"RPNR", "100003"}, {"MANUM", "07"}, {"ERGVISUMME", "9A"}});

    GENXML writer(tables(), boxes_);
    auto file = writer.MAKEXML(request());
    ASSERT_FALSE(file);
    EXPECT_TRUE(std::filesystem::is_empty(out_.path()));
    ASSERT_EQ(boxes_.stops.size(), 1u);
    for (const char* piece : {"Pr\xFC" "fung 5: Starter, deren Reiter, Pferd oder Mannschaft die Tabellen nicht "
                              "enthalten (",
                              "Kopfnummer 0002: Reiter 100009 fehlt in S000000001rt.dbf",
                              "Kopfnummer 0042: Pferd 0042 fehlt in S000000001pf.dbf",
                              "); sie w\xFC" "rden ohne Namen geschrieben.",
                              "Pr\xFC" "fung 8: Starter, deren Reiter, Pferd oder Mannschaft die Tabellen nicht "
                              "enthalten (Kopfnummer 0003: Mannschaft 07 fehlt in S000000001VAMS.DBF)"})
        EXPECT_NE(boxes_.stops[0].find(piece), std::string::npos) << piece << "\n" << boxes_.stops[0];
    EXPECT_NE(boxes_.stops[0].find("Bitte legen Sie diese Reiter, Pferde und Mannschaften"), std::string::npos)
        << boxes_.stops[0];
    EXPECT_EQ(boxes_.stops[0].find("100008"), std::string::npos) << boxes_.stops[0];
}

TEST_F(ResultExport, TeamsOfOneNationAreNumberedInTeamOrder)
{
    teams_->GOTOP();
    add(*teams_, {{"MANUM", "03"}, {"NATCODE", "GER"}, {"XTNAT", "2"}});
    add(*teams_, {{"MANUM", "01"}, {"NATCODE", "GER"}, {"XTNAT", "3"}});
    add(*teams_, {{"MANUM", "02"}, {"NATCODE", "NED"}});
    add(*teams_, {{"MANUM", "04"}, {"NATCODE", "GER "}});
    GENXML writer(tables(), boxes_);
    ASSERT_TRUE(writer.NUMBERNATIONTEAMS().ok());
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
    EXPECT_EQ((figure("4") + figure("0.25")).toString(), "4.25");
    EXPECT_EQ((figure("61.5") + figure("4")).toString(), "65.5");
    EXPECT_EQ((figure("-1.5") + figure(" 2.25")).toString(), "0.75");
    EXPECT_TRUE(isWhole(figure("1500.00")));
    EXPECT_FALSE(isWhole(figure("1500.50")));
    EXPECT_EQ(resultFileName("2026_CI_0042_S"), "2026_CI_0042_S.xml");
    EXPECT_EQ(resultFileName("..\\..\\x/../evil:id*?"), "id.xml");
    EXPECT_EQ(resultFileName(" / "), "");
    EXPECT_EQ(utcOffsetText(120), "+02:00");
    EXPECT_EQ(utcOffsetText(-330), "-05:30");
}

// A competition of an event without a code of its own is written with its event's code and
// named in the closing message.
TEST_F(ResultExport, ACompetitionWithoutACodeIsWrittenInItsEventAndNamed)
{
    event();
    competition({{"PRNR", "05"}, {"FEI_ID", "2026_CI_0042_S_01"}, {"FEI_CODE", "CSI3*"}}, {});
    competition({{"PRNR", "04"}, {"FEI_ID", "2026_CI_0042_S_02"}}, {});
    starter({{"PRNUM", "04"}, {"KOPFNR", "0001"}, {"RPNR", "100002"}, {"ERGVISUMME", "9A"}, {"PLATZ", "  1"}});
    GENXML writer(tables(), boxes_);
    ASSERT_TRUE(writer.MAKEXML(request()));
    EXPECT_EQ(writer.competitionsWithEventCode(),
              std::vector<std::string>{"Pr\xFC" "fung 4: FEI_CODE in PR.DBF ist leer, geschrieben mit \"CSI3*\" der "
                                       "Veranstaltung 2026_CI_0042_S"});
}

}  // namespace
}  // namespace velm::exchange
