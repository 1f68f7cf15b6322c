// The fee capture's prints that gather the texts of several event tables (the fee statistics,
// the fee list, the competition statistics, the cash journal, the account sheet) when another
// program keeps those tables in code page 852: the print's scratch table takes the mark and
// shows "Łódź" where before it showed the code-page-850 reading "Øód½" or refused the letter.
// A text of a table of another page goes in where both pages hold its letters alike and is
// refused naming the record, the field and the letter where the print would show another one.
#include "fee_tables.h"

#include "platform/runtime/strings.h"
#include "platform/runtime/text_page.h"
#include "support/marked_table.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/cash_journal.h"
#include "tournament/fees/fee_statistics.h"
#include "tournament/fees/overview_lists.h"
#include "tournament/fees/payment_lists.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlements.h"

#include <functional>
#include <ostream>
#include <vector>

namespace velm::tournament::fees::test {
namespace marked_sources {

constexpr unsigned char kMark852 = 0x64;
constexpr std::string_view kMarker = "####";                            // written, then replaced
constexpr std::string_view kLodz852 = "\x9D\xA2\x64\xAB";               // "Łódź" as code page 852 stores it
constexpr std::string_view kLodzUtf8 = "\xC5\x81\xC3\xB3\x64\xC5\xBA";  // "Łódź"

std::string marked(std::string_view prefix = {})
{
    return std::string(prefix) + std::string(kMarker);
}
std::string shown(std::string_view prefix = {})
{
    return std::string(prefix) + std::string(kLodzUtf8);
}

class MarkedSourcesLists;

struct PrintRun {
    const char* run;
    // Runs the print's fill into the scratch table it fills; that table's file.
    std::function<rt::Status(MarkedSourcesLists& t)> write;
    // The fields of the scratch table's rows that must show these texts (UTF-8).
    std::vector<std::pair<std::string, std::string>> shows;
};

void PrintTo(const PrintRun& r, std::ostream* out)
{
    *out << r.run;
}

class MarkedSourcesLists : public FeeTables {
public:
    using FeeTables::accountTables;
    using FeeTables::bookedFees;
    using FeeTables::catalogue;
    using FeeTables::competitions;
    using FeeTables::payments;

    void SetUp() override
    {
        FeeTables::SetUp();
        riders = open("RT");
        starters = open("VAPR");
        std::filesystem::create_directories(scratchFolder());
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        openAccounts();

        add(*payments, {{"RPNR", "1111111"},
                        {"ARPNR", "1111111"},
                        {"BUCHART", "N"},
                        {"BUKEY", "00011111111"},
                        {"PRUEFUNG", "0101"},
                        {"SCHECK", "5"},
                        {"BAR", "20"},
                        {"NAME", marked()},
                        {"ORT", marked()}});
        add(*payments, {{"RPNR", "0001KBX"},
                        {"KTOCLASS", std::string(kCashBookClass)},
                        {"KABUNUM", "0001"},
                        {"BUKEY", "0001KBX0001"},
                        {"AUSEIN", "E"},
                        {"BAR", "5"},
                        {"TIMESTAMP", "2026-05-01/10:00:00"},
                        {"NAME", marked("Spende ") + std::string(kCashBookNameSuffix)}});
        add(*riders, {{"RPNR", "1111111"}, {"VSCHL", "123"}, {"NAME", marked()}, {"VNAME", marked("RV ")}});
        add(*catalogue, {{"GEBSCHL", "bx01"}, {"GEBART", "Box"}, {"GEBIDENT", "A"}});
        add(*competitions, {{"VNR", *data::tournament::competitionEventKey(kEvent)},
                            {"PRNR", "01"},
                            {"ABTLG", "1"},
                            {"NENNGELD", "10"},
                            {"PRFBEZ", marked("Preis ")}});
        add(*starters, {{"PRNUM", "01"}, {"ABTEILUNG", "1"}, {"RPNR", "1111111"}, {"NAME", marked()}});
    }

    void TearDown() override
    {
        accounts.reset();
        riders.reset();
        starters.reset();
        FeeTables::TearDown();
    }

