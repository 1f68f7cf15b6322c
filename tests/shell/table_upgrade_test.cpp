#include "shell/table_upgrade.h"
#include "data/apr.h"
#include "data/data_host.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "older_tables.h"
#include "shell_test_support.h"
#include "startup_check_support.h"
#include "platform/runtime/text_page.h"
#include "support/fault_plan.h"
#include "platform/runtime/os_faults.h"
#include "support/marked_table.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

TEST(ClubNumber, SevenDigitNumbersAreWidenedToNine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "123451067"}, {"990001009", "990001009"},
        {"12345678", "12345678"}, {"", ""},
        {"0123456", "0123456"},   {"abc", "abc"},
    };
    for (const auto& [number, widened] : cases)
        EXPECT_EQ(shell::MAKEVNUMMER(number), widened) << number;
}

// The event table as an older release wrote it: BTRNUM with 7 characters.
dbs::TableLayout olderEventLayout(const dbs::TableLayout& current)
{
    dbs::TableLayout layout = current;
    for (auto& field : layout.fields)
        if (field.name == "BTRNUM")
            field.length = 7;
    return layout;
}

class TableUpgrade : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        shellApplication();
        host = std::make_unique<data::FixedDataHost>(dataFolder(), "");
        events = dataFolder() / data::VASTAMM::LAYOUT().fileName;
        writeTable(events, olderEventLayout(data::VASTAMM::LAYOUT()),
                   {{{"VANUM", "S000000003"}, {"BTRNUM", "1234567"}},
                    {{"VANUM", "S000000004"}},
                    {{"VANUM", "S000000005"}}},
                   {1});
    }
    int btrnumLength() const
    {
        dbs::DbServer table(dbs::OpenSpec{events});
        return table.fieldInfo(table.FIELDPOS("BTRNUM")).length;
    }

    std::unique_ptr<data::FixedDataHost> host;
    shell::ShellState state;
    fs::path events;
};

TEST_F(TableUpgrade, YesRebuildsWithEveryVisibleRecordAndASecondRunAsksNothing)
{
    const std::string oldBytes = fileBytes(events);
    {
        BoxRecorder boxes;
        const shell::UpgradeRun run = shell::MODIFYTABLES(state, *host);
        EXPECT_EQ(run.outcome, shell::UpgradeOutcome::Upgraded);
        EXPECT_TRUE(run.olderLayout.empty());
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[0].text,
                  std::string(shell::kUpgradeQuestion) + "\n\n" + std::string(shell::kUpgradeTablesText) + "\nQMSTAMM.DBF");
        EXPECT_TRUE(boxes.boxes[1].text.starts_with(std::string(shell::kUpgradeDoneText) + "\n\n"))
            << boxes.boxes[1].text;
        EXPECT_NE(boxes.boxes[1].text.find("QMSTAMM.DBF: QMSTAMM.DBF.1.bak"), std::string::npos)
            << boxes.boxes[1].text;
    }
    EXPECT_EQ(btrnumLength(), 9);
    dbs::DbServer table(dbs::OpenSpec{events});
    EXPECT_EQ(table.LASTREC(), 2u);
    table.GOTOP();
    EXPECT_EQ(rt::RTrim(dbs::asText(table.FIELDGET("BTRNUM"))), "1234567");
    table.CLOSE();
    // The old table stays beside the new one, byte for byte, and nothing else.
    const auto files = folderBytes(dataFolder());
    ASSERT_EQ(files.size(), 2u);
    ASSERT_TRUE(files.count("QMSTAMM.DBF.1.bak"));
    EXPECT_TRUE(files.at("QMSTAMM.DBF.1.bak") == oldBytes);

    BoxRecorder again;
    EXPECT_EQ(shell::MODIFYTABLES(state, *host).outcome, shell::UpgradeOutcome::Unchanged);
    EXPECT_TRUE(again.boxes.empty());
    EXPECT_EQ(folderBytes(dataFolder()).size(), 2u);
}

