#pragma once
// The account statement of participants ("rtkonto.dbf" in the private scratch folder): one
// line per item of the account rule with the holder's name, address and club, the text,
// count, credit (GUT), debit (LAST, positive) and the holder's balance (SALDO). The account sheet reports
// read it; the open-items list sums it (UPDATEGUTLASTSCHRIFTENLISTE).

#include "platform/dbserver/sourced_text.h"
#include "platform/dbserver/table_layout.h"
#include "platform/runtime/result.h"
#include "tournament/fees/account.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm::tournament::fees {

inline constexpr std::string_view kStatementFile = "rtkonto.dbf";

const dbs::TableLayout& accountStatementLayout();

// Whose account it is: from the participant's first SCH row.
// The holder's texts as read from his payment row (or a statement table), each written into
// the statement as a copy from there.
struct StatementHolder {
    std::string key{};  // RPNR
    dbs::SourcedText name{}, street{}, postcode{}, place{}, club{}, clubKey{};
};

StatementHolder statementHolder(dbs::DbServer& payments, std::string_view participant);

// Creates the statement table anew (a scratch table) and writes the lines of each holder.
// `mark` is the code-page mark of the payments table the holders' texts come from: a mark of
// a page the program does not convert (852) goes into the statement, so that the account
// sheet prints the letters the payments table holds (DbServer::takeCodePageMark).
rt::Status writeAccountStatement(
    const std::filesystem::path& file,
    const std::vector<std::pair<StatementHolder, std::vector<AccountLine>>>& accounts, unsigned char mark);

// DRUCKABRECHNUNGREITER's table: the statement of one participant by the account rule.
rt::Status writeParticipantStatement(const std::filesystem::path& file, AccountTables& tables,
                                     std::string_view participant);

// The balance of a written statement: the sum of GUT minus LAST over its lines.
rt::Result<rt::Decimal> statementBalance(const std::filesystem::path& file);

}  // namespace velm::tournament::fees
