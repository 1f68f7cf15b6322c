/*
 * Compares method names for the MethodTable lookup: lengths must match, a to z equal their
 * capitals, and other characters must be identical.
 */
#include "platform/gui/method_target.h"

namespace velm::gui {

namespace {
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

bool sameSymbol(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

}  // namespace velm::gui
