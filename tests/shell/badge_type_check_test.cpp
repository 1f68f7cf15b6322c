#include "shell/badge_type_check.h"
#include "data/abzeichentyp.h"
#include "data/data_host.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "platform/runtime/strings.h"
#include "startup_check_support.h"
#include "support/another_programs_letters.h"
#include "support/lock_let_go.h"
#include "support/table_damages.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

class BadgeTypeCheck : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        host = std::make_unique<data::FixedDataHost>(dataFolder(), "S000000001");
    }
    void sequences(const std::vector<RecordValues>& records, const std::vector<int>& deleted = {})
    {
        writeTable(dataFolder() / data::NOTFOL::LAYOUT().fileName, data::NOTFOL::LAYOUT(), records, deleted);
    }
    void badgeTypes(const std::vector<RecordValues>& records)
    {
        const auto& layout = data::ABZEICHENTYP::LAYOUT();
        writeTable(dataFolder() / layout.fileName, layout, records);
        ASSERT_TRUE(dbs::deleteIndexFile(dataFolder() / layout.fileName).ok());
    }
    void exams(const std::vector<RecordValues>& records)
    {
        const auto& layout = data::PRSTAMM::LAYOUT();
        writeTable(dataFolder() / layout.fileName, layout, records);
        ASSERT_TRUE(dbs::deleteIndexFile(dataFolder() / layout.fileName).ok());
    }
    std::string examField(std::uint32_t record, const char* field)
    {
        data::PRSTAMM table(*host);
        table.GOTO(record);
        return rt::RTrim(dbs::asText(table.FIELDGET(field)));
    }

    std::unique_ptr<data::FixedDataHost> host;
};

TEST_F(BadgeTypeCheck, ExamTakesItsBadgeTypesMarkSequence)
{
    sequences({{{"ID", "7"}, {"FELD1", "  Sitz"}, {"FELD2", "Hilfen"}, {"FELD9", "Gesamt"}}});
    badgeTypes({{{"ID", "0000000001"}, {"NOFOL", "7"}}, {{"ID", "0000000002"}}});
    exams({{{"ID", "0000000001"}, {"NOFOL", "alt"}, {"FELD1", "x"}, {"FELD3", "weg"}, {"FELD10", "bleibt"}},
           {{"ID", "0000000002"}, {"NOFOL", "alt"}, {"FELD1", "x"}},
           {{"ID", "0000000003"}, {"NOFOL", "alt"}}});
    const auto outcome = shell::CHECKABZTYP(*host);
    EXPECT_EQ(outcome.updated, 1);
    EXPECT_EQ(examField(1, "NOFOL"), "7");
    EXPECT_EQ(examField(1, "FELD1"), "Sitz");
    EXPECT_EQ(examField(1, "FELD2"), "Hilfen");
    EXPECT_EQ(examField(1, "FELD3"), "");
    EXPECT_EQ(examField(1, "FELD9"), "Gesamt");
    EXPECT_EQ(examField(1, "FELD10"), "bleibt");
    // A badge type without a mark sequence, and an unknown badge type: left alone.
    EXPECT_EQ(examField(2, "NOFOL"), "alt");
    EXPECT_EQ(examField(2, "FELD1"), "x");
    EXPECT_EQ(examField(3, "NOFOL"), "alt");

    // Everything in line: a second run rewrites nothing.
    EXPECT_EQ(shell::CHECKABZTYP(*host).updated, 0);
}

// Another station holds an exam the check brings into line (its own save) or keeps every
// writer out of the exams table (a backup): held for a second, the check waits once and
// writes every exam; held past the patience, the held exams are counted and keep their
// sequence, after one wait for all of them.
TEST_F(BadgeTypeCheck, HeldExamsAreWaitedForOnceThenWrittenOrCounted)
{
    sequences({{{"ID", "7"}, {"FELD1", "Sitz"}}});
    badgeTypes({{{"ID", "0000000001"}, {"NOFOL", "7"}}});
    for (const bool wholeTable : {false, true}) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(wholeTable ? "the whole table" : "the second exam") + (letGo ? ", let go" : ", kept"));
            exams({{{"ID", "0000000001"}, {"NOFOL", "alt"}}, {{"ID", "0000000001"}, {"NOFOL", "alt"}}});
            data::PRSTAMM elsewhere(*host);
            ASSERT_TRUE(wholeTable ? elsewhere.lockOutWriters() : elsewhere.RLOCK(2));
            shell::BadgeTypeCheckOutcome outcome;
            {
                LockLetGo held([&elsewhere] { EXPECT_TRUE(elsewhere.UNLOCK()); },
                               letGo ? std::optional(std::chrono::milliseconds(1000)) : std::nullopt);
                outcome = shell::CHECKABZTYP(*host);
                EXPECT_EQ(held.waits(), 1);
            }
            const int heldExams = letGo ? 0 : wholeTable ? 2 : 1;
            EXPECT_EQ(outcome.locked, heldExams);
            EXPECT_EQ(outcome.updated, 2 - heldExams);
            EXPECT_EQ(examField(2, "NOFOL"), letGo ? "7" : "alt");
            if (!letGo) {
                EXPECT_TRUE(elsewhere.UNLOCK());
            }
        }
    }
}

