// The payment dialog: a new payment is stored with a generated key and normalised amounts,
// refused checks write nothing, a change holds the record's lock (without it "&Speichern"
// is hidden) and a changed key moves the payer's split records, and the second currency
// converts by the factor.
#include "tournament/nenndlg.h"

#include "nenndlg_fixture.h"

#include "data/lock_retry.h"
#include "data/text_helpers.h"
#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/images.h"
#include "platform/gui/text.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/box_recorder.h"
#include "support/refused_open.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"
#include "toolkit/message_boxes.h"
#include "toolkit/typing_limit.h"
#include "tournament/auswahl.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/banks.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/fees/rider_tax.h"
#include "tournament/fees/server_steps.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/geldpruefung.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

namespace velm::tournament {
namespace {

using namespace test_support;

// A save builds the key in two parts: READDATANEU supplies the four digits in CBUKEY, and
// SPEICHERN supplies a payer number when RPNR was left empty. BUKEY is the two joined, here 0001
// and V000001.
TEST_F(PaymentDialog, ANewPaymentGetsAGeneratedKeyAndNormalisedAmounts)
{
    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    EXPECT_EQ(dialog.CBUKEY, "0001");
    type(dialog, "NAME", "Muster");
    type(dialog, "BAR", "1.234,56");
    dialog.SPEICHERN();
    // The text after << is evaluated only when the assertion fails, so front() is not reached on
    // an empty list. The other checks of this form rely on the same thing.
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    EXPECT_EQ(dialog.dialogResult(), 1);
    // The save also rewrites the field itself: in 1.234,56 the point is dropped as a thousands
    // mark and the comma becomes the decimal point, which gives 1234.56.
    EXPECT_EQ(dialog.controlText("BAR"), "1234.56");
    EXPECT_EQ(field(dialog.NRECNO, "RPNR"), "V000001");
    EXPECT_EQ(field(dialog.NRECNO, "BUKEY"), "0001V000001");
    // getDecimal reads the record the server stands on, so payments has to be moved to the
    // dialog's record first. The field helper is given the record number instead.
    payments->GOTO(dialog.NRECNO);
    EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), "1234.56");
    EXPECT_EQ(field(dialog.NRECNO, "BUCHART"), "N");
}

// A refused payment writes nothing and leaves the focus on the field the message is about.
TEST_F(PaymentDialog, ARefusedPaymentWritesNothing)
{
    // Each case breaks one rule and leaves the others satisfied, so the box can be tied to that
    // rule. The name is filled in every case, so that it cannot be the reason for a refusal.
    struct Case {
        const char* key;
        const char* cash;
        const char* cheque;
        const char* refusal;
        const char* field;
    };
    // The cases are an amount that is too large, a cheque without an IBAN, and a payer number of
    // six characters where the message asks for seven. An empty key is no fault, because the save
    // generates one. The texts use one byte per umlaut, \xDF being the sharp s.
    for (const Case& c : {Case{"", "9999999.01", "", "Dieser Betrag ist zu gro\xDF", "BAR"},
                          Case{"", "", "20", "Bei einem Scheckeingang/Lastschrifteinzug mu\xDF IBAN", "IBAN"},
                          Case{"123456", "5", "", "Der Teilnehmerschl\xFCssel muss 7", "RPNR"}}) {
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        type(dialog, "RPNR", c.key);
        type(dialog, "NAME", "Muster");
        type(dialog, "BAR", c.cash);
        type(dialog, "SCHECK", c.cheque);
        // Focus can only be observed in an active window, so the dialog is shown and activated
        // before the save, and the case stops if it does not become active.
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(test::becomesActive(&dialog));
        // The focus is parked on the save button first. Finding it on the named field afterwards
        // then proves that the refusal moved it there.
        dialog.control("SPEICHERN")->setFocus(Qt::TabFocusReason);
        dialog.SPEICHERN();
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.refusal;
        EXPECT_TRUE(boxes.boxes.front().text.starts_with(c.refusal)) << boxes.boxes.front().text;
        EXPECT_NE(dialog.dialogResult(), 1);
        EXPECT_TRUE(test::focusComesTo(dialog.control(c.field))) << c.field;
        // The recorder serves the whole loop, so it is emptied here. Otherwise the next case's
        // count of one box would fail.
        boxes.boxes.clear();
    }
    // Checked once after the loop: a single record stored by one of the three refusals would show
    // up here.
    EXPECT_EQ(payments->LASTREC(), 0u);
}