// Refused: the box says so and names the table the program now only reads; nothing changes.
TEST_F(TableUpgrade, NoStopsWithItsBoxAndChangesNothing)
{
    const auto before = folderBytes(dataFolder());
    BoxRecorder boxes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
    const shell::UpgradeRun run = shell::MODIFYTABLES(state, *host);
    EXPECT_EQ(run.outcome, shell::UpgradeOutcome::Refused);
    EXPECT_EQ(run.olderLayout, std::vector<fs::path>{events});
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, std::string(shell::kUpgradeRefusedText) + "\n\n" +
                                       std::string(shell::kOlderLayoutHeldText) + "\nQMSTAMM.DBF");
    EXPECT_EQ(boxes.boxes[1].caption, "Stop !");
    EXPECT_EQ(btrnumLength(), 7);
    EXPECT_TRUE(folderBytes(dataFolder()) == before);
}

// A table the upgrade cannot have for writing stops it before its question: the table stays
// as it was, with no backup beside it, and is read, not written, until a start adapts it;
// the box names the other station and the way on.
TEST_F(TableUpgrade, TableHeldOpenElsewhereStaysIntact)
{
    const auto before = folderBytes(dataFolder());
    dbs::DbServer holder(dbs::OpenSpec{events});
    ASSERT_TRUE(holder.isOpen());
    BoxRecorder boxes;
    const shell::UpgradeRun run = shell::MODIFYTABLES(state, *host);
    EXPECT_EQ(run.outcome, shell::UpgradeOutcome::Failed);
    EXPECT_EQ(run.olderLayout, std::vector<fs::path>{events});
    ASSERT_EQ(boxes.boxes.size(), 1u) << "nothing is asked that cannot be done";
    const std::string& text = boxes.boxes[0].text;
    EXPECT_NE(text.find("QMSTAMM.DBF wird an einem anderen Arbeitsplatz benutzt"), std::string::npos) << text;
    EXPECT_NE(text.find(shell::kUpgradeNotBegunText), std::string::npos) << text;
    EXPECT_NE(text.find(shell::kUpgradeCloseOtherStationsText), std::string::npos) << text;
    EXPECT_NE(text.find(shell::kOlderLayoutHeldText), std::string::npos) << text;
    holder.CLOSE();
    EXPECT_EQ(btrnumLength(), 7);
    EXPECT_TRUE(folderBytes(dataFolder()) == before);
}

// The backup is read back from the disk before the swap: one that does not come back as it
// was written stops the rebuild, and the old table stays in its place.
TEST_F(TableUpgrade, ABackupThatDoesNotReadBackStopsTheRebuild)
{
    const auto before = folderBytes(dataFolder());
    BoxRecorder boxes;
    FaultPlan plan;
    plan.spoilAfterSync(".bak");
    rt::ScopedFaultInjector faults(plan);
    const shell::UpgradeRun run = shell::MODIFYTABLES(state, *host);
    EXPECT_TRUE(plan.spoiled());
    EXPECT_EQ(run.outcome, shell::UpgradeOutcome::Failed);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(boxes.boxes[1].text.find("Sicherung"), std::string::npos) << boxes.boxes[1].text;
    EXPECT_NE(boxes.boxes[1].text.find("unver\xE4ndert"), std::string::npos) << boxes.boxes[1].text;
    EXPECT_TRUE(folderBytes(dataFolder()) == before);
}

