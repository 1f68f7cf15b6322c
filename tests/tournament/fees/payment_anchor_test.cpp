// The payer's key a booking or a split row is written under, against another station that
// changed the key, deleted the payment or holds it between the form's open and the save: the
// row is stored only while the payment carries the key the form took, else the refusal names
// what happened and nothing is written; what the tables hold is read back through a server
// of its own, as another program would read them.
#include "tournament/fees/payment_anchor.h"

#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "support/lock_let_go.h"
#include "tournament/fees/fee_bookings.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/split_rows.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace velm::tournament::fees::test {
namespace {

class PaymentAnchors : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        payer = add(*payments, {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"BUKEY", "0001V000001"},
                                {"BUCHART", "N"}, {"BUCHART2", "R"}, {"NAME", "Muster"}, {"BAR", "20"}});
        split = add(*payments, {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"BUKEY", "00021111111"},
                                {"BUCHART", "R"}, {"BUCHART2", "R"}, {"NAME", "Eins"}, {"BAR", "5"}});
        box = add(*catalogue, {{"GEBSCHL", "PX00"}, {"GEBART", "Box"}, {"GEBSUCH", "BOX"},
                               {"GEBIDENT", "X000000000000000001"}, {"GEBDM", "35"}, {"RESDAT3", "L"}});
    }

    // What the table holds now, read through a server of its own: one line per row, deleted
    // rows marked "*".
    std::vector<std::string> readBack(const dbs::DbServer& server, std::vector<std::string_view> fields)
    {
        std::vector<std::string> rows;
        auto reader = another(server);
        for (std::uint32_t record = 1; record <= reader->LASTREC(); ++record) {
            reader->GOTO(record);
            std::string line = reader->deleted() ? "*" : "";
            for (std::string_view field : fields) {
                const auto figure = dbs::getDecimal(*reader, field);
                const bool number = reader->fieldInfo(reader->FIELDPOS(field)).type == 'N';
                line += (number ? (figure ? figure->toString() : "?") : rt::AllTrim(text(*reader, field))) + "|";
            }
            rows.push_back(line);
        }
        return rows;
    }

    // Every table made anew, with the payer and his split row, as SetUp leaves them.
    void freshTables()
    {
        TearDown();
        std::filesystem::remove_all(dataFolder());
        SetUp();
    }

    std::uint32_t payer = 0;
    std::uint32_t split = 0;
    std::uint32_t box = 0;
};

// A save's answer: none when it stored.
rt::Status statusOf(const rt::Result<std::uint32_t>& saved)
{
    return saved ? rt::Status() : rt::Status(saved.failure());
}

struct Meanwhile {
    const char* name;
    // What another station does between the form's open and the save; a lock it keeps lives
    // in `kept` until after the save.
    std::function<void(std::unique_ptr<dbs::DbServer>& kept)> act;
    std::optional<rt::ErrorKind> refused{};  // none: stored
    const char* said = "";                   // a text the refusal says
};

struct Save {
    const char* name;
    std::function<rt::Status()> run;
    std::function<void()> stored;  // checks what the tables hold after a save that stored
};

