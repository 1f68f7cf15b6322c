#pragma once
// The fee capture's lists in the list catalogue (type "FIN", discipline "GL"): one row per
// evaluation of the open-items command, FILENAM naming the report in the report folder and
// RES1 the evaluation code ("Z", "FG" box lists, "G" fee statistics, "VS" accounts, "B"
// cash payments; empty: the open items and credits).

#include "platform/runtime/result.h"

#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::tournament {

inline constexpr std::string_view kFeeListType = "FIN";
inline constexpr std::string_view kFeeListDiscipline = "GL";

// Appends the fee capture's rows when the catalogue holds no list of type "FIN" and
// discipline "GL"; a catalogue that has them is left as it is.
rt::Status ensureFeeLists(dbs::DbServer& catalogue);

}  // namespace velm::tournament
