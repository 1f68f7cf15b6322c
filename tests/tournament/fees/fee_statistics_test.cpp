// The fee statistics in TKONTO: the rows of booked fees and withheld prize-money shares, the
// LK levy over the liable starts, the overview's open items and paid sums with the late-entry
// classes, the summary's eleven sums, and the report the summary prints.
#include "tournament/fees/fee_statistics.h"

#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace {

// Fills the scratch table TKONTO from fees, payments, catalogue, riders, starters and
// competitions, and compares the written rows as text. A test first adds its source rows through
// the helpers, then passes tables() to a statistics routine together with accounts, and finally
// reads the result with rows(). SetUp makes TKONTO before opening it, and the routines append to
// that one open server within a test. StarterStatistics builds on this with a fixed set of
// starters for the overview and the summary.
class FeeStatistics : public FeeTables {
protected:
    // The base opens the shared tables first. MAKEDB2 must have made the file before accounts can
    // open it, and its result is asserted so that a missing file is reported here and not in a
    // test.
    void SetUp() override
    {
        FeeTables::SetUp();
        riders = open("RT");
        starters = open("VAPR");
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        accounts =
            std::make_unique<dbs::DbServer>(dbs::OpenSpec{scratchFolder() / "TKONTO.DBF", false, false});
        ASSERT_TRUE(accounts->isOpen()) << accounts->STATUS();
    }
    // The servers opened by this class are closed before the base ends its own part, the reverse
    // of the order in SetUp.
    void TearDown() override
    {
        accounts.reset();
        riders.reset();
        starters.reset();
        FeeTables::TearDown();
    }

    StatisticsTables tables()
    {
        // Bundles the open servers with the key of the event, which the routines need to match the
        // competitions of this event.
        return StatisticsTables{*bookedFees,
                                *payments,
                                *catalogue,
                                *riders,
                                *starters,
                                *competitions,
                                *data::tournament::competitionEventKey(kEvent)};
    }

    void competition(const char* number, Row fields)
    {
        // The row is taken by value, so the key fields can be filled in without touching the
        // caller's. Event, number and section are set last and win over entries of the same name.
        fields["VNR"] = *data::tournament::competitionEventKey(kEvent);
        fields["PRNR"] = number;
        fields["ABTLG"] = "1";
        add(*competitions, fields);
    }

    void start(const char* competitionNumber, Row fields)
    {
        // The starters table names number and section PRNUM and ABTEILUNG, where the competitions
        // table has PRNR and ABTLG. Both helpers use section "1", so a start meets its competition
        // by the number alone.
        fields["PRNUM"] = competitionNumber;
        fields["ABTEILUNG"] = "1";
        add(*starters, fields);
    }

    // The catalogue's default row "LK00" gets the levy per start.
    void levyPerStart(double amount)
    {
        // SEEK searches the order chosen here, and the catalogue keeps that order and position
        // afterwards.
        catalogue->SETORDER("Schl");
        // These are fatal checks inside a helper, so they leave the helper and not the test. The
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("LK00"))) && catalogue->FOUND());
        ASSERT_TRUE(catalogue->RLOCK());
        EXPECT_TRUE(catalogue->FIELDPUT("GEBDM", dbs::FieldValue(amount)));
        EXPECT_TRUE(catalogue->COMMIT());
        EXPECT_TRUE(catalogue->UNLOCK());
    }

    // The rows written, each as the fields asked for ("GUT" and the like as exact figures).
    std::vector<Row> rows(std::initializer_list<const char*> fields)
    {
        std::vector<Row> all;
        // Walks from the first record to the end, so accounts stands behind its last record
        // afterwards.
        for (accounts->GOTOP(); !accounts->eof(); accounts->SKIP(1)) {
            Row row;
            for (const char* field : fields) {
                const int position = accounts->FIELDPOS(field);
                // The field's type decides how it is read. Numeric fields keep their own number of
                // places, so the same sum shows as "25.000" in NData2 but would be "25.00" in GUT.
                row[field] = accounts->fieldInfo(position).type == 'N'
                                 ? dbs::getDecimal(*accounts, field)->toString()
                                 : text(*accounts, field);
            }
            all.push_back(row);
        }
        return all;
    }

    std::unique_ptr<dbs::DbServer> riders, starters, accounts;
};

