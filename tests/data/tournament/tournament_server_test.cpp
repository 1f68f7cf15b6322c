// The tournament servers' constructors: each server of the event, master-data and
// competition tables opened with no arguments, a file name, a file spec and the share flag
// false, against a table of the classes written from their descriptions; a missing table and a refused event
// number leave a closed server whose POSTINIT still ran.

#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_access.h"
#include "data/tournament/table_creation.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/ascii_case.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace velm::data::tournament {
namespace {

constexpr const char* kTournamentServerEvent = "S000000001";

struct ExpectedServerFields {
    std::string className;
    std::string literal;
    bool perEvent = false;
    std::string folder;
    bool orderOne = false;
    bool designer = false;
    bool automaticLocks = false;
};

std::map<std::string, ExpectedServerFields> readFieldExpectations()
{
    std::ifstream in(std::string(VELM_TOURNAMENT_FIXTURES) + "/server_constructors.txt");
    std::map<std::string, ExpectedServerFields> servers;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        ExpectedServerFields server;
        std::string perEvent, orderOne, kind, base;
        words >> server.className >> server.literal >> perEvent >> server.folder >> orderOne >> kind >> base;
        server.perEvent = perEvent == "yes";
        server.orderOne = orderOne == "yes";
        server.designer = kind == "designer";
        server.automaticLocks = base == "dbserver";
        servers[server.className] = server;
    }
    return servers;
}

enum class Call { NoArguments, FileName, FileSpec, Exclusive };

const char* callName(Call call)
{
    switch (call) {
    case Call::NoArguments: return "no arguments";
    case Call::FileName: return "a file name";
    case Call::FileSpec: return "a file spec";
    case Call::Exclusive: return "share false";
    }
    return "";
}

// Copies the table file and its index file into `target`.
void copyTable(const std::filesystem::path& table, const std::filesystem::path& target)
{
    std::filesystem::create_directories(target);
    for (const auto& entry : std::filesystem::directory_iterator(table.parent_path()))
        if (rt::equalsNoCaseAscii(entry.path().stem().string(), table.stem().string()))
            std::filesystem::copy_file(entry.path(), target / entry.path().filename());
}

class TournamentServerTest : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        std::filesystem::create_directories(dataFolder());
        std::filesystem::create_directories(scratchFolder());
    }

    std::filesystem::path folderFor(const ExpectedServerFields& expected) const
    {
        return expected.folder == "scratch" ? scratchFolder() : dataFolder();
    }

    FixedDataHost host_{dataFolder(), kTournamentServerEvent};
};

TEST_F(TournamentServerTest, EveryServerOpensItsFileAsItsDescriptionSays)
{
    for (const auto& [className, expected] : readFieldExpectations()) {
        SCOPED_TRACE(className);
        const TournamentTable* declared = findTable(className);
        ASSERT_NE(declared, nullptr) << className << " is not declared";
        const TournamentTable& table = *declared;
        EXPECT_EQ(table.designer != nullptr, expected.designer);
        const std::string fileName =
            (expected.perEvent ? std::string(kTournamentServerEvent) : std::string()) + expected.literal;
        const std::filesystem::path folder = folderFor(expected);
        ASSERT_TRUE(createFromLayout(table, folder, kTournamentServerEvent));
        const std::filesystem::path own = *dbs::findFile(folder / fileName);
        const std::filesystem::path elsewhere = root() / "elsewhere" / className;
        copyTable(own, elsewhere);
        const std::filesystem::path copy = elsewhere / own.filename();

        for (Call call : {Call::NoArguments, Call::FileName, Call::FileSpec, Call::Exclusive}) {
            SCOPED_TRACE(callName(call));
            OpenArgs args;
            if (call == Call::FileName)
                args = OpenArgs::named(copy.string());
            if (call == Call::FileSpec)
                args = OpenArgs::named(rt::FileSpec(copy));
            if (call == Call::Exclusive)
                args.shared = false;

            TournamentServer server(table, host_, args);
            ASSERT_TRUE(server.isOpen()) << server.STATUS();
            const bool named = call == Call::FileName || call == Call::FileSpec;
            EXPECT_EQ(server.CDBFPATH(), named ? elsewhere : folder);
            EXPECT_TRUE(rt::equalsNoCaseAscii(server.CNAME(), fileName)) << server.CNAME();
            EXPECT_EQ(server.isShared(), call != Call::Exclusive);
            // The copy elsewhere has the same files beside it as the table's own folder.
            EXPECT_EQ(server.ORDERNUMBER(), expected.orderOne ? 1 : 0);
            EXPECT_EQ(server.CONCURRENCYCONTROL(), expected.automaticLocks ? dbs::ccOptimistic : dbs::ccNone);
            EXPECT_EQ(server.HYPERLABEL().name, table.className);
        }
    }
}

