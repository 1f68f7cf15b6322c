// The account rule of one participant over a small event (payments, split rows, booked
// fees, the competitions' entry fees and levy), and the overview of all participants.
#include "fee_tables.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include "data/data_host.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/held_text.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/competition_slots.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/global_balancing.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace {

class Account : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        // The catalogue's default row "LK00" gets its levy.
        catalogue->SETORDER("Schl");
        ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("LK00"))) && catalogue->FOUND());
        ASSERT_TRUE(catalogue->RLOCK());
        EXPECT_TRUE(catalogue->FIELDPUT("GEBDM", dbs::FieldValue(1.5)));
        EXPECT_TRUE(catalogue->COMMIT());
        EXPECT_TRUE(catalogue->UNLOCK());
        const std::string event = *data::tournament::competitionEventKey(kEvent);
        // 01: entry fee and levy; 02: entry fee counted elsewhere, levy; 03: nothing.
        add(*competitions,
            {{"VNR", event}, {"PRNR", "01"}, {"ABTLG", "1"}, {"NENNGELD", "12.50"}, {"LK", "0"}});
        add(*competitions, {{"VNR", event}, {"PRNR", "01"}, {"ABTLG", "2"}, {"NENNGELD", "99"}, {"LK", "0"}});
        add(*competitions,
            {{"VNR", event}, {"PRNR", "02"}, {"NENNGELD", "20"}, {"NENNGSTART", "J"}, {"LK", "0"}});
        add(*competitions,
            {{"VNR", event}, {"PRNR", "03"}, {"NENNGELD", "30"}, {"NENNGSTART", "J"}, {"LK", "1"}});
        // Another event's competition 04 must not count for this one.
        add(*competitions, {{"VNR", "000000002"}, {"PRNR", "04"}, {"NENNGELD", "40"}, {"LK", "1"}});
    }

    rt::Decimal balance(std::string_view participant)
    {
        AccountTables tables = accountTables();
        return GETABRECHNUNGSDATEN4(tables, participant);
    }

    static std::string slots(std::vector<CompetitionSlot> list) { return writeSlots(list); }
};

TEST_F(Account, FeesCountOnceAndEveryPaymentRowWithItsCompetitions)
{
    add(*payments, {{"RPNR", "1111111"}, {"BAR", "100"}, {"PRUEFUNG", slots({{"01", 2}})}});
    add(*payments, {{"RPNR", "1111111"}, {"SCHECK", "50.25"}, {"PRUEFUNG", slots({{"02", 1}, {"03", 4}})}});
    add(*bookedFees, {{"RPNR", "1111111"}, {"RESDAT3", "L"}, {"ANZAHL", "2"}, {"GEBDM", "7.5"}});  // -15
    add(*bookedFees, {{"RPNR", "1111111"}, {"RESDAT3", "G"}, {"ANZAHL", "1"}, {"GEBDM", "4"}});    // +4
    add(*bookedFees, {{"RPNR", "1111111"}, {"RESDAT3", "E"}, {"ANZAHL", "1"}, {"GEBDM", "1"}});    // +1
    add(*bookedFees, {{"RPNR", "1111111"}, {"RESDAT3", "A"}, {"ANZAHL", "1"}, {"GEBDM", "2"}});    // -2
    add(*bookedFees,
        {{"RPNR", "1111111"}, {"RESDAT3", "L"}, {"RESDAT4", "07"}, {"GEBDM", "500"}});             // ignored
    add(*bookedFees, {{"RPNR", "1111111"}, {"RESDAT3", "X"}, {"ANZAHL", "1"}, {"GEBDM", "500"}});  // ignored
    add(*bookedFees,
        {{"RPNR", "2222222"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "500"}});  // another one's
    // Credits 100 + 50.25 + 4 + 1; debits 15 + 2, competition 01: 2 x (12.50 + 1.50),
    // 02: levy 1.50 only, 03: nothing.
    EXPECT_EQ(balance("1111111"), *rt::Decimal::parse("108.75"));
    EXPECT_EQ(balance("1111111").scale(), 2);

    // The account sheet shows the same items line by line: four fees, two payments, and
    // for the competitions 01 (entry fee and levy, 2 starts) and 02 (levy).
    AccountTables tables = accountTables();
    const std::vector<AccountLine> lines = accountLines(tables, "1111111");
    rt::Decimal sum;
    std::vector<std::string> texts;
    for (const AccountLine& line : lines) {
        sum += line.credit - line.debit;
        texts.push_back(line.text + " x" + std::to_string(line.count));
    }
    EXPECT_EQ(sum, *rt::Decimal::parse("108.75"));
    EXPECT_EQ(lines.size(), 9u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "LK-Abgabe Prfg. 01 x2"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "LK-Abgabe Prfg. 02 x1"), texts.end());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Zahlungseingang x1"), 2);
    EXPECT_TRUE(accountLines(tables, "9999999").empty());
}

