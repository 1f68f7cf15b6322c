// The settlement run's options (thresholds, the evaluation that picks participants and
// handling fees, the booking of BG01 and BG02 over runs) and the settlements over the
// scratch tables: the account statement, the open-items lines and the collection of the
// statements of all chosen participants, and the bank copy of the event settings.
#include "tournament/fees/settlements.h"
#include "data/data_host.h"
#include "data/scrambler.h"
#include "data/tournament/event_tables.h"
#include "fee_tables.h"
#include "support/another_programs_letters.h"
#include "support/stored_letter_cases.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/table_files.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/free_texts.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlement_options.h"

#include <fstream>
#include <iterator>
#include <map>

namespace velm::tournament::fees::test {
namespace {

rt::Decimal dec(std::string_view text)
{
    return *rt::Decimal::parse(text);
}

TEST(SettlementThreshold, TypedAmountsGiveTheirAbsoluteValue)
{
    struct Case {
        std::string_view typed;
        std::string_view expected;
    };
    for (const Case& c : {Case{"50,00", "50"}, Case{"50.00", "50"}, Case{"-50", "50"}, Case{"0,50", "0.5"},
                          Case{"", "0"}})
        EXPECT_EQ(thresholdOf(c.typed), dec(c.expected)) << c.typed;
    // A text that is no amount is no threshold (the dialog names its field), never 0 or 5.
    for (std::string_view typed : {"abc", "5x"})
        EXPECT_FALSE(thresholdOf(typed)) << typed;
}

class SettlementRun : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        // Rows in RPNR order: A owes 60, B owes exactly 50, C owes 50.01, D has 80 credit;
        // E's first row is a cash-book booking (class 0010), judged at its second row.
        first = add(*payments, {{"RPNR", "1000001"}, {"NAME", "Anton"}});
        add(*payments, {{"RPNR", "1000001"}, {"NAME", "Anton"}});
        add(*payments, {{"RPNR", "1000002"}, {"NAME", "Berta"}});
        add(*payments, {{"RPNR", "1000003"}, {"NAME", "Carl"}});
        add(*payments, {{"RPNR", "1000004"}, {"NAME", "Dora"}});
        cashRow = add(*payments, {{"RPNR", "1000005"}, {"NAME", "Emil"}, {"KTOCLASS", "0010"}});
        secondOfEmil = add(*payments, {{"RPNR", "1000005"}, {"NAME", "Emil"}});
        balances = {{"1000001", dec("-60")},
                    {"1000002", dec("-50")},
                    {"1000003", dec("-50.01")},
                    {"1000004", dec("80")},
                    {"1000005", dec("-70")}};
    }

    SettlementSelection evaluate(const SettlementCriteria& criteria)
    {
        auto selection = evaluateSettlement(*payments, criteria, [this](std::string_view participant) {
            ++asked[std::string(participant)];
            return rt::Result<rt::Decimal>(balances[std::string(participant)]);
        });
        EXPECT_TRUE(selection.ok() && selection->has_value());
        return selection.ok() ? selection->value_or(SettlementSelection{}) : SettlementSelection{};
    }

    // Books as the fee booking does: one NGB row with the code in RESDAT1.
    FeeBooker booker()
    {
        return [this](std::string_view participant, std::string_view code, const rt::Decimal& amount,
                      const std::function<bool()>& due) -> rt::Result<bool> {
            if (!due())
                return false;
            add(*bookedFees, {{"RPNR", std::string(participant)},
                              {"RESDAT1", std::string(code)},
                              {"RESDAT3", "L"},
                              {"ANZAHL", "1"},
                              {"GEBDM", amount.toString()}});
            return true;
        };
    }

    std::vector<std::string> feesOf(std::string_view code)
    {
        std::vector<std::string> who;
        bookedFees->clearScope();
        for (bookedFees->GOTOP(); !bookedFees->eof(); bookedFees->SKIP(1))
            if (text(*bookedFees, "RESDAT1") == code)
                who.push_back(text(*bookedFees, "RPNR"));
        return who;
    }

    std::uint32_t first = 0, cashRow = 0, secondOfEmil = 0;
    std::map<std::string, rt::Decimal> balances;
    std::map<std::string, int> asked;
};

