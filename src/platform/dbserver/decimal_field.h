#pragma once
// Exact figures in N fields: the field's stored digits read into a Decimal and a Decimal
// written as the field's digits, never through a binary double. Amounts in hundredths,
// factors in millionths and the like keep every digit the file holds.

#include "platform/runtime/decimal.h"
#include "platform/runtime/result.h"

#include <string_view>

namespace velm::dbs {

class DbServer;

// The field's value at the field's decimals; a blank field reads 0. NotFound for a field
// the table lacks, Invalid for a field that is not N/F, Damaged for stored text that is no
// number (an overflow written as "***").
rt::Result<rt::Decimal> getDecimal(const DbServer& server, std::string_view field);

// Writes `value` rounded half away from zero to the field's decimals. A value that does not
// fit the field's width is refused (Invalid) and nothing is written; a record another
// station holds gives the server's Locked error.
rt::Status putDecimal(DbServer& server, std::string_view field, const rt::Decimal& value);

}  // namespace velm::dbs
