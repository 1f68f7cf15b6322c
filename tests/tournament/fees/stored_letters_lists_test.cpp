// The fee capture's runs that copy a payer's, a rider's, a fee's, a competition's or a cash
// booking's texts from the event's code-page-850 tables into a scratch or list table of code
// page 850 (the account overview and the global balancing, the open items and statements of a
// settlement, the fee statistics, the overview and payment lists, the cash journal): a text
// another program stored with a letter Windows-1252 lacks (the dotless i of "Yıldız", byte
// 0xD5) goes across byte for byte, where before the run stopped, refusing the stand-in "˜" as
// a typed letter.
#include "fee_tables.h"

#include <gmock/gmock.h>
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/cash_journal.h"
#include "tournament/fees/fee_statistics.h"
#include "tournament/fees/global_balancing.h"
#include "tournament/fees/overview_lists.h"
#include "tournament/fees/payment_lists.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlements.h"

#include <functional>
#include <ostream>
#include <vector>

namespace velm::tournament::fees::test {
namespace {

// Runs the list and statement writers of the fee capture over one set of tables whose texts hold a
// letter Windows-1252 lacks, and checks that its byte arrives unchanged. The fixture's SetUp fills
// the source tables and opens an empty account table; each ListRun then calls one writer on them
// and names the columns to look at. The test body closes the account table, opens the file the run
// returned and searches those columns for the expected bytes. Keys such as 1111111 tie payer,
// rider and fee together, so changing one source row can affect several runs.
constexpr std::string_view kHeldName = "Y\xD5ld\xD5z";  // "Yıldız" as code page 850 stores it

// The prefix tells the source fields apart: "Weg " marks the payer's street and "RV " the rider's
// VNAME, so a text that lands in the wrong column is noticed.
std::string held(std::string_view prefix = {})
{
    return std::string(prefix) + std::string(kHeldName);
}

// ListRun names the fixture in its function type while the fixture takes ListRun as its parameter;
// a declaration is enough for the reference and breaks the circle.
class StoredLettersLists;

// One parameter of the suite: a writer to call and what its result must contain. A field may be
// listed more than once, when several texts are expected in the same column.
struct ListRun {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* run;
    // Runs the run into its table; the file of that table.
    std::function<rt::Result<std::filesystem::path>(StoredLettersLists& t)> write;
    // The fields of the table's rows that must hold the stored bytes, with those bytes.
    std::vector<std::pair<std::string, std::string>> copied;
};

// GoogleTest finds this by the argument's type and prints the run's name; otherwise it would dump
// the bytes of the struct.
void PrintTo(const ListRun& r, std::ostream* out)
{
    *out << r.run;
}

// The using declarations make protected members of FeeTables public, because the writers are
// lambdas outside the class and reach the tables through a reference to the fixture.
class StoredLettersLists : public FeeTables, public ::testing::WithParamInterface<ListRun> {
public:
    using FeeTables::accountTables;
    using FeeTables::add;
    using FeeTables::bookedFees;
    using FeeTables::catalogue;
    using FeeTables::competitions;
    using FeeTables::payments;
    using FeeTables::scratchFolder;

