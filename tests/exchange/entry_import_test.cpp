// The entry-file import end to end: a hand-made HorseSport file (files/entries_2026_CI_0001.xml)
// into a small tournament event, a second import of the same file, and bad files that must
// leave the event's tables as they were.

#include "exchange/entry_import.h"
#include "data/tournament/competition_tables.h"
#include "data/tournament/event_horse_table.h"
#include "data/tournament/event_rider_table.h"
#include "data/tournament/event_tables.h"
#include "exchange/entry_import_keys.h"
#include "exchange/entry_import_scratch.h"
#include "exchange/imported_letters.h"
#include "exchange/xml_parser.h"
#include "exchange_fixture.h"
#include "letter_groups.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/plain_letters.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/fault_plan.h"
#include "support/lock_let_go.h"
#include "support/marked_table.h"
#include "support/stored_by_other_program.h"

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace velm::test {
namespace {

using exchange::EntryRow;

// Answers yes and confirms the competitions as matched; records what it was shown.
class ScriptedUi : public exchange::EntryImportUi {
public:
    bool ask(std::string_view question) override
    {
        questions.emplace_back(question);
        return answer;
    }
    std::optional<std::vector<EntryRow>> mapCompetitions(
        const std::vector<EntryRow>& competitions, const std::string& fileName,
        const std::vector<exchange::ExistingCompetition>&) override
    {
        shown = competitions;
        shownFile = fileName;
        if (whileAsked)
            whileAsked();
        if (cancel)
            return std::nullopt;
        std::vector<EntryRow> confirmed = competitions;
        for (EntryRow& row : confirmed)
            if (const auto typed = typedNumbers.find(row[exchange::kCompFeiId]); typed != typedNumbers.end()) {
                row[exchange::kCompNumber] = exchange::twoDigitNumber(typed->second);
                row[exchange::kCompNumberRead] = typed->second;
            }
        return confirmed;
    }

    bool answer = true;
    bool cancel = false;
    std::function<void()> whileAsked;  // what another station does while the mapping is shown
    std::map<std::string, std::string> typedNumbers;  // FEI identifier -> number typed for it
    std::vector<std::string> questions;
    std::vector<EntryRow> shown;
    std::string shownFile;
};

// Makes every write to one file fail once that file has taken `allowed` writes.
class FailWritesAfter : public rt::FaultInjector {
public:
    FailWritesAfter(std::filesystem::path file, int allowed) : file_(std::move(file)), allowed_(allowed) {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        if (op != rt::FileOp::Write || path.lexically_normal() != file_.lexically_normal())
            return std::nullopt;
        if (++writes <= allowed_)
            return std::nullopt;
        return rt::fail(rt::ErrorKind::IO, "injected fault on \"" + path.string() + "\"");
    }
    int writes = 0;

private:
    std::filesystem::path file_;
    int allowed_;
};

std::string field(const dbs::DbServer& server, const char* name)
{
    return rt::RTrim(dbs::asText(server.FIELDGET(std::string_view(name))));
}

class EntryImportTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        const auto folder = dataFolder();
        fillTable(folder / "PR.DBF", data::tournament::competitionLayout(),
                  {{{"VNR", text("000000001")},
                    {"PRNR", text("05")},
                    {"ABTLG", text(" ")},
                    {"FEI_ID", text("2026_CI_0001_S_S_01_02")},
                    {"ReiterST", text("2")},
                    {"PRFBEZ", text("Zeitspringen")},
                    {"GELDP", text("2.500")}},
                   {{"VNR", text("000000002")}, {"PRNR", text("07")}, {"ABTLG", text(" ")}}});
        fillTable(folder / "PR1.DBF", data::tournament::competitionDetailsLayout(), {});
        fillTable(folder / "S000000001pf.dbf", data::tournament::eventHorseLayout(),
                  {{{"RPNR", text("0001111")},
                    {"KOPFNR", text("0041")},
                    {"PFNAM", text("Aaron")},
                    {"PFSUCH", text("AARON")},
                    {"PFSCHL", text("1234567890")}}});
        fillTable(folder / "S000000001rt.dbf", data::tournament::eventRiderLayout(),
                  {{{"RPNR", text("F012345")}, {"FEINR", text("0010012345")}, {"NAME", text("Meier,Anna")}},
                   {{"RPNR", text("F099999")}, {"NAME", text("Andere,Reiterin")}}});
        dbs::TableLayout starters = exchange::scratchStarterLayout();
        starters.tags = {{"PRNUM", "PRNUM+KOPFNR"}};
        fillTable(folder / "S000000001vapr.dbf", starters, {});
        fillTable(folder / "VA.DBF", data::tournament::eventSettingsLayout(),
                  {{{"VNR", text("S000000001")}, {"SHOW_ID", text("2026_CI_0001")}}});
    }

    rt::Result<exchange::EntryImportOutcome> importFile(const std::filesystem::path& file)
    {
        exchange::XMLPARSER reader(file, *host, {});
        reader.setEntryImportUi(&ui);
        rt::Status read = reader.READDATA(1);
        reader.CLOSE();
        if (!read)
            return read.failure();
        return reader.entryOutcome;
    }

    // Every event table's bytes, to show that a refused file changed nothing.
    std::map<std::string, std::string> eventTableBytes() const
    {
        std::map<std::string, std::string> bytes;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            bytes[entry.path().filename().string()] = fileBytes(entry.path());
        return bytes;
    }

    // Puts the data folder back as eventTableBytes() saw it.
    void restoreEventTables(const std::map<std::string, std::string>& saved) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : saved)
            writeBytes(dataFolder() / name, bytes);
    }

    rt::Result<exchange::EntryImportOutcome> importUnder(rt::FaultInjector& faults)
    {
        rt::ScopedFaultInjector installed(faults);
        return importFile(fixtureFile("entries_2026_CI_0001.xml"));
    }

    std::vector<std::map<std::string, std::string>> rows(const char* file,
                                                         std::initializer_list<const char*> names)
    {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        EXPECT_TRUE(table.isOpen()) << table.STATUS();
        std::vector<std::map<std::string, std::string>> result;
        for (table.GOTOP(); !table.eof(); table.SKIP()) {
            result.emplace_back();
            for (const char* name : names)
                result.back()[name] = field(table, name);
        }
        return result;
    }

    // How many records of the table that are not marked deleted hold `value` in `name`.
    int liveRowsOf(const char* file, const char* name, const std::string& value)
    {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        EXPECT_TRUE(table.isOpen()) << table.STATUS();
        int count = 0;
        for (table.GOTOP(); !table.eof(); table.SKIP())
            count += !table.deleted() && rt::AllTrim(field(table, name)) == value ? 1 : 0;
        return count;
    }

    ScriptedUi ui;
};

TEST_F(EntryImportTest, FileIntoEventCreatesCompetitionsRidersHorsesAndStartPlaces)
{
    auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(outcome.ok()) << outcome.error();

    // The mapping showed both competitions: the new one as "07", the known one with its
    // event number and start places.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0][exchange::kCompNumber], "07");
    EXPECT_EQ(ui.shown[0][exchange::kCompNumberRead], "7");
    EXPECT_EQ(ui.shown[0][exchange::kCompTotal], "5,000");
    EXPECT_EQ(ui.shown[1][exchange::kCompNumber], "05");
    EXPECT_EQ(ui.shown[1][exchange::kCompStartPlaces], "2");
    EXPECT_EQ(ui.shown[1][exchange::kCompCurrency], "EUR");
    EXPECT_EQ(ui.shownFile, "entries_2026_CI_0001.xml");

    const auto competitions = rows("PR.DBF", {"VNR", "PRNR", "FEI", "FEI_ID", "FEI_CODE", "PRFBEZ", "GELDP",
                                              "STARTFOL", "PALTERVON", "PALTERBIS"});
    ASSERT_EQ(competitions.size(), 3u);
    EXPECT_EQ(competitions[0].at("FEI"), "1");
    EXPECT_EQ(competitions[0].at("FEI_CODE"), "CSI2*");       // an update fills an empty code
    EXPECT_EQ(competitions[0].at("PRFBEZ"), "Zeitspringen");  // and a name that is there
    EXPECT_EQ(competitions[0].at("GELDP"), "2.500");
    EXPECT_EQ(competitions[2].at("VNR"), "000000001");
    EXPECT_EQ(competitions[2].at("PRNR"), "07");
    EXPECT_EQ(competitions[2].at("STARTFOL"), "A");
    EXPECT_EQ(competitions[2].at("FEI_CODE"), "CSI2*");
    EXPECT_EQ(competitions[2].at("PRFBEZ"),
              "Gro\xDF"
              "er Preis");
    EXPECT_EQ(competitions[2].at("GELDP"), "5000");
    EXPECT_EQ(competitions[2].at("PALTERVON"), "07");
    EXPECT_EQ(competitions[2].at("PALTERBIS"), "00");
    const auto details = rows("PR1.DBF", {"PRNR", "PRART", "FZYN", "DATUM"});
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].at("PRNR"), "07");
    EXPECT_EQ(details[0].at("PRART"), "SP");
    EXPECT_EQ(details[0].at("FZYN"), "X");
    EXPECT_EQ(details[0].at("DATUM"), "17.05.2026");

    // Riders: the known one keeps its number and gets its nation; the new rider whose
    // "F" number is taken gets the next free one; the German athlete is not taken.
    const auto riders =
        rows("S000000001rt.dbf", {"RPNR", "NAME", "FEINAT", "VNAME", "SEX", "RTSUCH", "GEBDAT"});
    ASSERT_EQ(riders.size(), 4u);
    EXPECT_EQ(riders[0].at("FEINAT"), "SUI");
    EXPECT_EQ(riders[2].at("RPNR"), "F100000");
    EXPECT_EQ(riders[2].at("NAME"), "Van Der Berg,Anna");
    EXPECT_EQ(riders[2].at("RTSUCH"), "VAN DER BERG,ANNA");
    EXPECT_EQ(riders[2].at("SEX"), "2");
    EXPECT_EQ(riders[2].at("GEBDAT"), "20080115");
    EXPECT_EQ(riders[3].at("RPNR"), "F077777");
    EXPECT_EQ(riders[3].at("VNAME"), "GBR");

    // Start places: competition 07 has one place per athlete, 05 two; the pending entry
    // is parked under "PD".
    const auto starts =
        rows("S000000001vapr.dbf", {"PRNUM", "RPNR", "XINFO", "KOPFNR", "SBEREIT", "FEI_UELN"});
    std::vector<std::string> placed;
    for (const auto& start : starts)
        placed.push_back(start.at("PRNUM") + " " + start.at("RPNR"));
    EXPECT_EQ(placed, (std::vector<std::string>{"07 F012345", "07 F100000", "PD F077777", "05 F012345",
                                                "05 F012345", "05 F100000", "PD F077777"}));
    EXPECT_EQ(starts[0].at("XINFO"), "   TA        07");
    EXPECT_EQ(starts[0].at("FEI_UELN"), "276009876543210");
    EXPECT_EQ(starts[2].at("XINFO").substr(3, 2), "PA");
    EXPECT_EQ(starts[0].at("KOPFNR"), "XXXX");
    EXPECT_EQ(starts[0].at("SBEREIT"), "-");

    // Horses: Berta entered for two riders gets two records and one head number; the
    // numbers follow the highest one (0041) in alphabetical order.
    const auto horses =
        rows("S000000001pf.dbf", {"RPNR", "PFNAM", "KOPFNR", "SEX", "GRKLAPON", "BNAME", "ISOSCHL"});
    std::vector<std::string> numbered;
    for (const auto& horse : horses)
        numbered.push_back(horse.at("KOPFNR") + " " + horse.at("PFNAM") + " " + horse.at("RPNR"));
    EXPECT_EQ(numbered,
              (std::vector<std::string>{"0041 Aaron 0001111", "0042 Anton F012345", "0043 Berta F100000",
                                        "0044 Caspar F077777", "0043 Berta F012345"}));
    EXPECT_EQ(horses[1].at("SEX"), "W");
    EXPECT_EQ(horses[2].at("SEX"), "S");
    EXPECT_EQ(horses[2].at("GRKLAPON"), "G");
    EXPECT_EQ(horses[1].at("BNAME"), "Stall Nord");
    EXPECT_EQ(horses[3].at("BNAME"), "Eva Kern");
    EXPECT_EQ(horses[2].at("ISOSCHL"), "985000000000001");

    EXPECT_EQ(outcome->competitionsCreated, 1);
    EXPECT_EQ(outcome->startPlacesAdded, 7);
    EXPECT_EQ(outcome->locksRefused, 0);
}

