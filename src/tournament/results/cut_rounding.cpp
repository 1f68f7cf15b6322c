/*
 * Both functions share one helper and differ only in the factor, 10000 or 100, that sets where the
 * digits are dropped.
 */
#include "tournament/results/cut_rounding.h"

#include "platform/runtime/strings.h"

#include <cmath>

namespace velm::tournament::results {
namespace {

double cutAndRound(double number, double factor, int decimals)
{
    // trunc cuts toward zero: at factor 100, -1.239 becomes -123.
    const double cut = std::trunc(number * factor);
    const double kept = rt::Val(rt::AllTrim(rt::Str(cut, 0, 0))) / factor;
    return rt::Round(kept, decimals);
}

}  // namespace

double RUNDENGEKAPPT(double number, int decimals)
{
    return cutAndRound(number, 10000, decimals);
}

double RUNDENGEKAPPT2(double number, int decimals)
{
    return cutAndRound(number, 100, decimals);
}

}  // namespace velm::tournament::results
