// The OS gateway: error kinds of files and locks, sync of written handles only, and the
// safe replace under every injected failure.

#include "platform/runtime/file_system.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/os_file.h"
#include "support/fault_plan.h"
#include "support/temp_folders.h"
#include "support/without_file_overrides.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>

namespace velm::rt {
namespace {

namespace fs = std::filesystem;
using velm::test::FaultPlan;
using velm::test::TempDir;

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeGatewayFile(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

TEST(OsFileTest, FailuresCarryTheirKind)
{
    TempDir folder;
    EXPECT_TRUE(OsFile::open(folder / "missing.dbf", OpenMode::ReadOnly).is(ErrorKind::NotFound));

    writeGatewayFile(folder / "short.dbf", "abc");
    auto file = OsFile::open(folder / "short.dbf", OpenMode::ReadWrite);
    ASSERT_TRUE(file) << file.error();
    char buffer[8];
    auto partial = file->readAt(1, buffer, sizeof buffer);
    ASSERT_TRUE(partial);
    EXPECT_EQ(*partial, 2u);
    EXPECT_TRUE(file->readExact(0, buffer, 4).is(ErrorKind::Damaged));
    EXPECT_TRUE(OsFile::createNew(folder / "short.dbf").is(ErrorKind::InUse));

    // Two handles of one process exclude each other like two stations.
    auto other = OsFile::open(folder / "short.dbf", OpenMode::ReadWrite);
    ASSERT_TRUE(other);
    ASSERT_TRUE(file->lock(100, 1, true));
    EXPECT_TRUE(other->lock(100, 1, false).is(ErrorKind::Locked));
    auto held = other->isLockedByOther(100, 1, false);
    ASSERT_TRUE(held);
    EXPECT_TRUE(*held);
    file->unlock(100, 1);
    EXPECT_TRUE(other->lock(100, 1, false));

    ASSERT_TRUE(file->lockWhole(false));
    EXPECT_TRUE(other->lockWhole(false));
    EXPECT_TRUE(other->lockWhole(true).is(ErrorKind::InUse));
}

// The system errors a user meets on a data folder reach the message in German, and the
// error number stays with the error through a wrapping message.
TEST(OsErrorTest, SystemErrorsReadInGerman)
{
    const struct {
        int error;
        const char* text;
        ErrorKind kind;
    } cases[] = {
        {EACCES, "keine Berechtigung (Zugriff verweigert)", ErrorKind::ReadOnly},
        {ENOSPC, "kein Speicherplatz mehr auf dem Datentr\xE4ger", ErrorKind::IO},
        {EROFS, "der Datentr\xE4ger ist schreibgesch\xFCtzt", ErrorKind::ReadOnly},
        {ENOENT, "Datei oder Ordner nicht vorhanden", ErrorKind::NotFound},
        {EAGAIN, "von einem anderen Programm gesperrt", ErrorKind::Locked},
        {EXDEV, "Systemfehler 18", ErrorKind::IO},
    };
    for (const auto& c : cases) {
        const Error error = osError("Anlegen", "/daten/A.DBF", c.error);
        EXPECT_EQ(error.message, std::string("Anlegen von \"/daten/A.DBF\" nicht m\xF6glich: ") + c.text);
        EXPECT_EQ(error.kind, c.kind) << c.text;
        EXPECT_EQ(reasonText(failAs(error, "A.DBF: " + error.message)), c.text);
        EXPECT_EQ(systemErrorText(std::error_code(c.error, std::generic_category())), c.text);
    }
    EXPECT_EQ(reasonText(fail(ErrorKind::Locked, "record lock")), "gesperrt");

    TempDir folder;
    auto opened = OsFile::open(folder / "missing.dbf", OpenMode::ReadOnly);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.failure().systemError, ENOENT);
    EXPECT_EQ(opened.error().find("Cannot"), std::string::npos) << opened.error();
}

TEST(OsFileTest, SyncsOnlyWhatTheHandleWrote)
{
    TempDir folder;
    writeGatewayFile(folder / "data.dbf", "0123456789");
    auto file = OsFile::open(folder / "data.dbf", OpenMode::ReadWrite);
    ASSERT_TRUE(file);
    FaultPlan plan;
    ScopedFaultInjector guard(plan);
    plan.failEvery(FileOp::Sync, "");

    char buffer[4];
    ASSERT_TRUE(file->readExact(0, buffer, sizeof buffer));
    EXPECT_TRUE(file->sync());  // nothing written: no sync, nothing to fail
    EXPECT_FALSE(plan.failed());

    ASSERT_TRUE(file->writeAt(2, "xy", 2));
    EXPECT_TRUE(file->sync().is(ErrorKind::IO));
    EXPECT_TRUE(file->unsynced());  // still owed: the next sync tries again
}

// A swap whose undo fails too stops undoing there, so that the old table is not put back
// beside the new memo file, and says in German where the old files lie.
TEST(SwapFilesTest, AnUndoThatFailsLeavesTheOldTableAsideAndNamesWhereItsFilesLie)
{
    TempDir folder;
    writeGatewayFile(folder / "T.DBF", "old table");
    writeGatewayFile(folder / "T.FPT", "old memo");
    writeGatewayFile(folder / "N.DBF", "new table");
    writeGatewayFile(folder / "N.FPT", "new memo");
    // The old files move aside and the new memo file takes its name; the new table's rename
    // and every later one (the undo) are refused.
    struct LaterRenamesRefused : FaultInjector {
        int renames = 0;
        std::optional<Error> before(FileOp op, const fs::path& path) override
        {
            if (op != FileOp::Rename || ++renames <= 3)
                return std::nullopt;
            return osError("Umbenennen in", path, EACCES);
        }
    } refused;
    Status swapped;
    {
        ScopedFaultInjector installed(refused);
        swapped = swapFiles({{folder / "T.DBF", folder / "N.DBF", folder / "T.BAK"},
                             {folder / "T.FPT", folder / "N.FPT", folder / "T.FPT.BAK"}});
    }
    ASSERT_FALSE(swapped);
    EXPECT_FALSE(fs::exists(folder / "T.DBF")) << "the old table stands beside the new memo file";
    EXPECT_EQ(contentOf(folder / "T.BAK"), "old table");
    EXPECT_EQ(contentOf(folder / "T.FPT.BAK"), "old memo");
    EXPECT_NE(swapped.error().find(" Die bisherige Tabelle liegt unter \"" + (folder / "T.BAK").string() +
                                   "\" (T.FPT unter \"" + (folder / "T.FPT.BAK").string() +
                                   "\") und kann nicht zur\xFC"
                                   "ckbenannt werden: "),
              std::string::npos)
        << swapped.error();
}

class SafeReplaceTest : public ::testing::Test {
protected:
    fs::path target() const { return folder_ / "Velm.ini"; }
    // Names in the folder besides the target (left-over temporary files).
    std::vector<std::string> strays() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            if (entry.path() != target())
                names.push_back(entry.path().filename().string());
        return names;
    }

