/*
 * Disables controls, sets a dialog result and passes label texts through unchanged, next to the
 * setters of a font attribute record. DISABLEALLCONTROLS asks staysEnabled about a child before
 * handing it to DISABLECONTROL. The font setters narrow the number they are given and raise a flag
 * that applyTo lowers again.
 */
#include "toolkit/window_extensions.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>

#include "platform/gui/form_builder.h"
#include "platform/gui/resource_dialog.h"

namespace velm::toolkit {

namespace {

// A child that carries the form builder's kind property is judged by that kind alone, other
// widgets by their Qt class. A QLabel built as some other kind is therefore disabled, although the
// class test would keep it.
bool staysEnabled(QWidget* child)
{
    if (child->property(gui::kControlKindProperty).isValid()) {
        const gui::ControlKind kind = gui::controlKindOf(child);
        return kind == gui::ControlKind::FixedText || kind == gui::ControlKind::TabControl ||
               kind == gui::ControlKind::ListView;
    }
    return qobject_cast<QLabel*>(child) || qobject_cast<QTabWidget*>(child) ||
           qobject_cast<QTreeView*>(child) || qobject_cast<QMenu*>(child) || qobject_cast<QMenuBar*>(child);
}

}  // namespace

void DISABLECONTROL(QWidget* control)
{
    if (control)
        control->setEnabled(false);
}

void DISABLEALLCONTROLS(QWidget* window)
{
    if (!window)
        return;
    // Direct children are enough: Qt disables whatever lies inside a disabled widget, while the
    // contents of a kept tab control stay as they are.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!staysEnabled(child))
            DISABLECONTROL(child);
}

void setDialogRESULT(gui::ResourceDialog& dialog, long long value)
{
    // 65537 becomes 1 and -1 becomes 65535.
    dialog.setDialogResult(static_cast<std::uint16_t>(value & 0xffff));
}

void FontAttributes::setROTATION(long value)
{
    escapement_ = orientation_ = static_cast<std::uint16_t>(value);
    changed_ = true;
}

void FontAttributes::setORIENTATION(long value)
{
    orientation_ = static_cast<std::uint16_t>(value);
    changed_ = true;
}

void FontAttributes::setESCAPEMENT(long value)
{
    escapement_ = static_cast<std::uint16_t>(value);
    changed_ = true;
}

void FontAttributes::setWEIGHT(long value)
{
    weight_ = static_cast<std::uint16_t>(value);
    changed_ = true;
}

void FontAttributes::setPITCHANDFAMILY(long value)
{
    pitchAndFamily_ = static_cast<std::uint8_t>(value);
    changed_ = true;
}

// A weight outside 1 to 1000 leaves the font's own weight in place, yet the flag is cleared all
// the same.
void FontAttributes::applyTo(QFont& font)
{
    // Windows weights (100..900) and Qt's share their scale.
    if (weight_ >= 1 && weight_ <= 1000)
        font.setWeight(static_cast<QFont::Weight>(weight_));
    changed_ = false;
}

gui::HyperLabel SAVEHYPERLABEL(const gui::HyperLabel& label, std::string_view)
{
    return label;
}

gui::HyperLabel REGISTERITEM3(int, const gui::HyperLabel& label, std::string_view menuClassName)
{
    return SAVEHYPERLABEL(label, menuClassName);
}

gui::HyperLabel GETBROWSERCOLUMN(const gui::HyperLabel& label, std::string_view name)
{
    return SAVEHYPERLABEL(label, name);
}

}  // namespace velm::toolkit
