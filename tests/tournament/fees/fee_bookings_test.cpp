// Fees booked to a participant: by hand from a fee type (new, change, delete, each behind a
// lock), by program (BUCHGEBUEHR with its booking key), the fee codes refused by hand, the
// pre-capture rule of deleting and the individual tax field.
#include "tournament/fees/fee_bookings.h"

#include "fee_tables.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/text_page.h"
#include "support/marked_table.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/pre_capture.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees::test {
namespace {

// Books fees for a participant against a fee type of the catalogue and reads the booked rows back
// field by field. A booking needs a type, read with feeTypeAt, and a payment whose booking number
// it goes under, supplied by paymentOf; BUCHGEBUEHR instead finds both from the fee code and the
// participant key. The helpers share the server bookedFees and move its record position, which
// some checks rely on. The plain tests at the end call the rules for refusals and the tax field
// without tables.
class FeeBookings : public FeeTables {
protected:
    void SetUp() override
    {
        // The base has to run first, since the catalogue it opens receives the row below.
        FeeTables::SetUp();
        // The name is split after \xFC because a hex escape takes in the hex digits that follow
        // it, and the "be" of "ber" would become part of it. The type's search name "BOX" differs
        // from its name, which shows later which of the two a booking used.
        box = add(*catalogue, {{"GEBSCHL", "PX00"},
                               {"GEBART",
                                "Pferdebox \xFC"
                                "ber Nacht"},
                               {"GEBSUCH", "BOX"},
                               {"GEBIDENT", "X000000000000000001"},
                               {"GEBDM", "35.5"},
                               {"RESDAT3", "L"},
                               {"RESDAT4", "19"}});
    }

    std::string field(std::uint32_t record, std::string_view name)
    {
        // Leaves bookedFees standing on the record asked for.
        bookedFees->GOTO(record);
        return text(*bookedFees, name);
    }
    std::string figure(std::uint32_t record, std::string_view name)
    {
        bookedFees->GOTO(record);
        // Reads the number as an exact decimal, so the text shows the field's own places: 12.5
        // comes back as "12.50".
        return dbs::getDecimal(*bookedFees, name)->toString();
    }

    // A payment of the participant with the booking number, the row a fee list books under.
    PaymentAnchor paymentOf(const std::string& key, const std::string& number)
    {
        // Each call adds another payment row. The booking key is the number followed by the
        // participant key, so "0007" and "1111111" give "00071111111".
        return {add(*payments, {{"RPNR", key}, {"ARPNR", key}, {"BUKEY", number + key}}), key, number};
    }

    std::uint32_t box = 0;
};

// The fees tables another program keeps in code page 852: a fee booked by hand or by program
// copies its type's name with the letters the catalogue holds ("Łódź", and the "ü" of a
// code-page-850 catalogue, byte 0x81 in both pages), and its search name is made of the plain
// letters, where before the booking was refused as the program's text beyond ASCII.
TEST_F(FeeBookings, AFeeOfAMarkedCatalogueKeepsItsLettersInAMarkedFeesTable)
{
    // The type is stored with "####" where the Polish letters will go; the four signs are swapped
    // for four bytes when the catalogue file is marked.
    const std::uint32_t marked = add(*catalogue, {{"GEBSCHL", "PL00"},
                                                  {"GEBART", "Box ####"},
                                                  {"GEBSUCH", "BOX ####"},
                                                  {"GEBIDENT", "X000000000000000002"},
                                                  {"GEBDM", "10"},
                                                  {"RESDAT3", "L"}});
    const PaymentAnchor payment = paymentOf("1111111", "0001");
    // catalogueMarked tells the loop to rewrite the catalogue before the case runs. The rewrite is
    // not undone, so the case that needs the unmarked catalogue has to stand first.
    struct Case {
        bool catalogueMarked;
        std::uint32_t type;
        const char* shown;  // UTF-8
        const char* search;
    };
    // The expected search names spell the letters out in plain capitals: "ü" becomes "UE", while
    // "Łódź" becomes "LODZ". The "d" is written as \x64 because a plain d would be read into the
    // escape before it.
    const Case cases[] = {
        {false, box, "Pferdebox \xC3\xBC" "ber Nacht", "PFERDEBOX UEBER NACHT"},
        {true, marked, "Box \xC5\x81\xC3\xB3\x64\xC5\xBA", "BOX LODZ"},
    };
    // Both tables are closed and opened again in the same way, but only the fees table is marked
    // here. The first case therefore copies from an unmarked catalogue into a marked fees table.
    for (auto* table : {&bookedFees, &catalogue}) {
        const std::filesystem::path file = (*table)->filePath();
        table->reset();
        if (table == &bookedFees)
            velm::test::storeMarked(file, 0x64, {});
        *table = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, true, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        if (c.catalogueMarked) {
            const std::filesystem::path file = catalogue->filePath();
            catalogue.reset();
            velm::test::storeMarked(file, 0x64, {{"####", "\x9D\xA2\x64\xAB"}});
            catalogue = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, true, false});
        }
        const auto type = feeTypeAt(*catalogue, c.type);
        ASSERT_TRUE(type.ok()) << type.error();
        const auto byHand = bookFee(*bookedFees, *payments, payment, *type, FeeEntry{.kind = type->kind});
        ASSERT_TRUE(byHand.ok()) << byHand.error();
        // Booking by program gets the same fee code and participant, and finds the payment added
        // above by the participant key.
        const auto byProgram = BUCHGEBUEHR(*catalogue, *bookedFees, *payments, "1111111", type->code,
                                           rt::Decimal(), rt::Decimal());
        ASSERT_TRUE(byProgram.ok()) << byProgram.error();
        // The stored bytes are converted with the page of the fees table before comparing, so the
        // check is on the letters and not on the bytes of one code page.
        for (const std::uint32_t booked : {*byHand, *byProgram})
            EXPECT_EQ(rt::tableTextToUtf8(field(booked, "GEBART"), bookedFees->textPage()), c.shown);
        // The search name is checked for the booking by hand, which builds it from the name.
        // BUCHGEBUEHR takes over the type's own search name.
        EXPECT_EQ(field(*byHand, "GEBSUCH"), c.search);
    }
}

