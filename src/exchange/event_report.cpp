/*
 * Finds an attribute's value by its name's position in the attribute table, so value lists must
 * keep the table's order.
 */
#include "exchange/event_report.h"

#include <algorithm>

namespace velm::exchange {

std::size_t attributeIndex(AttributeNames names, std::string_view name)
{
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

const std::string& valueOf(const AttributeValues& values, AttributeNames names, std::string_view name)
{
    // Static, because a reference to it is returned.
    static const std::string none;
    const std::size_t index = attributeIndex(names, name);
    return index < values.size() ? values[index] : none;
}

}  // namespace velm::exchange