    TempDir folder_;
};

TEST_F(SafeReplaceTest, EveryFailedStepLeavesTheOldFileAndReportsIt)
{
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 20) << "the replace never ran through";
        writeGatewayFile(target(), "[old]\n");
        FaultPlan plan;
        Status status;
        {
            ScopedFaultInjector guard(plan);
            plan.failChangeNumber(n);
            status = replaceFile(target(), "[new]\n");
        }
        if (!plan.failed()) {
            ASSERT_TRUE(status) << status.error();
            EXPECT_EQ(contentOf(target()), "[new]\n");
            EXPECT_TRUE(strays().empty());
            break;
        }
        SCOPED_TRACE("failing change " + std::to_string(n));
        EXPECT_TRUE(status.is(ErrorKind::IO)) << (status ? "success" : status.error());
        // The message names the file to be written, never the temporary file beside it.
        EXPECT_EQ(status.error().find("/." + target().filename().string() + "."), std::string::npos)
            << status.error();
        // The folder sync fails after the rename: the new file is already in place.
        const std::string content = contentOf(target());
        EXPECT_TRUE(content == "[old]\n" || content == "[new]\n") << content;
        EXPECT_TRUE(strays().empty()) << strays().front();
    }
}

TEST_F(SafeReplaceTest, ACrashBeforeTheRenameKeepsTheOldFile)
{
    writeGatewayFile(target(), "[old]\n");
    FaultPlan plan;
    {
        ScopedFaultInjector guard(plan);
        plan.failEvery(FileOp::Rename, "");
        EXPECT_FALSE(replaceFile(target(), "[new]\n"));
        plan.dropUnsyncedData();
    }
    EXPECT_EQ(contentOf(target()), "[old]\n");
    EXPECT_TRUE(strays().empty());
}