    void SetUp() override
    {
        FeeTables::SetUp();
        riders = open("RT");
        starters = open("VAPR");
        std::filesystem::create_directories(scratchFolder());
        // The account table must be created in the existing scratch folder before the server below
        // can open it.
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        accounts = std::make_unique<dbs::DbServer>(
            dbs::OpenSpec{scratchFolder() / std::string(kScratchAccountFile), false, false});
        ASSERT_TRUE(accounts->isOpen()) << accounts->STATUS();
        // The byte 0xD5 is the dotless i only in code page 850; with a table of another page the
        // runs would be testing a different letter.
        for (const auto* table : {payments.get(), bookedFees.get(), riders.get(), competitions.get()})
            ASSERT_EQ(table->codePage(), rt::CodePage::Oem850);
        ASSERT_EQ(accounts->codePage(), rt::CodePage::Oem850);

        // A payer with a cheque and cash, whose split row pays for another participant.
        const std::uint32_t payer = add(*payments, {{"RPNR", "1111111"},
                                                    {"ARPNR", "1111111"},
                                                    {"BUCHART", "N"},
                                                    {"BUKEY", "00011111111"},
                                                    {"PRUEFUNG", "0101"},
                                                    {"SCHECK", "5"},
                                                    {"BAR", "20"},
                                                    {"TIMESTAMP", "2026-05-01/10:00:00"}});
        // The texts with the special letter are written in a second step, as stored bytes, so they
        // do not pass through add as typed text.
        storeAsAnotherProgram(*payments, payer, {{"NAME", held()}, {"STRASSE", held("Weg ")}, {"ORT", held()}});
        // Shares the payer's ARPNR but has its own RPNR, so its name is expected both as a
        // participant of its own and inside the payer's "Aufteilung an" line.
        const std::uint32_t split = add(*payments, {{"RPNR", "2222222"},
                                                    {"ARPNR", "1111111"},
                                                    {"BUCHART", "R"},
                                                    {"BUCHART2", "R"},
                                                    {"BUKEY", "00022222222"},
                                                    {"BAR", "3"}});
        storeAsAnotherProgram(*payments, split, {{"NAME", held("Junior ")}});
        const std::uint32_t rider = add(*riders, {{"RPNR", "1111111"}, {"VSCHL", "123"}});
        storeAsAnotherProgram(*riders, rider, {{"NAME", held()}, {"VNAME", held("RV ")}});
        // The catalogue says plain "Box" while the booked fee says "Box " with the stored name.
        // Lists expecting the longer text therefore prove that it came from the booked row.
        add(*catalogue, {{"GEBSCHL", "bx01"}, {"GEBART", "Box"}, {"GEBIDENT", "A"}});
        const std::uint32_t fee = add(*bookedFees, {{"RPNR", "1111111"},
                                                    {"GEBIDENT", "A"},
                                                    {"RESDAT3", "L"},
                                                    {"ANZAHL", "1"},
                                                    {"GEBDM", "12.50"},
                                                    {"BUKEY", "00011111111"}});
        storeAsAnotherProgram(*bookedFees, fee, {{"GEBART", held("Box ")}, {"BEMERKUNG", held("Stall ")}});
        // The row carries the same event key that the statistics are called with. Its PRNR 01 and
        // its text appear together in the statement line "Nenngeld Prfg. 01 Preis ...".
        const std::uint32_t competition = add(*competitions, {{"VNR", *data::tournament::competitionEventKey(kEvent)},
                                                              {"PRNR", "01"},
                                                              {"ABTLG", "1"},
                                                              {"NENNGELD", "10"}});
        storeAsAnotherProgram(*competitions, competition, {{"PRFBEZ", held("Preis ")}});
    }

    // Members of this class would otherwise live until the object is destroyed, with their tables
    // still open while FeeTables::TearDown runs. Resetting accounts again after the test body did
    // so has no effect.
    void TearDown() override
    {
        accounts.reset();
        riders.reset();
        starters.reset();
        FeeTables::TearDown();
    }

    // The bytes another program wrote into the fields, as they are: no conversion from the
    // program's text.
    static void storeAsAnotherProgram(dbs::DbServer& table, std::uint32_t record,
                                      const std::vector<std::pair<std::string, std::string>>& fields)
    {
        // The server must stand on the record and hold its lock before the fields are put. A
        // failed ASSERT leaves only this helper, but GoogleTest then skips the test body if it was
        // called from SetUp.
        ASSERT_TRUE(table.GOTO(record) && table.RLOCK(record));
        for (const auto& [field, stored] : fields)
            ASSERT_TRUE(table.putCopiedField(
                table.FIELDPOS(field),
                dbs::FieldValue(rt::convert(stored, rt::CodePage::Oem850, rt::CodePage::Windows1252))))
                << field;
        // Commits before unlocking, so the lock is held until the change is written.
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK(record));
    }

    std::filesystem::path accountsFile() const { return scratchFolder() / std::string(kScratchAccountFile); }
    std::filesystem::path statementFile() const { return scratchFolder() / std::string(kStatementFile); }

