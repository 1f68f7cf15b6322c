#include "data/tournament/starter_lookups.h"

#include "data/base_servers.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/time_conversions.h"

#include <cmath>

namespace velm::data::tournament {

std::uint32_t KEYCOUNTSB(dbs::DbServer& starters)
{
    // The field is looked up once; the walk reads it by position.
    const int ready = starters.FIELDPOS("SBEREIT");
    return countShownRecords(starters,
                             [&starters, ready] { return dbs::asText(starters.FIELDGET(ready)) != "-"; });
}

std::string QZEIT(std::string_view zeitqs)
{
    return rt::SEKUNDENZUZEIT(rt::Val(zeitqs));
}

std::string QZEITMIN(std::string_view zeitqs)
{
    const double seconds = rt::Val(zeitqs);
    if (seconds >= 3600)
        return rt::SEKUNDENZUZEIT(seconds);
    if (!(seconds > 0))
        return "00:00";
    const double minutes = std::floor(seconds / 60);
    return rt::RUNDSTRZERO(minutes, 2) + ":" + rt::RUNDSTRZERO(std::floor(seconds - minutes * 60), 2);
}

std::string QZEITMINDEC(std::string_view zeitqs)
{
    const double seconds = rt::Val(zeitqs);
    if (!(seconds > 0) || !std::isfinite(seconds))
        return "00:00.00";
    // Whole hundredths first: a fraction of .995 or more carries into the seconds instead
    // of showing three digits.
    const long long hundredths = std::llround(seconds * 100);
    const long long withinHour = (hundredths / 100) % 3600;
    return rt::RUNDSTRZERO(double(withinHour / 60), 2) + ":" + rt::RUNDSTRZERO(double(withinHour % 60), 2) +
           "." + rt::RUNDSTRZERO(double(hundredths % 100), 2);
}

}  // namespace velm::data::tournament
