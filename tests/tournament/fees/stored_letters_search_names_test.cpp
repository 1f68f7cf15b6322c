// A payer or split row whose name another program stored in the code-page-850 payments table
// with a letter Windows-1252 lacks (the dotless i of "Yıldız", byte 0xD5): its change stores
// the search name of the plain letters, and the search and the name ranges of the fee capture
// find the name typed in plain letters.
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

namespace velm::tournament::fees::test {
namespace {

constexpr std::string_view kHeld = "Y\xD5ld\xD5z,Ali";  // "Yıldız,Ali" in code page 850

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

class StoredLetterChanges : public FeeTables, public ::testing::WithParamInterface<ChangeCase> {
public:
    dbs::DbServer& paymentsTable() { return *payments; }

    std::uint32_t addRow(const Row& row) { return add(*payments, row); }

    // A payments row whose NAME holds the bytes another program stored.
    std::uint32_t addHeld(const Row& row)
    {
        const std::uint32_t record = add(*payments, row);
        payments->GOTO(record);
        EXPECT_TRUE(payments->RLOCK());
        const std::string programText = rt::convert(kHeld, rt::CodePage::Oem850, rt::CodePage::Windows1252);
        EXPECT_TRUE(payments->putCopiedField(payments->FIELDPOS("NAME"), dbs::FieldValue(programText)));
        EXPECT_TRUE(payments->COMMIT());
        EXPECT_TRUE(payments->UNLOCK());
        return record;
    }

    bool fileHoldsTheStoredBytes() const
    {
        std::ifstream file(payments->filePath(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        return bytes.find(kHeld) != std::string::npos;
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
    const std::uint32_t record = GetParam().change(*this);
    payments->GOTO(record);
    EXPECT_EQ(text(*payments, "SUCHNAME"), "YILDIZ,ALI");
    EXPECT_TRUE(fileHoldsTheStoredBytes());

    // The fee capture's search (by search name, no soft seek) finds the name typed plainly.
    payments->SETORDER("NAM");
    EXPECT_TRUE(payments->SEEK(dbs::FieldValue(data::MAKESUCHNAME("Yildiz"))) && payments->FOUND());
    EXPECT_EQ(payments->RECNO(), record);

    // So do the name ranges of the settlement run and of the participant count.
    const std::string key = text(*payments, "RPNR");
    EXPECT_EQ(settlementParticipants(*payments, NameRange{"YILDIZ", "YILDIZ"}, {}), std::vector<std::string>{key});
    EXPECT_EQ(countParticipants(*payments, "YILDIZ", "YILDIZ", {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredLetterChanges, ::testing::ValuesIn(kChanges), [](const auto& info) {
    std::string name = info.param.row;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

}  // namespace
}  // namespace velm::tournament::fees::test