// A field whose type the current layout changes (an older badge-type table kept its minimum
// grade as text): the one question names it, and every row keeps its value, converted; a value
// that cannot be converted stops the adaptation of that table, which stays as it was, and the
// box names the record, the field and the value.
TEST_F(TableUpgrade, AFieldOfAnotherTypeIsNamedInTheQuestionAndConvertedOrTheTableLeftAsItWas)
{
    dbs::TableLayout older = olderBadgeTypes();
    for (auto& field : older.fields)
        if (field.name == "NOTEMIN")
            field = {"NOTEMIN", 'C', 6, 0};
    const fs::path badgeTypes = dataFolder() / data::ABZEICHENTYP::LAYOUT().fileName;
    struct Case {
        const char* stored;
        bool converted;
    };
    for (const Case c : {Case{"5.5", true}, Case{"5,25", true}, Case{"f\xFCnf", false}}) {
        SCOPED_TRACE(c.stored);
        writeOlderTable(events, olderEventLayout(data::VASTAMM::LAYOUT()), {{{"VANUM", "S000000003"}}});
        fs::remove(dbs::indexPathFor(badgeTypes));
        writeOlderTable(badgeTypes, older,
                        {{{"ID", "0000000950"}, {"NOTEMIN", c.stored}}, {{"ID", "0000000951"}, {"NOTEMIN", ""}}});
        const std::string oldBytes = fileBytes(badgeTypes);
        BoxRecorder boxes;
        const shell::UpgradeRun run = shell::MODIFYTABLES(state, *host);
        ASSERT_GE(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[0].text, std::string(shell::kUpgradeQuestion) + "\n\n" +
                                           std::string(shell::kUpgradeTablesText) + "\nQMSTAMM.DBF\nAbztyp.dbf\n\n" +
                                           std::string(shell::kUpgradeTypeChangesText) +
                                           "\nAbztyp.dbf, Feld NOTEMIN: bisher Text, jetzt Zahl");
        if (c.converted) {
            EXPECT_EQ(run.outcome, shell::UpgradeOutcome::Upgraded) << boxes.captionsAndTexts();
            dbs::DbServer table(dbs::OpenSpec{badgeTypes});
            table.SETORDER(0);
            table.GOTOP();
            EXPECT_DOUBLE_EQ(std::get<double>(table.FIELDGET("NOTEMIN")), rt::Val(std::string(c.stored) == "5,25" ? "5.25" : c.stored));
            table.SKIP(1);
            EXPECT_DOUBLE_EQ(std::get<double>(table.FIELDGET("NOTEMIN")), 0.0);
        } else {
            EXPECT_EQ(run.outcome, shell::UpgradeOutcome::Failed);
            const std::string& text = boxes.boxes.back().text;
            for (const char* part : {"Abztyp.dbf", "Datensatz 1", "\"f\xFCnf\"", "NOTEMIN", "unver\xE4ndert"})
                EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
            EXPECT_TRUE(fileBytes(badgeTypes) == oldBytes);
            EXPECT_FALSE(fs::exists(badgeTypes.string() + ".1.bak"));
        }
        for (const auto& entry : fs::directory_iterator(dataFolder()))
            fs::remove(entry.path());
    }
}

// The start-up adaptation rebuilds in the program's own layout and reads every value back: a
// value of the older table that the layout's field cannot hold whole (a number with more
// places before its decimal point or more decimals, a text wider than its field, also where
// the exams' conversion fills the rows) is named and nothing replaced; one at the field's
// limit, or with decimals the layout's field holds, arrives.
TEST_F(TableUpgrade, AValueTheLayoutCannotHoldIsNamedWithNothingReplacedAndOneAtItsLimitArrives)
{
    dbs::TableLayout badgeTypes = olderBadgeTypes();
    for (auto& field : badgeTypes.fields)
        if (field.name == "NOTEMIN")
            field = {"NOTEMIN", 'N', 12, 0};
    dbs::TableLayout badgeTypesWithMoreDecimals = olderBadgeTypes();
    for (auto& field : badgeTypesWithMoreDecimals.fields)
        if (field.name == "NOTEMIN")
            field = {"NOTEMIN", 'N', 12, 4};
    dbs::TableLayout exams = olderExamsLayout();
    for (auto& field : exams.fields)
        if (field.name == "RICHTER1")
            field.length = 80;
    struct Case {
        const char* name;
        const dbs::TableLayout* older;
        std::string field;
        dbs::FieldValue value;
        bool arrives;
    };
    const Case cases[] = {
        {"a number at the limit of N(12,2)", &badgeTypes, "NOTEMIN", 999999999.0, true},
        {"a number one place wider", &badgeTypes, "NOTEMIN", 1234567890.0, false},
        {"more decimals, the value within the layout's", &badgeTypesWithMoreDecimals, "NOTEMIN", 5.25, true},
        {"more decimals, the value beyond the layout's", &badgeTypesWithMoreDecimals, "NOTEMIN", 5.1234, false},
        {"a text wider than its field, under the exams' conversion", &exams, "RICHTER1",
         std::string(61, 'R'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeOlderTable(events, olderEventLayout(data::VASTAMM::LAYOUT()), {{{"VANUM", "S000000003"}}});
        const fs::path table = dataFolder() / c.older->fileName;
        writeOlderTable(table, *c.older, {{{"ID", "0000000950"}}});
        {
            dbs::DbServer written(dbs::OpenSpec{.file = table, .shared = false});
            ASSERT_TRUE(written.isOpen()) << written.STATUS();
            written.GOTOP();
            ASSERT_TRUE(written.FIELDPUT(c.field, c.value) && written.COMMIT()) << written.STATUS();
        }
        const std::string oldBytes = fileBytes(table);
        BoxRecorder boxes;
        const shell::UpgradeRun run = shell::MODIFYTABLES(state, *host);
        if (c.arrives) {
            EXPECT_EQ(run.outcome, shell::UpgradeOutcome::Upgraded) << boxes.captionsAndTexts();
            const auto records = recordsOf(table);
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].at(c.field), c.value);
        } else {
            EXPECT_EQ(run.outcome, shell::UpgradeOutcome::Failed);
            ASSERT_FALSE(boxes.boxes.empty());
            const std::string& text = boxes.boxes.back().text;
            for (const std::string& part : {c.older->fileName, std::string("Datensatz 1"), c.field,
                                           std::string("unver\xE4ndert erhalten")})
                EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
            // Below the tables now only read, the way on: mend the value, then start again.
            const std::string heldThenWayOn = std::string(shell::kOlderLayoutHeldText) + "\n" + c.older->fileName +
                                              "\n\n" + std::string(shell::kUpgradeValueWayText);
            EXPECT_NE(text.find(heldThenWayOn), std::string::npos) << text;
            EXPECT_TRUE(fileBytes(table) == oldBytes);
            EXPECT_FALSE(fs::exists(table.string() + ".1.bak"));
        }
        for (const auto& entry : fs::directory_iterator(dataFolder()))
            fs::remove(entry.path());
    }
}

