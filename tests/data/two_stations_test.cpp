// Two processes on one data folder, as two PCs sharing it: one's record lock blocks the
// other's RLOCK, a pack while the other has the table open changes nothing, and stations
// making a missing table at the same time never wipe what another made or wrote.

#include "data/tarchiv.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/table.h"
#include "server_fixture.h"
#include "support/child_process.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace velm::test {
namespace {

// A second station in a child process: opens the participant archive, locks record 1 and
// holds both until told to end.
class OtherStation {
public:
    explicit OtherStation(const data::DataHost& host)
    {
        if (::pipe(ready_) != 0 || ::pipe(finish_) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            char byte = 0;
            data::TARCHIV archive(host);
            archive.GOTO(1);
            byte = archive.RLOCK() ? 'L' : 'F';
            (void)!::write(ready_[1], &byte, 1);
            (void)!::read(finish_[0], &byte, 1);
            ::_exit(0);
        }
        char byte = 0;
        (void)!::read(ready_[0], &byte, 1);
        locked_ = byte == 'L';
    }

    ~OtherStation() { end(); }

    bool locked() const { return locked_; }

    void end()
    {
        if (pid_ <= 0)
            return;
        const char byte = 'x';
        (void)!::write(finish_[1], &byte, 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        for (int fd : {ready_[0], ready_[1], finish_[0], finish_[1]})
            ::close(fd);
    }

private:
    pid_t pid_ = -1;
    int ready_[2]{};
    int finish_[2]{};
    bool locked_ = false;
};

class TwoStations : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        data::TARCHIV archive(host);
        for (const char* name : {"MUELLER", "AAL", "ZANDER"}) {
            ASSERT_TRUE(archive.APPEND());
            EXPECT_TRUE(archive.SUCHNAME(name));
            EXPECT_TRUE(archive.COMMIT());
        }
        archive.GOTO(2);
        ASSERT_TRUE(archive.RLOCK());
        ASSERT_TRUE(archive.DELETE());
        EXPECT_TRUE(archive.UNLOCK());
    }
};

TEST_F(TwoStations, OneStationsRecordLockBlocksTheOthersRlock)
{
    OtherStation other(host);
    ASSERT_TRUE(other.locked());

    data::TARCHIV archive(host);
    archive.GOTO(1);
    EXPECT_FALSE(archive.RLOCK());
    archive.GOTO(3);
    EXPECT_TRUE(archive.RLOCK());
    EXPECT_TRUE(archive.UNLOCK());

    other.end();
    archive.GOTO(1);
    EXPECT_TRUE(archive.RLOCK());
}

TEST_F(TwoStations, PackWhileTheOtherStationHasTheTableOpenChangesNothing)
{
    const auto table = dataFolder() / "QMARCHIV.DBF";
    const auto index = *dbs::findFile(dbs::indexPathFor(table));
    const std::string rows = fileBytes(table);
    const std::string tags = fileBytes(index);
    {
        OtherStation other(host);
        data::TARCHIV archive(host);
        archive.CLOSE();
        auto packed = archive.PACKDB();
        EXPECT_FALSE(packed);
        EXPECT_EQ(fileBytes(table), rows);
        EXPECT_EQ(fileBytes(index), tags);
    }

    // Alone, the pack removes the deleted record and the index file; the next open
    // rebuilds the tags over the packed rows.
    data::TARCHIV archive(host);
    archive.CLOSE();
    ASSERT_TRUE(archive.PACKDB());
    EXPECT_FALSE(dbs::findFile(dbs::indexPathFor(table)));
    data::TARCHIV reopened(host);
    EXPECT_EQ(reopened.LASTREC(), 2u);
    EXPECT_EQ(reopened.ORDERCOUNT(), 3);
    EXPECT_EQ(rt::AllTrim(reopened.SUCHNAME()), "MUELLER");
    reopened.SKIP(1);
    EXPECT_EQ(rt::AllTrim(reopened.SUCHNAME()), "ZANDER");
}

