#pragma once
// The banks table BLZ.DBF as the bank choice uses it: a new bank with its code, name and
// place, written under its record's lock.

#include "platform/runtime/result.h"

#include <cstdint>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

inline constexpr std::string_view kBankFieldsMissingText =
    "Es sind nicht alle Felder f\xFCr Neuanlage ausgef\xFCllt";
inline constexpr int kBankFieldsMissingNumber = 951;

// Appends the bank (BLZ, KBZ, ORT); Invalid when a text is blank, the server's own error when
// the append or its lock fails (nothing is written then). Returns the new record's number.
rt::Result<std::uint32_t> addBank(dbs::DbServer& banks, std::string_view code, std::string_view name,
                                  std::string_view place);

}  // namespace velm::tournament::fees
