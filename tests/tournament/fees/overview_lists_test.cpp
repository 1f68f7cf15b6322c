// The overview lists: cash receipts and booked fees in TKONTO, and the split list's groups
// of a payer and its split records with the payer's totals.
#include "tournament/fees/overview_lists.h"

#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace {

// Adds the scratch table TKONTO.DBF, which the cash receipts and fee lists fill, to the event's
// tables.
class OverviewLists : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        // MAKEDB2 makes the scratch table, so it has to succeed before the server below opens that
        // file.
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        accounts =
            std::make_unique<dbs::DbServer>(dbs::OpenSpec{scratchFolder() / "TKONTO.DBF", false, false});
    }
    void TearDown() override
    {
        accounts.reset();
        FeeTables::TearDown();
    }

    // Reads the table from top to end in the server's order, keeping just the given fields. Rows
    // are compared whole, so an expected row must name each requested field, the empty ones too.
    static std::vector<Row> rowsOf(dbs::DbServer& table, std::initializer_list<const char*> fields)
    {
        std::vector<Row> all;
        for (table.GOTOP(); !table.eof(); table.SKIP(1)) {
            Row row;
            // Numbers are compared as decimal text with the field's decimals, so a payment entered
            // as "20" is expected as "20.00".
            for (const char* field : fields)
                row[field] = table.fieldInfo(table.FIELDPOS(field)).type == 'N'
                                 ? dbs::getDecimal(table, field)->toString()
                                 : text(table, field);
            all.push_back(row);
        }
        return all;
    }

    std::unique_ptr<dbs::DbServer> accounts;
};

TEST_F(OverviewLists, CashReceiptsListPayersCashWithoutAccountClass)
{
    // The remark is 300 characters long: 6 + 254 = 260, then 17 + 23 = 40. The list must put the
    // first 60 into BUCHART and the last 40, from offset 260, into CData1; the 200 between them
    // appear in neither field.
    const std::string remark = "Anfang" + std::string(254, '.') + "Ende des Vermerks" + std::string(23, '!');
    add(*payments,
        {{"BUCHART", "N"}, {"NAME", "Bar"}, {"STRASSE", "Weg 2"}, {"BAR", "20"}, {"BEMERKUNG", remark}});
    // Each of the next three payments misses one condition: this one has a cheque but no cash,
    // "Kasse" has an account class, and "Aufteilung" is a split record (BUCHART "R") and not a
    // payment ("N").
    add(*payments, {{"BUCHART", "N"}, {"NAME", "Scheck"}, {"SCHECK", "50"}});
    add(*payments, {{"BUCHART", "N"}, {"NAME", "Kasse"}, {"BAR", "5"}, {"KTOCLASS", "0010"}});
    add(*payments, {{"BUCHART", "R"}, {"NAME", "Aufteilung"}, {"BAR", "7"}});
    // Negative cash is listed too, so the list must select on cash other than zero, not on cash
    // above zero.
    add(*payments, {{"BUCHART", "N"}, {"NAME", "Minus"}, {"BAR", "-3"}});

    ASSERT_EQ(*LISTEBAR(*payments, *accounts), 2);
    const std::vector<Row> expected{
        {{"NAME", "Bar"},
         {"STRA", "Weg 2"},
         {"GUT", "20.00"},
         {"BUCHART", remark.substr(0, 60)},
         {"CData1", "Ende des Vermerks" + std::string(23, '!')}},
        {{"NAME", "Minus"}, {"STRA", ""}, {"GUT", "-3.00"}, {"BUCHART", ""}, {"CData1", ""}},
    };
    EXPECT_EQ(rowsOf(*accounts, {"NAME", "STRA", "GUT", "BUCHART", "CData1"}), expected);
}

