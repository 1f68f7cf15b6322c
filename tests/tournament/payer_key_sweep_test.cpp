// Every window of the fee capture that keeps a payer's key while it is open (the split, the
// fee list of a payer or of a split row, the payment dialog's fees, a settlement run's
// handling fees, the global balancing, the cash book) against another station that changes
// the key, deletes the payment, holds it or books for him meanwhile, and each of its saves;
// also at the moment between a writer's read and its write (a hook on the writer's next file
// operation lets the other station act there). Afterwards every booking is stored under a
// key a payment carries now (or none is stored and the refusal names what changed), each
// handling fee is booked once, the balances of all participants sum to what the payments and
// the booked fees hold, before the save as after it, and the balancing names every account
// it left open.
#include "fee_sweep_fixture.h"
#include "data/tournament/table_creation.h"
#include "toolkit/browse_grid.h"
#include "tournament/gebuehrnenner.h"
#include "tournament/kabueinaus.h"
#include "tournament/fees/account_overview.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/fee_bookings.h"
#include "tournament/fees/global_balancing.h"
#include "tournament/fees/payer_operations.h"
#include "tournament/fees/settlement_options.h"

#include <QComboBox>
#include <optional>
#include <set>
#include <utility>

namespace velm::tournament::payer_key_sweep {
namespace {

using namespace sweep;
using velm::test::whenModal;

constexpr std::string_view kNewKey = "7654321";

class PayerKeySweep : public FeeSweep {
protected:
    // The fee type the fee list books here: "Box" 60.00, a debit without an individual tax
    // statement (so that the account counts it), offered by the host's chooser.
    void offerBox()
    {
        auto catalogue = station("GST");
        const std::uint32_t record =
            add(*catalogue, {{"GEBSCHL", "BX99"}, {"GEBART", "Box"}, {"GEBSUCH", "BOX"},
                             {"GEBIDENT", "X000000000000000099"}, {"GEBDM", "60"}, {"RESDAT3", "L"}});
        catalogue->GOTO(record);
        host->feeType = dbs::listedHere(*catalogue, feeTypeKey());
    }

    // Another station: the payment dialog on V000001, "PK" changed and saved.
    void changeKeyElsewhere()
    {
        auto other = changePayment(1);
        other->setControlText("RPNR", std::string(kNewKey));
        other->SPEICHERN();
        ASSERT_TRUE(other->LCLOSE) << said();
    }

    // Another station deletes the payer V000001 ("L\xF6schen" in the fee-capture window):
    // his payment, split rows and own fees go.
    void deletePayerElsewhere()
    {
        GELDERFASSUNG window(*host);
        ASSERT_TRUE(window.OSRV()->GOTO(1));
        window.NENNERDELETE();
        auto payments = station("SCHECK");
        ASSERT_TRUE(payments->GOTO(1) && payments->deleted()) << said();
    }

    // Another station removes the split row `record` ("L\xF6schen" in the split dialog) with
    // its participant's fees.
    void removeSplitRowElsewhere(std::uint32_t record)
    {
        auto payer = station("SCHECK");
        auto other = splitOf(*payer);
        other->ODB()->GOTO(record);
        other->DELETE();
    }

    // Another station books "Box" with the amount typed on the fee list of `payment`.
    void bookBoxElsewhere(fees::PaymentAnchor payment, const char* amount)
    {
        GEBUEHRNENNER other(nullptr, *host, std::move(payment));
        whenModal([&](QWidget* modal) {
            auto* fee = qobject_cast<NGEBUEHR*>(modal);
            ASSERT_NE(fee, nullptr);
            fee->setControlText("GEBDM", amount);
            fee->SPEICHERN();
            // A refused save keeps the dialog with what was typed; it is closed here.
            if (fee->isVisible())
                fee->ABBRUCH();
        });
        other.NEU();
    }

    // The fee list's "Neu" with the Box, saved as offered.
    static void bookBox(GEBUEHRNENNER& list)
    {
        whenModal([](QWidget* modal) {
            auto* fee = qobject_cast<NGEBUEHR*>(modal);
            ASSERT_NE(fee, nullptr);
            fee->SPEICHERN();
            // A refused save keeps the dialog with what was typed; it is closed here.
            if (fee->isVisible())
                fee->ABBRUCH();
        });
        list.NEU();
    }

    // The split dialog of V000001 with a new row for 5555555, Ant.Bar 40, typed.
    std::unique_ptr<AUFTEILUNGDLG> splitWithNewRow(dbs::DbServer& payer)
    {
        auto dialog = splitOf(payer);
        dialog->setControlText("RPNR", "5555555");
        dialog->setControlText("NAME", "Reiter F\xFCnf");
        dialog->setControlText("TEILBAR", "40");
        return dialog;
    }

