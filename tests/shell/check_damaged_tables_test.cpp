// The start-up check on a data folder it made itself, whose judges and clubs tables (and
// others) were then damaged as a crash, a copy or another program leaves them: each one is
// named with the usual offer (a backup first), a missing index is simply built again, and
// rows another dBase tool appended without their keys are found.

#include "data/apr.h"
#include "data/richterdb.h"
#include "data/table_messages.h"
#include "data/tarchiv.h"
#include "data/text_helpers.h"
#include "data/ve.h"
#include "persons/participant_archive.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"
#include "support/fault_plan.h"
#include "support/refused_open.h"
#include "support/rows_without_keys.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// `bytes` with 512 random bytes over the page at `page`.
std::string withRandomPage(std::string bytes, std::size_t page, std::mt19937& random)
{
    for (std::size_t at = page; at < page + 512; ++at)
        bytes[at] = static_cast<char>(random() & 0xFF);
    return bytes;
}

void putLe32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The number of tags the table opens with.
bool anyBoxSays(const BoxRecorder& boxes, std::string_view part)
{
    for (const auto& box : boxes.boxes)
        if (box.text.find(part) != std::string::npos)
            return true;
    return false;
}

std::string allTexts(const BoxRecorder& boxes)
{
    std::string all;
    for (const auto& box : boxes.boxes)
        all += box.text + "\n---\n";
    return all;
}

gui::MsgAnswer declineQuestions(const gui::MessageBoxRequest& request)
{
    return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
}

struct TableCase {
    const char* table;
    const char* index;
    int tags;
    const char* tagNames;  // as a line naming every tag gives them
    const char* keyTag;    // the tag over the key field
    const char* keyField;  // a field the rows written here fill
    std::string (*key)(int row);
};

const TableCase kJudges{"RICHTER.DBF", "RICHTER.CDX", 4, "PNR, NAM, RIPNR, PCNR", "PNR", "PNR",
                        [](int row) { return "9" + std::string(6 - std::to_string(row).size(), '0') + std::to_string(row); }};
const TableCase kClubs{"VEREIN.DBF", "VEREIN.CDX", 2, "NAM, SCHL", "SCHL", "VSCHL",
                       [](int row) { return "9" + std::string(8 - std::to_string(row).size(), '0') + std::to_string(row); }};

// A data folder the start-up check has made.
class StartedFolder : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }
    std::unique_ptr<shell::VELMSHELLWINDOW> window;
};

class DamagedTable : public StartedFolder, public ::testing::WithParamInterface<TableCase> {
protected:
    void SetUp() override
    {
        StartedFolder::SetUp();
        // Two rows written by the program.
        appendRows(0, 2);
        table = *dbs::findFile(dataFolder() / GetParam().table);
        index = *dbs::findFile(dataFolder() / GetParam().index);
    }

    void appendRows(int first, int rows)
    {
        dbs::DbServer server(dbs::OpenSpec{dataFolder() / GetParam().table});
        ASSERT_TRUE(server.isOpen()) << server.STATUS();
        for (int row = first; row < first + rows; ++row) {
            ASSERT_TRUE(server.APPEND());
            ASSERT_TRUE(server.FIELDPUT(GetParam().keyField, dbs::FieldValue(GetParam().key(row))));
            ASSERT_TRUE(server.UNLOCK());
        }
    }

    // Whether the table opens sound with every tag of its layout.
    void expectSound()
    {
        dbs::DbServer server(dbs::OpenSpec{table});
        ASSERT_TRUE(server.isOpen()) << server.STATUS();
        EXPECT_FALSE(server.isDamaged()) << server.damage();
        EXPECT_EQ(server.ORDERCOUNT(), GetParam().tags);
        const auto checked = server.checkForDamage();
        ASSERT_TRUE(checked) << checked.error();
        EXPECT_TRUE(checked->sound()) << checked->damage;
    }

    // Whether the row of `row` is found through the key tag.
    bool found(int row)
    {
        dbs::DbServer server(dbs::OpenSpec{table});
        return server.SETORDER(std::string_view(GetParam().keyTag)) &&
               server.SEEK(dbs::FieldValue(GetParam().key(row)));
    }

