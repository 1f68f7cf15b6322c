// The payment dialog's look-ups: a typed person number fills the payer's data from the
// rider archive or the event's riders, the look-up buttons seek the key or ask the host to
// choose a rider (the event's choice may switch to a stored payment), and a typed bank code
// is completed from the bank table.
#include "data/tournament/scrambled_fields.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/os_faults.h"
#include "platform/runtime/strings.h"
#include "support/first_file_op.h"
#include "toolkit/edit_owner.h"
#include "tournament/chosen_records.h"
#include "tournament/auswahl.h"
#include "tournament/fees/rider_tax.h"

#include "nenndlg_fixture.h"

#include <QAbstractButton>
#include <optional>
#include <tuple>

namespace velm::tournament {
namespace {

using namespace test_support;

class PaymentLookup : public PaymentDialog {
protected:
    void SetUp() override
    {
        PaymentDialog::SetUp();
        previousBeep_ = toolkit::setBeepHook([this](unsigned sound) { beeps.push_back(sound); });
        addRows("REITER", {{{"RPNR", "1234567"},
                            {"NAME", "Archiv"},
                            {"BLZ", "10010010"},
                            {"KONTO", "4711"},
                            {"PLZ", "10115"},
                            {"ORT", "Berlin"}},
                           {{"RPNR", "4711"}, {"NAME", "Kurz"}}});
        addRows("RT", {{{"RPNR", "7654321"}, {"NAME", "Lokal"}, {"STRA", "Weg 2"}, {"ORT", "Bonn"}},
                       {{"RPNR", "#12"}, {"NAME", "Raute"}}});
        // The archive rider's street is stored scrambled (marker CRY "*") and tax kind 1.
        dbs::DbServer archive(dbs::OpenSpec{tablePath("REITER"), true, false});
        ASSERT_TRUE(archive.RLOCK(1));
        archive.GOTO(1);
        ASSERT_TRUE(data::tournament::writeOnMarker(archive, "STRA", "Hauptstr. 1",
                                                    data::tournament::kRiderMarkedFields));
        ASSERT_TRUE(dbs::putDecimal(archive, "STEUERART", rt::Decimal::fromInteger(1)).ok());
        EXPECT_TRUE(archive.COMMIT());
        EXPECT_TRUE(archive.UNLOCK());
        addBanks({{"10010010", "Postbank"}});
    }
    void TearDown() override
    {
        toolkit::setBeepHook(previousBeep_);
        PaymentDialog::TearDown();
    }

    // A new payment of 20.00 by the event's rider 7654321, taken with "L".
    void payLocalRider(NENNDLG& dialog)
    {
        dialog.READDATANEU();
        show(dialog);
        dialog.setControlText("RPNR", "7654321");
        dialog.control<QAbstractButton>("ARCHIVLOKAL")->click();
        ASSERT_FALSE(dialog.controlText("NAME").empty());
        dialog.setControlText("BAR", "20");
    }

    // The record of the table as a chooser hands it on: its number and its key.
    dbs::ListedRecord chosen(const char* className, std::uint32_t record)
    {
        dbs::DbServer table(dbs::OpenSpec{tablePath(className), true, false});
        table.GOTO(record);
        return dbs::listedHere(table, riderKey());
    }

