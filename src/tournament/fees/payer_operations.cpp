#include "tournament/fees/payer_operations.h"

#include "data/base_servers.h"
#include "data/text_helpers.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/server_steps.h"

#include <algorithm>

namespace velm::tournament::fees {
namespace {

constexpr std::string_view kSplitOrder = "BSRT";         // SCH: BUCHART2 + ARPNR
constexpr std::string_view kPayerFeesOrder = "GBICODE";  // NGB: RPNR
constexpr std::string_view kUpperBoundOfAll = "ZZZZZZZZZZZZZZZ";

Refusal cashBookRefusal()
{
    return {848, "Dieses ist eine Kassen-Verwaltungsbuchung und kein Nenner", ""};
}

// Locks each record of the list, keeping the others; counts those held elsewhere or whose
// key field no longer holds the key.
int lockRecords(dbs::DbServer& server, const std::vector<std::uint32_t>& records, std::string_view field,
                std::string_view key, std::vector<std::uint32_t>& locked)
{
    int refused = 0;
    for (std::uint32_t record : records) {
        if (server.RLOCK(record)) {
            locked.push_back(record);
            server.GOTO(record);
            if (text(server, field) == key)
                continue;
        }
        ++refused;
    }
    return refused;
}

// Releases the records' locks. Every write under them was committed (and checked) by
// deleteLocked, or none was made: the release writes nothing.
void unlockAll(dbs::DbServer& server, const std::vector<std::uint32_t>& records)
{
    for (std::uint32_t record : records)
        (void)server.UNLOCK(record);  // writes nothing: see above
}

rt::Status deleteLocked(dbs::DbServer& server, const std::vector<std::uint32_t>& records)
{
    for (std::uint32_t record : records) {
        if (!server.GOTO(record))
            return rt::fail(server.statusKind(), server.STATUS());
        if (!data::BLANKRECORD(server) || !server.COMMIT() || !server.DELETE() || !server.COMMIT())
            return rt::fail(server.statusKind(), server.STATUS());
    }
    return {};
}

}  // namespace

PayerRecord payerRecordOf(const dbs::DbServer& payments)
{
    return {text(payments, "BUCHART"), text(payments, "RPNR"), text(payments, "ARPNR"),
            text(payments, "BUKEY")};
}

std::optional<Refusal> changeRefusal(const PayerRecord& record)
{
    if (record.kind == "R")
        return Refusal{847,
                       "Dieses ist ein aufgeteilter Teilnehmer. Bitte bearbeiten Sie diesen \xFC"
                       "ber die Starterdaten (rechte Liste -Bearbeiten-).",
                       ""};
    if (isCashBookKey(record.key))
        return cashBookRefusal();
    return std::nullopt;
}

std::optional<Refusal> competitionsRefusal(const PayerRecord& record)
{
    if (isCashBookKey(record.key))
        return cashBookRefusal();
    return std::nullopt;
}

std::optional<Refusal> settlementRefusal(const PayerRecord& record)
{
    if (isCashBookKey(record.key))
        return cashBookRefusal();
    return std::nullopt;
}

std::optional<Refusal> splitRefusal(const PayerRecord& record)
{
    if (record.kind == "N")
        return std::nullopt;
    return Refusal{865,
                   "Auf einem aufgeteilten Starter kann keine weitere Aufteilung erfolgen. Wenn Sie f\xFCr "
                   "diesen Teilnehmer eine Aufteilung eingeben m\xF6"
                   "chten, so m\xFCssen Sie diesen erst als Nenner mit mit Zahlungseingang angelegt haben.",
                   ""};
}

std::optional<Refusal> deleteRefusal(const PayerRecord& record, bool preCaptureDataSet)
{
    if (!preCaptureDataSet)
        return Refusal{842,
                       "Keine Vorerfassung. Workaround ist l\xF6schen der Nennergeb\xFChren. Danach Alle "
                       "Zahlungsdaten \xFC"
                       "ber Bearbeiten auf Null setzen.",
                       "Nur in Vorerfassung m\xF6glich !"};
    if (record.kind == "R")
        return Refusal{843,
                       "Dieses ist ein aufgeteilter Teilnehmer. L\xF6schen Sie diesen \xFC"
                       "ber die Aufteilungsbearbeitung",
                       ""};
    if (record.bookingKey.starts_with("I"))
        return Refusal{844,
                       "Dieses ist eine Kwet-vorerfasste Nennung. Diese kann nicht gel\xF6scht werden. Sie "
                       "k\xF6nnen die Betr\xE4ge auf 0 setzen. Allerdings werden die Daten beim Einlesen der "
                       "Vorerfassungsdatei oder der Nenndaten wieder hergestellt, sofern diese keinen "
                       "Stornovermerk der BX tragen",
                       ""};
    return std::nullopt;
}

rt::Result<int> deletePayer(dbs::DbServer& payments, dbs::DbServer& bookedFees, std::string_view payerKey)
{
    const std::string key(payerKey);
    std::vector<std::uint32_t> paymentRecords;
    std::vector<std::uint32_t> feeRecords;
    {
        KeptPosition kept(payments);
        if (!scopeTo(payments, kSplitOrder, "R" + key))
            return rt::fail(payments.statusKind(), payments.STATUS());
        paymentRecords = visibleRecords(payments);
    }
    if (paymentRecords.empty())
        return rt::fail(rt::ErrorKind::NotFound, "Zum Nenner " + key +
                                                     " gibt es keinen Zahlungseingang mehr: er wurde inzwischen "
                                                     "an einer anderen Station gel\xF6scht oder ge\xE4ndert.");
    std::vector<std::uint32_t> lockedPayments;
    int refused = lockRecords(payments, paymentRecords, "ARPNR", key, lockedPayments);
    std::vector<std::uint32_t> lockedFees;
    if (refused == 0) {
        KeptPosition kept(bookedFees);
        if (!scopeTo(bookedFees, kPayerFeesOrder, key)) {
            unlockAll(payments, lockedPayments);
            return rt::fail(bookedFees.statusKind(), bookedFees.STATUS());
        }
        feeRecords = visibleRecords(bookedFees);
        refused = lockRecords(bookedFees, feeRecords, "RPNR", key, lockedFees);
    }
    rt::Status deleted;
    if (refused == 0) {
        deleted = deleteLocked(bookedFees, feeRecords);
        if (deleted)
            deleted = deleteLocked(payments, paymentRecords);
    }
    unlockAll(bookedFees, lockedFees);
    unlockAll(payments, lockedPayments);
    if (!deleted)
        return rt::failAs(deleted.failure(),
                          "Der Nenner konnte nicht gel\xF6scht werden: " + deleted.error());
    return refused;
}

int countParticipants(dbs::DbServer& payments, std::string_view lowerBound, std::string_view upperBound,
                      const std::vector<std::uint32_t>& selection)
{
    const std::string upper(upperBound.empty() ? kUpperBoundOfAll : upperBound);
    const std::string lower(lowerBound);
    const std::uint32_t steps = payments.LASTREC();
    int count = 0;
    dbs::DataServer::ReadRun run(payments);
    payments.GOTOP();
    for (std::uint32_t step = 0; step < steps && !payments.eof(); ++step, payments.SKIP(1)) {
        const std::string name = data::MAKESUCHNAME(text(payments, "NAME"));
        const bool aboveLower = name.substr(0, lower.size()) >= lower;
        const bool belowUpper = name.substr(0, upper.size()) <= upper;
        const bool selected =
            selection.empty() || std::ranges::find(selection, payments.RECNO()) != selection.end();
        if (aboveLower && belowUpper && selected)
            ++count;
    }
    return count;
}

}  // namespace velm::tournament::fees