    // The open-items table as the run before the balancing makes it with an event: a line per
    // participant whose balance is not 0, with the key and booking key of his first payments
    // row, GUT his credit or LAST his debt.
    std::unique_ptr<dbs::DbServer> openItemsOfNow()
    {
        EXPECT_TRUE(fees::MAKEDB2(scratchFolder()).ok());
        auto openItems = std::make_unique<dbs::DbServer>(
            dbs::OpenSpec{scratchFolder() / std::string(fees::kScratchAccountFile), false, false});
        for (const std::string& key : participants()) {
            const rt::Decimal balance = fees::GETABRECHNUNGSDATEN4(accounts(), key);
            const std::vector<fees::PaymentRow> rows = fees::paymentRows(accounts(), key);
            if (balance.isZero() || rows.empty())
                continue;
            accounts().payments.GOTO(rows.front().record);
            add(*openItems, {{"RPNR", key},
                             {"NAME", fees::text(accounts().payments, "NAME")},
                             {"BUKEY", rows.front().key},
                             {balance.sign() < 0 ? "LAST" : "GUT", balance.toString()}});
        }
        return openItems;
    }

    fees::AccountTables& accounts()
    {
        if (!accounts_) {
            auto opened = fees::EventAccounts::open(host->dataHost(), host->competitionTableWait(),
                                                    fees::AccountUse::Book);
            EXPECT_TRUE(opened.ok()) << opened.error();
            accounts_ = std::move(*opened);
        }
        return accounts_->tables();
    }

    // The handling fee BG01 of 5.00 booked by a settlement run for the participants `gathered`
    // names, on the station whose tables `tables` are; `meanwhile` runs once, just before the
    // first booking takes its lock.
    static rt::Result<fees::HandlingFees> handlingFees(fees::AccountTables& tables,
                                                       const fees::SettlementSelection& gathered,
                                                       std::function<void()> meanwhile = {})
    {
        return fees::UPDATEBGEBUEHR(
            tables.bookedFees, gathered, {.NSOLL = rt::Decimal::fromInteger(1), .firstFee = true},
            rt::Decimal::fromInteger(5), rt::Decimal::fromInteger(7),
            [&](std::string_view who, std::string_view code, const rt::Decimal& amount,
                const std::function<bool()>& due) -> rt::Result<bool> {
                if (meanwhile)
                    std::exchange(meanwhile, {})();
                auto done = fees::BUCHGEBUEHR(tables.catalogue, tables.bookedFees, tables.payments, who, code, amount,
                                              rt::Decimal::fromInteger(1), due);
                if (!done)
                    return done.failure();
                return *done != 0;
            });
    }

    // The handling fee BG01 in the catalogue, 5.00.
    void offerHandlingFee()
    {
        add(*station("GST"), {{"GEBSCHL", "BG01"}, {"GEBART", "Bearbeitung"}, {"GEBSUCH", "BEARBEITUNG"},
                              {"GEBDM", "5"}, {"RESDAT3", "L"}});
    }

    // Every account the balancing left open is named in the text it told.
    void expectOpenAccountsNamed()
    {
        for (const std::string& who : participants()) {
            if (!fees::GETABRECHNUNGSDATEN4(accounts(), who).isZero()) {
                EXPECT_NE(told.find(who + " "), std::string::npos) << who << " open and not named: " << told;
            }
        }
    }

    // The participants of the payments (the cash book is none), as stored now.
    std::set<std::string> participants()
    {
        std::set<std::string> keys;
        auto payments = station("SCHECK");
        for (payments->GOTOP(); !payments->eof(); payments->SKIP(1))
            if (!fees::isCashBookRecord(*payments) && !fees::text(*payments, "RPNR").starts_with("KBX"))
                keys.insert(fees::text(*payments, "RPNR"));
        return keys;
    }

    // The sum of every participant's balance.
    rt::Decimal balances()
    {
        rt::Decimal sum;
        for (const std::string& key : participants())
            sum = sum + fees::GETABRECHNUNGSDATEN4(accounts(), key);
        return sum;
    }

    // What the tables hold: the payers' own payments and every booked fee the account counts.
    // Money split from one participant to another moves between balances and adds nothing.
    rt::Decimal ledger()
    {
        rt::Decimal sum;
        auto payments = station("SCHECK");
        for (payments->GOTOP(); !payments->eof(); payments->SKIP(1))
            if (fees::text(*payments, "BUCHART") == "N" && !fees::text(*payments, "RPNR").starts_with("KBX"))
                sum = sum + fees::paidOf(*payments);
        auto bookedFees = station("NENNGB");
        for (bookedFees->GOTOP(); !bookedFees->eof(); bookedFees->SKIP(1)) {
            const std::string tax = dbs::asText(bookedFees->FIELDGET("RESDAT4"));
            const std::string kind = fees::text(*bookedFees, "RESDAT3");
            if ((!tax.empty() && tax[0] != ' ') || kind.empty())
                continue;
            const rt::Decimal fee = dbs::getDecimal(*bookedFees, "ANZAHL")->times(*dbs::getDecimal(*bookedFees, "GEBDM"), 2);
            sum = (kind == "G" || kind == "E") ? sum + fee : sum - fee;
        }
        return sum;
    }