TEST_F(FeeBookings, AFeeBookedByHandCopiesItsTypeAndCanBeChangedAndDeleted)
{
    const auto type = feeTypeAt(*catalogue, box);
    ASSERT_TRUE(type.ok()) << type.error();
    // The typed values differ from the type's own: 12,5 instead of 35.5 and a tax rate of 7,5. The
    // checks below can thus tell an entered value from a copied one.
    FeeEntry entry{.count = rt::Decimal::fromInteger(2),
                   .amount = *typedAmount("12,5"),
                   .kind = type->kind,
                   .taxField = *individualTaxField(type->tax, "7,5"),
                   .remark =
                       "zwei N\xE4"
                       "chte"};
    const auto booked = bookFee(*bookedFees, *payments, paymentOf("1111111", "0007"), *type, entry);
    ASSERT_TRUE(booked.ok()) << booked.error();
    EXPECT_EQ(field(*booked, "RPNR"), "1111111");
    // Built from the type's name, although the type's own search name is "BOX".
    EXPECT_EQ(field(*booked, "GEBSUCH"), "PFERDEBOX UEBER NACHT");
    EXPECT_EQ(field(*booked, "GEBIDENT"), "X000000000000000001");
    EXPECT_EQ(field(*booked, "RESDAT1"), "PX00");
    EXPECT_EQ(field(*booked, "RESDAT3"), "L");
    // The first two characters are the type's tax entry "19", the rest is the individual rate with
    // three digits before the point: "19" and "007.50".
    EXPECT_EQ(field(*booked, "RESDAT4"), "19007.50");
    EXPECT_EQ(field(*booked, "BUKEY"), "00071111111");
    // GEBDM holds the price of one unit; the count of 2 stands in ANZAHL and is not multiplied in.
    EXPECT_EQ(figure(*booked, "GEBDM"), "12.50");
    EXPECT_EQ(figure(*booked, "ANZAHL"), "2");

    entry.count = rt::Decimal::fromInteger(3);
    entry.remark.clear();
    // The change rewrites the count and leaves the booking key alone, so the fee stays under the
    // payment it was booked to.
    ASSERT_TRUE(changeBooking(*bookedFees, *booked, entry).ok());
    EXPECT_EQ(figure(*booked, "ANZAHL"), "3");
    EXPECT_EQ(field(*booked, "BUKEY"), "00071111111");

    // The fee type is looked up again by its identifier; once deleted it is refused.
    EXPECT_EQ(feeTypeByIdent(*catalogue, "X000000000000000001")->record, box);
    catalogue->GOTO(box);
    // The catalogue record is locked before DELETE and released before the next lookup.
    ASSERT_TRUE(catalogue->RLOCK());
    EXPECT_TRUE(catalogue->DELETE());
    EXPECT_TRUE(catalogue->UNLOCK());
    EXPECT_TRUE(feeTypeByIdent(*catalogue, "X000000000000000001").is(rt::ErrorKind::NotFound));

    ASSERT_TRUE(deleteBooking(*bookedFees, *booked).ok());
    EXPECT_TRUE(visibleRecords(*bookedFees).empty());
}

