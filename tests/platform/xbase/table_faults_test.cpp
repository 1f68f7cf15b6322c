// Injected OS failures while a table is written: every failure reaches the caller, and
// the files afterwards hold the state before or after the operation, never a mix.

#include "support/fault_plan.h"
#include "support/renames_cut.h"
#include "table_fixture.h"

#include <functional>
#include <map>
#include <optional>

namespace velm::xbase::test {
namespace {

using velm::test::FaultPlan;

class TableFaultTest : public TableTest {
protected:
    // PEOPLE: NAME (tag NAME), NOTE memo; three records "ANNA", "BERT", "CARL".
    void makePeople()
    {
        create("PEOPLE.DBF", {{"NAME", 'C', 20, 0}, {"NOTE", 'M', 10, 0}});
        auto table = open("PEOPLE.DBF");
        ASSERT_TRUE(table);
        appendRows(*table, {{std::string("ANNA"), std::string("first")},
                            {std::string("BERT"), std::string("second")},
                            {std::string("CARL"), std::string("third")}});
        ASSERT_TRUE(table->orderCreate(OrderSpec{"NAME", "NAME", "", false, false, {}}));
        ASSERT_TRUE(table->commit());
    }

    // The names in NAME order, each checked to be found by a seek of its own key.
    std::vector<std::string> namesInOrder(bool shared)
    {
        auto table = open("PEOPLE.DBF", shared);
        if (!table)
            return {"<cannot open>"};
        EXPECT_TRUE(table->setOrder("NAME")) << table->damage();
        std::vector<std::string> names;
        for (auto recno : walk(*table)) {
            EXPECT_TRUE(table->goTo(recno));
            names.push_back(trimmed(table->fieldGet("NAME")));
        }
        for (const auto& name : names) {
            auto found = table->seek(FieldValue(name));
            EXPECT_TRUE(found && *found) << "seek " << name;
        }
        expectConsistent(*table);
        return names;
    }