    std::vector<unsigned> beeps;

private:
    toolkit::BeepHook previousBeep_;
};

TEST_F(PaymentLookup, TypingAKeyFillsThePayerFromTheArchiveThenTheEventsRiders)
{
    struct Case {
        const char* keys;
        const char* name;  // "" when nothing is found
    };
    for (const Case& c : {Case{"1234567", "Archiv"}, Case{"7654321", "Lokal"}, Case{"4711", "Kurz"},
                          Case{"#12", "Raute"}, Case{"123456", ""}, Case{"9999999", ""}}) {
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        show(dialog);
        typeKeys(dialog, "RPNR", c.keys);
        EXPECT_EQ(dialog.controlText("NAME"), c.name) << c.keys;
        EXPECT_EQ(dialog.controlText("RPNR"), c.keys) << "the look-up keeps the key as typed";
        EXPECT_EQ(dialog.focusWidget(), dialog.control("RPNR")) << "the focus stays where the user types";
    }
    EXPECT_TRUE(beeps.empty()) << "typing an unknown key is silent";

    // The archive's address is read in plain, its bank code brings the bank, its tax kind
    // presses the button.
    NENNDLG dialog(nullptr, host, false);
    show(dialog);
    typeKeys(dialog, "RPNR", "1234567");
    EXPECT_EQ(dialog.controlText("STRASSE"), "Hauptstr. 1");
    EXPECT_EQ(dialog.controlText("PLZ"), "10115");
    EXPECT_EQ(dialog.controlText("BANKKONTO"), "4711");
    EXPECT_EQ(dialog.controlText("BANK"), "Postbank");
    EXPECT_TRUE(dialog.control<QAbstractButton>("INLAND")->isChecked());
}

// Keys typed on after a person number land where the user sees the focus: the look-up
// leaves the focus in the key field, and Tab or Enter after a found key goes on to the cash
// field (the name and address are filled); after an unknown key Tab goes its usual way, to
// the look-up button beside the key.
TEST_F(PaymentLookup, KeysTypedOnAfterTheKeyLandInTheFieldTheUserSees)
{
    struct Case {
        const char* keys;
        const char* key;    // the key field then
        const char* name;   // the name field then
        const char* cash;   // the cash field then
        const char* focus;  // the control with the focus then
    };
    for (const Case& c : {
             Case{"1234567\t50", "1234567", "Archiv", "50", "BAR"},
             Case{"1234567\r50", "1234567", "Archiv", "50", "BAR"},
             Case{"7654321\t12.5", "7654321", "Lokal", "12.5", "BAR"},
             // A shorter key found on the way is no reason to leave: the key is typed whole.
             Case{"4711234\t", "4711234", "", "", "ARCHIVGLOBAL"},
             Case{"1234567890\t5", "1234567", "Archiv", "5", "BAR"},  // the key field takes seven
             Case{"9999999\t", "9999999", "", "", "ARCHIVGLOBAL"},
         }) {
        SCOPED_TRACE(c.keys);
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        show(dialog);
        dialog.control("RPNR")->setFocus(Qt::TabFocusReason);
        typeAtFocus(dialog, c.keys);
        EXPECT_EQ(dialog.controlText("RPNR"), c.key);
        EXPECT_EQ(dialog.controlText("NAME"), c.name);
        EXPECT_EQ(dialog.controlText("BAR"), c.cash);
        EXPECT_EQ(dialog.controlText("SCHECK"), "") << "nothing strays into the cheque field";
        EXPECT_EQ(dialog.focusWidget(), dialog.control(c.focus));
    }
}

// A key typed on past a rider's key (or shortened) to one that finds nobody takes back what
// the look-up filled in: each field that still shows the rider's value shows again what it
// showed before, so no rider's name and address stay under another key; what the user typed
// in the meantime stays.
TEST_F(PaymentLookup, AKeyTypedOnToNobodyTakesBackWhatItsLookUpFilledIn)
{
    struct Case {
        const char* what;
        const char* nameBefore;  // typed into the name field first
        const char* keys;        // then typed into the key field
        const char* nameAfter;   // typed over the name after the look-up, or nothing
        const char* more;        // then typed on in the key field
        const char* name;        // the name field at the end
        const char* bank;        // the bank field at the end
        bool inland;             // the tax kind "Inland Umsatzsteuer" pressed at the end
    };
    for (const Case& c : {
             Case{"typed on", "", "4711", nullptr, "234", "", "", false},
             Case{"shortened", "", "1234567", nullptr, "\b", "", "", false},
             Case{"the name typed before comes back", "Eigen", "1234567", nullptr, "\b", "Eigen", "", false},
             Case{"the name typed since stays", "", "1234567", "Archiv-Meier", "\b", "Archiv-Meier", "", false},
             Case{"a found key keeps its rider", "", "123456", nullptr, "7", "Archiv", "Postbank", true},
         }) {
        SCOPED_TRACE(c.what);
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        show(dialog);
        typeKeys(dialog, "NAME", c.nameBefore);
        typeKeys(dialog, "RPNR", c.keys);
        if (c.nameAfter) {
            dialog.control<QLineEdit>("NAME")->clear();
            typeKeys(dialog, "NAME", c.nameAfter);
            dialog.control("RPNR")->setFocus(Qt::OtherFocusReason);
        }
        typeAtFocus(dialog, c.more);
        EXPECT_EQ(dialog.controlText("NAME"), c.name);
        EXPECT_EQ(dialog.controlText("BANK"), c.bank);
        for (const char* field : {"STRASSE", "PLZ", "ORT", "BLZ", "BANKKONTO"})
            EXPECT_EQ(dialog.controlText(field).empty(), !c.inland) << field;
        EXPECT_EQ(dialog.control<QAbstractButton>("INLAND")->isChecked(), c.inland);
    }
}

TEST_F(PaymentLookup, TheLookUpButtonsSeekTheKeyOrLetTheHostChoose)
{
    {
        // A typed key: sought in that table only; unknown there, a beep and the name field.
        NENNDLG dialog(nullptr, host, false);
        show(dialog);
        dialog.setControlText("RPNR", "1234567");
        dialog.setControlText("NAME", "");
        dialog.control<QAbstractButton>("ARCHIVLOKAL")->click();
        EXPECT_EQ(beeps.size(), 1u);
        EXPECT_EQ(dialog.focusWidget(), dialog.control("NAME"));
        dialog.control<QAbstractButton>("ARCHIVGLOBAL")->click();
        EXPECT_EQ(dialog.controlText("NAME"), "Archiv");
        EXPECT_TRUE(host.calls.empty());
    }
    {
        // No key: the host's rider choice; its rider comes in with the key.
        host.archiveChoice = chosen("REITER", 1);
        NENNDLG dialog(nullptr, host, false);
        show(dialog);
        dialog.control<QAbstractButton>("ARCHIVGLOBAL")->click();
        EXPECT_EQ(host.calls, std::vector<std::string>{"PARCHIVREITER"});
        EXPECT_EQ(dialog.controlText("RPNR"), "1234567");
        EXPECT_EQ(dialog.controlText("STRASSE"), "Hauptstr. 1");
    }
    // The event's choice with a payment: the dialog changes that payment from now on and
    // holds its lock.
    const std::uint32_t payment = addPayment("7654321", "7654321", "N");
    host.calls.clear();
    host.eventChoice = {.rider = chosen("RT", 1), .NGELDRECNO = payment};
    NENNDLG dialog(nullptr, host, false);
    dialog.READDATANEU();
    show(dialog);
    dialog.control<QAbstractButton>("ARCHIVLOKAL")->click();
    EXPECT_EQ(host.calls, std::vector<std::string>{"GELDREITERAUSWAHL"});
    EXPECT_FALSE(dialog.LNEU);
    EXPECT_EQ(dialog.NRECNO, payment);
    EXPECT_EQ(dialog.controlText("NAME"), "Muster") << "the stored payment's name";
    EXPECT_EQ(dialog.controlText("EURO"), "12.50");
    dbs::DbServer station(dbs::OpenSpec{tablePath(), true, false});
    EXPECT_FALSE(station.RLOCK(payment));
}

// The chooser has let its table go when the dialog reads the rider chosen; another station's
// pack in between renumbers the riders. The rider chosen is taken, found by its key; one deleted
// since it was chosen is said to be gone, and nothing is taken.
TEST_F(PaymentLookup, ARiderChosenBeforeAPackElsewhereIsTakenByItsKey)
{
    struct Case {
        const char* table;
        const char* button;
        const char* name;  // of the second rider, the one chosen
    };
    for (const Case& c : {Case{"REITER", "ARCHIVGLOBAL", "Kurz"}, Case{"RT", "ARCHIVLOKAL", "Raute"}}) {
        SCOPED_TRACE(c.table);
        const dbs::ListedRecord second = chosen(c.table, 2);
        host.archiveChoice = second;
        host.eventChoice = {.rider = second};
        {
            dbs::DbServer elsewhere(dbs::OpenSpec{tablePath(c.table), true, false});
            ASSERT_TRUE(elsewhere.GOTO(1) && elsewhere.RLOCK());
            ASSERT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
        }
        ASSERT_TRUE(dbs::packTable(tablePath(c.table)));
        {
            NENNDLG dialog(nullptr, host, false);
            dialog.READDATANEU();
            show(dialog);
            dialog.control<QAbstractButton>(c.button)->click();
            EXPECT_EQ(dialog.controlText("NAME"), c.name);
        }
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();

        {
            dbs::DbServer elsewhere(dbs::OpenSpec{tablePath(c.table), true, false});
            ASSERT_TRUE(elsewhere.GOTO(1) && elsewhere.RLOCK());
            ASSERT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
        }
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        show(dialog);
        dialog.control<QAbstractButton>(c.button)->click();
        EXPECT_EQ(dialog.controlText("NAME"), "");
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text, kChosenRiderGoneText);
        boxes.boxes.clear();
    }
}

TEST_F(PaymentLookup, TheWindowsKeyIsLookedUpAmongTheEventsRiders)
{
    NENNDLG dialog(nullptr, host, false);
    dialog.SETRPNR("7654321");
    dialog.READDATANEU();
    EXPECT_EQ(dialog.controlText("NAME"), "Lokal");
    EXPECT_EQ(dialog.controlText("STRASSE"), "Weg 2");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PaymentLookup, ATypedBankCodeIsCompletedToTheFirstBankOrBlanked)
{
    addBanks({{"10020000", "Volksbank"}, {"20020020", "Sparkasse"}});
    struct Case {
        const char* keys;
        const char* bank;
        const char* completed;
    };
    for (const Case& c : {Case{"1002", "Volksbank", "10020000"}, Case{"100", "Postbank", "10010010"},
                          Case{"20020020", "Sparkasse", "20020020"}, Case{"999", "", ""}}) {
        NENNDLG dialog(nullptr, host, false);
        show(dialog);
        typeKeys(dialog, "BLZ", c.keys);
        EXPECT_EQ(dialog.controlText("BANK"), c.bank) << c.keys;
        leaveTo(dialog, "BANKORT");
        EXPECT_EQ(dialog.controlText("BLZ"), c.completed) << c.keys;
        EXPECT_EQ(dialog.controlText("BANK"), c.bank) << "the completion looks nothing up again";
    }

    // After a bank was taken from the choice (F2), typing a code looks nothing up.
    NENNDLG dialog(nullptr, host, false);
    show(dialog);
    typeKeys(dialog, "BLZ", "2002");
    test::whenModal([](QWidget* modal) {
        auto* choice = qobject_cast<AUSWAHL*>(modal);
        ASSERT_NE(choice, nullptr);
        choice->ODB()->GOTO(3);  // Sparkasse
        choice->OK();
    });
    QTest::keyClick(dialog.control("BLZ"), Qt::Key_F2);
    EXPECT_TRUE(dialog.LNOCHANGE);
    EXPECT_EQ(dialog.controlText("BLZ"), "20020020");
    dialog.control<QLineEdit>("BLZ")->clear();
    typeKeys(dialog, "BLZ", "100");
    EXPECT_EQ(dialog.controlText("BANK"), "Sparkasse");
}

// "Auswahl" in a bank choice that lists no bank for the code says so and how to go on; the
// choice stays open for "Neu" or "Abbruch".
TEST_F(PaymentLookup, TakingFromAnEmptyBankChoiceSaysWhatToDo)
{
    NENNDLG dialog(nullptr, host, false);
    show(dialog);
    typeKeys(dialog, "BLZ", "999");
    bool stayedOpen = false;
    test::whenModal([&](QWidget* modal) {
        auto* choice = qobject_cast<AUSWAHL*>(modal);
        ASSERT_NE(choice, nullptr);
        choice->OK();
        stayedOpen = choice->isVisible();
        choice->ABBRUCH();
    });
    QTest::keyClick(dialog.control("BLZ"), Qt::Key_F2);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kNoBankListedText);
    EXPECT_FALSE(dialog.LNOCHANGE);
}