TEST_F(FeeStatistics, BookedFeesGiveARowUnlessBalancingUnknownOrNumbered)
{
    add(*catalogue, {{"GEBSCHL", "PB00"}, {"GEBART", "Pferdebox"}, {"GEBIDENT", "A"}});
    // The fee "Nachtrag Pferd" refers to this type; group and code of its row come from NTPF,
    // while CData1 shows the name booked.
    add(*catalogue, {{"GEBSCHL", "NTPF"}, {"GEBART", "Nachtrag"}, {"GEBIDENT", "B"}});
    // Only participant 1111111 has a rider row. For the other payer the expected CData3 is
    // therefore "--".
    add(*riders, {{"RPNR", "1111111"}, {"VNAME", "RV Musterstadt"}});
    add(*payments, {{"RPNR", "1111111"}, {"NAME", "Muster"}, {"ORT", "Musterstadt"}, {"STRASSE", "Weg 1"}});
    add(*payments, {{"RPNR", "2222222"}, {"NAME", "Fremd"}});
    const auto fee = [&](const char* key, const char* ident, const char* name, const char* kind,
                         const char* marker = "") {
        // The booking key is the next record number, so the fees get different, rising keys. With
        // 12.5 and a count of 2, a row shows 12.50 as the price and 25.000 as the sum.
        add(*bookedFees, {{"RPNR", key},
                          {"GEBIDENT", ident},
                          {"GEBART", name},
                          {"GEBDM", "12.5"},
                          {"ANZAHL", "2"},
                          {"RESDAT3", kind},
                          {"RESDAT4", marker},
                          {"BUKEY", std::to_string(bookedFees->LASTREC() + 1)}});
    };
    fee("1111111", "A", "Pferdebox", "L");
    // The same fee with kind "G" moves the price from GUT to LAST and turns CData5 from "E" to
    // "A".
    fee("1111111", "A", "Pferdebox", "G");
    fee("2222222", "B", "Nachtrag Pferd", "L");
    // No type has the identifier "Z". The fee still gives a row, with group and code left empty.
    fee("1111111", "Z", "Ohne Art", "L");
    // This and the next fee are balancing entries, recognised by names of different spelling;
    // neither gives a row.
    fee("1111111", "A", "KontoAusgleich 01.05.2026 10:00", "L");
    fee("1111111", "A", "Kontoausgleichsbuchung", "L");
    // No payment exists for 3333333, so the fee has no payer and is left out.
    fee("3333333", "A", "Kein Zahler", "L");
    // A number other than zero in the marker keeps this fee out, although type and payer are both
    // known.
    fee("1111111", "A", "Nummer", "L", "  000012");

    auto t = tables();
    ASSERT_TRUE(writeBookedFeeRows(t, *accounts).ok());
    // clang-format off
    const std::vector<Row> expected{
        {{"GRUPPE", "PB"}, {"CData1", "Pferdebox"}, {"CData2", "PB00"}, {"CData3", "RV Musterstadt"}, {"CData5", "E"},
         {"CData6", "Pferdebox"}, {"NAME", "Muster"}, {"STRA", "Weg 1"}, {"NData1", "2.000"}, {"NData2", "25.000"},
         {"GUT", "12.50"}, {"LAST", "0.00"}},
        {{"GRUPPE", "PB"}, {"CData1", "Pferdebox"}, {"CData2", "PB00"}, {"CData3", "RV Musterstadt"}, {"CData5", "A"},
         {"CData6", "Pferdebox"}, {"NAME", "Muster"}, {"STRA", "Weg 1"}, {"NData1", "2.000"}, {"NData2", "25.000"},
         {"GUT", "0.00"}, {"LAST", "12.50"}},
        {{"GRUPPE", "NT"}, {"CData1", "Nachtrag Pferd"}, {"CData2", "NTPF"}, {"CData3", "--"}, {"CData5", "E"},
         {"CData6", "Pferdenachtrag"}, {"NAME", "Fremd"}, {"STRA", ""}, {"NData1", "2.000"}, {"NData2", "25.000"},
         {"GUT", "12.50"}, {"LAST", "0.00"}},
        {{"GRUPPE", ""}, {"CData1", "Ohne Art"}, {"CData2", ""}, {"CData3", "RV Musterstadt"}, {"CData5", "E"},
         {"CData6", "Ohne Art"}, {"NAME", "Muster"}, {"STRA", "Weg 1"}, {"NData1", "2.000"}, {"NData2", "25.000"},
         {"GUT", "12.50"}, {"LAST", "0.00"}},
    };
    // clang-format on
    EXPECT_EQ(rows({"GRUPPE", "CData1", "CData2", "CData3", "CData5", "CData6", "NAME", "STRA", "NData1",
                    "NData2", "GUT", "LAST"}),
              expected);
}