// The entry file's letters into the code-page-850 scratch tables and on into the event's:
// each letter group stored exactly, or as its plain letter (search keys too) and named in the
// closing text with the record and field; a typographic apostrophe refuses nothing.
TEST_F(EntryImportTest, EveryLetterOfTheFileIsStoredOrItsPlainLetterNamed)
{
    const auto saved = eventTableBytes();
    const std::string original = fileBytes(fixtureFile("entries_2026_CI_0001.xml"));
    for (const LetterGroup& group : letterGroups()) {
        SCOPED_TRACE(group.name);
        restoreEventTables(saved);
        std::string bytes = original;
        const std::string first = "FirstName=\"Anna\" FamilyName=\"VAN DER BERG\"";
        bytes.replace(bytes.find(first), first.size(),
                      std::string("FirstName=\"") + group.file + "\" FamilyName=\"VAN DER BERG\"");
        bytes.replace(bytes.find("Name=\"BERTA\""), 12, "Name=\"CAVALIER\xE2\x80\x99S BERTA\"");
        writeBytes(root() / "buchstaben.xml", bytes);
        auto outcome = importFile(root() / "buchstaben.xml");
        ASSERT_TRUE(outcome.ok()) << outcome.error();

        const auto riders = rows("S000000001rt.dbf", {"RPNR", "NAME", "RTSUCH"});
        ASSERT_EQ(riders.size(), 4u);
        EXPECT_EQ(riders[2].at("NAME"), std::string("Van Der Berg,") + group.oem);
        // The search name is made of plain letters: "?" for a character that has none.
        EXPECT_EQ(riders[2].at("RTSUCH").find('?') != std::string::npos,
                  rt::foldFromUtf8(group.file).text.find('?') != std::string::npos);
        const auto horses = rows("S000000001pf.dbf", {"PFNAM", "PFSUCH"});
        ASSERT_EQ(horses.size(), 5u);
        EXPECT_EQ(horses[2].at("PFNAM"), "Cavalier's Berta");
        EXPECT_EQ(horses[2].at("PFSUCH"), "CAVALIER'S BERTA");

        const std::string text = exchange::outcomeText(*outcome);
        EXPECT_NE(text.find(exchange::kChangedLettersIntro), std::string::npos) << text;
        const auto line = [&](const std::string& start) {
            for (const std::string& changed : outcome->changedLetters)
                if (changed.starts_with(start))
                    return changed;
            return std::string();
        };
        EXPECT_EQ(line("Pferd Cavalier\x92s Berta (104BB02), Feld PFNAM, PFSUCH:"),
                  "Pferd Cavalier\x92s Berta (104BB02), Feld PFNAM, PFSUCH: \x84\x92\x93 als \x84'\x93");
        // The rider's name is named where it lost a letter; its search name, made of plain
        // letters, wherever the file gave another.
        std::string rider;
        for (const std::string& changed : outcome->changedLetters)
            if (changed.starts_with("Reiter F100000 (Van Der Berg,"))
                rider += changed + "\n";
        EXPECT_EQ(rider.find("Feld NAME") != std::string::npos, !group.oemNamed.empty()) << rider;
        for (const std::string& change : group.oemNamed)
            EXPECT_NE(rider.find(change), std::string::npos) << rider << " lacks " << change;
    }
}

// Event tables another program keeps in code page 852, which take ASCII only for the text the
// program makes: a new rider "Łukaszek, José" goes in with the letters of the file that page
// holds ("Ł" and "é", though the import writes the name in another case than the file),
// and the search names of the new rider, horse and start places are made of plain letters
// ("LUKASZEK,JOSE"), where before the import wrote the scratch table's "JOSÉ" into
// them. The closing text names the rider and the start places whose search names took the
// plain "L" of "Ł", not the competition written last, and not the name, which keeps it.
TEST_F(EntryImportTest, TheSearchNamesOfAMarkedEventsTablesArePlainLetters)
{
    for (const char* table : {"S000000001rt.dbf", "S000000001pf.dbf", "S000000001vapr.dbf"})
        storeMarked(dataFolder() / table, 0x64, {});
    std::string bytes = fileBytes(fixtureFile("entries_2026_CI_0001.xml"));
    const std::string first = "FirstName=\"Anna\" FamilyName=\"VAN DER BERG\"";
    bytes.replace(bytes.find(first), first.size(),
                  "FirstName=\"Jos\xC3\xA9\" FamilyName=\"\xC5\x81UKASZEK\"");
    writeBytes(root() / "jose.xml", bytes);
    auto outcome = importFile(root() / "jose.xml");
    ASSERT_TRUE(outcome.ok()) << outcome.error();

    const auto riders = rows("S000000001rt.dbf", {"RPNR", "NAME", "RTSUCH"});
    ASSERT_EQ(riders.size(), 4u);
    // The name as another program reads it by the page the mark names.
    EXPECT_EQ(rt::tableTextToUtf8(riders[2].at("NAME"), {rt::CodePage::Oem850, 852}), "\xC5\x81ukaszek,Jos\xC3\xA9");
    EXPECT_EQ(riders[2].at("RTSUCH"), "LUKASZEK,JOSE");
    const std::pair<const char*, const char*> namedBy[] = {
        {"RTSUCH", "Reiter "}, {"STARTNAM", "Startplatz "}, {"PFSUCH", "Pferd "}};
    bool searchNameNamed = false;
    for (const std::string& line : outcome->changedLetters)
        for (const auto& [field, record] : namedBy)
            if (line.find(field) != std::string::npos) {
                searchNameNamed = true;
                EXPECT_TRUE(line.starts_with(record)) << line;
            }
    EXPECT_TRUE(searchNameNamed);
    for (const std::string& line : outcome->changedLetters)
        EXPECT_EQ(line.find("NAME,"), std::string::npos) << line;
    for (const char* table : {"S000000001rt.dbf", "S000000001pf.dbf", "S000000001vapr.dbf"}) {
        SCOPED_TRACE(table);
        dbs::DbServer events(dbs::OpenSpec{dataFolder() / table});
        ASSERT_EQ(events.textPage().marked, 852);
        for (events.GOTOP(); !events.eof(); events.SKIP(1))
            for (const char* field : {"RTSUCH", "PFSUCH", "STARTNAM"})
                if (const int position = events.FIELDPOS(field); position != 0) {
                    const std::string search = dbs::asText(events.FIELDGET(position));
                    EXPECT_TRUE(std::all_of(search.begin(), search.end(),
                                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                        << field << ": " << search;
                }
    }
}

// Event tables another program keeps in code page 852 take the file's letters that page holds
// as its bytes ("é" of "Hélène", "ü" of a competition's name) and each letter it lacks as its
// plain letter, named in the closing text ("ñ" of "Muñoz", "è", "ø" of "Bølle"): nothing of the
// file stops the import half-way.
TEST_F(EntryImportTest, EventTablesMarked852TakeTheLettersTheirPageHoldsAndNameTheOthers)
{
    for (const char* table : {"PR.DBF", "S000000001rt.dbf", "S000000001pf.dbf", "S000000001vapr.dbf"})
        storeMarked(dataFolder() / table, 0x64, {});
    std::string bytes = fileBytes(fixtureFile("entries_2026_CI_0001.xml"));
    const std::string first = "FirstName=\"Anna\" FamilyName=\"VAN DER BERG\"";
    bytes.replace(bytes.find(first), first.size(),
                  "FirstName=\"H\xC3\xA9l\xC3\xA8ne\" FamilyName=\"MU\xC3\x91OZ\"");
    bytes.replace(bytes.find("Name=\"BERTA\""), 12, "Name=\"B\xC3\x98LLE\"");
    const std::string competition = "Name=\"Gro&#223;er Preis\"";
    bytes.replace(bytes.find(competition), competition.size(), "Name=\"Preis der M&#252;hle\"");
    writeBytes(root() / "muenoz.xml", bytes);
    auto outcome = importFile(root() / "muenoz.xml");
    ASSERT_TRUE(outcome.ok()) << outcome.error();

    // The texts as another program reads them by the page the mark names.
    const auto shown = [&](const char* file, const char* name) {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        EXPECT_EQ(table.textPage().marked, 852) << file;
        std::vector<std::string> texts;
        for (table.GOTOP(); !table.eof(); table.SKIP())
            texts.push_back(rt::tableTextToUtf8(rt::RTrim(field(table, name)), table.textPage()));
        return texts;
    };
    const auto holds = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(holds(shown("S000000001rt.dbf", "NAME"), "Munoz,H\xC3\xA9lene"));
    EXPECT_TRUE(holds(shown("S000000001pf.dbf", "PFNAM"), "Bolle"));
    EXPECT_TRUE(holds(shown("PR.DBF", "RNAME"), "Preis der M\xC3\xBChle"));
    EXPECT_EQ(outcome->startPlacesAdded, 7);
    const auto named = [&](const std::string& record, const std::string& change) {
        return std::any_of(outcome->changedLetters.begin(), outcome->changedLetters.end(),
                           [&](const std::string& line) {
                               return line.starts_with(record) && line.find(change) != std::string::npos;
                           });
    };
    EXPECT_TRUE(named("Reiter F100000", "\x84\xF1\x93 als \x84n\x93")) << exchange::outcomeText(*outcome);
    EXPECT_TRUE(named("Reiter F100000", "\x84\xE8\x93 als \x84" "e\x93")) << exchange::outcomeText(*outcome);
    EXPECT_TRUE(named("Pferd B", "\x84\xF8\x93 als \x84o\x93")) << exchange::outcomeText(*outcome);
}

// A second import of the same file adds nothing and changes nothing: the event's tables
// stay byte for byte, and no competition or start place is counted as changed. Only a
// stored value that differs from the file's is written and counted.
TEST_F(EntryImportTest, SecondImportOfTheSameFileAddsAndChangesNothing)
{
    ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
    const std::size_t starts = rows("S000000001vapr.dbf", {"PRNUM"}).size();
    const auto before = eventTableBytes();
    auto again = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again->competitionsCreated, 0);
    EXPECT_EQ(again->competitionsUpdated, 0);
    EXPECT_EQ(again->ridersAdded, 0);
    EXPECT_EQ(again->ridersUpdated, 0);
    EXPECT_EQ(again->horsesAdded, 0);
    EXPECT_EQ(again->headNumbersGiven, 0);
    EXPECT_EQ(again->startPlacesAdded, 0);
    EXPECT_EQ(again->startPlacesUpdated, 0);
    EXPECT_NE(exchange::outcomeText(*again).find("ge\xE4ndert: 0\n"), std::string::npos);
    EXPECT_EQ(eventTableBytes(), before);
    EXPECT_EQ(rows("S000000001vapr.dbf", {"PRNUM"}).size(), starts);
}

// The competition the event holds under the file's FEI identifier (05) was given another
// number in the mapping: it keeps 05, its start places come under 05 (the pending one parked),
// nothing lands under the typed number, whether the event has such a competition or not, and
// a second import adds nothing.
TEST_F(EntryImportTest, AMatchedCompetitionKeepsItsNumberWithItsStartPlaces)
{
    const auto saved = eventTableBytes();
    ui.typedNumbers = {{"2026_CI_0001_S_S_01_02", "9"}};
    for (const bool ninePresent : {false, true}) {
        SCOPED_TRACE(ninePresent ? "competition 09 present" : "no competition 09");
        restoreEventTables(saved);
        if (ninePresent) {
            dbs::DbServer pr(dbs::OpenSpec{dataFolder() / "PR.DBF"});
            ASSERT_TRUE(pr.APPEND()) << pr.STATUS();
            ASSERT_TRUE(pr.FIELDPUT("VNR", dbs::FieldValue(std::string("000000001"))) &&
                        pr.FIELDPUT("PRNR", dbs::FieldValue(std::string("09"))) &&
                        pr.FIELDPUT("ABTLG", dbs::FieldValue(std::string(" "))) && pr.COMMIT() && pr.UNLOCK());
        }
        auto first = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        ASSERT_TRUE(first.ok()) << first.error();
        EXPECT_EQ(first->startPlacesAdded, 7);
        const auto placed = [&] {
            std::vector<std::string> result;
            for (const auto& start : rows("S000000001vapr.dbf", {"PRNUM", "RPNR", "XINFO"}))
                result.push_back(start.at("PRNUM") + " " + start.at("RPNR") + " " + start.at("XINFO").substr(13));
            return result;
        };
        const std::vector<std::string> expected{"07 F012345 07", "07 F100000 07", "PD F077777 07",
                                                "05 F012345 05", "05 F012345 05", "05 F100000 05",
                                                "PD F077777 05"};
        EXPECT_EQ(placed(), expected);
        std::vector<std::string> numbers;
        for (const auto& competition : rows("PR.DBF", {"VNR", "PRNR", "FEI_ID"}))
            numbers.push_back(
                rt::RTrim(competition.at("VNR") + " " + competition.at("PRNR") + " " + competition.at("FEI_ID")));
        std::vector<std::string> expectedNumbers{"000000001 05 2026_CI_0001_S_S_01_02", "000000002 07"};
        if (ninePresent)
            expectedNumbers.push_back("000000001 09");
        expectedNumbers.push_back("000000001 07 2026_CI_0001_S_S_01_01");
        EXPECT_EQ(numbers, expectedNumbers);

        // The second time the numbers are confirmed as shown.
        ui.typedNumbers.clear();
        auto again = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        ui.typedNumbers = {{"2026_CI_0001_S_S_01_02", "9"}};
        ASSERT_TRUE(again.ok()) << again.error();
        EXPECT_EQ(again->startPlacesAdded, 0);
        EXPECT_EQ(again->competitionsCreated, 0);
        EXPECT_EQ(placed(), expected);
    }
}

// A competition of the file new to the event, mapped onto the number of a competition that
// carries another FEI identifier, is refused naming that number and identifier, and nothing
// is written: whether the other competition had its identifier when the mapping was shown,
// or another station gave it one meanwhile. The number of a competition without an FEI
// identifier links that competition to the file's.
TEST_F(EntryImportTest, ANewCompetitionNeverTakesOverACompetitionWithAnotherFeiId)
{
    const auto addCompetition = [&](const char* number, const char* feiId, const char* code) {
        dbs::DbServer pr(dbs::OpenSpec{dataFolder() / "PR.DBF"});
        ASSERT_TRUE(pr.APPEND()) << pr.STATUS();
        ASSERT_TRUE(pr.FIELDPUT("VNR", dbs::FieldValue(std::string("000000001"))) &&
                    pr.FIELDPUT("PRNR", dbs::FieldValue(std::string(number))) &&
                    pr.FIELDPUT("ABTLG", dbs::FieldValue(std::string(" "))) &&
                    pr.FIELDPUT("FEI_ID", dbs::FieldValue(std::string(feiId))) &&
                    pr.FIELDPUT("FEI_CODE", dbs::FieldValue(std::string(code))) && pr.COMMIT() && pr.UNLOCK());
    };
    const auto giveFeiId = [&](int record, const char* feiId) {
        dbs::DbServer pr(dbs::OpenSpec{dataFolder() / "PR.DBF"});
        ASSERT_TRUE(pr.GOTO(record) && pr.RLOCK()) << pr.STATUS();
        ASSERT_TRUE(pr.FIELDPUT("FEI_ID", dbs::FieldValue(std::string(feiId))) && pr.COMMIT() && pr.UNLOCK());
    };
    addCompetition("08", "2026_CI_0001_S_S_01_09", "");  // record 3
    addCompetition("06", "", "CSI3*");                   // record 4, made at home with its code
    const auto saved = eventTableBytes();
    ui.typedNumbers = {{"2026_CI_0001_S_S_01_01", "8"}};

    auto refused = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("Pr\xFC" "fungsnummer 08 hat in der Veranstaltung schon die Pr\xFC"
                                   "fung mit der FEI-Id 2026_CI_0001_S_S_01_09"),
              std::string::npos)
        << refused.error();
    EXPECT_NE(refused.error().find("nichts eingelesen"), std::string::npos) << refused.error();
    EXPECT_EQ(eventTableBytes(), saved);

    // Competition 06 had no identifier when the mapping was shown; another station gives it
    // one before the writes.
    ui.typedNumbers = {{"2026_CI_0001_S_S_01_01", "6"}};
    ui.whileAsked = [&] { giveFeiId(4, "2026_CI_0001_S_S_01_08"); };
    refused = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("nicht gespeichert: Die Pr\xFC" "fungsnummer 06 hat in der Veranstaltung "
                                   "schon die Pr\xFC" "fung mit der FEI-Id 2026_CI_0001_S_S_01_08"),
              std::string::npos)
        << refused.error();
    ui.whileAsked = {};
    giveFeiId(4, "");
    EXPECT_EQ(eventTableBytes(), saved);

    // Without an identifier 06 is linked to the file's competition, its name and code kept.
    auto linked = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(linked.ok()) << linked.error();
    EXPECT_EQ(linked->competitionsCreated, 0);
    std::vector<std::string> numbers;
    for (const auto& competition : rows("PR.DBF", {"VNR", "PRNR", "FEI_ID"}))
        numbers.push_back(rt::RTrim(competition.at("VNR") + " " + competition.at("PRNR") + " " +
                                    competition.at("FEI_ID")));
    EXPECT_EQ(numbers, (std::vector<std::string>{"000000001 05 2026_CI_0001_S_S_01_02", "000000002 07",
                                                 "000000001 08 2026_CI_0001_S_S_01_09",
                                                 "000000001 06 2026_CI_0001_S_S_01_01"}));
    EXPECT_EQ(rows("PR.DBF", {"FEI_CODE"})[3].at("FEI_CODE"), "CSI3*");
}

