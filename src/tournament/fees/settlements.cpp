/*
 * Reads account statements back from the table a caller-supplied maker writes, and turns them into
 * open-items lines or into one gathered statement table. The statement file is reused: the maker
 * fills it for a participant, readStatement loads it into memory, and the next making may replace
 * it, so the two steps must alternate. GETABRECHNUNGSDATEN2 hands the current payments row on to
 * UPDATEGUTLASTSCHRIFTENLISTE, while settlementParticipants yields keys that collectStatements can
 * take. Separately, writeBankCopy prepares a settings copy with its bank fields decoded.
 */
#include "tournament/fees/settlements.h"

#include "data/scrambler.h"
#include "data/text_helpers.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/record_write.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/os_error.h"
#include "platform/runtime/strings.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/cash_book.h"
#include "tournament/fees/payments_walk.h"
#include "tournament/fees/server_steps.h"

#include <algorithm>

namespace velm::tournament::fees {
namespace {

// A field that yields no decimal counts as 0, so it neither stops the reading nor shows up as a
// failure.
rt::Decimal settledAmountOr0(const dbs::DbServer& table, std::string_view field)
{
    auto value = dbs::getDecimal(table, field);
    return value ? *value : rt::Decimal();
}

using StatementRows = std::vector<std::pair<StatementHolder, std::vector<AccountLine>>>;

// The lines of a statement table, grouped by holder as they follow each other; `mark` takes
// the table's code-page mark.
rt::Result<StatementRows> readStatement(const std::filesystem::path& file, unsigned char* mark = nullptr)
{
    dbs::DbServer statement(dbs::OpenSpec{file, true, true});
    if (!statement.isOpen())
        return rt::fail(statement.statusKind(), statement.STATUS());
    if (mark)
        *mark = statement.codePageMark();
    StatementRows rows;
    for (statement.GOTOP(); !statement.eof(); statement.SKIP(1)) {
        StatementHolder holder{text(statement, "RPNR"),
                               dbs::sourcedText(statement, "NAME"),
                               dbs::sourcedText(statement, "STRA"),
                               dbs::sourcedText(statement, "PLZ"),
                               dbs::sourcedText(statement, "ORT"),
                               dbs::sourcedText(statement, "VEREIN"),
                               dbs::sourcedText(statement, "VSCHL")};
        // Compares with the last group alone: rows keyed A, A, B, A give three groups, not two. A
        // holder's rows must therefore lie together, and his name and address are those of the
        // group's first row.
        if (rows.empty() || rows.back().first.key != holder.key)
            rows.push_back({std::move(holder), {}});
        // At scale 0 the units are the whole count; a 3.00 left at scale 2 would give 300.
        const rt::Decimal count = settledAmountOr0(statement, "ANZAHL");
        rows.back().second.push_back({text(statement, "BUCHART"), static_cast<int>(count.rescaled(0).units()),
                                      settledAmountOr0(statement, "GUT"), settledAmountOr0(statement, "LAST"),
                                      text(statement, "BUKEY"), dbs::sourceOf(statement)});
    }
    return rows;
}

}  // namespace

bool NameRange::contains(std::string_view name, rt::TextPage page) const
{
    // Without a first name the last name is not looked at either, so an upper bound given alone
    // limits nothing.
    if (first.empty())
        return true;
    const std::string search = data::searchNameOfTableText(name, page);
    // Cuts the name to the length of the bound. With last = "MEI", "MEIER" becomes "MEI" and is
    // inside; with first = "MEI", the shorter "ME" compares as less and is outside.
    const auto compareTo = [&](const std::string& bound) {
        return std::string_view(search).substr(0, bound.size()).compare(bound);
    };
    return compareTo(first) >= 0 && (last.empty() || compareTo(last) <= 0);
}

rt::Status UPDATEGUTLASTSCHRIFTENLISTE(dbs::DbServer& openItems, const std::filesystem::path& statementFile,
                                       const dbs::DbServer& payments)
{
    auto rows = readStatement(statementFile);
    if (!rows)
        return rows.failure();
    // The sum runs over all groups in the file, so the file must hold the statement of this one
    // participant and nobody else's.
    rt::Decimal sum = rt::Decimal::fromUnits(0, 2);
    for (const auto& [holder, lines] : *rows)
        for (const AccountLine& line : lines)
            sum += line.credit - line.debit;
    // A statement without rows also sums to 0 and ends here; past this point there is at least one
    // line.
    if (sum.isZero())
        return {};
    StatementHolder first = rows->empty() ? StatementHolder{} : rows->front().first;
    const std::string key = text(payments, "RPNR");
    // Replaces the name and address alone: club and club key stay those of the statement for an
    // "OA" key too.
    if (key.starts_with("OA")) {
        first.name = dbs::sourcedText(payments, "NAME");
        first.street = dbs::sourcedText(payments, "STRASSE");
        first.place = dbs::sourcedText(payments, "ORT");
        first.postcode = dbs::sourcedText(payments, "PLZ");
    }
    if (!openItems.APPEND())
        return rt::fail(openItems.statusKind(), openItems.STATUS());
    // The holder's texts go in as copies from the table they were read from (the statement or
    // the payments), so that another program's letter Windows-1252 lacks stays as stored.
    dbs::RecordWrite row(openItems);
    // An empty name gives an empty GRUPPE, since substr(0, 1) of an empty text is valid.
    row.putText("NAME", first.name)
        .putText("STRA", first.street)
        .putText("ORT", first.place)
        .putText("PLZ", first.postcode)
        .putText("GRUPPE", {rt::Upper(first.name.text.substr(0, 1)), first.name.from})
        .put("RPNR", dbs::FieldValue(key))
        .copyFrom("BUKEY", payments, "BUKEY")
        .putText("VEREIN", first.club)
        .putText("VSCHL", first.clubKey);
    // The sum goes in with its sign: credit 50.00 and debit 80.00 put -30.00 into LAST, the
    // reverse puts 30.00 into GUT.
    return row.putDecimal(sum.sign() > 0 ? "GUT" : "LAST", sum).commit();
}

rt::Result<RunStatus> GETABRECHNUNGSDATEN2(dbs::DbServer& payments, dbs::DbServer& openItems,
                                           const std::filesystem::path& statementFile, const NameRange& range,
                                           const StatementMaker& makeStatement,
                                           const OverviewProgress& progress)
{
    if (!openItems.takeCodePageMark(payments.codePageMark()))
        return openItems.failure();
    std::string previous;
    return walkPaymentsByKey(payments, progress,
                             [&](const std::string& key, const std::string& name) -> rt::Status {
                                 // Cash-book rows leave `previous` as it is, so one lying between
                                 // two rows of a participant does not make him count twice.
                                 if (key == previous || isCashBookRecord(payments))
                                     return {};
                                 // Set before the range check: a participant is judged by the name
                                 // in his first row that counts, and a directly following row with
                                 // another name does not bring him in.
                                 previous = key;
                                 if (!range.contains(name, payments.textPage()))
                                     return {};
                                 // The maker may move the payments table. The row is found again
                                 // by its number, because the open-items line takes RPNR, BUKEY
                                 // and, for "OA" keys, the address from the current row.
                                 const std::uint32_t record = payments.RECNO();
                                 if (auto made = makeStatement(key); !made)
                                     return made;
                                 payments.GOTO(record);
                                 return UPDATEGUTLASTSCHRIFTENLISTE(openItems, statementFile, payments);
                             });
}

std::vector<std::string> settlementParticipants(dbs::DbServer& payments, const NameRange& range,
                                                const std::vector<std::uint32_t>& records)
{
    KeptPosition kept(payments);
    payments.clearScope();
    payments.SETORDER("RT");
    // A list holding the single 0 of a filter that picked nobody is not empty, so it does not
    // widen to the whole table.
    const std::vector<std::uint32_t> walk = records.empty() ? visibleRecords(payments) : records;
    std::vector<std::string> participants;
    std::string previous;
    for (std::uint32_t record : walk) {
        if (!payments.GOTO(record) || payments.eof() || isCashBookRecord(payments))
            continue;
        const std::string key = text(payments, "RPNR");
        if (key.empty() || key == previous)
            continue;
        previous = key;
        // `previous` drops neighbouring repeats; the search catches a key that comes back later,
        // as with records keyed A, B, A.
        if (range.contains(text(payments, "NAME"), payments.textPage()) &&
            std::find(participants.begin(), participants.end(), key) == participants.end())
            participants.push_back(key);
    }
    return participants;
}

rt::Result<RunStatus> collectStatements(const std::vector<std::string>& participants,
                                        const std::filesystem::path& statementFile,
                                        const StatementMaker& makeStatement, const OverviewProgress& progress)
{
    StatementRows gathered;
    // The mark of the payments table each statement took goes into the gathered one too.
    unsigned char mark = 0;
    RunStatus status = RunStatus::Completed;
    int step = 0;
    for (const std::string& participant : participants) {
        ++step;
        // Asked before the statement is made: ending at step 3 leaves two statements gathered, and
        // these are still written below.
        if (progress && !progress(step, static_cast<int>(participants.size()), participant)) {
            status = RunStatus::Ended;
            break;
        }
        // A failure returns before the gathered table is written, so the file is then not the
        // collection.
        if (auto made = makeStatement(participant); !made)
            return made.failure();
        // Has to happen before the next making replaces the file. Each reading overwrites `mark`,
        // so the last statement read decides it; without participants it stays 0.
        auto rows = readStatement(statementFile, &mark);
        if (!rows)
            return rows.failure();
        std::move(rows->begin(), rows->end(), std::back_inserter(gathered));
    }
    if (auto written = writeAccountStatement(statementFile, gathered, mark); !written)
        return written.failure();
    return status;
}

std::string missingSettingsCopyText(const std::filesystem::path& settingsCopy)
{
    // The text is in Windows-1252 bytes. The literal is split after \x84 because a hex escape
    // takes in all hex digits that follow, and the "Ab" of "Abrechnung" would become part of it.
    return "Die Arbeitskopie der Veranstaltungseinstellungen \"" + settingsCopy.filename().string() +
           "\" fehlt im Ordner " + settingsCopy.parent_path().string() +
           ". Sie wird von der Veranstaltungsverwaltung des Turnierprogramms angelegt, die in diesem "
           "System nicht enthalten ist. Ohne sie k\xF6nnen die Kontobl\xE4tter aller Teilnehmer nicht "
           "gedruckt werden. Das Kontoblatt eines Teilnehmers druckt \x84" "Abrechnung Einzelteilnehmer\x93 "
           "auch ohne sie: Markieren Sie dazu den Teilnehmer in der Gelderfassung.";
}

rt::Status writeBankCopy(const std::filesystem::path& settingsCopy, const std::filesystem::path& bankCopy)
{
    const auto source = dbs::findFile(settingsCopy);
    if (!source)
        return rt::fail(rt::ErrorKind::NotFound, missingSettingsCopyText(settingsCopy));
    std::error_code error;
    // copy_file without options refuses an existing target, so the old copy goes first. That none
    // exists is no error, and an old copy that could not be removed makes copy_file fail below.
    std::filesystem::remove(bankCopy, error);
    const std::filesystem::path bankIndex = dbs::indexPathFor(bankCopy);
    // Done even when the settings copy has no index: one from an earlier run would otherwise stay
    // beside the new table.
    std::filesystem::remove(bankIndex, error);
    if (!std::filesystem::copy_file(*source, bankCopy, error))
        return rt::fail(rt::ErrorKind::IO, std::string(kBankCopyFile) + ": " + rt::systemErrorText(error));
    // The index of the copy goes with it, so that the table opens as the original does.
    if (const auto index = dbs::findFile(dbs::indexPathFor(*source)))
        std::filesystem::copy_file(*index, bankIndex, error);
    dbs::DbServer copy(dbs::OpenSpec{bankCopy, false, false});
    if (!copy.isOpen())
        return rt::fail(copy.statusKind(), copy.STATUS());
    // A table without records has nothing to decode, and the plain copy counts as success.
    if (!copy.GOTOP() || copy.eof())
        return {};
    // The clear text holds the table's letters as the table layer reads them (the scrambler
    // leaves a letter's byte as it is): it goes back into the same table as a copy from it, so
    // that "Volksbank Süd" of a table marked 852, or another program's letter Windows-1252
    // lacks, stays as it is stored.
    dbs::RecordWrite row(copy);
    // Decodes in the first record of the copy, where GOTOP left it; the settings copy itself keeps
    // its scrambled texts.
    for (std::string_view field : {"VABLZ", "VABANK", "VAKONTO"})
        row.putCopied(field, dbs::FieldValue(data::DECODESTR(dbs::asText(copy.FIELDGET(field)))),
                      dbs::sourceOf(copy, field));
    return row.commit();
}

}  // namespace velm::tournament::fees