    // Runs `step` (and a commit) on a fresh PEOPLE table with the n-th file change failing,
    // for n = 1, 2, ... until the step runs through without reaching the fault. A run that
    // reports an error leaves the names before or after the step; a run that reports
    // success (a failed write tried again later) leaves the names after it.
    // `alsoAcceptable`: a state between (an append that went through, its field changes not).
    void failEachChange(bool shared, const std::function<rt::Status(Table&)>& step,
                        const std::vector<std::string>& before, const std::vector<std::string>& after,
                        const std::vector<std::string>& alsoAcceptable = {})
    {
        for (int n = 1; n < 200; ++n) {
            makePeople();
            FaultPlan plan;
            rt::Status status;
            {
                rt::ScopedFaultInjector guard(plan);
                plan.failChangeNumber(n);
                auto table = open("PEOPLE.DBF", shared);
                ASSERT_TRUE(table);
                status = step(*table);
                if (status)
                    status = table->commit();
            }
            if (!plan.failed()) {
                ASSERT_TRUE(status) << status.error();
                EXPECT_EQ(namesInOrder(shared), after);
                return;
            }
            SCOPED_TRACE("failing change " + std::to_string(n) + ": " + plan.failedOn());
            const auto names = namesInOrder(shared);
            if (status) {
                // A failed write that was tried again and went through: all of it is there.
                EXPECT_EQ(names, after) << "a lost change was reported as success";
            } else {
                EXPECT_TRUE(status.is(rt::ErrorKind::IO)) << status.error();
                EXPECT_TRUE(names == before || names == after || names == alsoAcceptable)
                    << ::testing::PrintToString(names);
            }
        }
        FAIL() << "the step never ran through";
    }
};

TEST_F(TableFaultTest, CommitReportsAFailedSyncOfEveryFileItWrote)
{
    for (const char* suffix : {".DBF", ".FPT", ".CDX"}) {
        SCOPED_TRACE(suffix);
        makePeople();
        auto table = open("PEOPLE.DBF");
        ASSERT_TRUE(table);
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->fieldPut("NAME", FieldValue(std::string("DORA"))));
        ASSERT_TRUE(table->fieldPut("NOTE", FieldValue(std::string("fourth"))));
        FaultPlan plan;
        rt::ScopedFaultInjector guard(plan);
        plan.failEvery(rt::FileOp::Sync, suffix);
        auto status = table->commit();
        EXPECT_TRUE(plan.failed());
        EXPECT_TRUE(status.is(rt::ErrorKind::IO)) << (status ? "success" : status.error());
    }
}

// A new table whose header or memo file cannot be written leaves no file of its own behind:
// the next open would refuse a file of zero bytes, or a header without its memo file.
TEST_F(TableFaultTest, ANewTableThatCannotBeWrittenLeavesNoFile)
{
    const std::vector<FieldDef> fields{{"NAME", 'C', 20, 0}, {"NOTE", 'M', 10, 0}};
    for (const auto& [op, suffix] : {std::pair{rt::FileOp::Write, ".DBF"}, std::pair{rt::FileOp::Sync, ".DBF"},
                                     std::pair{rt::FileOp::Open, ".FPT"}}) {
        SCOPED_TRACE(suffix);
        const auto path = file("FRESH.DBF");
        std::filesystem::remove(path);
        FaultPlan plan;
        std::optional<rt::ScopedFaultInjector> guard(std::in_place, plan);
        plan.failEvery(op, suffix);
        auto made = Table::createNew(path, fields, true);
        guard.reset();
        EXPECT_TRUE(plan.failed());
        EXPECT_FALSE(made);
        EXPECT_FALSE(std::filesystem::exists(path));
        // The next try makes the table whole.
        auto again = Table::createNew(path, fields, true);
        ASSERT_TRUE(again && *again) << (again ? "taken" : again.error());
        EXPECT_TRUE(open("FRESH.DBF"));
    }
}

TEST_F(TableFaultTest, CommitOfAnUnchangedTableSyncsNothing)
{
    makePeople();
    auto table = open("PEOPLE.DBF", true);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->goBottom());
    FaultPlan plan;
    rt::ScopedFaultInjector guard(plan);
    plan.failEvery(rt::FileOp::Sync, "");
    EXPECT_TRUE(table->commit());
    table.reset();
    EXPECT_FALSE(plan.failed());
}

const std::vector<std::string> kBefore{"ANNA", "BERT", "CARL"};

// Appends batched under the file lock whose records cannot be written: the error is
// reported, the file lock stays, and the retry writes records and keys together.
TEST_F(TableFaultTest, AFailedWriteOfASharedAppendBatchKeepsItsKeysForTheRetry)
{
    makePeople();
    auto table = open("PEOPLE.DBF", true);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->flock());
    for (const char* name : {"DORA", "EMIL"}) {
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->fieldPut("NAME", FieldValue(std::string(name))));
    }
    {
        FaultPlan plan;
        rt::ScopedFaultInjector guard(plan);
        plan.failEvery(rt::FileOp::Write, ".DBF");
        EXPECT_TRUE(table->flush().is(rt::ErrorKind::IO));
        table->unlock();
    }
    auto other = open("PEOPLE.DBF", true);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->flock()) << "the unwritten batch keeps the file lock";
    other.reset();
    EXPECT_TRUE(table->flush());
    table->unlock();
    table.reset();
    EXPECT_EQ(namesInOrder(true), (std::vector<std::string>{"ANNA", "BERT", "CARL", "DORA", "EMIL"}));
}

TEST_F(TableFaultTest, AppendLeavesOldOrNewState)
{
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        failEachChange(shared,
                       [](Table& table) {
                           if (auto s = table.append(); !s)
                               return s;
                           if (auto s = table.fieldPut("NAME", FieldValue(std::string("BEA"))); !s)
                               return s;
                           return table.fieldPut("NOTE", FieldValue(std::string("new")));
                       },
                       kBefore, {"ANNA", "BEA", "BERT", "CARL"}, {"", "ANNA", "BERT", "CARL"});
    }
}

