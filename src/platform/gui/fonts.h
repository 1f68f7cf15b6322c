#pragma once
// Fonts of the dialog tables. The tables name the Windows faces the forms were drawn
// with; each maps to an installed face with the same (or nearly the same) widths so that
// texts fit their controls as they did.

#include <QFont>
#include <string>
#include <string_view>

namespace velm::gui {

struct FontSpec {
    std::string_view face{};  // empty: the dialog's font
    int points = 8;
    bool bold = false;
    bool italic = false;

    bool isDefault() const { return face.empty(); }
};

// The faces the dialog tables name most.
inline constexpr FontSpec kShellDlgFont{"MS Shell Dlg", 8, false, false};
inline constexpr FontSpec kSansSerifFont{"MS Sans Serif", 8, false, false};

// Installed family that stands in for a Windows face name ("MS Sans Serif" and the like);
// an unknown name is passed to the font system as it is.
QString mappedFamily(std::string_view windowsFace);

// The QFont for a table font, sized in points as Windows sizes them.
QFont makeFont(const FontSpec& spec);

// The dialog font every form falls back to ("MS Shell Dlg", 8 points).
FontSpec defaultDialogFont();

}  // namespace velm::gui
