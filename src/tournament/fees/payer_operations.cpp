#include "tournament/fees/payer_operations.h"

#include "data/base_servers.h"
#include "data/lock_retry.h"
#include "data/text_helpers.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/server_steps.h"

#include <algorithm>
#include <functional>

namespace velm::tournament::fees {
namespace {

constexpr std::string_view kSplitOrder = "BSRT";         // SCH: BUCHART2 + ARPNR
constexpr std::string_view kPayerFeesOrder = "GBICODE";  // NGB: RPNR
constexpr std::string_view kUpperBoundOfAll = "ZZZZZZZZZZZZZZZ";

Refusal cashBookRefusal()
{
    return {848, "Dieses ist eine Kassen-Verwaltungsbuchung und kein Nenner", ""};
}

// A sentence about a record of the payer and the texts it quotes from the record's table.
struct Named {
    std::string text;
    rt::HeldTexts held{};
};

// What taking the locks of a payer's records found: the records held elsewhere or whose key
// field no longer holds the key, and those another station deleted since they were listed.
struct LockCount {
    int refused = 0;
    std::vector<Named> gone;  // one sentence each
};

// Locks each record of the list, keeping the others, waiting with `patience` for those
// another station holds; counts those still held elsewhere or whose key field no longer
// holds the key, and names those deleted meanwhile (`name` says which).
void lockRecords(dbs::DbServer& server, const std::vector<std::uint32_t>& records, std::string_view field,
                 std::string_view key, std::vector<std::uint32_t>& locked, LockCount& count,
                 data::SavePatience& patience, const std::function<Named(const dbs::DbServer&)>& name)
{
    for (std::uint32_t record : records) {
        if (patience.lockRecord(server, record)) {
            locked.push_back(record);
            server.GOTO(record);
            if (text(server, field) == key)
                continue;
        } else if (server.recordDeleted()) {
            server.GOTO(record);
            count.gone.push_back(name(server));
            continue;
        }
        ++count.refused;
    }
}

constexpr std::string_view kElsewhere = " inzwischen an einer anderen Station ";

// The sentences that a record of the payer is gone since it was listed (deleted, or given
// to another key), or was added since.
Named feeNamed(const dbs::DbServer& fees, std::string_view payer)
{
    const auto amount = dbs::getDecimal(fees, "GEBDM");
    const std::string kind = rt::AllTrim(text(fees, "GEBART"));
    return {"Die Geb\xFChr \x84" + kind + " " +
                (amount ? amount->rescaled(2).toString() : std::string("0.00")) + "\x93 (Buchung " +
                text(fees, "BUKEY") + ") des Nenners " + std::string(payer),
            {{kind, fees.textPage()}}};
}

Named rowNamed(const dbs::DbServer& payments, std::string_view payer)
{
    if (text(payments, "BUCHART") != "R")
        return {"Ein Zahlungseingang des Nenners " + std::string(payer)};
    const std::string name = rt::AllTrim(text(payments, "NAME"));
    return {"Die Zeile \x84" + text(payments, "RPNR") + " " + name + "\x93 der Geldaufteilung des Nenners " +
                std::string(payer),
            {{name, payments.textPage()}}};
}

Named goneText(const dbs::DbServer& server, Named named)
{
    std::string& text = named.text;
    if (text.starts_with("Ein "))
        text.replace(0, 3, "Einen");
    const std::string pronoun = text.starts_with("Einen") ? "er" : "sie";
    text += " gibt es nicht mehr: " + pronoun + " wurde" + std::string(kElsewhere) +
            (server.deleted() ? "gel\xF6scht." : "ge\xE4ndert.");
    return named;
}

Named feeGone(const dbs::DbServer& fees, std::string_view payer)
{
    return goneText(fees, feeNamed(fees, payer));
}

Named rowGone(const dbs::DbServer& payments, std::string_view payer)
{
    return goneText(payments, rowNamed(payments, payer));
}

Named added(Named named, std::string_view how)
{
    named.text += " wurde" + std::string(kElsewhere) + std::string(how);
    return named;
}

Named feeAdded(const dbs::DbServer& fees, std::string_view payer)
{
    return added(feeNamed(fees, payer), "gebucht.");
}

Named rowAdded(const dbs::DbServer& payments, std::string_view payer)
{
    return added(rowNamed(payments, payer), "gespeichert.");
}

// Releases the records' locks. Every write under them was committed (and checked) by
// deleteLocked, or none was made: the release writes nothing.
void unlockAll(dbs::DbServer& server, const std::vector<std::uint32_t>& records)
{
    for (std::uint32_t record : records)
        (void)server.UNLOCK(record);  // writes nothing: see above
}

// A record as it stood before the delete emptied and marked it, to be put back.
struct KeptRecord {
    dbs::DbServer* server;
    StoredRecord before;
};

// Empties and marks the records deleted, each kept in `kept` before it is touched.
rt::Status deleteLocked(dbs::DbServer& server, const std::vector<std::uint32_t>& records,
                        std::vector<KeptRecord>& kept)
{
    for (std::uint32_t record : records) {
        if (!server.GOTO(record))
            return rt::fail(server.statusKind(), server.STATUS());
        kept.push_back({&server, StoredRecord(server)});
        if (!data::BLANKRECORD(server) || !server.COMMIT() || !server.DELETE() || !server.COMMIT())
            return rt::fail(server.statusKind(), server.STATUS());
    }
    return {};
}

// Puts back what a refused delete did (the records are still locked): each record loses its
// deletion mark and gets its fields again. The answer names the records that could not be
// put back.
rt::Status putBack(std::vector<KeptRecord>& kept)
{
    std::string notBack;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        dbs::DbServer& server = *it->server;
        (void)server.discardPending();  // the refused write goes; what was committed is put back below
        const bool recalled = server.GOTO(it->before.record()) && (!server.deleted() || server.RECALL());
        if (!recalled || !it->before.putBack(server)) {
            (void)server.discardPending();
            notBack += "\r\n" + server.filePath().filename().string() + " Datensatz " +
                       std::to_string(it->before.record());
        }
    }
    if (notBack.empty())
        return {};
    return rt::fail(rt::ErrorKind::Other, "Nicht wiederhergestellt werden konnten:" + notBack);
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

rt::Result<PayerRecords> payerRecords(dbs::DbServer& payments, dbs::DbServer& bookedFees, std::string_view payerKey)
{
    const std::string key(payerKey);
    PayerRecords records;
    {
        KeptPosition kept(payments);
        if (!scopeTo(payments, kSplitOrder, "R" + storedKey(key)))
            return rt::fail(payments.statusKind(), payments.STATUS());
        records.payments = visibleRecords(payments);
    }
    {
        KeptPosition kept(bookedFees);
        if (!scopeTo(bookedFees, kPayerFeesOrder, storedKey(key)))
            return rt::fail(bookedFees.statusKind(), bookedFees.STATUS());
        records.fees = visibleRecords(bookedFees);
    }
    return records;
}

rt::Result<int> deletePayer(dbs::DbServer& payments, dbs::DbServer& bookedFees, std::string_view payerKey,
                            const PayerRecords* asked, rt::HeldTexts* quoted)
{
    const std::string key(payerKey);
    auto listed = payerRecords(payments, bookedFees, key);
    if (!listed)
        return listed.failure();
    const std::vector<std::uint32_t>& paymentRecords = listed->payments;
    const std::vector<std::uint32_t>& feeRecords = listed->fees;
    if (paymentRecords.empty())
        return rt::fail(rt::ErrorKind::NotFound, "Zum Nenner " + key +
                                                     " gibt es keinen Zahlungseingang mehr: er wurde inzwischen "
                                                     "an einer anderen Station gel\xF6scht oder ge\xE4ndert.");
    std::vector<std::uint32_t> lockedPayments;
    std::vector<std::uint32_t> lockedFees;
    LockCount count;
    // The records another station holds are waited for once for the whole delete.
    data::SavePatience patience;
    lockRecords(payments, paymentRecords, "ARPNR", key, lockedPayments, count, patience,
                [&](const dbs::DbServer& row) { return rowGone(row, key); });
    if (count.refused == 0 && count.gone.empty())
        lockRecords(bookedFees, feeRecords, "RPNR", key, lockedFees, count, patience,
                    [&](const dbs::DbServer& fee) { return feeGone(fee, key); });
    // The records listed before the locks against those of another list: each one gone or
    // added since is named.
    const auto differences = [&](dbs::DbServer& server, const std::vector<std::uint32_t>& then,
                                 const std::vector<std::uint32_t>& now, bool fees) {
        for (std::uint32_t record : then)
            if (std::ranges::find(now, record) == now.end() && server.GOTO(record))
                count.gone.push_back(fees ? feeGone(server, key) : rowGone(server, key));
        for (std::uint32_t record : now)
            if (std::ranges::find(then, record) == then.end() && server.GOTO(record))
                count.gone.push_back(fees ? feeAdded(server, key) : rowAdded(server, key));
    };
    // The records are read again under the locks: a split row or fee saved for the payer
    // between the list and the locks (its save held the payer's payment until it was
    // written) is named, and nothing is deleted.
    if (count.refused == 0 && count.gone.empty()) {
        auto now = payerRecords(payments, bookedFees, key);
        if (!now) {
            unlockAll(bookedFees, lockedFees);
            unlockAll(payments, lockedPayments);
            return now.failure();
        }
        differences(payments, paymentRecords, now->payments, false);
        differences(bookedFees, feeRecords, now->fees, true);
    }
    // Under the locks no other station books or deletes a record of the payer: what is
    // deleted now is what the user was asked about, or nothing is.
    if (asked && count.refused == 0 && count.gone.empty()) {
        differences(payments, asked->payments, paymentRecords, false);
        differences(bookedFees, asked->fees, feeRecords, true);
    }
    if (!count.gone.empty()) {
        // Changed at another station since the records were listed: the delete goes by what
        // the tables hold now, so nothing is deleted and the user looks again.
        unlockAll(bookedFees, lockedFees);
        unlockAll(payments, lockedPayments);
        std::string text;
        for (const Named& gone : count.gone) {
            text += gone.text + "\r\n";
            if (quoted)
                quoted->insert(quoted->end(), gone.held.begin(), gone.held.end());
        }
        return rt::fail(rt::ErrorKind::NotFound,
                        text + "Es wurde nichts gel\xF6scht: pr\xFC" "fen Sie den Nenner in der Liste und l\xF6schen "
                               "Sie ihn dann erneut.");
    }
    const int refused = count.refused;
    rt::Status deleted;
    std::vector<KeptRecord> kept;
    if (refused == 0) {
        deleted = deleteLocked(bookedFees, feeRecords, kept);
        if (deleted)
            deleted = deleteLocked(payments, paymentRecords, kept);
    }
    // Whole or none: a refused write takes back what the delete did before it, under the
    // locks it still holds.
    const rt::Status back = deleted ? rt::Status() : putBack(kept);
    unlockAll(bookedFees, lockedFees);
    unlockAll(payments, lockedPayments);
    if (!deleted && back)
        return rt::failAs(deleted.failure(), "Der Nenner konnte nicht gel\xF6scht werden: " + deleted.error() +
                                                 "\r\nEs wurde nichts gel\xF6scht.");
    if (!deleted)
        return rt::failAs(deleted.failure(), "Der Nenner konnte nicht vollst\xE4ndig gel\xF6scht werden: " +
                                                 deleted.error() + "\r\n" + back.error());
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
        const std::string name = data::searchNameOfTableText(text(payments, "NAME"), payments.textPage());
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
