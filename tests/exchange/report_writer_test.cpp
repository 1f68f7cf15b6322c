#include "data/apr.h"
#include "data/prstamm.h"
#include "exchange/event_file_import.h"
#include "exchange/report_lines.h"
#include "exchange/report_reader.h"
#include "exchange/velm_xml.h"
#include "exchange_fixture.h"

#include "support/fault_plan.h"
#include "support/refused_open.h"
#include "support/table_damages.h"
#include "support/stored_letter_cases.h"

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class ReportWriter : public ExchangeTest {};

// A report the reader parsed (program text) with its values as the writer collects them.
exchange::EventReport inUtf8(exchange::EventReport report)
{
    const auto convert = [](exchange::AttributeValues& values) {
        for (std::string& value : values)
            value = rt::toUtf8(value);
    };
    convert(report.event);
    for (auto* person : {&report.contact, &report.courseLeader}) {
        convert(person->person);
        convert(person->address);
    }
    for (auto& judge : report.judges) {
        convert(judge.person);
        convert(judge.address);
    }
    for (auto& count : report.badgeCounts)
        convert(count);
    convert(report.venue);
    convert(report.invoice);
    convert(report.account);
    for (auto& participation : report.participations) {
        convert(participation.head);
        for (auto& result : participation.results)
            convert(result);
        convert(participation.rider);
        convert(participation.address);
    }
    return report;
}

// Stores `text` (the table's own bytes `stored`, in code page `page`) into a field of record
// `record`, as another program stores it: whatever character the page has.
void storeAsAnotherProgram(const fs::path& path, std::uint32_t record, const char* field, std::string_view stored,
                           rt::CodePage page)
{
    dbs::OpenSpec spec{path};
    spec.shared = false;
    dbs::DbServer table(spec);
    ASSERT_TRUE(table.isOpen()) << table.STATUS();
    ASSERT_EQ(table.codePage(), page) << path;
    ASSERT_TRUE(table.GOTO(record));
    ASSERT_TRUE(table.RLOCK());
    const std::string programText = rt::convert(stored, page, rt::CodePage::Windows1252);
    ASSERT_TRUE(table.putCopiedField(table.FIELDPOS(field), dbs::FieldValue(programText))) << table.STATUS();
    ASSERT_TRUE(table.COMMIT()) << table.STATUS();
    ASSERT_TRUE(table.UNLOCK());
}

// Stores the table's own bytes `stored` into a field of record `record` of a table whose mark
// names a code page the program does not convert, as another program stores them: the program
// writes a placeholder, which the table's bytes then replace in the file.
void storeInMarkedTableAsAnotherProgram(const fs::path& path, std::uint32_t record, const char* field,
                                        std::string_view stored)
{
    const std::string placeholder(stored.size(), '@');
    rt::CodePage readBy = rt::CodePage::Windows1252;
    {
        const dbs::DbServer table({path, false, false});
        readBy = table.codePage();
    }
    storeAsAnotherProgram(path, record, field, placeholder, readBy);
    std::string bytes = fileBytes(path);
    const std::size_t at = bytes.find(placeholder);
    ASSERT_NE(at, std::string::npos) << path;
    bytes.replace(at, stored.size(), stored);
    writeBytes(path, bytes);
}

// The table's bytes a scrambled field holds for the clear text of the table's own bytes
// `stored`: the scrambler works on program text, which the table layer reads the table as.
std::string scrambledBytes(std::string_view stored, rt::CodePage readBy)
{
    return rt::convert(data::ENCODESTR(rt::convert(stored, readBy, rt::CodePage::Windows1252)),
                       rt::CodePage::Windows1252, readBy);
}