TEST_F(TableUpgrade, DamagedTableIsNamedAsDamagedBeforeAnyQuestionAndNotRebuilt)
{
    {
        std::fstream file(events, std::ios::in | std::ios::out | std::ios::binary);
        file.put(static_cast<char>(60));  // no dBase version byte
    }
    const auto size = fs::file_size(events);
    BoxRecorder boxes;
    EXPECT_EQ(shell::MODIFYTABLES(state, *host).outcome, shell::UpgradeOutcome::Failed);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string& text = boxes.boxes[0].text;
    EXPECT_EQ(text.rfind(shell::kUpgradeDamagedText, 0), 0u) << text;
    EXPECT_NE(text.find(events.filename().string() + " ist besch\xE4"
                                                     "digt"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("die Tabellenversion ist unbekannt"), std::string::npos) << text;
    EXPECT_EQ(text.find("verwendet"), std::string::npos) << text;
    EXPECT_EQ(fs::file_size(events), size);
    for (const auto& entry : fs::directory_iterator(dataFolder()))
        EXPECT_EQ(entry.path(), events);
}

TEST_F(TableUpgrade, ResultsPassGivesIdentifiersAndFillsTheArchiveOnce)
{
    data::FixedDataHost eventHost(dataFolder(), "S000000001");
    {
        data::APR results(eventHost);
        for (const char* surname : {"M\xFCller", "Meier"}) {
            ASSERT_TRUE(results.APPEND());
            EXPECT_TRUE(results.NNAME(surname));
            EXPECT_TRUE(results.VNAME("Hans"));
            EXPECT_TRUE(results.VNUMMER("1234567"));
            EXPECT_TRUE(results.COMMIT());
            EXPECT_TRUE(results.UNLOCK());
        }
    }
    EXPECT_TRUE(shell::updateResultsAndArchive(eventHost).ok());
    EXPECT_TRUE(shell::updateResultsAndArchive(eventHost).ok());

    data::APR results(eventHost);
    results.SETORDER(0);
    results.GOTOP();
    const std::string first = rt::RTrim(results.TID());
    EXPECT_EQ(first.size(), 19u);
    EXPECT_EQ(rt::RTrim(results.VNUMMER()), "123451067");
    results.SKIP(1);
    EXPECT_NE(rt::RTrim(results.TID()), first);

    data::TARCHIV archive(eventHost);
    EXPECT_EQ(archive.LASTREC(), 2u);
    archive.SETORDER(3);
    ASSERT_TRUE(archive.SEEK(dbs::FieldValue(first)));
    EXPECT_EQ(rt::RTrim(archive.SUCHNAME()), "MUELLERHANS");
    EXPECT_EQ(rt::RTrim(archive.VNUMMER()), "123451067");
}

// A participant another program stored with a letter of the results table's code page that
// Windows-1252 lacks (the dotless i, byte 0xD5 of code page 850) goes into the archive with
// the bytes the results table holds, and its search name with the plain letter; before, the
// start refused the copy naming the stand-in "\x98".
TEST_F(TableUpgrade, ResultsPassArchivesAnotherProgramsLettersAsTheyAreHeld)
{
    data::FixedDataHost eventHost(dataFolder(), "S000000001");
    {
        data::APR results(eventHost);
        ASSERT_EQ(results.codePage(), rt::CodePage::Oem850);
        ASSERT_TRUE(results.APPEND());
        const std::string held = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
        ASSERT_TRUE(results.putCopiedField(results.FIELDPOS("NNAME"), dbs::FieldValue(held)));  // another program
        EXPECT_TRUE(results.VNAME("Ali"));
        EXPECT_TRUE(results.COMMIT());
        EXPECT_TRUE(results.UNLOCK());
    }
    const auto passed = shell::updateResultsAndArchive(eventHost);
    ASSERT_TRUE(passed.ok()) << passed.error();
    data::TARCHIV archive(eventHost);
    ASSERT_EQ(archive.LASTREC(), 1u);
    archive.GOTOP();
    EXPECT_EQ(rt::RTrim(archive.SUCHNAME()), "YILDIZALI");
    archive.CLOSE();
    std::ifstream file(dataFolder() / data::TARCHIV::LAYOUT().fileName, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(bytes.find("Y\xD5ld\xD5z"), std::string::npos);
}

// An archive another program keeps in code page 852 takes ASCII only for the text the program
// makes: a participant "José" of the code-page-850 results table (whose "é" both pages hold
// alike) goes in with his letters and the search name of his plain letters "JOSEALI"; before,
// the start built "JOSÉALI" by the results table's page, which the archive refused.
TEST_F(TableUpgrade, ResultsPassGivesAMarkedArchivePlainSearchNames)
{
    data::FixedDataHost eventHost(dataFolder(), "S000000001");
    fs::path archiveFile;
    {
        data::APR results(eventHost);
        ASSERT_TRUE(results.APPEND());
        EXPECT_TRUE(results.NNAME("Jos\xE9"));
        EXPECT_TRUE(results.VNAME("Ali"));
        EXPECT_TRUE(results.COMMIT());
        EXPECT_TRUE(results.UNLOCK());
        data::TARCHIV archive(eventHost);
        ASSERT_TRUE(archive.isOpen()) << archive.STATUS();
        archiveFile = archive.filePath();
    }
    storeMarked(archiveFile, 0x64, {});
    const auto passed = shell::updateResultsAndArchive(eventHost);
    ASSERT_TRUE(passed.ok()) << passed.error();
    data::TARCHIV archive(eventHost);
    ASSERT_EQ(archive.textPage().marked, 852);
    ASSERT_EQ(archive.LASTREC(), 1u);
    archive.GOTOP();
    EXPECT_EQ(rt::RTrim(archive.SUCHNAME()), "JOSEALI");
    EXPECT_EQ(rt::tableTextToUtf8(rt::RTrim(archive.NNAME()), archive.textPage()), "Jos\xC3\xA9");
}

// Empty rows of the results table, as a station killed between the append of a new
// participant and its fields left them (one also with the identifier an earlier pass gave
// it): they are no participants, so the pass gives them no identifier and the archive no
// nameless person; the participant beside them is archived as always.
TEST_F(TableUpgrade, ResultsPassLeavesEmptyRowsOutOfTheArchive)
{
    data::FixedDataHost eventHost(dataFolder(), "S000000001");
    {
        data::APR results(eventHost);
        for (const auto& [id, surname] : {std::pair{"", ""}, std::pair{"", "Meier"},
                                          std::pair{"A000000000000000001", ""}}) {
            ASSERT_TRUE(results.APPEND());
            EXPECT_TRUE(results.TID(id));
            EXPECT_TRUE(results.NNAME(surname));
            EXPECT_TRUE(results.COMMIT());
            EXPECT_TRUE(results.UNLOCK());
        }
    }
    EXPECT_TRUE(shell::updateResultsAndArchive(eventHost).ok());

    data::APR results(eventHost);
    results.SETORDER(0);
    std::vector<std::string> ids;
    for (results.GOTOP(); !results.eof(); results.SKIP(1))
        ids.push_back(rt::RTrim(results.TID()));
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], "");
    EXPECT_EQ(ids[1].size(), 19u);
    EXPECT_EQ(ids[2], "A000000000000000001");
    data::TARCHIV archive(eventHost);
    archive.SETORDER(0);
    std::vector<std::pair<std::string, std::string>> archived;
    for (archive.GOTOP(); !archive.eof(); archive.SKIP(1))
        archived.emplace_back(rt::RTrim(archive.ID()), rt::RTrim(archive.NNAME()));
    EXPECT_EQ(archived, (std::vector<std::pair<std::string, std::string>>{{ids[1], "Meier"}}));
}

