#pragma once
// What an edit control may ask of the window that owns it. The owner's operations are
// optional: an edit first asks whether the owner provides one and calls nothing when it
// does not, and it never uses an answer. An owner lists its operations once in a table:
//
//   const velm::toolkit::EditOperationTable<MyDialog>& MyDialog::editOperations() {
//       static const velm::toolkit::EditOperationTable<MyDialog> table{
//           {velm::toolkit::EditOperation::SLEUSERAKTION, &MyDialog::SLEUSERAKTION}};
//       return table;
//   }
//   bool providesEditOperation(EditOperation op) const override { return editOperations().has(op); }
//   void callEditOperation(EditOperation op, KeySchemeEdit& e) override { editOperations().call(*this, op,
//   e); }

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/gui/sound.h"

namespace velm::toolkit {

class KeySchemeEdit;

enum class EditOperation {
    SLEUSERAKTION,  // a field was completed (Enter)
    F1KEY,
    F2KEY,
    F3KEY,
    F4KEY,
    F5KEY,
    F6KEY,
    F7KEY,
    F8KEY,
    F9KEY,
    F10KEY,
    LISTSELECT,  // Down in the combo edit of a data window
    SETCONTROL,  // a date edit was left with an invalid date
};

// The operation of function key n (1..10).
constexpr EditOperation functionKeyOperation(int n)
{
    return static_cast<EditOperation>(static_cast<int>(EditOperation::F1KEY) + n - 1);
}

class EditOwner {
public:
    virtual ~EditOwner() = default;
    virtual bool providesEditOperation(EditOperation operation) const = 0;
    virtual void callEditOperation(EditOperation operation, KeySchemeEdit& edit) = 0;
};

template <class Owner>
class EditOperationTable {
public:
    using Method = void (Owner::*)(KeySchemeEdit&);
    EditOperationTable(std::initializer_list<std::pair<EditOperation, Method>> entries) : entries_(entries) {}

    bool has(EditOperation operation) const { return find(operation) != nullptr; }
    void call(Owner& owner, EditOperation operation, KeySchemeEdit& edit) const
    {
        if (const Method* method = find(operation))
            (owner.**method)(edit);
    }

private:
    const Method* find(EditOperation operation) const
    {
        for (const auto& [op, method] : entries_)
            if (op == operation)
                return &method;
        return nullptr;
    }
    std::vector<std::pair<EditOperation, Method>> entries_;
};

// The warning sounds of the edits (MessageBeep with the Windows sound type: 0x40 the
// information sound, 1 the simple beep), the platform's sounds under the program's name. A
// hook replaces the sound, for tests.
using BeepHook = gui::BeepHook;
void MessageBeep(unsigned soundType);
BeepHook setBeepHook(BeepHook hook);  // returns the previous hook; empty restores the sound

inline constexpr unsigned kInformationSound = gui::kInformationSound;
inline constexpr unsigned kSimpleBeep = gui::kSimpleBeep;

}  // namespace velm::toolkit
