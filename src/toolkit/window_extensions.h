#pragma once
// Members the program adds to the platform's window classes: disabling all controls of a
// window, the settable 16-bit dialog result, assignable font attributes, and the text hooks
// of menus, hyper-labels and controls, which leave every text unchanged.
//
// Escape inside a data window's form reaches the window as its cancel command
// (gui::DataWindow::cancelCommand); owner-drawn button routing has no counterpart here,
// since Qt buttons draw themselves.

#include <QFont>
#include <cstdint>
#include <string_view>

#include "platform/gui/hyper_label.h"

class QWidget;

namespace velm::gui {
class ResourceDialog;
}

namespace velm::toolkit {

// Disables every control of the window except fixed texts, tab controls, list views and
// menus, which stay enabled.
void DISABLEALLCONTROLS(QWidget* window);
void DISABLECONTROL(QWidget* control);

// The dialog's result as the platform keeps it: the low 16 bits of the number given.
void setDialogRESULT(gui::ResourceDialog& dialog, long long value = 0);

// Font attributes of the grid pack's font builder. Each assignment marks the font as
// changed so that the next use builds it anew.
class FontAttributes {
public:
    void setROTATION(long value);  // escapement and orientation alike
    std::uint16_t ROTATION() const { return orientation_; }
    void setORIENTATION(long value);
    std::uint16_t ORIENTATION() const { return orientation_; }
    void setESCAPEMENT(long value);
    std::uint16_t ESCAPEMENT() const { return escapement_; }
    void setWEIGHT(long value);
    std::uint16_t WEIGHT() const { return weight_; }
    void setPITCHANDFAMILY(long value);
    std::uint8_t PITCHANDFAMILY() const { return pitchAndFamily_; }

    bool changed() const { return changed_; }
    // Puts the attributes Qt fonts can carry (the weight) on the font; clears the flag.
    void applyTo(QFont& font);

private:
    std::uint16_t escapement_ = 0;
    std::uint16_t orientation_ = 0;
    std::uint16_t weight_ = 400;
    std::uint8_t pitchAndFamily_ = 0;
    bool changed_ = false;
};

// Text hooks: each returns what it is given.
gui::HyperLabel SAVEHYPERLABEL(const gui::HyperLabel& label, std::string_view name);
gui::HyperLabel REGISTERITEM3(int itemId, const gui::HyperLabel& label, std::string_view menuClassName);
gui::HyperLabel GETBROWSERCOLUMN(const gui::HyperLabel& label, std::string_view name);
inline void SAVECONTROLTEXT(QWidget*) {}
inline void OPENLOCALE(QWidget*) {}
inline void CLOSELOCALE(QWidget*) {}

}  // namespace velm::toolkit