TEST_F(Account, SplitRowsCreditTheParticipantAndDebitThePayer)
{
    add(*payments,
        {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"BUCHART", "N"}, {"BUCHART2", "R"}, {"SCHECK", "150"}});
    add(*payments,
        {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"BUCHART", "R"}, {"BUCHART2", "R"}, {"SCHECK", "60"}});
    add(*payments,
        {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"BUCHART", "R"}, {"BUCHART2", "R"}, {"BAR", "5"}});
    // The payer: 150 + 5 (its own split row counts only as its credit) - 60.
    EXPECT_EQ(balance("V000001"), *rt::Decimal::parse("95"));
    EXPECT_EQ(balance("1111111"), *rt::Decimal::parse("60"));
}

// A key shorter than the field ("12", typed by hand into a split row) is the whole key: the
// account of "12" holds its own rows only, not those of "1234567", which it begins, neither
// as participant nor as payer.
TEST_F(Account, AShortKeyIsTheWholeKeyNotTheBeginningOfOthers)
{
    for (const char* participant : {"12", "1234567"})
        add(*payments, {{"RPNR", participant}, {"ARPNR", participant}, {"BUCHART", "N"}, {"BUCHART2", "R"},
                        {"BAR", "10"}});
    add(*payments, {{"RPNR", "5555555"}, {"ARPNR", "1234567"}, {"BUCHART", "R"}, {"BUCHART2", "R"}, {"BAR", "4"}});
    add(*bookedFees, {{"RPNR", "1234567"}, {"RESDAT3", "L"}, {"ANZAHL", "3"}, {"GEBDM", "25"}});
    EXPECT_EQ(balance("12"), *rt::Decimal::parse("10"));
    EXPECT_EQ(balance("1234567"), *rt::Decimal::parse("-69"));  // 10 - 75 - 4
    AccountTables tables = accountTables();
    EXPECT_EQ(accountLines(tables, "12").size(), 1u);  // his payment alone
}

TEST_F(Account, CompetitionsTheEventLacksCostTheLevyAndNoRowMeansZero)
{
    add(*payments, {{"RPNR", "1111111"}, {"PRUEFUNG", slots({{"04", 3}})}});
    EXPECT_EQ(balance("1111111"), *rt::Decimal::parse("-4.50"));
    // Booked fees alone do not count without a payment row.
    add(*bookedFees, {{"RPNR", "3333333"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "10"}});
    EXPECT_EQ(balance("3333333"), rt::Decimal());
    EXPECT_EQ(balance("9999999"), rt::Decimal());
}