// The payer taken from a rider table is that rider's key: when another station deletes the
// rider before the save, the save says he is gone and stores no payment under his key.
TEST_F(PaymentLookup, APayerWhoseRiderAnotherStationDeletedIsRefusedAtTheSave)
{
    for (const auto& [button, className, key] :
         {std::tuple{"ARCHIVGLOBAL", "REITER", "1234567"}, std::tuple{"ARCHIVLOKAL", "RT", "7654321"}}) {
        SCOPED_TRACE(button);
        boxes.boxes.clear();
        NENNDLG dialog(nullptr, host, false);
        dialog.READDATANEU();
        show(dialog);
        dialog.setControlText("RPNR", key);
        dialog.control<QAbstractButton>(button)->click();
        ASSERT_FALSE(dialog.controlText("NAME").empty());
        dialog.setControlText("BAR", "20");
        {
            dbs::DbServer elsewhere(dbs::OpenSpec{tablePath(className), true, false});
            ASSERT_TRUE(elsewhere.GOTO(1) && elsewhere.RLOCK());
            ASSERT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
        }
        dialog.SPEICHERN();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, riderGoneText());
        EXPECT_EQ(dialog.dialogResult(), 0);
        EXPECT_EQ(payments->LASTREC(), 0u) << "no payment is stored";
    }
}