TEST_F(SettlementRun, DebitAndCreditStrictlyAboveTheThresholdsAreChosen)
{
    const SettlementSelection debit = evaluate({.NSOLL = *thresholdOf("50,00"), .firstFee = true});
    // Berta owes exactly 50 and is passed over; one cent more chooses Carl. Emil is judged
    // once, at his first row that is no cash-book booking.
    EXPECT_EQ(debit.ARECNO, (std::vector<std::uint32_t>{first, 4, secondOfEmil}));
    EXPECT_EQ(debit.ABG1, (std::vector<std::string>{"1000001", "1000003", "1000005"}));
    EXPECT_TRUE(debit.ABG2.empty());
    EXPECT_EQ(asked["1000001"], 1);
    EXPECT_EQ(asked["1000005"], 1);

    // Only a credit threshold: Dora, and no fees even with the boxes ticked.
    const SettlementSelection credit =
        evaluate({.NGUT = *thresholdOf("-50"), .firstFee = true, .secondFee = true});
    EXPECT_EQ(credit.ARECNO, (std::vector<std::uint32_t>{5}));
    EXPECT_TRUE(credit.ABG1.empty());
    EXPECT_TRUE(credit.ABG2.empty());
}

TEST_F(SettlementRun, NoThresholdJudgesNobodyAndAnEmptyChoiceIsMarked)
{
    const SettlementSelection none = evaluate({.firstFee = true});
    EXPECT_TRUE(none.ARECNO.empty());
    EXPECT_TRUE(none.ABG1.empty());
    EXPECT_TRUE(asked.empty());

    const SettlementSelection nobody = evaluate({.NSOLL = dec("1000")});
    EXPECT_EQ(nobody.ARECNO, (std::vector<std::uint32_t>{0}));

    const auto cancelled = evaluateSettlement(
        *payments, {.NSOLL = dec("1")}, [](std::string_view) { return rt::Result<rt::Decimal>(rt::Decimal()); },
        [](int step, int, std::string_view) { return step < 3; });
    ASSERT_TRUE(cancelled.ok());
    EXPECT_FALSE(cancelled->has_value());

    // Balances that cannot be read stop the run at the first participant with their failure,
    // instead of taking everybody as even.
    int reads = 0;
    const auto unread = evaluateSettlement(*payments, {.NSOLL = dec("1")}, [&](std::string_view) {
        ++reads;
        return rt::Result<rt::Decimal>(rt::fail(rt::ErrorKind::IO, "NGB.DBF: nicht lesbar"));
    });
    ASSERT_FALSE(unread.ok());
    EXPECT_EQ(unread.error(), "NGB.DBF: nicht lesbar");
    EXPECT_EQ(reads, 1);
}

TEST_F(SettlementRun, FirstRunBooksBg01SecondBg02ThirdNothing)
{
    const SettlementCriteria both{.NSOLL = dec("50"), .firstFee = true, .secondFee = true};
    const auto run = [&] {
        const SettlementSelection chosen = evaluate(both);
        auto booked = UPDATEBGEBUEHR(*bookedFees, chosen, both, dec("5"), dec("7.50"), booker());
        EXPECT_TRUE(booked.ok()) << booked.error();
        return booked ? booked->booked : -1;
    };
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(feesOf("BG01"), (std::vector<std::string>{"1000001", "1000003", "1000005"}));
    EXPECT_TRUE(feesOf("BG02").empty());
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(feesOf("BG02"), (std::vector<std::string>{"1000001", "1000003", "1000005"}));
    EXPECT_EQ(run(), 0);

    // BG02 ticked alone reaches only those who have BG01; neither flag books nothing.
    const SettlementSelection others{.ABG1 = {"1000002"}, .ABG2 = {"1000002", "1000004"}};
    EXPECT_EQ(UPDATEBGEBUEHR(*bookedFees, others, {.secondFee = true}, dec("5"), dec("7.50"), booker())->booked, 0);
    EXPECT_EQ(UPDATEBGEBUEHR(*bookedFees, others, {}, dec("5"), dec("7.50"), booker())->booked, 0);
}