// The slots hold two digits; a competition another program stored as "5 " (or " 5") is the
// one slot "05" names, charged with its entry fee and levy, not as one the event lacks.
TEST_F(Account, ASlotFindsTheCompetitionInTheFormAnotherProgramStoredItsNumber)
{
    const std::string event = *data::tournament::competitionEventKey(kEvent);
    add(*competitions, {{"VNR", event}, {"PRNR", "5 "}, {"NENNGELD", "10"}, {"LK", "1"}});
    add(*competitions, {{"VNR", event}, {"PRNR", " 6"}, {"NENNGELD", "7"}, {"LK", "0"}});
    add(*payments, {{"RPNR", "1111111"}, {"PRUEFUNG", slots({{"05", 2}, {"06", 1}})}});
    // 2 x 10 (LK 1: no levy) + 7 + its levy 1.50.
    EXPECT_EQ(balance("1111111"), *rt::Decimal::parse("-28.50"));
}

TEST_F(Account, WithoutLevyFeeTypeTheLevyIsZeroAndServersKeepTheirState)
{
    catalogue->SETORDER("Schl");
    ASSERT_TRUE(catalogue->SEEK(dbs::FieldValue(std::string("LK00"))) && catalogue->FOUND());
    ASSERT_TRUE(catalogue->RLOCK());
    EXPECT_TRUE(catalogue->DELETE());
    EXPECT_TRUE(catalogue->COMMIT());
    EXPECT_TRUE(catalogue->UNLOCK());
    add(*payments, {{"RPNR", "1111111"}, {"BAR", "10"}, {"PRUEFUNG", slots({{"01", 1}, {"04", 2}})}});
    payments->SETORDER("NAM");
    // Entry fee 12.50 of 01; competition 04 of another event costs the (missing) levy.
    EXPECT_EQ(balance("1111111"), *rt::Decimal::parse("-2.50"));
    EXPECT_EQ(payments->ORDERNAME(), "NAM");
}

}  // namespace
}  // namespace velm::tournament::fees::test

namespace velm::tournament::fees::test {
namespace {

// The accounts of the event opened as the account runs open them: the competition table
// through OPENPRUEFDAT, awaited while another station holds it for itself. The wait is the
// injected pause, so nothing here depends on the clock.
TEST_F(Account, EventAccountsAwaitTheCompetitionTableAnotherStationHoldsAndWriteNothingWhenItStaysHeld)
{
    add(*payments, {{"RPNR", "1111111"}, {"BAR", "100"}, {"PRUEFUNG", slots({{"01", 2}})}});
    const std::filesystem::path table = competitions->filePath();
    competitions.reset();  // the fixture's own server would keep the other station out
    const data::FixedDataHost host{dataFolder(), std::string(kEvent)};
    const auto folderBytes = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder())) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    };

    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released during the wait" : "held throughout");
        auto station = std::make_unique<dbs::DbServer>(dbs::OpenSpec{table, false});
        ASSERT_TRUE(station->isOpen()) << station->STATUS();
        ASSERT_FALSE(station->isShared());
        const auto before = folderBytes();
        std::vector<double> waits;
        const CompetitionTableWait wait{false, [&](double seconds) {
                                            waits.push_back(seconds);
                                            if (released && waits.size() == 3)
                                                station.reset();
                                        }};
        auto accounts = EventAccounts::open(host, wait);
        if (released) {
            ASSERT_TRUE(accounts.ok()) << accounts.error();
            EXPECT_EQ(waits, std::vector<double>(3, 0.5));
            // 100 paid; competition 01 twice: 2 x (12.50 + 1.50).
            EXPECT_EQ(GETABRECHNUNGSDATEN4((*accounts)->tables(), "1111111"), *rt::Decimal::parse("72.00"));
        } else {
            ASSERT_FALSE(accounts.ok());
            EXPECT_TRUE(accounts.is(rt::ErrorKind::InUse)) << accounts.error();
            EXPECT_EQ(accounts.error().rfind(kCompetitionTableHeld, 0), 0u) << accounts.error();
            EXPECT_EQ(waits, std::vector<double>(10, 0.5));
            EXPECT_EQ(folderBytes(), before);
        }
    }
}