    // The returned function keeps a pointer to the fixture and must not outlive it. It builds its
    // account tables anew on each call and writes to statementFile(), the file the settlement run
    // hands back.
    StatementMaker statements()
    {
        return [this](std::string_view participant) {
            AccountTables tables = accountTables();
            return writeParticipantStatement(statementFile(), tables, participant);
        };
    }

    // Dereferences the table servers, so it can be called only between SetUp and TearDown.
    StatisticsTables statisticsTables()
    {
        return StatisticsTables{*bookedFees, *payments,     *catalogue,
                                *riders,     *starters,     *competitions,
                                *data::tournament::competitionEventKey(kEvent)};
    }

    std::unique_ptr<dbs::DbServer> riders, starters, accounts;
};

// Turns a writer's own result into the file to inspect. The value, such as a count or a status, is
// dropped, but a failure is passed on, so the test reports the writer's message instead of reading
// a partly filled table.
template <typename T>
rt::Result<std::filesystem::path> into(const rt::Result<T>& run, const std::filesystem::path& file)
{
    if (!run)
        return run.failure();
    return file;
}

// The same for writers that return a plain Status, which the template above cannot match.
rt::Result<std::filesystem::path> into(const rt::Status& run, const std::filesystem::path& file)
{
    if (!run)
        return run.failure();
    return file;
}

TEST_P(StoredLettersLists, TheRunCopiesTheStoredLettersByteForByte)
{
    auto written = GetParam().write(*this);
    ASSERT_TRUE(written.ok()) << written.error();
    // Lets go of the account table before its file is opened again below. For a run that returns
    // another file this merely closes it early.
    accounts.reset();
    dbs::DbServer list(dbs::OpenSpec{*written, false, true});
    ASSERT_TRUE(list.isOpen()) << list.STATUS();
    for (const auto& [field, stored] : GetParam().copied) {
        const int position = list.FIELDPOS(field);
        // FIELDPOS gives 0 for an unknown field; stopping here reports a wrong column name as
        // such, not as missing bytes.
        ASSERT_NE(position, 0) << field;
        std::vector<std::string> found;
        for (list.GOTOP(); !list.eof(); list.SKIP(1))
            // The table layer reads the file's bytes as program text one to one: back in code
            // page 850 they are the bytes the file holds.
            found.push_back(rt::convert(text(list, field), rt::CodePage::Windows1252, rt::CodePage::Oem850));
        // One matching row is enough, so the order and number of rows are left open. An empty list
        // still fails, since nothing was found.
        EXPECT_THAT(found, ::testing::Contains(stored)) << field;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Runs, StoredLettersLists,
    ::testing::Values(
        ListRun{"AccountOverview",
                [](StoredLettersLists& t) {
                    AccountTables tables = t.accountTables();
                    return into(GETABRECHNUNGSDATEN3(tables, *t.accounts), t.accountsFile());
                },
                {{"NAME", held()}, {"STRA", held("Weg ")}, {"ORT", held()}}},
        ListRun{"GlobalBalancing",
                [](StoredLettersLists& t) -> rt::Result<std::filesystem::path> {
                    AccountTables tables = t.accountTables();
                    // The balancing is handed the account table this call fills, so the overview
                    // must run first, and its failure ends the run.
                    if (auto run = GETABRECHNUNGSDATEN3(tables, *t.accounts); !run)
                        return run.failure();
                    return into(bookGlobalBalancing(tables, *t.accounts, "15.03.2026/10:11:12"), t.accountsFile());
                },
                {{"NAME", held()}}},
        ListRun{"OpenItems",
                [](StoredLettersLists& t) {
                    // The empty range leaves nobody out. GRUPPE is expected to be the first letter
                    // of the name, here the plain Y, next to the name with its stored bytes.
                    return into(GETABRECHNUNGSDATEN2(*t.payments, *t.accounts, t.statementFile(), {}, t.statements()),
                                t.accountsFile());
                },
                {{"NAME", held()}, {"STRA", held("Weg ")}, {"GRUPPE", "Y"}}},
        ListRun{"SettlementStatements",
                [](StoredLettersLists& t) {
                    // Both participants are asked for, so the column NAME must show the payer and
                    // the split row's rider. Two of the BUCHART texts join fixed words to a stored
                    // text, which must keep its bytes through the joining.
                    return into(collectStatements({"1111111", "2222222"}, t.statementFile(), t.statements()),
                                t.statementFile());
                },
                {{"NAME", held()}, {"NAME", held("Junior ")}, {"BUCHART", held("Box ")},
                 {"BUCHART", "Aufteilung an " + held("Junior ")}, {"BUCHART", "Nenngeld Prfg. 01 " + held("Preis ")}}},
        ListRun{"FeeStatistics",
                [](StoredLettersLists& t) {
                    // CData1 and CData6 are both expected to hold the booked fee's text, and
                    // CData3 the rider's VNAME.
                    StatisticsTables tables = t.statisticsTables();
                    return into(writeBookedFeeRows(tables, *t.accounts), t.accountsFile());
                },
                {{"NAME", held()}, {"STRA", held("Weg ")}, {"CData1", held("Box ")}, {"CData3", held("RV ")},
                 {"CData6", held("Box ")}}},
        ListRun{"CashReceiptsList",
                [](StoredLettersLists& t) { return into(LISTEBAR(*t.payments, *t.accounts), t.accountsFile()); },
                {{"NAME", held()}, {"STRA", held("Weg ")}}},
        ListRun{"FeeList",
                [](StoredLettersLists& t) {
                    // No payments table is handed over, so the name can only come from the rider's
                    // row; the remark is the booked fee's.
                    FeeListTables tables{*t.bookedFees, *t.catalogue, *t.riders};
                    return into(writeFeeListRows(tables, *t.accounts), t.accountsFile());
                },
                {{"NAME", held()}, {"CData1", held("Box ")}, {"CData3", held("RV ")}, {"BEMERKUNG", held("Stall ")}}},
        ListRun{"SplitList",
                [](StoredLettersLists& t) {
                    // This run writes a table of its own instead of the account table, and its
                    // street column is STRASSE, not STRA.
                    const std::filesystem::path file = t.scratchFolder() / "smaster.dbf";
                    return into(AUFTEILUNGSLISTE(*t.payments, file), file);
                },
                {{"NAME", held()}, {"NAME", held("Junior ")}, {"STRASSE", held("Weg ")}}},
        ListRun{"ChequesList",
                [](StoredLettersLists& t) {
                    // The only cheque in the fixture is the payer's 5, so only the payer's texts
                    // are expected.
                    return into(writePaymentsList(*t.payments, *t.accounts, PaymentsList::Cheques), t.accountsFile());
                },
                {{"NAME", held()}, {"ORT", held()}}},
        ListRun{"CashJournal",
                [](StoredLettersLists& t) {
                    // A booking of the cash book whose text another program stored.
                    const std::uint32_t booking = StoredLettersLists::add(*t.payments, {{"RPNR", "0001KBX"},
                                                                    {"KTOCLASS", std::string(kCashBookClass)},
                                                                    {"KABUNUM", "0001"},
                                                                    {"BUKEY", "0001KBX0001"},
                                                                    {"AUSEIN", "E"},
                                                                    {"BAR", "5"},
                                                                    {"TIMESTAMP", "2026-05-01/10:00:00"}});
                    // The booking is added here and not in SetUp, so the other runs do not meet
                    // it. Its name is stored with the cash book's suffix, while the journal must
                    // show the text without it, in BUCHART.
                    StoredLettersLists::storeAsAnotherProgram(*t.payments, booking,
                                          {{"NAME", held("Spende ") + std::string(kCashBookNameSuffix)}});
                    return into(writeCashJournal(*t.payments, *t.accounts), t.accountsFile());
                },
                {{"BUCHART", held("Spende ")}}},
        ListRun{"CompetitionStatistics",
                [](StoredLettersLists& t) {
                    // The fixture adds no starters, so the competition's text must reach the list
                    // without any.
                    return into(writeCompetitionStatistics(*t.competitions, *t.payments, t.starters.get(),
                                                           *data::tournament::competitionEventKey(kEvent), *t.accounts),
                                t.accountsFile());
                },
                {{"PRFBEZ", held("Preis ")}}}),
    [](const ::testing::TestParamInfo<ListRun>& info) { return std::string(info.param.run); });
// clang-format on

}  // namespace
}  // namespace velm::tournament::fees::test