class Settlements : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        std::filesystem::create_directories(scratchFolder());
        statementFile = scratchFolder() / std::string(kStatementFile);
        ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
        openItems = std::make_unique<dbs::DbServer>(
            dbs::OpenSpec{scratchFolder() / std::string(kScratchAccountFile), false, false});
        ASSERT_TRUE(openItems->isOpen()) << openItems->STATUS();
        // Owes 12.50, has 8.00 credit, even, and a guest whose address is on the payment.
        add(*payments, {{"RPNR", "1000001"},
                        {"NAME", "m\xFCller"},
                        {"ORT", "Dorf"},
                        {"VEREIN", "RV Dorf"},
                        {"VSCHL", "123"},
                        {"BUKEY", "00011000001"}});
        add(*bookedFees,
            {{"RPNR", "1000001"}, {"GEBART", "Box"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "12.50"}});
        add(*payments, {{"RPNR", "1000002"}, {"NAME", "Berta"}, {"BAR", "8"}});
        add(*payments, {{"RPNR", "1000003"}, {"NAME", "Carl"}});
        add(*payments, {{"RPNR", "OA00001"}, {"NAME", "Gast"}, {"STRASSE", "Gasse 2"}, {"SCHECK", "3"}});
    }

    StatementMaker maker()
    {
        return [this](std::string_view participant) {
            made.emplace_back(participant);
            AccountTables tables = accountTables();
            return writeParticipantStatement(statementFile, tables, participant);
        };
    }

    std::vector<std::string> openItemLines()
    {
        std::vector<std::string> lines;
        for (openItems->GOTOP(); !openItems->eof(); openItems->SKIP(1))
            lines.push_back(text(*openItems, "RPNR") + "|" + text(*openItems, "GRUPPE") + "|" +
                            text(*openItems, "NAME") + "|" + text(*openItems, "STRA") + "|" +
                            text(*openItems, "VEREIN") + "|" +
                            dbs::getDecimal(*openItems, "GUT")->toString() + "|" +
                            dbs::getDecimal(*openItems, "LAST")->toString());
        return lines;
    }

    std::filesystem::path statementFile;
    std::unique_ptr<dbs::DbServer> openItems;
    std::vector<std::string> made;
};

TEST_F(Settlements, OpenItemsHoldEveryUnevenAccountWithItsAddress)
{
    auto run = GETABRECHNUNGSDATEN2(*payments, *openItems, statementFile, {}, maker());
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(*run, RunStatus::Completed);
    EXPECT_EQ(made, (std::vector<std::string>{"1000001", "1000002", "1000003", "OA00001"}));
    EXPECT_EQ(openItemLines(),
              (std::vector<std::string>{"1000001|M|m\xFCller||RV Dorf|0.00|-12.50",
                                        "1000002|B|Berta|||8.00|0.00", "OA00001|G|Gast|Gasse 2||3.00|0.00"}));
    // The range "MUE" to "MUE" takes only m\xFCller.
    ASSERT_TRUE(MAKEDB2(scratchFolder()).ok());
    openItems = std::make_unique<dbs::DbServer>(
        dbs::OpenSpec{scratchFolder() / std::string(kScratchAccountFile), false, false});
    made.clear();
    ASSERT_TRUE(GETABRECHNUNGSDATEN2(*payments, *openItems, statementFile, {"MUE", "MUE"}, maker()).ok());
    EXPECT_EQ(made, (std::vector<std::string>{"1000001"}));
}

TEST_F(Settlements, TheStatementsOfAllChosenParticipantsAreGathered)
{
    // The settlement options chose the records of 1000002 and 1000001 (in that order).
    const std::vector<std::string> chosen = settlementParticipants(*payments, {}, {2, 1});
    EXPECT_EQ(chosen, (std::vector<std::string>{"1000002", "1000001"}));
    EXPECT_EQ(settlementParticipants(*payments, {"B", "C"}, {}),
              (std::vector<std::string>{"1000002", "1000003"}));

    auto run = collectStatements(chosen, statementFile, maker());
    ASSERT_TRUE(run.ok()) << run.error();
    std::vector<std::string> lines;
    {
        dbs::DbServer statement(dbs::OpenSpec{statementFile, true, true});
        for (statement.GOTOP(); !statement.eof(); statement.SKIP(1))
            lines.push_back(text(statement, "RPNR") + " " + text(statement, "BUCHART"));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"1000002 Zahlungseingang", "1000001 Box",
                                               "1000001 Zahlungseingang"}));
    EXPECT_EQ(*statementBalance(statementFile), dec("-4.50"));
}

