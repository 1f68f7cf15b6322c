/*
 * Turns a loop's step and total into the two value texts, padded or bare; without a values
 * callback nothing is formatted.
 */
#include "tournament/fees/progress_report.h"

#include "platform/runtime/strings.h"

namespace velm::tournament::fees {

void ProgressReport::count(int step, int total) const
{
    if (values)
        values(rt::Str(step), "von" + rt::Str(total), {});
}

void ProgressReport::countPlain(int step, int total) const
{
    if (values)
        values(std::to_string(step), "von " + std::to_string(total), {});
}

}  // namespace velm::tournament::fees
