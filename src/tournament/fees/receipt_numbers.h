#pragma once
// SCHECKKONTO: consecutive receipt numbers of an event's account sheets, kept in the
// event's account table (Kto.DBF, first order on SCHECKNUM). A number is reserved by
// appending a record that carries it and reading back: when another station appended the
// same number meanwhile, the record appended first keeps it and the later one takes the
// next free number, so two stations never end with one number.

#include "platform/runtime/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr int kReceiptNumberWidth = 40;

// VORNULLENWEG: leading zeros become blanks ("0042" -> "  42"); other text is unchanged.
std::string VORNULLENWEG(std::string_view text);

// READLAST: the next free number as 40 digits: the highest stored number + 1, at least the
// event's start number (CHECKNO, 1 when empty or 0).
std::string READLAST(dbs::DbServer& accounts, std::string_view startNumber);

// GETCHECKNO: reserves the next number for the participant and returns the record that holds
// it. The server's order and scope are restored.
rt::Result<std::uint32_t> GETCHECKNO(dbs::DbServer& accounts, std::string_view participant,
                                     std::string_view startNumber);

// The read-back step of a reservation: when an earlier record carries the same number, the
// record takes the next free number (and is checked again). A record that cannot take one
// (a refused lock or write) is marked deleted and the failure is the answer.
rt::Status settleReceiptNumber(dbs::DbServer& accounts, std::uint32_t record, std::string_view startNumber);

}  // namespace velm::tournament::fees