TEST_F(Settlements, TheBankCopyHoldsTheBankFieldsUnscrambled)
{
    const std::filesystem::path settings = scratchFolder() / "VAA.DBF";
    ASSERT_TRUE(dbs::recreateTable(settings, data::tournament::eventSettingsLayout()).ok());
    {
        dbs::DbServer copy(dbs::OpenSpec{settings, false, false});
        ASSERT_TRUE(copy.APPEND());
        EXPECT_TRUE(copy.FIELDPUT("VABLZ", dbs::FieldValue(data::ENCODESTR("37050198"))));
        EXPECT_TRUE(copy.FIELDPUT("VAKONTO", dbs::FieldValue(data::ENCODESTR("1234567"))));
        EXPECT_TRUE(copy.FIELDPUT("VABANK", dbs::FieldValue(data::ENCODESTR("Sparkasse"))));
        EXPECT_TRUE(copy.COMMIT());
    }
    const std::filesystem::path bank = scratchFolder() / std::string(kBankCopyFile);
    ASSERT_TRUE(writeBankCopy(scratchFolder() / std::string(kSettingsCopyFile), bank).ok());
    dbs::DbServer copy(dbs::OpenSpec{bank, false, true});
    ASSERT_TRUE(copy.isOpen()) << copy.STATUS();
    EXPECT_EQ(text(copy, "VABLZ"), "37050198");
    EXPECT_EQ(text(copy, "VAKONTO"), "1234567");
    EXPECT_EQ(text(copy, "VABANK"), "Sparkasse");
    EXPECT_TRUE(writeBankCopy(scratchFolder() / "none.dbf", bank).is(rt::ErrorKind::NotFound));
}

// The organiser's bank as another program stored it, in every page a table's mark can name
// ("Volksbank Süd" of a table marked 852, the dotless i of a code-page-850 one): the bank copy
// holds the letters the settings table holds, where before a letter stopped every statement.
TEST_F(Settlements, TheBankCopyKeepsTheLettersTheSettingsTableHolds)
{
    const std::filesystem::path settings = scratchFolder() / "VAA.DBF";
    const std::filesystem::path bank = scratchFolder() / std::string(kBankCopyFile);
    for (const velm::test::StoredLetterCase& c : velm::test::kStoredLetterCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dbs::recreateTable(settings, data::tournament::eventSettingsLayout()).ok());
        {
            std::ifstream in(settings, std::ios::binary);
            std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            raw[29] = static_cast<char>(c.mark);  // as another program marks its table
            std::ofstream(settings, std::ios::binary | std::ios::trunc) << raw;
        }
        {
            dbs::DbServer copy(dbs::OpenSpec{settings, false, false});
            ASSERT_EQ(copy.codePage(), c.page);
            ASSERT_TRUE(copy.APPEND());
            // Another program's bytes, scrambled as the program scrambles them.
            const std::string stored = rt::convert(c.stored, c.page, rt::CodePage::Windows1252);
            EXPECT_TRUE(copy.putCopiedField(copy.FIELDPOS("VABANK"), dbs::FieldValue(data::ENCODESTR(stored))));
            EXPECT_TRUE(copy.FIELDPUT("VABLZ", dbs::FieldValue(data::ENCODESTR("37050198"))));
            EXPECT_TRUE(copy.COMMIT());
        }
        const rt::Status written = writeBankCopy(settings, bank);
        ASSERT_TRUE(written.ok()) << written.error();
        dbs::DbServer copy(dbs::OpenSpec{bank, false, true});
        ASSERT_TRUE(copy.isOpen()) << copy.STATUS();
        EXPECT_EQ(rt::tableTextToUtf8(text(copy, "VABANK"), copy.textPage()), c.sent);
        EXPECT_EQ(text(copy, "VABLZ"), "37050198");
    }
}

class FreeTexts : public FeeTables {
protected:
    void SetUp() override
    {
        FeeTables::SetUp();
        std::filesystem::create_directories(scratchFolder());
        for (const std::filesystem::path& file :
             {dataFolder() / "VA.DBF", dataFolder() / "VAA.DBF", scratchFolder() / "VAA.DBF"}) {
            ASSERT_TRUE(dbs::recreateTable(file, data::tournament::eventSettingsLayout()).ok());
            dbs::DbServer table(dbs::OpenSpec{file, false, false});
            for (std::string_view event : {std::string_view("S000000002"), kEvent}) {
                ASSERT_TRUE(table.APPEND());
                EXPECT_TRUE(table.FIELDPUT("VNR", dbs::FieldValue(std::string(event))));
            }
            EXPECT_TRUE(table.COMMIT());
        }
    }

