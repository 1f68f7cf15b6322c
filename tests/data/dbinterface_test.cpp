// The event import's table holder: fresh scratch copies for the reader, the copies as the
// reader left them (with a freshly built exam index) for the import step, and CLOSEALL.

#include "data/dbinterface.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "server_fixture.h"

namespace velm::test {
namespace {

class ImportHolder : public ServerTest {
protected:
    // What the reader does: one event and two exams into the scratch copies.
    void fillAsTheReader(data::DBINTERFACE& holder, const char* event)
    {
        ASSERT_TRUE(holder.OVA->APPEND());
        EXPECT_TRUE(holder.OVA->VANUM(event));
        EXPECT_TRUE(holder.OVA->COMMIT());
        for (const char* number : {"002", "001"}) {
            ASSERT_TRUE(holder.OPRSTAMM->APPEND());
            EXPECT_TRUE(holder.OPRSTAMM->VANUM(event));
            EXPECT_TRUE(holder.OPRSTAMM->PRNUM(number));
            EXPECT_TRUE(holder.OPRSTAMM->COMMIT());
        }
    }
};

TEST_F(ImportHolder, FirstStageStartsFromEmptyCopiesAndLeavesTheDataFolderAlone)
{
    {
        data::ABZEICHENTYP types(host);
        for (const char* id : {"0000000200", "0000000100"}) {
            ASSERT_TRUE(types.APPEND());
            EXPECT_TRUE(types.ID(id));
            EXPECT_TRUE(types.UNLOCK());
        }
    }
    auto first = data::OPENDBINTERFACE(host, scratchFolder());
    ASSERT_TRUE(first.OVA && first.OVA->isOpen()) << first.OVA->STATUS();
    ASSERT_TRUE(first.OPRSTAMM && first.OPRSTAMM->isOpen()) << first.OPRSTAMM->STATUS();
    EXPECT_FALSE(first.OVA->isShared());
    EXPECT_EQ(first.OPRSTAMM->ORDERCOUNT(), 2);
    EXPECT_EQ(first.OABZTYP->ID(), "0000000100");
    EXPECT_TRUE(first.ONOFOL->isOpen());
    EXPECT_TRUE(first.OLVB->isOpen());
    EXPECT_EQ(first.OABZTYP->CDBFPATH(), dataFolder());
    fillAsTheReader(first, "S000000123");
    first.CLOSEALL();

    auto second = data::OPENDBINTERFACE(host, scratchFolder());
    EXPECT_EQ(second.OVA->LASTREC(), 0u);
    EXPECT_EQ(second.OPRSTAMM->LASTREC(), 0u);
    second.CLOSEALL();
    // The data folder never received the scratch copies.
    EXPECT_FALSE(dbs::findFile(dataFolder() / "QMSTAMM.DBF"));
    EXPECT_FALSE(dbs::findFile(dataFolder() / "APRSTAMM.DBF"));
}

// The copy of the last import cannot be removed: nothing is opened (its old rows would go
// into the new import), and the holder says why.
TEST_F(ImportHolder, ACopyOfTheLastImportThatCannotBeRemovedOpensNothing)
{
    auto reader = data::OPENDBINTERFACE(host, scratchFolder());
    fillAsTheReader(reader, "S000000123");
    reader.CLOSEALL();
    struct RefuseRemoval : rt::FaultInjector {
        std::optional<rt::Error> before(rt::FileOp op, const std::filesystem::path&) override
        {
            if (op == rt::FileOp::Remove)
                return rt::fail(rt::ErrorKind::IO, "injected");
            return std::nullopt;
        }
    } injector;
    data::DBINTERFACE again;
    {
        rt::ScopedFaultInjector guard(injector);
        again = data::OPENDBINTERFACE(host, scratchFolder());
    }
    EXPECT_FALSE(again.OVA);
    EXPECT_FALSE(again.OPRSTAMM);
    EXPECT_NE(again.failure.find(data::kOldCopyStaysText), std::string::npos) << again.failure;
    EXPECT_NE(rt::Upper(again.failure).find("QMSTAMM.DBF"), std::string::npos) << again.failure;
    EXPECT_TRUE(dbs::findFile(scratchFolder() / "Qmstamm.dbf"));
}

TEST_F(ImportHolder, ImportStageReadsTheCopiesInAFreshIndex)
{
    auto reader = data::OPENDBINTERFACE(host, scratchFolder());
    fillAsTheReader(reader, "S000000123");
    reader.CLOSEALL();
    // A stale index: one built over an empty table of the same layout.
    const auto emptyFolder = root() / "empty";
    std::filesystem::create_directories(emptyFolder);
    ASSERT_TRUE(dbs::ensureTable(emptyFolder / "AprStamm.dbf", data::PRSTAMM::LAYOUT()));
    const auto staleIndex = *dbs::findFile(dbs::indexPathFor(emptyFolder / "AprStamm.dbf"));
    const auto scratchIndex = *dbs::findFile(dbs::indexPathFor(scratchFolder() / "AprStamm.dbf"));
    std::filesystem::copy_file(staleIndex, scratchIndex, std::filesystem::copy_options::overwrite_existing);

    auto import = data::OPENDBINTERFACEIMPORT(scratchFolder());
    ASSERT_TRUE(import.OVA->isOpen()) << import.OVA->STATUS();
    EXPECT_FALSE(import.OABZTYP);
    EXPECT_FALSE(import.ONOFOL);
    EXPECT_FALSE(import.OLVB);
    EXPECT_EQ(rt::AllTrim(import.OVA->VANUM()), "S000000123");
    import.OPRSTAMM->SETORDER(2);
    import.OPRSTAMM->GOTOP();
    EXPECT_EQ(import.OPRSTAMM->PRNUM(), "001");
    import.OPRSTAMM->SKIP(1);
    EXPECT_EQ(import.OPRSTAMM->PRNUM(), "002");
    import.CLOSEALL();
    EXPECT_FALSE(import.OVA);
    EXPECT_FALSE(import.OPRSTAMM);
    import.CLOSEALL();  // a second CLOSEALL finds nothing to close
}

TEST_F(ImportHolder, ImportStageWithoutAReaderRunCreatesEmptyCopies)
{
    auto import = data::OPENDBINTERFACEIMPORT(scratchFolder());
    ASSERT_TRUE(import.OVA->isOpen()) << import.OVA->STATUS();
    EXPECT_EQ(import.OVA->LASTREC(), 0u);
    EXPECT_EQ(import.OPRSTAMM->LASTREC(), 0u);
}

}  // namespace
}  // namespace velm::test