    std::string damagedQuestion() const
    {
        return std::string("Die Tabelle ") + GetParam().table + " ist besch\xE4" "digt";
    }

    fs::path table;
    fs::path index;
};

TEST_P(DamagedTable, OfNoBytesIsMadeAnewWithItsTagsAfterConsent)
{
    writeBytes(table, "");
    BoxRecorder boxes;  // answers Yes
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(anyBoxSays(boxes, shell::emptyTableQuestion(GetParam().table))) << allTexts(boxes);
    EXPECT_TRUE(anyBoxSays(boxes, std::string(GetParam().table) + " wurde neu angelegt")) << allTexts(boxes);
    EXPECT_EQ(fs::file_size(table.string() + ".1.bak"), 0u);
    expectSound();
}

TEST_P(DamagedTable, CutInItsLastRecordIsRepairedAfterABackup)
{
    std::string cut = bytesOf(table);
    cut.resize(cut.size() - 100);
    writeBytes(table, cut);
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(anyBoxSays(boxes, damagedQuestion())) << allTexts(boxes);
    EXPECT_EQ(bytesOf(table.string() + ".1.bak"), cut);
    expectSound();
    EXPECT_TRUE(found(0));
    // The repaired file ends after its last whole record with the end-of-file mark, as other
    // dBase programs read it: the torn half record is only in the backup.
    const std::string repaired = bytesOf(table);
    const std::uint32_t headerLength = le32(repaired, 8) & 0xFFFF;
    const std::uint32_t recordLength = le32(repaired, 10) & 0xFFFF;
    EXPECT_EQ(le32(repaired, 4), 1u);
    ASSERT_EQ(repaired.size(), headerLength + recordLength + 1u);
    EXPECT_EQ(repaired.back(), '\x1A');
    EXPECT_EQ(repaired.substr(headerLength, recordLength), cut.substr(headerLength, recordLength));
}

TEST_P(DamagedTable, WhoseHeaderCountsMoreRecordsIsNamedAndLeftAsItIsWhenDeclined)
{
    std::string bytes = bytesOf(table);
    putLe32(bytes, 4, 50);
    writeBytes(table, bytes);
    BoxRecorder boxes(declineQuestions);
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(anyBoxSays(boxes, damagedQuestion() + ":\nTabelle")) << allTexts(boxes);
    // The question says what "Nein" leaves and the way on; nothing names the table again.
    EXPECT_TRUE(anyBoxSays(boxes, "der Kopf z\xE4hlt mehr Datens\xE4tze, als die Datei enth\xE4lt (2 "
                                  "vollst\xE4ndige)\n\n" + std::string(shell::kRepairQuestion) + "\n\n" +
                                  std::string(shell::kRepairDeclinedText) + " " +
                                  std::string(shell::kRepairAgainText)))
        << allTexts(boxes);
    EXPECT_FALSE(anyBoxSays(boxes, std::string(GetParam().table) + ": der Kopf")) << allTexts(boxes);
    EXPECT_EQ(bytesOf(table), bytes);
    EXPECT_FALSE(fs::exists(table.string() + ".1.bak"));
}

// Damaged and without its index file: no tags are built over records that cannot be
// trusted, and nothing is written into them (the judges' search names) while the repair is
// declined; agreed, the repair is followed by the tags.
TEST_P(DamagedTable, WhoseHeaderCountsMoreRecordsAndWhoseIndexIsGoneGetsItsTagsOnlyAfterTheRepair)
{
    std::string bytes = bytesOf(table);
    putLe32(bytes, 4, 50);
    writeBytes(table, bytes);
    fs::remove(index);
    {
        BoxRecorder boxes(declineQuestions);
        ASSERT_TRUE(shell::runStartupCheck(*window));
        EXPECT_TRUE(anyBoxSays(boxes, damagedQuestion())) << allTexts(boxes);
        EXPECT_EQ(bytesOf(table), bytes);
        EXPECT_FALSE(dbs::findFile(index));
    }
    BoxRecorder boxes;  // answers Yes
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(anyBoxSays(boxes, damagedQuestion())) << allTexts(boxes);
    EXPECT_EQ(bytesOf(table.string() + ".1.bak"), bytes);
    expectSound();
    EXPECT_TRUE(found(0));
    EXPECT_TRUE(found(1));
}

