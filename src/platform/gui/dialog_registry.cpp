/*
 * Keeps a list of symbol and factory pairs for the whole program, which registering, removing and
 * looking up all reach through one accessor.
 */
#include "platform/gui/dialog_registry.h"

#include <vector>

#include "platform/gui/method_target.h"

namespace velm::gui {

namespace {
std::vector<std::pair<std::string, DialogFactory>>& classes()
{
    // Built at the first call, so a registration made during static initialisation finds it ready.
    static std::vector<std::pair<std::string, DialogFactory>> registered;
    return registered;
}
}  // namespace

void registerDialogClass(std::string_view symbol, DialogFactory factory)
{
    // Keeps one entry per symbol: a second registration replaces the first.
    unregisterDialogClass(symbol);
    classes().emplace_back(std::string(symbol), std::move(factory));
}

void unregisterDialogClass(std::string_view symbol)
{
    std::erase_if(classes(), [symbol](const auto& entry) { return sameSymbol(entry.first, symbol); });
}

DialogFactory dialogClass(std::string_view symbol)
{
    for (const auto& [name, factory] : classes())
        if (sameSymbol(name, symbol))
            return factory;
    return {};
}

}  // namespace velm::gui