    // Bookings under a key no payment carries now: a split row whose payer has no payment,
    // a fee whose participant has none.
    std::vector<std::string> orphans()
    {
        const std::set<std::string> keys = participants();
        std::set<std::string> payers;
        std::vector<std::string> found;
        auto payments = station("SCHECK");
        for (payments->GOTOP(); !payments->eof(); payments->SKIP(1))
            if (fees::text(*payments, "BUCHART") == "N")
                payers.insert(fees::text(*payments, "RPNR"));
        for (payments->GOTOP(); !payments->eof(); payments->SKIP(1))
            if (fees::text(*payments, "BUCHART") == "R" && !payers.contains(fees::text(*payments, "ARPNR")))
                found.push_back("split row " + std::to_string(payments->RECNO()) + " under " +
                                fees::text(*payments, "ARPNR"));
        auto bookedFees = station("NENNGB");
        for (bookedFees->GOTOP(); !bookedFees->eof(); bookedFees->SKIP(1))
            if (!keys.contains(fees::text(*bookedFees, "RPNR")))
                found.push_back("fee " + std::to_string(bookedFees->RECNO()) + " under " +
                                fees::text(*bookedFees, "RPNR"));
        return found;
    }

    // How far the sum of the balances is from what the tables hold: 0 while every booking
    // lies under a key a payment carries (a payer's deletion leaves the fees his split rows'
    // participants were booked through their rows, which then count nowhere).
    std::string gap()
    {
        accounts_.reset();
        const std::string now = (balances() - ledger()).toString();
        accounts_.reset();
        return now;
    }

    // The gap and the bookings under a key without a payment just before the save.
    void beforeBooking()
    {
        gapBefore = gap();
        orphansBefore = orphans();
        beforeSave();
        told.clear();
    }

    std::string saidOrTold() const { return said() + told; }