// The amount fields take digits, "," and "." only, by keys or paste. What the user typed is
// stored as exactly the number the field shows, and only once it shows one: a text that
// shows none is refused by name of the field and stays as typed, and nothing is stored.
TEST_F(PaymentDialog, AnAmountIsStoredAsExactlyTheNumberItsFieldShows)
{
    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    show(dialog);
    typeKeys(dialog, "NAME", "Muster");
    typeKeys(dialog, "BAR", "12,5");
    // The keys are added behind the text already there. Of ab-c9 only the 9 gets through, so 12,5
    // becomes 12,59, and the minus sign is dropped like the letters.
    typeKeys(dialog, "BAR", "ab-c9");
    EXPECT_EQ(dialog.controlText("BAR"), "12,59");
    // A paste is treated differently from keys: one foreign character refuses the whole text,
    // where keys are filtered one by one. Were it filtered, EURO would show 12,5 instead of
    // staying empty.
    QApplication::clipboard()->setText(QStringLiteral("x1y2,5"));
    for (const char* field : {"EURO", "BAR"}) {
        dialog.control(field)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(dialog.control(field), Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(dialog.controlText("EURO"), "");
    EXPECT_EQ(dialog.controlText("BAR"), "12,59");
    // One box for each of the two pastes. The foreign characters typed as keys before brought
    // none.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, toolkit::foreignPasteText(toolkit::kNumberCharacters));
    boxes.boxes.clear();

    // Refused for the missing IBAN: the cash field shows its amount normalised.
    typeKeys(dialog, "SCHECK", "20");
    QTest::mouseClick(dialog.control("SPEICHERN"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.substr(0, 42), "Bei einem Scheckeingang/Lastschrifteinzug ");
    // The cash field is already rewritten from 12,59 to 12.59 although the save was then refused
    // for the IBAN, so a refused save can still change how an amount is shown.
    EXPECT_EQ(dialog.controlText("BAR"), "12.59");
    boxes.boxes.clear();

    // A text of the field's characters that shows no number: named, kept, nothing stored.
    dialog.control<QLineEdit>("SCHECK")->clear();
    dialog.control<QLineEdit>("BAR")->clear();
    // Each character of 12,5,3 is allowed, so the typing filter lets it through. The second comma
    // keeps it from being a number, which only the save finds out.
    typeKeys(dialog, "BAR", "12,5,3");
    QTest::mouseClick(dialog.control("SPEICHERN"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The message names the field by its German label, Bareingang, and not by the control name
    // BAR, and it quotes the text as typed.
    EXPECT_EQ(boxes.boxes[0].text, fees::notAnAmountText("Bareingang", "12,5,3"));
    EXPECT_EQ(dialog.controlText("BAR"), "12,5,3");
    EXPECT_TRUE(test::focusComesTo(dialog.control("BAR")));
    EXPECT_EQ(payments->LASTREC(), 0u);
    boxes.boxes.clear();

    // Typing adds to what is in the field, so the refused text is cleared before the good amount
    // is typed.
    dialog.control<QLineEdit>("BAR")->clear();
    typeKeys(dialog, "BAR", "12,50");
    QTest::mouseClick(dialog.control("SPEICHERN"), Qt::LeftButton);
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    // This is the first record of the table, after two refused saves in the same dialog. That is
    // why GOTO(1) finds it.
    ASSERT_EQ(payments->LASTREC(), 1u);
    payments->GOTO(1);
    EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), "12.50");
}

// Enter in a field moves on to the next one and saves nothing: after the IBAN the BIC is
// still to come, and a payment saved by that Enter would lack it. Only "Speichern" saves.
TEST_F(PaymentDialog, EnterInAFieldMovesOnAndSavesNothing)
{
    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    show(dialog);
    typeKeys(dialog, "NAME", "Muster");
    typeKeys(dialog, "BAR", "20");
    // Each field is given the focus directly, so a wrong move out of one field does not spoil the
    // check of the next. The loop proves only that Enter leaves the field. Where it leads is
    // checked for IBAN and BIC below.
    for (const char* field : {"NAME", "STRASSE", "PLZ", "ORT", "BAR", "SCHECK", "EURO", "SCHECKNUM", "IBAN", "BIC",
                              "NAME2", "BANKKONTO", "BLZ", "BANK", "BANKORT"}) {
        QWidget* edit = dialog.control(field);
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(test::focusComesTo(edit));
        QTest::keyClick(edit, Qt::Key_Return);
        gui::processPendingEvents();  // the edits post their moves
        EXPECT_NE(QApplication::focusWidget(), edit) << "Enter in " << field << " moves on";
        EXPECT_TRUE(dialog.isVisible()) << "Enter in " << field << " leaves the dialog open";
        EXPECT_EQ(payments->LASTREC(), 0u) << "Enter in " << field << " saves nothing";
        EXPECT_TRUE(boxes.boxes.empty()) << field << ": " << boxes.boxes.front().text;
        boxes.boxes.clear();
    }
    // This walks the case that matters: Enter in IBAN has to land in BIC with nothing stored yet,
    // so that the one record written by the button carries the BIC.
    typeKeys(dialog, "IBAN", "DE89370400440532013000");
    QTest::keyClick(dialog.control("IBAN"), Qt::Key_Return);
    gui::processPendingEvents();
    ASSERT_TRUE(test::focusComesTo(dialog.control("BIC")));
    QTest::keyClicks(dialog.control("BIC"), QStringLiteral("COBADEFFXXX"));
    QTest::mouseClick(dialog.control("SPEICHERN"), Qt::LeftButton);
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    ASSERT_EQ(payments->LASTREC(), 1u);
    EXPECT_EQ(field(1, "BIC"), "COBADEFFXXX");
}

// The German decimal comma and the point, with or without thousands, store the amount shown.
TEST_F(PaymentDialog, EveryWayOfTypingAnAmountStoresItsValue)
{
    // A point is a thousands mark only when a comma follows it: 1.234,50 is stored as 1234.50. A
    // point on its own is the decimal point, so 2.500 is stored as 2.50 and not as two and a half
    // thousand.
    for (const auto& [typed, stored] : {std::pair{"12,5", "12.50"}, std::pair{"12,50", "12.50"},
                                        std::pair{"12.50", "12.50"}, std::pair{"1.234,50", "1234.50"},
                                        std::pair{"2.500", "2.50"}}) {
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        show(dialog);
        typeKeys(dialog, "NAME", "Muster");
        typeKeys(dialog, "BAR", typed);
        dialog.SPEICHERN();
        ASSERT_TRUE(boxes.boxes.empty()) << typed << ": " << boxes.boxes.front().text;
        // Each pair adds a payment of its own, so the record is taken from NRECNO. A fixed number
        // would fit only the first pass.
        payments->GOTO(dialog.NRECNO);
        EXPECT_EQ(dbs::getDecimal(*payments, "BAR")->toString(), stored) << typed;
    }
}

// The payer's number stands in three places: his RPNR, the tail of his BUKEY, and the ARPNR of the
// split records that belong to him. A change has to move all three together, or the splits would
// point to a payer who no longer exists.
TEST_F(PaymentDialog, AChangeHoldsTheLockAndMovesTheSplitsToAChangedKey)
{
    const std::uint32_t payer = addPayment("V000001", "V000001", "N");
    // The split has a number of its own, 1111111, and names the payer in its second value, ARPNR.
    // Only that reference may change below.
    const std::uint32_t split = addPayment("1111111", "V000001", "R");
    {
        // Held by another station: shown read-only.
        dbs::DbServer station(dbs::OpenSpec{tablePath(), true, false});
        // A second server on the same table plays the other station. It must hold the lock before
        // READDATA, because loading is when the dialog tries for the lock itself.
        ASSERT_TRUE(station.RLOCK(payer));
        NENNDLG dialog(nullptr, host, false);
        // READDATA loads the record named by NRECNO, so the number has to be set before the call.
        dialog.NRECNO = payer;
        dialog.READDATA();
        // ISLOCKED means that somebody else holds the record. When the dialog holds the lock
        // itself, as further down, it is false.
        EXPECT_TRUE(dialog.ISLOCKED);
        EXPECT_TRUE(dialog.control("SPEICHERN")->isHidden());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.boxes.front().text.starts_with("Einer oder mehrere"));
        boxes.boxes.clear();
    }
    // The station's lock ended with its block, so this second dialog gets the record for itself
    // and may change it.
    NENNDLG dialog(nullptr, host, false);
    dialog.NRECNO = payer;
    dialog.READDATA();
    EXPECT_FALSE(dialog.ISLOCKED);
    EXPECT_EQ(dialog.CBUKEY, "0003");
    EXPECT_EQ(dialog.controlText("BAR"), "");
    EXPECT_EQ(dialog.controlText("SCHECK"), "0.00");
    EXPECT_EQ(dialog.controlText("EURO"), "12.50");
    type(dialog, "RPNR", "2222222");
    std::vector<std::string> infoKeys;
    // The lookup put in here notes the keys asked for in section INFOBOX and hands each text back
    // unchanged, so the boxes read as usual. It captures the local infoKeys by reference and must
    // not outlive this test.
    const toolkit::BoxTextLookup previous = toolkit::setBoxTextLookup(
        [&](std::string_view section, std::string_view key, std::string_view, std::string_view text) {
            if (section == "INFOBOX")
                infoKeys.emplace_back(key);
            return std::string(text);
        });
    dialog.SPEICHERN();
    // The earlier lookup is put back before the next ASSERT. A failing ASSERT leaves the function
    // at once and would otherwise leave a lookup behind that refers to a destroyed vector.
    toolkit::setBoxTextLookup(previous);
    EXPECT_EQ(dialog.dialogResult(), 1);
    // The changed payer is announced with message 860.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Anpassen der Nennergeb\xFC"
              "hren");
    EXPECT_EQ(boxes.boxes[0].caption, "Der Nenner hat sich ge\xE4ndert");
    EXPECT_EQ(infoKeys, (std::vector<std::string>{toolkit::boxKeyCode(860, 'A'), toolkit::boxKeyCode(860, 'B')}));
    EXPECT_EQ(field(payer, "RPNR"), "2222222");
    // The first four digits stay 0003 and only the payer part is replaced: 0003 followed by
    // 2222222.
    EXPECT_EQ(field(payer, "BUKEY"), "00032222222");
    EXPECT_EQ(field(split, "ARPNR"), "2222222");
    // The record's lock is given up with the save.
    dbs::DbServer station(dbs::OpenSpec{tablePath(), true, false});
    // A lock from a second server succeeds only if the dialog let go. The dialog object still
    // exists here, so it was the save and not the destructor that released it.
    EXPECT_TRUE(station.RLOCK(payer));
}

// A payment another station holds opens shown only: the box names it and says how to go on
// before the first key, no field takes a key, no box or look-up changes anything, and the
// competitions and fees it opens are shown only too.
TEST_F(PaymentDialog, APaymentHeldElsewhereTakesNoKeyInItselfOrTheDialogsItOpens)
{
    const std::uint32_t payer = addPayment("V000001", "V000001", "N");
    payments->GOTO(payer);
    // PRUEFUNG holds four characters for each competition, two for its number and two for a count,
    // so 0502 is competition 05 with count 2. PFANZ is the sum of the counts, here 2. The record
    // has to be locked before its fields are written.
    ASSERT_TRUE(payments->RLOCK() && payments->FIELDPUT("PRUEFUNG", dbs::FieldValue(std::string("0502"))) &&
                payments->FIELDPUT("PFANZ", dbs::FieldValue(std::string("2"))) && payments->COMMIT());
    // Without this the test's own server would keep the record, and the lock the other station
    // takes next would fail.
    ASSERT_TRUE(payments->UNLOCK());
    dbs::DbServer station(dbs::OpenSpec{tablePath(), true, false});
    ASSERT_TRUE(station.RLOCK(payer));
    NENNDLG dialog(nullptr, host, false);
    dialog.NRECNO = payer;
    dialog.READDATA();
    show(dialog);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // This is a reference into the recorder's list and not a copy, so it must not be used once the
    // list is cleared below.
    const std::string& told = boxes.boxes.front().text;
    EXPECT_TRUE(told.starts_with("Einer oder mehrere")) << told;
    EXPECT_NE(told.find("(Zahlung V000001 Muster)"), std::string::npos) << told;
    EXPECT_NE(told.find(kShownOnlyConsequence), std::string::npos) << told;
    boxes.boxes.clear();

    EXPECT_TRUE(dialog.control("SPEICHERN")->isHidden());
    for (const char* name : {"NAME", "BAR", "SCHECK", "EURO", "BLZ", "IBAN", "RPNR"}) {
        SCOPED_TRACE(name);
        // The text is compared with what the field showed before the keys, so the check holds
        // whether the stored payment fills that field or leaves it empty.
        const std::string before = dialog.controlText(name);
        typeKeys(dialog, name, "20");
        EXPECT_EQ(dialog.controlText(name), before);
    }
    for (const char* name : {"INLAND", "AUSLAND", "KEINESTEUER", "GAST", "ARCHIVGLOBAL", "ARCHIVLOKAL"})
        EXPECT_FALSE(dialog.control(name)->isEnabled()) << name;
    // The banks table does not exist in this test, and looking for it would bring a box. An empty
    // recorder therefore shows that GETBANK stops before it gets that far.
    dialog.GETBANK();  // F2 in the bank code: no choice opens
    EXPECT_TRUE(boxes.boxes.empty());

    bool competitionsShownOnly = false;
    // PRUEFUNG does not return while its dialog is open, so what is to happen inside has to be
    // registered beforehand. The flag starts as false and is set only in there, so the check after
    // the call also fails if no dialog appears.
    test::whenModal([&](QWidget* modal) {
        auto* competitions = qobject_cast<GELDPRUEFUNG*>(modal);
        // Inside this lambda a failing ASSERT leaves only the lambda. The test itself goes on,
        // which is why the results are checked again outside.
        ASSERT_NE(competitions, nullptr);
        competitionsShownOnly = competitions->showsOnly() &&
                                !competitions->control("SPEICHERN")->isVisibleTo(competitions) &&
                                !competitions->control("EDIT")->isVisibleTo(competitions) &&
                                !competitions->control("DELETE")->isVisibleTo(competitions) &&
                                competitions->controlText("TXT") == kShownOnlyText;
        // A complete attempt to add competition 07 with count 1, by keys, Enter and save. The rows
        // must still hold 0502 followed by four blanks, the empty place where the next competition
        // would stand.
        QTest::keyClicks(competitions->edit("TEILSCHECK"), "07");
        QTest::keyClicks(competitions->edit("TEILBAR"), "1");
        QTest::keyClick(competitions->edit("TEILBAR"), Qt::Key_Return);
        competitions->SPEICHERN();
        EXPECT_EQ(competitions->rows().text().substr(0, 8), "0502    ");
        QTest::keyClick(competitions, Qt::Key_Escape);  // nothing to lose: no question
    });
    dialog.PRUEFUNG();
    EXPECT_TRUE(competitionsShownOnly);
    // The payment's own copy is checked as well, because the competitions dialog hands its rows
    // back to it when it saves.
    EXPECT_EQ(dialog.CPRUEFUNG.substr(0, 8), "0502    ");

    bool feesShownOnly = false;
    test::whenModal([&](QWidget* modal) {
        auto* fees = qobject_cast<GEBUEHRNENNER*>(modal);
        ASSERT_NE(fees, nullptr);
        // The fee list has three buttons that could change something: new, edit and delete. All
        // three must be gone, and the window title must say that the list is only shown.
        feesShownOnly = !fees->control("NEU")->isVisibleTo(fees) && !fees->control("EDIT")->isVisibleTo(fees) &&
                        !fees->control("DEL")->isVisibleTo(fees) &&
                        fees->windowTitle().contains(gui::toQt(kFeesShownOnlyText));
        fees->ABBRUCH();
    });
    dialog.NENNERGEBUEHREN();
    EXPECT_TRUE(feesShownOnly);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;

    // Nothing typed: Escape closes without asking.
    QTest::keyClick(dialog.control("NAME"), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(boxes.boxes.empty());
    // The station could still release the lock it took at the start. The name read afterwards
    // shows that none of the keys reached the table.
    EXPECT_TRUE(station.UNLOCK(payer));
    EXPECT_EQ(field(payer, "NAME"), "Muster");
}

TEST_F(PaymentDialog, LoadingPressesTheStoredTaxKind)
{
    // STEUERART is a number field: a change that showed every payment as "Keine
    // Umsatzsteuer" would store 0 over the payer's real kind.
    struct Case {
        int stored;
        const char* pressed;
    };
    // Kinds 0, 1 and 2 each have a button. 7 has none, so the dialog falls back to KEINESTEUER.
    for (const Case& c :
         {Case{0, "KEINESTEUER"}, Case{1, "INLAND"}, Case{2, "AUSLAND"}, Case{7, "KEINESTEUER"}}) {
        const std::uint32_t record = addPayment("1234567", "1234567", "N");
        ASSERT_TRUE(payments->RLOCK(record));
        // The kind is written straight to the table, because the dialog cannot produce a value
        // such as 7.
        ASSERT_TRUE(dbs::putDecimal(*payments, "STEUERART", rt::Decimal::fromInteger(c.stored)).ok());
        EXPECT_TRUE(payments->COMMIT());
        EXPECT_TRUE(payments->UNLOCK());
        NENNDLG dialog(nullptr, host, false);
        dialog.NRECNO = record;
        dialog.READDATA();
        EXPECT_TRUE(dialog.control<QAbstractButton>(c.pressed)->isChecked()) << c.stored;
        dialog.SPEICHERN();
        // The save writes the kind of the pressed button, so 0, 1 and 2 survive unchanged, while 7
        // is replaced by 0 even though nobody touched the buttons.
        EXPECT_EQ(fees::storedTaxKind(*payments), c.stored == 7 ? 0 : c.stored);
    }
}

// The amount typed in EURO is turned into the SCHECK amount with the factor supplied by the host.
// With the fixture's factor 12,50 becomes 6.25.
TEST_F(PaymentDialog, TheSecondCurrencyConvertsByTheFactor)
{
    NENNDLG dialog(nullptr, host, false);
    auto* euro = dialog.control<QLineEdit>("EURO");
    euro->setFocus();
    euro->clear();
    euro->insert("12,50");
    dialog.secondCurrencyChanged();
    EXPECT_EQ(dialog.controlText("SCHECK"), "6.25");

    // A default Decimal is zero. With no usable factor the cheque field stays empty, and the
    // window title tells the user why, so no box is needed.
    host.factor = rt::Decimal();
    NENNDLG withoutFactor(nullptr, host, false);
    withoutFactor.setControlText("EURO", "12,50");
    withoutFactor.secondCurrencyChanged();
    EXPECT_EQ(withoutFactor.controlText("SCHECK"), "");
    // The title comes out of Qt as UTF-8, so the umlaut is the two bytes \xC3\xBC. The box texts
    // elsewhere in these tests have the single byte \xFC for the same letter.
    EXPECT_EQ(withoutFactor.windowTitle().toStdString(), "Der Umrechnungsfaktor f\xC3\xBCr Euro ist 0");
}

TEST_F(PaymentDialog, TheBankChoiceListsTheCodesBanksAndAddsANewOne)
{
    const auto* table = data::tournament::findTable("BANKEN");
    ASSERT_TRUE(data::tournament::createFromLayout(*table, dataFolder(), kEvent).ok());
    {
        dbs::DbServer banks(
            dbs::OpenSpec{*data::tournament::pathIn(*table, dataFolder(), kEvent), true, false});
        // Two of the three banks share the code 10010010, with Sparkasse between them. Record
        // numbers and rows of the filtered list therefore differ: Volksbank is record 3 but only
        // the second bank of its code.
        for (const auto& [code, name] :
             {std::pair{"10010010", "Postbank"}, std::pair{"20020020", "Sparkasse"},
              std::pair{"10010010", "Volksbank"}})
            ASSERT_TRUE(fees::addBank(banks, code, name, "Berlin").ok());
    }
    NENNDLG dialog(nullptr, host, false);
    // GETBANK lists the banks of the code in this field, so it has to be filled before the call.
    // The title of the choice repeats the code.
    dialog.setControlText("BLZ", "10010010");
    test::whenModal([](QWidget* modal) {
        auto* choice = qobject_cast<AUSWAHL*>(modal);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->windowTitle().toStdString(), "Banken Blz: 10010010");
        ASSERT_EQ(choice->grid()->model()->rowCount(), 2);
        // A new bank needs all three fields (951); complete, it joins the list.
        choice->NEU();
        // The first save lacks the place and is refused with one box. The code and name stay in
        // their fields, so adding the place is enough for the second save.
        choice->setControlText("BLZ", "10010010");
        choice->setControlText("BANK", "NEUE BANK");
        choice->SPEICHERN();
        choice->setControlText("ORT", "BONN");
        choice->SPEICHERN();
        EXPECT_EQ(choice->grid()->model()->rowCount(), 3);
        // "Abbruch" in a new entry goes back to the list, storing nothing; the choice stays.
        choice->NEU();
        choice->setControlText("BANK", "NOCH EINE");
        choice->ABBRUCH();
        EXPECT_TRUE(choice->isVisible());
        EXPECT_FALSE(choice->control("SPEICHERN")->isVisibleTo(choice));
        EXPECT_TRUE(choice->control("NEU")->isVisibleTo(choice));
        EXPECT_EQ(choice->grid()->model()->rowCount(), 3);
        // GOTO takes a record number and not a row. Record 3 is Volksbank, while the third bank in
        // this list is the one just added.
        choice->ODB()->GOTO(3);  // Volksbank
        choice->OK();
    });
    dialog.GETBANK();
    // The box comes from the incomplete save inside the choice. One box in all also means that
    // neither the abandoned entry nor the complete save raised another.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes.front().text, fees::kBankFieldsMissingText);
    EXPECT_EQ(dialog.controlText("BANK"), "Volksbank");
    EXPECT_EQ(dialog.controlText("BANKORT"), "Berlin");
}

// A bank choice whose banks table cannot take a new bank refuses before anything is typed, or
// says why the save did not store it and keeps what was typed: without BLZ.DBF no choice opens
// (and no table is made), a table the system only lets read refuses "Neu", and a table another
// station holds refuses the save with the typed bank still in the fields.
TEST_F(PaymentDialog, ABankChoiceThatCannotStoreRefusesBeforeTheTypingOrKeepsWhatWasTyped)
{
    const std::filesystem::path banksFile = tablePath("BANKEN");
    NENNDLG dialog(nullptr, host, false);
    dialog.setControlText("BLZ", "10010010");
    bool shown = false;
    // No dialog is expected here, so this timer guards against the opposite: should one open after
    // all, it is closed and noted, and the test fails with a message where it would otherwise wait
    // for ever.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    dialog.GETBANK();
    // If GETBANK returned without running an event loop, the timer has not fired yet. It has to
    // fire here, while the variable it refers to still exists.
    QApplication::processEvents();
    EXPECT_FALSE(shown) << "a choice without its table was shown";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes.front().text.find("BLZ.DBF"), std::string::npos) << boxes.boxes.front().text;
    EXPECT_NE(boxes.boxes.front().text.find("Bis dahin geben Sie Bank und Ort von Hand ein."), std::string::npos)
        << boxes.boxes.front().text;
    EXPECT_FALSE(std::filesystem::exists(banksFile));

    // From here on the table exists and is empty, so both cases get as far as opening the choice,
    // and any stored bank would show in the record count.
    ASSERT_TRUE(
        data::tournament::createFromLayout(*data::tournament::findTable("BANKEN"), dataFolder(), kEvent).ok());
    struct Case {
        const char* ending;
        // This flag chooses how the table is blocked and is also the expected result. A table that
        // can only be read is refused before the fields appear, while one held elsewhere is
        // noticed only at the save.
        bool typedBeforeRefusal;  // false: refused at "Neu"
        const char* said;
    };
    const Case cases[] = {
        {"read only", false, "Die Tabelle kann nur gelesen werden:"},
        {"held by another station", true, "gerade bearbeitet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        boxes.boxes.clear();
        // This only describes the refusal. It takes effect once refusing is filled with it, which
        // happens in the read-only case alone. It is declared before refusing and so outlives it.
        test::RefusedOpen readOnly("BLZ.DBF", rt::FileOp::OpenForWrite, dataFolder());
        std::optional<rt::ScopedFaultInjector> refusing;
        std::optional<dbs::DbServer> elsewhere;
        if (c.typedBeforeRefusal) {
            elsewhere.emplace(dbs::OpenSpec{banksFile, true, false});
            // The station locks the whole file and not one record, because what has to be
            // prevented is adding a new one.
            ASSERT_TRUE(elsewhere->FLOCK());
        } else {
            refusing.emplace(readOnly);
        }
        bool fieldsShown = false, typedKept = false;
        test::whenModal([&](QWidget* modal) {
            auto* choice = qobject_cast<AUSWAHL*>(modal);
            ASSERT_NE(choice, nullptr);
            choice->NEU();
            // The save button is visible only while a bank is being entered, so it tells whether
            // the choice let the user start typing.
            fieldsShown = choice->control("SPEICHERN")->isVisibleTo(choice);
            if (fieldsShown) {
                choice->setControlText("BLZ", "10010010");
                choice->setControlText("BANK", "NEUE BANK");
                choice->setControlText("ORT", "BONN");
                choice->SPEICHERN();
                typedKept = choice->control("SPEICHERN")->isVisibleTo(choice) &&
                            choice->controlText("BANK") == "NEUE BANK" && choice->controlText("ORT") == "BONN";
                // Two steps are needed from here: this ABBRUCH leaves the entry and goes back to
                // the list, the next one closes the choice. When NEU was refused, only the second
                // is run.
                choice->ABBRUCH();
            }
            choice->ABBRUCH();
        });
        dialog.GETBANK();
        EXPECT_EQ(fieldsShown, c.typedBeforeRefusal);
        EXPECT_EQ(typedKept, c.typedBeforeRefusal);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes.front().text.find(c.said), std::string::npos) << boxes.boxes.front().text;
        // The lock and the refusal are both lifted before the table is opened again to count its
        // records, so neither can disturb the check or the next case.
        elsewhere.reset();
        refusing.reset();
        dbs::DbServer banks(dbs::OpenSpec{banksFile, true, true});
        EXPECT_EQ(banks.LASTREC(), 0u) << "no bank is stored";
    }
}