// Rows with identifiers: the archive lacks some of them, out of ID order and one twice; a
// deleted row is never archived. Each missing person is archived once, in the results' record
// order, and a pass with nothing to do leaves every file as it was.
// The start's archive pass looks a person up and appends him under the archive's table lock,
// as the participant dialog does: while another station holds that lock (appending the same
// person, say), the pass appends nobody and leaves the person to the next start, which
// appends him once.
TEST_F(TableUpgrade, ResultsPassAppendsUnderTheArchivesTableLock)
{
    data::FixedDataHost eventHost(dataFolder(), "S000000001");
    {
        data::APR results(eventHost);
        ASSERT_TRUE(results.APPEND());
        EXPECT_TRUE(results.TID("A000000000000000001"));
        EXPECT_TRUE(results.NNAME("Berg"));
        EXPECT_TRUE(results.VNUMMER("123451067"));
        EXPECT_TRUE(results.COMMIT());
        EXPECT_TRUE(results.UNLOCK());
    }
    const auto archivedIds = [&] {
        data::TARCHIV archive(eventHost);
        std::vector<std::string> ids;
        for (archive.GOTOP(); !archive.eof(); archive.SKIP(1))
            ids.push_back(rt::RTrim(archive.ID()));
        return ids;
    };
    {
        data::TARCHIV otherStation(eventHost);
        ASSERT_TRUE(otherStation.FLOCK());
        EXPECT_TRUE(shell::updateResultsAndArchive(eventHost).ok());
        EXPECT_TRUE(otherStation.UNLOCK());
    }
    EXPECT_EQ(archivedIds(), std::vector<std::string>{});
    EXPECT_TRUE(shell::updateResultsAndArchive(eventHost).ok());
    EXPECT_TRUE(shell::updateResultsAndArchive(eventHost).ok());
    EXPECT_EQ(archivedIds(), std::vector<std::string>{"A000000000000000001"});
}