TEST_F(FeeBookings, ABookingHeldElsewhereIsNeitherChangedNorDeleted)
{
    // An empty FeeEntry books a count of 1, the figure the later checks expect to be unchanged.
    const auto booked = *bookFee(*bookedFees, *payments, paymentOf("1111111", "0001"), *feeTypeAt(*catalogue, box), FeeEntry{});
    auto elsewhere = another(*bookedFees);
    // The lock is taken through a second server on the same table, which stands for another
    // station.
    ASSERT_TRUE(elsewhere->RLOCK(booked));
    FeeEntry changed{.count = rt::Decimal::fromInteger(9)};
    EXPECT_TRUE(changeBooking(*bookedFees, booked, changed).is(rt::ErrorKind::Locked));
    EXPECT_TRUE(deleteBooking(*bookedFees, booked).is(rt::ErrorKind::Locked));
    EXPECT_EQ(figure(booked, "ANZAHL"), "1");
    // deleted() asks about the current record; figure() in the line above has just moved the
    // server to the booking.
    EXPECT_FALSE(bookedFees->deleted());

    FeeEntry tooMany{.count = rt::Decimal::fromInteger(1000)};
    // The lock is released first, so the refusal that follows comes from the count of 1000 and not
    // from the other station. The kind changes from Locked to Invalid accordingly.
    EXPECT_TRUE(elsewhere->UNLOCK(booked));
    EXPECT_TRUE(changeBooking(*bookedFees, booked, tooMany).is(rt::ErrorKind::Invalid));
    EXPECT_EQ(figure(booked, "ANZAHL"), "1");
}

TEST_F(FeeBookings, TheProgramBooksAFeeCodeUnderTheParticipantsFirstBookingNumber)
{
    add(*payments, {{"RPNR", "1111111"}, {"BUKEY", "00421111111"}});
    add(*payments, {{"RPNR", "1111111"}, {"BUKEY", "00501111111"}});
    // Of the two payments numbered 0042 and 0050 the first one gives the key. A participant
    // without a payment gets number 0001 in front of the key.
    EXPECT_EQ(NEXTBUCHUNGSKEY(*payments, "1111111"), "00421111111");
    EXPECT_EQ(NEXTBUCHUNGSKEY(*payments, "2222222"), "00012222222");

    // Zero for price and count means that the type decides: the first booking gets 35.50 and a
    // count of 1, the second keeps the given 10 and 4.
    const rt::Decimal none = rt::Decimal::fromInteger(0);
    const auto first = BUCHGEBUEHR(*catalogue, *bookedFees, *payments, "1111111", "PX00", none, none);
    const auto second = BUCHGEBUEHR(*catalogue, *bookedFees, *payments, "1111111", "PX00", *typedAmount("10"),
                                    rt::Decimal::fromInteger(4));
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(figure(*first, "GEBDM"), "35.50");
    EXPECT_EQ(figure(*first, "ANZAHL"), "1");
    EXPECT_EQ(field(*first, "GEBSUCH"), "BOX");  // the type's own search name
    // The type's "19" in RESDAT4 is not carried over by this way of booking, unlike a booking by
    // hand.
    EXPECT_EQ(field(*first, "RESDAT4"), "");
    EXPECT_EQ(figure(*second, "GEBDM"), "10.00");
    EXPECT_EQ(figure(*second, "ANZAHL"), "4");
    EXPECT_EQ(field(*first, "BUKEY"), field(*second, "BUKEY"));

    const auto missing = BUCHGEBUEHR(*catalogue, *bookedFees, *payments, "1111111", "QQ99", none, none);
    EXPECT_TRUE(missing.is(rt::ErrorKind::NotFound));
    // The message has to name the missing code, and the count below shows that the refused booking
    // left no row.
    EXPECT_NE(missing.error().find("QQ99"), std::string::npos);
    EXPECT_EQ(visibleRecords(*bookedFees).size(), 2u);

    // A participant whose key no payment carries any more (changed or deleted at another
    // station since the run gathered it) gets no fee under a made-up booking number.
    const auto gone = BUCHGEBUEHR(*catalogue, *bookedFees, *payments, "2222222", "PX00", none, none);
    EXPECT_TRUE(gone.is(rt::ErrorKind::Deleted)) << gone.error();
    EXPECT_NE(gone.error().find("2222222"), std::string::npos);
    // One whose payment another station holds neither.
    auto elsewhere = another(*payments);
    payments->GOTO(1);
    // Only the first payment is locked, the one whose number the fee would take. The participant's
    // second payment is free, and the booking is still refused.
    ASSERT_TRUE(elsewhere->RLOCK(1));
    EXPECT_TRUE(BUCHGEBUEHR(*catalogue, *bookedFees, *payments, "1111111", "PX00", none, none).is(rt::ErrorKind::Locked));
    EXPECT_EQ(visibleRecords(*bookedFees).size(), 2u);
}