// A label another program stored in the mark sequences with a letter Windows-1252 lacks (the
// dotless i of "Yıldız", code page 850 byte 0xD5) goes into the exam with the bytes the
// sequences hold, where before the start stopped at the stand-in "˜"; the next start finds the
// exam in line.
TEST_F(BadgeTypeCheck, ALabelAnotherProgramStoredGoesIntoTheExamByteForByte)
{
    sequences({{{"ID", "7"}, {"FELD1", "Sitz " + std::string(kYildizMarker)}}});
    storeYildizAsAnotherProgram(dataFolder() / data::NOTFOL::LAYOUT().fileName);
    badgeTypes({{{"ID", "0000000001"}, {"NOFOL", "7"}}});
    exams({{{"ID", "0000000001"}, {"NOFOL", "alt"}}});
    const auto outcome = shell::CHECKABZTYP(*host);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.updated, 1);
    EXPECT_NE(tableFileBytes(dataFolder() / data::PRSTAMM::LAYOUT().fileName).find("Sitz " + std::string(kYildizOem850)),
              std::string::npos);
    EXPECT_EQ(shell::CHECKABZTYP(*host).updated, 0);
}

TEST_F(BadgeTypeCheck, MarkSequenceIdentifiersMatchExactlyWhateverTheirOrder)
{
    for (const bool longFirst : {false, true}) {
        SCOPED_TRACE(longFirst ? "123 stored first" : "12 stored first");
        RecordValues shortId{{"ID", "12"}, {"FELD1", "kurz"}};
        RecordValues longId{{"ID", "123"}, {"FELD1", "lang"}};
        sequences(longFirst ? std::vector<RecordValues>{longId, shortId}
                            : std::vector<RecordValues>{shortId, longId});
        badgeTypes({{{"ID", "0000000001"}, {"NOFOL", " 12"}}});
        exams({{{"ID", "0000000001"}}});
        shell::CHECKABZTYP(*host);
        EXPECT_EQ(examField(1, "NOFOL"), "12");
        EXPECT_EQ(examField(1, "FELD1"), "kurz");
    }
}

// The labels are written as the exam dialog stores them: a text of "Note" alone leaves its
// position without a label (hidden), "Note" is taken out of a longer text, a blank text
// stays blank; the exams then stand as the check leaves them, and the next start writes
// nothing.
TEST_F(BadgeTypeCheck, LabelsFollowTheExamDialogsRule)
{
    const std::vector<std::pair<const char*, const char*>> texts{
        {"Dressur", "Dressur"}, {"Note", ""}, {"  Note  ", ""}, {"Theorie Note", "Theorie"},
        {"Note Sitz", " Sitz"}, {"Gesamtnote", "Gesamtnote"}, {"   ", ""}, {"", ""}};
    RecordValues sequence{{"ID", "7"}};
    RecordValues exam{{"ID", "0000000001"}, {"NOFOL", "7"}};
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string field = "FELD" + std::to_string(k + 1);
        sequence[field] = texts[k].first;
        // As an older check left them: the sequence's texts unchanged.
        exam[field] = rt::AllTrim(texts[k].first);
    }
    sequences({sequence});
    badgeTypes({{{"ID", "0000000001"}, {"NOFOL", "7"}}});
    exams({exam});
    EXPECT_EQ(shell::CHECKABZTYP(*host).updated, 1);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string field = "FELD" + std::to_string(k + 1);
        EXPECT_EQ(examField(1, field.c_str()), texts[k].second) << texts[k].first;
        EXPECT_EQ(rt::RTrim(data::positionLabel(texts[k].first)), texts[k].second) << texts[k].first;
    }
    EXPECT_EQ(shell::CHECKABZTYP(*host).updated, 0);
}

TEST_F(BadgeTypeCheck, DeletedMarkSequenceIsNotUsed)
{
    sequences({{{"ID", "7"}, {"FELD1", "geloescht"}}}, {0});
    badgeTypes({{{"ID", "0000000001"}, {"NOFOL", "7"}}});
    exams({{{"ID", "0000000001"}, {"FELD1", "alt"}}});
    EXPECT_EQ(shell::CHECKABZTYP(*host).updated, 0);
    EXPECT_EQ(examField(1, "FELD1"), "alt");
}

// An exams table found damaged (its repair declined at the start) takes no writes until it is
// repaired: the check leaves its exams as they are and reports no refused write, so the start
// does not name the table a second time; the first start after the repair brings them into line.
TEST_F(BadgeTypeCheck, ADamagedExamsTableIsLeftForTheStartAfterItsRepair)
{
    sequences({{{"ID", "7"}, {"FELD1", "Sitz"}}});
    badgeTypes({{{"ID", "0000000001"}, {"NOFOL", "7"}}});
    const fs::path table = dataFolder() / data::PRSTAMM::LAYOUT().fileName;
    writeTable(table, data::PRSTAMM::LAYOUT(), {{{"ID", "0000000001"}, {"FELD1", "alt"}}});
    ASSERT_TRUE(dbs::ensureTable(table, data::PRSTAMM::LAYOUT()));
    for (const TableDamage damage : {TableDamage::CountTooHigh, TableDamage::RowsWithoutKeys}) {
        SCOPED_TRACE(damageTestName({}, damage));
        const std::string kept = readBytes(table);
        ASSERT_NO_FATAL_FAILURE(spoilTable(table, damage));
        {
            // The start's look for damage, as it leaves the table marked for the process.
            data::PRSTAMM exams(*host, data::OpenArgs::forReading());
            ASSERT_TRUE(exams.checkForDamage()) << exams.STATUS();
        }
        const std::string spoilt = readBytes(table);
        const auto outcome = shell::CHECKABZTYP(*host);
        EXPECT_EQ(outcome.failure, "");
        EXPECT_EQ(outcome.updated, 0);
        EXPECT_TRUE(readBytes(table) == spoilt);
        std::ofstream(table, std::ios::binary | std::ios::trunc) << kept;
    }
}

}  // namespace
}  // namespace velm::test