// What the tables hold is what the file sends: a participant's, a judge's and the event's
// names read from their tables in the tables' own code page, the letters Windows-1252 lacks
// of a code-page-850 table (the dotless i, the box-drawing lines) among them, a Windows-1252
// table's own letters (the euro sign, typographic quotes and dashes) alike, and the letters of
// tables whose mark names a page the program reads by its family's page (852, 1250). A judge's
// scrambled fields (street, place, fax) hold his table's letters as his name does.
TEST_F(ReportWriter, TheFileSendsTheLettersTheTablesHold)
{
    for (const test::StoredLetterCase& c : test::kStoredLetterCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataFolder());
        fs::create_directories(dataFolder());
        writeReportFixture();
        // The tables as another program made them, in the case's code page.
        for (const fs::path& made : {dataFolder() / "S000000001APR.DBF", dataFolder() / "RICHTER.DBF",
                                     table(data::VASTAMM::LAYOUT())}) {
            std::string marked = fileBytes(made);
            marked[29] = static_cast<char>(c.mark);
            writeBytes(made, marked);
        }
        const std::pair<fs::path, const char*> names[] = {{dataFolder() / "S000000001APR.DBF", "NNAME"},
                                                          {dataFolder() / "RICHTER.DBF", "NNAME"},
                                                          {table(data::VASTAMM::LAYOUT()), "VABEZ"}};
        for (const auto& [path, field] : names) {
            if (c.converted)
                storeAsAnotherProgram(path, 1, field, c.stored, c.page);
            else
                storeInMarkedTableAsAnotherProgram(path, 1, field, c.stored);
        }
        // The judge of the event with his address (record 3, "#000001").
        for (const char* field : {"STRASSE", "ORT", "FAX"}) {
            const std::string scrambled = scrambledBytes(c.stored, c.page);
            if (c.converted)
                storeAsAnotherProgram(dataFolder() / "RICHTER.DBF", 3, field, scrambled, c.page);
            else
                storeInMarkedTableAsAnotherProgram(dataFolder() / "RICHTER.DBF", 3, field, scrambled);
        }
        exchange::VELMXML writer(*host);
        rt::FileSpec target;
        target.setPath(root().string());
        target.setFileName("AEXS000000001.XML");
        const rt::Status written = writer.WRITEXML(target);
        ASSERT_TRUE(written.ok()) << written.error();
        const std::string file = fileBytes(root() / "AEXS000000001.XML");
        for (const std::string attribute : {"<Event number=\"S000000001\" name=\"",
                                            "<Ref id=\"0000002\" firstname=\"Eva\" lastname=\"",
                                            "firstname=\"Ute\" lastname=\"", "<A street=\"",
                                            "zip=\"48000\" town=\"", "email=\"\" fax=\""})
            EXPECT_NE(file.find(attribute + c.sent + "\""), std::string::npos) << attribute << " in " << file;
    }
}

TEST_F(ReportWriter, FileOfTheFixtureEventIsByteForByteTheHandWrittenOne)
{
    writeReportFixture();
    exchange::VELMXML writer(*host);
    rt::FileSpec file;
    file.setPath(root().string());
    file.setFileName("AEXS000000001.XML");
    ASSERT_TRUE(writer.WRITEXML(file).ok());
    EXPECT_EQ(fileBytes(root() / "AEXS000000001.XML"), fileBytes(fixtureFile("report_S000000001.xml")));
    EXPECT_EQ(host->statusTexts, (std::vector<std::string>{"Xml-Exort in Arbeit. Bitte warten Sie.|60000",
                                                           "Xml-Exort abgeschlossen.....|1"}));
    // The tables were closed when the report was built: the event table can be replaced.
    EXPECT_TRUE(dbs::recreateTable(table(data::VASTAMM::LAYOUT()), data::VASTAMM::LAYOUT()).ok());
}

TEST_F(ReportWriter, FileReadBackGivesTheWritersReport)
{
    writeReportFixture();
    exchange::VELMXML writer(*host);
    auto read = exchange::parseEventReport(fileBytes(fixtureFile("report_S000000001.xml")));
    ASSERT_TRUE(read.ok()) << read.error();
    // The course leader's text, where an event file marks the licence class, is the
    // reader's alone: the writer writes no licence.
    EXPECT_EQ(exchange::licenceClass(read->courseLeader.licence), " ");
    read->courseLeader.licence.clear();
    // The writer's values are the file's (UTF-8); the reader's are program text.
    EXPECT_EQ(inUtf8(*read), writer.report());
    // Values come back as the program holds them (Windows-1252, entities decoded).
    EXPECT_EQ(read->event[2], "RV Gr\xFCn <Nord>");
    EXPECT_EQ(read->participations[2].rider[2], "O\"Brien");
    EXPECT_EQ(read->participations.size(), 6u);
}

TEST_F(ReportWriter, EventWithoutExamsOrResultsGivesTheEmptyBlocks)
{
    writeActiveEvent({{"VANUM", text("S000000001")}});
    // The judges table the start-up check makes, without any judge.
    fillTable(dataFolder() / "RICHTER.DBF", data::RICHTERDB::LAYOUT(), {});
    exchange::VELMXML writer(*host);
    ASSERT_TRUE(writer.built().ok()) << writer.built().error();
    const auto& lines = writer.AXMLRECORD();
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    EXPECT_EQ(at("<RS>") + 1, at("</RS>"));
    EXPECT_EQ(at("<Abzs>") + 2, at("</Abzs>"));
    EXPECT_EQ(lines[at("<Abzs>") + 1], "<Abz id=\"0\" count=\"0\"/>");
    EXPECT_EQ(at("<Pas>") + 1, at("</Pas>"));
}