TEST_P(DamagedTable, WithRandomBytesInAnIndexPageIsNamedAndItsIndexRebuilt)
{
    std::string bytes = bytesOf(index);
    ASSERT_GE(bytes.size(), 1536u);
    std::mt19937 random(54);
    for (std::size_t at = bytes.size() - 512; at < bytes.size(); ++at)
        bytes[at] = static_cast<char>(random() & 0xFF);
    writeBytes(index, bytes);
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(anyBoxSays(boxes, damagedQuestion())) << allTexts(boxes);
    EXPECT_EQ(bytesOf(index.string() + ".1.bak"), bytes);
    expectSound();
    EXPECT_TRUE(found(1));
}

TEST_P(DamagedTable, WithoutItsIndexFileGetsItsTagsBuiltWithoutAQuestion)
{
    fs::remove(index);
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(boxes.boxes.empty()) << allTexts(boxes);
    expectSound();
    EXPECT_TRUE(found(0));
    EXPECT_TRUE(found(1));
}

TEST_P(DamagedTable, WithRowsAppendedByAToolThatKeepsNoIndexIsRepairedSoThatTheRowsAreFound)
{
    appendWithoutKeys(table, 300, GetParam().keyField, [key = GetParam().key](int row) { return key(100 + row); });
    ASSERT_FALSE(found(100));
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(anyBoxSays(boxes, damagedQuestion())) << allTexts(boxes);
    // Every tag lacks the same rows: the question says so once, for the index file, and
    // names the tags.
    EXPECT_TRUE(anyBoxSays(boxes, damagedQuestion() + ":\nTabelle \"" + GetParam().table + "\": Index \"" +
                                      GetParam().index + "\", Sortierungen " + GetParam().tagNames +
                                      ": je 2 Eintr\xE4ge f\xFCr 302 Datens\xE4tze, 300 fehlen\n\n"))
        << allTexts(boxes);
    expectSound();
    EXPECT_TRUE(found(100));
    EXPECT_TRUE(found(399));
}

// A save cut by a crash (its record written, not yet counted): the start is taken in with
// its keys; a refused write of its keys is named among the tables not written, and the
// record stays uncounted for a later start.
TEST_P(DamagedTable, ASaveCutByACrashIsTakenInAtTheStartOrTheRefusedWriteNamed)
{
    appendWithoutKeys(table, 1, GetParam().keyField, [key = GetParam().key](int) { return key(2); });
    std::string cut = bytesOf(table);
    putLe32(cut, 4, 2);
    writeBytes(table, cut);
    {
        FaultPlan refused;
        refused.failEvery(rt::FileOp::Write, GetParam().index);
        rt::ScopedFaultInjector faults(refused);
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
        EXPECT_TRUE(anyBoxSays(boxes, "konnten nicht geschrieben werden:\n" + std::string(GetParam().table) + ": "))
            << allTexts(boxes);
    }
    EXPECT_EQ(le32(bytesOf(table), 4), 2u);
    EXPECT_FALSE(found(2));
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(boxes.boxes.empty()) << allTexts(boxes);
    EXPECT_EQ(le32(bytesOf(table), 4), 3u);
    expectSound();
    EXPECT_TRUE(found(2));
}

// A message about a damaged file: German, without bytes read from the file (no control
// character but the line break, no character outside ASCII but the German letters, none of
// the English words the table and expression layers used to say).
void expectGermanWithoutFileBytes(const std::string& text)
{
    static const std::string kGermanLetters = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        ASSERT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7F) || kGermanLetters.find(c) != std::string::npos)
            << "byte " << int(byte) << " in: " << text;
    }
    for (const char* english : {"Expression", "expression", "unexpected", "character", "position", "unknown",
                                " the ", " is ", " not ", " of "})
        EXPECT_EQ(text.find(english), std::string::npos) << text;
}

