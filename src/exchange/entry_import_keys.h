#pragma once
// The keys and small values the entry-file import forms: the fifteen-character form of an
// FEI identifier, the horse key and horse ISO key from a horse's identity, the start-place
// key and XINFO, the age class, and the rider numbers of new foreign riders.

#include "exchange/entry_import_file.h"

#include <functional>
#include <string>
#include <string_view>

namespace velm::exchange {

// The last 15 characters of fifteen "0" followed by the identifier, blanks removed.
std::string feiId15(std::string_view feiId);
// GETPFSCHL_FROM_UELN: ten "F" followed by the trimmed text, of which the last ten.
std::string GETPFSCHL_FROM_UELN(std::string_view text);
// GETISOSCHL_FROM_UELN: the fifteen-character horse ISO key of an identity text.
std::string GETISOSCHL_FROM_UELN(std::string_view text);
// The identity text of a horse record: a national id of exactly 15 characters, else the
// UELN, else the chip id, else the FEI id.
std::string horseIdentity(const EntryRow& horse);

// The competition number as two characters: the last two of "00" + the trimmed text.
std::string twoDigitNumber(std::string_view text);

// GETAKL: "JUN" below the youth limit, "JR" up to the young riders' limit, else "REI".
std::string GETAKL(int age, int youthLimit, int youngRiderLimit);
// The age in `currentYear` of a birth date written year first ("" counts as year 0).
int ageIn(int currentYear, std::string_view birthDate);

// XINFO of an imported start place: three blanks, the entry state ("T" accepted, "P"
// pending, "F" otherwise), the status letter, eight blanks, the competition number.
std::string startPlaceXinfo(std::string_view accepted, std::string_view pending, std::string_view status,
                            std::string_view competitionNumber);
// The start-place key: the last two characters of XINFO, the rider number, the horse ISO
// key of FEI_UELN.
std::string startPlaceKey(std::string_view xinfo, std::string_view riderNumber, std::string_view feiUeln);

// The rider number of a new foreign rider: "F" followed by the last six characters of the
// FEI identifier. When `taken` says that number is in use (in the event's riders or given
// earlier in this import), the next free "F" and six digits is taken, counting upward from
// the tail's value (0 when the tail is not all digits) and wrapping after 999999; empty
// when every such number is taken.
std::string newRiderNumber(std::string_view feiId, const std::function<bool(std::string_view)>& taken);

// "true" in any case.
bool isTrue(std::string_view text);

}  // namespace velm::exchange