    std::string stored(const std::filesystem::path& file, std::uint32_t record)
    {
        dbs::DbServer table(dbs::OpenSpec{file, true, true});
        table.GOTO(record);
        return text(table, "MAHNTXT1");
    }

    data::FixedDataHost host{dataFolder(), std::string(kEvent)};
};

TEST_F(FreeTexts, AreStoredInAllThreePlacesOrNowhere)
{
    const std::filesystem::path copy = scratchFolder() / std::string(kSettingsCopyFile);
    ASSERT_TRUE(storeFreeText(host, copy, 1, "Bitte zahlen Sie bis Freitag.").ok());
    EXPECT_EQ(stored(dataFolder() / "VA.DBF", 2), "Bitte zahlen Sie bis Freitag.");
    EXPECT_EQ(stored(dataFolder() / "VA.DBF", 1), "");
    EXPECT_EQ(stored(dataFolder() / "VAA.DBF", 1), "Bitte zahlen Sie bis Freitag.");
    EXPECT_EQ(stored(scratchFolder() / "VAA.DBF", 1), "Bitte zahlen Sie bis Freitag.");
    EXPECT_EQ(readFreeText(host, 1)->text, "Bitte zahlen Sie bis Freitag.");
    EXPECT_EQ(readFreeText(host, 3)->text, "");

    // Another station holds the event's record: nothing is written anywhere.
    dbs::DbServer other(dbs::OpenSpec{dataFolder() / "VA.DBF", true, false});
    ASSERT_TRUE(other.GOTO(2) && other.RLOCK());
    EXPECT_TRUE(storeFreeText(host, copy, 1, "Neu").is(rt::ErrorKind::Locked));
    EXPECT_TRUE(other.UNLOCK());
    EXPECT_EQ(stored(scratchFolder() / "VAA.DBF", 1), "Bitte zahlen Sie bis Freitag.");
    EXPECT_EQ(stored(dataFolder() / "VAA.DBF", 1), "Bitte zahlen Sie bis Freitag.");
}

// A free text another program stored with a letter Windows-1252 lacks (the dotless i, 0xD5 in the
// code-page-850 settings tables) is read with the table's page; read back by that page from
// the editor, it is stored with that letter in all three places. A text whose letter a table
// would not hold so (here read as Windows-1252, whose small tilde 0x98 code page 850 lacks) is
// refused naming the field and the letter, and no place is written.
TEST_F(FreeTexts, ATextReadWithTheTablesLettersIsStoredWithThemInAllThreePlacesOrNowhere)
{
    const std::filesystem::path copy = scratchFolder() / std::string(kSettingsCopyFile);
    const std::filesystem::path places[] = {dataFolder() / "VA.DBF", dataFolder() / "VAA.DBF",
                                            scratchFolder() / "VAA.DBF"};
    {
        dbs::DbServer settings(dbs::OpenSpec{dataFolder() / "VAA.DBF", true, false});
        velm::test::storeAsOtherProgram(settings, 1, "MAHNTXT1", "Y\xD5ld\xD5z");
    }
    const auto read = readFreeText(host, 1);
    ASSERT_TRUE(read.ok()) << read.error();
    ASSERT_TRUE(read->from);
    EXPECT_EQ(dbs::shownPage(*read), rt::TextPage(rt::CodePage::Oem850));
    const struct {
        const char* what;
        rt::TextPage readBy;
        bool stored;
    } cases[] = {{"read as Windows-1252", rt::CodePage::Windows1252, false},
                 {"read by the table's page", rt::CodePage::Oem850, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rt::Status written = storeFreeText(host, copy, 1, read->text + " Ali", c.readBy);
        for (const std::filesystem::path& place : places)
            EXPECT_EQ(velm::test::tableFileBytes(place).find("Y\xD5ld\xD5z Ali") != std::string::npos, c.stored)
                << place;
        if (c.stored) {
            EXPECT_TRUE(written.ok()) << written.error();
            continue;
        }
        ASSERT_FALSE(written.ok());
        EXPECT_NE(written.error().find("MAHNTXT1"), std::string::npos) << written.error();
    }
}

}  // namespace
}  // namespace velm::tournament::fees::test