TEST_F(SafeReplaceTest, KeepsThePermissionsOfTheReplacedFile)
{
    writeGatewayFile(target(), "[old]\n");
    fs::permissions(target(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    ASSERT_TRUE(replaceFile(target(), "[new]\n"));
    EXPECT_EQ(fs::status(target()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const fs::path fresh = folder_ / "fresh.ini";
    ASSERT_TRUE(replaceFile(fresh, "x", ReplaceOptions{0600}));
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A checked copy is read back from the medium: one that does not hold what was written is
// an error naming both files, and no copy stays; neither does one whose write failed.
TEST(CheckedCopyTest, ACopyIsReadBackAndAFaultyOneRemoved)
{
    TempDir folder;
    const std::string content(3 << 20, 'a');  // more than one chunk
    writeGatewayFile(folder / "T.DBF", content + "end");
    ASSERT_TRUE(copyFileChecked(folder / "T.DBF", folder / "T.DBF.1.bak"));
    EXPECT_EQ(contentOf(folder / "T.DBF.1.bak"), content + "end");
    EXPECT_TRUE(copyFileChecked(folder / "T.DBF", folder / "T.DBF.1.bak").is(ErrorKind::InUse))
        << "an existing file is never written over";

    FaultPlan medium;
    medium.spoilAfterSync(".2.bak");
    Status spoiled;
    {
        ScopedFaultInjector guard(medium);
        spoiled = copyFileChecked(folder / "T.DBF", folder / "T.DBF.2.bak");
    }
    ASSERT_TRUE(medium.spoiled());
    ASSERT_FALSE(spoiled);
    EXPECT_EQ(spoiled.error(), "Die Kopie \"" + (folder / "T.DBF.2.bak").string() + "\" stimmt nicht mit \"" +
                                   (folder / "T.DBF").string() +
                                   "\" \xFC" "berein: der Datentr\xE4ger hat sie nicht so gespeichert, wie sie "
                                   "geschrieben wurde");
    EXPECT_FALSE(fs::exists(folder / "T.DBF.2.bak"));

    FaultPlan full;
    Status failed;
    {
        ScopedFaultInjector guard(full);
        full.failEvery(FileOp::Write, ".3.bak", ENOSPC);
        failed = copyFileChecked(folder / "T.DBF", folder / "T.DBF.3.bak");
    }
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().systemError, ENOSPC);
    EXPECT_FALSE(fs::exists(folder / "T.DBF.3.bak"));
}

// The mapping shows what another handle writes, word by word as the file stores it; the
// test hook can refuse it like any other call.
TEST(OsFileTest, SharedMappingFollowsWritesOfOtherHandles)
{
    TempDir folder;
    writeGatewayFile(folder / "index.cdx", std::string(1024, '\0'));
    auto reader = OsFile::open(folder / "index.cdx", OpenMode::ReadOnly);
    auto writer = OsFile::open(folder / "index.cdx", OpenMode::ReadWrite);
    ASSERT_TRUE(reader && writer);
    EXPECT_TRUE(reader->onLocalFileSystem()) << "temporary folders lie on a local file system here";
    auto view = reader->mapShared(0, 512);
    ASSERT_TRUE(view) << view.error();
    EXPECT_EQ(view->loadWord(8), 0u);
    const unsigned char counter[4] = {0, 0, 0, 7};
    ASSERT_TRUE(writer->writeAt(8, counter, 4));
    unsigned char seen[4];
    const std::uint32_t word = view->loadWord(8).value();
    std::memcpy(seen, &word, 4);
    EXPECT_EQ(std::memcmp(seen, counter, 4), 0);

    OsMapping moved = std::move(*view);
    EXPECT_TRUE(moved.valid());
    EXPECT_FALSE(view->valid());

    FaultPlan plan;
    plan.failEvery(FileOp::Map, "");
    plan.failEvery(FileOp::QueryFileSystem, "");
    ScopedFaultInjector installed(plan);
    EXPECT_TRUE(reader->mapShared(0, 512).is(ErrorKind::IO));
    EXPECT_FALSE(reader->onLocalFileSystem()) << "a question that fails answers \"not local\"";
}

// Another program cutting the file to nothing leaves the mapped page without backing: a
// load then answers "gone" instead of ending the process with SIGBUS, and loads on a
// file that is there again work as before.
TEST(OsFileTest, SharedMappingOfAFileCutToNothingAnswersGone)
{
    TempDir folder;
    writeGatewayFile(folder / "index.cdx", std::string(1024, '\x01'));
    auto reader = OsFile::open(folder / "index.cdx", OpenMode::ReadOnly);
    ASSERT_TRUE(reader);
    auto view = reader->mapShared(0, 512);
    ASSERT_TRUE(view) << view.error();
    EXPECT_EQ(view->loadWord(8), 0x01010101u);

    std::filesystem::resize_file(folder / "index.cdx", 0);
    EXPECT_EQ(view->loadWord(8), std::nullopt);
    EXPECT_EQ(view->loadWord(4), std::nullopt) << "a second fault is caught as well";

    writeGatewayFile(folder / "index.cdx", std::string(1024, '\x02'));
    EXPECT_EQ(view->loadWord(8), 0x02020202u);
}

// A write through a writable mapping is what another handle reads from the file at once,
// a word at a multiple of four whole; it counts as a write (injected faults, sync), is
// refused outside the mapping or on a read-only one, and answers an error instead of
// SIGBUS when another program cut the file to nothing.
TEST(OsFileTest, WritesThroughAWritableMappingReachTheFile)
{
    TempDir folder;
    std::ofstream(folder / "table.dbf", std::ios::binary) << std::string(100, '\x01');
    auto writer = OsFile::open(folder / "table.dbf", OpenMode::ReadWrite);
    auto reader = OsFile::open(folder / "table.dbf", OpenMode::ReadOnly);
    ASSERT_TRUE(writer && reader);
    auto view = writer->mapShared(0, 32, true);
    ASSERT_TRUE(view) << view.error();
    EXPECT_TRUE(reader->mapShared(0, 32, true).is(ErrorKind::ReadOnly));

    const unsigned char bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(writer->writeMapped(*view, 1, bytes, sizeof bytes));
    EXPECT_TRUE(writer->unsynced());
    unsigned char seen[8];
    ASSERT_TRUE(reader->readExact(0, seen, sizeof seen));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(seen), 8), std::string("\x01\x01\x02\x03\x04\x05\x06\x07", 8));
    EXPECT_TRUE(writer->sync());
    EXPECT_FALSE(writer->unsynced());

    auto readOnlyView = reader->mapShared(0, 32);
    ASSERT_TRUE(readOnlyView);
    for (auto [offset, size] : {std::pair<std::uint64_t, std::size_t>{30, 4}, {40, 1}})
        EXPECT_TRUE(writer->writeMapped(*view, offset, bytes, size).is(ErrorKind::Invalid)) << offset;
    EXPECT_TRUE(writer->writeMapped(*readOnlyView, 4, bytes, 4).is(ErrorKind::Invalid));
    {
        FaultPlan plan;
        plan.failEvery(FileOp::Write, "");
        ScopedFaultInjector installed(plan);
        EXPECT_TRUE(writer->writeMapped(*view, 4, bytes, 4).is(ErrorKind::IO));
    }
    ASSERT_TRUE(reader->readExact(4, seen, 4));
    EXPECT_EQ(seen[0], 4) << "the refused write changed nothing";

    std::filesystem::resize_file(folder / "table.dbf", 0);
    EXPECT_TRUE(writer->writeMapped(*view, 4, bytes, 4).is(ErrorKind::IO));
}

TEST(FolderLockTest, ExcludesAnotherHolder)
{
    TempDir folder;
    auto lock = FolderLock::acquire(folder.path());
    ASSERT_TRUE(lock) << lock.error();
    auto other = OsFile::openFolder(folder.path());
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->lockWhole(true).is(ErrorKind::InUse));
}

}  // namespace
}  // namespace velm::rt