    std::unique_ptr<fees::EventAccounts> accounts_;
    std::string gapBefore;
    std::vector<std::string> orphansBefore;
    // What a run reported without a box of its own.
    std::string told;
};

enum class Ends { Refused, Booked };

struct KeyCase {
    const char* window;
    const char* meanwhile;
    // Opens the window, lets the other station act, calls beforeBooking and saves.
    std::function<void()> act;
    Ends ends;
    // Refused: a text the refusal says. Booked: what the last line of SCH or NGB holds,
    // or the check `booked` does.
    const char* said = nullptr;
    std::function<void()> booked{};
};

TEST_F(PayerKeySweep, EveryBookingGoesUnderAKeyAPaymentCarriesNowAndTheBalancesSumUp)
{
    const auto lastLine = [this](std::string_view className) {
        const Dump rows = dump(className);
        return rows.empty() ? std::string() : rows.back();
    };
    const std::string newKey(kNewKey);

    const KeyCase cases[] = {
        // ---- the split: a new row, a changed row
        {"split, new row", "the payer's key changed",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitWithNewRow(*payer);
             changeKeyElsewhere();
             beforeBooking();
             dialog->SPEICHERN();
         },
         Ends::Refused, "tr\xE4gt inzwischen den Schl\xFC"
                        "ssel 7654321"},
        {"split, new row", "the payer's key changed, saved again",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitWithNewRow(*payer);
             changeKeyElsewhere();
             dialog->SPEICHERN();
             EXPECT_NE(said().find("jetzt unter 7654321"), std::string::npos) << said();
             EXPECT_EQ(dialog->CNENNERPK, newKey);
             beforeBooking();
             dialog->SPEICHERN();
         },
         Ends::Booked, nullptr,
         [&] { EXPECT_EQ(lastLine("SCHECK"), "5  5555555 7654321 00055555555 Reiter F\xFCnf 40.00 0.00 0.00"); }},
        {"split, new row", "the payment deleted",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitWithNewRow(*payer);
             deletePayerElsewhere();
             beforeBooking();
             dialog->SPEICHERN();
         },
         Ends::Refused, "gibt es nicht mehr"},
        {"split, new row", "the payment open in the payment dialog",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitWithNewRow(*payer);
             auto other = changePayment(1);
             beforeBooking();
             dialog->SPEICHERN();
         },
         Ends::Refused, "gerade bearbeitet"},
        {"split, new row", "the payer deleted between the row's append and its write",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitWithNewRow(*payer);
             beforeBooking();
             std::optional<rt::Result<int>> deleted;
             OnFirst meanwhile(rt::FileOp::Write, "SCH.DBF", [&] {
                 auto payments = station("SCHECK");
                 auto bookedFees = station("NENNGB");
                 deleted = fees::deletePayer(*payments, *bookedFees, "V000001");
             });
             {
                 rt::ScopedFaultInjector hook(meanwhile);
                 dialog->SPEICHERN();
             }
             ASSERT_TRUE(meanwhile.ran);
             ASSERT_TRUE(deleted && deleted->ok()) << (deleted ? deleted->error() : "");
             EXPECT_EQ(**deleted, 1) << "the payer's payment is held by the save until the row is written";
         },
         Ends::Booked, nullptr,
         [&] {
             const Dump rows = dump("SCHECK");
             EXPECT_EQ(rows[0], "1  V000001 V000001 0001V000001 Muster 20.00 150.00 0.00");
             EXPECT_EQ(rows.back(), "5  5555555 V000001 00055555555 Reiter F\xFCnf 40.00 0.00 0.00");
         }},
        // ---- the payer's deletion, another station saving for him between its list and its locks
        {"payer deleted", "a split row saved between the delete's list and its locks",
         [&] {
             beforeBooking();
             auto payer = station("SCHECK");
             OnFirst meanwhile(rt::FileOp::Lock, "SCH.DBF", [&] { splitWithNewRow(*payer)->SPEICHERN(); });
             auto payments = station("SCHECK");
             auto bookedFees = station("NENNGB");
             const rt::Result<int> deleted = [&] {
                 rt::ScopedFaultInjector hook(meanwhile);
                 return fees::deletePayer(*payments, *bookedFees, "V000001");
             }();
             ASSERT_TRUE(meanwhile.ran);
             ASSERT_FALSE(deleted.ok()) << "deleted although a row was saved since the list";
             told = deleted.error();
         },
         Ends::Booked, nullptr,
         [&] {
             EXPECT_NE(told.find("5555555 Reiter F\xFCnf"), std::string::npos) << told;
             EXPECT_NE(told.find("Es wurde nichts gel\xF6scht"), std::string::npos) << told;
             const Dump rows = dump("SCHECK");
             EXPECT_EQ(rows[0], "1  V000001 V000001 0001V000001 Muster 20.00 150.00 0.00");
             EXPECT_EQ(rows.back(), "5  5555555 V000001 00055555555 Reiter F\xFCnf 40.00 0.00 0.00");
         }},
        {"split, changed row", "the payer's key changed, saved again",
         [&] {
             auto payer = station("SCHECK");
             auto dialog = splitOf(*payer);
             dialog->ODB()->GOTO(2);
             dialog->EDIT();
             dialog->setControlText("TEILBAR", "16");
             changeKeyElsewhere();
             dialog->SPEICHERN();
             beforeBooking();
             dialog->SPEICHERN();
         },
         Ends::Booked, nullptr,
         [&] {
             EXPECT_EQ(dump("SCHECK")[1], "2  1111111 7654321 00021111111 Reiter Eins 16.00 0.00 0.00");
         }},
        // ---- the fee list of the payer, opened before the change
        {"payer's fee list", "the payer's key changed",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {1, "V000001", "0001"});
             changeKeyElsewhere();
             beforeBooking();
             bookBox(list);
         },
         Ends::Refused, "tr\xE4gt inzwischen den Schl\xFC"
                        "ssel 7654321"},
        {"payer's fee list", "the payer's key changed, booked again",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {1, "V000001", "0001"});
             changeKeyElsewhere();
             bookBox(list);
             beforeBooking();
             bookBox(list);
         },
         Ends::Booked, nullptr, [&] { EXPECT_EQ(lastLine("NENNGB"), "4  7654321 00017654321 Box 60.00 1.00"); }},
        {"payer's fee list", "the payment open in the payment dialog",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {1, "V000001", "0001"});
             auto other = changePayment(1);
             beforeBooking();
             bookBox(list);
         },
         Ends::Refused, "gerade bearbeitet"},
        {"payer's fee list", "the payment deleted",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {1, "V000001", "0001"});
             deletePayerElsewhere();
             beforeBooking();
             bookBox(list);
         },
         Ends::Refused, "gibt es nicht mehr"},
        {"payment dialog held elsewhere, Geb\xFChren", "the payer's key changed once the other station saved",
         [&] {
             auto other = changePayment(1);
             other->setControlText("RPNR", newKey);
             auto shown = changePayment(1);  // without the lock: "Speichern" hidden
             whenModal([&](QWidget* modal) {
                 auto* list = qobject_cast<GEBUEHRNENNER*>(modal);
                 ASSERT_NE(list, nullptr);
                 other->SPEICHERN();
                 other.reset();
                 beforeBooking();
                 // The fees of a payment shown only are shown only: nothing to book.
                 EXPECT_FALSE(list->control("NEU")->isVisibleTo(list));
                 list->NEU();
                 list->ABBRUCH();
             });
             shown->NENNERGEBUEHREN();
         },
         Ends::Refused, ""},  // nothing to refuse: the list offers no "Neu"
        // ---- the fee list of a split row's participant
        {"split row's fee list", "the split row deleted",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
             removeSplitRowElsewhere(2);
             beforeBooking();
             bookBox(list);
         },
         Ends::Refused, "gibt es nicht mehr"},
        {"split row's fee list", "the payer's key changed",
         [&] {
             GEBUEHRNENNER list(nullptr, *host, {2, "1111111", "0002"});
             changeKeyElsewhere();
             beforeBooking();
             bookBox(list);
         },
         Ends::Booked, nullptr, [&] { EXPECT_EQ(lastLine("NENNGB"), "4  1111111 00021111111 Box 60.00 1.00"); }},
        // ---- the payment dialog's own fees
        {"payment dialog, Geb\xFChren", "another key typed in \"PK\", not saved",
         [&] {
             auto dialog = changePayment(1);
             dialog->setControlText("RPNR", "9999999");
             beforeBooking();
             whenModal([&](QWidget* modal) {
                 auto* list = qobject_cast<GEBUEHRNENNER*>(modal);
                 ASSERT_NE(list, nullptr);
                 bookBox(*list);
                 list->ABBRUCH();
             });
             dialog->NENNERGEBUEHREN();
             dialog->ABBRUCH();
         },
         Ends::Booked, nullptr, [&] { EXPECT_EQ(lastLine("NENNGB"), "4  V000001 0001V000001 Box 60.00 1.00"); }},
        {"payment dialog new, Geb\xFChren", "the payment taken by another station between its save and the fee list",
         [&] {
             // The save passes its tax kind to the rider archive: that is the moment between.
             ASSERT_TRUE(data::tournament::createFromLayout(*data::tournament::findTable("REITER"), dataFolder(),
                                                            kSweepEvent)
                             .ok());
             NENNDLG dialog(nullptr, *host, false);
             dialog.READDATANEU();
             dialog.setControlText("RPNR", "1234567");
             dialog.setControlText("NAME", "Neu");
             dialog.setControlText("BAR", "5");
             beforeBooking();
             std::unique_ptr<dbs::DbServer> other;
             OnFirst meanwhile(rt::FileOp::Open, path("REITER").filename().string(), [&] {
                 other = station("SCHECK");
                 ASSERT_TRUE(other->RLOCK(5));
             });
             rt::ScopedFaultInjector hook(meanwhile);
             whenModal([&](QWidget* modal) {
                 auto* list = qobject_cast<GEBUEHRNENNER*>(modal);
                 ASSERT_NE(list, nullptr);
                 EXPECT_FALSE(list->control("NEU")->isVisibleTo(list)) << "no fee booked on a payment held elsewhere";
                 list->NEU();
                 list->ABBRUCH();
             });
             dialog.NENNERGEBUEHREN();
             EXPECT_TRUE(meanwhile.ran);
             EXPECT_FALSE(dialog.control("SPEICHERN")->isVisibleTo(&dialog)) << "no Speichern that does nothing";
             EXPECT_NE(said().find(std::string(kRelockFailedText)), std::string::npos) << said();
             EXPECT_NE(said().find("(Zahlung 1234567 Neu)"), std::string::npos) << "the payment named: " << said();
         },
         Ends::Booked, nullptr,
         [&] {
             EXPECT_EQ(lastLine("SCHECK"), "5  1234567 1234567 00041234567 Neu 5.00 0.00 0.00");
             EXPECT_EQ(dump("NENNGB").size(), 3u) << "no fee booked on a payment held elsewhere";
         }},
        // ---- the key of one of a payer's two payments changed
        {"payment dialog, the second payment of a payer", "its key changed, one split row chosen to go with it",
         [&] {
             add(*station("SCHECK"), {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"BUCHART", "N"}, {"BUCHART2", "R"},
                                      {"BUKEY", "0005V000001"}, {"NAME", "Muster"}, {"BAR", "50"}});
             auto dialog = changePayment(5);
             dialog->setControlText("RPNR", newKey);
             beforeBooking();
             answerQuestion = [](const std::string& question) {
                 return question.find("2222222") != std::string::npos ? gui::MsgAnswer::Yes : gui::MsgAnswer::No;
             };
             dialog->SPEICHERN();
             answerQuestion = {};
             EXPECT_NE(said().find(std::string(kSplitRowMovesQuestion)), std::string::npos) << said();
             EXPECT_NE(said().find("1111111 Reiter Eins, Teilscheck 0.00, Ant.Bar 12.00"), std::string::npos) << said();
         },
         Ends::Booked, nullptr,
         [&] {
             const Dump rows = dump("SCHECK");
             EXPECT_EQ(rows[1], "2  1111111 V000001 00021111111 Reiter Eins 12.00 0.00 0.00") << "stays with V000001";
             EXPECT_EQ(rows[2], "3  2222222 7654321 00032222222 Reiter Zwei 8.00 0.00 0.00") << "goes with the payment";
             EXPECT_EQ(rows[4], "5  7654321 7654321 00057654321 Muster 50.00 0.00 0.00");
             EXPECT_EQ(fees::GETABRECHNUNGSDATEN4(accounts(), "V000001").toString(), "98.00");
             EXPECT_EQ(fees::GETABRECHNUNGSDATEN4(accounts(), newKey).toString(), "42.00");
         }},
        {"payment dialog, the first of a payer's two payments", "the second's key changed elsewhere while its "
                                                                "rows were asked, both keeping every row",
         [&] {
             add(*station("SCHECK"), {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"BUCHART", "N"}, {"BUCHART2", "R"},
                                      {"BUKEY", "0005V000001"}, {"NAME", "Muster"}, {"BAR", "50"}});
             auto dialog = changePayment(1);
             dialog->setControlText("RPNR", newKey);
             beforeBooking();
             answerQuestion = [](const std::string&) { return gui::MsgAnswer::No; };
             onQuestion = [&] {
                 auto other = changePayment(5);
                 other->setControlText("RPNR", "7777777");
                 other->SPEICHERN();
                 EXPECT_TRUE(other->LCLOSE) << said();
             };
             dialog->SPEICHERN();
             answerQuestion = {};
             EXPECT_TRUE(dialog->LCLOSE) << said();
             EXPECT_NE(said().find(std::string(kSplitRowsMovedUnaskedText) + "V000001:\r\n1111111 Reiter Eins"),
                       std::string::npos)
                 << said();
         },
         Ends::Booked, nullptr,
         [&] {
             const Dump rows = dump("SCHECK");
             EXPECT_EQ(rows[0], "1  7654321 7654321 00017654321 Muster 20.00 150.00 0.00");
             EXPECT_EQ(rows[1], "2  1111111 7654321 00021111111 Reiter Eins 12.00 0.00 0.00") << "no payment keeps V000001";
             EXPECT_EQ(rows[2], "3  2222222 7654321 00032222222 Reiter Zwei 8.00 0.00 0.00");
             EXPECT_EQ(rows[4], "5  7777777 7777777 00057777777 Muster 50.00 0.00 0.00");
         }},
        // ---- the handling fees of a settlement run, keys gathered at "Ausführen"
        {"settlement run, BG01", "the payer's key changed",
         [&] {
             offerHandlingFee();
             const fees::SettlementSelection gathered{.ARECNO = {1, 2}, .ABG1 = {"V000001", "1111111"}};
             changeKeyElsewhere();
             beforeBooking();
             const auto run = handlingFees(accounts(), gathered);
             ASSERT_TRUE(run.ok()) << run.error();
             EXPECT_EQ(run->booked, 1);
             told = fees::handlingFeesLeftOutText(*run);
         },
         Ends::Booked, nullptr,
         [&] {
             EXPECT_EQ(lastLine("NENNGB"), "4  1111111 00021111111 Bearbeitung 5.00 1.00");
             EXPECT_NE(told.find("BG01 V000001"), std::string::npos) << told;
         }},
        {"settlement run, BG01", "another station's run books BG01 between this run's look and its booking",
         [&] {
             offerHandlingFee();
             const fees::SettlementSelection gathered{.ARECNO = {1, 2}, .ABG1 = {"V000001", "1111111"}};
             beforeBooking();
             auto opened = fees::EventAccounts::open(host->dataHost(), host->competitionTableWait(),
                                                     fees::AccountUse::Book);
             ASSERT_TRUE(opened.ok()) << opened.error();
             const auto run = handlingFees(accounts(), gathered, [&] {
                 const auto other = handlingFees((*opened)->tables(), gathered);
                 ASSERT_TRUE(other.ok()) << other.error();
                 EXPECT_EQ(other->booked, 2);
             });
             ASSERT_TRUE(run.ok()) << run.error();
             EXPECT_EQ(run->booked, 0) << "each fee is booked already";
             EXPECT_TRUE(run->leftOut.empty()) << fees::handlingFeesLeftOutText(*run);
         },
         Ends::Booked, nullptr,
         [&] {
             const Dump fees = dump("NENNGB");
             ASSERT_EQ(fees.size(), 5u) << "BG01 once for each";
             EXPECT_EQ(fees[3], "4  V000001 0001V000001 Bearbeitung 5.00 1.00");
             EXPECT_EQ(fees[4], "5  1111111 00021111111 Bearbeitung 5.00 1.00");
         }},
        // ---- the global balancing, the open items made before another station booked
        {"global balancing", "a fee booked for a participant",
         [&] {
             auto openItems = openItemsOfNow();
             bookBoxElsewhere({2, "1111111", "0002"}, "7,5");
             beforeBooking();
             const auto run = fees::bookGlobalBalancing(accounts(), *openItems, "16.12.2026/20:00:00");
             ASSERT_TRUE(run.ok()) << run.error();
             EXPECT_TRUE(run->leftOut.empty()) << fees::leftOutText(*run);
         },
         Ends::Booked, nullptr,
         [&] {
             for (const std::string& who : participants())
                 EXPECT_EQ(fees::GETABRECHNUNGSDATEN4(accounts(), who).toString(), "0.00") << who;
         }},
        {"global balancing", "a fee booked for a participant who stood at 0 when the open items were made",
         [&] {
             add(*station("NENNGB"), {{"RPNR", "2222222"}, {"BUKEY", "00032222222"}, {"GEBART", "Box"},
                                      {"GEBSCHL", "PB00"}, {"GEBIDENT", "0000000000000000001"}, {"RESDAT3", "L"},
                                      {"ANZAHL", "1"}, {"GEBDM", "8"}});
             auto openItems = openItemsOfNow();
             bookBoxElsewhere({3, "2222222", "0003"}, "7,5");
             beforeBooking();
             const auto run = fees::bookGlobalBalancing(accounts(), *openItems, "16.12.2026/20:00:00");
             ASSERT_TRUE(run.ok()) << run.error();
             EXPECT_TRUE(run->leftOut.empty()) << fees::leftOutText(*run);
             EXPECT_EQ(run->written, 4);
         },
         Ends::Booked, nullptr,
         [&] {
             EXPECT_EQ(lastLine("NENNGB"), "9  2222222 00032222222 Kontoausgleich 16.12.2026/20:00:00 7.50 1.00");
             for (const std::string& who : participants())
                 EXPECT_EQ(fees::GETABRECHNUNGSDATEN4(accounts(), who).toString(), "0.00") << who;
         }},
        {"global balancing", "the payer's key changed",
         [&] {
             auto openItems = openItemsOfNow();
             changeKeyElsewhere();
             beforeBooking();
             const auto run = fees::bookGlobalBalancing(accounts(), *openItems, "16.12.2026/20:00:00");
             ASSERT_TRUE(run.ok()) << run.error();
             told = fees::leftOutText(*run);
         },
         Ends::Booked, nullptr,
         [&] {
             EXPECT_NE(told.find("V000001"), std::string::npos) << told;
             EXPECT_EQ(fees::GETABRECHNUNGSDATEN4(accounts(), newKey).toString(), "90.00") << "left for the next run";
             EXPECT_EQ(fees::GETABRECHNUNGSDATEN4(accounts(), "1111111").toString(), "0.00");
             expectOpenAccountsNamed();
         }},
        {"global balancing", "a Kwet participant's payment held, another booked for since the open items were made",
         [&] {
             // Kwet bookings share the first four characters of their booking keys ("I000").
             add(*station("SCHECK"), {{"RPNR", "6666666"}, {"ARPNR", "6666666"}, {"BUCHART", "N"}, {"BUCHART2", "R"},
                                      {"BUKEY", "I0006666666"}, {"DTAUS", "N"}, {"NAME", "Kwet Zwei"}});
             auto openItems = openItemsOfNow();
             bookBoxElsewhere({5, "6666666", "I000"}, "7,5");
             auto other = station("SCHECK");
             ASSERT_TRUE(other->RLOCK(4));
             beforeBooking();
             const auto run = fees::bookGlobalBalancing(accounts(), *openItems, "16.12.2026/20:00:00");
             ASSERT_TRUE(run.ok()) << run.error();
             told = fees::leftOutText(*run);
         },
         Ends::Booked, nullptr,
         [&] {
             EXPECT_NE(told.find("3333333 Kwet"), std::string::npos) << told;
             EXPECT_EQ(fees::GETABRECHNUNGSDATEN4(accounts(), "6666666").toString(), "0.00") << told;
             expectOpenAccountsNamed();
         }},
        {"global balancing", "a fee changed between a balance and its entry",
         [&] {
             auto openItems = openItemsOfNow();
             beforeBooking();
             // 1111111 is balanced first: his Startgeld goes from 10 to 15 at another station
             // just before his entry is written.
             OnFirst meanwhile(rt::FileOp::Write, "NGB.DBF", [&] { put(*station("NENNGB"), 2, {{"GEBDM", "15"}}); });
             const auto run = [&] {
                 rt::ScopedFaultInjector hook(meanwhile);
                 return fees::bookGlobalBalancing(accounts(), *openItems, "16.12.2026/20:00:00");
             }();
             ASSERT_TRUE(meanwhile.ran);
             ASSERT_TRUE(run.ok()) << run.error();
             told = fees::leftOutText(*run);
         },
         Ends::Booked, nullptr,
         [&] {
             EXPECT_NE(told.find("1111111 Reiter Eins"), std::string::npos) << told;
             EXPECT_NE(told.find("steht jetzt bei -5.00"), std::string::npos) << told;
             EXPECT_EQ(told.rfind("Der globale Kontoausgleich hat 3 Konten ausgeglichen.", 0), 0u) << told;
             expectOpenAccountsNamed();
         }},
        {"global balancing", "another payer's split share for a participant saved between his balance and its entry",
         [&] {
             auto openItems = openItemsOfNow();
             beforeBooking();
             auto payer = station("SCHECK");
             OnFirst meanwhile(rt::FileOp::Write, "NGB.DBF", [&] {
                 auto dialog = splitOf(*payer);
                 dialog->setControlText("RPNR", "1111111");
                 dialog->setControlText("NAME", "Reiter Eins");
                 dialog->setControlText("TEILBAR", "4");
                 dialog->SPEICHERN();
             });
             const auto run = [&] {
                 rt::ScopedFaultInjector hook(meanwhile);
                 return fees::bookGlobalBalancing(accounts(), *openItems, "16.12.2026/20:00:00");
             }();
             ASSERT_TRUE(meanwhile.ran);
             ASSERT_TRUE(run.ok()) << run.error();
             told = fees::leftOutText(*run);
         },
         Ends::Booked, nullptr,
         [&] {
             EXPECT_EQ(dump("SCHECK").back(), "5  1111111 V000001 00051111111 Reiter Eins 4.00 0.00 0.00");
             EXPECT_NE(told.find("1111111 Reiter Eins"), std::string::npos) << told;
             EXPECT_NE(told.find("steht jetzt bei 4.00"), std::string::npos) << told;
             EXPECT_EQ(fees::GETABRECHNUNGSDATEN4(accounts(), "V000001").toString(), "0.00")
                 << "the payer's share is in his balance";
             expectOpenAccountsNamed();
         }},
        // ---- the cash book books under its own key, whatever a payer's key does
        {"cash book", "the payer's key changed",
         [&] {
             KABUEINAUS cash(*host);
             cash.SETDATA("", rt::Date(), "", false, std::string(fees::kCashBookKey), "0001",
                          std::string(fees::kCashBookClass));
             cash.control<QComboBox>("BUCHART")->setEditText(QStringLiteral("Bareinnahme"));
             cash.setControlText("BETRAG", "5");
             changeKeyElsewhere();
             beforeBooking();
             cash.SPEICHERN();
         },
         Ends::Booked, nullptr,
         [&] { EXPECT_EQ(lastLine("SCHECK"), "5  KBX0001 KBX0001 0004KBX0001 Bareinnahme[KASSE] 5.00 0.00 0.00"); }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + ", " + c.meanwhile);
        freshTables();
        offerBox();
        accounts_.reset();
        told.clear();
        c.act();
        EXPECT_EQ(orphans(), orphansBefore) << "every booking of the save under a key a payment carries";
        EXPECT_EQ(gap(), gapBefore) << "the balances sum up as before the save";
        if (c.ends == Ends::Refused) {
            EXPECT_EQ((std::pair{dump("SCHECK"), dump("NENNGB")}), before) << "nothing of the save";
            EXPECT_NE(saidOrTold().find(c.said), std::string::npos) << saidOrTold();
        } else {
            c.booked();
        }
        onQuestion = {};
    }
}