    void openAccounts()
    {
        accounts = std::make_unique<dbs::DbServer>(dbs::OpenSpec{accountsFile(), false, false});
        ASSERT_TRUE(accounts->isOpen()) << accounts->STATUS();
    }

    // A fee booked to the payer, with the fee's text `name` as the program writes it.
    void bookFee(const std::string& name)
    {
        add(*bookedFees, {{"RPNR", "1111111"},
                          {"GEBIDENT", "A"},
                          {"RESDAT3", "L"},
                          {"ANZAHL", "1"},
                          {"GEBDM", "12.50"},
                          {"BUKEY", "00011111111"},
                          {"GEBART", name}});
    }

    // The tables another program keeps in code page 852: their mark, and "Łódź" over each
    // marker. Each server is opened again on the file as that program left it.
    void markAsCodePage852(std::initializer_list<std::unique_ptr<dbs::DbServer>*> tables)
    {
        for (std::unique_ptr<dbs::DbServer>* table : tables) {
            const std::filesystem::path file = (*table)->filePath();
            table->reset();
            const std::string bytes = velm::test::tableFileBytes(file);
            velm::test::storeMarked(file, kMark852,
                                    bytes.find(kMarker) == std::string::npos
                                        ? std::vector<std::pair<std::string, std::string>>{}
                                        : std::vector<std::pair<std::string, std::string>>{
                                              {std::string(kMarker), std::string(kLodz852)}});
            *table = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, true, false});
            ASSERT_TRUE((*table)->isOpen()) << (*table)->STATUS();
            ASSERT_EQ((*table)->textPage().marked, 852);
        }
    }

    StatisticsTables statisticsTables()
    {
        return StatisticsTables{*bookedFees, *payments, *catalogue, *riders, *starters, *competitions,
                                *data::tournament::competitionEventKey(kEvent)};
    }

    rt::Status statistics()
    {
        StatisticsTables tables = statisticsTables();
        return VASTATISTIK(tables, *accounts, {});
    }

    std::filesystem::path accountsFile() const { return scratchFolder() / std::string(kScratchAccountFile); }
    std::filesystem::path statementFile() const { return scratchFolder() / std::string(kStatementFile); }

    // Whether some row of the table shows `text` in `field` by the letters of the table's page.
    static bool showsIn(const std::filesystem::path& file, const std::string& field, const std::string& text)
    {
        dbs::DbServer list(dbs::OpenSpec{file, false, true});
        EXPECT_TRUE(list.isOpen()) << list.STATUS();
        EXPECT_EQ(list.codePageMark(), kMark852) << file;
        for (list.GOTOP(); !list.eof(); list.SKIP(1))
            if (rt::tableTextToUtf8(rt::RTrim(fees::text(list, field)), list.textPage()) == text)
                return true;
        return false;
    }

    std::unique_ptr<dbs::DbServer> riders, starters, accounts;
};

template <typename T>
rt::Status statusOf(const rt::Result<T>& run)
{
    return run ? rt::Status() : rt::Status(run.failure());
}

class MarkedPrintRuns : public MarkedSourcesLists, public ::testing::WithParamInterface<PrintRun> {};

TEST_P(MarkedPrintRuns, ThePrintShowsTheLettersOfTheMarkedTables)
{
    bookFee(marked("Box "));
    markAsCodePage852({&payments, &riders, &bookedFees, &catalogue, &competitions, &starters});

    const rt::Status written = GetParam().write(*this);
    ASSERT_TRUE(written.ok()) << written.error();
    accounts.reset();
    for (const auto& [field, text] : GetParam().shows)
        EXPECT_TRUE(showsIn(accountsFile(), field, text)) << field << " " << text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Prints, MarkedPrintRuns,
    ::testing::Values(
        PrintRun{"FeeStatistics", [](MarkedSourcesLists& t) { return t.statistics(); },
                 {{"NAME", shown()}, {"ORT", shown()}, {"CData1", shown("Box ")}, {"CData3", shown("RV ")}}},
        PrintRun{"FeeList",
                 [](MarkedSourcesLists& t) {
                     FeeListTables tables{*t.bookedFees, *t.catalogue, *t.riders};
                     return statusOf(writeFeeListRows(tables, *t.accounts));
                 },
                 {{"NAME", shown()}, {"CData1", shown("Box ")}, {"CData3", shown("RV ")}}},
        PrintRun{"CompetitionStatistics",
                 [](MarkedSourcesLists& t) {
                     return statusOf(writeCompetitionStatistics(*t.competitions, *t.payments, t.starters.get(),
                                                                *data::tournament::competitionEventKey(kEvent),
                                                                *t.accounts));
                 },
                 {{"PRFBEZ", shown("Preis ")}}},
        PrintRun{"CashJournal", [](MarkedSourcesLists& t) { return statusOf(writeCashJournal(*t.payments, *t.accounts)); },
                 {{"BUCHART", shown("Spende ")}}}),
    [](const ::testing::TestParamInfo<PrintRun>& info) { return std::string(info.param.run); });