TEST(FeeBookingRules, CodesTheProgramKeepsUpAreRefusedByHand)
{
    // Pairs a refused code with the message number and caption the user would see. An empty
    // caption is an expected value too.
    const std::tuple<const char*, int, const char*> refused[] = {
        {"PGIN", 1005, ""}, {"RT00", 940, ""},  {"EURO", 943, "Keine teilnehmerbezogene Geb\xFChr"},
        {"NO01", 1017, ""}, {"SGB1", 1500, ""},
    };
    for (const auto& [code, number, caption] : refused) {
        const auto refusal = newBookingRefusal(code);
        // The refusal is optional, so its presence is asserted before number and caption are read.
        ASSERT_TRUE(refusal) << code;
        EXPECT_EQ(refusal->number, number);
        EXPECT_EQ(refusal->caption, caption);
    }
    EXPECT_EQ(
        newBookingRefusal("RT00")->text,
        "Teilnehmerwechsel wird automatisch gepflegt und kann hier nicht dem Teilnehmer zugeordnet werden.");
    EXPECT_FALSE(newBookingRefusal("PB00"));

    // The text is longer than the four characters of a fee code and is refused all the same.
    EXPECT_EQ(changeRefusal("SGB0xx")->caption, "Sorry");
    EXPECT_FALSE(changeRefusal("PB00"));
    // The smallest count accepted here is 1; zero and negative counts are refused.
    EXPECT_EQ(countRefusal(rt::Decimal::fromInteger(0))->number, 1019);
    EXPECT_TRUE(countRefusal(rt::Decimal::fromInteger(-1)));
    EXPECT_FALSE(countRefusal(rt::Decimal::fromInteger(1)));
}

TEST(FeeBookingRules, InAPreCaptureDataSetOnlyTheParticipantsOwnFeesAreDeleted)
{
    EXPECT_TRUE(isPreCaptureDataSet("SV00000001"));
    // An empty data set name counts as pre-capture, so the stricter delete rule applies to it as
    // well.
    EXPECT_TRUE(isPreCaptureDataSet(""));
    EXPECT_FALSE(isPreCaptureDataSet("S000000000"));
    EXPECT_FALSE(isPreCaptureDataSet("S000000001"));

    // The participant is taken from the booking key behind its four-digit number: 0001|2222222
    // belongs to someone else than 1111111 and is refused. With the participant's own key, or
    // outside pre-capture, there is no refusal.
    EXPECT_EQ(deleteRefusal("SV00000001", "00012222222", "1111111")->number, 950);
    EXPECT_FALSE(deleteRefusal("SV00000001", "00011111111", "1111111"));
    EXPECT_FALSE(deleteRefusal("S000000001", "00012222222", "1111111"));
}

TEST(FeeBookingRules, TheIndividualTaxRateKeepsTwoDecimals)
{
    // The first two characters of the tax entry stay, and the rate takes the next six. "ABCDEFGH"
    // with 7,5 gives "AB007.50", padded with twelve blanks to 20 characters. A typed 0,120 passes
    // because its third decimal is zero.
    const std::pair<const char*, const char*> cases[] = {
        {"7,5", "AB007.50"}, {"19", "AB019.00"}, {"", "AB000.00"}, {"0,120", "AB000.12"}};
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(*individualTaxField("ABCDEFGH", typed), std::string(stored) + std::string(12, ' '))
            << typed;
    // A tax entry shorter than two characters is filled with blanks, so the rate still starts at
    // the third character.
    EXPECT_EQ(individualTaxField("", "7").value().substr(0, 8), "  007.00");
    // The rate has three digits before the point, so 1000 does not fit and is refused instead of
    // being cut.
    EXPECT_TRUE(individualTaxField("AB", "1000").is(rt::ErrorKind::Invalid));
    // A rate that shows no number of two decimals is refused by the field's name, not rounded
    // or cut to its leading digits.
    for (const char* typed : {"0,125", "7%", "1,2,3"}) {
        const auto refused = individualTaxField("AB", typed);
        ASSERT_TRUE(refused.is(rt::ErrorKind::Invalid)) << typed;
        // The message is compared with the shared text for amounts, so field name and typed value
        // both have to appear as that function writes them.
        EXPECT_EQ(refused.error(), notAnAmountText("Indiv.Steuer", typed));
    }
    // Reading back skips the two leading characters and drops the leading zeros.
    EXPECT_EQ(individualTaxRate("AB007.50      ").toString(), "7.50");
}

}  // namespace
}  // namespace velm::tournament::fees::test