// A competition matched by its FEI identifier gets the event's code when it has none, so
// that the result file writes its event once; a stored code stays.
TEST_F(EntryImportTest, AMatchedCompetitionGetsTheEventsCodeOnlyWhenItHasNone)
{
    const auto saved = eventTableBytes();
    for (const auto& [stored, expected] : {std::pair{"", "CSI2*"}, std::pair{"CSI3*", "CSI3*"}}) {
        SCOPED_TRACE(stored);
        restoreEventTables(saved);
        {
            dbs::DbServer pr(dbs::OpenSpec{dataFolder() / "PR.DBF"});
            ASSERT_TRUE(pr.GOTO(1) && pr.RLOCK()) << pr.STATUS();
            ASSERT_TRUE(pr.FIELDPUT("FEI_CODE", dbs::FieldValue(std::string(stored))) && pr.COMMIT() &&
                        pr.UNLOCK());
        }
        ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
        EXPECT_EQ(rows("PR.DBF", {"FEI_CODE"})[0].at("FEI_CODE"), expected);
    }
}

// A competition found by its FEI identifier whose stored number is not two digits: "5 " is
// shown as 05 in the mapping and written under "5 " as stored (its details and start places
// with it, so that they stay one competition); one that cannot be formed ("A1") is named with
// the way on before the mapping, and nothing is written.
TEST_F(EntryImportTest, AMatchedCompetitionsStoredNumberIsFormedAsTwoDigitsOrNamed)
{
    const auto saved = eventTableBytes();
    const auto storeNumber = [&](const char* number) {
        dbs::DbServer pr(dbs::OpenSpec{dataFolder() / "PR.DBF"});
        ASSERT_TRUE(pr.GOTO(1) && pr.RLOCK()) << pr.STATUS();
        ASSERT_TRUE(pr.FIELDPUT("PRNR", dbs::FieldValue(std::string(number))) && pr.COMMIT() && pr.UNLOCK());
    };
    storeNumber("5 ");
    auto formed = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(formed.ok()) << formed.error();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1][exchange::kCompNumber], "05");
    EXPECT_EQ(formed->competitionsCreated, 1);
    std::vector<std::string> placed;
    for (const auto& start : rows("S000000001vapr.dbf", {"PRNUM"}))
        placed.push_back(start.at("PRNUM"));
    EXPECT_EQ(placed, (std::vector<std::string>{"07", "07", "PD", "5", "5", "5", "PD"}));
    std::vector<std::string> details;
    for (const auto& row : rows("PR1.DBF", {"PRNR"}))
        details.push_back(row.at("PRNR"));
    EXPECT_EQ(details, (std::vector<std::string>{"07", "5"}));

    restoreEventTables(saved);
    storeNumber("A1");
    ui.shown.clear();
    const auto before = eventTableBytes();
    auto refused = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("FEI-Id 2026_CI_0001_S_S_01_02 tr\xE4gt in PR.DBF die Pr\xFC"
                                   "fungsnummer \"A1\", die keine Zahl von 1 bis 99 ist"),
              std::string::npos)
        << refused.error();
    EXPECT_TRUE(ui.shown.empty()) << "refused before the mapping";
    EXPECT_EQ(eventTableBytes(), before);
}

// A competition another program stored with its number as "5 " (no FEI identifier, the file's
// competition given 5 in the mapping) is linked, not doubled: the file's competition is
// written into that record, its details and start places under "5 " as stored, and a second
// import adds nothing. An event that holds 5 twice ("5 " beside "05") is refused naming both,
// and nothing is written.
TEST_F(EntryImportTest, ACompetitionStoredInAnotherProgramsFormIsLinkedNeverDoubled)
{
    const auto saved = eventTableBytes();
    const auto storeFive = [&] {
        dbs::DbServer pr(dbs::OpenSpec{dataFolder() / "PR.DBF"});
        ASSERT_TRUE(pr.GOTO(1) && pr.RLOCK()) << pr.STATUS();
        ASSERT_TRUE(pr.FIELDPUT("PRNR", dbs::FieldValue(std::string("5 "))) &&
                    pr.FIELDPUT("FEI_ID", dbs::FieldValue(std::string())) &&
                    pr.FIELDPUT("ReiterST", dbs::FieldValue(std::string())) && pr.COMMIT() && pr.UNLOCK());
    };
    const auto append = [&](const char* file, const char* number) {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        ASSERT_TRUE(table.APPEND()) << table.STATUS();
        ASSERT_TRUE(table.FIELDPUT("VNR", dbs::FieldValue(std::string("000000001"))) &&
                    table.FIELDPUT("PRNR", dbs::FieldValue(std::string(number))) &&
                    table.FIELDPUT("ABTLG", dbs::FieldValue(std::string(" "))) && table.COMMIT() &&
                    table.UNLOCK());
    };
    const auto numbers = [&](const char* file) {
        std::vector<std::string> result;
        for (const auto& row : rows(file, {"VNR", "PRNR"}))
            if (row.at("VNR") == "000000001")
                result.push_back("[" + row.at("PRNR") + "]");
        return result;
    };
    const auto starts = [&] {
        std::vector<std::string> result;
        for (const auto& start : rows("S000000001vapr.dbf", {"PRNUM", "XINFO"}))
            result.push_back("[" + start.at("PRNUM") + "]" + start.at("XINFO").substr(13));
        return result;
    };
    ui.typedNumbers = {{"2026_CI_0001_S_S_01_02", "5"}};
    const struct {
        const char* name;
        std::function<void()> store;
    } linked[] = {
        {"without its details", storeFive},
        {"with its details stored as \"5 \" too", [&] {
             storeFive();
             append("PR1.DBF", "5 ");
         }},
    };
    for (const auto& c : linked) {
        SCOPED_TRACE(c.name);
        restoreEventTables(saved);
        ASSERT_NO_FATAL_FAILURE(c.store());
        auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        EXPECT_EQ(outcome->competitionsCreated, 1);  // 07 alone
        EXPECT_EQ(outcome->competitionsUpdated, 1);
        EXPECT_EQ(numbers("PR.DBF"), (std::vector<std::string>{"[5]", "[07]"}));
        EXPECT_EQ(rows("PR.DBF", {"FEI_ID"})[0].at("FEI_ID"), "2026_CI_0001_S_S_01_02");
        EXPECT_EQ(numbers("PR1.DBF").size(), 2u);
        EXPECT_NE(std::find(numbers("PR1.DBF").begin(), numbers("PR1.DBF").end(), "[5]"), numbers("PR1.DBF").end());
        // One start place per athlete, as the mapping gave the competition.
        const std::vector<std::string> expected{"[07]07", "[07]07", "[PD]07", "[5]5", "[5]5", "[PD]5"};
        EXPECT_EQ(starts(), expected);

        ui.typedNumbers.clear();  // the second time the competition is found by its FEI id
        auto again = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        ui.typedNumbers = {{"2026_CI_0001_S_S_01_02", "5"}};
        ASSERT_TRUE(again.ok()) << again.error();
        EXPECT_EQ(again->competitionsCreated, 0);
        EXPECT_EQ(again->startPlacesAdded, 0);
        EXPECT_EQ(numbers("PR.DBF").size(), 2u);
        EXPECT_EQ(numbers("PR1.DBF").size(), 2u);
        EXPECT_EQ(starts(), expected);
    }

    restoreEventTables(saved);
    storeFive();
    append("PR.DBF", "05");
    const auto before = eventTableBytes();
    auto refused = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("Die Veranstaltung hat die Pr\xFC" "fungsnummer 05 mehrfach in PR.DBF (PRNR "
                                   "\"05\", \"5 \"); es wurde nichts eingelesen."),
              std::string::npos)
        << refused.error();
    EXPECT_NE(refused.error().find("VelmTables check"), std::string::npos) << refused.error();
    EXPECT_EQ(eventTableBytes(), before);
}

