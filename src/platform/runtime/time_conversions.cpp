/*
 * Reads times by fixed character positions once short forms are padded, and writes them from parts
 * kept as whole-valued doubles. TypedTimeParts is separate state: its answer depends on which
 * parts were typed since the last restart.
 */
#include "platform/runtime/time_conversions.h"

#include "platform/runtime/strings.h"

#include <algorithm>
#include <cmath>

namespace velm::rt {

double ZEITZUSEKUNDEN(std::string_view time)
{
    if (rt::EmptyText(time))
        return 0;
    std::string full(time);
    // "9:30" has four characters and becomes "00:09:30", which gives 9 * 60 + 30 = 570.
    switch (full.size()) {
    case 2: full = "00:00:" + full; break;
    case 4: full = "00:0" + full; break;
    case 5: full = "00:" + full; break;
    case 7: full = "0" + full; break;
    default: break;
    }
    return rt::Val(rt::SubStr(full, 1, 2)) * 3600 + rt::Val(rt::SubStr(full, 4, 2)) * 60 +
           rt::Val(rt::SubStr(full, 7, 2));
}

std::string SEKUNDENZUZEIT(double seconds)
{
    if (!(seconds > 0) || !std::isfinite(seconds))
        return "00:00:00";
    double hours = std::floor(seconds / 3600);
    const double rest = seconds - hours * 3600;
    const double minutes = std::floor(rest / 60);
    const double wholeSeconds = std::floor(rest) - minutes * 60;
    // Whole days go last because the rest above needs the full hours: 90061 gives 25 hours and a
    // rest of 61, then 1 hour, so "01:01:01".
    hours -= 24 * std::floor(hours / 24);
    return RUNDSTRZERO(hours, 2) + ":" + rt::StrZero(minutes, 2, 0) + ":" + rt::StrZero(wholeSeconds, 2, 0);
}

std::string RUNDSTRZERO(double number, int width, int decimals)
{
    return rt::StrZero(rt::Round(number, 0), width, decimals);
}

std::vector<int> TypedTimeParts::digitTyped(int part, int parts)
{
    const auto typed = [this](int p) { return std::find(typed_.begin(), typed_.end(), p) != typed_.end(); };
    if (typed(part))
        return {};
    typed_.push_back(part);
    std::vector<int> cleared;
    for (int later = part + 1; later < parts; ++later)
        if (!typed(later))
            cleared.push_back(later);
    return cleared;
}

}  // namespace velm::rt
