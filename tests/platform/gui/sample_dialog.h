/*
 * Describes a dialog of thirteen controls as constant tables and gives it a class whose methods
 * are reached by name. A name passed to callMethod() is looked up in one static table and runs the
 * matching member, which notes itself in `calls`; OK and ABBRUCH then end the dialog with
 * different results. The keys of that table are spelled like the control names in kSampleControls,
 * so renaming a button means changing both. OHNEMETHODE is a button left out of the method table,
 * for the case of a name without a method.
 */
#pragma once
// A sample form in the manner of the program's list dialogs: a list, a group of buttons,
// texts in several fonts, a bitmap. Used by the dialog tests and the screenshot helper.

#include <string>
#include <vector>

#include "platform/gui/control_table.h"
#include "platform/gui/resource_dialog.h"

namespace velm::test {

using gui::ControlKind;
using gui::ControlSpec;
using gui::DialogSpec;
namespace style = gui::style;

// Fonts that controls share by name; INFO spells out its own because it needs size 10 instead of
// 8.
inline constexpr gui::FontSpec kBoldFont{"Microsoft Sans Serif", 8, true, false};
inline constexpr gui::FontSpec kPlainFont{"MS Sans Serif", 8, false, false};

// clang-format off
inline const ControlSpec kSampleControls[] = {
    {.id = 100, .kind = ControlKind::GroupBox, .name = "GROUPBOX1", .caption = "Pflege",
     .x = 268, .y = 4, .width = 100, .height = 63, .font = kBoldFont},
    {.id = 101, .kind = ControlKind::GroupBox, .name = "AKTIVGROUP", .caption = "Aktive Veranstaltung",
     .x = 20, .y = 5, .width = 243, .height = 35},
    {.id = 102, .kind = ControlKind::PushButton, .name = "AENDERN", .caption = "Eintrag \xe4ndern",
     .tooltip = "\xc4ndern des gew\xe4hlten Eintrags", .x = 276, .y = 30, .width = 88, .height = 14,
     .font = kPlainFont, .helpContext = "Inhalt"},
    {.id = 103, .kind = ControlKind::FixedText, .name = "AKTIV", .caption = "Aktiv",
     .x = 28, .y = 17, .width = 230, .height = 19, .font = kPlainFont, .style = style::Centred},
    {.id = 104, .kind = ControlKind::ListBox, .name = "LISTE", .x = 20, .y = 44, .width = 243,
     .height = 225, .font = kPlainFont, .style = style::Sorted | style::VerticalScroll},
    {.id = 105, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "Auswahl",
     .x = 276, .y = 229, .width = 76, .height = 20, .style = style::HyperLabelTip,
     .description = "Ausw\xe4hlen und aktivieren", .helpContext = "Inhalt"},
    {.id = 106, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch",
     .x = 276, .y = 252, .width = 76, .height = 21, .description = "Auswahl abbrechen"},
    {.id = 107, .kind = ControlKind::FixedBitmap, .name = "BITMAP1", .x = 278, .y = 129,
     .width = 75, .height = 95, .style = style::Centred | style::Sunken, .image = "bx_logo_klein"},
    {.id = 108, .kind = ControlKind::PushButton, .name = "NEU", .caption = "Neuer Eintrag",
     .x = 276, .y = 12, .width = 88, .height = 13, .font = kPlainFont},
    {.id = 109, .kind = ControlKind::PushButton, .name = "OHNEMETHODE", .caption = "Nichts",
     .x = 276, .y = 48, .width = 88, .height = 14, .font = kPlainFont},
    {.id = 110, .kind = ControlKind::FixedText, .name = "INFO", .caption = "Verwaltung der Eintr\xe4ge",
     .x = 12, .y = 284, .width = 356, .height = 17,
     .font = {"Microsoft Sans Serif", 10, true, false}, .style = style::Centred | style::Sunken,
     .background = gui::Rgb{217, 210, 166}},
    {.id = 111, .kind = ControlKind::Edit, .name = "SUCHE", .caption = "", .x = 272, .y = 102,
     .width = 88, .height = 12},
    {.id = 112, .kind = ControlKind::CheckBox, .name = "NURAKTIVE", .caption = "Nur aktive",
     .x = 272, .y = 84, .width = 88, .height = 12, .style = style::Disabled},
};
// clang-format on

inline const DialogSpec kSampleDialog{.name = "SAMPLELIST",
                                      .caption = "Auswahl der Eintr\xe4ge",
                                      .x = 25,
                                      .y = 36,
                                      .width = 383,
                                      .height = 310,
                                      .font = {"MS Shell Dlg", 8, false, false},
                                      .controls = kSampleControls};

// The sample dialog with methods for three of its buttons; it records what ran.
class SampleDialog : public gui::ResourceDialog {
public:
    // The mode defaults to Modal; a caller that has to carry on while the dialog is open passes
    // Modeless. The spec handed to the base is a namespace constant, so it outlives each dialog
    // made in a test.
    explicit SampleDialog(QWidget* owner, gui::DialogMode mode = gui::DialogMode::Modal)
        : ResourceDialog(kSampleDialog, owner, mode)
    {}

    // Holds method names in the order they ran. The dialog doesn't empty it, so entries add up if
    // one object is used several times.
    std::vector<std::string> calls;
    // Counts the dialogClosing() calls, so a test can check that closing was announced and how
    // often.
    int closings = 0;

    // Notes the call before ending the dialog, so the entry is already there for anything that
    // runs during closing. The result 4711 can't be mistaken for the 0 of ABBRUCH.
    void OK()
    {
        calls.push_back("OK");
        endDialog(4711);
    }
    void ABBRUCH()
    {
        calls.push_back("ABBRUCH");
        endDialog(0);
    }
    // NEU and AENDERN only note the call and leave the dialog open, so several can be triggered in
    // a row: NEU, AENDERN, OK gives three entries in that order.
    void NEU() { calls.push_back("NEU"); }
    void AENDERN() { calls.push_back("AENDERN"); }

    // Both overrides ask the same table, so what hasMethod() reports and what callMethod() can run
    // don't drift apart.
    bool callMethod(std::string_view name) override { return methods().call(*this, name); }
    bool hasMethod(std::string_view name) const override { return methods().has(name); }

protected:
    void dialogClosing() override { ++closings; }

private:
    static const gui::MethodTable<SampleDialog>& methods()
    {
        // Built on the first call and shared by all instances. It holds member pointers, not
        // objects, which is why callMethod() passes *this. A new button method needs an entry here
        // to be found by name.
        static const gui::MethodTable<SampleDialog> table{{"OK", &SampleDialog::OK},
                                                          {"ABBRUCH", &SampleDialog::ABBRUCH},
                                                          {"NEU", &SampleDialog::NEU},
                                                          {"AENDERN", &SampleDialog::AENDERN}};
        return table;
    }
};

}  // namespace velm::test