// A new competition's kind follows its event's discipline: dressage, jumping, eventing
// (coded "C" by the federation, or "E") and driving; a discipline the tournament program has
// no kind for (vaulting) gets none, rather than being taken for dressage.
TEST_F(EntryImportTest, ANewCompetitionsKindFollowsItsEventsDiscipline)
{
    const auto saved = eventTableBytes();
    const std::string file = fileBytes(fixtureFile("entries_2026_CI_0001.xml"));
    const std::string jumping = "DisciplineCode=\"S\"";
    ASSERT_NE(file.find(jumping), std::string::npos);
    const struct {
        const char* code;
        const char* prart;
        const char* fzyn;
    } cases[] = {
        {"D", "DS", ""},  {"S", "SP", "X"},  {"C", "VI", "X"},
        {"E", "VI", "X"}, {"A", "FVI", "X"}, {"V", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        restoreEventTables(saved);
        std::string changed = file;
        changed.replace(changed.find(jumping), jumping.size(),
                        "DisciplineCode=\"" + std::string(c.code) + "\"");
        const auto path = scratchFolder() / "entries.xml";
        writeBytes(path, changed);
        ASSERT_TRUE(importFile(path).ok());
        const auto details = rows("PR1.DBF", {"PRNR", "PRART", "FZYN"});
        ASSERT_FALSE(details.empty());
        EXPECT_EQ(details[0].at("PRNR"), "07");
        EXPECT_EQ(details[0].at("PRART"), c.prart);
        EXPECT_EQ(details[0].at("FZYN"), c.fzyn);
    }
}

// While the mapping is shown another station deletes the competition the file updates and
// the rider whose nation it writes: the import writes neither record, says so in its closing
// text, and writes the rest.
TEST_F(EntryImportTest, RecordsAnotherStationDeletesWhileTheMappingIsShownAreNotWritten)
{
    const auto deleteFirst = [&](const char* file) {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        ASSERT_TRUE(table.isOpen()) << table.STATUS();
        ASSERT_TRUE(table.GOTO(1) && table.RLOCK());
        ASSERT_TRUE(table.DELETE());
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK());
    };
    ui.whileAsked = [&] {
        deleteFirst("PR.DBF");
        deleteFirst("S000000001rt.dbf");
    };
    auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome->recordsGone, 2);
    EXPECT_EQ(outcome->competitionsUpdated, 0);
    EXPECT_EQ(outcome->competitionsCreated, 1);
    EXPECT_NE(exchange::outcomeText(*outcome).find(
                  "\n2 Datens\xE4tze hat eine andere Station inzwischen gel\xF6scht; "
                  "sie wurden nicht geschrieben.\n- Pr\xFC" "fung 05 (PR.DBF)\n- Reiter F012345 (S000000001rt.dbf)"),
              std::string::npos)
        << exchange::outcomeText(*outcome);
    const auto recordOne = [&](const char* file, const char* name) {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        EXPECT_TRUE(table.GOTO(1));
        EXPECT_TRUE(table.deleted());
        return field(table, name);
    };
    EXPECT_EQ(recordOne("PR.DBF", "RULE"), "");
    EXPECT_EQ(recordOne("PR.DBF", "FEI"), "");
    EXPECT_EQ(recordOne("S000000001rt.dbf", "FEINAT"), "");
    // Nothing is written for the deleted rider or competition: no horse, no start place points
    // at them, and each entry passed over is named.
    for (const char* file : {"S000000001pf.dbf", "S000000001vapr.dbf"})
        EXPECT_EQ(liveRowsOf(file, "RPNR", "F012345"), 0) << file;
    const std::string text = exchange::outcomeText(*outcome);
    EXPECT_NE(text.find("\n7 Eintr\xE4ge der Datei geh\xF6ren zu einem dieser gel\xF6schten Datens\xE4tze; sie wurden "
                        "nicht geschrieben.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n- Startplatz Meier,Anna (Pr\xFC" "fung 07) des Reiters F012345: nicht geschrieben\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n- Startplatz Van Der Berg,Anna (Pr\xFC" "fung 05) der gel\xF6schten Pr\xFC" "fung: nicht "
                        "geschrieben"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n- Pferd Anton des Reiters F012345: nicht geschrieben"), std::string::npos) << text;
    EXPECT_NE(text.find("\n- Pferd Berta des Reiters F012345: nicht geschrieben"), std::string::npos) << text;
    EXPECT_EQ(outcome->horsesAdded, 2);
    EXPECT_EQ(outcome->startPlacesAdded, 2);
    EXPECT_EQ(liveRowsOf("S000000001vapr.dbf", "PRNUM", "05"), 0);
}

// Another station holds the whole riders table, the competitions or the horses while the import
// writes: the new riders (the new competition, the new horses) cannot be appended. Each is
// counted and named, and nothing that would point at it is written: no horse of such a rider,
// no start place of such a rider, competition or horse; each entry left out is named too.
TEST_F(EntryImportTest, ARowAnotherStationsLockKeepsOutIsNamedAndNothingPointsAtIt)
{
    const auto saved = eventTableBytes();
    const struct {
        const char* table;
        std::vector<const char*> named;
        int horsesAdded;
        int startPlacesAdded;
    } cases[] = {
        {"S000000001rt.dbf",
         {"\n- Reiter F100000 (Van Der Berg,Anna) (S000000001rt.dbf): nicht angelegt",
          "\n- Pferd Berta des nicht angelegten Reiters F100000: nicht geschrieben",
          "\n- Startplatz Van Der Berg,Anna (Pr\xFC" "fung 07) des nicht angelegten Reiters F100000: nicht geschrieben",
          // The event's own rider is held by the station too: nothing is written under his
          // number that the import could not see there under his lock.
          "\n- Pferd Anton, Reiter F012345 an einer anderen Station gesperrt: nicht geschrieben",
          "\n- Startplatz Meier,Anna (Pr\xFC" "fung 05) des nicht angelegten Pferdes Anton: nicht geschrieben"},
         0, 0},
        {"PR.DBF",
         {"\n- Pr\xFC" "fung 07 (PR.DBF): nicht angelegt",
          "\n- Startplatz Meier,Anna (Pr\xFC" "fung 07) der nicht angelegten Pr\xFC" "fung: nicht geschrieben",
          "\n- Pr\xFC" "fung 05 (PR.DBF): nicht ge\xE4ndert",
          "\n- Startplatz Meier,Anna (Pr\xFC" "fung 05), Pr\xFC" "fung 05 an einer anderen Station gesperrt: nicht "
          "geschrieben"},
         4, 0},
        {"S000000001pf.dbf",
         {"\n- Pferd Anton (104AA01) (S000000001pf.dbf): nicht angelegt",
          "\n- Pferd Berta (104BB02) (S000000001pf.dbf): nicht angelegt",
          "\n- Pferd Caspar (104CC03) (S000000001pf.dbf): nicht angelegt",
          "\n- Startplatz Meier,Anna (Pr\xFC" "fung 07) des nicht angelegten Pferdes Anton: nicht geschrieben",
          "\n- Startplatz Meier,Anna (Pr\xFC" "fung 05) des nicht angelegten Pferdes Anton: nicht geschrieben",
          "\n- Startplatz Meier,Anna (Pr\xFC" "fung 05) des nicht angelegten Pferdes Berta: nicht geschrieben",
          "\n- Startplatz Van Der Berg,Anna (Pr\xFC" "fung 07) des nicht angelegten Pferdes Berta: nicht geschrieben",
          "\n- Startplatz Van Der Berg,Anna (Pr\xFC" "fung 05) des nicht angelegten Pferdes Berta: nicht geschrieben",
          "\n- Startplatz Smith,John (Pr\xFC" "fung 07) des nicht angelegten Pferdes Caspar: nicht geschrieben",
          "\n- Startplatz Smith,John (Pr\xFC" "fung 05) des nicht angelegten Pferdes Caspar: nicht geschrieben"},
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        restoreEventTables(saved);
        dbs::DbServer station(dbs::OpenSpec{dataFolder() / c.table});
        ASSERT_TRUE(station.FLOCK()) << station.STATUS();
        auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        EXPECT_TRUE(station.UNLOCK());
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        EXPECT_GT(outcome->locksRefused, 0);
        EXPECT_EQ(outcome->horsesAdded, c.horsesAdded);
        EXPECT_EQ(outcome->startPlacesAdded, c.startPlacesAdded);
        const std::string text = exchange::outcomeText(*outcome);
        for (const char* line : c.named)
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        // Every start place and horse written points at a row its table holds.
        std::set<std::string> riders;
        for (const auto& rider : rows("S000000001rt.dbf", {"RPNR"}))
            riders.insert(rider.at("RPNR"));
        std::set<int> competitions;
        for (const auto& competition : rows("PR.DBF", {"PRNR"}))
            competitions.insert(static_cast<int>(rt::Val(competition.at("PRNR"))));
        for (const auto& horse : rows("S000000001pf.dbf", {"RPNR", "PFNAM"}))
            if (horse.at("PFNAM") != "Aaron") {  // the event's own horse, not the import's
                EXPECT_EQ(riders.count(horse.at("RPNR")), 1u) << horse.at("PFNAM");
            }
        std::set<std::string> horses;  // rider and horse as a start place names them
        for (const auto& horse : rows("S000000001pf.dbf", {"RPNR", "ISOSCHL"}))
            horses.insert(horse.at("RPNR") + "/" + horse.at("ISOSCHL"));
        for (const auto& start : rows("S000000001vapr.dbf", {"RPNR", "PRNUM", "XINFO", "FEI_UELN"})) {
            EXPECT_EQ(riders.count(start.at("RPNR")), 1u) << start.at("RPNR");
            EXPECT_EQ(horses.count(start.at("RPNR") + "/" + start.at("FEI_UELN")), 1u) << start.at("FEI_UELN");
            const std::string competition = rt::PadR(start.at("XINFO"), 15).substr(13, 2);
            EXPECT_EQ(competitions.count(static_cast<int>(rt::Val(competition))), 1u) << start.at("XINFO");
        }
    }
}

// Another station holds the competition the file's "Speed" is mapped to (05) and deletes it while
// the import waits for its lock: the competition is named as deleted, and neither its details
// nor a start place of it are written.
TEST_F(EntryImportTest, ACompetitionDeletedWhileTheImportWaitsForItsLockGetsNoStartPlace)
{
    dbs::DbServer station(dbs::OpenSpec{dataFolder() / "PR.DBF"});
    ASSERT_TRUE(station.GOTO(1) && station.RLOCK(1)) << station.STATUS();
    std::optional<rt::Result<exchange::EntryImportOutcome>> result;
    {
        velm::test::LockLetGo held(
            [&station] { EXPECT_TRUE(station.DELETE() && station.COMMIT() && station.UNLOCK()); },
            std::chrono::milliseconds(500));
        result = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        EXPECT_TRUE(held.waited());
    }
    const auto& outcome = *result;
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    const std::string text = exchange::outcomeText(*outcome);
    EXPECT_EQ(outcome->recordsGone, 1) << text;
    EXPECT_NE(text.find("\n- Pr\xFC" "fung 05 (PR.DBF)"), std::string::npos) << text;
    EXPECT_NE(text.find("\n- Startplatz Meier,Anna (Pr\xFC" "fung 05) der gel\xF6schten Pr\xFC" "fung: nicht "
                        "geschrieben"),
              std::string::npos)
        << text;
    EXPECT_EQ(outcome->competitionsUpdated, 0);
    EXPECT_EQ(liveRowsOf("S000000001vapr.dbf", "PRNUM", "05"), 0);
    EXPECT_EQ(liveRowsOf("PR1.DBF", "PRNR", "05"), 0);
    EXPECT_EQ(liveRowsOf("S000000001vapr.dbf", "PRNUM", "07"), 2) << "the other competition's accepted start places";
}

// Another station renumbers the competition the file's "Speed" is found as (05), or gives it
// another FEI id, while the mapping is shown or while the import waits for its lock: the
// competition is named with what it holds now and the way on, and nothing is written into it
// or under 05, neither details nor a start place; the rest of the file is written.
TEST_F(EntryImportTest, ACompetitionRenumberedElsewhereGetsNothingUnderItsOldNumber)
{
    const auto saved = eventTableBytes();
    const struct {
        const char* name;
        bool duringTheLockWait;
        const char* field;
        const char* value;
    } cases[] = {
        {"renumbered while the mapping is shown", false, "PRNR", "09"},
        {"given another FEI id while the mapping is shown", false, "FEI_ID", "2026_CI_0001_S_S_01_09"},
        {"renumbered while the import waits for its lock", true, "PRNR", "09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restoreEventTables(saved);
        dbs::DbServer station(dbs::OpenSpec{dataFolder() / "PR.DBF"});
        const auto change = [&] {
            EXPECT_TRUE(station.GOTO(1) && station.RLOCK(1)) << station.STATUS();
            EXPECT_TRUE(station.FIELDPUT(c.field, dbs::FieldValue(std::string(c.value))) && station.COMMIT() &&
                        station.UNLOCK());
        };
        std::optional<rt::Result<exchange::EntryImportOutcome>> result;
        if (c.duringTheLockWait) {
            ASSERT_TRUE(station.GOTO(1) && station.RLOCK(1)) << station.STATUS();
            velm::test::LockLetGo held(change, std::chrono::milliseconds(500));
            result = importFile(fixtureFile("entries_2026_CI_0001.xml"));
            EXPECT_TRUE(held.letGone());
        } else {
            ui.whileAsked = change;
            result = importFile(fixtureFile("entries_2026_CI_0001.xml"));
            ui.whileAsked = {};
        }
        const auto& outcome = *result;
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        const std::string text = exchange::outcomeText(*outcome);
        EXPECT_NE(text.find("\n1 Datens\xE4tze hat eine andere Station inzwischen ge\xE4ndert; in sie und unter ihre "
                            "alte Nummer wurde nichts geschrieben.\n- Pr\xFC" "fung 05 (PR.DBF): " +
                            std::string(c.field) + " jetzt \x84" + c.value + "\x93"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\n- Startplatz Meier,Anna (Pr\xFC" "fung 05) der ge\xE4nderten Pr\xFC" "fung 05: nicht "
                            "geschrieben"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\nLesen Sie die Nennungsdatei erneut ein"), std::string::npos) << text;
        EXPECT_EQ(outcome->competitionsUpdated, 0);
        EXPECT_EQ(outcome->competitionsCreated, 1);
        EXPECT_EQ(liveRowsOf("S000000001vapr.dbf", "PRNUM", "05"), 0);
        EXPECT_EQ(liveRowsOf("PR1.DBF", "PRNR", "05"), 0);
        EXPECT_EQ(liveRowsOf("S000000001vapr.dbf", "PRNUM", "07"), 2) << "the other competition's start places";
        const auto competitions = rows("PR.DBF", {"PRNR", "RULE", "FEI"});
        EXPECT_EQ(competitions[0].at("RULE"), "");
        EXPECT_EQ(competitions[0].at("FEI"), "");
    }
}

// Another station gives the file's known rider F012345 another number while the mapping is
// shown or while the import waits for his lock: he is named with his new number and the way
// on, and neither his nation nor a horse or start place is written under F012345.
TEST_F(EntryImportTest, ARiderRenumberedElsewhereGetsNothingUnderHisOldNumber)
{
    const auto saved = eventTableBytes();
    for (const bool duringTheLockWait : {false, true}) {
        SCOPED_TRACE(duringTheLockWait ? "while the import waits for his lock" : "while the mapping is shown");
        restoreEventTables(saved);
        dbs::DbServer station(dbs::OpenSpec{dataFolder() / "S000000001rt.dbf"});
        const auto renumber = [&] {
            EXPECT_TRUE(station.GOTO(1) && station.RLOCK(1)) << station.STATUS();
            EXPECT_TRUE(station.FIELDPUT("RPNR", dbs::FieldValue(std::string("F012399"))) && station.COMMIT() &&
                        station.UNLOCK());
        };
        std::optional<rt::Result<exchange::EntryImportOutcome>> result;
        if (duringTheLockWait) {
            ASSERT_TRUE(station.GOTO(1) && station.RLOCK(1)) << station.STATUS();
            velm::test::LockLetGo held(renumber, std::chrono::milliseconds(500));
            result = importFile(fixtureFile("entries_2026_CI_0001.xml"));
            EXPECT_TRUE(held.letGone());
        } else {
            ui.whileAsked = renumber;
            result = importFile(fixtureFile("entries_2026_CI_0001.xml"));
            ui.whileAsked = {};
        }
        const auto& outcome = *result;
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        const std::string text = exchange::outcomeText(*outcome);
        for (const char* line : {"\n- Reiter F012345 (S000000001rt.dbf): RPNR jetzt \x84" "F012399\x93",
                                 "\n- Pferd Anton des ge\xE4nderten Reiters F012345: nicht geschrieben",
                                 "\n- Startplatz Meier,Anna (Pr\xFC" "fung 07) des ge\xE4nderten Reiters F012345: nicht "
                                 "geschrieben"})
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        EXPECT_EQ(outcome->ridersUpdated, 0);
        for (const char* file : {"S000000001pf.dbf", "S000000001vapr.dbf"}) {
            EXPECT_EQ(liveRowsOf(file, "RPNR", "F012345"), 0) << file;
            EXPECT_EQ(liveRowsOf(file, "RPNR", "F012399"), 0) << file;
        }
        const auto riders = rows("S000000001rt.dbf", {"RPNR", "FEINAT"});
        EXPECT_EQ(riders[0].at("RPNR"), "F012399");
        EXPECT_EQ(riders[0].at("FEINAT"), "");
        EXPECT_EQ(liveRowsOf("S000000001vapr.dbf", "RPNR", "F100000"), 2) << "the other riders' start places";
    }
}

// While the mapping is shown another station adds a rider under the number the import gave
// the file's new rider (F100000, the same rider read in there): the import does not add him a
// second time under that number; he is named with the way on, and neither a horse nor a start
// place of the file is written under his number for him.
TEST_F(EntryImportTest, ARiderNumberGivenElsewhereMeanwhileIsNotGivenTwice)
{
    ui.whileAsked = [&] {
        dbs::DbServer station(dbs::OpenSpec{dataFolder() / "S000000001rt.dbf"});
        EXPECT_TRUE(station.APPEND()) << station.STATUS();
        EXPECT_TRUE(station.FIELDPUT("RPNR", dbs::FieldValue(std::string("F100000"))) &&
                    station.FIELDPUT("NAME", dbs::FieldValue(std::string("Van Der Berg,Anna"))) && station.COMMIT() &&
                    station.UNLOCK())
            << station.STATUS();
    };
    const auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ui.whileAsked = {};
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(liveRowsOf("S000000001rt.dbf", "RPNR", "F100000"), 1);
    EXPECT_EQ(outcome->ridersAdded, 1) << "F077777 only";
    const std::string text = exchange::outcomeText(*outcome);
    for (const char* line : {"\n- Reiter F100000 (Van Der Berg,Anna) (S000000001rt.dbf): RPNR \x84" "F100000\x93 hat "
                             "inzwischen ein anderer Datensatz",
                             "\n- Pferd Berta des ge\xE4nderten Reiters F100000: nicht geschrieben",
                             "\nLesen Sie die Nennungsdatei erneut ein"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(liveRowsOf("S000000001pf.dbf", "RPNR", "F100000"), 0);
    EXPECT_EQ(liveRowsOf("S000000001vapr.dbf", "RPNR", "F100000"), 0);
    EXPECT_EQ(liveRowsOf("S000000001vapr.dbf", "RPNR", "F012345"), 3) << "the other riders' start places";
}

// The file is read in at another station while the mapping is shown here: what that station
// added (the new riders, horses and start places) is not added a second time, also while the
// station keeps a lock in each table (the import then writes row by row).
TEST_F(EntryImportTest, TheFileReadInElsewhereMeanwhileAddsNoRowTwice)
{
    const auto saved = eventTableBytes();
    ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
    const auto riders = rows("S000000001rt.dbf", {"RPNR"});
    const auto horses = rows("S000000001pf.dbf", {"RPNR", "FEINR2"});
    const auto starts = rows("S000000001vapr.dbf", {"PRNUM", "RPNR", "FEI_UELN"});
    for (const bool locksKept : {false, true}) {
        SCOPED_TRACE(locksKept ? "a lock kept in each table" : "the tables free");
        restoreEventTables(saved);
        // Rows the import does not write here: the horse Aaron, the new rider F077777 and his
        // start place, as the other station added them.
        std::vector<std::unique_ptr<dbs::DbServer>> held;
        bool readElsewhere = false;
        ui.whileAsked = [&] {
            if (std::exchange(readElsewhere, true))
                return;  // the other station's own mapping
            // The other station's scratch tables lie in its own folder.
            const std::filesystem::path own = rt::settings().scratchFolder;
            rt::settings().scratchFolder = own.parent_path() / "station2";
            std::filesystem::create_directories(rt::settings().scratchFolder);
            EXPECT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
            rt::settings().scratchFolder = own;
            if (locksKept)
                for (const auto& [file, record] : {std::pair{"S000000001pf.dbf", 1u}, {"S000000001rt.dbf", 4u},
                                                   {"S000000001vapr.dbf", 3u}}) {
                    held.push_back(std::make_unique<dbs::DbServer>(dbs::OpenSpec{dataFolder() / file}));
                    EXPECT_TRUE(held.back()->RLOCK(record)) << held.back()->STATUS();
                }
        };
        const auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        ui.whileAsked = {};
        held.clear();
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        EXPECT_EQ(rows("S000000001rt.dbf", {"RPNR"}), riders);
        EXPECT_EQ(rows("S000000001pf.dbf", {"RPNR", "FEINR2"}), horses);
        EXPECT_EQ(rows("S000000001vapr.dbf", {"PRNUM", "RPNR", "FEI_UELN"}), starts);
        EXPECT_EQ(outcome->ridersAdded + outcome->horsesAdded + outcome->startPlacesAdded, 0);
        const std::string text = exchange::outcomeText(*outcome);
        for (const char* line : {"\n- Reiter F100000 (Van Der Berg,Anna) (S000000001rt.dbf): RPNR \x84" "F100000\x93 hat "
                                 "inzwischen ein anderer Datensatz",
                                 "Eintr\xE4ge der Datei hat eine andere Station inzwischen angelegt; sie wurden nicht "
                                 "ein zweites Mal angelegt.\n- Pferd Anton (104AA01) des Reiters F012345 "
                                 "(S000000001pf.dbf)",
                                 "\n- Startplatz Meier,Anna (Pr\xFC" "fung 07) (S000000001vapr.dbf)"})
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

// While the import waits for a row's lock another station changes it: a known start place is
// moved to competition 09 (second import), a new horse is given head number 0077 (the import
// numbers horse by horse while the station holds a lock in the horses table). The start place
// is named and keeps 09; the horse keeps the other station's number.
TEST_F(EntryImportTest, ARowChangedWhileTheImportWaitsForItsLockIsNamedOrKeptAsChanged)
{
    const auto saved = eventTableBytes();
    {
        SCOPED_TRACE("a known start place moved to another competition");
        ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
        dbs::DbServer station(dbs::OpenSpec{dataFolder() / "S000000001vapr.dbf"});
        ASSERT_TRUE(station.GOTO(1) && station.RLOCK(1)) << station.STATUS();
        ASSERT_EQ(rt::AllTrim(field(station, "PRNUM")), "07");
        std::optional<rt::Result<exchange::EntryImportOutcome>> result;
        {
            velm::test::LockLetGo held(
                [&] {
                    EXPECT_TRUE(station.GOTO(1) && station.FIELDPUT("PRNUM", dbs::FieldValue(std::string("09"))) &&
                                station.COMMIT() && station.UNLOCK(1));
                },
                std::chrono::milliseconds(500));
            result = importFile(fixtureFile("entries_2026_CI_0001.xml"));
            EXPECT_TRUE(held.letGone());
        }
        const auto& outcome = *result;
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        const std::string text = exchange::outcomeText(*outcome);
        EXPECT_NE(text.find("\n- Startplatz Meier,Anna (Pr\xFC" "fung 07) (S000000001vapr.dbf): PRNUM jetzt \x84"
                            "09\x93"),
                  std::string::npos)
            << text;
        EXPECT_EQ(outcome->startPlacesUpdated, 0);
        EXPECT_EQ(rows("S000000001vapr.dbf", {"PRNUM"})[0].at("PRNUM"), "09");
    }
    {
        SCOPED_TRACE("a new horse numbered elsewhere");
        restoreEventTables(saved);
        const auto horses = dataFolder() / "S000000001pf.dbf";
        dbs::DbServer station(dbs::OpenSpec{horses});
        ASSERT_TRUE(station.RLOCK(1)) << station.STATUS();  // the import writes horse by horse
        bool holding = false;
        host->whilePending = [&] {
            dbs::DbServer pf(dbs::OpenSpec{horses});
            if (holding || pf.LASTREC() != 5)
                return;  // the horses are not all in yet
            holding = true;
            ASSERT_TRUE(station.RLOCK(3)) << station.STATUS();  // Berta of F100000, before her number
        };
        std::optional<rt::Result<exchange::EntryImportOutcome>> result;
        {
            velm::test::LockLetGo held(
                [&] {
                    EXPECT_TRUE(station.GOTO(3) && station.FIELDPUT("KOPFNR", dbs::FieldValue(std::string("0077"))) &&
                                station.COMMIT() && station.UNLOCK(3));
                },
                std::chrono::milliseconds(500));
            result = importFile(fixtureFile("entries_2026_CI_0001.xml"));
            EXPECT_TRUE(held.letGone());
        }
        host->whilePending = {};
        EXPECT_TRUE(station.UNLOCK());
        ASSERT_TRUE(holding);
        ASSERT_TRUE(result->ok()) << result->error();
        const auto numbered = rows("S000000001pf.dbf", {"PFNAM", "RPNR", "KOPFNR"});
        ASSERT_EQ(numbered.size(), 5u);
        EXPECT_EQ(numbered[2].at("PFNAM") + " " + numbered[2].at("RPNR") + " " + numbered[2].at("KOPFNR"),
                  "Berta F100000 0077");
        // Her record for her other rider takes that number too: one horse, one head number.
        EXPECT_EQ(numbered[4].at("PFNAM") + " " + numbered[4].at("RPNR") + " " + numbered[4].at("KOPFNR"),
                  "Berta F012345 0077");
    }
}

// The second import of the file, while the mapping is shown another station deletes a horse
// the event holds for the file's rider and the start place of another entry: neither is
// written again, each is named, and the start place that carried the horse's head number
// waits for a horse as a new one does instead of pointing at the deleted row.
TEST_F(EntryImportTest, AHorseAndAStartPlaceAnotherStationDeletesAreNamedAndNothingPointsAtThem)
{
    ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
    // The office gave the first start place (Meier with Anton, competition 07) its horse.
    {
        dbs::DbServer starts(dbs::OpenSpec{dataFolder() / "S000000001vapr.dbf"});
        ASSERT_TRUE(starts.GOTO(1) && starts.RLOCK());
        ASSERT_TRUE(starts.FIELDPUT("KOPFNR", dbs::FieldValue(std::string("0042"))) &&
                    starts.FIELDPUT("PFNAM", dbs::FieldValue(std::string("Anton"))) && starts.COMMIT() &&
                    starts.UNLOCK());
    }
    const auto deleteRecord = [&](const char* file, std::uint32_t record) {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        ASSERT_TRUE(table.isOpen()) << table.STATUS();
        ASSERT_TRUE(table.GOTO(record) && table.RLOCK());
        ASSERT_TRUE(table.DELETE());
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK());
    };
    ui.whileAsked = [&] {
        deleteRecord("S000000001pf.dbf", 2);    // Anton of F012345, head number 0042
        deleteRecord("S000000001vapr.dbf", 2);  // the start place of F100000 in 07
    };
    auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    const std::string text = exchange::outcomeText(*outcome);
    EXPECT_EQ(outcome->recordsGone, 2) << text;
    EXPECT_NE(text.find("\n- Pferd Anton (S000000001pf.dbf)"), std::string::npos) << text;
    EXPECT_NE(text.find("(S000000001vapr.dbf)"), std::string::npos) << text;
    EXPECT_NE(text.find(": die Kopfnummer 0042 des gel\xF6schten Pferdes entfernt"), std::string::npos) << text;
    EXPECT_EQ(outcome->horsesAdded, 0);
    EXPECT_EQ(outcome->startPlacesAdded, 0);
    const auto starts = rows("S000000001vapr.dbf", {"KOPFNR", "PFNAM"});
    EXPECT_EQ(starts[0].at("KOPFNR"), "XXXX");
    EXPECT_EQ(starts[0].at("PFNAM"), "***");
    EXPECT_EQ(liveRowsOf("S000000001pf.dbf", "PFNAM", "Anton"), 0);
    EXPECT_EQ(liveRowsOf("S000000001vapr.dbf", "KOPFNR", "0042"), 0);
}

// A horse whose name another program stored with a letter of the horses table's code page
// 850 that Windows-1252 lacks (the dotless i of "Yıldız"), deleted at another station while
// the mapping is shown, is named in the closing box as the table held him.
TEST_F(EntryImportTest, AHorseDeletedMeanwhileIsNamedWithTheLettersItsTableHeld)
{
    ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
    {
        dbs::DbServer horses(dbs::OpenSpec{dataFolder() / "S000000001pf.dbf"});
        ASSERT_EQ(horses.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(horses.GOTO(2) && horses.RLOCK());  // Anton of F012345
        const std::string stored =
            rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(
            horses.putCopiedField(horses.FIELDPOS("PFNAM"), dbs::FieldValue(stored)));  // another program
        ASSERT_TRUE(horses.COMMIT() && horses.UNLOCK());
    }
    ui.whileAsked = [&] {
        dbs::DbServer horses(dbs::OpenSpec{dataFolder() / "S000000001pf.dbf"});
        ASSERT_TRUE(horses.GOTO(2) && horses.RLOCK());
        ASSERT_TRUE(horses.DELETE() && horses.COMMIT() && horses.UNLOCK());
    };
    auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    const std::string shown = rt::shownUtf8(exchange::outcomeText(*outcome), outcome->held);
    EXPECT_NE(shown.find("\n- Pferd Y\xC4\xB1ld\xC4\xB1z (S000000001pf.dbf)"), std::string::npos) << shown;
}

// A horse of the file that the event holds for another rider, whose name another program
// stored with the dotless i of "Yıldız" (code page 850 byte 0xD5), is copied for the file's
// rider with the bytes his record holds, where before the import stopped at the stand-in.
TEST_F(EntryImportTest, AHorseCopiedForAnotherRiderKeepsTheLettersItsRecordHolds)
{
    const std::string held(velm::test::kYildizOem850);
    ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
    {
        // Anton, the horse of F012345, is now another rider's, named by another program.
        dbs::DbServer horses(dbs::OpenSpec{dataFolder() / "S000000001pf.dbf"});
        ASSERT_TRUE(horses.GOTO(2) && horses.RLOCK());
        ASSERT_EQ(rt::AllTrim(field(horses, "RPNR")), "F012345");
        ASSERT_TRUE(horses.FIELDPUT("RPNR", dbs::FieldValue(std::string("F099999"))));
        ASSERT_TRUE(horses.putCopiedField(horses.FIELDPOS("PFNAM"),
                                          dbs::FieldValue(rt::convert(held, rt::CodePage::Oem850,
                                                                      rt::CodePage::Windows1252))));
        ASSERT_TRUE(horses.COMMIT() && horses.UNLOCK());
    }
    auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome->horsesAdded, 1);
    std::vector<std::string> anton;
    for (const auto& horse : rows("S000000001pf.dbf", {"RPNR", "PFNAM"}))
        if (rt::convert(horse.at("PFNAM"), rt::CodePage::Windows1252, rt::CodePage::Oem850) == held)
            anton.push_back(horse.at("RPNR"));
    EXPECT_EQ(anton, (std::vector<std::string>{"F099999", "F012345"}));
}

// Athletes competing for GER are passed over, and the closing text says how many.
TEST_F(EntryImportTest, TheClosingTextCountsTheAthletesPassedOverAsCompetingForGer)
{
    auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome->nationalAthletes, 1);
    const std::string text = exchange::outcomeText(*outcome);
    EXPECT_NE(text.find("\n1 Reiter der Datei starten f\xFCr GER und wurden \xFC" "bergangen: nationale Reiter "
                        "kommen aus den Daten des nationalen Verbands."),
              std::string::npos)
        << text;
    EXPECT_EQ(liveRowsOf("S000000001rt.dbf", "FEINR", "10055555"), 0);
}

// A value the import keeps in a record the event already holds, changed meanwhile: the
// next import puts it back, counts exactly that record in its line of the closing message
// and adds nothing; the import after it counts nothing again.
TEST_F(EntryImportTest, AStoredValueChangedMeanwhileIsCountedInItsLine)
{
    ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
    const auto imported = eventTableBytes();
    const auto changeRecord = [&](const char* file, int record, const char* name, const char* value) {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        ASSERT_TRUE(table.isOpen()) << table.STATUS();
        ASSERT_TRUE(table.GOTO(record));
        ASSERT_TRUE(table.RLOCK());
        ASSERT_TRUE(table.FIELDPUT(name, dbs::FieldValue(std::string(value))));
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK());
    };
    // The details table keeps only the new competition's record: the known one lost its own.
    const auto dropKnownCompetitionsDetails = [&] {
        const auto details = rows("PR1.DBF", {"VNR", "PRNR", "PRART", "FZYN", "DATUM"});
        std::filesystem::remove(dataFolder() / "PR1.DBF");
        std::filesystem::remove(dataFolder() / "PR1.CDX");
        std::vector<Record> kept;
        for (const auto& row : details)
            if (row.at("PRNR") != "05") {
                kept.emplace_back();
                for (const auto& [name, value] : row)
                    kept.back()[name] = value;
            }
        ASSERT_EQ(kept.size(), details.size() - 1);
        fillTable(dataFolder() / "PR1.DBF", data::tournament::competitionDetailsLayout(), kept);
    };
    using Outcome = exchange::EntryImportOutcome;
    const struct {
        const char* name;
        std::function<void()> change;
        int Outcome::*counted;
        const char* line;
    } cases[] = {
        {"a rider's nation", [&] { changeRecord("S000000001rt.dbf", 1, "FEINAT", "GER"); },
         &Outcome::ridersUpdated, "Reiter neu: 0, ge\xE4ndert: 1\n"},
        {"a rider's nation emptied", [&] { changeRecord("S000000001rt.dbf", 1, "FEINAT", ""); },
         &Outcome::ridersUpdated, "Reiter neu: 0, ge\xE4ndert: 1\n"},
        {"a competition's name", [&] { changeRecord("PR.DBF", 1, "RNAME", "Anders"); },
         &Outcome::competitionsUpdated, "fungen neu: 0, ge\xE4ndert: 1\n"},
        {"a competition's rule", [&] { changeRecord("PR.DBF", 1, "RULE", "999"); },
         &Outcome::competitionsUpdated, "fungen neu: 0, ge\xE4ndert: 1\n"},
        {"a competition's FEI mark", [&] { changeRecord("PR.DBF", 1, "FEI", ""); },
         &Outcome::competitionsUpdated, "fungen neu: 0, ge\xE4ndert: 1\n"},
        {"a competition's emptied title", [&] { changeRecord("PR.DBF", 1, "PRFBEZ", ""); },
         &Outcome::competitionsUpdated, "fungen neu: 0, ge\xE4ndert: 1\n"},
        {"a competition's emptied prize money", [&] { changeRecord("PR.DBF", 3, "GELDP", ""); },
         &Outcome::competitionsUpdated, "fungen neu: 0, ge\xE4ndert: 1\n"},
        {"a competition's lost details", dropKnownCompetitionsDetails, &Outcome::competitionsUpdated,
         "fungen neu: 0, ge\xE4ndert: 1\n"},
        {"a start place's competition", [&] { changeRecord("S000000001vapr.dbf", 1, "PRNUM", "99"); },
         &Outcome::startPlacesUpdated, "Startpl\xE4tze neu: 0, ge\xE4ndert: 1"},
        {"a parked start place's competition", [&] { changeRecord("S000000001vapr.dbf", 3, "PRNUM", "07"); },
         &Outcome::startPlacesUpdated, "Startpl\xE4tze neu: 0, ge\xE4ndert: 1"},
        {"a horse's head number", [&] { changeRecord("S000000001pf.dbf", 2, "KOPFNR", ""); },
         &Outcome::headNumbersGiven, "Kopfnummern vergeben: 1\n"},
    };
    int Outcome::*const counters[] = {
        &Outcome::competitionsCreated, &Outcome::competitionsUpdated, &Outcome::ridersAdded,
        &Outcome::ridersUpdated,       &Outcome::horsesAdded,         &Outcome::headNumbersGiven,
        &Outcome::startPlacesAdded,    &Outcome::startPlacesUpdated,  &Outcome::locksRefused};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restoreEventTables(imported);
        ASSERT_NO_FATAL_FAILURE(c.change());
        auto again = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        ASSERT_TRUE(again.ok()) << again.error();
        for (int Outcome::*counter : counters)
            EXPECT_EQ((*again).*counter, counter == c.counted ? 1 : 0);
        const std::string text = exchange::outcomeText(*again);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_EQ(rows("S000000001vapr.dbf", {"PRNUM"}).size(), 7u);
        EXPECT_EQ(rows("S000000001pf.dbf", {"PFNAM"}).size(), 5u);
        EXPECT_EQ(rows("S000000001rt.dbf", {"RPNR"}).size(), 4u);
        EXPECT_EQ(rows("PR.DBF", {"PRNR"}).size(), 3u);
        EXPECT_EQ(rows("PR1.DBF", {"PRNR"}).size(), 2u);

        auto third = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        ASSERT_TRUE(third.ok()) << third.error();
        for (int Outcome::*counter : counters)
            EXPECT_EQ((*third).*counter, 0);
    }
    // What was put back reads as the file says.
    EXPECT_EQ(rows("S000000001rt.dbf", {"FEINAT"}).front().at("FEINAT"), "SUI");
}

// While another station holds a lock in the horse table the import cannot take its file
// lock: it writes every horse under its own record lock instead, with the same result.
TEST_F(EntryImportTest, ALockOfAnotherStationMakesTheImportWriteRecordByRecord)
{
    dbs::DbServer station(dbs::OpenSpec{dataFolder() / "S000000001pf.dbf"});
    ASSERT_TRUE(station.isOpen()) << station.STATUS();
    ASSERT_TRUE(station.RLOCK(1)) << station.STATUS();

    auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome->locksRefused, 0);
    EXPECT_EQ(outcome->horsesAdded, 4);
    EXPECT_TRUE(station.UNLOCK());

    const auto horses = rows("S000000001pf.dbf", {"RPNR", "PFNAM", "KOPFNR"});
    std::vector<std::string> numbered;
    for (const auto& horse : horses)
        numbered.push_back(horse.at("KOPFNR") + " " + horse.at("PFNAM") + " " + horse.at("RPNR"));
    EXPECT_EQ(numbered,
              (std::vector<std::string>{"0041 Aaron 0001111", "0042 Anton F012345", "0043 Berta F100000",
                                        "0044 Caspar F077777", "0043 Berta F012345"}));
}

// The second import of the file while another station holds a start place it writes: held
// for a second, the import waits for it and writes it; held past the patience, it is counted
// as held elsewhere. Either way the import waits once.
TEST_F(EntryImportTest, AStartPlaceAnotherStationHoldsIsWaitedForThenWrittenOrCounted)
{
    const auto saved = eventTableBytes();
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go after a second" : "kept");
        restoreEventTables(saved);
        ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
        dbs::DbServer station(dbs::OpenSpec{dataFolder() / "S000000001vapr.dbf"});
        ASSERT_TRUE(station.RLOCK(1)) << station.STATUS();
        std::optional<rt::Result<exchange::EntryImportOutcome>> result;
        {
            velm::test::LockLetGo held([&station] { EXPECT_TRUE(station.UNLOCK()); },
                                       letGo ? std::optional(std::chrono::milliseconds(1000)) : std::nullopt);
            result = importFile(fixtureFile("entries_2026_CI_0001.xml"));
            EXPECT_TRUE(held.waited());
            EXPECT_EQ(held.waits(), 1);
        }
        const auto& outcome = *result;
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        EXPECT_EQ(outcome->locksRefused, letGo ? 0 : 1);
        if (!letGo) {
            EXPECT_TRUE(station.UNLOCK());
        }
    }
}

// While the import writes record by record (another station holds a lock in the horse
// table), that station deletes a row the import is about to write: a new horse before its
// head number, a known start place on the second import. The row is named in the closing
// text and passed over, and the rest is written.
TEST_F(EntryImportTest, ARowAnotherStationDeletesWhileTheImportWritesIsNamedAndPassedOver)
{
    const auto saved = eventTableBytes();
    const auto deleteRecord = [&](const char* file, std::uint32_t record) {
        dbs::DbServer table(dbs::OpenSpec{dataFolder() / file});
        ASSERT_TRUE(table.GOTO(record) && table.RLOCK()) << table.STATUS();
        ASSERT_TRUE(table.DELETE() && table.COMMIT() && table.UNLOCK());
    };
    bool mapped = false;  // the mapping was confirmed: the event's rows are listed
    ui.whileAsked = [&] { mapped = true; };
    const auto horseCount = [&] {
        dbs::DbServer pf(dbs::OpenSpec{dataFolder() / "S000000001pf.dbf"});
        return pf.LASTREC();
    };
    const struct {
        const char* name;
        bool secondImport;
        std::function<bool()> ready;  // when the other station deletes (once)
        const char* file;
        std::uint32_t record;
        const char* named;
    } cases[] = {
        {"a new horse before its head number", false, [&] { return horseCount() == 5; }, "S000000001pf.dbf", 3,
         "\n- Pferd Berta (S000000001pf.dbf)"},
        {"a known start place", true, [&] { return mapped; }, "S000000001vapr.dbf", 1,
         "\n- Startplatz Meier,Anna (Pr\xFC" "fung 07) (S000000001vapr.dbf)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restoreEventTables(saved);
        if (c.secondImport) {
            ASSERT_TRUE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
        }
        mapped = false;
        dbs::DbServer station(dbs::OpenSpec{dataFolder() / "S000000001pf.dbf"});
        ASSERT_TRUE(station.RLOCK(1)) << station.STATUS();
        bool deleted = false;
        host->whilePending = [&] {
            if (deleted || !c.ready())
                return;
            deleted = true;
            deleteRecord(c.file, c.record);
        };
        auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
        host->whilePending = {};
        EXPECT_TRUE(station.UNLOCK());
        ASSERT_TRUE(deleted);
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        EXPECT_EQ(outcome->recordsGone, 1);
        const std::string text = exchange::outcomeText(*outcome);
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        if (!c.secondImport) {
            // The other horses got their numbers; the riders were written before them.
            std::vector<std::string> numbered;
            for (const auto& horse : rows("S000000001pf.dbf", {"RPNR", "PFNAM", "KOPFNR"}))
                numbered.push_back(horse.at("KOPFNR") + " " + horse.at("PFNAM") + " " + horse.at("RPNR"));
            EXPECT_EQ(numbered, (std::vector<std::string>{"0041 Aaron 0001111", "0042 Anton F012345",
                                                          "0044 Caspar F077777", "0043 Berta F012345"}));
            EXPECT_EQ(outcome->headNumbersGiven, 3);
            EXPECT_EQ(outcome->ridersAdded, 2);
        }
    }
}

// Two stations number horses at once: the import cannot take the horse table's file lock,
// and another station gives its horse the number the import has just found free (0042 for
// Anton) before the import writes it. The import reads the number back and takes the next
// free one, so that no two horses keep one head number.
TEST_F(EntryImportTest, AHeadNumberAnotherStationTakesMeanwhileIsSettledToTheNextFreeOne)
{
    const auto horses = dataFolder() / "S000000001pf.dbf";
    dbs::DbServer station(dbs::OpenSpec{horses});
    ASSERT_TRUE(station.RLOCK(1)) << station.STATUS();
    int numbering = 0;  // the pending events of the head numbers: Aaron's, then Anton's
    host->whilePending = [&] {
        dbs::DbServer pf(dbs::OpenSpec{horses});
        if (numbering == 0 && pf.LASTREC() != 5)
            return;  // the horses are not all in yet
        if (++numbering != 2)
            return;
        ASSERT_TRUE(pf.APPEND()) << pf.STATUS();
        ASSERT_TRUE(pf.FIELDPUT("KOPFNR", dbs::FieldValue(std::string("0042"))) &&
                    pf.FIELDPUT("PFNAM", dbs::FieldValue(std::string("Zorro"))) &&
                    pf.FIELDPUT("PFSUCH", dbs::FieldValue(std::string("ZORRO"))) && pf.COMMIT() && pf.UNLOCK());
    };
    auto outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    host->whilePending = {};
    EXPECT_TRUE(station.UNLOCK());
    ASSERT_GE(numbering, 2);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    std::vector<std::string> numbered;
    for (const auto& horse : rows("S000000001pf.dbf", {"RPNR", "PFNAM", "KOPFNR"}))
        numbered.push_back(horse.at("KOPFNR") + " " + horse.at("PFNAM"));
    EXPECT_EQ(numbered, (std::vector<std::string>{"0041 Aaron", "0043 Anton", "0044 Berta", "0045 Caspar",
                                                  "0044 Berta", "0042 Zorro"}));
}

// Each bad file is refused with its own message, and the event's tables stay byte for byte.
TEST_F(EntryImportTest, BadFilesAreRefusedWithTheirMessageAndChangeNothing)
{
    const std::string good = fileBytes(fixtureFile("entries_2026_CI_0001.xml"));
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string bytes = good;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases{
        {"malformed", replaced("</Competitions>", "</Competition>"), "(Zeile 16, Spalte 24)"},
        {"wrong root", "<?xml version=\"1.0\"?><ABZIMPORT><Event number=\"S1\"/></ABZIMPORT>", "HorseSport"},
        {"another event", replaced("Show FEIID=\"2026_CI_0001\"", "Show FEIID=\"2026_CI_0999\""),
         "anderen Veranstaltung"},
        {"horse entry without key", replaced("<HorseEntry FEIID=\"104CC03\"", "<HorseEntry"),
         "HorseEntry) hat keine FEIID"},
        {"competition number 7a", replaced("ScheduleCompetitionNr=\"7\"", "ScheduleCompetitionNr=\"7a\""),
         "\"7a\" ist keine Zahl (Zeile 12"},
        {"latin-1",
         replaced("Gro&#223;er",
                  "Gro\xDF"
                  "er"),
         "nicht in UTF-8"},
    };
    const auto before = eventTableBytes();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto file = scratchFolder() / "bad.xml";
        writeBytes(file, test.bytes);
        auto outcome = importFile(file);
        ASSERT_FALSE(outcome.ok());
        EXPECT_TRUE(outcome.is(rt::ErrorKind::Invalid));
        EXPECT_NE(outcome.error().find(test.message), std::string::npos) << outcome.error();
        EXPECT_EQ(eventTableBytes(), before);
    }

    // A file over 50 MB is refused before it is read.
    const auto large = scratchFolder() / "large.xml";
    writeBytes(large, good);
    std::filesystem::resize_file(large, 60ull * 1024 * 1024);
    auto outcome = importFile(large);
    ASSERT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error().find("50 MB"), std::string::npos);

    // The user's no to the takeover, and a cancelled mapping.
    ui.answer = false;
    EXPECT_FALSE(importFile(fixtureFile("entries_2026_CI_0001.xml")).ok());
    ui.answer = true;
    ui.cancel = true;
    outcome = importFile(fixtureFile("entries_2026_CI_0001.xml"));
    ASSERT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error().find("nicht zugeordnet"), std::string::npos);
    EXPECT_EQ(eventTableBytes(), before);
}

// A scratch table that refuses a write anywhere in the check phase, its append included,
// stops the import with the table's name before anything of the event is written.
TEST_F(EntryImportTest, AFailedScratchWriteStopsTheImportBeforeTheEventTables)
{
    const auto before = eventTableBytes();
    const auto scratch = exchange::scratchTablesIn(scratchFolder());
    for (const std::filesystem::path& file : {scratch.riders, scratch.starters, scratch.horses}) {
        SCOPED_TRACE(file.filename().string());
        FailWritesAfter counter(file, INT_MAX);
        ASSERT_TRUE(importUnder(counter).ok());
        ASSERT_GT(counter.writes, 0);
        restoreEventTables(before);
        for (int allowed = 0; allowed < counter.writes; ++allowed) {
            SCOPED_TRACE(allowed);
            FailWritesAfter faults(file, allowed);
            auto outcome = importUnder(faults);
            ASSERT_FALSE(outcome.ok());
            EXPECT_NE(outcome.error().find(file.filename().string()), std::string::npos) << outcome.error();
            EXPECT_NE(outcome.error().find("nicht"), std::string::npos) << outcome.error();
            EXPECT_EQ(eventTableBytes(), before);
        }
    }
}

// A write or sync of the event's tables that fails stops the writes there: the message
// names the table and says what was written before it, and the failure is not counted as
// a record held by another station.
TEST_F(EntryImportTest, AFailedWriteOfTheEventTablesIsReportedWithWhatWasWritten)
{
    const auto before = eventTableBytes();
    for (const char* table : {"PR.DBF", "S000000001rt.dbf", "S000000001vapr.dbf", "S000000001pf.dbf"})
        for (const rt::FileOp op : {rt::FileOp::Write, rt::FileOp::Sync}) {
            SCOPED_TRACE(std::string(table) + (op == rt::FileOp::Write ? " write" : " sync"));
            restoreEventTables(before);
            FaultPlan plan;
            plan.failEvery(op, table);
            auto outcome = importUnder(plan);
            ASSERT_TRUE(plan.failed());
            ASSERT_FALSE(outcome.ok());
            const std::string& message = outcome.error();
            EXPECT_TRUE(message.starts_with(
                "Die Nennungen konnten nicht vollst\xE4ndig gespeichert werden: " + std::string(table)))
                << message;
            EXPECT_NE(message.find("Bis dahin geschrieben:\nPr\xFC"
                                   "fungen neu: "),
                      std::string::npos)
                << message;
            EXPECT_EQ(message.find("gesperrt"), std::string::npos) << message;
        }

    // The competitions' table is written first: its failed sync leaves the others written
    // in full, and the message counts them.
    restoreEventTables(before);
    FaultPlan plan;
    plan.failEvery(rt::FileOp::Sync, "PR.DBF");
    auto outcome = importUnder(plan);
    ASSERT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error().find("Startpl\xE4tze neu: 7"), std::string::npos) << outcome.error();
    EXPECT_EQ(rows("S000000001vapr.dbf", {"PRNUM"}).size(), 7u);
}