TEST_F(FeeStatistics, APrizeMoneyFeeGivesTheWithheldShare)
{
    // The price of the fee is used as a percentage of the prize money here, and not as an amount.
    add(*catalogue, {{"GEBSCHL", "EB00"}, {"GEBART", "Einbehalt"}, {"GEBIDENT", "A"}});
    for (const char* key : {"1111111", "2222222", "3333333"})
        add(*payments, {{"RPNR", key}, {"NAME", key}});
    // The winnings of a participant are added up over the competitions: 150 and 50 give 200, and 5
    // percent of that is the 10.00 expected below.
    start("01", {{"RPNR", "1111111"}, {"GEWINN", "150"}});
    start("02", {{"RPNR", "1111111"}, {"GEWINN", "50"}});
    start("01", {{"RPNR", "2222222"}, {"GEWINN", "200"}});
    // Winnings of zero give no share, so the third participant has no row although the fee is
    // booked.
    start("01", {{"RPNR", "3333333"}, {"GEWINN", "0"}});
    const auto fee = [&](const char* key, const char* marker) {
        add(*bookedFees, {{"RPNR", key},
                          {"GEBIDENT", "A"},
                          {"GEBART", "Einbehalt"},
                          {"GEBDM", "5"},
                          {"ANZAHL", "1"},
                          {"RESDAT3", "L"},
                          {"RESDAT4", marker},
                          {"BUKEY", key}});
    };
    fee("1111111", "G 000000");
    // With "X" behind the "G" the share is taken as contained in the winnings: 200 x 5 / 105 is
    // 9.52, where the plain marker gives 10.00 for the same 200.
    fee("2222222", "GX000000");
    fee("3333333", "G 000000");
    // This fee has a number in its marker and the next one starts with "Q". Neither adds a row, so
    // participant 1111111 appears once.
    fee("1111111", "G 000003");
    fee("1111111", "Q 000000");

    auto t = tables();
    ASSERT_TRUE(writeBookedFeeRows(t, *accounts).ok());
    const std::vector<Row> expected{
        {{"NAME", "1111111"},
         {"CData1", "Einbehalten:Einbehalt"},
         {"CData5", "A"},
         {"NData2", "10.000"},
         {"GUT", "10.00"}},
        {{"NAME", "2222222"},
         {"CData1", "Einbehalten:Einbehalt"},
         {"CData5", "A"},
         {"NData2", "9.520"},
         {"GUT", "9.52"}},
    };
    EXPECT_EQ(rows({"NAME", "CData1", "CData5", "NData2", "GUT"}), expected);
}

