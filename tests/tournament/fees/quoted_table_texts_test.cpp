// The messages of the fee capture that name a record another station changed or deleted
// quote its texts (a split participant's name, a fee's text) with the code page of their
// table: another program's letter of code page 850 that Windows-1252 lacks (the dotless i of
// "Yıldız") is shown as itself where the message is shown, not as the stand-in "˜".
#include "fee_tables.h"
#include "tournament/fees/fee_bookings.h"
#include "tournament/fees/payer_operations.h"
#include "tournament/fees/split_rows.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/held_text.h"

#include <vector>

namespace velm::tournament::fees::test {
namespace {

// "Yıldız" as another program stores it in a table of code page 850, read as program text.
const std::string kStoredYildiz =
    rt::convert("Y\xD5ld\xD5z", rt::CodePage::Oem850, rt::CodePage::Windows1252);
// The dotless i takes two bytes here. Each case builds its expected quote from this text.
constexpr std::string_view kShownYildiz = "Y\xC4\xB1ld\xC4\xB1z";  // UTF-8

// What a refused command hands back. The message alone cannot carry the dotless i, so the texts
// held beside it must travel with it until it is shown.
struct Refused {
    std::string message;
    rt::HeldTexts quoted;
};

// Sets up one payer with one split row and a fee for each of the two, their texts stored as
// another program would. The test parameter is an index into cases(). The case functions are no
// members, so the tables, record numbers and helpers they use are public here.
class QuotedTableTexts : public FeeTables, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override
    {
        FeeTables::SetUp();
        // The cases rest on tables of code page 850. With another one the stored letter would
        // prove nothing, so set-up stops here.
        ASSERT_EQ(payments->codePage(), rt::CodePage::Oem850);
        ASSERT_EQ(bookedFees->codePage(), rt::CodePage::Oem850);
        // The first row added, which the split row's case later goes back to as record 1.
        add(*payments, {{"RPNR", "V000001"},
                        {"ARPNR", "V000001"},
                        {"BUCHART", "N"},
                        {"BUCHART2", "R"},
                        {"BUKEY", "0001V000001"},
                        {"NAME", "Muster"},
                        {"SCHECK", "100"}});
        split = add(*payments, {{"RPNR", "1111111"},
                                {"ARPNR", "V000001"},
                                {"BUCHART", "R"},
                                {"BUCHART2", "R"},
                                {"BUKEY", "0002V000001"},
                                {"SCHECK", "40"}});
        storeAsAnotherProgram(*payments, split, "NAME", kStoredYildiz);
        fee = add(*bookedFees,
                  {{"RPNR", "V000001"}, {"BUKEY", "0001V000001"}, {"GEBDM", "20"}, {"ANZAHL", "1"}});
        storeAsAnotherProgram(*bookedFees, fee, "GEBART", "Preis " + kStoredYildiz);
        splitFee = add(*bookedFees, {{"RPNR", "1111111"}, {"BUKEY", "0002V000001"}, {"GEBDM", "5"}});
        storeAsAnotherProgram(*bookedFees, splitFee, "GEBART", "Box " + kStoredYildiz);
    }

    // The bytes another program wrote, as they are: no conversion from the program's text.
    static void storeAsAnotherProgram(dbs::DbServer& table, std::uint32_t record, std::string_view field,
                                      const std::string& value)
    {
        ASSERT_TRUE(table.GOTO(record) && table.RLOCK(record));
        ASSERT_TRUE(table.putCopiedField(table.FIELDPOS(field), dbs::FieldValue(value)));
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK(record));
    }

    // Another station changes a field and saves.
    void changeElsewhere(const dbs::DbServer& table, std::uint32_t record, std::string_view field,
                         dbs::FieldValue value)
    {
        // A second server on the same table plays the other station. Its lock is given back at the
        // end, so that the command under test is refused for the changed record and not for a
        // lock.
        auto station = another(table);
        ASSERT_TRUE(station->GOTO(record) && station->RLOCK(record));
        ASSERT_TRUE(station->FIELDPUT(field, std::move(value)) && station->COMMIT() &&
                    station->UNLOCK(record));
    }

    void deleteElsewhere(const dbs::DbServer& table, std::uint32_t record)
    {
        auto station = another(table);
        ASSERT_TRUE(station->GOTO(record) && station->RLOCK(record));
        ASSERT_TRUE(station->DELETE() && station->COMMIT() && station->UNLOCK(record));
    }

    using FeeTables::add;
    using FeeTables::another;
    using FeeTables::bookedFees;
    using FeeTables::payments;
    std::uint32_t split = 0;
    std::uint32_t fee = 0;
    std::uint32_t splitFee = 0;
};

// Each case: what the user was shown before (taken at that moment), what another station
// does meanwhile, and the command whose refusal then quotes the record.
struct Case {
    // Shown in the trace when a case fails.
    const char* name;
    std::string quote;  // what the message must show, UTF-8
    // A plain function pointer, so the case lambdas can capture nothing and get the fixture as
    // their argument.
    Refused (*run)(QuotedTableTexts&);
};