// The rider the payer was taken from is looked up again at the save: another station gave him
// another number meanwhile. The save names it and stores no payment under a number no rider
// holds.
TEST_F(PaymentLookup, APayerWhoseRiderGotAnotherNumberIsRefusedAtTheSave)
{
    NENNDLG dialog(nullptr, host, false);
    ASSERT_NO_FATAL_FAILURE(payLocalRider(dialog));
    {
        dbs::DbServer elsewhere(dbs::OpenSpec{tablePath("RT"), true, false});
        ASSERT_TRUE(elsewhere.GOTO(1) && elsewhere.RLOCK());
        ASSERT_TRUE(elsewhere.FIELDPUT("RPNR", dbs::FieldValue(std::string("7654399"))) && elsewhere.COMMIT() &&
                    elsewhere.UNLOCK());
    }
    dialog.SPEICHERN();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, riderKeyChangedText("7654321", "7654399"));
    EXPECT_EQ(dialog.dialogResult(), 0);
    EXPECT_EQ(payments->LASTREC(), 0u) << "no payment is stored";
}

// The rider taken stays held while the payment that stores his key is written: another
// station's change of his number at that moment waits for the save (and is refused here), so
// that the payment never stores a number his row gave up; the tax data are written after.
TEST_F(PaymentLookup, TheTakenRiderIsHeldUntilThePaymentIsWritten)
{
    NENNDLG dialog(nullptr, host, false);
    ASSERT_NO_FATAL_FAILURE(payLocalRider(dialog));
    std::optional<bool> renumbered;
    velm::test::OnFirstOp meanwhile(rt::FileOp::Write, "SCH.DBF", [&] {
        dbs::DbServer elsewhere(dbs::OpenSpec{tablePath("RT"), true, false});
        renumbered = elsewhere.GOTO(1) && elsewhere.RLOCK(1);
        if (*renumbered) {
            renumbered = elsewhere.FIELDPUT("RPNR", dbs::FieldValue(std::string("7654399"))) && elsewhere.COMMIT();
            (void)elsewhere.UNLOCK(1);
        }
    });
    {
        rt::ScopedFaultInjector hook(meanwhile);
        dialog.SPEICHERN();
    }
    ASSERT_TRUE(meanwhile.ran);
    EXPECT_EQ(renumbered, false) << "the rider's number changed while his payment was written";
    EXPECT_EQ(dialog.dialogResult(), 1) << boxes.captionsAndTexts();
    dbs::DbServer riders(dbs::OpenSpec{tablePath("RT"), true, false});
    riders.GOTO(1);
    EXPECT_EQ(rt::AllTrim(dbs::asText(riders.FIELDGET("RPNR"))), "7654321");
    EXPECT_FALSE(riders.isLocked(1));
    ASSERT_EQ(payments->LASTREC(), 1u);
    payments->GOTO(1);
    EXPECT_EQ(rt::AllTrim(dbs::asText(payments->FIELDGET("RPNR"))), "7654321");
}

