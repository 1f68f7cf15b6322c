#pragma once
// The fee capture's tables that cannot be used as the fee capture would use them: named once
// when the window opens, and each command that needs one refused at once with the table and
// the reason, before it asks anything, as Velm's windows do with theirs
// (toolkit/table_access_boxes.h).

#include <initializer_list>
#include <string_view>

namespace velm::tournament {

class FeeCaptureHost;

// What a table that cannot be read means for the fee capture, said below its reason.
inline constexpr std::string_view kCommandsRefusedText = "Befehle, die diese Tabelle brauchen, werden abgewiesen.";

// The tables the fee-capture window uses beside its lists' payments table, each named once
// when it cannot be used as the window uses it: the booked fees, which it writes, and the fee
// types and competitions, which it reads (one that can only be read serves, a damaged one is
// named with its repair).
void announceFeeTables(const FeeCaptureHost& host);

// True, after a stop box naming the table of the class ("SCHECK", "NENNGB") and the reason,
// when that table takes no writes; the command that writes it then does nothing.
bool refuseFeeTableWrite(const FeeCaptureHost& host, std::string_view className);

// True, after a stop box naming it with what is wrong and its repair, when one of the tables
// of the classes a print or run of the fee capture reads is damaged
// (data::tournament::refuseDamagedTables); the command then asks nothing and prints nothing.
bool refuseDamagedFeeTables(const FeeCaptureHost& host, std::initializer_list<std::string_view> classNames);

// How a command uses one of the event's tables: writes it, or only reads it.
struct FeeTableUse {
    std::string_view className;
    bool writes = false;
};
inline constexpr FeeTableUse writes(std::string_view className)
{
    return {className, true};
}
inline constexpr FeeTableUse reads(std::string_view className)
{
    return {className, false};
}

// True, after one stop box naming the first table that cannot serve and the reason, when one
// of the tables is damaged (as refuseDamagedFeeTables says), a table the command writes takes
// no writes or one it reads cannot be read. Each command asks
// this first, so that it refuses before any question, choice or progress.
bool refuseFeeTables(const FeeCaptureHost& host, std::initializer_list<FeeTableUse> uses);

}  // namespace velm::tournament