// Built at the first call and kept, so the reference a test takes to its case stays valid.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all{
        {"the payer's delete: a split row deleted meanwhile", "1111111 " + std::string(kShownYildiz),
         [](QuotedTableTexts& t) {
             // The state the user agreed to delete is taken first. Taken after the other station's
             // deletion, it would no longer hold the split row, and there would be no difference
             // to refuse.
             const auto asked = payerRecords(*t.payments, *t.bookedFees, "V000001");
             EXPECT_TRUE(asked.ok());
             t.deleteElsewhere(*t.payments, t.split);
             rt::HeldTexts quoted;
             const auto deleted = deletePayer(*t.payments, *t.bookedFees, "V000001", &*asked, &quoted);
             EXPECT_TRUE(deleted.is(rt::ErrorKind::NotFound));
             // A command that wrongly succeeds yields an empty message, which then fails the
             // search for the quote.
             return Refused{deleted.ok() ? std::string() : deleted.error(), quoted};
         }},
        {"the payer's delete: a fee deleted meanwhile", "Preis " + std::string(kShownYildiz),
         [](QuotedTableTexts& t) {
             const auto asked = payerRecords(*t.payments, *t.bookedFees, "V000001");
             EXPECT_TRUE(asked.ok());
             // Here the payment rows stay as they were and only the booked fee goes, so the
             // refusal has to quote the fee's text instead of a participant.
             t.deleteElsewhere(*t.bookedFees, t.fee);
             rt::HeldTexts quoted;
             const auto deleted = deletePayer(*t.payments, *t.bookedFees, "V000001", &*asked, &quoted);
             EXPECT_TRUE(deleted.is(rt::ErrorKind::NotFound));
             return Refused{deleted.ok() ? std::string() : deleted.error(), quoted};
         }},
        {"a split row's change: the row changed meanwhile", "1111111 " + std::string(kShownYildiz),
         [](QuotedTableTexts& t) {
             // splitRowState reads the current record, so the table must stand on the split row.
             t.payments->GOTO(t.split);
             const SplitRowState taken = splitRowState(*t.payments);
             // Only the cash changes, not the name, so the message can still quote the stored
             // name. "Neu" is merely what the refused save would have written.
             t.changeElsewhere(*t.payments, t.split, "BAR", dbs::FieldValue(7.0));
             // Back to the payer, because the anchor is taken from the table where it stands.
             t.payments->GOTO(1);
             rt::HeldTexts quoted;
             const auto saved = saveSplitRow(*t.payments, anchorOf(*t.payments),
                                             {.participant = "1111111", .name = "Neu", .cash = "9"}, t.split,
                                             &taken, &quoted);
             EXPECT_TRUE(saved.is(rt::ErrorKind::Invalid));
             return Refused{saved.ok() ? std::string() : saved.error(), quoted};
         }},
        {"a split row's removal: its fees changed meanwhile", "Box " + std::string(kShownYildiz),
         [](QuotedTableTexts& t) {
             // The snapshot holds a single fee, "Box ...".
             const ParticipantFees asked = participantFees(*t.bookedFees, "1111111");
             // Nothing is altered in the known fee; a second one for the same participant is
             // enough for a refusal. The temporary server lasts to the end of this statement and
             // is closed before the removal starts.
             QuotedTableTexts::add(*t.another(*t.bookedFees),
                                   {{"RPNR", "1111111"}, {"BUKEY", "0002V000001"}, {"GEBART", "Neu"}});
             rt::HeldTexts quoted;
             const rt::Status removed = removeSplitRow(*t.payments, *t.bookedFees, t.split, &asked, &quoted);
             EXPECT_TRUE(removed.is(rt::ErrorKind::Invalid));
             return Refused{removed.ok() ? std::string() : removed.error(), quoted};
         }},
        {"a fee's change: the fee changed meanwhile", "Preis " + std::string(kShownYildiz),
         [](QuotedTableTexts& t) {
             t.bookedFees->GOTO(t.fee);
             const BookingState taken = bookingState(*t.bookedFees);
             // The fee goes from 20 to 30 behind the user's back. The change to 25 must be
             // refused, since it was decided on the sight of 20.
             t.changeElsewhere(*t.bookedFees, t.fee, "GEBDM", dbs::FieldValue(30.0));
             rt::HeldTexts quoted;
             const FeeEntry entry{.amount = rt::Decimal::fromInteger(25), .kind = "L"};
             const rt::Status changed = changeBooking(*t.bookedFees, t.fee, entry, &taken, &quoted);
             EXPECT_TRUE(changed.is(rt::ErrorKind::Invalid));
             return Refused{changed.ok() ? std::string() : changed.error(), quoted};
         }},
    };
    return all;
}

// Each case must be refused and its message, turned to UTF-8 together with the held texts, must
// show the name with its real letters.
TEST_P(QuotedTableTexts, ARefusalNamingARecordChangedElsewhereShowsItsTextsAsTheTableHoldsThem)
{
    const Case& c = cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    const Refused refused = c.run(*this);
    const std::string shown = rt::shownUtf8(refused.message, refused.quoted);
    EXPECT_NE(shown.find(c.quote), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\xCB\x9C"), std::string::npos) << "the stand-in: " << shown;
}

// The end of the range is exclusive: indexes 0 to 4 for the five cases. A case added to the list
// runs only once this bound is raised, and a bound beyond the list would index past its end.
INSTANTIATE_TEST_SUITE_P(Refusals, QuotedTableTexts, ::testing::Range(0, 5));

}  // namespace
}  // namespace velm::tournament::fees::test