TEST_F(OverviewLists, FeeListShowsEachBookingWithItsRider)
{
    auto riders = open("RT");
    add(*riders,
        {{"RPNR", "1111111"}, {"NAME", "Muster"}, {"VNAME", "RV Nord"}, {"VSCHL", "123"}, {"ORT", "Ort"}});
    add(*catalogue, {{"GEBSCHL", "bx01"}, {"GEBART", "Box"}, {"GEBIDENT", "A"}});
    // The name also serves as BUKEY, which gives each booking a key of its own; an empty marker
    // leaves RESDAT4 blank.
    const auto fee = [&](const char* key, const char* ident, const char* name, const char* marker = "") {
        add(*bookedFees, {{"RPNR", key},
                          {"GEBIDENT", ident},
                          {"GEBART", name},
                          {"GEBDM", "10"},
                          {"ANZAHL", "3"},
                          {"RESDAT4", marker},
                          {"BEMERKUNG", "Stall 4"},
                          {"BUKEY", name}});
    };
    fee("1111111", "A", "Box");
    fee("1111111", "A", "Kontoausgleich 01.05.2026");
    // These three bookings each fail for one reason: no catalogue entry has GEBIDENT "Z", no rider
    // has the key 9999999, and "Nummer" carries a marker in RESDAT4 although its rider and fee
    // type both exist.
    fee("1111111", "Z", "Ohne Art");
    fee("9999999", "A", "Ohne Reiter");
    fee("1111111", "A", "Nummer", "  000004");

    FeeListTables tables{*bookedFees, *catalogue, *riders};
    // The result counts the two regular rows only; the three bookings left out are written to the
    // table as well, making five rows.
    ASSERT_EQ(*writeFeeListRows(tables, *accounts), 2);
    // GRUPPE is the start of the catalogue key in capitals, "bx01" giving "BX". LAST holds the
    // quantity 3 and GUT the amount 10, which is not multiplied by the quantity.
    Row box{{"GRUPPE", "BX"}, {"CData1", "Box"},  {"CData2", "bx01"},      {"CData3", "RV Nord"},
                  {"VSCHL", "123"}, {"NAME", "Muster"}, {"RPNR", "1111111"},     {"ORT", "Ort"},
                  {"LAST", "3.00"}, {"GUT", "10.00"},   {"BEMERKUNG", "Stall 4"}};
    Row balancing = box;
    balancing["CData1"] = "Kontoausgleich 01.05.2026";
    // The bookings left out follow in the list's order (by key), marked, each with why.
    const auto leftOut = [](const char* key, const char* name, const char* reason) {
        // A row left out keeps the booking's own key, name, quantity and amount, while the reason
        // replaces the remark "Stall 4". Rider and catalogue fields stay empty even where both
        // were found, as for "Nummer".
        return Row{{"USERDEF1", "ausgelassen"}, {"GRUPPE", ""}, {"CData1", name}, {"CData2", ""}, {"CData3", ""},
                   {"VSCHL", ""}, {"NAME", ""}, {"RPNR", key}, {"ORT", ""}, {"LAST", "3.00"}, {"GUT", "10.00"},
                   {"BEMERKUNG", reason}};
    };
    box["USERDEF1"] = balancing["USERDEF1"] = "";
    EXPECT_EQ(rowsOf(*accounts, {"USERDEF1", "GRUPPE", "CData1", "CData2", "CData3", "VSCHL", "NAME", "RPNR",
                                 "ORT", "LAST", "GUT", "BEMERKUNG"}),
              (std::vector<Row>{box, balancing, leftOut("1111111", "Nummer", "mit eigenem Steuersatz gebucht"),
                                leftOut("1111111", "Ohne Art", "Geb\xFChrenart nicht gefunden"),
                                leftOut("9999999", "Ohne Reiter", "nicht in der Reiterliste der Veranstaltung")}));
}

class SplitListTest : public OverviewLists {
protected:
    std::filesystem::path file() const { return scratchFolder() / "smaster.dbf"; }
    // The server lives only for this call, so the test no longer holds the file when the next run
    // writes it again.
    std::vector<Row> listed()
    {
        dbs::DbServer list(dbs::OpenSpec{file(), false, true});
        return rowsOf(list, {"BUCHART", "RPNR", "BUKEY", "SCHECK", "BAR"});
    }
};