class AccountOverview : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        std::filesystem::create_directories(scratchFolder());
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        accounts = std::make_unique<dbs::DbServer>(
            dbs::OpenSpec{scratchFolder() / std::string(kScratchAccountFile), false, false});
        ASSERT_TRUE(accounts->isOpen()) << accounts->STATUS();
        add(*payments, {{"RPNR", "2222222"}, {"NAME", "Zweite"}, {"BAR", "20"}});
        add(*payments, {{"RPNR", "1111111"},
                        {"NAME", "Erste"},
                        {"STRASSE", "Weg 1"},
                        {"PLZ", "12345"},
                        {"ORT", "Dorf"},
                        {"BAR", "5"}});
        add(*payments, {{"RPNR", ""}, {"NAME", "Ohne"}, {"BAR", "99"}});
        add(*payments, {{"RPNR", "1111111"}, {"NAME", "Erste"}, {"SCHECK", "2.50"}});
        add(*bookedFees, {{"RPNR", "1111111"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "20"}});
        add(*payments, {{"RPNR", "3333333"}, {"NAME", "Dritte"}});
    }

    struct Line {
        std::string key, name, credit, debt;
        friend bool operator==(const Line&, const Line&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Line& l)
        {
            return out << l.key << "/" << l.name << "/" << l.credit << "/" << l.debt;
        }
    };

    std::vector<Line> lines()
    {
        std::vector<Line> result;
        for (accounts->GOTOP(); !accounts->eof(); accounts->SKIP(1))
            result.push_back({text(*accounts, "RPNR"), text(*accounts, "NAME"),
                              dbs::getDecimal(*accounts, "GUT")->toString(),
                              dbs::getDecimal(*accounts, "LAST")->toString()});
        return result;
    }

    std::unique_ptr<dbs::DbServer> accounts;
};

TEST_F(AccountOverview, OneRowPerParticipantWithCreditOrDebt)
{
    AccountTables tables = accountTables();
    ASSERT_EQ(*GETABRECHNUNGSDATEN3(tables, *accounts), RunStatus::Completed);
    EXPECT_EQ(lines(), (std::vector<Line>{{"1111111", "Erste", "0.00", "-12.50"},
                                          {"2222222", "Zweite", "20.00", "0.00"},
                                          {"3333333", "Dritte", "0.00", "0.00"}}));
    accounts->GOTOP();
    EXPECT_EQ(text(*accounts, "STRA"), "Weg 1");
    EXPECT_EQ(text(*accounts, "PLZ"), "12345");
}

// A cash-book booking has no line of its own, however the key and name sort.
TEST_F(AccountOverview, TheCashBookHasNoLine)
{
    add(*payments, {{"RPNR", "KBX0001"}, {"NAME", "Bareinnahme[KASSE]"}, {"BAR", "100.05"}, {"KTOCLASS", "0010"}});
    add(*payments, {{"RPNR", "0000001"}, {"NAME", "Anfangsbestand[KASSE]"}, {"BAR", "50"}, {"KTOCLASS", "10"}});
    AccountTables tables = accountTables();
    ASSERT_EQ(*GETABRECHNUNGSDATEN3(tables, *accounts), RunStatus::Completed);
    EXPECT_EQ(lines(), (std::vector<Line>{{"1111111", "Erste", "0.00", "-12.50"},
                                          {"2222222", "Zweite", "20.00", "0.00"},
                                          {"3333333", "Dritte", "0.00", "0.00"}}));
}

TEST_F(AccountOverview, AnEndedRunKeepsTheRowsWrittenSoFar)
{
    AccountTables tables = accountTables();
    int seen = 0;
    const auto status = GETABRECHNUNGSDATEN3(tables, *accounts, [&](int step, int steps, std::string_view) {
        EXPECT_EQ(steps, 5);
        seen = step;
        return step < 5;
    });
    EXPECT_EQ(*status, RunStatus::Ended);
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(lines().size(), 1u);  // "Erste"; "Zweite" would follow when "Dritte" began
}

}  // namespace
}  // namespace velm::tournament::fees::test

