#pragma once
// Builds the widgets of a control table on a surface and keeps them findable by id and by
// name. Used by resource dialogs and by the form surfaces of data windows.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/control_table.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/hyper_label.h"

namespace velm::gui {

// The dynamic property on every built widget that holds its ControlKind (as int).
inline constexpr const char* kControlKindProperty = "velmControlKind";
// The number the table gives a control (its resource id).
inline constexpr const char* kControlIdProperty = "velmControlId";
// Set on the surface of a form whose Tab order follows the numbers of its table
// (dialog_style::TabByNumbers).
inline constexpr const char* kTabByNumbersProperty = "velmTabByNumbers";
// Set on the surface of an entry form (dialog_style::EntryForm).
inline constexpr const char* kEntryFormProperty = "velmEntryForm";
// Set on the surface of a form whose code orders its controls itself (setFocusOrder).
inline constexpr const char* kFocusOrderProperty = "velmFocusOrder";

// Tip text of a control: its own tip, else (when the table says so) its hyper-label's
// description, else none.
std::string tooltipOf(const ControlSpec& spec);

ControlKind controlKindOf(const QWidget* widget);

struct BuiltControl {
    const ControlSpec* spec = nullptr;
    QPointer<QWidget> widget;
    HyperLabel label;
};

class ControlSet {
public:
    // Builds every control of the table on the surface; a push button's click is handed to
    // onButton with the button's name.
    void build(QWidget* surface, const DialogSpec& spec, std::function<void(std::string_view)> onButton);

    QWidget* byId(int id) const;
    QWidget* byName(std::string_view name) const;
    const BuiltControl* entry(std::string_view name) const;
    const std::vector<BuiltControl>& all() const { return controls_; }
    const DialogBaseUnits& baseUnits() const { return base_; }
    const QFont& dialogFont() const { return font_; }

    // Puts a widget in the place of a control (a Custom place holder, typically): it takes
    // the geometry, tip, font and name of the control it replaces.
    void replace(std::string_view name, QWidget* widget);

private:
    std::vector<BuiltControl> controls_;
    DialogBaseUnits base_;
    QFont font_;
};

// Texts in the table mark the mnemonic letter with "&"; plain labels show the text without it.
QString withoutMnemonic(const QString& text);

// The title a window shows for a form's caption or one it is given: none for the form
// designer's placeholder caption ("Dialog Caption"), which is no title for a user.
QString windowTitleOf(std::string_view caption);

}  // namespace velm::gui