// A watch on the catch-up whose user presses "Abbruch" when it has asked `asks` times.
class StoppingWatch : public shell::CatchUpProgress {
public:
    explicit StoppingWatch(std::size_t asks) : asks_(asks) {}
    void begin(std::size_t persons) override { begun.push_back(persons); }
    void advance(std::size_t done) override { shown.push_back(done); }
    bool stopped() override { return ++asked_ >= asks_; }

    std::vector<std::size_t> begun;
    std::vector<std::size_t> shown;

private:
    std::size_t asks_;
    std::size_t asked_ = 0;
};

// Many participants the archive lacks: the catch-up shows how many it has taken as it goes,
// "Abbruch" ends it between whole persons with each person taken once, and the next pass
// takes the rest; a pass with nothing to do shows nothing.
TEST_F(TableUpgrade, TheCatchUpIntoTheArchiveShowsItsProgressStopsBetweenPersonsAndGoesOnNextTime)
{
    constexpr std::size_t kPersons = 2500;
    data::FixedDataHost eventHost(dataFolder(), "S000000001");
    {
        data::APR results(eventHost);
        ASSERT_TRUE(results.FLOCK());
        for (std::size_t person = 1; person <= kPersons; ++person) {
            char id[24];
            std::snprintf(id, sizeof id, "A%018zu", person);
            ASSERT_TRUE(results.APPEND(false));
            ASSERT_TRUE(results.TID(id) && results.NNAME("Reiter " + std::to_string(person)) &&
                        results.VNUMMER("123451067") && results.COMMIT());
        }
        ASSERT_TRUE(results.UNLOCK());
    }
    const auto archivedIds = [&] {
        data::TARCHIV archive(eventHost);
        std::set<std::string> ids;
        std::size_t rows = 0;
        for (archive.GOTOP(); !archive.eof(); archive.SKIP(1), ++rows)
            ids.insert(rt::RTrim(archive.ID()));
        EXPECT_EQ(rows, ids.size()) << "a person archived twice";
        return ids.size();
    };

    StoppingWatch stopped(100);
    ASSERT_TRUE(shell::updateResultsAndArchive(eventHost, &stopped).ok());
    EXPECT_EQ(stopped.begun, std::vector<std::size_t>{kPersons});
    ASSERT_EQ(stopped.shown.size(), 1u) << "the pass went on after the stop";
    const std::size_t first = stopped.shown.front();
    EXPECT_EQ(first, 99u);
    EXPECT_EQ(archivedIds(), first);

    StoppingWatch onward(10 * kPersons);
    ASSERT_TRUE(shell::updateResultsAndArchive(eventHost, &onward).ok());
    EXPECT_EQ(onward.begun, std::vector<std::size_t>{kPersons - first});
    ASSERT_GE(onward.shown.size(), 2u) << "the progress moved only once";
    EXPECT_TRUE(std::is_sorted(onward.shown.begin(), onward.shown.end()));
    EXPECT_EQ(onward.shown.back(), kPersons - first);
    EXPECT_EQ(archivedIds(), kPersons);

    StoppingWatch idle(10);
    ASSERT_TRUE(shell::updateResultsAndArchive(eventHost, &idle).ok());
    EXPECT_TRUE(idle.begun.empty());
    EXPECT_TRUE(idle.shown.empty());
}

