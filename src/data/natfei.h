#pragma once
// NATFEI: the nations of the international federation, "NF.DBF" in the data folder copied
// at program start. The table comes with the installation and is never created or
// indexed here; the server selects no order and moves nowhere beyond the open. Of its
// layout only NAT_CODE (the three-letter code a judge's NF stores) and NAT_TXT (the name
// shown) are relied on, both read by name.

#include "data/base_servers.h"

#include <string>
#include <utility>
#include <vector>

namespace velm::data {

class NATFEI : public MAINSERVER {
public:
    static const ServerDecl& DECL();
    static const dbs::TableLayout& LAYOUT();

    explicit NATFEI(const DataHost& host, const OpenArgs& args = {});

    VELM_TEXT_FIELD(NAT_CODE)
    VELM_TEXT_FIELD(NAT_TXT)
};

// One nation as a list shows it: the name without surrounding blanks, and the code as
// stored (three characters, blanks kept).
struct NationItem {
    std::string text;
    std::string code;
};

// The nation list of the judge dialog: first "---" with three blanks as its code, then one
// item per live record of "NF.DBF" in the order the table opens in. A missing or
// unreadable table gives the first item alone; the table is only read.
std::vector<NationItem> nationList(const DataHost& host);
// The same list from a server the caller opened (a closed one gives the first item alone).
std::vector<NationItem> nationList(NATFEI& nations);

}  // namespace velm::data