// The fee list needs a stored payment, so NENNERGEBUEHREN saves a new one before it opens.
// Competitions chosen earlier are kept in the dialog and reach the table with that save.
TEST_F(PaymentDialog, OwnFeesSaveANewPaymentFirstAndCompetitionsWaitForTheSave)
{
    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    dialog.NENNERGEBUEHREN();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The save done for the fees asks for a payer number, whereas SPEICHERN on its own generates
    // one. Without the number neither a record nor the fee list appears.
    EXPECT_EQ(boxes.boxes.front().text, "Die PK-Nummer fehlt");
    EXPECT_EQ(payments->LASTREC(), 0u);

    test::whenModal([](QWidget* modal) {
        auto* competitions = qobject_cast<GELDPRUEFUNG*>(modal);
        ASSERT_NE(competitions, nullptr);
        competitions->setControlText("TEILSCHECK", "12");
        competitions->setControlText("TEILBAR", "4");
        competitions->SLEUSERAKTION(competitions->edit("TEILBAR"));
        competitions->SPEICHERN();
    });
    dialog.PRUEFUNG();
    // Competition 12 with count 4 becomes 1204, the count being filled up to two digits. CPFANZ
    // holds the plain sum, 4. Both are only in the dialog so far, as the empty table shows.
    EXPECT_EQ(dialog.CPRUEFUNG.substr(0, 4), "1204");
    EXPECT_EQ(dialog.CPFANZ, "4");
    EXPECT_EQ(payments->LASTREC(), 0u);

    type(dialog, "RPNR", "1234567");
    type(dialog, "NAME", "Muster");
    bool feeListShown = false;
    test::whenModal([&feeListShown](QWidget* modal) {
        auto* fees = qobject_cast<GEBUEHRNENNER*>(modal);
        ASSERT_NE(fees, nullptr);
        feeListShown = true;
        fees->ABBRUCH();
    });
    dialog.NENNERGEBUEHREN();
    EXPECT_TRUE(feeListShown);
    // After the save the dialog no longer counts as a new payment. If LNEU stayed true, a later
    // SPEICHERN could take the same payment for a new one.
    EXPECT_FALSE(dialog.LNEU);
    ASSERT_EQ(payments->LASTREC(), 1u);
    EXPECT_EQ(field(1, "RPNR"), "1234567");
    EXPECT_EQ(rt::RTrim(field(1, "PRUEFUNG")), "1204");
    // The dialog now holds the stored payment's lock.
    dbs::DbServer station(dbs::OpenSpec{tablePath(), true, false});
    // Here the failure to lock is the wanted result: the dialog stays open after storing the
    // payment and keeps other stations from changing it.
    EXPECT_FALSE(station.RLOCK(1));
}

