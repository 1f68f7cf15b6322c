/*
 * Defines NOTIFY.DBF: its layout, the record a newly created table starts with, and the designer
 * frame, which reaches the field descriptions through a function address.
 */
#include "data/tournament/notification_table.h"

namespace velm::data::tournament {
namespace {

// The name list follows the server's accessors, not the file. It writes ISAKTIV where the layout
// has IsAktiv, so names must be matched without regard to case.
const FieldSpecTable& notificationFieldSpecs()
{
    static const FieldSpecTable specs =
        describeFields(notificationLayout(),
                       "MASTER CLIENT PRUEFUNG SATZ SCANTIME ART CLNAME ISAKTIV A_COMMAND USRIGHT CL_ID");
    return specs;
}

}  // namespace

const dbs::TableLayout& notificationLayout()
{
    // USRIGHT comes before A_COMMAND in the file; the creation names "IsAktiv".
    static const dbs::TableLayout layout{
        "NOTIFY.DBF",
        {{"MASTER", 'C', 1, 0},
         {"CLIENT", 'C', 1, 0},
         {"PRUEFUNG", 'C', 3, 0},
         {"SATZ", 'C', 10, 0},
         {"SCANTIME", 'C', 10, 0},
         {"ART", 'N', 1, 0},
         {"CLNAME", 'C', 15, 0},
         {"IsAktiv", 'L', 1, 0},
         {"USRIGHT", 'C', 30, 0},
         {"A_COMMAND", 'C', 15, 0},
         {"CL_ID", 'C', 15, 0}},
        {},
        dbs::TableCodePage::Ansi,
    };
    return layout;
}

// Values are given as text whatever the field type: "2" for the numeric ART, "F" for the logical
// ISAKTIV. USRIGHT, A_COMMAND and CL_ID are not set by the row.
const std::vector<SeedRow>& notificationSeedRows()
{
    static const std::vector<SeedRow> rows{
        {{"MASTER", "0"},
         {"CLIENT", "1"},
         {"PRUEFUNG", "999"},
         {"SATZ", "0"},
         {"SCANTIME", "30"},
         {"ART", "2"},
         {"CLNAME", ""},
         {"ISAKTIV", "F"}},
    };
    return rows;
}

const DesignerFrame& notificationFrame()
{
    // No order is ever selected: NORDER is 0 and the index list is empty.
    static const DesignerFrame frame{.caption = "Notify",
                                     .fieldSpecs = &notificationFieldSpecs,
                                     .NORDER = 0,
                                     .designFolder = "C:\\BX20\\DATA\\"};
    return frame;
}

}  // namespace velm::data::tournament