TEST_F(FeeStatistics, TheLevyCountsTheLiableStarts)
{
    // The three competitions differ in their LK value, which decides together with the state of a
    // start whether the levy is due.
    competition("01", {{"LK", "0"}});
    competition("02", {{"LK", "1"}});
    competition("03", {{"LK", "3"}});
    start("01", {{"RPNR", "1"}});
    start("02", {{"RPNR", "2"}, {"ERGVISUMME", "0"}});
    start("02", {{"RPNR", "3"}, {"ERGVISUMME", "12.5"}});
    start("02", {{"RPNR", "4"}, {"SBEREIT", "\x12"}});
    start("03", {{"RPNR", "5"}, {"SBEREIT", "-"}});
    start("03", {{"RPNR", "6"}});
    // No competition "09" has been added, so this start refers to a number that cannot be found.
    start("09", {{"RPNR", "7"}});

    auto t = tables();
    // With a levy of 0 the routine succeeds without writing. The rows compared at the end
    // therefore come from the second call alone.
    ASSERT_TRUE(VASTATISTIKLK(t, *accounts).ok());
    EXPECT_EQ(accounts->LASTREC(), 0u) << "no levy while the catalogue's LK00 is 0";

    // The levy is 2.5 for a start. Five of the seven starts are counted, and 5 x 2.5 gives the
    // 12.500 in NData2, while GUT shows the rate.
    ASSERT_NO_FATAL_FAILURE(levyPerStart(2.5));
    ASSERT_TRUE(VASTATISTIKLK(t, *accounts).ok());
    const std::vector<Row> expected{{{"GRUPPE", "LK"},
                                     {"CData1", "LK - Abgabe"},
                                     {"CData2", "LK00"},
                                     {"CData5", "E"},
                                     {"NData1", "5.000"},
                                     {"GUT", "2.50"},
                                     {"NData2", "12.500"}}};
    EXPECT_EQ(rows({"GRUPPE", "CData1", "CData2", "CData5", "NData1", "GUT", "NData2"}), expected);
}

// A competition another program stored as "5 " is found for its starters whether they hold
// its number in that form or as "05": LK 1 makes only the one with a result liable.
TEST_F(FeeStatistics, TheLevyFindsACompetitionStoredAsFiveBlank)
{
    // The number is a digit followed by a blank, not the two digits the other tests use.
    competition("5 ", {{"LK", "1"}});
    start("5 ", {{"RPNR", "1"}, {"ERGVISUMME", "12.5"}});
    start("5 ", {{"RPNR", "2"}});
    start("05", {{"RPNR", "3"}});
    ASSERT_NO_FATAL_FAILURE(levyPerStart(2.5));
    auto t = tables();
    ASSERT_TRUE(VASTATISTIKLK(t, *accounts).ok());
    // One liable start out of three gives a count of 1.000 and a sum of 1 x 2.5.
    EXPECT_EQ(rows({"NData1", "NData2"}), (std::vector<Row>{{{"NData1", "1.000"}, {"NData2", "2.500"}}}));
}