// The split dialog shows its list anew after a row's fees (or competitions): when another
// station changed the payer's key meanwhile, the list follows him under the key of now and
// says so, where the key the dialog took would show none of his rows; the next row saved
// books under the new key.
TEST_F(PayerKeySweep, TheSplitFollowsThePayerToHisKeyOfNowAfterARowsFees)
{
    freshTables();
    offerBox();
    auto payer = station("SCHECK");
    auto dialog = splitOf(*payer);
    ASSERT_EQ(dialog->grid()->model()->rowCount(), 3);
    changeKeyElsewhere();
    boxes.boxes.clear();
    dialog->ODB()->GOTO(2);
    whenModal([](QWidget* modal) {
        auto* list = qobject_cast<GEBUEHRNENNER*>(modal);
        ASSERT_NE(list, nullptr);
        list->ABBRUCH();
    });
    dialog->NENNERGEBUEHREN();
    EXPECT_EQ(dialog->grid()->model()->rowCount(), 3) << "the payer and his two split rows";
    EXPECT_EQ(dialog->CNENNERPK, std::string(kNewKey));
    EXPECT_NE(said().find("tr\xE4gt inzwischen den Schl\xFCssel 7654321"), std::string::npos) << said();
    EXPECT_NE(said().find("jetzt unter 7654321"), std::string::npos) << said();

    boxes.boxes.clear();
    dialog->setControlText("RPNR", "5555555");
    dialog->setControlText("NAME", "Reiter F\xFCnf");
    dialog->setControlText("TEILBAR", "40");
    dialog->SPEICHERN();
    EXPECT_EQ(said(), "");
    EXPECT_EQ(dump("SCHECK").back(), "5  5555555 7654321 00055555555 Reiter F\xFCnf 40.00 0.00 0.00");
}

}  // namespace
}  // namespace velm::tournament::payer_key_sweep
