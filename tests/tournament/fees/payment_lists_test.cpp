// The lists VelmTurnier makes of the payments in place of the tournament program's: which
// payments each takes, by name, with the totals in the last row; and the start places paid
// per competition number from the payments' competition slots.
#include "tournament/fees/payment_lists.h"

#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace {

// Fills a payments table with payers of several kinds and one split row, lets the list functions
// write into an account table, and compares the rows they leave there as joined text. The base
// fixture supplies the payments and competitions, while the account table is a file in the scratch
// folder, open for the length of a test. The list test runs several lists in turn, so it makes
// that table anew before each. The statistics test adds competitions, starters and one more
// payment to the same payers, so the split row, which no payments list takes, does count there.
class PaymentLists : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        freshAccounts();
        // Payers of every kind, added out of name order.
        const auto payer = [&](const char* key, const char* name, Row more) {
            // Adds the fields payers have in common to the particular ones handed in. RPNR and
            // ARPNR are the same key, which marks the row as the payer's own, unlike the split row
            // below.
            more.insert({{"RPNR", key}, {"ARPNR", key}, {"NAME", name}, {"BUCHART", "N"}, {"BUCHART2", "R"}});
            more["SUCHNAME"] = name;
            add(*payments, more);
        };
        payer("V000002", "ZAHLER",
              {{"SCHECK", "150"}, {"BAR", "20"}, {"BANKNAME", "Sparkasse"}, {"SCHECKNUM", "4711"}});
        payer("V000001", "ANTON", {{"SCHECK", "40.5"}});
        // Expected only among the returned debits: DTAUS is "J" here, while KWET with "N" stands
        // in both the Kwet list and that one.
        payer("3000001", "LASTSCHRIFT", {{"SCHECK", "60"}, {"DTAUS", "J"}, {"SCHECKPL", "60"}});
        payer("3000002", "KWET", {{"SCHECK", "80"}, {"BAR", "5"}, {"DTAUS", "N"}, {"SCHECKPL", "80"}});
        payer("3000003", "BAR", {{"BAR", "30"}});
        // Has a cheque amount as Anton does, yet no list expects it. If it were taken, the cheque
        // total would be 199.50 instead of 190.50.
        payer("KBX0001", "KASSE", {{"SCHECK", "9"}, {"KTOCLASS", "0010"}});
        // A split row of Zahler's cheque: no payer's own payment.
        add(*payments, {{"RPNR", "1234567"},
                        {"ARPNR", "V000002"},
                        {"NAME", "MUSTER"},
                        {"SUCHNAME", "MUSTER"},
                        {"BUCHART", "R"},
                        {"BUCHART2", "R"},
                        {"SCHECK", "100"},
                        {"SCHECKPL", "3"},
                        {"PRUEFUNG",
                         "0502"
                         "1201"}});
    }
    void TearDown() override
    {
        accounts.reset();
        FeeTables::TearDown();
    }

    // TKONTO made anew and open.
    void freshAccounts()
    {
        // The old server lets go of TKONTO.DBF before MAKEDB2 makes the file again.
        accounts.reset();
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        accounts =
            std::make_unique<dbs::DbServer>(dbs::OpenSpec{scratchFolder() / "TKONTO.DBF", false, false});
    }

    // The listed rows, the fields' texts joined by "|".
    std::vector<std::string> listed(std::initializer_list<const char*> fields)
    {
        std::vector<std::string> rows;
        for (accounts->GOTOP(); !accounts->eof(); accounts->SKIP(1)) {
            std::string row;
            for (const char* field : fields) {
                // Numeric fields are read as decimals, so the expected texts carry the field's own
                // places: 40.5 in GUT reads "40.50", and an empty NData1 reads "0.000".
                const bool number = accounts->fieldInfo(accounts->FIELDPOS(field)).type == 'N';
                // The bar depends on the row having text already, so the first field asked for
                // must not be empty. Both callers begin with GRUPPE, which is "1" or "9".
                row += (row.empty() ? "" : "|") +
                       (number ? dbs::getDecimal(*accounts, field)->toString() : text(*accounts, field));
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<dbs::DbServer> accounts;
};

// The count returned covers payers only, without the "9" row of totals. Returned debits, for
// example: 80 + 60 = 140.00 in GUT, 5.000 cash from KWET alone, and 80 + 60 = 140.000 in NData2.
TEST_F(PaymentLists, EachListTakesItsPayersOwnPaymentsByNameAndSumsThem)
{
    const struct {
        PaymentsList list;
        int count;
        std::vector<std::string> rows;
    } cases[] = {
        {PaymentsList::Cheques,
         2,
         {"1|ANTON|40.50|0.000|0.000||", "1|ZAHLER|150.00|20.000|0.000|Sparkasse|4711",
          "9|Summe|190.50|20.000|0.000||"}},
        {PaymentsList::Kwet, 1, {"1|KWET|80.00|5.000|80.000||", "9|Summe|80.00|5.000|80.000||"}},
        {PaymentsList::ReturnedDebits,
         2,
         {"1|KWET|80.00|5.000|80.000||", "1|LASTSCHRIFT|60.00|0.000|60.000||",
          "9|Summe|140.00|5.000|140.000||"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.list));
        // A failed ASSERT inside the helper leaves only the helper. The wrapper ends the test too,
        // before a missing table is dereferenced.
        ASSERT_NO_FATAL_FAILURE(freshAccounts());
        auto written = writePaymentsList(*payments, *accounts, c.list);
        ASSERT_TRUE(written.ok()) << written.error();
        EXPECT_EQ(*written, c.count);
        EXPECT_EQ(listed({"GRUPPE", "NAME", "GUT", "NData1", "NData2", "BUCHART", "CData1"}), c.rows);
        // listed() has run past the end, so the totals row must be sought again.
        accounts->GOBOTTOM();
        EXPECT_EQ(dbs::getDecimal(*accounts, "ANZAHL")->toString(), std::to_string(c.count));
    }
}

// A slot is the competition number and the places paid: "0502" is two places in 05. The split row
// and Anton's new payment give 05 two payments and 2 + 1 = 3 places, so 3 x 12.50 = 37.50.
// Competition 12 is charged on the start list and therefore shows 0.00 despite its fee of 20.
// NData2 counts the starters, two in 05 over both divisions.
TEST_F(PaymentLists, TheCompetitionStatisticsCountTheSlotsOfEveryPaymentRowPerCompetitionNumber)
{
    // Competition 5 in two divisions (the first names it and charges 12.50 a start), 12 charged
    // on the start list; Anton paid a place in 5 and one in 7, which the event does not have.
    add(*competitions, {{"VNR", "000000001"},
                        {"PRNR", "05"},
                        {"ABTLG", "A"},
                        {"PRFBEZ", "Springen A"},
                        {"NENNGELD", "12.50"}});
    add(*competitions,
        {{"VNR", "000000001"}, {"PRNR", "05"}, {"ABTLG", "B"}, {"PRFBEZ", "Springen B"}, {"NENNGELD", "99"}});
    add(*competitions, {{"VNR", "000000001"},
                        {"PRNR", "12"},
                        {"ABTLG", " "},
                        {"PRFBEZ", "Dressur"},
                        {"NENNGELD", "20"},
                        {"NENNGSTART", "X"}});
    // Belongs to another event, so 03 must not appear among the rows.
    add(*competitions,
        {{"VNR", "000000002"}, {"PRNR", "03"}, {"ABTLG", " "}, {"PRFBEZ", "Andere Veranstaltung"}});
    add(*payments, {{"RPNR", "V000001"},
                    {"ARPNR", "V000001"},
                    {"NAME", "ANTON"},
                    {"BUCHART", "N"},
                    {"PRUEFUNG",
                     "0501"
                     "0701"}});
    auto starters = open("VAPR");
    add(*starters, {{"PRNUM", "05"}, {"ABTEILUNG", "A"}, {"KOPFNR", "0001"}});
    add(*starters, {{"PRNUM", "05"}, {"ABTEILUNG", "B"}, {"KOPFNR", "0002"}});
    add(*starters, {{"PRNUM", "12"}, {"ABTEILUNG", " "}, {"KOPFNR", "0003"}});

    auto written =
        writeCompetitionStatistics(*competitions, *payments, starters.get(), "000000001", *accounts);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(*written, 3);
    EXPECT_EQ(listed({"GRUPPE", "PRNUM", "PRFBEZ", "ANZAHL", "NData1", "GUT", "NData2"}),
              (std::vector<std::string>{
                  "1|05|Springen A|2|3.000|37.50|2.000",
                  "1|07|nicht in PR.DBF|1|1.000|0.00|0.000",
                  "1|12|Dressur|1|1.000|0.00|1.000",
                  "9||Summe|4|5.000|37.50|3.000",
              }));
}

}  // namespace
}  // namespace velm::tournament::fees::test