// A save also updates the payer's row in the two rider tables, REITER and RT. Each table gets two
// riders, and the payer is the second, so record 1 shows whether a wrong row was written.
TEST_F(PaymentDialog, SavingPassesTaxKindAndBankDataToTheRiders)
{
    for (const char* className : {"REITER", "RT"}) {
        const auto* table = data::tournament::findTable(className);
        ASSERT_TRUE(data::tournament::createFromLayout(*table, dataFolder(), kEvent).ok());
        dbs::DbServer riders(
            dbs::OpenSpec{*data::tournament::pathIn(*table, dataFolder(), kEvent), true, false});
        for (const char* key : {"1234567", "7654321"}) {
            ASSERT_TRUE(riders.APPEND());
            EXPECT_TRUE(riders.FIELDPUT("RPNR", dbs::FieldValue(std::string(key))));
            EXPECT_TRUE(riders.COMMIT());
            // An appended record stays locked after COMMIT. Without this the save would find the
            // rider held and could not write his data.
            EXPECT_TRUE(riders.UNLOCK());
        }
    }
    // The table is opened anew for every value, so what is read is what was stored and not what an
    // already open server may still have in memory.
    const auto riderField = [&](const char* className, std::uint32_t record, std::string_view name) {
        const auto* table = data::tournament::findTable(className);
        dbs::DbServer riders(
            dbs::OpenSpec{*data::tournament::pathIn(*table, dataFolder(), kEvent), true, true});
        riders.GOTO(record);
        return rt::AllTrim(dbs::asText(riders.FIELDGET(name)));
    };

    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    type(dialog, "RPNR", "7654321");
    type(dialog, "NAME", "Muster");
    type(dialog, "BLZ", "10010010");
    type(dialog, "BANKKONTO", "4711");
    // AUSLAND is tax kind 2, which is read back from both tables below. GAST arrives as G in the
    // field FIRST of RT.
    dialog.control<QAbstractButton>("AUSLAND")->setChecked(true);
    dialog.control<QAbstractButton>("GAST")->setChecked(true);
    dialog.SPEICHERN();
    ASSERT_EQ(dialog.dialogResult(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    for (const char* className : {"REITER", "RT"}) {
        EXPECT_EQ(riderField(className, 2, "BLZ"), "10010010") << className;
        EXPECT_EQ(riderField(className, 2, "KONTO"), "4711") << className;
        // The other rider must stay untouched. His empty account shows that the row was found by
        // its RPNR.
        EXPECT_EQ(riderField(className, 1, "KONTO"), "") << className;
    }
    EXPECT_EQ(riderField("RT", 2, "FIRST"), "G");
    for (const char* className : {"REITER", "RT"}) {
        const auto* table = data::tournament::findTable(className);
        dbs::DbServer riders(
            dbs::OpenSpec{*data::tournament::pathIn(*table, dataFolder(), kEvent), true, true});
        riders.GOTO(2);
        EXPECT_EQ(fees::storedTaxKind(riders), 2) << className;
    }

    // A rider held by another station in one rider table or in both: the payment is stored,
    // and one box after one wait says so, naming the tables that lack his data and the way on.
    struct HeldCase {
        std::vector<const char*> held;
        std::string named;
    };
    const std::vector<HeldCase> cases{
        {{"REITER"}, "REITER.DBF"},
        {{"REITER", "RT"}, "REITER.DBF, " + std::string(kEvent) + "rt.dbf"},
    };
    for (const HeldCase& c : cases) {
        std::vector<std::unique_ptr<dbs::DbServer>> stations;
        for (const char* className : c.held) {
            const auto* table = data::tournament::findTable(className);
            // The servers are kept in a list that lives for the whole pass, because the lock of
            // each station ends with its server.
            stations.push_back(std::make_unique<dbs::DbServer>(
                dbs::OpenSpec{*data::tournament::pathIn(*table, dataFolder(), kEvent), true, false}));
            // Only the payer's row is locked. The tables themselves stay open to others, so the
            // save fails on this one row.
            ASSERT_TRUE(stations.back()->RLOCK(2)) << className;
        }
        boxes.boxes.clear();
        NENNDLG again(nullptr, host, false);
        again.READDATANEU();
        type(again, "RPNR", "7654321");
        type(again, "NAME", "Muster");
        const auto start = std::chrono::steady_clock::now();
        again.SPEICHERN();
        const auto waited = std::chrono::steady_clock::now() - start;
        // The limit is one lock wait plus a second for the rest of the save, and it is the same
        // whether one or two tables are held.
        EXPECT_LT(waited, data::kSaveLockPatience + std::chrono::seconds(1)) << c.named;
        // The first box is the question about the payer, who already has a payment from the save
        // above. The second reports the rider tables. The order matters for the two checks that
        // follow.
        ASSERT_EQ(boxes.boxes.size(), 2u) << c.named;
        EXPECT_EQ(boxes.boxes[0].text, kDuplicatePayerQuestion);
        const std::string& told = boxes.boxes[1].text;
        EXPECT_TRUE(told.starts_with("Einer oder mehrere")) << told;
        EXPECT_NE(told.find(std::string(kRiderTaxNotWrittenText) + "7654321 stehen nicht in " + c.named + "."),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find(kRiderTaxNotWrittenWayOn), std::string::npos) << told;
        // The result is still 1: missing rider data is reported, but it does not undo the payment.
        EXPECT_EQ(again.dialogResult(), 1);
    }
}

// Escape asks only when something was typed or changed since the payment was loaded: a new
// payment left as it opened, or a stored one only looked at, closes at once.
TEST_F(PaymentDialog, EscapeAsksTheCloseBoxCancelsAndClosingGivesUpTheLock)
{
    const std::uint32_t payer = addPayment("V000001", "V000001", "N");
    struct Case {
        bool stored;
        const char* typed;  // into the name field before Escape; none: nothing typed
        bool asks;
    };
    // New and stored payments are each tried untouched and with one letter typed. A question is
    // expected only where something was typed.
    const Case cases[] = {{false, nullptr, false}, {false, "M", true}, {true, nullptr, false}, {true, "x", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? "stored " : "new ") + (c.typed ? c.typed : "-"));
        NENNDLG dialog(nullptr, host, false);
        if (c.stored) {
            dialog.NRECNO = payer;
            dialog.READDATA();
        } else {
            dialog.READDATANEU();
        }
        show(dialog);
        if (c.typed)
            QTest::keyClicks(dialog.control("NAME"), c.typed);
        {
            // This recorder answers No, so an Escape that asks must leave the dialog open. The
            // dialog is then closed below by a second Escape that is answered with Yes.
            test::BoxRecorder no([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
            QTest::keyClick(dialog.control("NAME"), Qt::Key_Escape);
            if (c.asks) {
                ASSERT_EQ(no.boxes.size(), 1u);
                EXPECT_EQ(no.boxes.front().text, kDiscardQuestion);
                EXPECT_TRUE(dialog.isVisible());
            } else {
                EXPECT_TRUE(no.boxes.empty()) << no.boxes.front().text;
                EXPECT_FALSE(dialog.isVisible());
            }
        }
        if (dialog.isVisible()) {
            test::BoxRecorder yes([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::Yes; });
            QTest::keyClick(dialog.control("NAME"), Qt::Key_Escape);
        }
        EXPECT_FALSE(dialog.isVisible());
        // The result is 0 whether the dialog closed at once or after the question, so the caller
        // sees a cancelled dialog in all four cases.
        EXPECT_EQ(dialog.dialogResult(), 0);
    }
    dbs::DbServer station(dbs::OpenSpec{tablePath(), true, false});
    EXPECT_TRUE(station.RLOCK(payer)) << "closing gives up the payment's lock";
    EXPECT_TRUE(station.UNLOCK(payer));
    boxes.boxes.clear();

    // The close box cancels through the posted command, without a question.
    NENNDLG closed(nullptr, host, false);
    closed.READDATANEU();
    show(closed);
    closed.close();
    // close() only posts the cancel command here, so the events have to be processed before the
    // dialog can be seen as gone.
    gui::processPendingEvents();
    EXPECT_FALSE(closed.isVisible());
    EXPECT_TRUE(boxes.boxes.empty());

    // After a save that kept the dialog open (the fee button's), it closes at once with 0.
    NENNDLG saved(nullptr, host, false);
    saved.READDATANEU();
    show(saved);
    // This flag has to be set before SPEICHERN. With it the payment is stored but the dialog stays
    // open.
    saved.LNOENDDIALOG = true;
    type(saved, "NAME", "Muster");
    saved.SPEICHERN();
    ASSERT_TRUE(saved.isVisible());
    saved.close();
    EXPECT_FALSE(saved.isVisible());
    // The result is 0 although a payment was stored, so a caller cannot conclude from 0 that
    // nothing was written.
    EXPECT_EQ(saved.dialogResult(), 0);
    // The two are the payment added at the start and the one just saved. The new payments given up
    // by Escape or by the close box left no record.
    EXPECT_EQ(payments->LASTREC(), 2u) << "the saved payment stays";
}

// Fees booked while a new payment is being entered are already in the table, and AGEB holds their
// record numbers. Cancelling has to empty them again, and it does so for all of them or for none.
TEST_F(PaymentDialog, CancellingANewPaymentEmptiesItsBookedFeesOnlyWhenAllCanBeLocked)
{
    // addRows returns the number of the last record, so the two fees are last - 1 and last.
    const std::uint32_t last = addRows(
        "NENNGB", {{{"RPNR", "1234567"}, {"GEBART", "Box"}}, {{"RPNR", "1234567"}, {"GEBART", "Strom"}}});
    const auto feeField = [&](std::uint32_t record) {
        dbs::DbServer fees(dbs::OpenSpec{tablePath("NENNGB"), true, true});
        fees.GOTO(record);
        // The result looks like 1234567/Box, and an emptied record gives a lone slash. The name
        // before the double colon is looked up as the namespace, although a local variable is
        // called fees too.
        return fees::text(fees, "RPNR") + "/" + fees::text(fees, "GEBART");
    };
    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    dialog.AGEB = {last - 1, last};
    show(dialog);
    {
        test::BoxRecorder no([](const gui::MessageBoxRequest&) { return gui::MsgAnswer::No; });
        dialog.control<QAbstractButton>("ABBRUCH")->click();
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes.front().text, kDiscardFeesQuestion);
        EXPECT_TRUE(dialog.isVisible());
        // Declining the question also has to leave LCLOSE false, so that the dialog does not count
        // as being closed.
        EXPECT_FALSE(dialog.LCLOSE);
    }
    {
        // One booking held by another station: nothing is emptied and the dialog stays.
        dbs::DbServer station(dbs::OpenSpec{tablePath("NENNGB"), true, false});
        // The second fee is the one held, so the first could be locked. That it still reads
        // 1234567/Box afterwards shows that nothing is emptied until every lock has been obtained.
        ASSERT_TRUE(station.RLOCK(last));
        dialog.control<QAbstractButton>("ABBRUCH")->click();
        // The first box is the question, answered here so that the cancelling goes on. The second
        // is the refusal because of the held record.
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_TRUE(boxes.boxes[1].text.starts_with("Einer oder mehrere"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(feeField(last - 1), "1234567/Box");
        EXPECT_EQ(feeField(last), "1234567/Strom");
    }
    dialog.control<QAbstractButton>("ABBRUCH")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.dialogResult(), 0);
    // With the station gone, the same click empties both records. They stay in the table without a
    // payer and without a fee kind.
    EXPECT_EQ(feeField(last - 1), "/");
    EXPECT_EQ(feeField(last), "/");
    dbs::DbServer station(dbs::OpenSpec{tablePath("NENNGB"), true, false});
    EXPECT_TRUE(station.RLOCK(last)) << "the locks are given up";
}

// The caption shows a balance only for the pre-capture event. It is the payer's stored amount
// combined with what the dialog shows, and it is worked out when an amount field is left.
TEST_F(PaymentDialog, TheCaptionShowsTheBalanceOfAPreCapturePayer)
{
    useEvent(kPreCaptureEvent);
    const std::uint32_t first = addPayment("1111111", "1111111", "N");
    ASSERT_TRUE(payments->RLOCK(first));
    // A round stored cheque amount of 50 makes it easy to tell in the captions below whether a
    // typed amount was added to it or put in its place.
    ASSERT_TRUE(dbs::putDecimal(*payments, "SCHECK", rt::Decimal::fromInteger(50)).ok());
    EXPECT_TRUE(payments->COMMIT());
    EXPECT_TRUE(payments->UNLOCK());
    {
        // A new payment: the stored account and what is typed, once the cash field is left.
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        show(dialog);
        typeKeys(dialog, "RPNR", "1111111");
        typeKeys(dialog, "BAR", "20,5");
        leaveTo(dialog, "SCHECK");
        // The stored 50 and the typed 20,5 are added for a new payment, which makes 70.50. Leaving
        // the field also rewrites 20,5 as 20.5.
        EXPECT_EQ(dialog.windowTitle().toStdString(), std::string(kNewBalanceCaption) + "   70.50");
        EXPECT_EQ(dialog.controlText("BAR"), "20.5");
    }
    {
        // A change: the posted command shows the stored balance once the dialog runs, the
        // edited amount replaces the stored one.
        NENNDLG dialog(nullptr, host, false);
        dialog.NRECNO = first;
        dialog.READDATA();
        show(dialog);
        EXPECT_EQ(dialog.windowTitle().toStdString(), std::string(kChangedBalanceCaption) + "   50.00");
        dialog.setControlText("SCHECK", "80");
        dialog.control("SCHECK")->setFocus();
        leaveTo(dialog, "BAR");
        // The payment being changed must not be counted twice: 80 takes the place of the stored
        // 50. Adding it would show 130.00.
        EXPECT_EQ(dialog.windowTitle().toStdString(), std::string(kChangedBalanceCaption) + "   80.00");
    }
    // An event with a number: the caption stays.
    useEvent(kEvent);
    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    // The caption is noted after loading and before typing, so the comparison covers just what the
    // keys and leaving the field do.
    const QString caption = dialog.windowTitle();
    show(dialog);
    typeKeys(dialog, "RPNR", "1111111");
    typeKeys(dialog, "BAR", "20");
    leaveTo(dialog, "SCHECK");
    EXPECT_EQ(dialog.windowTitle(), caption);
}

TEST_F(PaymentDialog, HelpOpensThePaymentHelpOfTheProgramFolderAndTheHiddenButtonShowsThePrintedMark)
{
    NENNDLG dialog(nullptr, host, false);
    dialog.NRECNO = addPayment("V000001", "V000001", "N");
    dialog.READDATA();
    show(dialog);

    // The help button shows the question icon, not a "?".
    auto* help = dialog.control<QAbstractButton>("HILFE");
    EXPECT_TRUE(help->text().isEmpty()) << help->text().toStdString();
    EXPECT_EQ(help->icon().pixmap(32).toImage(), gui::findBitmap("ICO_QUESTION").toImage());

    // Without the document: a clear message, nothing asked of the host.
    dialog.control<QAbstractButton>("HILFE")->click();
    // The host is given the path even though no such document exists, so the test can see what was
    // looked for. That nothing was really opened shows in host.calls below.
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], programFolder() / "help" / "DE" / "zahlungseingang.pdf");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The message names the document the program looked for.
    EXPECT_EQ(boxes.boxes[0].text, std::string(data::kOpenDocumentFailedText) + "\r\n" +
                                       std::string(data::kDocumentMissingText) + "\r\n" +
                                       rt::FileSpec(host.opened[0]).shownPath());
    EXPECT_TRUE(host.calls.empty());

    // The document as it lies in the folder, found without regard to case.
    const auto stored = programFolder() / "Help" / "de" / "Zahlungseingang.PDF";
    // Folder and file are made with other upper and lower case than the path asked for,
    // help/DE/zahlungseingang.pdf. Where case matters, a plain lookup would miss them.
    std::filesystem::create_directories(stored.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before the button is clicked.
    std::ofstream(stored) << "%PDF";
    dialog.control<QAbstractButton>("HILFE")->click();
    ASSERT_EQ(host.opened.size(), 2u);
    // The path handed over is spelled as on disk and not as asked for. The box count stays at the
    // one from the first click.
    EXPECT_EQ(host.opened[1], stored);
    EXPECT_EQ(boxes.boxes.size(), 1u);

    EXPECT_TRUE(dialog.control("DRUCK")->isHidden());
    dialog.control<QAbstractButton>("PROZX")->click();
    EXPECT_FALSE(dialog.control("DRUCK")->isHidden());
}

// In pre-capture mode the owner passes in competitions and the number of the payment they came
// from. A loaded payment takes them over only if that number is its own.
TEST_F(PaymentDialog, InPreCaptureModeThePaymentTakesTheOwnersCompetitions)
{
    const std::uint32_t record = addPayment("V000001", "V000001", "N");
    ASSERT_TRUE(payments->RLOCK(record));
    EXPECT_TRUE(payments->FIELDPUT("PRUEFUNG", dbs::FieldValue(std::string("0301"))));
    EXPECT_TRUE(payments->COMMIT());
    EXPECT_TRUE(payments->UNLOCK());
    const std::string owners = "0502";
    struct Case {
        bool preCapture;
        const char* newPayment;  // CPRUEFUNG, trimmed, after READDATANEU
        const char* loaded;      // after READDATA of the stored payment
    };
    // The stored payment has 0301 and the owner 0502. In pre-capture mode both the new and the
    // loaded payment show 0502. Otherwise the new one starts empty and the loaded one keeps 0301.
    for (const Case& c : {Case{true, "0502", "0502"}, Case{false, "", "0301"}}) {
        NENNDLG fresh(nullptr, host, c.preCapture, owners, record);
        fresh.READDATANEU();
        EXPECT_EQ(rt::AllTrim(fresh.CPRUEFUNG), c.newPayment) << c.preCapture;
        NENNDLG loaded(nullptr, host, c.preCapture, owners, record);
        loaded.NRECNO = record;
        loaded.READDATA();
        EXPECT_EQ(rt::AllTrim(loaded.CPRUEFUNG), c.loaded) << c.preCapture;
    }

    // Competitions the owner took from another payment (or from none) are not this
    // payment's: loading it keeps its own, so that saving it does not overwrite them.
    for (const std::uint32_t ownersRecord : {std::uint32_t{0}, record + 1}) {
        // 0 stands for no payment and record + 1 for another one. Neither matches NRECNO, so the
        // payment keeps its 0301.
        NENNDLG loaded(nullptr, host, true, owners, ownersRecord);
        loaded.NRECNO = record;
        loaded.READDATA();
        EXPECT_EQ(rt::AllTrim(loaded.CPRUEFUNG), "0301") << ownersRecord;
    }

    // A new payment saved in pre-capture mode stores them.
    NENNDLG dialog(nullptr, host, true, owners);
    dialog.READDATANEU();
    type(dialog, "NAME", "Muster");
    type(dialog, "BAR", "10");
    dialog.SPEICHERN();
    ASSERT_EQ(dialog.dialogResult(), 1);
    EXPECT_EQ(rt::AllTrim(field(dialog.NRECNO, "PRUEFUNG")), "0502");
}

// The competitions a payment names are looked up at its save, also those the form took from
// its owner untouched: one another station deleted or is editing (stored " 5", named "05")
// keeps the payment back, naming it; one that is there is stored.
TEST_F(PaymentDialog, APaymentNamingACompetitionDeletedOrEditedElsewhereIsNotStored)
{
    dbs::DbServer competitions(dbs::OpenSpec{tablePath("PR"), true, false});
    ASSERT_TRUE(competitions.isOpen()) << competitions.STATUS();
    ASSERT_TRUE(competitions.APPEND());
    ASSERT_TRUE(competitions.FIELDPUT("VNR", dbs::FieldValue(*data::tournament::competitionEventKey(kEvent))));
    // The number is stored with a leading blank while the payment names it as 05, so the lookup
    // has to treat the two spellings as the same competition.
    ASSERT_TRUE(competitions.FIELDPUT("PRNR", dbs::FieldValue(std::string(" 5"))));
    ASSERT_TRUE(competitions.COMMIT() && competitions.UNLOCK());
    const std::uint32_t competition = competitions.RECNO();
    enum class Elsewhere { Edited, Nothing, Deleted };
    // The deleted case comes last because the competition is gone afterwards. The literals are
    // split after \xFC because the f that follows is a hex digit and would be read as part of the
    // escape.
    const std::tuple<Elsewhere, const char*> cases[] = {
        {Elsewhere::Edited, "Die Pr\xFC""fung 05 wird gerade an einer anderen Station bearbeitet; ihre Nummer kann "
                            "sich dabei \xE4ndern. Es wurde nichts gespeichert.\r\nSpeichern Sie erneut, sobald sie "
                            "dort gespeichert ist."},
        {Elsewhere::Nothing, ""},
        {Elsewhere::Deleted, "Die Pr\xFC""fung 05 gibt es nicht mehr: sie wurde inzwischen an einer anderen Station "
                             "gel\xF6scht. Es wurde nichts gespeichert.\r\nNehmen Sie die Pr\xFC""fung aus der "
                             "Zuordnung, oder legen Sie sie wieder an."},
    };
    for (const auto& [elsewhere, refusal] : cases) {
        SCOPED_TRACE(static_cast<int>(elsewhere));
        boxes.boxes.clear();
        // The count is taken anew for each case, because the middle one stores a payment.
        const std::uint32_t before = payments->LASTREC();
        NENNDLG dialog(nullptr, host, true, "0502");
        dialog.READDATANEU();
        type(dialog, "NAME", "Muster");
        type(dialog, "BAR", "10");
        // The record is locked in every case, and what follows sets them apart: Edited keeps the
        // lock during the save, Deleted removes the record and lets go, Nothing just lets go.
        ASSERT_TRUE(competitions.GOTO(competition) && competitions.RLOCK());
        if (elsewhere == Elsewhere::Deleted) {
            ASSERT_TRUE(competitions.DELETE() && competitions.COMMIT());
        }
        if (elsewhere != Elsewhere::Edited) {
            ASSERT_TRUE(competitions.UNLOCK());
        }
        dialog.SPEICHERN();
        if (std::string_view(refusal).empty()) {
            EXPECT_TRUE(boxes.boxes.empty());
            ASSERT_EQ(dialog.dialogResult(), 1);
            EXPECT_EQ(rt::AllTrim(field(dialog.NRECNO, "PRUEFUNG")), "0502");
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, refusal);
            EXPECT_EQ(dialog.dialogResult(), 0);
            EXPECT_EQ(payments->LASTREC(), before) << "no payment is stored";
        }
        if (elsewhere == Elsewhere::Edited) {
            // The lock kept for the edited case is given back, so that the next case finds the
            // competition free.
            EXPECT_TRUE(competitions.UNLOCK());
        }
    }
}

// The payment's competitions are looked up when their dialog saves: one held elsewhere is
// refused there, the dialog staying with its rows and the keyboard on that row; once it is
// free the save hands the rows to the payment.
TEST_F(PaymentDialog, TheCompetitionsOfAPaymentAreRefusedWhileTheirDialogIsOpen)
{
    dbs::DbServer competitions(dbs::OpenSpec{tablePath("PR"), true, false});
    ASSERT_TRUE(competitions.isOpen()) << competitions.STATUS();
    ASSERT_TRUE(competitions.APPEND());
    ASSERT_TRUE(competitions.FIELDPUT("VNR", dbs::FieldValue(*data::tournament::competitionEventKey(kEvent))));
    ASSERT_TRUE(competitions.FIELDPUT("PRNR", dbs::FieldValue(std::string("05"))));
    ASSERT_TRUE(competitions.COMMIT());  // held: being edited at another station
    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    type(dialog, "NAME", "Muster");
    bool stayed = false, keyboardOnRow = false;
    std::string rowsKept;
    test::whenModal([&](QWidget* modal) {
        auto* assignment = qobject_cast<GELDPRUEFUNG*>(modal);
        ASSERT_NE(assignment, nullptr);
        // Each text is a competition number of two digits followed by its count: 03 with 1 and 05
        // with 2. Enter in TEILBAR adds the pair to the rows.
        for (const char* line : {"031", "052"}) {
            QTest::keyClicks(assignment->edit("TEILSCHECK"), QString::fromLatin1(line, 2));
            QTest::keyClicks(assignment->edit("TEILBAR"), QString::fromLatin1(line + 2));
            QTest::keyClick(assignment->edit("TEILBAR"), Qt::Key_Return);
        }
        assignment->SPEICHERN();
        stayed = assignment->isVisible();
        rowsKept = rt::RTrim(assignment->rows().text());
        QWidget* focused = assignment->focusWidget();
        // Rows count from 0, so row 1 is the one with 05, the competition that was refused. The
        // focus may be on the grid itself or on a widget inside it.
        keyboardOnRow = assignment->currentRow() == 1 && focused &&
                        (focused == assignment->grid() || assignment->grid()->isAncestorOf(focused));
        // The competition is released while the dialog is still open, so the second save runs on
        // the same rows with nothing typed again.
        ASSERT_TRUE(competitions.UNLOCK());
        assignment->SPEICHERN();
        EXPECT_FALSE(assignment->isVisible());
    });
    dialog.PRUEFUNG();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(rowsKept, "03010502");
    EXPECT_TRUE(keyboardOnRow);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.starts_with("Die Pr\xFC""fung 05 wird gerade an einer anderen Station"))
        << boxes.boxes[0].text;
    EXPECT_EQ(rt::RTrim(dialog.CPRUEFUNG), "03010502");
    // The two counts, 1 and 2, are added up to 3.
    EXPECT_EQ(dialog.CPFANZ, "3");
}

