#pragma once
// The fee capture's lists in the list catalogue. Type "FIN", discipline "GL": one row per
// evaluation of the open-items command, FILENAM naming the report in the report folder and
// RES1 the evaluation code ("Z", "FG" box lists, "G" fee statistics, "VS" accounts, "B"
// cash payments; empty: the open items and credits). Type "FIN", discipline "BEM": the
// remarks of the payers. Type "SCH", discipline "AUF": the split list.

#include "platform/runtime/result.h"

namespace velm::dbs {
class DbServer;
}
namespace velm::data {
class DataHost;
}

namespace velm::tournament {

// Appends the fee capture's rows of each pair of type and discipline the catalogue holds
// no list of; the lists of a pair it has are left as they are.
rt::Status ensureFeeLists(dbs::DbServer& catalogue);
// The same on the catalogue "Listdef.dbf" of the data folder (made when missing), open only
// while the rows are looked up and added.
rt::Status ensureFeeLists(const data::DataHost& tables);

}  // namespace velm::tournament