// The events table cut inside the active event's record, its repair declined: the question
// alone names the damage, what "Nein" leaves and the repair at the next start. No box says
// that the active event was deleted at another station (its record is among those the cut
// table cannot give), and its results table stays open for writes.
TEST_F(StartedFolder, ACutEventsTableWhoseRepairIsDeclinedIsNamedByItsQuestionAlone)
{
    const fs::path events = *dbs::findFile(dataFolder() / "QMSTAMM.DBF");
    std::string cut = bytesOf(events);
    cut.resize(cut.size() - 100);
    writeBytes(events, cut);
    BoxRecorder boxes(declineQuestions);
    ASSERT_TRUE(shell::runStartupCheck(*window));
    ASSERT_EQ(boxes.boxes.size(), 1u) << allTexts(boxes);
    const std::string& question = boxes.boxes[0].text;
    EXPECT_EQ(question.rfind("Die Tabelle QMSTAMM.DBF ist besch\xE4" "digt:\n", 0), 0u) << question;
    EXPECT_NE(question.find(std::string(shell::kRepairDeclinedText) + " " + std::string(shell::kRepairAgainText)),
              std::string::npos)
        << question;
    EXPECT_EQ(window->_CVANUMMER, "S000000001");
    EXPECT_FALSE(window->dataHost().activeEventRefusal().has_value());
    data::APR results(window->dataHost());
    EXPECT_TRUE(results.isOpen()) << results.STATUS();
    EXPECT_EQ(bytesOf(events), cut);
}

// 512 random bytes over each page of a real index the start-up check made (the judges',
// clubs' and exams' tables), the repair declined: the table is named as damaged in German,
// and no message shows bytes of the file. Where the bytes hit a tag's expression, the
// message says that the expression cannot be read.
TEST_F(StartedFolder, RandomBytesInAnyPageOfAnIndexAreNamedInGermanWithoutBytesOfTheFile)
{
    int unreadableExpressions = 0;
    for (const char* name : {"RICHTER.CDX", "VEREIN.CDX", "APRSTAMM.CDX"}) {
        const fs::path index = *dbs::findFile(dataFolder() / name);
        const std::string sound = bytesOf(index);
        ASSERT_EQ(sound.size() % 512, 0u);
        std::mt19937 random(63);
        for (std::size_t page = 512; page < sound.size(); page += 512) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(page));
            writeBytes(index, withRandomPage(sound, page, random));
            BoxRecorder boxes(declineQuestions);
            ASSERT_TRUE(shell::runStartupCheck(*window));
            for (const auto& box : boxes.boxes)
                expectGermanWithoutFileBytes(box.text);
            unreadableExpressions += anyBoxSays(boxes, "Der Ausdruck der Sortierung ");
            writeBytes(index, sound);
        }
    }
    EXPECT_GT(unreadableExpressions, 0) << "no page held a tag's expression";
}

INSTANTIATE_TEST_SUITE_P(JudgesAndClubs, DamagedTable, ::testing::Values(kJudges, kClubs),
                         [](const auto& info) { return std::string(info.param.tags == 4 ? "Judges" : "Clubs"); });

// A judges table the system lets read but not write (mode 444 on a share), and one it does
// not let open at all (mode 000): named with the reason and the remedy.
TEST_F(StartedFolder, AReadableTableIsNamedAsReadOnlyAndAnUnreadableOneWithItsReason)
{
    const std::string reason =
        "RICHTER.DBF: keine Berechtigung (Zugriff verweigert)\n\n" + std::string(shell::kTableRightsWayText);
    {
        RefusedOpen readOnly("RICHTER.DBF", rt::FileOp::OpenForWrite);
        rt::ScopedFaultInjector faults(readOnly);
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
        ASSERT_EQ(boxes.boxes.size(), 1u) << allTexts(boxes);
        EXPECT_EQ(boxes.boxes[0].text, "Folgende Tabellen k\xF6nnen nur gelesen werden:\n" + reason);
    }
    {
        RefusedOpen unreadable("RICHTER.DBF", rt::FileOp::Open);
        rt::ScopedFaultInjector faults(unreadable);
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
        ASSERT_EQ(boxes.boxes.size(), 1u) << allTexts(boxes);
        EXPECT_EQ(boxes.boxes[0].text, "Folgende Tabellen konnten nicht ge\xF6" "ffnet werden:\n" + reason);
    }
}