// Sets up seven starters in two competitions who between them owe, have paid, have withdrawn or
// entered late. Both statistics read the same starters, so a change to one of them shifts the
// expected rows of the overview and the sums of the summary together.
class StarterStatistics : public FeeStatistics {
protected:
    void SetUp() override
    {
        FeeStatistics::SetUp();
        // The two late-entry types set the price classes 15 and 30. A paid late entry is counted
        // under the class with its amount; one that matches neither gets a row of its own.
        add(*catalogue, {{"GEBSCHL", "NTS1"}, {"GEBSUCH", "A"}, {"GEBDM", "15"}});
        add(*catalogue, {{"GEBSCHL", "NTS2"}, {"GEBSUCH", "B"}, {"GEBDM", "30"}});
        catalogue->SETORDER(1);
        // Competition 01 has an entry fee of 10 payable at the start and a start fee of 5.
        // Competition 02 has an entry fee of 20 that counts as paid without a mark, and no start
        // fee.
        competition("01", {{"NENNGELD", "10"}, {"STARTGELD", "5"}, {"NENNGSTART", "J"}});
        competition("02", {{"NENNGELD", "20"}, {"STARTGELD", "0"}});
        // clang-format off
        start("01", {{"NAME", "Bezahlt"}, {"NGELD", "XX"}, {"SGELD", "X"}, {"GEWINN", "40"}});
        // Without payment marks this starter owes 10 and 5 and still has 25 of winnings to
        // receive, which gives the first three open rows of the overview.
        start("01", {{"NAME", "Offen"}, {"VNAME", "RV Nord"}, {"KOPFNR", "0007"}, {"GEWINN", "25"}});
        // Withdrawn from the competition payable at the start: neither an open row nor a paid sum
        // results.
        start("01", {{"NAME", "Zurueck"}, {"SBEREIT", "-"}});
        // Withdrawn too, but the late entry of 15 has been paid and still counts, so class NTS1
        // reaches a count of 2 with the next starter.
        start("02", {{"NAME", "Spaet1"}, {"SBEREIT", "-"}, {"NTSTDMSOLL", "15"}, {"NTSTDMIST", "15"}});
        start("02", {{"NAME", "Spaet2"}, {"NTSTDMSOLL", "15"}, {"NTSTDMIST", "15"}});
        // An amount of 20 belongs to neither class and appears under NT02. The 8 paid for taking
        // over a starting place gives the single paid RW row.
        start("02", {{"NAME", "Spaet3"}, {"NTSTDMSOLL", "20"}, {"NTSTDMIST", "20"}, {"RWDMSOLL", "8"}, {"RWDMIST", "8"}});
        // Nothing has been paid of the 30 and the 9, so both give open rows. The open late entry
        // takes its code NTS2 from NTSTGEB.
        start("02", {{"NAME", "Schuld"}, {"NTSTDMSOLL", "30"}, {"NTSTDMIST", "0"}, {"NTSTGEB", "NTS2"},
                     {"RWDMSOLL", "9"}});
        // clang-format on
    }
};