// A new payment refused because another station holds the payments table says so with no
// row held behind its box: the competition it names is free meanwhile for another station's
// save.
TEST_F(PaymentDialog, ARefusedPaymentHoldsNoCompetitionBehindItsBox)
{
    dbs::DbServer competitions(dbs::OpenSpec{tablePath("PR"), true, false});
    ASSERT_TRUE(competitions.isOpen()) << competitions.STATUS();
    ASSERT_TRUE(competitions.APPEND());
    ASSERT_TRUE(
        competitions.FIELDPUT("VNR", dbs::FieldValue(*data::tournament::competitionEventKey(kEvent))));
    ASSERT_TRUE(competitions.FIELDPUT("PRNR", dbs::FieldValue(std::string("05"))));
    ASSERT_TRUE(competitions.COMMIT() && competitions.UNLOCK());
    const std::uint32_t competition = competitions.RECNO();
    dbs::DbServer otherStation(dbs::OpenSpec{tablePath("SCHECK"), true, false});
    // The whole payments table is locked, so the new payment cannot be appended, while the
    // competition it names is free and passes its own check.
    ASSERT_TRUE(otherStation.FLOCK());
    const std::uint32_t before = payments->LASTREC();
    std::vector<bool> competitionTakenWhileShown;
    // The function given to the recorder runs while the box is up. It tries to lock the
    // competition from another server, and that fails if the save still holds the row at this
    // moment.
    velm::test::BoxRecorder shown([&](const gui::MessageBoxRequest&) {
        const bool taken = competitions.GOTO(competition) && competitions.RLOCK();
        // The lock is given back at once, so the test itself does not keep the competition. A
        // value is noted for each box shown.
        competitionTakenWhileShown.push_back(taken && competitions.UNLOCK());
        return gui::MsgAnswer::Ok;
    });
    NENNDLG dialog(nullptr, host, true, "0502");
    dialog.READDATANEU();
    type(dialog, "NAME", "Muster");
    type(dialog, "BAR", "10");
    dialog.SPEICHERN();
    ASSERT_EQ(shown.boxes.size(), 1u);
    // Exactly one entry, and it is true: a single box was shown, and the competition could be
    // locked and released behind it.
    EXPECT_EQ(competitionTakenWhileShown, std::vector<bool>{true});
    EXPECT_EQ(dialog.dialogResult(), 0);
    EXPECT_EQ(payments->LASTREC(), before) << "no payment is stored";
    EXPECT_TRUE(otherStation.UNLOCK());
}

}  // namespace
}  // namespace velm::tournament