// Runs `action` once, right before the catch-up locks a result row it has read: at the first
// lock of the results table after the archive was opened and a row read again.
class RowLockAfterItsRead : public rt::FaultInjector {
public:
    explicit RowLockAfterItsRead(std::function<void()> action) : action_(std::move(action)) {}
    std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
    {
        const std::string name = path.filename().string();
        if (ran)
            return std::nullopt;
        if (name.ends_with("QMARCHIV.DBF"))
            archiveSeen_ = true;
        else if (archiveSeen_ && name.ends_with("APR.DBF") && op == rt::FileOp::Read)
            rowRead_ = true;
        else if (rowRead_ && name.ends_with("APR.DBF") && op == rt::FileOp::Lock) {
            ran = true;
            action_();
        }
        return std::nullopt;
    }
    bool ran = false;

private:
    std::function<void()> action_;
    bool archiveSeen_ = false;
    bool rowRead_ = false;
};

// Another station's start gives a participant without an identifier its own and archives
// him while this start has read the row and not yet locked it: this start keeps that
// identifier (it decides under the row's lock, from the row as the lock reads it), and the
// person is in the archive once. Before, the identifier read before the lock was trusted: a
// new one overwrote the other station's, and the person was archived twice. A row the other
// station holds throughout is left for the next start, which the answer says.
TEST_F(TableUpgrade, TheCatchUpDecidesAnIdentifierUnderTheRowsLock)
{
    data::FixedDataHost eventHost(dataFolder(), "S000000001");
    const std::string theirs = "B000000000000000077";
    {
        data::APR results(eventHost);
        ASSERT_TRUE(results.APPEND());
        ASSERT_TRUE(results.NNAME("Berg") && results.VNAME("Ida") && results.VNUMMER("123451067") &&
                    results.COMMIT() && results.UNLOCK());
    }
    const auto otherStationsCatchUp = [&] {
        data::APR results(eventHost);
        ASSERT_TRUE(results.GOTO(1) && results.RLOCK());
        ASSERT_TRUE(results.TID(theirs) && results.COMMIT() && results.UNLOCK());
        data::TARCHIV archive(eventHost);
        ASSERT_TRUE(archive.APPEND());
        ASSERT_TRUE(archive.ID(theirs) && archive.NNAME("Berg") && archive.COMMIT() && archive.UNLOCK());
    };
    {
        RowLockAfterItsRead meanwhile(otherStationsCatchUp);
        rt::ScopedFaultInjector faults(meanwhile);
        const auto passed = shell::updateResultsAndArchive(eventHost);
        ASSERT_TRUE(passed.ok()) << passed.error();
        ASSERT_TRUE(meanwhile.ran);
        EXPECT_FALSE(passed->left());
    }
    data::APR results(eventHost);
    ASSERT_TRUE(results.GOTO(1));
    EXPECT_EQ(rt::RTrim(results.TID()), theirs);
    data::TARCHIV archive(eventHost);
    std::vector<std::string> archived;
    for (archive.GOTOP(); !archive.eof(); archive.SKIP(1))
        archived.push_back(rt::RTrim(archive.ID()));
    EXPECT_EQ(archived, std::vector<std::string>{theirs});
}

