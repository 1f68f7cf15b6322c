#include "tournament/fees/split_rows.h"

#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"
#include "tournament/fees/amount_text.h"
#include "tournament/fees/server_steps.h"

#include <tuple>
#include <vector>

namespace velm::tournament::fees {
namespace {

constexpr std::uint32_t kLastBookingRecord = 9999;
constexpr std::string_view kPayerRowText = "Dieses ist der Original Nenner und kein Aufteilungsdatensatz";

rt::Status lockFailure(const dbs::DbServer& server)
{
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
    const std::string key = rt::RTrim(share.participant);
    put("NAME", share.name);
    put("SUCHNAME", data::MAKESUCHNAME(share.name));
    put("RPNR", key);
    put("ARPNR", payerKey);
    put("BUKEY", rt::RUNDSTRZERO(payments.RECNO(), 4) + key);
    put("PLZ", share.postcode);
    put("ORT", share.place);
    put("STRASSE", share.street);
    put("BUCHART", "R");
    put("BUCHART2", "R");
    // Both amounts were checked to fit their fields before the record was taken.
    row.putDecimal("SCHECK", cheque).putDecimal("BAR", cash);
    if (share.assignment)
        put("PRUEFUNG", *share.assignment);
    return row;
}

}  // namespace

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

rt::Result<std::uint32_t> saveSplitRow(dbs::DbServer& payments, std::string_view payerKey,
                                       const SplitShare& share, std::uint32_t record)
{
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

    if (record == 0) {
        if (payments.LASTREC() >= kLastBookingRecord)
            return tooManyRecords().failure();
        if (!payments.APPEND())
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
        payments.GOTO(record);
        if (!payments.RLOCK())
            return lockFailure(payments).failure();
    }
    if (auto written = writeShare(payments, payerKey, share, cheque, cash).commitAndUnlock(record); !written)
        return written.failure();
    return record;
}

rt::Status removeSplitRow(dbs::DbServer& payments, dbs::DbServer& bookedFees, std::uint32_t record)
{
    payments.GOTO(record);
    const std::string participant = text(payments, "RPNR");
    if (!payments.RLOCK())
        return lockFailure(payments);

    std::vector<std::uint32_t> fees;
    {
        KeptPosition kept(bookedFees);
        scopeTo(bookedFees, "GBICODE", participant);
        dbs::DataServer::ReadRun run(bookedFees);
        for (bookedFees.GOTOP(); !bookedFees.eof(); bookedFees.SKIP(1))
            if (text(bookedFees, "RPNR") == participant)
                fees.push_back(bookedFees.RECNO());
    }
    if (auto locked = lockAll(bookedFees, fees); !locked) {
        (void)payments.UNLOCK(record);  // nothing was written: only locks were taken
        return locked;
    }
    // A refused delete stops the removal: the fees deleted before it stay deleted, the rest
    // and the row stay, and the locks are released.
    for (std::uint32_t fee : fees) {
        bookedFees.GOTO(fee);
        if (auto removed = dbs::RecordWrite(bookedFees).take(bookedFees.DELETE()).commitAndUnlock(fee); !removed) {
            for (std::uint32_t other : fees)
                (void)bookedFees.UNLOCK(other);  // the refused delete was thrown away: only the locks go
            (void)payments.UNLOCK(record);       // nothing was written to the row: only its lock goes
            return removed;
        }
    }
    payments.GOTO(record);
    return dbs::RecordWrite(payments).take(payments.DELETE()).commitAndUnlock(record);
}

rt::Status writeRemark(dbs::DbServer& payments, std::uint32_t record, std::string_view remark)
{
    payments.GOTO(record);
    if (!payments.RLOCK())
        return lockFailure(payments);
    return dbs::RecordWrite(payments).put("BEMERKUNG", dbs::FieldValue(std::string(remark))).commitAndUnlock(record);
}

rt::Status writeAssignment(dbs::DbServer& payments, std::uint32_t record, std::string_view assignment,
                           std::string_view places)
{
    payments.GOTO(record);
    if (!payments.isLocked(record))
        return rt::fail(rt::ErrorKind::Locked, "Der Datensatz ist nicht gesperrt.");
    return dbs::RecordWrite(payments)
        .put("PFANZ", dbs::FieldValue(std::string(places)))
        .put("PRUEFUNG", dbs::FieldValue(std::string(assignment)))
        .commit();
}

}  // namespace velm::tournament::fees
