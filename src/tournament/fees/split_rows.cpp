#include "tournament/fees/split_rows.h"

#include "data/lock_retry.h"
#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/server_steps.h"

#include <chrono>
#include <tuple>
#include <vector>

namespace velm::tournament::fees {
namespace {

constexpr std::uint32_t kLastBookingRecord = 9999;
constexpr std::string_view kPayerRowText = "Dieses ist der Original Nenner und kein Aufteilungsdatensatz";

rt::Status lockFailure(const dbs::DbServer& server)
{
    // A row deleted at another station meanwhile refuses its lock: it is named gone.
    if (server.recordDeleted())
        return rt::fail(rt::ErrorKind::NotFound, std::string(kSplitRowDeletedText));
    return rt::fail(rt::ErrorKind::Locked, server.STATUS());
}

rt::Status tooManyRecords()
{
    return rt::fail(rt::ErrorKind::Invalid,
                    "Die Zahlungstabelle hat mehr als 9999 Datens\xE4tze; der Buchungsschl\xFCssel der "
                    "Aufteilung kann nicht gebildet werden.");
}

dbs::RecordWrite writeShare(dbs::DbServer& payments, std::string_view payerKey, const SplitShare& share,
                            const rt::Decimal& cheque, const rt::Decimal& cash)
{
    dbs::RecordWrite row(payments);
    const auto put = [&](std::string_view field, std::string_view value) {
        row.put(field, dbs::FieldValue(std::string(value)));
    };
    // The rider's texts the dialog took unchanged keep the letters of the rider's table.
    const auto putTaken = [&](std::string_view field, std::string_view value) {
        row.take(!row.ok() ||
                 data::putFormText(payments, payments.FIELDPOS(field), value, data::takenFor(share.taken, field)));
    };
    const std::string key = rt::RTrim(share.participant);
    row.take(!row.ok() || data::putFormText(payments, payments.FIELDPOS("NAME"), share.name,
                                            data::takenFor(share.taken, "NAME"), share.nameReadBy));
    put("SUCHNAME", data::searchNameOfTableText(share.name, payments.textPage()));
    put("RPNR", key);
    put("ARPNR", payerKey);
    put("BUKEY", rt::RUNDSTRZERO(payments.RECNO(), 4) + key);
    putTaken("PLZ", share.postcode);
    putTaken("ORT", share.place);
    putTaken("STRASSE", share.street);
    put("BUCHART", "R");
    put("BUCHART2", "R");
    // Both amounts were checked to fit their fields before the record was taken.
    row.putDecimal("SCHECK", cheque).putDecimal("BAR", cash);
    if (share.assignment)
        put("PRUEFUNG", *share.assignment);
    return row;
}

// Locks the row `record` for a change or removal; one deleted meanwhile is let go and
// refused (NotFound).
rt::Status lockLiveRow(dbs::DbServer& payments, std::uint32_t record,
                       std::chrono::milliseconds patience = data::kSaveLockPatience)
{
    payments.GOTO(record);
    if (!data::lockRecordForSave(payments, record, {}, patience))
        return lockFailure(payments);
    return {};
}

std::string figureOf(const dbs::DbServer& server, std::string_view field)
{
    const auto value = dbs::getDecimal(server, field);
    return value ? value->rescaled(2).toString() : std::string("0.00");
}

}  // namespace

SplitRowState splitRowState(const dbs::DbServer& payments)
{
    return {text(payments, "RPNR"), rt::AllTrim(text(payments, "NAME")), text(payments, "ARPNR"),
            figureOf(payments, "SCHECK"), figureOf(payments, "BAR")};
}

std::string splitRowChangedText(const SplitRowState& now)
{
    return "Die Zeile \x84" + now.participant + " " + now.name +
           "\x93 der Geldaufteilung wurde inzwischen an einer anderen Station ge\xE4ndert; sie h\xE4lt jetzt "
           "Teilscheck/Lastschrift " +
           now.cheque + " und Ant.Bar " + now.cash +
           ". Es wurde nichts gespeichert: w\xE4hlen Sie die Zeile erneut mit \x84\xC4ndern\x93, um Ihre "
           "Betr\xE4ge einzugeben.";
}

ParticipantFees participantFees(dbs::DbServer& bookedFees, std::string_view participant)
{
    ParticipantFees fees;
    KeptPosition kept(bookedFees);
    scopeTo(bookedFees, "GBICODE", storedKey(participant));
    dbs::DataServer::ReadRun run(bookedFees);
    for (bookedFees.GOTOP(); !bookedFees.eof(); bookedFees.SKIP(1)) {
        if (text(bookedFees, "RPNR") != participant)
            continue;
        fees.records.push_back(bookedFees.RECNO());
        const auto amount = dbs::getDecimal(bookedFees, "GEBDM");
        const std::string kind = rt::AllTrim(text(bookedFees, "GEBART"));
        fees.lines.push_back(kind + " " + (amount ? amount->rescaled(2).toString() : std::string("0.00")) +
                             " (Buchung " + text(bookedFees, "BUKEY") + ")");
        fees.held.push_back({kind, bookedFees.textPage()});
    }
    return fees;
}

std::optional<Refusal> checkSplitShare(const SplitShare& share, std::string_view payerKey)
{
    const std::string key = rt::AllTrim(share.participant);
    if (key.empty())
        return Refusal{833, "Falsche oder fehlende Teilnehmer-Personenkennziffer", "", BoxKind::Stop, "RPNR"};
    if (key == rt::AllTrim(payerKey))
        return Refusal{834, "Ein Teilnehmer kann nicht auf sich selbst aufgeteilt werden.", "", BoxKind::Stop,
                       "RPNR"};
    if (rt::AllTrim(share.name).empty())
        return Refusal{835, "Der Teilnehmername fehlt", "", BoxKind::Stop, "NAME"};
    for (const auto& [typed, field, label] :
         {std::tuple{&share.cheque, "TEILSCHECK", "Teilscheck/Lastschrift"}, std::tuple{&share.cash, "TEILBAR", "Ant.Bar"}})
        if (!typedAmount(*typed))
            return Refusal{0, notAnAmountText(label, *typed), "", BoxKind::Stop, field};
    return std::nullopt;
}

Refusal payerRowRefusal(bool removing)
{
    return removing ? Refusal{839, std::string(kPayerRowText), "Hier nicht l\xF6schbar", BoxKind::Stop}
                    : Refusal{838, std::string(kPayerRowText), "Hier nicht \xE4nderbar", BoxKind::Stop};
}

rt::Result<std::uint32_t> saveSplitRow(dbs::DbServer& payments, const PaymentAnchor& payer,
                                       const SplitShare& share, std::uint32_t record,
                                       const SplitRowState* taken, rt::HeldTexts* quoted)
{
    const std::string payerKey = rt::AllTrim(payer.key);
    const std::optional<rt::Decimal> chequeTyped = typedAmount(share.cheque);
    const std::optional<rt::Decimal> cashTyped = typedAmount(share.cash);
    if (!chequeTyped || !cashTyped)
        return rt::fail(rt::ErrorKind::Invalid, notAnAmountText(chequeTyped ? "Ant.Bar" : "Teilscheck/Lastschrift",
                                                                chequeTyped ? share.cash : share.cheque));
    const rt::Decimal cheque = *chequeTyped;
    const rt::Decimal cash = *cashTyped;
    for (const auto& [field, amount] : {std::pair{"SCHECK", cheque}, std::pair{"BAR", cash}})
        if (!fitsField(payments, field, amount))
            return rt::fail(rt::ErrorKind::Invalid, "Dieser Betrag ist zu gro\xDF");

    // The payer's payment, held until the row is written: a key change at another station
    // waits for it, or has happened before and refuses the save.
    const auto asked = std::chrono::steady_clock::now();
    std::optional<data::ReferenceHold> heldPayer;
    if (auto held = holdPayment(payments, payer, heldPayer); !held)
        return held.failure();
    if (record == 0) {
        if (payments.LASTREC() >= kLastBookingRecord)
            return tooManyRecords().failure();
        // The payer's lock stays while the new row is written: a delete of the payer or a
        // change of his key waits for the row, and then finds it.
        if (!payments.APPEND(false))
            return rt::fail(payments.statusKind(), payments.STATUS());
        record = payments.RECNO();
        if (record > kLastBookingRecord) {  // another station appended meanwhile
            if (auto removed = dbs::RecordWrite(payments).take(payments.DELETE()).commitAndUnlock(record); !removed)
                return removed.failure();
            return tooManyRecords().failure();
        }
    } else {
        if (record > kLastBookingRecord)
            return tooManyRecords().failure();
        // One save, one patience: what the wait for the payer spent is not waited again for
        // the row.
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        const auto left = spent < data::kSaveLockPatience ? data::kSaveLockPatience - spent
                                                          : std::chrono::milliseconds::zero();
        if (auto locked = lockLiveRow(payments, record, left); !locked)
            return locked.failure();
        if (taken) {
            if (const SplitRowState now = splitRowState(payments); now != *taken) {
                (void)payments.UNLOCK(record);  // nothing was written: only the lock goes
                if (quoted)
                    quoted->push_back({now.name, payments.textPage()});
                return rt::fail(rt::ErrorKind::Invalid, splitRowChangedText(now));
            }
        }
    }
    if (auto written = writeShare(payments, payerKey, share, cheque, cash).commitAndUnlock(record); !written)
        return written.failure();
    return record;
}

rt::Status removeSplitRow(dbs::DbServer& payments, dbs::DbServer& bookedFees, std::uint32_t record,
                          const ParticipantFees* asked, rt::HeldTexts* quoted)
{
    if (auto locked = lockLiveRow(payments, record); !locked)
        return locked;
    const std::string participant = text(payments, "RPNR");
    const ParticipantFees fees = participantFees(bookedFees, participant);
    if (quoted)
        quoted->insert(quoted->end(), fees.held.begin(), fees.held.end());
    if (auto locked = lockAll(bookedFees, fees.records); !locked) {
        (void)payments.UNLOCK(record);  // nothing was written: only locks were taken
        return locked;
    }
    // Under the locks no other station books or deletes a fee of the participant: what is
    // deleted now is what the user was told of, or nothing is.
    if (asked && participantFees(bookedFees, participant).lines != asked->lines) {
        for (std::uint32_t fee : fees.records)
            (void)bookedFees.UNLOCK(fee);  // nothing was written: only the locks go
        (void)payments.UNLOCK(record);
        std::string now;
        for (const std::string& line : fees.lines)
            now += "\r\n" + line;
        return rt::fail(rt::ErrorKind::Invalid,
                        "Die Geb\xFChren von " + participant +
                            " wurden inzwischen an einer anderen Station ge\xE4ndert. Es wurde nichts gel\xF6scht; "
                            "seine Geb\xFChren sind jetzt:" +
                            (now.empty() ? std::string("\r\nkeine") : now));
    }
    // Whole or none: the fees and the row are deleted under the locks, which are held to the
    // end; a refused delete takes back the deletions before it, and the answer says so (or
    // names what could not be taken back).
    std::vector<std::uint32_t> deletedFees;
    const auto releaseAll = [&] {
        for (std::uint32_t fee : fees.records)
            (void)bookedFees.UNLOCK(fee);  // each delete was committed, or refused and dropped
        (void)payments.UNLOCK(record);
    };
    rt::Status removed;
    for (std::uint32_t fee : fees.records) {
        bookedFees.GOTO(fee);
        removed = dbs::RecordWrite(bookedFees).take(bookedFees.DELETE()).commit();
        if (!removed)
            break;
        deletedFees.push_back(fee);
    }
    if (removed) {
        payments.GOTO(record);
        removed = dbs::RecordWrite(payments).take(payments.DELETE()).commit();
    }
    if (removed) {
        releaseAll();
        return {};
    }
    std::string notBack;
    for (std::uint32_t fee : deletedFees)
        if (!bookedFees.GOTO(fee) || !bookedFees.RECALL() || !bookedFees.COMMIT()) {
            (void)bookedFees.discardPending();
            for (std::size_t line = 0; line < fees.records.size(); ++line)
                if (fees.records[line] == fee)
                    notBack += "\r\n" + fees.lines[line];
        }
    releaseAll();
    if (notBack.empty())
        return rt::failAs(removed.failure(), removed.error() + "\r\nEs wurde nichts gel\xF6scht.");
    return rt::failAs(removed.failure(), removed.error() + "\r\nDie Zeile bleibt; gel\xF6scht bleiben die Geb\xFChren:" +
                                             notBack);
}

rt::Status writeRemark(dbs::DbServer& payments, std::uint32_t record, const data::EditedText& remark)
{
    payments.GOTO(record);
    if (!data::lockRecordForSave(payments, record))
        return lockFailure(payments);
    dbs::RecordWrite row(payments);
    row.take(data::putEditedText(payments, payments.FIELDPOS("BEMERKUNG"), remark));
    return row.commitAndUnlock(record);
}

}  // namespace velm::tournament::fees
