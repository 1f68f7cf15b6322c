// Every save of the fee capture (a payment new and changed, a split row changed and removed,
// a booked fee changed, a cash-book entry, a payer's deletion) against every way it can end:
// a check refused, a write refused (another station holds a record or the table), another
// station's delete or change meanwhile, or a whole save. Afterwards the payments and the
// booked fees hold either all of the save or none of it, and a save that did not happen is
// said in a box.
#include "fee_sweep_fixture.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/kabueinaus.h"
#include "tournament/fees/cash_book.h"

#include <QComboBox>

namespace velm::tournament {
namespace {

using velm::test::whenModal;
using namespace sweep;

// One table of cases drives the whole sweep: the loop at the end makes fresh tables, runs a case's
// act and then dumps the payments and the booked fees. A case ending in None is compared with the
// snapshot `before` and must have put its text into a box; a case ending in All is compared with a
// dump written out by hand. What the other station does has to come before beforeSave, or its
// change would count as part of the save. The exceptions are a hook that fires in mid-save, where
// the expected dump includes the other station's record, and locks, which change no record. Acts
// for deletions interfere through onQuestion, because the questions and the deletion run inside
// one call.
class FeeSavesSweep : public FeeSweep {};

// None does not mean the tables as freshTables made them: it means equal to `before`, which may
// already hold the other station's deletion, change or booking.
enum class Ends { None, All };

struct Case {
    // These two texts label a failure in the trace and have no part in the comparison, so they can
    // be reworded freely.
    const char* save;
    const char* ending;
    std::function<void()> act;  // opens the dialog, lets the other station act, calls beforeSave, saves
    // Picks which of the two members below the loop reads. A None case must give `said`, since the
    // loop hands it to std::string::find, which must not get a null pointer; an All case must give
    // `after`, or it is compared with two empty dumps.
    Ends ends;
    // None: a text the refusal says; All: what the tables hold afterwards.
    const char* said = nullptr;
    // Payments first, fees second, the same order in which the loop builds `now`.
    std::pair<Dump, Dump> after{};
};

TEST_F(FeeSavesSweep, EverySaveIsWholeOrNoneAndARefusalIsSaid)
{
    // The tables as made by freshTables, with `changes` (line by record) applied.
    const auto tables = [](std::map<int, std::string> payments, std::map<int, std::string> fees) {
        // A line starts with the record number, followed by a `*` if the record is deleted. Record
        // 1 is the payer V000001; records 2 and 3 are his split rows, tied to him by the V000001
        // in their second key. Record 4 pays for itself and has to stay untouched when V000001 is
        // changed or deleted. These lines must match what freshTables writes.
        Dump sch{"1  V000001 V000001 0001V000001 Muster 20.00 150.00 0.00",
                 "2  1111111 V000001 00021111111 Reiter Eins 12.00 0.00 0.00",
                 "3  2222222 V000001 00032222222 Reiter Zwei 8.00 0.00 0.00",
                 "4  3333333 3333333 I0003333333 Kwet 30.00 0.00 0.00"};
        // Fee 1 belongs to the payer himself, fees 2 and 3 to the participant 1111111 of split row
        // 2. So a new key for the payer moves fee 1 alone, and removing split row 2 takes fees 2
        // and 3.
        Dump ngb{"1  V000001 0001V000001 Box 60.00 1.00", "2  1111111 00021111111 Startgeld 10.00 1.00",
                 "3  1111111 00041111111 Stallgeld 5.00 1.00"};
        // A record up to the current size replaces its line, a higher one is appended: with four
        // payments, record 5 becomes the fifth line. The map runs in ascending order, so several
        // new records land in order, but a gap would not be filled: record 7 alone would also
        // become the fifth line.
        for (auto& [record, line] : payments)
            (record <= int(sch.size()) ? sch[record - 1] : sch.emplace_back()) = line;
        for (auto& [record, line] : fees)
            (record <= int(ngb.size()) ? ngb[record - 1] : ngb.emplace_back()) = line;
        return std::pair{sch, ngb};
    };

    // The expected box texts are single-byte strings in the Windows code page, hence the hex
    // escapes. Such an escape swallows every hex digit that follows it, so a text going on with a
    // letter from A to F has to be split into two literals after the escape, as in the one naming
    // the fee Box.
    const Case cases[] = {
        // ---- a new payment
        {"payment new", "a check refused",
         [&] {
             NENNDLG dialog(nullptr, *host, false);
             dialog.READDATANEU();
             // NAME is left unfilled here, which is what the check refuses.
             beforeSave();
             dialog.SPEICHERN();
         },
         Ends::None, "Ein Name mu\xDF vergeben werden."},
        {"payment new", "the table held by another station",
         [&] {
             NENNDLG dialog(nullptr, *host, false);
             dialog.READDATANEU();
             dialog.setControlText("NAME", "Neu");
             dialog.setControlText("BAR", "5");
             auto other = station("SCHECK");
             // An ASSERT in an act leaves just that lambda; the loop still compares the tables and
             // goes on to the next case. The lock lasts as long as `other`, so it has to stay in
             // scope until SPEICHERN has returned.
             ASSERT_TRUE(other->FLOCK());
             beforeSave();
             dialog.SPEICHERN();
         },
         Ends::None, "gerade bearbeitet"},
        {"payment new", "whole",
         [&] {
             NENNDLG dialog(nullptr, *host, false);
             dialog.READDATANEU();
             // Expected is record 5 with the drawn key V000002, the next after V000001, and a
             // booking key starting with 0004, the next after the 0003 of record 3.
             dialog.setControlText("NAME", "Neu");
             dialog.setControlText("BAR", "5");
             beforeSave();
             dialog.SPEICHERN();
         },
         Ends::All, nullptr, tables({{5, "5  V000002 V000002 0004V000002 Neu 5.00 0.00 0.00"}}, {})},
        // ---- a payment changed
        {"payment changed", "its key emptied",
         [&] {
             auto dialog = changePayment(1);
             // An emptied key makes the save draw a new one. V000001 becomes V000002 in four
             // records: the payment, the second key of split rows 2 and 3, and fee 1. The booking
             // keys of the payment and of fee 1 keep their 0001 and change the rest, while those
             // of the split rows stay as they are.
             dialog->setControlText("RPNR", "");
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::All, nullptr,
         tables({{1, "1  V000002 V000002 0001V000002 Muster 20.00 150.00 0.00"},
                 {2, "2  1111111 V000002 00021111111 Reiter Eins 12.00 0.00 0.00"},
                 {3, "3  2222222 V000002 00032222222 Reiter Zwei 8.00 0.00 0.00"}},
                {{1, "1  V000002 0001V000002 Box 60.00 1.00"}})},
        {"payment changed", "another key, a second-currency amount too large",
         [&] {
             auto dialog = changePayment(1);
             dialog->setControlText("RPNR", "4444444");
             // The key 4444444 is acceptable by itself, as the whole save further down shows. The
             // amount alone causes the refusal, and the key change must then not reach the split
             // rows or the fee either.
             dialog->setControlText("EURO", "10000000");
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::None, "W\xE4hrung 2: Dieser Betrag ist zu gro\xDF"},
        {"payment changed", "another key, a split row held by another station",
         [&] {
             auto dialog = changePayment(1);
             dialog->setControlText("RPNR", "4444444");
             auto other = station("SCHECK");
             // The lock is on the second split row, not on the payment being edited: a save that
             // wrote record by record would have changed the payment and record 2 before meeting
             // it.
             ASSERT_TRUE(other->RLOCK(3));
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::None, "gerade bearbeitet"},
        {"payment changed", "another key, whole",
         [&] {
             auto dialog = changePayment(1);
             // The typed key goes into the same four records as a drawn one would: 0001V000001
             // becomes 00014444444 in both the payment and fee 1.
             dialog->setControlText("RPNR", "4444444");
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::All, nullptr,
         tables({{1, "1  4444444 4444444 00014444444 Muster 20.00 150.00 0.00"},
                 {2, "2  1111111 4444444 00021111111 Reiter Eins 12.00 0.00 0.00"},
                 {3, "3  2222222 4444444 00032222222 Reiter Zwei 8.00 0.00 0.00"}},
                {{1, "1  4444444 00014444444 Box 60.00 1.00"}})},
        {"payment changed", "its key emptied, a fee held by another station",
         [&] {
             auto dialog = changePayment(1);
             dialog->setControlText("RPNR", "");
             auto other = station("NENNGB");
             // Fee 1 is the payer's own fee and must take the new key together with the payment,
             // so holding it has to stop the whole change.
             ASSERT_TRUE(other->RLOCK(1));
             beforeSave();
             dialog->SPEICHERN();
             // No key is kept for the next save, and the payment stays locked for it.
             EXPECT_EQ(dialog->controlText("RPNR"), "");
             EXPECT_TRUE(heldByItsDialog(1));
         },
         Ends::None, "gerade bearbeitet"},
        {"payment changed", "its key emptied, refused, then a new payer at another station and saved again",
         [&] {
             auto dialog = changePayment(1);
             dialog->setControlText("RPNR", "");
             {
                 // The inner block ends the other station's lock before the second save; without
                 // it that save would be refused as well.
                 auto other = station("NENNGB");
                 ASSERT_TRUE(other->RLOCK(1));
                 dialog->SPEICHERN();
             }
             // The new payer takes V000002, the key the refused save would have used. The second
             // save therefore has to draw again and get V000003; a key remembered from the first
             // attempt would now belong to two payers.
             newPayerElsewhere();
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::All, nullptr,
         tables({{1, "1  V000003 V000003 0001V000003 Muster 20.00 150.00 0.00"},
                 {2, "2  1111111 V000003 00021111111 Reiter Eins 12.00 0.00 0.00"},
                 {3, "3  2222222 V000003 00032222222 Reiter Zwei 8.00 0.00 0.00"},
                 {5, "5  V000002 V000002 0004V000002 Neu 5.00 0.00 0.00"}},
                {{1, "1  V000003 0001V000003 Box 60.00 1.00"}})},
        {"payment changed", "its key emptied, a new payer at another station taking the drawn key meanwhile",
         [&] {
             auto dialog = changePayment(1);
             dialog->setControlText("RPNR", "");
             // Taken before the hook is set, so the other station's new payer arrives after the
             // snapshot. That does no harm here, because an All case is compared with its own
             // dump, which lists the new payer as record 5.
             beforeSave();
             // Between the draw and the write: the change locks the payer's fees first.
             OnFirst meanwhile(rt::FileOp::Lock, "NGB.DBF", [&] { newPayerElsewhere(); });
             // Declared after `meanwhile`, so the injector is gone before the object it refers to
             // is destroyed.
             rt::ScopedFaultInjector hook(meanwhile);
             dialog->SPEICHERN();
             // Tells a hook that did not fire from a save that handled the taken key wrongly; both
             // would show up as a wrong dump.
             EXPECT_TRUE(meanwhile.ran);
         },
         Ends::All, nullptr,
         tables({{1, "1  V000003 V000003 0001V000003 Muster 20.00 150.00 0.00"},
                 {2, "2  1111111 V000003 00021111111 Reiter Eins 12.00 0.00 0.00"},
                 {3, "3  2222222 V000003 00032222222 Reiter Zwei 8.00 0.00 0.00"},
                 {5, "5  V000002 V000002 0004V000002 Neu 5.00 0.00 0.00"}},
                {{1, "1  V000003 0001V000003 Box 60.00 1.00"}})},
        {"payment changed", "another key, the payment's write refused",
         [&] { changeKeyWithWriteRefused(1); }, Ends::None, "injected fault"},
        {"payment changed", "another key, a split row's write refused after the fee moved",
         [&] { changeKeyWithWriteRefused(3); }, Ends::None, "injected fault"},
        {"payment changed", "a Kwet booking set to 0 beside bank data the check refuses",
         [&] {
             auto dialog = changePayment(4);
             // The 0 has to be stored, 30.00 becoming 0.00, although the check would refuse the
             // bank data beside it. The rest of the record stays as it was.
             dialog->setControlText("BAR", "0");
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::All, nullptr, tables({{4, "4  3333333 3333333 I0003333333 Kwet 0.00 0.00 0.00"}}, {})},
        // ---- a split row changed
        {"split row changed", "a check refused",
         [&] {
             // The payer's table is opened before the dialog that works on it, so at the end of
             // the act the dialog is destroyed first.
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             // EDIT works on the current row, so the move to record 2 comes first and the typing
             // comes after EDIT.
             dialog->ODB()->GOTO(2);
             dialog->EDIT();
             // A point and a comma in this order make no valid amount. The box has to name the
             // field, Ant.Bar, so that the user can find it.
             dialog->setControlText("TEILBAR", "1.2,5");
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::None, "Ant.Bar"},
        {"split row changed", "the row held by another station",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             dialog->ODB()->GOTO(2);
             dialog->EDIT();
             dialog->setControlText("TEILBAR", "16");
             auto other = station("SCHECK");
             // This lock succeeds while the row is open for editing, so EDIT does not hold the
             // row; the conflict appears at the save. The payment dialog differs: it keeps its
             // record locked while open.
             ASSERT_TRUE(other->RLOCK(2));
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::None, "gerade bearbeitet"},
        {"split row changed", "the row deleted by another station",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             dialog->ODB()->GOTO(2);
             dialog->EDIT();
             dialog->setControlText("TEILBAR", "16");
             // The row goes after 16 was typed and before the snapshot. The refused save must
             // leave it marked as deleted and must not bring it back with the new amount.
             remove(*station("SCHECK"), 2);
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::None, "gibt es nicht mehr"},
        {"split row changed", "the row changed by another station",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             dialog->ODB()->GOTO(2);
             dialog->EDIT();
             dialog->setControlText("TEILBAR", "16");
             // Three amounts are in play: 12 when the row was read, 14 from the other station and
             // 16 typed here. The 14 has to survive, and the box tells it to the user.
             put(*station("SCHECK"), 2, {{"BAR", "14"}});
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::None, "Ant.Bar 14.00"},
        {"split row changed", "whole",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             dialog->ODB()->GOTO(2);
             dialog->EDIT();
             // Just the split row changes, from 12.00 to 16.00; the payer's own 20.00 is not
             // adjusted by the difference.
             dialog->setControlText("TEILBAR", "16");
             beforeSave();
             dialog->SPEICHERN();
         },
         Ends::All, nullptr, tables({{2, "2  1111111 V000001 00021111111 Reiter Eins 16.00 0.00 0.00"}}, {})},
        // ---- a split row removed with its participant's fees
        {"split row removed", "a fee booked by another station during the questions",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             dialog->ODB()->GOTO(2);
             // The fee is booked after the dialog has gathered what it asks about, and the
             // snapshot follows at once, still inside the question. Deleting the row now would
             // either leave the new fee behind or remove one the user was not asked about, so the
             // deletion is refused and the box names the fee.
             onQuestion = [&] {
                 add(*station("NENNGB"), {{"RPNR", "1111111"}, {"BUKEY", "00051111111"}, {"GEBART", "Nachtrag"},
                                          {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "7"}});
                 beforeSave();
             };
             dialog->DELETE();
         },
         Ends::None, "Nachtrag 7.00"},
        {"split row removed", "the row deleted by another station during the questions",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             dialog->ODB()->GOTO(2);
             // The answer to the question arrives for a row that is already gone. Its fees 2 and 3
             // are still there, and the refusal must leave them.
             onQuestion = [&] {
                 remove(*station("SCHECK"), 2);
                 beforeSave();
             };
             dialog->DELETE();
         },
         Ends::None, "gibt es nicht mehr"},
        {"split row removed", "the row's delete refused after its fees were deleted",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             dialog->ODB()->GOTO(2);
             velm::test::FaultPlan plan;
             // Faults are matched by file name, while stations open the same payments under
             // SCHECK. The fees are deleted before the row, so failing the first write to this
             // file strikes when they are already marked, and they have to be restored.
             plan.failWriteNumber("SCH.DBF", 1);
             onQuestion = [&] { beforeSave(); };
             {
                 // The injector covers the deletion alone and is gone before the tables are
                 // dumped.
                 rt::ScopedFaultInjector faults(plan);
                 dialog->DELETE();
             }
             // Without this, a refusal for some other reason would also leave the tables unchanged
             // and could be taken for a restored deletion.
             EXPECT_TRUE(plan.failed());
         },
         Ends::None, "Es wurde nichts gel\xF6scht."},
        {"split row removed", "whole, its fees named",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             dialog->ODB()->GOTO(2);
             onQuestion = [&] { beforeSave(); };
             dialog->DELETE();
             // The user must be told which fees go with the row, by name, amount and booking key.
             // Both fees of 1111111 are then marked with their contents kept, unlike the records
             // of a deleted payer, which are emptied.
             EXPECT_NE(said().find("Stallgeld 5.00 (Buchung 00041111111)"), std::string::npos) << said();
         },
         Ends::All, nullptr,
         tables({{2, "2* 1111111 V000001 00021111111 Reiter Eins 12.00 0.00 0.00"}},
                {{2, "2* 1111111 00021111111 Startgeld 10.00 1.00"}, {3, "3* 1111111 00041111111 Stallgeld 5.00 1.00"}})},
        // ---- a booked fee changed
        {"fee changed", "a check refused",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
             list.ODB()->GOTO(2);
             // Has to be set up before EDIT, which does not return until its modal dialog is
             // closed; the typing and saving happen in this callback.
             whenModal([&](QWidget* modal) {
                 // The cast gives null if some other modal window came up, and the assertion then
                 // ends the callback before the pointer is used.
                 auto* fee = qobject_cast<NGEBUEHR*>(modal);
                 ASSERT_NE(fee, nullptr);
                 fee->setControlText("GEBDM", "1.2,5");
                 beforeSave();
                 fee->SPEICHERN();
                 // The refused save leaves the dialog open, and list.EDIT() would not return
                 // without this.
                 fee->ABBRUCH();
             });
             list.EDIT();
         },
         Ends::None, "1.2,5"},
        {"fee changed", "the fee held by another station",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
             list.ODB()->GOTO(2);
             auto other = station("NENNGB");
             // Taken before the fee is opened and held until the act ends, so it covers the
             // opening of the dialog as well as the save.
             ASSERT_TRUE(other->RLOCK(2));
             whenModal([&](QWidget* modal) {
                 auto* fee = qobject_cast<NGEBUEHR*>(modal);
                 ASSERT_NE(fee, nullptr);
                 fee->setControlText("GEBDM", "11");
                 beforeSave();
                 fee->SPEICHERN();
                 // A refused save keeps the dialog with what was typed; it is closed here.
                 if (fee->isVisible())
                     fee->ABBRUCH();
             });
             list.EDIT();
         },
         Ends::None, "gerade bearbeitet"},
        {"fee changed", "the fee deleted by another station",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
             list.ODB()->GOTO(2);
             whenModal([&](QWidget* modal) {
                 auto* fee = qobject_cast<NGEBUEHR*>(modal);
                 ASSERT_NE(fee, nullptr);
                 fee->setControlText("GEBDM", "11");
                 // The fee disappears while its dialog is open, and the save must not write the
                 // typed 11 into the deleted record.
                 remove(*station("NENNGB"), 2);
                 beforeSave();
                 fee->SPEICHERN();
                 // A refused save keeps the dialog with what was typed; it is closed here.
                 if (fee->isVisible())
                     fee->ABBRUCH();
             });
             list.EDIT();
         },
         Ends::None, "gibt es nicht mehr"},
        {"fee changed", "the fee changed by another station",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
             list.ODB()->GOTO(2);
             whenModal([&](QWidget* modal) {
                 auto* fee = qobject_cast<NGEBUEHR*>(modal);
                 ASSERT_NE(fee, nullptr);
                 fee->setControlText("BEMERKUNG", "bar bezahlt");
                 // The two stations touch different fields, a remark here and the count there, and
                 // the save is refused all the same. The box gives the count now stored, 3.00,
                 // beside the unchanged amount of 10.00.
                 put(*station("NENNGB"), 2, {{"ANZAHL", "3"}});
                 beforeSave();
                 fee->SPEICHERN();
                 // A refused save keeps the dialog with what was typed; it is closed here.
                 if (fee->isVisible())
                     fee->ABBRUCH();
             });
             list.EDIT();
         },
         Ends::None, "Startgeld\x93 wurde inzwischen an einer anderen Station ge\xE4ndert; sie h\xE4lt jetzt Anzahl 3.00, "
                     "Betrag 10.00"},
        {"fee changed", "whole",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
             list.ODB()->GOTO(2);
             whenModal([&](QWidget* modal) {
                 auto* fee = qobject_cast<NGEBUEHR*>(modal);
                 ASSERT_NE(fee, nullptr);
                 // The amount goes from 10.00 to 11.00; the count of 1.00 and the other two fees
                 // stay.
                 fee->setControlText("GEBDM", "11");
                 beforeSave();
                 fee->SPEICHERN();
                 // A refused save keeps the dialog with what was typed; it is closed here.
                 if (fee->isVisible())
                     fee->ABBRUCH();
             });
             list.EDIT();
         },
         Ends::All, nullptr, tables({}, {{2, "2  1111111 00021111111 Startgeld 11.00 1.00"}})},
        // ---- a cash-book entry
        {"cash book", "a check refused",
         [&] {
             KABUEINAUS cash(*host);
             // An amount alone is not enough: BUCHART is left without a text, and that is what the
             // box complains about.
             cash.setControlText("BETRAG", "5");
             beforeSave();
             cash.SPEICHERN();
         },
         Ends::None, "Der Buchungstext fehlt"},
        {"cash book", "the table held by another station",
         [&] {
             KABUEINAUS cash(*host);
             cash.SETDATA("", rt::Date(), "", false, std::string(fees::kCashBookKey), "0001",
                          std::string(fees::kCashBookClass));
             // The text is typed into the combo box's edit field, so it need not be one of the
             // list's entries.
             cash.control<QComboBox>("BUCHART")->setEditText(QStringLiteral("Bareinnahme"));
             cash.setControlText("BETRAG", "5");
             auto other = station("SCHECK");
             // The same table lock as for a new payment, but this dialog words its refusal
             // differently, with "gesperrt".
             ASSERT_TRUE(other->FLOCK());
             beforeSave();
             cash.SPEICHERN();
         },
         Ends::None, "gesperrt"},
        {"cash book", "whole",
         [&] {
             KABUEINAUS cash(*host);
             // As the fee-capture window opens it: a booking of the cash book.
             cash.SETDATA("", rt::Date(), "", false, std::string(fees::kCashBookKey), "0001",
                          std::string(fees::kCashBookClass));
             cash.control<QComboBox>("BUCHART")->setEditText(QStringLiteral("Bareinnahme"));
             // The entry is stored among the payments as record 5, with KBX0001 in both keys and
             // [KASSE] added to the typed text.
             cash.setControlText("BETRAG", "5");
             beforeSave();
             cash.SPEICHERN();
         },
         Ends::All, nullptr, tables({{5, "5  KBX0001 KBX0001 0004KBX0001 Bareinnahme[KASSE] 5.00 0.00 0.00"}}, {})},
        // ---- a payer deleted with his split rows and own fees
        {"payer deleted", "his key changed by another station during the questions",
         [&] { deletePayerWhile([&] { put(*station("SCHECK"), 1, {{"RPNR", "V000009"}, {"ARPNR", "V000009"}}); }); },
         Ends::None, "V000009"},
        {"payer deleted", "deleted by another station during the questions",
         [&] { deletePayerWhile([&] { remove(*station("SCHECK"), 1); }); },
         Ends::None, "gibt es nicht mehr"},
        {"payer deleted", "a fee of his deleted by another station during the questions",
         [&] { deletePayerWhile([&] { remove(*station("NENNGB"), 1); }); },
         Ends::None, "Die Geb\xFChr \x84" "Box 60.00\x93 (Buchung 0001V000001) des Nenners V000001 gibt es nicht mehr"},
        {"payer deleted", "a fee booked for him by another station during the questions",
         [&] {
             // The helper runs this during the questions. The case does not call beforeSave
             // itself, so the snapshot it is compared with has to come from the helper, after the
             // booking. The booking key 0001V000001 makes this a fee of the payer himself, not of
             // one of his participants.
             deletePayerWhile([&] {
                 add(*station("NENNGB"), {{"RPNR", "V000001"}, {"BUKEY", "0001V000001"}, {"GEBART", "Nachtrag"},
                                          {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", "7"}});
             });
         },
         Ends::None, "Nachtrag 7.00"},
        {"payer deleted", "a split row held by another station",
         [&] {
             auto other = station("SCHECK");
             // The last of his three payment records is held, so the payment, the other split row
             // and his fee must all remain too.
             ASSERT_TRUE(other->RLOCK(3));
             deletePayerWhile([] {});
         },
         Ends::None, "gerade bearbeitet"},
        {"payer deleted", "his payment's delete refused after his fee was deleted",
         [&] {
             velm::test::FaultPlan plan;
             plan.failWriteNumber("SCH.DBF", 1);
             // Covers the questions as well as the deletion, unlike the split row case, so the
             // plan counts writes to the payments from the start of the helper.
             rt::ScopedFaultInjector faults(plan);
             deletePayerWhile([] {});
             EXPECT_TRUE(plan.failed());
         },
         Ends::None, "Es wurde nichts gel\xF6scht."},
        {"payer deleted", "whole",
         [&] { deletePayerWhile([] {}); },
         Ends::All, nullptr,
         // A deleted payer's records are emptied before they are marked.
         tables({{1, "1*     0.00 0.00 0.00"}, {2, "2*     0.00 0.00 0.00"}, {3, "3*     0.00 0.00 0.00"}},
                {{1, "1*    0.00 0.00"}})},
    };
    for (const Case& c : cases) {
        // Set before the act, so that a failed assertion inside it also names its case.
        SCOPED_TRACE(std::string(c.save) + ", " + c.ending);
        // Makes the cases independent of their order: several expect V000002 as the next key and
        // record 5 as the next record, which holds only for untouched tables.
        freshTables();
        c.act();
        // By now the act has returned, so its dialogs, locks and local fault injectors are gone
        // and the dump shows what is left in the tables.
        const std::pair<Dump, Dump> now{dump("SCHECK"), dump("NENNGB")};
        if (c.ends == Ends::None) {
            // Whole dumps are compared, so a change to an unrelated record, such as payment 4,
            // fails the case too.
            EXPECT_EQ(now, before) << "none of the save";
            EXPECT_FALSE(boxes.boxes.empty()) << "the refusal is said";
            EXPECT_NE(said().find(c.said), std::string::npos) << said();
        } else {
            EXPECT_EQ(now, c.after) << "all of the save\n" << said();
        }
        // The callback refers to things of the finished act and carries its interference; left in
        // place, it would run at a question of the next case.
        onQuestion = {};
    }
}

}  // namespace
}  // namespace velm::tournament