TEST_F(TableFaultTest, UpdateLeavesOldOrNewState)
{
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        failEachChange(shared,
                       [](Table& table) {
                           if (auto s = table.goTo(1); !s)
                               return s;
                           if (!table.rlock())
                               return rt::Status(rt::fail(rt::ErrorKind::Locked, "record lock refused"));
                           if (auto s = table.fieldPut("NAME", FieldValue(std::string("DORA"))); !s)
                               return s;
                           return table.fieldPut("NOTE",
                                                 FieldValue(std::string("a longer note than before")));
                       },
                       kBefore, {"BERT", "CARL", "DORA"});
    }
}

TEST_F(TableFaultTest, IndexChangeLeavesOldOrNewState)
{
    // A new tag in the structural index: the old tag keeps working either way.
    failEachChange(
        false,
        [](Table& table) {
            return table.orderCreate(OrderSpec{"UNAME", "UPPER(NAME)", "", false, false, {}});
        },
        kBefore, kBefore);
}

// The pack writes a new file and swaps it in: a failure at any step leaves the old files.
TEST_F(TableFaultTest, PackLeavesOldOrNewState)
{
    failEachChange(false,
                   [](Table& table) {
                       if (auto s = table.goTo(2); !s)
                           return s;
                       if (auto s = table.deleteRecord(); !s)
                           return s;
                       if (auto s = table.commit(); !s)
                           return s;
                       return table.pack();
                   },
                   kBefore, {"ANNA", "CARL"});
}

// A pack refused at its last step (the new table taking the name): the folder holds the
// same files with the same bytes as before, and the open table goes on with its records.
TEST_F(TableFaultTest, PackFailingAtTheSwapLeavesTheFolderAsItWas)
{
    // Fails the first rename to a name ending in "PEOPLE.DBF" (the new table taking the
    // name); putting the old one back is let through.
    struct FailFirstRename : rt::FaultInjector {
        bool failed = false;
        std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path& path) override
        {
            if (failed || op != rt::FileOp::Rename || path.filename() != "PEOPLE.DBF")
                return std::nullopt;
            failed = true;
            return rt::fail(rt::ErrorKind::IO, "injected");
        }
    };
    const auto folderContents = [this] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            files[entry.path().filename().string()] = readFile(entry.path());
        return files;
    };
    for (PackIndex mode : {PackIndex::Rebuild, PackIndex::Drop}) {
        SCOPED_TRACE(mode == PackIndex::Rebuild ? "rebuild" : "drop");
        makePeople();
        auto table = open("PEOPLE.DBF");
        ASSERT_TRUE(table);
        ASSERT_TRUE(table->goTo(2));
        ASSERT_TRUE(table->deleteRecord());
        ASSERT_TRUE(table->commit());
        const auto before = folderContents();
        rt::Status status;
        {
            FailFirstRename injector;
            rt::ScopedFaultInjector guard(injector);
            status = table->pack(mode);
            EXPECT_TRUE(injector.failed);
        }
        EXPECT_TRUE(status.is(rt::ErrorKind::IO)) << (status ? "success" : status.error());
        EXPECT_TRUE(folderContents() == before) << "files: " << folderContents().size();
        ASSERT_TRUE(table->goTo(3));
        EXPECT_EQ(trimmed(table->fieldGet("NOTE")), "third");
        EXPECT_EQ(table->lastRec(), 3u);
        ASSERT_TRUE(table->pack(mode));
        EXPECT_EQ(table->lastRec(), 2u);
        EXPECT_EQ(table->orderCount(), mode == PackIndex::Rebuild ? 1 : 0);
        table.reset();
        if (mode == PackIndex::Rebuild)
            EXPECT_EQ(namesInOrder(false), (std::vector<std::string>{"ANNA", "CARL"}));
        else
            EXPECT_FALSE(std::filesystem::exists(file("PEOPLE.CDX")));
        // Nothing of the pack is left beside the table.
        EXPECT_EQ(folderContents().size(), mode == PackIndex::Rebuild ? 3u : 2u);
    }
}

