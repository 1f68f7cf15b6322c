#pragma once
// Late-bound calls by name ("the button calls the dialog's method of its own name", "the
// owner's method when it has one") become a lookup in a per-class table of member
// functions. A class lists its callable methods once:
//
//   const velm::gui::MethodTable<MyDialog>& MyDialog::methods() {
//       static const velm::gui::MethodTable<MyDialog> table{{"OK", &MyDialog::OK}, ...};
//       return table;
//   }
// and, in its class body, VELM_METHODS_FROM_TABLE() for the MethodTarget overrides that
// look names up in that table.
//
// Names compare without regard to case, as the original symbols did.

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace velm::gui {

bool sameSymbol(std::string_view a, std::string_view b);

// Something that can be asked to run a method of a given name.
class MethodTarget {
public:
    virtual ~MethodTarget() = default;
    // Runs the method and returns true; false when the object has no method of that name.
    virtual bool callMethod(std::string_view name) = 0;
    virtual bool hasMethod(std::string_view name) const = 0;
};

template <class Owner>
class MethodTable {
public:
    using Method = void (Owner::*)();
    MethodTable(std::initializer_list<std::pair<std::string_view, Method>> entries) : entries_(entries) {}

    bool has(std::string_view name) const { return find(name) != nullptr; }
    bool call(Owner& owner, std::string_view name) const
    {
        const Method* method = find(name);
        if (!method)
            return false;
        (owner.**method)();
        return true;
    }

private:
    const Method* find(std::string_view name) const
    {
        for (const auto& [symbol, method] : entries_)
            if (sameSymbol(symbol, name))
                return &method;
        return nullptr;
    }
    std::vector<std::pair<std::string_view, Method>> entries_;
};

}  // namespace velm::gui

// The MethodTarget overrides of a class whose callable methods are all in its static
// `methods()` table.
#define VELM_METHODS_FROM_TABLE()                        \
    bool callMethod(std::string_view name) override      \
    {                                                    \
        return methods().call(*this, name);              \
    }                                                    \
    bool hasMethod(std::string_view name) const override \
    {                                                    \
        return methods().has(name);                      \
    }