TEST_F(StarterStatistics, TheOverviewListsOpenItemsThenThePaidSums)
{
    auto t = tables();
    // Open items are listed by starter, and the paid sums follow. In the late-entry rows GUT is
    // the price of the class and NData1 the count: NTS1 has 2 at 15.00, and NTS2 keeps its 30.00
    // at a count of 0.
    ASSERT_TRUE(VASTATISTIKTEILNEHMER(t, *accounts).ok());
    // clang-format off
    const std::vector<Row> expected{
        {{"GRUPPE", "NG"}, {"CData1", "Nenngeld bei Start - n.bez."}, {"CData2", "NG00"}, {"CData3", "RV Nord"},
         {"CData4", "Prfg: 01/1 [0007]"}, {"NAME", "Offen"}, {"NData1", "1.000"}, {"GUT", "0.00"}, {"LAST", "10.00"}},
        {{"GRUPPE", "SG"}, {"CData1", "Startgeld  - n.bez."}, {"CData2", "SG00"}, {"CData3", "RV Nord"},
         {"CData4", "Prfg: 01/1 [0007]"}, {"NAME", "Offen"}, {"NData1", "1.000"}, {"GUT", "0.00"}, {"LAST", "5.00"}},
        {{"GRUPPE", "GW"}, {"CData1", "Gewinngeld n. ausgezahlt"}, {"CData2", "GW01"}, {"CData3", "RV Nord"},
         {"CData4", "Prfg: 01/1 [0007]"}, {"NAME", "Offen"}, {"NData1", "1.000"}, {"GUT", "25.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "ST"}, {"CData1", "Startplatznachtrag  - n.bez."}, {"CData2", "NTS2"}, {"CData3", ""},
         {"CData4", "Prfg: 02/1 [    ]"}, {"NAME", "Schuld"}, {"NData1", "1.000"}, {"GUT", "0.00"}, {"LAST", "30.00"}},
        {{"GRUPPE", "RW"}, {"CData1", "Startplatz\xFC" "bernahme  - n.bez."}, {"CData2", "RW00"}, {"CData3", ""},
         {"CData4", "Prfg: 02/1 [    ]"}, {"NAME", "Schuld"}, {"NData1", "1.000"}, {"GUT", "0.00"}, {"LAST", "9.00"}},
        // Paid entry fees: 10 (paid at start) + 4 x 20 (not payable at start, withdrawn or not).
        {{"GRUPPE", "NB"}, {"CData1", "Nenngeld Standard"}, {"CData2", "NG01"}, {"CData3", ""}, {"CData4", ""},
         {"NAME", ""}, {"NData1", "1.000"}, {"GUT", "90.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "SG"}, {"CData1", "Startgeld"}, {"CData2", "SG01"}, {"CData3", ""}, {"CData4", ""},
         {"NAME", ""}, {"NData1", "1.000"}, {"GUT", "5.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "GW"}, {"CData1", "Gewinngeld ausgezahlt"}, {"CData2", "GW00"}, {"CData3", ""}, {"CData4", ""},
         {"NAME", ""}, {"NData1", "1.000"}, {"GUT", "0.00"}, {"LAST", "40.00"}},
        {{"GRUPPE", "ST"}, {"CData1", "Startplatznachtrag bezahlt"}, {"CData2", "NTS1"}, {"CData3", ""},
         {"CData4", ""}, {"NAME", ""}, {"NData1", "2.000"}, {"GUT", "15.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "ST"}, {"CData1", "Startplatznachtrag bezahlt"}, {"CData2", "NTS2"}, {"CData3", ""},
         {"CData4", ""}, {"NAME", ""}, {"NData1", "0.000"}, {"GUT", "30.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "ST"}, {"CData1", "Startplatznachtrag bezahlt"}, {"CData2", "NT02"}, {"CData3", ""},
         {"CData4", ""}, {"NAME", ""}, {"NData1", "1.000"}, {"GUT", "20.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "RW"}, {"CData1", "Startplatz\xFC" "bernahme bezahlt"}, {"CData2", "RW01"}, {"CData3", ""},
         {"CData4", ""}, {"NAME", ""}, {"NData1", "1.000"}, {"GUT", "8.00"}, {"LAST", "0.00"}},
    };
    // clang-format on
    const auto written =
        rows({"GRUPPE", "CData1", "CData2", "CData3", "CData4", "NAME", "NData1", "GUT", "LAST"});
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(written.size(), expected.size());
    // Comparing row by row names the row that differs, where comparing the whole lists would print
    // both in full.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(written[i], expected[i]) << "row " << i;
}

TEST_F(StarterStatistics, TheSummaryGivesElevenSums)
{
    auto t = tables();
    // The amount for the horses is passed in by the caller. It is parsed from text to be exactly
    // 12.345 and is rounded up to 12.35, so NData2 shows 12.350. Unlike the overview, the summary
    // puts unpaid fees in GUT and both sums of winnings in LAST. The paid late entries are one
    // sum: 15 + 15 + 20 = 50.
    ASSERT_TRUE(VASTATISTIKTEILNEHMER2(t, *accounts, *rt::Decimal::parse("12.345")).ok());
    // clang-format off
    const std::vector<Row> expected{
        {{"GRUPPE", "NG"}, {"CData1", "Automatische Geb\xFChr Pferd"}, {"CData2", "PGIN"}, {"CData5", "E"}, {"NData2", "12.350"}, {"GUT", "12.35"}, {"LAST", "0.00"}},
        {{"GRUPPE", "NB"}, {"CData1", "Nenngeld"}, {"CData2", "NG01"}, {"CData5", "E"}, {"NData2", "90.000"}, {"GUT", "90.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "NB"}, {"CData1", "Nenngeld bei Start - n.bez."}, {"CData2", "NG00"}, {"CData5", "E"}, {"NData2", "10.000"}, {"GUT", "10.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "SG"}, {"CData1", "Startgeld"}, {"CData2", "SG01"}, {"CData5", "E"}, {"NData2", "5.000"}, {"GUT", "5.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "SG"}, {"CData1", "Startgeld - n.bezahlt"}, {"CData2", "SG00"}, {"CData5", "E"}, {"NData2", "5.000"}, {"GUT", "5.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "GW"}, {"CData1", "Gewinngeld"}, {"CData2", "GW00"}, {"CData5", "A"}, {"NData2", "40.000"}, {"GUT", "0.00"}, {"LAST", "40.00"}},
        {{"GRUPPE", "GW"}, {"CData1", "Gewinngeld"}, {"CData2", "GW01"}, {"CData5", "A"}, {"NData2", "25.000"}, {"GUT", "0.00"}, {"LAST", "25.00"}},
        {{"GRUPPE", "RW"}, {"CData1", "Startplatz\xFC" "bernahme"}, {"CData2", "RW00"}, {"CData5", "E"}, {"NData2", "8.000"}, {"GUT", "8.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "RW"}, {"CData1", "Startplatz\xFC" "bernahme - n.bezahlt"}, {"CData2", "RW00"}, {"CData5", "E"}, {"NData2", "9.000"}, {"GUT", "9.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "ST"}, {"CData1", "Startplatznachtrag"}, {"CData2", "RW01"}, {"CData5", "E"}, {"NData2", "50.000"}, {"GUT", "50.00"}, {"LAST", "0.00"}},
        {{"GRUPPE", "ST"}, {"CData1", "Startplatznachtrag - n.bezahlt"}, {"CData2", "RW01"}, {"CData5", "E"}, {"NData2", "30.000"}, {"GUT", "30.00"}, {"LAST", "0.00"}},
    };
    // clang-format on
    const auto written = rows({"GRUPPE", "CData1", "CData2", "CData5", "NData2", "GUT", "LAST"});
    // Guards the indexed access in the loop below.
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(written[i], expected[i]) << "row " << i;
}

// A host that does not count the horses liable for the automatic horse fee gets no row for
// it, instead of one that always says 0.00.
TEST_F(StarterStatistics, WithoutACountOfLiableHorsesTheSummaryLeavesTheirRowOut)
{
    auto t = tables();
    // An empty optional means that there is no count, which differs from an amount of zero.
    ASSERT_TRUE(VASTATISTIKTEILNEHMER2(t, *accounts, std::nullopt).ok());
    const auto written = rows({"GRUPPE", "CData2"});
    // The other ten sums are still written, and the paid entry fees move up to be the first row.
    ASSERT_EQ(written.size(), 10u);
    for (const Row& row : written)
        EXPECT_NE(row.at("CData2"), "PGIN");
    EXPECT_EQ(written.front().at("CData2"), "NG01");
}

TEST(StatisticsReport, TheSimpleSummaryPrintsVastat2BesideTheChosenReport)
{
    const std::filesystem::path chosen = "/reports/vastat.rpt";
    // The first flag being set keeps the chosen report even when the second is set too. Only with
    // the first off and the second on is the name changed to vastat2.rpt, in the folder of the
    // chosen report.
    EXPECT_EQ(statisticsReport(chosen, true, true), chosen);
    EXPECT_EQ(statisticsReport(chosen, false, false), chosen);
    EXPECT_EQ(statisticsReport(chosen, false, true), std::filesystem::path("/reports/vastat2.rpt"));
}

}  // namespace
}  // namespace velm::tournament::fees::test
