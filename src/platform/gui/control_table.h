#pragma once
// A form declared as data: the dialog's own line (caption, place and size in dialog units,
// font, style) and one line per control. The layer builds the widgets from it; the
// dialog's code adds only behaviour. Texts are Windows-1252.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/gui/fonts.h"

namespace velm::gui {

enum class ControlKind {
    FixedText,
    Edit,
    MultiLineEdit,
    PushButton,
    DefaultButton,
    CheckBox,
    RadioButton,
    GroupBox,
    ListBox,
    ComboBox,
    ListView,
    TreeView,
    TabControl,
    DatePicker,
    FixedBitmap,
    ProgressBar,
    Custom,  // a place holder that the dialog's code replaces (a grid, for instance)
};

// Style flags of a control.
namespace style {
enum : std::uint32_t {
    Sorted = 1u << 0,
    ReadOnly = 1u << 1,
    Password = 1u << 2,
    Centred = 1u << 3,
    Sunken = 1u << 4,
    Disabled = 1u << 5,
    Hidden = 1u << 6,
    NoTabStop = 1u << 7,  // controls are tab stops unless marked otherwise
    RightAligned = 1u << 8,
    Border = 1u << 9,
    DropDownList = 1u << 10,   // combo box without an edit part
    NoPrefix = 1u << 11,       // "&" is shown, not taken as a mnemonic mark
    HyperLabelTip = 1u << 12,  // the hyper-label's description is the tooltip
    Flat = 1u << 13,
    VerticalScroll = 1u << 14,
    // A button that ends the dialog and stores nothing ("Abbruch"): it acts without taking
    // a date still being typed into a date field, and leaving a date field for it checks
    // nothing, so that an impossible date never holds the user in the dialog.
    Dismisses = 1u << 15,
};
}  // namespace style

// Style flags of the dialog itself.
namespace dialog_style {
enum : std::uint32_t {
    NoTitle = 1u << 0,  // pop-up without caption bar or border
    Centred = 1u << 1,  // centred over the owner instead of placed at x, y
    TopMost = 1u << 2,
    NoCloseBox = 1u << 3,
    Sizable = 1u << 4,  // a sizing border: the user may change the size
    // A child window inside its owner (placed in the owner's coordinates): it moves with
    // the owner and lies under every other window, dialogs of its own program included.
    Child = 1u << 5,
    // Tab and Shift+Tab go through the controls by their numbers in the table, as the keys
    // Enter, Up and Down do, instead of in the order the form reads: for a form whose
    // numbers run down its columns and whose users are told to follow them.
    TabByNumbers = 1u << 6,
    // An entry form: Enter goes where Tab goes from every field, as it does from the
    // program's edits: from a date or time field, a list box, a check box and an option
    // button too, instead of pressing the dialog's default button or doing nothing.
    EntryForm = 1u << 7,
};
}  // namespace dialog_style

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct ControlSpec {
    int id = 0;
    ControlKind kind = ControlKind::FixedText;
    std::string_view name{};  // hyper-label name; a push button calls the method of this name
    std::string_view caption{};
    std::string_view tooltip{};               // the control's own tip text
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    FontSpec font{};                          // empty face: the dialog's font
    std::uint32_t style = 0;
    std::optional<Rgb> textColour{};
    std::optional<Rgb> background{};
    std::string_view description{};  // hyper-label description
    std::string_view helpContext{};
    std::string_view image{};  // bitmap or icon resource of a fixed bitmap
};

struct DialogSpec {
    std::string_view name{};  // resource name and the dialog's hyper-label name
    std::string_view caption{};
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    FontSpec font{};
    std::uint32_t style = 0;
    std::optional<Rgb> background{};
    std::span<const ControlSpec> controls{};
};

}  // namespace velm::gui