// The results table held exclusively by another station: no report is built from the tables
// that did open, no file is written (an earlier one stays), the failure names the table, and
// the status window never says the export was done.
TEST_F(ReportWriter, AResultsTableHeldElsewhereWritesNoFileAndNamesTheTable)
{
    writeReportFixture();
    const fs::path results = dataFolder() / "S000000001APR.DBF";
    ASSERT_TRUE(fs::exists(results)) << "the fixture's results table";
    dbs::OpenSpec exclusive{results};
    exclusive.shared = false;
    dbs::DbServer otherStation(exclusive);
    ASSERT_TRUE(otherStation.isOpen()) << otherStation.STATUS();

    const fs::path folder = root() / "out";
    fs::create_directories(folder);
    writeBytes(folder / "AEXS000000001.XML", "alt");
    rt::FileSpec file;
    file.setPath(folder.string());
    file.setFileName("AEXS000000001.XML");
    exchange::VELMXML writer(*host);
    const rt::Status written = writer.WRITEXML(file);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("S000000001APR.DBF"), std::string::npos) << written.error();
    EXPECT_EQ(fileBytes(folder / "AEXS000000001.XML"), "alt");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(writer.AXMLRECORD().empty());
    for (const std::string& status : host->statusTexts)
        EXPECT_EQ(status.find(exchange::kReportDoneText), std::string::npos) << status;
}

// The report written into the test's folder, with the writer's answer.
rt::Status writeReport(exchange::ExchangeHost& host, const fs::path& folder)
{
    exchange::VELMXML writer(host);
    rt::FileSpec file;
    file.setPath(folder.string());
    file.setFileName("AEXS000000001.XML");
    return writer.WRITEXML(file);
}

// A results table the system refuses: for writing only (mode 444 on a share), the report,
// which only reads, is written all the same; not at all (mode 000), the failure says why
// and the status line that says the export runs goes.
TEST_F(ReportWriter, AReadOnlyResultsTableIsReadAndTheFileWritten)
{
    writeReportFixture();
    RefusedOpen readOnly("S000000001APR.DBF", rt::FileOp::OpenForWrite);
    rt::ScopedFaultInjector faults(readOnly);
    const rt::Status written = writeReport(*host, root());
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(fileBytes(root() / "AEXS000000001.XML"), fileBytes(fixtureFile("report_S000000001.xml")));
}

// The same table whose index file is gone while its header names it: the report only reads, so
// the look before it lets it pass, and the file is written as from the sound table, its rows
// in the order the index would give (taken from the records); no index is built.
TEST_F(ReportWriter, AReadOnlyResultsTableWhoseIndexIsLostIsReadInItsOrder)
{
    writeReportFixture();
    const fs::path index = fileIn(dataFolder(), "S000000001APR.cdx");
    ASSERT_FALSE(index.empty());
    fs::remove(index);
    RefusedOpen readOnly("S000000001APR.DBF", rt::FileOp::OpenForWrite);
    rt::ScopedFaultInjector faults(readOnly);
    const rt::Status served = exchange::reportTablesServe(host->dataHost());
    ASSERT_TRUE(served.ok()) << served.error();
    const rt::Status written = writeReport(*host, root());
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(fileBytes(root() / "AEXS000000001.XML"), fileBytes(fixtureFile("report_S000000001.xml")));
    EXPECT_TRUE(fileIn(dataFolder(), "S000000001APR.cdx").empty()) << "an index was built";
}

TEST_F(ReportWriter, AnUnreadableResultsTableIsNamedWithItsReasonAndTheStatusLineGoes)
{
    writeReportFixture();
    RefusedOpen unreadable("S000000001APR.DBF", rt::FileOp::Open);
    rt::ScopedFaultInjector faults(unreadable);
    const rt::Status written = writeReport(*host, root());
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("S000000001APR.DBF"), std::string::npos) << written.error();
    EXPECT_NE(written.error().find("keine Berechtigung"), std::string::npos) << written.error();
    EXPECT_FALSE(fs::exists(root() / "AEXS000000001.XML"));
    EXPECT_EQ(host->statusTexts, (std::vector<std::string>{"Xml-Exort in Arbeit. Bitte warten Sie.|60000", "ended"}));
}