namespace velm::tournament::fees::test {
namespace {

using GlobalBalancing = AccountOverview;

TEST_F(GlobalBalancing, EveryBalanceBecomesZeroThroughOneEntry)
{
    AccountTables tables = accountTables();
    ASSERT_EQ(*GETABRECHNUNGSDATEN3(tables, *accounts), RunStatus::Completed);
    const auto written = bookGlobalBalancing(tables, *accounts, "15.03.2026/10:11:12");
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(written->written, 2);  // "Dritte" owes nothing
    EXPECT_TRUE(written->leftOut.empty());

    // The entry is the participant's last booking.
    scopeTo(*bookedFees, "GBICODE", "1111111");
    bookedFees->GOBOTTOM();
    EXPECT_EQ(text(*bookedFees, "RESDAT3"), "G");
    EXPECT_EQ(dbs::getDecimal(*bookedFees, "GEBDM")->toString(), "12.50");
    EXPECT_EQ(text(*bookedFees, "GEBART"), "Kontoausgleich 15.03.2026/10:11:12");
    EXPECT_EQ(text(*bookedFees, "GEBIDENT"), "--");
    EXPECT_EQ(dbs::asText(bookedFees->FIELDGET("RESDAT4")).substr(0, 8), "  000.00");
    scopeTo(*bookedFees, "GBICODE", "2222222");
    EXPECT_EQ(text(*bookedFees, "RESDAT3"), "L");
    EXPECT_EQ(dbs::getDecimal(*bookedFees, "GEBDM")->toString(), "20.00");

    for (const char* who : {"1111111", "2222222", "3333333"})
        EXPECT_EQ(GETABRECHNUNGSDATEN4(tables, who), rt::Decimal()) << who;
}

// The keys gathered when the run began are settled as each entry is written: a payer whose
// key another station changed meanwhile, or whose payment another station holds, gets no
// entry under the old key and is named, under his key of now too; a later run balances him
// under his key of then.
TEST_F(GlobalBalancing, AKeyChangedOrHeldElsewhereSinceTheRunBeganIsLeftOutAndNamed)
{
    AccountTables tables = accountTables();
    ASSERT_EQ(*GETABRECHNUNGSDATEN3(tables, *accounts), RunStatus::Completed);
    auto station = another(*payments);
    // 1111111's first payment (record 2) takes the key 4444444 with his fee; 2222222's
    // payment is open at another station.
    ASSERT_TRUE(station->GOTO(2) && station->RLOCK(2));
    ASSERT_TRUE(station->FIELDPUT("RPNR", dbs::FieldValue(std::string("4444444"))) && station->COMMIT() &&
                station->UNLOCK(2));
    ASSERT_TRUE(station->GOTO(4) && station->RLOCK(4));
    ASSERT_TRUE(station->FIELDPUT("RPNR", dbs::FieldValue(std::string("4444444"))) && station->COMMIT() &&
                station->UNLOCK(4));
    auto otherFees = another(*bookedFees);
    ASSERT_TRUE(otherFees->GOTO(1) && otherFees->RLOCK(1));
    ASSERT_TRUE(otherFees->FIELDPUT("RPNR", dbs::FieldValue(std::string("4444444"))) && otherFees->COMMIT() &&
                otherFees->UNLOCK(1));
    ASSERT_TRUE(station->RLOCK(1));

    const auto run = bookGlobalBalancing(tables, *accounts, "15.03.2026/10:11:12");
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->written, 0);
    ASSERT_EQ(run->leftOut.size(), 3u);
    EXPECT_NE(run->leftOut[0].find("1111111 Erste"), std::string::npos) << run->leftOut[0];
    EXPECT_NE(run->leftOut[0].find("ge\xE4ndert oder gel\xF6scht"), std::string::npos);
    EXPECT_NE(run->leftOut[1].find("2222222 Zweite"), std::string::npos) << run->leftOut[1];
    EXPECT_NE(run->leftOut[1].find("an einer anderen Station bearbeitet"), std::string::npos);
    // The account left open is named under the key it has now, too.
    EXPECT_NE(run->leftOut[2].find("4444444 Erste"), std::string::npos) << run->leftOut[2];
    EXPECT_NE(run->leftOut[2].find("seine Zahlung wurde inzwischen"), std::string::npos) << run->leftOut[2];
    EXPECT_EQ(bookedFees->LASTREC(), 1u) << "no entry under a key without a payment";
    EXPECT_NE(leftOutText(*run).find("erneut"), std::string::npos);

