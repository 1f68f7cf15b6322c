// A rider another program stored in a code-page-850 rider table with a letter Windows-1252
// lacks (the dotless i of "Yıldız", byte 0xD5) is taken into a new payment or a cash-book
// booking: the payments table holds the letters the rider table holds. A name typed or
// changed in the payment dialog is still refused a letter the payments table cannot store.
#include "tournament/fees/cash_book.h"

#include "nenndlg_fixture.h"
#include "support/another_programs_letters.h"
#include "support/marked_table.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <functional>
#include <ostream>

namespace velm::tournament::taken_rider_letters {

using namespace test_support;
namespace fs = std::filesystem;

constexpr std::string_view kMarker = test::kYildizMarker;
constexpr std::string_view kHeld = test::kYildizOem850;

class TakenRiderLetters : public PaymentDialog {
protected:
    void SetUp() override
    {
        PaymentDialog::SetUp();
        for (const char* className : {"REITER", "RT"}) {
            addRows(className, {{{"RPNR", "1234567"}, {"NAME", "Y#ld#z,Ali"}, {"PLZ", "12345"}, {"ORT", "Y#ld#z-Dorf"}}});
            test::storeYildizAsAnotherProgram(tablePath(className));
        }
        dbs::DbServer riders(dbs::OpenSpec{tablePath("RT"), true, false});
        riders.GOTO(1);
        held = fees::text(riders, "NAME");
        ASSERT_EQ(held.find(kMarker), std::string::npos);
    }

    bool paymentsHoldTheStoredBytes() const
    {
        const std::string bytes = test::tableFileBytes(tablePath());
        return bytes.find(std::string(kHeld) + ",Ali") != std::string::npos &&
               bytes.find(std::string(kHeld) + "-Dorf") != std::string::npos;
    }