TEST_F(EntryImportTest, ScratchTablesAreMadeAnewWithTheirIndexFiles)
{
    const auto tables = exchange::scratchTablesIn(scratchFolder());
    fillTable(tables.starters, exchange::scratchStarterLayout(), {{{"PRNUM", text("99")}}});
    writeBytes(scratchFolder() / "vapr.cdx", "left over");
    writeBytes(scratchFolder() / "FEItemppf.cdx", "left over");
    ASSERT_TRUE(exchange::makeScratchTables(tables).ok());
    EXPECT_FALSE(std::filesystem::exists(scratchFolder() / "vapr.cdx"));
    EXPECT_FALSE(std::filesystem::exists(scratchFolder() / "FEItemppf.cdx"));
    dbs::DbServer starters(dbs::OpenSpec{tables.starters});
    EXPECT_EQ(starters.FCOUNT(), 115);
    EXPECT_EQ(starters.LASTREC(), 0u);
    dbs::DbServer horses(dbs::OpenSpec{tables.horses});
    EXPECT_EQ(horses.FCOUNT(), 77);
    EXPECT_EQ(horses.fieldInfo(77).name, "PFXINFO");
    dbs::DbServer riders(dbs::OpenSpec{tables.riders});
    EXPECT_EQ(riders.FCOUNT(), 65);
    EXPECT_EQ(riders.ORDERCOUNT(), 3);

    // The variant without the import's own field: "temppf.dbf" with 76 fields, made anew
    // with its index file gone.
    fillTable(scratchFolder() / "temppf.dbf", exchange::scratchHorseCopyLayout(), {{{"PFNAM", text("Alt")}}});
    writeBytes(scratchFolder() / "temppf.cdx", "left over");
    ASSERT_TRUE(exchange::makeScratchHorseCopy(scratchFolder()).ok());
    EXPECT_FALSE(std::filesystem::exists(scratchFolder() / "temppf.cdx"));
    {
        dbs::DbServer copy(dbs::OpenSpec{scratchFolder() / "temppf.dbf"});
        ASSERT_TRUE(copy.isOpen()) << copy.STATUS();
        EXPECT_EQ(copy.FCOUNT(), 76);
        EXPECT_EQ(copy.fieldInfo(76).name, "CHIPNUM2");
        EXPECT_EQ(copy.fieldInfo(65).type, 'D');
        EXPECT_EQ(copy.LASTREC(), 0u);
    }

    // A scratch table that cannot be made anew stops the import: no old rows are reused.
    horses.CLOSE();
    std::filesystem::remove(tables.horses);
    std::filesystem::create_directories(tables.horses / "held");
    auto refused = exchange::makeScratchTables(tables);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("FEItemppf.dbf"), std::string::npos) << refused.error();
}