TEST_F(PaymentAnchors, ABookingIsWrittenOnlyUnderTheKeyThePaymentCarriesNow)
{
    // Another station rewrites the payment row through its own server and lets it go.
    const auto elsewhere = [this](const std::function<void(dbs::DbServer&, dbs::RecordWrite&)>& write) {
        auto other = another(*payments);
        other->GOTO(payer);
        ASSERT_TRUE(other->RLOCK(payer)) << other->STATUS();
        dbs::RecordWrite row(*other);
        write(*other, row);
        ASSERT_TRUE(row.commitAndUnlock(payer).ok()) << other->STATUS();
    };
    const auto put = [](std::string_view field, const char* value) {
        return [field, value](dbs::DbServer&, dbs::RecordWrite& row) {
            row.put(field, dbs::FieldValue(std::string(value)));
        };
    };
    const Meanwhile cases[] = {
        {"nothing", [](auto&) {}},
        {"the payment's name changed", [&](auto&) { elsewhere(put("NAME", "Muster-Neu")); }},
        {"the payer's key changed",
         [&](auto&) {
             elsewhere([](dbs::DbServer&, dbs::RecordWrite& row) {
                 row.put("RPNR", dbs::FieldValue(std::string("7654321")))
                     .put("ARPNR", dbs::FieldValue(std::string("7654321")))
                     .put("BUKEY", dbs::FieldValue(std::string("00017654321")));
             });
         },
         rt::ErrorKind::Invalid,
         "Die Zahlung von V000001 (Buchung 0001) tr\xE4gt inzwischen den Schl\xFCssel 7654321: er wurde an einer "
         "anderen Station ge\xE4ndert. Es wurde nichts unter V000001 gebucht."},
        {"the payment deleted",
         [&](auto&) { elsewhere([](dbs::DbServer& other, dbs::RecordWrite& row) { row.take(other.DELETE()); }); },
         rt::ErrorKind::Deleted,
         "Die Zahlung von V000001 (Buchung 0001) gibt es nicht mehr: sie wurde inzwischen an einer anderen Station "
         "gel\xF6scht."},
        {"the payment held by another station",
         [&](std::unique_ptr<dbs::DbServer>& kept) {
             kept = another(*payments);
             ASSERT_TRUE(kept->RLOCK(payer)) << kept->STATUS();
         },
         rt::ErrorKind::Locked,
         "Die Zahlung von V000001 (Buchung 0001) wird gerade an einer anderen Station bearbeitet. Es wurde nichts "
         "gebucht: versuchen Sie es erneut"},
    };
    PaymentAnchor taken;
    const std::vector<std::string_view> paymentFields{"RPNR", "ARPNR", "BUKEY", "NAME", "BAR"};
    const std::vector<std::string_view> feeFields{"RPNR", "BUKEY", "GEBART"};
    const Save saves[] = {
        {"a fee booked on the payer's list",
         [&] {
             const auto type = feeTypeAt(*catalogue, box);
             if (!type)
                 return rt::Status(type.failure());
             return statusOf(bookFee(*bookedFees, *payments, taken, *type, {.amount = rt::Decimal::fromInteger(35)}));
         },
         [&] { EXPECT_EQ(readBack(*bookedFees, feeFields), std::vector<std::string>{"V000001|0001V000001|Box|"}); }},
        {"a new split row",
         [&] {
             return statusOf(
                 saveSplitRow(*payments, taken, {.participant = "2222222", .name = "Zwei", .cash = "7"}, 0));
         },
         [&] { EXPECT_EQ(readBack(*payments, paymentFields).back(), "2222222|V000001|00032222222|Zwei|7.00|"); }},
        {"a split row changed",
         [&] {
             return statusOf(
                 saveSplitRow(*payments, taken, {.participant = "1111111", .name = "Eins", .cash = "9"}, split));
         },
         [&] { EXPECT_EQ(readBack(*payments, paymentFields)[split - 1], "1111111|V000001|00021111111|Eins|9.00|"); }},
    };

    for (const Save& save : saves) {
        for (const Meanwhile& meanwhile : cases) {
            SCOPED_TRACE(std::string(save.name) + ", " + meanwhile.name);
            freshTables();
            payments->GOTO(payer);
            taken = anchorOf(*payments);  // the form opens on the payment
            std::unique_ptr<dbs::DbServer> kept;
            meanwhile.act(kept);
            const std::vector<std::string> paymentsMeanwhile = readBack(*payments, paymentFields);

            const rt::Status saved = save.run();
            kept.reset();
            EXPECT_FALSE(payments->isLocked(payer)) << "the payment's lock goes with the save";
            if (!meanwhile.refused) {
                ASSERT_TRUE(saved.ok()) << saved.error();
                save.stored();
                continue;
            }
            EXPECT_TRUE(saved.is(*meanwhile.refused)) << saved.error();
            EXPECT_NE(saved.error().find(meanwhile.said), std::string::npos) << saved.error();
            EXPECT_EQ(readBack(*payments, paymentFields), paymentsMeanwhile) << "nothing written into the payments";
            EXPECT_TRUE(readBack(*bookedFees, feeFields).empty()) << "no fee booked";
        }
    }
}

// The payment dialog holds its payment's lock while its fee list books: the booking is
// stored under it, and the lock stays the dialog's.
TEST_F(PaymentAnchors, ALockTheCallerHeldStaysItsOwn)
{
    payments->GOTO(payer);
    const PaymentAnchor taken = anchorOf(*payments);
    ASSERT_TRUE(payments->RLOCK(payer));
    const auto type = feeTypeAt(*catalogue, box);
    ASSERT_TRUE(type.ok());
    const auto booked = bookFee(*bookedFees, *payments, taken, *type, {.amount = rt::Decimal::fromInteger(35)});
    ASSERT_TRUE(booked.ok()) << booked.error();
    EXPECT_TRUE(payments->isLocked(payer));
    EXPECT_EQ(readBack(*bookedFees, {"RPNR", "BUKEY"}), std::vector<std::string>{"V000001|0001V000001|"});
    EXPECT_TRUE(payments->UNLOCK(payer));
}

// A changed split row whose payer another station holds for a moment and whose row it holds
// throughout: the save waits one save's patience in all, not the payer's wait and then a whole
// patience more for the row, and is refused with nothing written.
TEST_F(PaymentAnchors, AChangedSplitRowWaitsOnePatienceForThePayerAndTheRowTogether)
{
    payments->GOTO(payer);
    const PaymentAnchor taken = anchorOf(*payments);
    auto holdingPayer = another(*payments);
    auto holdingRow = another(*payments);
    ASSERT_TRUE(holdingPayer->RLOCK(payer)) << holdingPayer->STATUS();
    ASSERT_TRUE(holdingRow->RLOCK(split)) << holdingRow->STATUS();
    const std::vector<std::string_view> fields{"RPNR", "NAME", "BAR"};
    const auto before = readBack(*payments, fields);

    const auto payerHeldFor = std::chrono::milliseconds(1000);
    velm::test::LockLetGo letGo([&] { (void)holdingPayer->UNLOCK(payer); }, payerHeldFor);
    const auto start = std::chrono::steady_clock::now();
    const auto saved = saveSplitRow(*payments, taken, {.participant = "1111111", .name = "Eins", .cash = "9"}, split);
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(letGo.letGone());
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.is(rt::ErrorKind::Locked)) << saved.error();
    EXPECT_LT(waited, data::kSaveLockPatience + std::chrono::milliseconds(500));
    EXPECT_EQ(readBack(*payments, fields), before);
}

}  // namespace
}  // namespace velm::tournament::fees::test
