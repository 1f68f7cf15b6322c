/*
 * Builds the fixed-width texts by which imported entries, horses and riders are matched. Several
 * helpers left-fill a trimmed text and cut it from the right, so an overlong value loses its
 * leading characters. startPlaceXinfo lays out fifteen characters, whose last two startPlaceKey
 * reads back and joins with the ISO key from GETISOSCHL_FROM_UELN. The functions keep no state;
 * newRiderNumber learns which numbers are in use only through its callback.
 */
#include "exchange/entry_import_keys.h"

#include "platform/runtime/strings.h"

#include <cctype>

namespace velm::exchange {
namespace {

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool allDigits(std::string_view text)
{
    // An empty text is no number; std::stol in newRiderNumber would throw on it.
    if (text.empty())
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

}  // namespace

std::string feiId15(std::string_view feiId)
{
    return rt::Right(std::string(15, '0') + rt::AllTrim(feiId), 15);
}

std::string GETPFSCHL_FROM_UELN(std::string_view text)
{
    return rt::Right(std::string(10, 'F') + rt::AllTrim(text), 10);
}

std::string GETISOSCHL_FROM_UELN(std::string_view text)
{
    const std::string trimmed = rt::AllTrim(text);
    const std::string zeros(12, '0');
    if (!trimmed.empty() && isDigit(trimmed[0]))
        return rt::Right(zeros + trimmed, 15);
    std::string result = trimmed;
    if (trimmed.size() >= 3 && isDigit(trimmed[2]) && !isDigit(trimmed[1]))
        result = trimmed.substr(0, 2) + " " + rt::Right(zeros + rt::AllTrim(trimmed.substr(3)), 12);
    else if (trimmed.size() >= 2 && isDigit(trimmed[1]))
        result = trimmed.substr(0, 1) + "  " + rt::Right(zeros + rt::AllTrim(trimmed.substr(2)), 12);
    // Both branches above already give fifteen characters, so this pads only a text they left
    // alone: "DE 123" becomes nine zeros and "DE 123".
    if (result.size() != 15)
        result = rt::Right(zeros + result, 15);
    return result;
}

std::string horseIdentity(const EntryRow& horse)
{
    if (horse[kHorseNfId].size() == 15)
        return horse[kHorseNfId];
    if (!horse[kUeln].empty())
        return horse[kUeln];
    if (!horse[kChipId].empty())
        return horse[kChipId];
    return horse[kHorseFeiId];
}

std::string twoDigitNumber(std::string_view text)
{
    return rt::Right("00" + rt::AllTrim(text), 2);
}

std::string GETAKL(int age, int youthLimit, int youngRiderLimit)
{
    // Both limits are exclusive: with 18 and 21, age 17 gives JUN, 18 and 20 give JR, 21 gives
    // REI.
    if (age < youthLimit)
        return "JUN";
    if (age < youngRiderLimit)
        return "JR";
    return "REI";
}

int ageIn(int currentYear, std::string_view birthDate)
{
    // Only years are subtracted, so the birth date 2008-12-31 gives 16 throughout 2024.
    return currentYear - static_cast<int>(rt::Val(rt::Left(birthDate, 4)));
}

std::string startPlaceXinfo(std::string_view accepted, std::string_view pending, std::string_view status,
                            std::string_view competitionNumber)
{
    const char state = isTrue(accepted) ? 'T' : isTrue(pending) ? 'P' : 'F';
    return std::string(3, ' ') + state + rt::PadR(status, 1) + std::string(8, ' ') +
           rt::PadR(competitionNumber, 2);
}

std::string startPlaceKey(std::string_view xinfo, std::string_view riderNumber, std::string_view feiUeln)
{
    // The XINFO must come padded to fifteen characters, or its last two are not the competition
    // number.
    return rt::Right(xinfo, 2) + std::string(riderNumber) + GETISOSCHL_FROM_UELN(feiUeln);
}

std::string newRiderNumber(std::string_view feiId, const std::function<bool(std::string_view)>& taken)
{
    const std::string tail = rt::Right(rt::AllTrim(feiId), 6);
    std::string number = "F" + tail;
    if (!taken || !taken(number))
        return number;
    // Taken: the next free "F" and six digits, counting upward from the tail's digits (a
    // tail that is not all digits counts from 0), wrapping after 999999.
    long value = allDigits(tail) ? std::stol(tail) : 0;
    // Starting one past the tail, a million steps visit every six-digit value once, the tail's own
    // last; 999999 is followed by 000000.
    for (int tries = 0; tries < 1000000; ++tries) {
        value = (value + 1) % 1000000;
        number = "F" + rt::StrZero(value, 6);
        if (!taken(number))
            return number;
    }
    return {};
}

bool isTrue(std::string_view text)
{
    return rt::Upper(rt::AllTrim(text)) == "TRUE";
}

}  // namespace velm::exchange