// A table the system lets read but not write whose index file is gone (the archive, the
// results table): its index cannot be built, but it can be read, with its orders from its
// records. The start names it as read-only, not as a table that could not be opened, and
// writes nothing beside it.
TEST_F(StartedFolder, AReadOnlyTableWithoutItsIndexFileIsNamedAsReadOnly)
{
    for (const char* table : {"QMARCHIV.DBF", "S000000001APR.DBF"}) {
        const fs::path index = dbs::indexPathFor(*dbs::findFile(dataFolder() / table));
        ASSERT_TRUE(fs::remove(index)) << index;
        RefusedOpen readOnly(table, rt::FileOp::OpenForWrite);
        rt::ScopedFaultInjector faults(readOnly);
        BoxRecorder boxes;
        ASSERT_TRUE(shell::runStartupCheck(*window));
        ASSERT_EQ(boxes.boxes.size(), 1u) << allTexts(boxes);
        EXPECT_EQ(boxes.boxes[0].text, "Folgende Tabellen k\xF6nnen nur gelesen werden:\n" + std::string(table) +
                                           ": keine Berechtigung (Zugriff verweigert)\n\n" +
                                           std::string(shell::kTableRightsWayText));
        EXPECT_FALSE(dbs::findFile(index)) << index;
    }
}

// A table whose header cannot be read (a version byte no dBase program writes) does not
// open, and no repair can mend it: the summary names what is wrong and what the office does,
// with the data folder, and the file stays as it is.
TEST_F(StartedFolder, ATableThatCannotBeOpenedIsNamedWithWhatIsWrongAndWhatToDo)
{
    const fs::path countries = *dbs::findFile(dataFolder() / "LAND.DBF");
    std::string bytes = bytesOf(countries);
    bytes[0] = '\x77';
    writeBytes(countries, bytes);
    BoxRecorder boxes;
    ASSERT_TRUE(shell::runStartupCheck(*window));
    ASSERT_EQ(boxes.boxes.size(), 1u) << allTexts(boxes);
    EXPECT_EQ(boxes.boxes[0].text, std::string(shell::kUnrepairableHeading) +
                                       "\nLAND.DBF: die Tabellenversion ist unbekannt\n" +
                                       data::unrepairableTableAdvice(window->CDATAPATH));
    EXPECT_NE(boxes.boxes[0].text.find(dataFolder().string()), std::string::npos);
    EXPECT_EQ(bytesOf(countries), bytes);
}

// The results table of the active event with rows another tool appended: named as damaged,
// and, when the repair is declined, listed as a table whose index is out of step, with what
// the office still gets.
TEST_F(StartedFolder, AResultsTableWithRowsWithoutKeysIsNamedAndLeftAsItIsWhenTheRepairIsDeclined)
{
    const fs::path results = *dbs::findFile(dataFolder() / "S000000001APR.DBF");
    appendWithoutKeys(results, 3, "VANUM", [](int) { return std::string("S000000001"); });
    const fs::path index = *dbs::findFile(dataFolder() / "S000000001APR.CDX");
    const std::string indexBefore = bytesOf(index);
    BoxRecorder boxes(declineQuestions);
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(anyBoxSays(boxes, "Die Tabelle S000000001APR.DBF ist besch\xE4" "digt")) << allTexts(boxes);
    EXPECT_TRUE(anyBoxSays(boxes, "0 Eintr\xE4ge f\xFCr 3 Datens\xE4tze, 3 fehlen")) << allTexts(boxes);
    // The question names the tags that lack the rows, says what the office still gets with
    // "Nein" and the way on.
    EXPECT_TRUE(anyBoxSays(boxes, "Index \"S000000001APR.CDX\", Sortierungen VANSK, VANS: je 0 Eintr\xE4ge "
                                  "f\xFCr 3 Datens\xE4tze, 3 fehlen"))
        << allTexts(boxes);
    EXPECT_TRUE(anyBoxSays(boxes, std::string(shell::kRepairDeclinedText) + " " +
                                      std::string(shell::kIndexOutOfStepConsequence) + " " +
                                      std::string(shell::kRepairAgainText)))
        << allTexts(boxes);
    // No repair: no backup, the index as it was.
    EXPECT_FALSE(fs::exists(results.string() + ".1.bak"));
    EXPECT_EQ(bytesOf(index), indexBefore);
}