// clang-format on

// The payments table marked 852, the fees and competitions tables in code page 850: the
// account sheet and the fee statistics take the payments table's mark, a fee's "é" (byte 0x82
// in both pages) goes across, and a fee's "à" (850 0x85, which 852 shows as "ů") stops the
// print naming the fee's record, the field and the letter, where before it went in as its
// byte and printed as "ů".
TEST_F(MarkedSourcesLists, AFeeOfAnotherPageGoesInOnlyWithTheLettersBothPagesShare)
{
    struct Case {
        const char* fee;
        const char* shownFee;  // UTF-8; none: refused
    };
    const Case cases[] = {{"Box \xE9t\xE9", "Box \xC3\xA9t\xC3\xA9"}, {"Box \xE0 part", nullptr}};
    struct Print {
        const char* print;
        std::function<rt::Status(MarkedSourcesLists& t)> write;
        std::filesystem::path file;
        const char* field;
    };
    const Print prints[] = {
        {"AccountSheet",
         [](MarkedSourcesLists& t) {
             AccountTables tables = t.accountTables();
             return writeParticipantStatement(t.statementFile(), tables, "1111111");
         },
         statementFile(), "BUCHART"},
        {"SettlementStatements",
         [](MarkedSourcesLists& t) {
             const StatementMaker statement = [&t](std::string_view participant) {
                 AccountTables tables = t.accountTables();
                 return writeParticipantStatement(t.statementFile(), tables, participant);
             };
             return statusOf(collectStatements({"1111111"}, t.statementFile(), statement));
         },
         statementFile(), "BUCHART"},
        {"OpenItems",
         [](MarkedSourcesLists& t) {
             const StatementMaker statement = [&t](std::string_view participant) {
                 AccountTables tables = t.accountTables();
                 return writeParticipantStatement(t.statementFile(), tables, participant);
             };
             return statusOf(GETABRECHNUNGSDATEN2(*t.payments, *t.accounts, t.statementFile(), {}, statement));
         },
         statementFile(), "BUCHART"},
        {"FeeStatistics", [](MarkedSourcesLists& t) { return t.statistics(); }, accountsFile(), "CDATA1"},
    };
    markAsCodePage852({&payments});
    std::uint32_t record = 0;
    for (const Case& c : cases) {
        bookFee(c.fee);
        ++record;
        for (const Print& print : prints) {
            SCOPED_TRACE(std::string(print.print) + " " + c.fee);
            accounts.reset();
            ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
            openAccounts();
            const rt::Status written = print.write(*this);
            if (!c.shownFee) {
                ASSERT_FALSE(written.ok());
                EXPECT_EQ(written.error().rfind("Das Zeichen \x84\xE0\x93 (U+00E0) aus ", 0), 0u) << written.error();
                EXPECT_NE(written.error().find("Datensatz " + std::to_string(record) + " der Tabelle "), std::string::npos)
                    << written.error();
                EXPECT_NE(written.error().find(" kann nicht in Feld " + std::string(print.field) + " der Tabelle "),
                          std::string::npos)
                    << written.error();
                continue;
            }
            ASSERT_TRUE(written.ok()) << written.error();
            accounts.reset();
            EXPECT_TRUE(showsIn(print.file, "NAME", shown()));
            EXPECT_TRUE(showsIn(print.file, print.field, c.shownFee));
        }
    }
}

}  // namespace marked_sources
}  // namespace velm::tournament::fees::test