// The question whether a further payment goes under a key another payment carries comes
// before the rider is held: another station may work on him while the question is open.
TEST_F(PaymentLookup, TheDuplicateKeyQuestionHoldsNoRider)
{
    addPayment("7654321", "7654321", "N");
    NENNDLG dialog(nullptr, host, false);
    ASSERT_NO_FATAL_FAILURE(payLocalRider(dialog));
    std::optional<bool> riderFree;
    test::BoxRecorder asked([&](const gui::MessageBoxRequest& request) {
        if (request.text == kDuplicatePayerQuestion) {
            dbs::DbServer elsewhere(dbs::OpenSpec{tablePath("RT"), true, false});
            riderFree = elsewhere.GOTO(1) && elsewhere.RLOCK(1);
            if (*riderFree)
                (void)elsewhere.UNLOCK(1);
        }
        return gui::MsgAnswer::Yes;
    });
    dialog.SPEICHERN();
    ASSERT_TRUE(riderFree.has_value()) << asked.captionsAndTexts();
    EXPECT_TRUE(*riderFree) << "the rider was held while the question was open";
    EXPECT_EQ(dialog.dialogResult(), 1) << asked.captionsAndTexts();
    EXPECT_EQ(payments->LASTREC(), 2u);
}

}  // namespace
}  // namespace velm::tournament