// The participant archive with a damaged index, its repair declined: the end of the check
// names it, once. The start's pass that gives the active event's participants their person
// identifiers and archive rows would write into it; it waits for the repair instead of being
// refused a second time with the same table.
TEST_F(StartedFolder, AnArchiveWhoseRepairIsDeclinedIsNamedOnce)
{
    {
        // A participant as an earlier version stored him: no person identifier yet.
        data::APR results(window->dataHost());
        ASSERT_TRUE(results.isOpen()) << results.STATUS();
        ASSERT_TRUE(results.APPEND());
        ASSERT_TRUE(results.FIELDPUT("PRNUM", dbs::FieldValue(std::string("001"))));
        ASSERT_TRUE(results.FIELDPUT("NNAME", dbs::FieldValue(std::string("Adler"))));
        ASSERT_TRUE(results.FIELDPUT("VNAME", dbs::FieldValue(std::string("Anna"))));
        ASSERT_TRUE(results.COMMIT());
        ASSERT_TRUE(results.UNLOCK());
    }
    const fs::path index = *dbs::findFile(dataFolder() / "QMARCHIV.CDX");
    std::string bytes = bytesOf(index);
    ASSERT_GT(bytes.size(), 1088u);
    bytes.replace(1024, 64, std::string(64, '\xFF'));
    writeBytes(index, bytes);
    BoxRecorder boxes(declineQuestions);
    ASSERT_TRUE(shell::runStartupCheck(*window));
    // The question is the one box that names it; it says the way on.
    int named = 0;
    for (const auto& box : boxes.boxes)
        if (box.text.find("QMARCHIV.DBF") != std::string::npos)
            ++named;
    EXPECT_EQ(named, 1) << allTexts(boxes);
    EXPECT_TRUE(anyBoxSays(boxes, shell::kRepairAgainText)) << allTexts(boxes);
    EXPECT_EQ(bytesOf(index), bytes);
}

// A participant archive the program wrote, "Tester, Anna" among its persons, and a result
// of hers in the active event.
class ArchivedPersons : public StartedFolder {
protected:
    void SetUp() override
    {
        StartedFolder::SetUp();
        data::TARCHIV archive(window->dataHost());
        ASSERT_TRUE(archive.isOpen()) << archive.STATUS();
        for (int person = 0; person < kPersons; ++person) {
            const std::string last = person == kTester ? "Tester" : "Person" + std::to_string(1000 + person);
            ASSERT_TRUE(archive.APPEND()) << archive.STATUS();
            ASSERT_TRUE(archive.ID(idOf(person)) && archive.NNAME(last) && archive.VNAME("Anna") &&
                        archive.SUCHNAME(data::MAKESUCHNAME(last) + "ANNA") && archive.COMMIT() &&
                        archive.UNLOCK())
                << archive.STATUS();
        }
        data::APR results(window->dataHost());
        ASSERT_TRUE(results.APPEND()) << results.STATUS();
        ASSERT_TRUE(results.TID(idOf(kTester)) && results.VANUM("S000000001") && results.PRNUM("001") &&
                    results.NNAME("Tester") && results.COMMIT() && results.UNLOCK())
            << results.STATUS();
    }

    static std::string idOf(int person) { return "P" + std::to_string(100000000000000000LL + person); }

    fs::path file(const char* name) const { return *dbs::findFile(dataFolder() / name); }

    // Searches the participant archive as the office does ("Suche" and a term): the surname
    // of the person the archive then stands on, or "nicht gefunden" when it said so; the
    // persons it lists in `listed`.
    std::string search(const std::string& term, int* listed = nullptr)
    {
        BoxRecorder boxes;
        persons::AARCHIV dialog(nullptr, window->dataHost());
        dialog.SETUP();
        if (!dialog.ODB)
            return "nicht ge\xF6"
                   "ffnet: " +
                   allTexts(boxes);
        if (listed)
            *listed = dialog.browser()->model()->rowCount();
        const std::size_t before = boxes.boxes.size();
        dialog.SEARCHTERM(term);
        if (boxes.boxes.size() > before)
            return "nicht gefunden";
        return rt::RTrim(dialog.ODB->NNAME());
    }

    static constexpr int kPersons = 120;
    static constexpr int kTester = 77;
};