// A file that cannot be written (its folder is gone): the status window never says the
// export was done, and the line that says it runs goes.
TEST_F(ReportWriter, ARefusedWriteLeavesNoDoneTextInTheStatusWindow)
{
    writeReportFixture();
    const rt::Status written = writeReport(*host, root() / "gone");
    ASSERT_FALSE(written.ok());
    EXPECT_FALSE(fs::exists(root() / "gone"));
    EXPECT_EQ(host->statusTexts, (std::vector<std::string>{"Xml-Exort in Arbeit. Bitte warten Sie.|60000", "ended"}));
}

// A position the exam hides (the fixture's exam 001 stores no label at position 2, as N225's
// "Note" alone leaves it) is not reported, whatever grade its rows hold there; given a label
// again, its item goes out under its code as its box shows it.
TEST_F(ReportWriter, AGradeAtAPositionTheExamHidesIsNotReported)
{
    writeReportFixture();
    const auto codesOfJoerg = [this] {
        exchange::VELMXML writer(*host);
        std::vector<std::string> codes;
        EXPECT_TRUE(writer.built().ok()) << writer.built().error();
        for (const auto& participation : writer.report().participations)
            if (participation.rider[1] == "J\xC3\xB6rg" && participation.head[0] == "225")  // UTF-8, as sent
                for (const auto& result : participation.results)
                    codes.push_back(result[0] + "=" + result[1]);
        return codes;
    };
    EXPECT_EQ(codesOfJoerg(), (std::vector<std::string>{"GES=7.5", "THE=0"}));
    {
        data::PRSTAMM exams(host->dataHost());
        for (exams.GOTOP(); !exams.eof() && !(exams.VANUM() == "S000000001" && exams.PRNUM() == "001"); exams.SKIP(1)) {
        }
        ASSERT_FALSE(exams.eof());
        ASSERT_TRUE(exams.RLOCK());
        ASSERT_TRUE(exams.FELD2("Sitz"));
        ASSERT_TRUE(exams.COMMIT() && exams.UNLOCK());
    }
    EXPECT_EQ(codesOfJoerg(), (std::vector<std::string>{"GES=7.5", "NSY=true", "THE=0"}));
}

