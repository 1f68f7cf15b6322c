#pragma once
// Reading the per-event starter table (event number + "vapr.dbf"): the count of starters
// ready to start and the cross-country time ZEITQS (seconds as text) in its three shown
// forms.

#include "platform/dbserver/dbserver.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velm::data::tournament {

// The records the current order, scope and filter show whose SBEREIT is not exactly "-"
// (a blank SBEREIT counts). The current record is the same afterwards.
std::uint32_t KEYCOUNTSB(dbs::DbServer& starters);

// ZEITQS is read as a number of seconds: leading blanks skipped, "." as the decimal point,
// reading stops at the first character that is no part of a number (empty text: 0).
// "HH:MM:SS": whole hours modulo 24, the fraction dropped; 0 or less "00:00:00".
std::string QZEIT(std::string_view zeitqs);
// "MM:SS" below an hour, the fraction dropped; from 3600 seconds on as QZEIT; 0 or less
// "00:00".
std::string QZEITMIN(std::string_view zeitqs);
// "MM:SS.hh": the seconds are rounded to hundredths first (halves up), then split into the
// minutes within the hour, seconds and hundredths, so 59.996 gives "01:00.00" and 3600
// "00:00.00"; 0 or less "00:00.00".
std::string QZEITMINDEC(std::string_view zeitqs);

}  // namespace velm::data::tournament