    std::string held;  // the rider's name as the dialog shows it
};

struct PaymentCase {
    const char* name;
    const char* button;  // the look-up that takes the rider
    // What the user does after taking the rider; `held` is the name as the form shows it.
    std::function<void(NENNDLG& dialog, const std::string& held)> edit;
    bool saved;
};

void PrintTo(const PaymentCase& c, std::ostream* out)
{
    *out << c.name;
}

const PaymentCase kPaymentCases[] = {
    {"FromTheArchiveUnchanged", "ARCHIVGLOBAL", [](NENNDLG&, const std::string&) {}, true},
    {"FromTheEventsRidersUnchanged", "ARCHIVLOKAL", [](NENNDLG&, const std::string&) {}, true},
    {"PostcodeTyped", "ARCHIVLOKAL", [](NENNDLG& d, const std::string&) { d.setControlText("PLZ", "54321"); }, true},
    {"HeldLetterTypedIntoAnotherName", "ARCHIVLOKAL",
     [](NENNDLG& d, const std::string& held) { d.setControlText("NAME", held + "-Demir"); }, false},
    {"EuroTyped", "ARCHIVLOKAL", [](NENNDLG& d, const std::string&) { d.setControlText("NAME", "Y\x80ld"); }, false},
};

class TakenRiderPayment : public TakenRiderLetters, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(TakenRiderPayment, TheNewPaymentKeepsTheRidersLettersAndTypedOnesAreRefused)
{
    const PaymentCase& c = GetParam();
    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    show(dialog);
    dialog.setControlText("RPNR", "1234567");
    dialog.control<QAbstractButton>(c.button)->click();
    ASSERT_EQ(dialog.controlText("NAME"), held);
    c.edit(dialog, held);
    dialog.setControlText("BAR", "20");
    boxes.boxes.clear();
    dialog.SPEICHERN();
    if (c.saved) {
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        ASSERT_EQ(payments->LASTREC(), 1u);
        EXPECT_EQ(field(1, "NAME"), held);
        EXPECT_EQ(field(1, "ORT"), held.substr(0, held.find(',')) + "-Dorf");
        EXPECT_EQ(field(1, "SUCHNAME"), "YILDIZ,ALI");
        EXPECT_TRUE(paymentsHoldTheStoredBytes());
    } else {
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes[0].text.find("Das Zeichen"), std::string::npos) << boxes.captionsAndTexts();
        EXPECT_EQ(payments->LASTREC(), 0u) << "no payment is stored";
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, TakenRiderPayment, ::testing::ValuesIn(kPaymentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Before any rider is taken, the text fields of a new payment take the letters of the
// code-page-850 payments table: a dotless i typed there is stored as 0xD5, and a character the
// page lacks is refused naming it, with no payment stored.
TEST_F(TakenRiderLetters, ANewPaymentBeforeARiderIsTakenTakesThePaymentsTablesLetters)
{
    const struct {
        const char* control;
        QString typed;
        std::string stored;   // the bytes the payments table then holds
        const char* refusal;  // part of the refusal, when refused
    } cases[] = {
        {"NAME", QStringLiteral("Y\u0131ld\u0131z,Demir"), std::string(kHeld) + ",Demir", nullptr},
        {"BEMERKUNG", QStringLiteral("bar von Y\u0131ld\u0131z"), "bar von " + std::string(kHeld), nullptr},
        {"ORT", QStringLiteral("K\u00F6ln \u20AC"), {}, "U+20AC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const std::uint32_t stored = payments->LASTREC();
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        show(dialog);
        dialog.control<QLineEdit>("NAME")->setText(QStringLiteral("Muster"));
        if (auto* line = dialog.control<QLineEdit>(c.control))
            line->setText(c.typed);
        else
            dialog.control<QPlainTextEdit>(c.control)->setPlainText(c.typed);
        dialog.setControlText("BAR", "20");
        boxes.boxes.clear();
        dialog.control<QAbstractButton>("SPEICHERN")->click();
        if (c.refusal) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            EXPECT_NE(boxes.boxes[0].text.find(c.refusal), std::string::npos) << boxes.captionsAndTexts();
            EXPECT_EQ(payments->LASTREC(), stored) << "no payment is stored";
            continue;
        }
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        EXPECT_EQ(payments->LASTREC(), stored + 1);
        EXPECT_NE(test::tableFileBytes(tablePath()).find(c.stored), std::string::npos);
    }
}

TEST_F(TakenRiderLetters, ACashBookBookingUnderTheRidersKeyKeepsHisLetters)
{
    dbs::DbServer riders(dbs::OpenSpec{tablePath("RT"), true, false});
    fees::CashEntry entry;
    entry.amount = *rt::Decimal::parse("5");
    entry.text = "Programmheft";
    entry.participantKey = "1234567";
    const auto record = fees::KABUDIREKTBUCHUNG(*payments, riders, entry);
    ASSERT_TRUE(record.ok()) << record.error();
    EXPECT_EQ(field(*record, "NAME"), held);
    EXPECT_EQ(field(*record, "SUCHNAME"), "YILDIZ,ALI");
    EXPECT_TRUE(paymentsHoldTheStoredBytes());
}

// A new payment of rider 1234567, taken from the event's riders, paid 20 in cash and saved.
class NewPaymentOfRider : public PaymentDialog {
protected:
    void saveANewPaymentOfTheRider()
    {
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        show(dialog);
        dialog.setControlText("RPNR", "1234567");
        dialog.control<QAbstractButton>("ARCHIVLOKAL")->click();
        dialog.setControlText("BAR", "20");
        boxes.boxes.clear();
        dialog.SPEICHERN();
    }
};

// A rider of a code-page-850 riders table ("José,Ali", whose "é" is byte 0x82 in code page 852
// too) booked into a payments table another program keeps in code page 852: his name goes
// across as it stands, and the payments table, which takes ASCII only for the text the program
// makes, gets the search name of its plain letters "JOSE,ALI" (before, the cash book built
// "JOSÉ,ALI" by the riders table's page, which the payments table refused).
class RiderIntoMarkedPayments : public NewPaymentOfRider {
protected:
    void SetUp() override
    {
        PaymentDialog::SetUp();
        for (const char* className : {"REITER", "RT"})
            addRows(className, {{{"RPNR", "1234567"}, {"NAME", "Jos\xE9,Ali"}, {"PLZ", "12345"}, {"ORT", "Dorf"}}});
        payments.reset();
        test::storeMarked(tablePath(), 0x64, {});
        payments = std::make_unique<dbs::DbServer>(dbs::OpenSpec{tablePath(), true, false});
        ASSERT_EQ(payments->textPage().marked, 852);
    }

    // The booking's name as the payments table shows it, and its search name.
    void expectBooked(std::uint32_t record)
    {
        EXPECT_EQ(rt::tableTextToUtf8(field(record, "NAME"), payments->textPage()), "Jos\xC3\xA9,Ali");
        EXPECT_EQ(field(record, "SUCHNAME"), "JOSE,ALI");
    }
};

TEST_F(RiderIntoMarkedPayments, ACashBookBookingUnderTheRidersKeyGetsThePlainSearchName)
{
    dbs::DbServer riders(dbs::OpenSpec{tablePath("RT"), true, false});
    fees::CashEntry entry;
    entry.amount = *rt::Decimal::parse("5");
    entry.text = "Programmheft";
    entry.participantKey = "1234567";
    const auto record = fees::KABUDIREKTBUCHUNG(*payments, riders, entry);
    ASSERT_TRUE(record.ok()) << record.error();
    expectBooked(*record);
}

TEST_F(RiderIntoMarkedPayments, APaymentOfTheTakenRiderGetsThePlainSearchName)
{
    saveANewPaymentOfTheRider();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    ASSERT_EQ(payments->LASTREC(), 1u);
    expectBooked(1);
}


// A rider of a riders table another program keeps in code page 852 ("Łódź,Anna") taken into a
// payment of a code-page-850 payments table, which would hold the "Ł" as another letter: the
// save is refused, nothing is stored, and the box shows the letter itself beside its number
// (before, the box showed the byte by Windows-1252, "Ø", beside U+0141).
class MarkedRiderIntoPayments : public NewPaymentOfRider {
protected:
    void SetUp() override
    {
        PaymentDialog::SetUp();
        for (const char* className : {"REITER", "RT"}) {
            addRows(className, {{{"RPNR", "1234567"}, {"NAME", "L#d#,Anna"}, {"PLZ", "12345"}, {"ORT", "Dorf"}}});
            test::storeMarked(tablePath(className), 0x64, {{"L#d#", "\x9D\xA2" "d\xAB"}});
        }
    }
};

TEST_F(MarkedRiderIntoPayments, TheRefusalShowsTheLetterTheRidersTableHolds)
{
    saveANewPaymentOfTheRider();
    ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    EXPECT_NE(boxes.boxes[0].shownText().find("\xE2\x80\x9E\xC5\x81\xE2\x80\x9C (U+0141)"), std::string::npos)
        << boxes.boxes[0].shownText();
    EXPECT_EQ(payments->LASTREC(), 0u) << "no payment is stored";
}

}  // namespace velm::tournament::taken_rider_letters
