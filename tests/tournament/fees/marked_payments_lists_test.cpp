// The fee capture's prints of a payments table marked with a code page Velm does not convert
// (852): the scratch table each run fills (the account sheet's statement, the settlement's
// statements and open items, the account overview, the cash receipts and cheques lists, the
// copy of the payments) takes the payments table's mark and the payer's bytes, so that the
// print shows "Łódź" where before it showed the code-page-850 reading "Øód½".
#include "fee_tables.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/text_page.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/overview_lists.h"
#include "tournament/fees/payment_lists.h"
#include "tournament/fees/scratch_payments.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlements.h"

#include <fstream>
#include <functional>
#include <iterator>

namespace velm::tournament::fees::test {
namespace {

constexpr unsigned char kMark852 = 0x64;
constexpr std::string_view kHeld = "\x9D\xA2\x64\xAB";              // "Łódź" in code page 852
constexpr std::string_view kShown = "\xC5\x81\xC3\xB3\x64\xC5\xBA";  // "Łódź" in UTF-8

class MarkedPaymentsLists : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        std::filesystem::create_directories(scratchFolder());
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        accounts = std::make_unique<dbs::DbServer>(dbs::OpenSpec{accountsFile(), false, false});
        ASSERT_TRUE(accounts->isOpen()) << accounts->STATUS();

        add(*payments, {{"RPNR", "1111111"},
                        {"ARPNR", "1111111"},
                        {"BUCHART", "N"},
                        {"BUKEY", "00011111111"},
                        {"SCHECK", "5"},
                        {"BAR", "20"},
                        {"NAME", "@@@@"}});
        // Another program's table: the name's bytes and the mark of code page 852.
        const std::filesystem::path file = payments->filePath();
        payments.reset();
        std::string raw = fileBytes(file);
        const std::size_t at = raw.find("@@@@");
        ASSERT_NE(at, std::string::npos);
        raw.replace(at, kHeld.size(), kHeld);
        raw[29] = static_cast<char>(kMark852);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << raw;
        payments = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, true, false});
        ASSERT_TRUE(payments->isOpen()) << payments->STATUS();
        ASSERT_EQ(payments->textPage().marked, 852);
    }

    void TearDown() override
    {
        accounts.reset();
        FeeTables::TearDown();
    }

    static std::string fileBytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path accountsFile() const { return scratchFolder() / std::string(kScratchAccountFile); }
    std::filesystem::path statementFile() const { return scratchFolder() / std::string(kStatementFile); }

    StatementMaker statements()
    {
        return [this](std::string_view participant) {
            AccountTables tables = accountTables();
            return writeParticipantStatement(statementFile(), tables, participant);
        };
    }

    std::unique_ptr<dbs::DbServer> accounts;
};

TEST_F(MarkedPaymentsLists, EveryPrintTableTakesTheMarkAndShowsThePayersLetters)
{
    struct Run {
        const char* run;
        std::function<rt::Status()> write;
        std::filesystem::path file;
    };
    const auto status = [](const auto& result) { return result ? rt::Status() : rt::Status(result.failure()); };
    const Run runs[] = {
        {"AccountSheet",
         [&] {
             AccountTables tables = accountTables();
             return writeParticipantStatement(statementFile(), tables, "1111111");
         },
         statementFile()},
        {"SettlementStatements",
         [&] { return status(collectStatements({"1111111"}, statementFile(), statements())); }, statementFile()},
        {"OpenItems",
         [&] { return status(GETABRECHNUNGSDATEN2(*payments, *accounts, statementFile(), {}, statements())); },
         accountsFile()},
        {"AccountOverview",
         [&] {
             AccountTables tables = accountTables();
             return status(GETABRECHNUNGSDATEN3(tables, *accounts));
         },
         accountsFile()},
        {"CashReceiptsList", [&] { return status(LISTEBAR(*payments, *accounts)); }, accountsFile()},
        {"ChequesList",
         [&] { return status(writePaymentsList(*payments, *accounts, PaymentsList::Cheques)); }, accountsFile()},
        {"PaymentsCopy",
         [&] { return status(copyPayments(*payments, scratchFolder() / "SCHECK.DBF", {})); },
         scratchFolder() / "SCHECK.DBF"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.run);
        // Each run fills a table made anew, as the fee capture makes it before the run.
        accounts.reset();
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        accounts = std::make_unique<dbs::DbServer>(dbs::OpenSpec{accountsFile(), false, false});
        ASSERT_TRUE(accounts->isOpen()) << accounts->STATUS();

        const rt::Status written = r.write();
        ASSERT_TRUE(written.ok()) << written.error();
        accounts.reset();
        const std::string stored = fileBytes(r.file);
        ASSERT_GT(stored.size(), 29u);
        EXPECT_EQ(static_cast<unsigned char>(stored[29]), kMark852);
        EXPECT_NE(stored.find(kHeld), std::string::npos);

        dbs::DbServer list(dbs::OpenSpec{r.file, false, true});
        ASSERT_TRUE(list.isOpen()) << list.STATUS();
        bool shown = false;
        for (list.GOTOP(); !list.eof(); list.SKIP(1))
            shown = shown || rt::tableTextToUtf8(text(list, "NAME"), list.textPage()) == kShown;
        EXPECT_TRUE(shown);
    }
}

}  // namespace
}  // namespace velm::tournament::fees::test