TEST_F(TableUpgrade, ARowHeldAtAnotherStationIsLeftForTheNextStartAndSaidSo)
{
    data::FixedDataHost eventHost(dataFolder(), "S000000001");
    {
        data::APR results(eventHost);
        for (const char* surname : {"Berg", "Tal"}) {
            ASSERT_TRUE(results.APPEND());
            ASSERT_TRUE(results.NNAME(surname) && results.VNUMMER("123451067") && results.COMMIT() &&
                        results.UNLOCK());
        }
    }
    {
        data::APR otherStation(eventHost);
        ASSERT_TRUE(otherStation.GOTO(2) && otherStation.RLOCK());
        const auto passed = shell::updateResultsAndArchive(eventHost);
        ASSERT_TRUE(passed.ok()) << passed.error();
        EXPECT_EQ(passed->due, 2u);
        EXPECT_EQ(passed->dealt, 1u);
        EXPECT_EQ(passed->rowsHeld, 1u);
        EXPECT_EQ(shell::catchUpLeftText(*passed),
                  "Velm hat 1 von 2 Teilnehmern der aktiven Veranstaltung ins Teilnehmerarchiv \xFC"
                  "bernommen. 1 Teilnehmer wird gerade an einem anderen Arbeitsplatz bearbeitet.\nDer n\xE4"
                  "chste Start von Velm \xFC"
                  "bernimmt die \xFC"
                  "brigen 1.");
        EXPECT_TRUE(otherStation.UNLOCK());
    }
    const auto again = shell::updateResultsAndArchive(eventHost);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->due, 1u);
    EXPECT_FALSE(again->left());
    EXPECT_EQ(data::TARCHIV(eventHost).LASTREC(), 2u);
}

TEST_F(TableUpgrade, ResultsPassArchivesOnlyMissingPersonsAndOtherwiseWritesNothing)
{
    data::FixedDataHost eventHost(dataFolder(), "S000000001");
    {
        data::TARCHIV archive(eventHost);
        for (const char* id : {"B000000000000000002", "D000000000000000004"}) {
            ASSERT_TRUE(archive.APPEND());
            EXPECT_TRUE(archive.ID(id));
            EXPECT_TRUE(archive.COMMIT());
            EXPECT_TRUE(archive.UNLOCK());
        }
    }
    {
        data::APR results(eventHost);
        const std::pair<const char*, const char*> rows[] = {
            {"E000000000000000005", "Erster"},  {"B000000000000000002", "Zweiter"},
            {"A000000000000000001", "Dritter"}, {"C000000000000000003", "Gel\xF6scht"},
            {"E000000000000000005", "Doppelt"}, {"D000000000000000004", "F\xFCnfter"},
        };
        for (const auto& [id, surname] : rows) {
            ASSERT_TRUE(results.APPEND());
            EXPECT_TRUE(results.TID(id));
            EXPECT_TRUE(results.NNAME(surname));
            EXPECT_TRUE(results.VNUMMER("123451067"));
            EXPECT_TRUE(results.COMMIT());
            if (std::string(surname) == "Gel\xF6scht") {
                EXPECT_TRUE(results.DELETE());
            }
            EXPECT_TRUE(results.UNLOCK());
        }
    }
    EXPECT_TRUE(shell::updateResultsAndArchive(eventHost).ok());
    {
        data::TARCHIV archive(eventHost);
        archive.SETORDER(0);
        std::vector<std::pair<std::string, std::string>> archived;
        for (archive.GOTOP(); !archive.eof(); archive.SKIP(1))
            archived.emplace_back(rt::RTrim(archive.ID()), rt::RTrim(archive.NNAME()));
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"B000000000000000002", ""},
            {"D000000000000000004", ""},
            {"E000000000000000005", "Erster"},
            {"A000000000000000001", "Dritter"}};
        EXPECT_EQ(archived, expected);
    }

    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& entry : fs::directory_iterator(dataFolder()))
        before.emplace_back(entry.path(), fileBytes(entry.path()));
    EXPECT_TRUE(shell::updateResultsAndArchive(eventHost).ok());
    for (const auto& [file, bytes] : before)
        EXPECT_TRUE(fileBytes(file) == bytes) << file;
}

}  // namespace
}  // namespace velm::test