namespace velm::rt {
namespace {

// A file that may not be written is not replaced, though a rename over it needs only the
// right to write its folder: the writers that put a new file in its place (replaceFile,
// replaceWith) ask mayReplace first, which refuses it naming the file and the reason, and
// the file keeps its bytes and its mode. Root runs without its overrides of file modes, so
// the kernel answers by the mode as it would for an office's user.
TEST(WriteProtectedTarget, IsRefusedByEveryReplaceAndLeftAsItWas)
{
    TempDir folder;
    struct Case {
        const char* what;
        std::function<Status(const fs::path&)> write;
    };
    const fs::path finished = folder / "finished.tmp";
    const Case writers[] = {
        {"replaceFile", [](const fs::path& target) { return replaceFile(target, "[new]\n"); }},
        {"replaceWith",
         [&](const fs::path& target) {
             writeGatewayFile(finished, "[new]\n");
             return replaceWith(finished, target);
         }},
        {"mayReplace", [](const fs::path& target) { return mayReplace(target); }},
    };
    struct Target {
        const char* what;
        fs::perms mode;
        bool replaced;
    };
    using P = fs::perms;
    const Target targets[] = {
        {"mode 444", P::owner_read | P::group_read | P::others_read, false},
        {"mode 400", P::owner_read, false},
        {"mode 644", P::owner_read | P::owner_write | P::group_read | P::others_read, true},
        {"mode 200 (written, not read)", P::owner_write, true},
    };
    for (const Case& writer : writers) {
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(writer.what) + ", " + target.what);
            const fs::path file = folder / "R\xC3\xBC" "ckmeldung.xml";
            fs::remove(file);
            writeGatewayFile(file, "[old]\n");
            fs::permissions(file, target.mode, fs::perm_options::replace);
            Status status;
            {
                test::WithoutFileOverrides asUser;
                status = writer.write(file);
            }
            const bool probe = std::string_view(writer.what) == "mayReplace";
            if (target.replaced) {
                EXPECT_TRUE(status) << status.error();
                fs::permissions(file, P::owner_all, fs::perm_options::add);
                EXPECT_EQ(contentOf(file), probe ? "[old]\n" : "[new]\n");
            } else {
                ASSERT_FALSE(status);
                EXPECT_TRUE(status.is(ErrorKind::ReadOnly));
                EXPECT_EQ(status.error(), "\xDC" "berschreiben von \"" + file.string() +
                                              "\" nicht m\xF6glich: keine Berechtigung (Zugriff verweigert)");
                EXPECT_EQ(fs::status(file).permissions(), target.mode);
                EXPECT_EQ(contentOf(file), "[old]\n");
            }
            fs::remove(finished);
            for (const auto& entry : fs::directory_iterator(folder.path()))
                EXPECT_EQ(entry.path(), file) << "a temporary file stays";
        }
    }
    // A folder where the file should go is refused too, as root.
    fs::create_directory(folder / "Ordner.xml");
    const Status intoFolder = replaceFile(folder / "Ordner.xml", "x");
    EXPECT_EQ(intoFolder.error(), "\xDC" "berschreiben von \"" + (folder / "Ordner.xml").string() +
                                      "\" nicht m\xF6glich: der Name bezeichnet einen Ordner");
}

}  // namespace
}  // namespace velm::rt
