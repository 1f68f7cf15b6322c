// A payer or split row whose name another program stored in the payments table with letters
// Windows-1252 lacks: its change stores the search name of the plain letters, and the search
// and the name ranges of the fee capture find the name typed in plain letters. The letters
// are those of a code-page-850 table (the dotless i of "Yıldız", byte 0xD5) and those of a
// table marked with code page 852 ("Łódź"), which takes ASCII only.
#include "data/text_helpers.h"
#include "fee_tables.h"
#include "platform/runtime/codepage.h"
#include "tournament/fees/payer_operations.h"
#include "tournament/fees/payment_record.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlements.h"
#include "tournament/fees/split_rows.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <tuple>

namespace velm::tournament::fees::test {
namespace {

// A name as another program stored it: its bytes, the mark of the payments table (none: the
// table's own, 850), the search name of its plain letters and the name typed plainly.
struct StoredName {
    const char* page;
    std::string_view held;
    unsigned char mark;
    const char* searchName;
    const char* typed;
};

const StoredName kStoredNames[] = {
    {"Cp850", "Y\xD5ld\xD5z,Ali", 0, "YILDIZ,ALI", "Yildiz"},   // "Yıldız,Ali"
    {"Cp852", "\x9D\xA2\x64\xAB,Ali", 0x64, "LODZ,ALI", "Lodz"},  // "Łódź,Ali"
};

class StoredLetterChanges;

struct ChangeCase {
    const char* row;
    // Stores the row with the other program's name and saves it as its dialog does; returns
    // the row.
    std::function<std::uint32_t(StoredLetterChanges& t)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.row;
}

void PrintTo(const StoredName& name, std::ostream* out)
{
    *out << name.page;
}

class StoredLetterChanges : public FeeTables,
                            public ::testing::WithParamInterface<std::tuple<ChangeCase, StoredName>> {
public:
    const StoredName& name() const { return std::get<1>(GetParam()); }

    dbs::DbServer& paymentsTable() { return *payments; }

    // Puts the stored name's code-page mark into the payments table's header (byte 29).
    void markAsAnotherProgram()
    {
        if (name().mark == 0)
            return;
        const std::filesystem::path file = payments->filePath();
        payments.reset();
        std::fstream table(file, std::ios::binary | std::ios::in | std::ios::out);
        table.seekp(29);
        table.put(static_cast<char>(name().mark));
        table.close();
        payments = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, true, false});
        ASSERT_EQ(payments->textPage().marked, 852);
    }

    std::uint32_t addRow(const Row& row) { return add(*payments, row); }

    // A payments row whose NAME holds the bytes another program stored.
    std::uint32_t addHeld(const Row& row)
    {
        const std::uint32_t record = add(*payments, row);
        payments->GOTO(record);
        EXPECT_TRUE(payments->RLOCK());
        const std::string programText = rt::convert(name().held, rt::CodePage::Oem850, rt::CodePage::Windows1252);
        EXPECT_TRUE(payments->putCopiedField(payments->FIELDPOS("NAME"), dbs::FieldValue(programText)));
        EXPECT_TRUE(payments->COMMIT());
        EXPECT_TRUE(payments->UNLOCK());
        return record;
    }

    bool fileHoldsTheStoredBytes() const
    {
        std::ifstream file(payments->filePath(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        return bytes.find(name().held) != std::string::npos;
    }

    // The name as the payment and split dialogs take it from the row.
    std::string shownName(std::uint32_t record)
    {
        payments->GOTO(record);
        return text(*payments, "NAME");
    }
};

const ChangeCase kChanges[] = {
    {"payer",
     [](StoredLetterChanges& t) {
         const std::uint32_t record = t.addHeld(
             {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"BUCHART", "N"}, {"BUCHART2", "R"}, {"BUKEY", "0001V000001"}});
         PaymentRecord payment;
         payment.key = "V000001";
         payment.bookingNumber = "0001";
         payment.name = t.shownName(record);
         payment.cash = "10";
         dbs::DbServer& payments = t.paymentsTable();
         payments.GOTO(record);
         EXPECT_TRUE(payments.RLOCK());
         const rt::Status written = rewritePayment(payments, record, payment);
         EXPECT_TRUE(written.ok()) << written.error();
         return record;
     }},
    {"split row",
     [](StoredLetterChanges& t) {
         const std::uint32_t payer =
             t.addRow({{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"BUCHART", "N"}, {"BUCHART2", "R"}, {"NAME", "Muster"}});
         const std::uint32_t record = t.addHeld(
             {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"BUCHART", "R"}, {"BUCHART2", "R"}, {"BUKEY", "00021111111"}});
         const auto saved = saveSplitRow(t.paymentsTable(), {payer, "V000001", ""},
                                         {.participant = "1111111", .name = t.shownName(record), .cash = "5"}, record);
         EXPECT_TRUE(saved.ok()) << saved.error();
         return record;
     }},
};

TEST_P(StoredLetterChanges, TheChangeStoresThePlainSearchNameAndTheNameAsItWas)
{
    markAsAnotherProgram();
    const std::uint32_t record = std::get<0>(GetParam()).change(*this);
    payments->GOTO(record);
    EXPECT_EQ(text(*payments, "SUCHNAME"), name().searchName);
    EXPECT_TRUE(fileHoldsTheStoredBytes());

    // The fee capture's search (by search name, no soft seek) finds the name typed plainly.
    const std::string typed = data::MAKESUCHNAME(name().typed);
    payments->SETORDER("NAM");
    EXPECT_TRUE(payments->SEEK(dbs::FieldValue(typed)) && payments->FOUND());
    EXPECT_EQ(payments->RECNO(), record);

    // So do the name ranges of the settlement run and of the participant count.
    const std::string key = text(*payments, "RPNR");
    EXPECT_EQ(settlementParticipants(*payments, NameRange{typed, typed}, {}), std::vector<std::string>{key});
    EXPECT_EQ(countParticipants(*payments, typed, typed, {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredLetterChanges,
                         ::testing::Combine(::testing::ValuesIn(kChanges), ::testing::ValuesIn(kStoredNames)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).row;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name + "_" + std::get<1>(info.param).page;
                         });

}  // namespace
}  // namespace velm::tournament::fees::test