// Key fields another dBase tool changed in place, its index untouched, in the participant
// archive and in a results table: the start names both tags with the entries that differ;
// declined, the archive finds her by her new name, not by the old one, and nothing is
// written into the index files; agreed, the indexes are rebuilt.
TEST_F(ArchivedPersons, KeyFieldsChangedInPlaceAreNamedAndFoundByTheirNewKeys)
{
    storeInPlace(file("QMARCHIV.DBF"), kTester + 1, "NNAME", "Zacharias");
    storeInPlace(file("QMARCHIV.DBF"), kTester + 1, "SUCHNAME", "ZACHARIASANNA");
    storeInPlace(file("S000000001APR.DBF"), 1, "PRNUM", "077");
    const std::string archiveIndex = bytesOf(file("QMARCHIV.CDX"));
    const std::string resultsIndex = bytesOf(file("S000000001APR.CDX"));
    {
        BoxRecorder boxes(declineQuestions);
        ASSERT_TRUE(shell::runStartupCheck(*window));
        const std::string stale =
            "1 Eintrag weicht von den Datens\xE4tzen ab (1 mit veraltetem Schl\xFCssel)";
        EXPECT_TRUE(anyBoxSays(boxes, "Index \"QMARCHIV.CDX\", Sortierung SNAM: " + stale)) << allTexts(boxes);
        EXPECT_TRUE(anyBoxSays(boxes, "Index \"S000000001APR.CDX\", Sortierungen VANSK, VANS: je " + stale))
            << allTexts(boxes);
        EXPECT_TRUE(anyBoxSays(boxes, shell::kIndexOutOfStepConsequence)) << allTexts(boxes);
    }
    EXPECT_EQ(search("Zacharias"), "Zacharias");
    EXPECT_EQ(search("Tester"), "nicht gefunden");
    {
        // Held back for its damage: an open for writing is refused with it, and one for reading
        // finds the row by its new key from the records.
        data::APR writable(window->dataHost());
        EXPECT_TRUE(!writable.isOpen() && writable.statusKind() == rt::ErrorKind::Damaged) << writable.STATUS();
        data::APR results(window->dataHost(), data::OpenArgs::forReading());
        ASSERT_TRUE(results.isDamaged());
        EXPECT_TRUE(results.SEEK(dbs::FieldValue(std::string("077"))));
    }
    EXPECT_EQ(bytesOf(file("QMARCHIV.CDX")), archiveIndex);
    EXPECT_EQ(bytesOf(file("S000000001APR.CDX")), resultsIndex);

    BoxRecorder boxes;  // answers Yes
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_TRUE(anyBoxSays(boxes, "Die Tabelle QMARCHIV.DBF wurde repariert")) << allTexts(boxes);
    EXPECT_TRUE(anyBoxSays(boxes, "Die Tabelle S000000001APR.DBF wurde repariert")) << allTexts(boxes);
    data::TARCHIV archive(window->dataHost());
    EXPECT_FALSE(archive.isDamaged()) << archive.damage();
    const auto checked = archive.checkForDamage();
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_TRUE(checked->sound()) << checked->damage;
    EXPECT_EQ(search("Zacharias"), "Zacharias");
}

// 512 random bytes over each page of the archive's index, the repair declined: the index is
// not used to answer, the archive lists every person and its search finds "Tester, Anna",
// and nothing is written into the damaged file.
TEST_F(ArchivedPersons, RandomBytesInAnyPageOfTheArchiveIndexLeaveEveryPersonFound)
{
    const fs::path index = file("QMARCHIV.CDX");
    const std::string sound = bytesOf(index);
    ASSERT_EQ(sound.size() % 512, 0u);
    std::mt19937 random(73);
    for (std::size_t page = 0; page < sound.size(); page += 512) {
        SCOPED_TRACE("page at " + std::to_string(page));
        const std::string bytes = withRandomPage(sound, page, random);
        writeBytes(index, bytes);
        {
            BoxRecorder boxes(declineQuestions);
            ASSERT_TRUE(shell::runStartupCheck(*window));
        }
        int listed = 0;
        EXPECT_EQ(search("Test", &listed), "Tester");
        EXPECT_EQ(listed, kPersons);
        EXPECT_EQ(bytesOf(index), bytes);
        writeBytes(index, sound);
    }
}

}  // namespace
}  // namespace velm::test