// Stations starting on a folder without the participant archive: each makes the table when
// it is missing, opens it and writes one record. Whoever makes it, every record survives.
TEST_F(ServerTest, StationsMakingTheSameMissingTableAtOnceLoseNoRecord)
{
    constexpr int kStations = 4;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove_all(dataFolder());
        std::filesystem::create_directories(dataFolder());
        Signal go;
        std::vector<pid_t> stations;
        for (int station = 0; station < kStations; ++station)
            stations.push_back(spawn([&, station] {
                if (!go.wait())
                    return 2;
                // A station that finds the index still being built by another tries again
                // later, as a user would: retrying at once keeps the table open shared all
                // the time and starves the station that builds the index. The waits grow
                // and differ per station, so that on a busy machine the stations do not
                // keep meeting each other in step.
                const auto giveUp = std::chrono::steady_clock::now() + kPatience;
                std::minstd_rand jitter(static_cast<unsigned>(station + 1));
                int waitMs = 5;
                std::string lastStatus;
                while (std::chrono::steady_clock::now() < giveUp) {
                    data::TARCHIV archive(host);
                    if (!archive.isOpen()) {
                        lastStatus = archive.STATUS();
                        archive.CLOSE();
                        std::this_thread::sleep_for(
                            std::chrono::milliseconds(waitMs + static_cast<int>(jitter() % waitMs)));
                        waitMs = std::min(waitMs * 2, 200);
                        continue;
                    }
                    if (!archive.APPEND())
                        return 3;
                    EXPECT_TRUE(archive.SUCHNAME("STATION" + std::to_string(station)));
                    EXPECT_TRUE(archive.COMMIT());
                    archive.CLOSE();
                    return 0;
                }
                std::fprintf(stderr, "station %d gave up: %s\n", station, lastStatus.c_str());
                return 1;
            }));
        for (int station = 0; station < kStations; ++station)
            go.send();
        for (pid_t station : stations)
            EXPECT_EQ(waitFor(station), 0);

        data::TARCHIV archive(host);
        ASSERT_TRUE(archive.isOpen()) << archive.STATUS();
        std::set<std::string> names;
        for (archive.GOTOP(); !archive.eof(); archive.SKIP(1))
            names.insert(rt::AllTrim(archive.SUCHNAME()));
        EXPECT_EQ(names.size(), static_cast<std::size_t>(kStations));
    }
}

// The step that makes a missing table, when another station has made it (with a record and
// its index) since the table was found missing: the other station's table stays untouched.
TEST_F(ServerTest, MakingATableAnotherStationJustMadeKeepsTheirs)
{
    const auto table = dataFolder() / "QMARCHIV.DBF";
    Signal made, done;
    const pid_t other = spawn([&] {
        data::TARCHIV archive(host);
        if (!archive.APPEND())
            return 3;
        EXPECT_TRUE(archive.SUCHNAME("THEIRS"));
        EXPECT_TRUE(archive.COMMIT());
        archive.CLOSE();
        made.send();
        return done.wait() ? 0 : 2;
    });
    ASSERT_TRUE(made.wait());
    const std::string rows = fileBytes(table);
    const std::string tags = fileBytes(*dbs::findFile(dbs::indexPathFor(table)));

    std::vector<xbase::FieldDef> fields;
    for (const auto& field : data::TARCHIV::LAYOUT().fields)
        fields.push_back({field.name, field.type, field.length, field.decimals});
    auto created = xbase::Table::createNew(table, fields, false);
    ASSERT_TRUE(created) << created.error();
    EXPECT_FALSE(*created);
    EXPECT_EQ(fileBytes(table), rows);
    EXPECT_EQ(fileBytes(*dbs::findFile(dbs::indexPathFor(table))), tags);
    done.send();
    EXPECT_EQ(waitFor(other), 0);
}

}  // namespace
}  // namespace velm::test
