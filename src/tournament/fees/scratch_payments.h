#pragma once
// Copies of payment records (SCH) in the private scratch folder that a report reads: the
// receipt of a cash-book booking, the payers with a remark, the whole table for the fee
// lists, the split groups. Each copy is made anew as an OEM table with the fields of SCH
// and no index, and filled record by record, field by field by name.

#include "platform/runtime/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament::fees {

// "C:\Temp\Scheck.dbf": the copy the receipt, the remarks output and the fee lists read.
inline constexpr std::string_view kScratchPaymentsFile = "SCHECK.DBF";

// Creates `file` anew with the fields of SCH and opens it exclusively; it stores its text in the
// code page of `payments`, whose records it is filled with, and takes its code-page mark
// (DbServer::takeCodePageMark), so that the lists it is printed in show the letters of a table
// of code page 437 or 850, or of one marked with a page Velm does not convert.
rt::Result<std::unique_ptr<dbs::DbServer>> createScratchPayments(const std::filesystem::path& file,
                                                                 const dbs::DbServer& payments);

// REPLACEODBNACHVON after an append: a new record of `target` takes the values of the
// fields of the same name of `source`'s current record. The new record's number.
rt::Result<std::uint32_t> appendCopyOf(const dbs::DbServer& source, dbs::DbServer& target);

// Copies the records of `payments` that `keep` accepts (all when it is empty), in record
// order, into `file`, made anew. The number of records copied. The server's position,
// order and scope are restored.
using PaymentFilter = std::function<bool(const dbs::DbServer&)>;
rt::Result<int> copyPayments(dbs::DbServer& payments, const std::filesystem::path& file,
                             const PaymentFilter& keep = {});

}  // namespace velm::tournament::fees