TEST_F(TournamentServerTest, TheEventSettingsCopyOpensFromTheScratchFolderReadWrite)
{
    const TournamentTable& vaa = *findTable("VAA");
    ASSERT_TRUE(createFromLayout(vaa, dataFolder(), kTournamentServerEvent));
    copyTable(*dbs::findFile(dataFolder() / "VAA.DBF"), scratchFolder() / "copy");
    std::filesystem::rename(scratchFolder() / "copy" / "VAA.DBF", scratchFolder() / "vaa.dbf");

    TournamentServer copy(vaa, host_, OpenArgs::named("c:\\temp\\vaa.dbf"));
    ASSERT_TRUE(copy.isOpen()) << copy.STATUS();
    EXPECT_EQ(copy.CDBFPATH(), rt::scratchFolder());
    EXPECT_EQ(copy.CNAME(), "vaa.dbf");
    EXPECT_TRUE(copy.isShared());
    ASSERT_TRUE(copy.APPEND());
    EXPECT_TRUE(copy.COMMIT()) << copy.STATUS();

    TournamentServer own(vaa, host_);
    ASSERT_TRUE(own.isOpen()) << own.STATUS();
    EXPECT_EQ(own.CDBFPATH(), dataFolder());
    EXPECT_EQ(own.LASTREC(), 0u);
}

TEST_F(TournamentServerTest, TheCallersReadOnlyFlagAndDriverListReachTheOpen)
{
    const TournamentTable& pr = *findTable("PR");
    ASSERT_TRUE(createIfMissing(pr, dataFolder(), kTournamentServerEvent));
    struct Case {
        const char* what;
        std::optional<bool> readOnly;
        std::vector<std::string> driver;
        bool opens;
        bool writes;
    };
    const Case cases[] = {
        {"defaults", std::nullopt, {}, true, true},
        {"read-only", true, {}, true, false},
        {"a list whose first known driver is DBFCDX", false, {"ADS", "DBFCDX"}, true, true},
        {"a list naming no known driver", std::nullopt, {"ADS"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenArgs args;
        args.readOnly = c.readOnly;
        args.driver = c.driver;
        TournamentServer server(pr, host_, args);
        EXPECT_EQ(server.isOpen(), c.opens) << server.STATUS();
        EXPECT_EQ(server.APPEND(), c.writes);
    }
}

int postInits = 0;
void countPostInit(TableServer&)
{
    ++postInits;
}

TEST_F(TournamentServerTest, AMissingTableOrARefusedEventNumberLeavesAClosedServerAfterPostInit)
{
    struct Case {
        const char* what;
        std::string eventNumber;
        rt::ErrorKind kind;
    };
    const Case cases[] = {
        {"missing table", kTournamentServerEvent, rt::ErrorKind::NotFound},
        {"empty event number", "", rt::ErrorKind::Invalid},
        {"short event number", "S00000001", rt::ErrorKind::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (TournamentTable table : tournamentTables()) {
            // Tables that create themselves (or anew at every open) are never missing.
            if (table.creation == TableCreation::OwnServer || table.creation == TableCreation::Anew ||
                table.folder == TableFolder::Program ||
                (c.kind == rt::ErrorKind::Invalid && table.rule != FileRule::PerEvent))
                continue;
            SCOPED_TRACE(table.className);
            table.flags.POSTINIT = &countPostInit;
            postInits = 0;
            FixedDataHost host(dataFolder(), c.eventNumber);
            TournamentServer server(table, host);
            EXPECT_FALSE(server.isOpen());
            EXPECT_EQ(server.statusKind(), c.kind) << server.STATUS();
            EXPECT_EQ(postInits, 1);
            if (c.kind == rt::ErrorKind::Invalid) {
                EXPECT_EQ(server.STATUS(), kInvalidEventNumberMessage);
            }
            EXPECT_EQ(dbs::asText(server.FIELDGET(1)), "");
            EXPECT_FALSE(server.FIELDPUT(1, dbs::FieldValue(std::string("x"))));
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dataFolder()));
}

// Every table is found in its folder as its open finds it, whatever the case of the file
// another program or a copy from Windows gave it, and not found once it is gone; two classes
// that open one file name it alike.
TEST_F(TournamentServerTest, EveryTableIsFoundInItsFolderInEitherCase)
{
    auto fold = [](std::string name, bool upper) {
        for (char& c : name)
            c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                        : std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    for (const TournamentTable& table : tournamentTables()) {
        if (table.folder == TableFolder::Program || table.rule == FileRule::PerLocale)
            continue;
        SCOPED_TRACE(table.className);
        const std::filesystem::path folder = table.folder == TableFolder::Scratch ? scratchFolder() : dataFolder();
        const std::string name = *fileNameFor(table, kTournamentServerEvent);
        for (const bool upper : {true, false}) {
            const std::filesystem::path file = folder / fold(name, upper);
            std::ofstream(file) << "x";
            EXPECT_TRUE(isInFolder(table, host_)) << file;
            std::filesystem::remove(file);
            EXPECT_FALSE(isInFolder(table, host_)) << file;
        }
    }
    std::map<std::string, std::string> named;  // folder and upper-case name -> the name given
    for (const TournamentTable& table : tournamentTables()) {
        const std::string name = *fileNameFor(table, kTournamentServerEvent, "DE");
        const auto given =
            named.emplace(std::to_string(static_cast<int>(table.folder)) + fold(name, true), name).first;
        EXPECT_EQ(given->second, name) << table.className << " names a file another class names otherwise";
    }
}

}  // namespace
}  // namespace velm::data::tournament