TEST(EntryImportKeys, HorseKeysFromIdentityTexts)
{
    struct Case {
        const char* text;
        const char* iso;
    };
    const Case cases[] = {
        {"276009876543210", "276009876543210"}, {"12345", "000000000012345"},
        {"DE312345678901", "DE 012345678901"},  {"D31234567890", "D  001234567890"},
        {"ABC12345", "0000000ABC12345"},        {"", "000000000000"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(exchange::GETISOSCHL_FROM_UELN(test.text), test.iso) << test.text;
    EXPECT_EQ(exchange::GETPFSCHL_FROM_UELN("276009876543210"), "9876543210");
    EXPECT_EQ(exchange::GETPFSCHL_FROM_UELN("12345"), "FFFFF12345");
}

// A horse's national id is read with every "-" as a blank, so a fifteen-character id gives
// the horse keys the start places of earlier imports carry.
TEST(EntryImportKeys, AHorsesNationalIdReadsWithBlanksForItsDashes)
{
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><HorseSport><Athletes>"
        "<Athlete FEIID=\"10012345\" FamilyName=\"MEIER\" FirstName=\"Anna\" CompetingFor=\"SUI\"/>"
        "</Athletes><Horses><Horse FEIID=\"104AA01\" NFID=\"DE-43131-123456\" Name=\"ANTON\"/>"
        "<Horse FEIID=\"104AA02\" NFID=\"12-34\" Name=\"BERTA\"/></Horses></HorseSport>";
    auto parsed = exchange::parseEntryFile(file);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    ASSERT_EQ(parsed->horses.size(), 2u);
    const EntryRow& horse = parsed->horses[0];
    EXPECT_EQ(horse[exchange::kHorseNfId], "DE 43131 123456");
    EXPECT_EQ(exchange::horseIdentity(horse), "DE 43131 123456");
    EXPECT_EQ(exchange::GETISOSCHL_FROM_UELN(exchange::horseIdentity(horse)), "DE 43131 123456");
    EXPECT_EQ(exchange::GETPFSCHL_FROM_UELN(exchange::horseIdentity(horse)), "131 123456");
    EXPECT_EQ(parsed->horses[1][exchange::kHorseNfId], "12 34");
}

TEST_F(EntryImportTest, AthletesAreSoughtByTheirIdAndTheHorseListIsWrittenBesideTheFile)
{
    const auto row = [](std::size_t slotCount, std::initializer_list<std::pair<int, const char*>> values) {
        EntryRow entry(slotCount);
        for (const auto& [slot, value] : values)
            entry[static_cast<std::size_t>(slot)] = value;
        return entry;
    };
    const std::vector<EntryRow> athletes{
        row(exchange::kAthleteSlots, {{exchange::kAthleteFeiId, "10012345"}}),
        row(exchange::kAthleteSlots, {{exchange::kAthleteFeiId, "1"}}),
        row(exchange::kAthleteSlots, {{exchange::kAthleteFeiId, "1"}})};
    EXPECT_EQ(exchange::SEEKATHLETE(athletes, "1"), 1u);
    EXPECT_EQ(exchange::SCANATHLETE(athletes, "1"), 2u);
    EXPECT_EQ(exchange::SCANATHLETE(athletes, "10012345"), 1u);
    EXPECT_EQ(exchange::SEEKATHLETE(athletes, "2"), 0u);
    EXPECT_EQ(exchange::SCANHORSE({}, "104AA01"), 0u);

    using namespace exchange;
    const std::vector<EntryRow> horses{
        row(kHorseSlots, {{kHorseFeiId, "104AA01"},
                          {kHorseNfId, "DE 43131 123456"},
                          {kHorseName, "O&Aposneill"},
                          {kHorseGender, "Male"},
                          {kStallion, "false"},
                          {kHorseBirthDate, "2015-03-01"},
                          {kBirthCountry, "GER"},
                          {kColor, "Bay"},
                          {kPony, "false"},
                          {kBreeder, "Zucht"},
                          {kSire, "Vater"},
                          {kDam, "Mutter"},
                          {kSireOfDam, "Muttervater"},
                          {kOwner, "Stall Nord"},
                          {kUeln, "not listed"}}),
        row(kHorseSlots, {{kHorseFeiId, "104BB02"}, {kHorseName, "D&aposArtagnan"}})};
    writeBytes(scratchFolder() / "HORSE_entries.csv", "old list, longer than the new one ...........");
    ASSERT_TRUE(FEICREATEHORSESOLD(horses, scratchFolder() / "entries.xml").ok());
    EXPECT_EQ(fileBytes(scratchFolder() / "HORSE_entries.csv"),
              "104AA01;DE 43131 123456;O'neill;Male;false;;2015-03-01;GER;Bay;false;Zucht;Vater;Mutter;"
              "Muttervater;Stall Nord\r\n"
              "104BB02;;D&aposArtagnan;;;;;;;;;;;;\r\n");
    // A list that cannot be written says so.
    EXPECT_FALSE(FEICREATEHORSESOLD(horses, scratchFolder() / "missing" / "entries.xml").ok());
}

// The file's values lose every ";": a venue name keeps its words, and a horse whose name
// and owner held one still gives a horse-list line of exactly fifteen columns.
TEST_F(EntryImportTest, ASemicolonInAValueIsDroppedSoTheHorseListKeepsItsColumns)
{
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><HorseSport><ShowEntries>"
        "<Show FEIID=\"2026_CI_0001\"><Venue Name=\"Reitanlage Nord; Halle 2\" Country=\"Germany;\"/>"
        "<Athletes><Athlete FEIID=\"10012345\" FamilyName=\"MEIER\"/></Athletes>"
        "<Horses><Horse FEIID=\"104AA01\" Name=\"ANTON; II\" Owner=\"Stall; Nord\" Color=\"Bay\"/></Horses>"
        "</Show></ShowEntries></HorseSport>";
    auto parsed = exchange::parseEntryFile(file);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->header.CVENUENAME, "Reitanlage Nord Halle 2");
    EXPECT_EQ(parsed->header.CCOUNTRY, "Germany");
    ASSERT_EQ(parsed->horses.size(), 1u);
    EXPECT_EQ(parsed->horses[0][exchange::kHorseName], "Anton Ii");

    ASSERT_TRUE(exchange::FEICREATEHORSESOLD(parsed->horses, scratchFolder() / "entries.xml").ok());
    EXPECT_EQ(fileBytes(scratchFolder() / "HORSE_entries.csv"),
              "104AA01;;Anton Ii;;;;;;Bay;;;;;;Stall Nord\r\n");
}

// A horse's owner: each of the owner's names comes from the first element of the horse that
// carries it, whatever element held another name before; first and family name together win
// over the Owner attribute.
TEST(EntryFileOwner, TheOwnerIsTheFirstPersonNamedWholeNeverTwoJoined)
{
    const struct {
        const char* name;
        const char* horse;  // the Horse element's attributes and content
        const char* owner;
    } cases[] = {
        {"a corporation, then a person",
         "><Owners><Owner CorporationName=\"Stall Nord\"/><Owner FirstName=\"Eva\" FamilyName=\"Kern\"/>"
         "</Owners></Horse>",
         "Eva Kern"},
        // Two owners: the first one, never a person made of both.
        {"a family name alone, then a person",
         "><Owners><Owner FamilyName=\"Hofmann\"/><Owner FamilyName=\"Weber\" FirstName=\"Lena\"/></Owners>"
         "</Horse>",
         "Hofmann"},
        {"a first name alone, then a person",
         "><Owners><Owner FirstName=\"Lena\"/><Owner FirstName=\"Eva\" FamilyName=\"Kern\"/></Owners></Horse>",
         "Lena"},
        {"a person, then a corporation",
         "><Owners><Owner FirstName=\"Eva\" FamilyName=\"Kern\"/><Owner CorporationName=\"Stall Nord\"/>"
         "</Owners></Horse>",
         "Eva Kern"},
        {"only a corporation", "><Owner CorporationName=\"Stall Nord\"/></Horse>", "Stall Nord"},
        {"the names over the attribute", " Owner=\"Alt\"><Owner FirstName=\"Eva\" FamilyName=\"Kern\"/></Horse>",
         "Eva Kern"},
        {"the attribute over a corporation", " Owner=\"Alt\"><Owner CorporationName=\"Stall Nord\"/></Horse>",
         "Alt"},
        {"the old format", " OwnerOldFormat=\"Hof Alt\"/>", "Hof Alt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("<HorseSport><Athletes><Athlete FEIID=\"1\"/></Athletes>"
                                             "<Horses><Horse FEIID=\"104AA01\"") +
                                 c.horse + "</Horses></HorseSport>";
        auto parsed = exchange::parseEntryFile(file);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        ASSERT_EQ(parsed->horses.size(), 1u);
        EXPECT_EQ(parsed->horses[0][exchange::kOwner], c.owner);
    }
}

TEST(EntryImportKeys, AgeClassesAndRiderNumbers)
{
    EXPECT_EQ(exchange::GETAKL(18, 19, 22), "JUN");
    EXPECT_EQ(exchange::GETAKL(19, 19, 22), "JR");
    EXPECT_EQ(exchange::GETAKL(22, 19, 22), "REI");
    const std::set<std::string> taken{"F345678", "F345679", "F999999"};
    const auto inUse = [&](std::string_view number) { return taken.count(std::string(number)) > 0; };
    EXPECT_EQ(exchange::newRiderNumber("12345678", inUse), "F345680");
    EXPECT_EQ(exchange::newRiderNumber("10999999", inUse), "F000000");
    EXPECT_EQ(exchange::newRiderNumber("123", inUse), "F123");
    // A taken number whose tail is not six digits gets the next free six-digit one.
    const std::set<std::string> short_{"F123", "F000124", "FAB12", "F000001"};
    const auto shortInUse = [&](std::string_view number) { return short_.count(std::string(number)) > 0; };
    EXPECT_EQ(exchange::newRiderNumber("123", shortInUse), "F000125");
    EXPECT_EQ(exchange::newRiderNumber("AB12", shortInUse), "F000002");
    EXPECT_EQ(exchange::newRiderNumber("1AB12", shortInUse), "F1AB12");
    EXPECT_EQ(exchange::newRiderNumber("1AB12", [](std::string_view) { return true; }), "");
}

}  // namespace
}  // namespace velm::test