// A stored grade is sent as the result window reads it: another program's "7,5" as the 7.5
// the window shows and averages, and a text the window counts as no grade (a marker, alone or
// with a digit typed after it, "7.5.3") not at all, never as the number its start would give.
TEST_F(ReportWriter, AStoredGradeIsSentAsTheResultWindowReadsIt)
{
    writeReportFixture();
    const struct {
        const char* stored;
        std::vector<std::string> sent;
    } cases[] = {
        {"7.5", {"GES=7.5", "THE=0"}},
        {"7,5", {"GES=7.5", "THE=0"}},
        {"7.5.3", {"THE=0"}},
        {"!!XRW!!", {"THE=0"}},
        {"!!XRW!!7", {"THE=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            data::APR results(host->dataHost());
            for (results.GOTOP(); !results.eof() && rt::AllTrim(results.VNAME()) != "J\xF6rg"; results.SKIP(1)) {
            }
            ASSERT_FALSE(results.eof());
            ASSERT_TRUE(results.RLOCK());
            ASSERT_TRUE(results.FELD1(c.stored));
            ASSERT_TRUE(results.COMMIT() && results.UNLOCK());
        }
        exchange::VELMXML writer(*host);
        ASSERT_TRUE(writer.built().ok()) << writer.built().error();
        std::vector<std::string> sent;
        for (const auto& participation : writer.report().participations)
            if (participation.rider[1] == "J\xC3\xB6rg" && participation.head[0] == "225")  // UTF-8, as sent
                for (const auto& result : participation.results)
                    sent.push_back(result[0] + "=" + result[1]);
        EXPECT_EQ(sent, c.sent);
    }
}

TEST(ReportValues, AmpersandBecomesPlusAndMarkupIsEscapedPerValue)
{
    const struct {
        const char* stored;
        const char* written;
    } cases[] = {
        {"A & B", "A + B"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"Club \"Nord\"", "Club &quot;Nord&quot;"},
        {"Zeile\x01"
         "eins\tzwei",
         "Zeile eins zwei"},
        {"M\xFCller;", "M\xFCller;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::escapeAttribute(exchange::reportValue(c.stored)), c.written) << c.stored;
}

TEST_F(ReportWriter, FailedWriteLeavesNoPartialFileAndKeepsAnEarlierOne)
{
    writeReportFixture();
    exchange::VELMXML writer(*host);
    const fs::path folder = root() / "out";
    fs::create_directories(folder);
    writeBytes(folder / "AEXS000000001.XML", "alt");
    rt::FileSpec file;
    file.setPath(folder.string());
    file.setFileName("AEXS000000001.XML");
    // A folder refusing new files, a full disk, a failed sync, a failed rename.
    for (rt::FileOp op : {rt::FileOp::Open, rt::FileOp::Write, rt::FileOp::Sync, rt::FileOp::Rename}) {
        FaultPlan plan;
        plan.failEvery(op, "");
        rt::Status written;
        {
            rt::ScopedFaultInjector faults(plan);
            written = writer.WRITEXML(file);
        }
        EXPECT_FALSE(written.ok()) << static_cast<int>(op);
        EXPECT_EQ(fileBytes(folder / "AEXS000000001.XML"), "alt");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

namespace stored_dates {

// Puts a text into one field of a record, as another program writes it: no check, no form.
void storeRaw(const fs::path& path, std::uint32_t record, const std::string& field, const std::string& value)
{
    dbs::OpenSpec spec{path};
    spec.shared = false;
    dbs::DbServer table(spec);
    ASSERT_TRUE(table.isOpen()) << table.STATUS();
    ASSERT_TRUE(table.GOTO(record));
    ASSERT_TRUE(table.RLOCK());
    ASSERT_TRUE(table.FIELDPUT(field, dbs::FieldValue(value))) << field;
    ASSERT_TRUE(table.COMMIT()) << table.STATUS();
    ASSERT_TRUE(table.UNLOCK());
    table.CLOSE();
}

// A date field of the report's tables: where it lies in the fixture, how the refusal names
// it and its way on, and the attribute the file writes it into.
struct DateField {
    const char* table;
    std::uint32_t record;
    const char* field;
    const char* named;  // the line of the refusal, up to the stored text
    const char* wayOn;  // a phrase of the way on
    const char* attribute;
};

const DateField kEventBegin{"QMSTAMM.DBF",
                            1,
                            "BEGINN",
                            "- Veranstaltung S000000001, VA-Beginn: ",
                            "\x84Veranstaltung \xE4ndern\x93 unter \x84VA-Beginn\x93",
                            "datefrom"};
const DateField kEventEnd{"QMSTAMM.DBF",
                          1,
                          "ENDE",
                          "- Veranstaltung S000000001, VA-Ende: ",
                          "\x84Veranstaltung \xE4ndern\x93 unter \x84VA-Beginn\x93",
                          "dateto"};
// Exam 001 of the active event: two participants take its date, the refusal names it once.
const DateField kExamDate{"APRSTAMM.DBF",
                          3,
                          "DATISO",
                          "- Pr\xFC"
                          "fung 001, Beginn: ",
                          "\x84"
                          "Abzeichen \xE4ndern\x93 unter \x84"
                          "Beginn\x93",
                          "date"};
const DateField kBirthDate{"S000000001APR.DBF",
                           3,
                           "GEBURT",
                           "- Teilnehmer J\xF6rg M\xFCller & S\xF6hne (Pr\xFC"
                           "fung 001), Geb.Datum: ",
                           "\x84Teilnehmer bearbeiten\x93 unter \x84Geb.Datum\x93",
                           "dateofbirth"};

// The two ways a report is asked for: the writer itself (a file there before stays as it
// was, none is added) and the command's look before it asks for the folder.
enum class Writer { ReportFile, CommandCheck };

rt::Status ask(Writer writer, exchange::ExchangeHost& host, const fs::path& folder)
{
    if (writer == Writer::CommandCheck)
        return exchange::reportDatesServe(host.dataHost());
    return writeReport(host, folder);
}

}  // namespace stored_dates

// A date another program stored in a form that is no date ("03.04.1985" where "1985-04-03"
// belongs) would reach the federation as a YYYYMMDD it misreads or rejects: no report is
// written, and the refusal names where the text is stored, the text and where it is entered.
// A date that reads as one is written as eight digits, a blank one as the file has it.
TEST_F(ReportWriter, AStoredDateThatIsNoDateRefusesTheReportNamingItsPlaceAndWayOn)
{
    using namespace stored_dates;
    struct Case {
        Writer writer;
        const DateField* field;
        std::string stored;
        std::string written;  // the attribute's value; none: refused
        bool refused() const { return written == "-"; }
    };
    const std::string refused = "-";
    const std::vector<Case> cases = {
        {Writer::ReportFile, &kEventBegin, "03.04.1985", refused},
        {Writer::ReportFile, &kEventBegin, "1985-4-3", refused},
        {Writer::ReportFile, &kEventBegin, "1985-04-03", "19850403"},
        {Writer::ReportFile, &kEventBegin, "19850403", "19850403"},
        {Writer::ReportFile, &kEventBegin, "", std::string(10, ' ')},
        {Writer::ReportFile, &kEventEnd, "2026-02-30", refused},
        {Writer::ReportFile, &kEventEnd, "2026-05-12", "20260512"},
        {Writer::ReportFile, &kExamDate, "11.05.2026", refused},
        {Writer::ReportFile, &kExamDate, "", ""},
        {Writer::ReportFile, &kBirthDate, "03.04.1985", refused},
        {Writer::ReportFile, &kBirthDate, "unbekannt", refused},
        {Writer::ReportFile, &kBirthDate, "1985-04-03", "19850403"},
        {Writer::ReportFile, &kBirthDate, "", ""},
        {Writer::CommandCheck, &kEventBegin, "03.04.1985", refused},
        {Writer::CommandCheck, &kEventEnd, "12.05.2026", refused},
        {Writer::CommandCheck, &kExamDate, "2026/05/11", refused},
        {Writer::CommandCheck, &kBirthDate, "3.4.85", refused},
        {Writer::CommandCheck, &kBirthDate, "1985-04-03", "19850403"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field->field) + " \"" + c.stored + "\"" +
                     (c.writer == Writer::ReportFile ? " file" : " command"));
        fs::remove_all(dataFolder());
        fs::create_directories(dataFolder());
        writeReportFixture();
        storeRaw(dataFolder() / c.field->table, c.field->record, c.field->field, c.stored);
        const fs::path folder = root() / "out";
        fs::remove_all(folder);
        fs::create_directories(folder);
        writeBytes(folder / "AEXS000000001.XML", "alt");

        const rt::Status answer = ask(c.writer, *host, folder);
        if (c.refused()) {
            ASSERT_FALSE(answer.ok());
            const std::string& text = answer.error();
            EXPECT_NE(text.find(std::string(c.field->named) + "\x84" + c.stored + "\x93\r\n"),
                      std::string::npos)
                << text;
            EXPECT_EQ(text.find(c.field->named), text.rfind(c.field->named)) << "named once: " << text;
            EXPECT_NE(text.find(c.field->wayOn), std::string::npos) << text;
            EXPECT_NE(text.find("JJJJMMTT"), std::string::npos) << text;
            EXPECT_EQ(fileBytes(folder / "AEXS000000001.XML"), "alt");
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
            continue;
        }
        ASSERT_TRUE(answer.ok()) << answer.error();
        if (c.writer == Writer::CommandCheck)
            continue;
        const std::string file = fileBytes(folder / "AEXS000000001.XML");
        EXPECT_NE(file.find(" " + std::string(c.field->attribute) + "=\"" + c.written + "\""),
                  std::string::npos)
            << file;
    }
}

// Every stored date that is no date is named, each event day, exam and participant once, with
// the way on of each kind.
TEST_F(ReportWriter, TheRefusalListsEveryStoredDateThatIsNoDate)
{
    using namespace stored_dates;
    writeReportFixture();
    storeRaw(dataFolder() / "QMSTAMM.DBF", 1, "BEGINN", "11.05.2026");
    storeRaw(dataFolder() / "QMSTAMM.DBF", 1, "ENDE", "12.05.2026");
    for (std::uint32_t record = 1; record <= 4; ++record)
        storeRaw(dataFolder() / "S000000001APR.DBF", record, "GEBURT", "01.01.2000");
    const rt::Status refused = exchange::reportDatesServe(host->dataHost());
    ASSERT_FALSE(refused.ok());
    const std::string& text = refused.error();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6 + 1 + 2 + 1) << text;
    EXPECT_NE(text.find(kEventBegin.wayOn), std::string::npos);
    EXPECT_NE(text.find(kBirthDate.wayOn), std::string::npos);
    EXPECT_EQ(text.find(kExamDate.wayOn), std::string::npos) << "no exam date is named";
}

}  // namespace
}  // namespace velm::test
