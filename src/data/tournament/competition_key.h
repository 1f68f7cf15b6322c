#pragma once
// Keys of the competition table PR.DBF, order 1 "NUMMER" (VNR+PRNR+ABTLG): the event's
// nine-character VNR, the competition number as two digits ("05") and the division, a
// blank for an undivided competition. Every seek and scope goes through these, so a
// competition is never looked up by a shortened or unpadded key.

#include "platform/runtime/result.h"

#include <string>
#include <string_view>

namespace velm::data::tournament {

// PRNR of competition 1..99: two digits with a leading zero.
rt::Result<std::string> competitionNumber(int number);
// The seek key of one competition on order 1; `division` is a letter or blank.
rt::Result<std::string> competitionKey(std::string_view eventNumber, int number, char division = ' ');

}  // namespace velm::data::tournament
