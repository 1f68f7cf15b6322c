// Exact figures in N fields: written as the field's digits and read back from them, with
// the refusals that leave the record as it was.
#include "platform/dbserver/decimal_field.h"

#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/settings.h"
#include "support/temp_folders.h"

#include <fstream>
#include <iterator>

namespace velm::test {
namespace {

using dbs::DbServer;
using rt::Decimal;

// The order and widths of the fields matter to the tests below, which find a field in the raw file
// by adding up the widths before it.
const dbs::TableLayout& amountLayout()
{
    static const dbs::TableLayout layout{
        "AMOUNT.DBF",
        {{"NAME", 'C', 10, 0}, {"BAR", 'N', 10, 2}, {"EURO", 'N', 19, 6}, {"NDATA", 'N', 12, 3}},
        {{"NAME", "NAME"}},
    };
    return layout;
}

class DecimalField : public IsolatedFolders {
protected:
    // The base class runs first because path() needs its data folder. The one record gets only a
    // NAME, so BAR, EURO and NDATA stay blank for the test that reads a blank field.
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        ASSERT_TRUE(dbs::ensureTable(path(), amountLayout()));
        DbServer table(spec());
        ASSERT_TRUE(table.APPEND()) << table.STATUS();
        EXPECT_TRUE(table.FIELDPUT("NAME", std::string("Muster")));
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }

    std::filesystem::path path() const { return dataFolder() / "AMOUNT.DBF"; }
    // Shared use lets a test open the table a second time while the first server is still open.
    dbs::OpenSpec spec() const { return {path(), true, false}; }

    // Reads past the server to check what is stored. Binary mode keeps line-end translation from
    // shifting the byte positions.
    std::string fileBytes() const
    {
        std::ifstream in(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(DecimalField, WritesTheDigitsOfEachScaleAndReadsThemBackExactly)
{
    {
        DbServer table(spec());
        table.GOTOP();
        ASSERT_TRUE(table.RLOCK());
        // The parser takes a comma as the decimal sign too, but the field is written with a point.
        ASSERT_TRUE(dbs::putDecimal(table, "BAR", *Decimal::parse("-12,50")).ok());
        ASSERT_TRUE(dbs::putDecimal(table, "EURO", *Decimal::parse("1.955830")).ok());
        // Rounded half away from zero to the field's decimals.
        ASSERT_TRUE(dbs::putDecimal(table, "NDATA", *Decimal::parse("2.0005")).ok());
        EXPECT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
    }
    const std::string bytes = fileBytes();
    // Figures stand right-aligned and blank-filled: -12.50 has 6 characters after 4 blanks,
    // 1.955830 has 8 after 11, and 2.001 has 5 after 7. One search over all three also shows that
    // they lie side by side.
    EXPECT_NE(bytes.find("    -12.50           1.955830       2.001"), std::string::npos);

    DbServer table(spec());
    table.GOTOP();
    EXPECT_EQ(dbs::getDecimal(table, "BAR")->toString(), "-12.50");
    EXPECT_EQ(dbs::getDecimal(table, "EURO")->toString(), "1.955830");
    EXPECT_EQ(dbs::getDecimal(table, "NDATA")->toString(), "2.001");
}

TEST_F(DecimalField, ABlankFieldReadsZeroAtTheFieldsScale)
{
    DbServer table(spec());
    table.GOTOP();
    const auto value = dbs::getDecimal(table, "BAR");
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(value->toString(), "0.00");
}

TEST_F(DecimalField, RefusalsWriteNothing)
{
    DbServer table(spec());
    table.GOTOP();
    ASSERT_TRUE(table.RLOCK());
    // The largest figure that fits: 7 digits, the point and 2 decimals fill all 10 characters.
    // 10000000 would need 11 with its decimals.
    ASSERT_TRUE(dbs::putDecimal(table, "BAR", *Decimal::parse("9999999.99")).ok());
    // Too wide for N10.2, not a field, not a number field.
    EXPECT_TRUE(dbs::putDecimal(table, "BAR", *Decimal::parse("10000000")).is(rt::ErrorKind::Invalid));
    EXPECT_TRUE(dbs::putDecimal(table, "MISSING", Decimal()).is(rt::ErrorKind::NotFound));
    EXPECT_TRUE(dbs::putDecimal(table, "NAME", Decimal()).is(rt::ErrorKind::Invalid));
    EXPECT_TRUE(dbs::getDecimal(table, "NAME").is(rt::ErrorKind::Invalid));
    EXPECT_EQ(dbs::getDecimal(table, "BAR")->toString(), "9999999.99");
    EXPECT_TRUE(table.COMMIT());
    EXPECT_TRUE(table.UNLOCK());

    // A record another station holds is not written.
    DbServer other(spec());
    // A second server in the same process plays the other station. The first one gave up its lock
    // above, so this RLOCK can succeed.
    other.GOTOP();
    ASSERT_TRUE(other.RLOCK());
    table.GOTOP();
    EXPECT_TRUE(dbs::putDecimal(table, "BAR", Decimal::fromInteger(1)).is(rt::ErrorKind::Locked));
    EXPECT_TRUE(other.UNLOCK());
    table.GOTOP();
    EXPECT_EQ(dbs::getDecimal(table, "BAR")->toString(), "9999999.99");
}

TEST_F(DecimalField, StoredTextThatIsNoNumberIsNamedDamaged)
{
    std::string bytes = fileBytes();
    const std::size_t at = bytes.find("Muster");
    ASSERT_NE(at, std::string::npos);
    // Another engine's overflow mark in NDATA (NAME 10, BAR 10, EURO 19 characters before it).
    bytes.replace(at + 10 + 10 + 19, 12, "************");
    // The 12 marks replace 12 characters, so the file keeps its length. The unnamed stream is
    // closed at the end of this statement, before the server opens the table.
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << bytes;

    DbServer table(spec());
    table.GOTOP();
    EXPECT_TRUE(dbs::getDecimal(table, "NDATA").is(rt::ErrorKind::Damaged));
    EXPECT_FALSE(table.putStoredField(table.FIELDPOS("NDATA"), "12"));
}

}  // namespace
}  // namespace velm::test