TEST_F(SplitListTest, APayerIsFollowedByItsSplitsWithItsTimeStampedTotals)
{
    // With no payments at all the run still succeeds as a call and reports refusal 883 in its
    // result, so callers must look at the refusal as well as at ok().
    EXPECT_EQ(AUFTEILUNGSLISTE(*payments, file())->refusal->number, 883);

    const auto payment = [&](const char* key, const char* name, const char* cheque, const char* cash,
                             const char* stamp) {
        add(*payments, {{"BUCHART", "N"},
                        {"RPNR", key},
                        {"ARPNR", key},
                        {"NAME", name},
                        {"SUCHNAME", name},
                        {"SCHECK", cheque},
                        {"BAR", cash},
                        {"TIMESTAMP", stamp}});
    };
    // A split names its payer in ARPNR and its own receiver in RPNR, whereas a payment has the
    // same key in both; ARPNR is what ties a split to its group.
    const auto split = [&](const char* payer, const char* key, const char* cash) {
        add(*payments, {{"BUCHART", "R"},
                        {"RPNR", key},
                        {"ARPNR", payer},
                        {"NAME", key},
                        {"SUCHNAME", key},
                        {"BAR", cash}});
    };
    // The first two payments add up to the payer's single row: cheques 100 + 50 = 150, cash 0 + 20
    // = 20. The third has no time stamp, so its 999s must not show in either total.
    payment("V000002", "ZORN", "100", "0", "2026-05-01/10:00:00");
    payment("V000002", "ZORN", "50", "20", "2026-05-01/11:00:00");
    payment("V000002", "ZORN", "999", "999", "");
    payment("V000001", "ABEL", "0", "30", "2026-05-01/09:00:00");
    // This payer has no split records, so it gets no group and the count below stays at 2.
    payment("V000003", "MAYER", "0", "10", "2026-05-01/09:00:00");
    split("V000002", "1111111", "80");
    split("V000002", "2222222", "90");
    split("V000001", "3333333", "30");

    auto all = AUFTEILUNGSLISTE(*payments, file());
    ASSERT_TRUE(all.ok()) << all.error();
    // Payer and splits of a group share a ten-digit running number in BUKEY. V000001 was entered
    // after V000002 but forms group 1, so groups do not follow the order of entry.
    EXPECT_EQ(all->groups, 2);
    EXPECT_FALSE(all->refusal);
    // clang-format off
    const std::vector<Row> expected{
        {{"BUCHART", "N"}, {"RPNR", "V000001"}, {"BUKEY", "0000000001"}, {"SCHECK", "0.00"}, {"BAR", "30.00"}},
        {{"BUCHART", "R"}, {"RPNR", "3333333"}, {"BUKEY", "0000000001"}, {"SCHECK", "0.00"}, {"BAR", "30.00"}},
        {{"BUCHART", "N"}, {"RPNR", "V000002"}, {"BUKEY", "0000000002"}, {"SCHECK", "150.00"}, {"BAR", "20.00"}},
        {{"BUCHART", "R"}, {"RPNR", "1111111"}, {"BUKEY", "0000000002"}, {"SCHECK", "0.00"}, {"BAR", "80.00"}},
        {{"BUCHART", "R"}, {"RPNR", "2222222"}, {"BUKEY", "0000000002"}, {"SCHECK", "0.00"}, {"BAR", "90.00"}},
    };
    // clang-format on
    EXPECT_EQ(listed(), expected);

    // One payer only: its group alone; a payer without splits: refusal 882.
    auto one = AUFTEILUNGSLISTE(*payments, file(), "V000002");
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one->groups, 1);
    // The payer's row and its two splits: the file holds this run alone, without the five rows of
    // the run before.
    EXPECT_EQ(listed().size(), 3u);
    auto none = AUFTEILUNGSLISTE(*payments, file(), "V000003");
    ASSERT_TRUE(none.ok());
    ASSERT_TRUE(none->refusal);
    EXPECT_EQ(none->refusal->number, 882);
    // Record 0 means no payer was found, both for an empty key and for one that no payment
    // carries.
    EXPECT_EQ(payerRecord(*payments, ""), 0u);
    EXPECT_EQ(payerRecord(*payments, "4444444"), 0u);
}

}  // namespace
}  // namespace velm::tournament::fees::test