// The pack's swap cut at any of its renames. One rename the file system refuses: every move is
// taken back and the folder is as it was, byte for byte. A crash: the table's name holds the
// old table with its own memo and index files, or the packed table reading its own memo
// texts, or no table at all (its files lie under the backup names): never a table beside a
// memo file that is not its own.
TEST_F(TableFaultTest, APackSwapCutAtAnyRenameLeavesNoTableBesideAnotherTablesMemoFile)
{
    using velm::test::RenamesCut;
    const auto folderContents = [this] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            files[entry.path().filename().string()] = readFile(entry.path());
        return files;
    };
    // The names and memo texts of the table's records, read from its files.
    const auto rows = [this] {
        std::vector<std::string> read;
        auto table = open("PEOPLE.DBF", false, true, false);
        for (std::uint32_t recno = 1; table && recno <= table->lastRec(); ++recno) {
            EXPECT_TRUE(table->goTo(recno));
            read.push_back(trimmed(table->fieldGet("NAME")) + ":" + trimmed(table->fieldGet("NOTE")));
        }
        return read;
    };
    // Packs PEOPLE without BERT under `injector`; the folder's files before the pack.
    const auto packWithout2 = [&](PackIndex mode, rt::FaultInjector& injector) {
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder()))
            std::filesystem::remove(entry.path());
        makePeople();
        auto table = open("PEOPLE.DBF");
        EXPECT_TRUE(table && table->goTo(2) && table->deleteRecord() && table->commit());
        const auto before = folderContents();
        rt::ScopedFaultInjector guard(injector);
        const rt::Status packed = table->pack(mode);
        return std::pair{packed, before};
    };
    for (PackIndex mode : {PackIndex::Rebuild, PackIndex::Drop}) {
        RenamesCut counting(1000, RenamesCut::Cut::Crash);
        ASSERT_TRUE(packWithout2(mode, counting).first);
        ASSERT_EQ(rows(), (std::vector<std::string>{"ANNA:first", "CARL:third"}));
        for (RenamesCut::Cut cut : {RenamesCut::Cut::OneRefused, RenamesCut::Cut::Crash}) {
            for (int allowed = 0; allowed < counting.seen(); ++allowed) {
                SCOPED_TRACE(std::string(mode == PackIndex::Rebuild ? "rebuild" : "drop") +
                             (cut == RenamesCut::Cut::Crash ? ", crash" : ", refusal") + " after rename " +
                             std::to_string(allowed));
                RenamesCut injector(allowed, cut);
                const auto [packed, before] = packWithout2(mode, injector);
                EXPECT_FALSE(packed);
                const auto files = folderContents();
                if (cut == RenamesCut::Cut::OneRefused) {
                    EXPECT_TRUE(files == before) << "the table's files changed";
                    continue;
                }
                if (!files.count("PEOPLE.DBF")) {
                    EXPECT_NE(packed.error().find("Die bisherige Tabelle liegt unter \"" +
                                                  file("PEOPLE.DBF.1.old").string() + "\""),
                              std::string::npos)
                        << packed.error();
                    continue;
                }
                if (files.at("PEOPLE.DBF") == before.at("PEOPLE.DBF")) {
                    EXPECT_TRUE(files.count("PEOPLE.FPT") &&
                                files.at("PEOPLE.FPT") == before.at("PEOPLE.FPT"));
                    EXPECT_TRUE(files.count("PEOPLE.CDX") &&
                                files.at("PEOPLE.CDX") == before.at("PEOPLE.CDX"));
                    continue;
                }
                EXPECT_EQ(rows(), (std::vector<std::string>{"ANNA:first", "CARL:third"}));
            }
        }
    }
}

}  // namespace
}  // namespace velm::xbase::test