    // The next run, the payment free again, balances both under their keys of now.
    ASSERT_TRUE(station->UNLOCK(1));
    accounts.reset();
    ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
    accounts = std::make_unique<dbs::DbServer>(
        dbs::OpenSpec{scratchFolder() / std::string(kScratchAccountFile), false, false});
    ASSERT_EQ(*GETABRECHNUNGSDATEN3(tables, *accounts), RunStatus::Completed);
    const auto again = bookGlobalBalancing(tables, *accounts, "15.03.2026/10:20:00");
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again->written, 2);
    EXPECT_TRUE(again->leftOut.empty());
    for (const char* who : {"2222222", "4444444"})
        EXPECT_EQ(GETABRECHNUNGSDATEN4(tables, who), rt::Decimal()) << who;
}

// Two participants whose payments another station holds through the run: the run waits one
// save's patience in all, not one for each of them, and names both.
TEST_F(GlobalBalancing, PaymentsHeldElsewhereAreWaitedForOnePatienceInAll)
{
    AccountTables tables = accountTables();
    ASSERT_EQ(*GETABRECHNUNGSDATEN3(tables, *accounts), RunStatus::Completed);
    auto station = another(*payments);
    ASSERT_TRUE(station->RLOCK(1));  // 2222222's payment
    ASSERT_TRUE(station->RLOCK(2));  // 1111111's first payment
    const auto start = std::chrono::steady_clock::now();
    const auto run = bookGlobalBalancing(tables, *accounts, "15.03.2026/10:11:12");
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->written, 0);
    ASSERT_EQ(run->leftOut.size(), 2u);
    for (const std::string& line : run->leftOut)
        EXPECT_NE(line.find("an einer anderen Station bearbeitet"), std::string::npos) << line;
    EXPECT_LT(waited, dbs::kSaveLockPatience + std::chrono::milliseconds(500));
    EXPECT_EQ(bookedFees->LASTREC(), 1u);
}

// A participant left out is named as the open items hold him: another program's letter of
// code page 850 that Windows-1252 lacks (the dotless i of "Yıldız") is shown as itself.
TEST_F(GlobalBalancing, AParticipantLeftOutIsNamedWithTheLettersHisTableHolds)
{
    AccountTables tables = accountTables();
    ASSERT_EQ(*GETABRECHNUNGSDATEN3(tables, *accounts), RunStatus::Completed);
    ASSERT_EQ(accounts->codePage(), rt::CodePage::Oem850);
    accounts->GOTOP();
    ASSERT_EQ(text(*accounts, "RPNR"), "1111111");
    const std::string stored = rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
    ASSERT_TRUE(accounts->RLOCK() &&
                accounts->putCopiedField(accounts->FIELDPOS("NAME"), dbs::FieldValue(stored)));
    ASSERT_TRUE(accounts->COMMIT() && accounts->UNLOCK());
    auto station = another(*payments);
    ASSERT_TRUE(station->RLOCK(2));  // a payment of 1111111

    const auto run = bookGlobalBalancing(tables, *accounts, "15.03.2026/10:11:12");
    ASSERT_TRUE(run.ok()) << run.error();
    ASSERT_EQ(run->leftOut.size(), 1u);
    const std::string shown = rt::shownUtf8(leftOutText(*run), run->held);
    EXPECT_NE(shown.find("1111111 Y\xC4\xB1ld\xC4\xB1z (Buchung"), std::string::npos) << shown;
    ASSERT_TRUE(station->UNLOCK(2));
}

}  // namespace
}  // namespace velm::tournament::fees::test
