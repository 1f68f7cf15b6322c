/*
 * Reads AK and SBEREIT of the row the table stands on to decide whether the starter may have a
 * result, and hands out his stored key only when neither field bars him.
 */
#include "tournament/results/result_rule.h"

#include "platform/runtime/strings.h"

namespace velm::tournament::results {
namespace {

constexpr char kOutMark = '\x12';

std::string fieldText(const dbs::DbServer& starters, const char* name)
{
    return starters.FIELDPOS(name) > 0 ? dbs::asText(starters.FIELDGET(name)) : std::string();
}

}  // namespace

ResultBar resultBar(const dbs::DbServer& starters)
{
    // AK is asked first, so a starter with AK filled and "-" in SBEREIT counts as HorsConcours,
    // not as NotReady.
    if (!rt::EmptyText(fieldText(starters, "AK")))
        return ResultBar::HorsConcours;
    const std::string mark = fieldText(starters, "SBEREIT");
    if (mark.empty())
        return ResultBar::None;
    if (mark[0] == kOutMark)
        return ResultBar::Out;
    return mark[0] == '-' ? ResultBar::NotReady : ResultBar::None;
}

std::string resultKey(const dbs::DbServer& starters)
{
    if (resultBar(starters) != ResultBar::None)
        return {};
    return rt::RTrim(fieldText(starters, "ERGVISUMME"));
}

}  // namespace velm::tournament::results
