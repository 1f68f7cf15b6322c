#pragma once
// GETFILEHICON: an icon taken out of a file by index, small (16 x 16) or large (32 x 32).
// The shell library "Shell32.dll" gives the desktop theme's icons for the indexes the
// program asks for (22 the find icon, 67 the font icon), drawn here when the theme has none;
// an .ico file gives its image of that index (its first when there is none); anything else
// gives a null image.

#include <QPixmap>
#include <string_view>

namespace velm::win {

QPixmap GETFILEHICON(std::string_view fileName, int index, bool small);

}  // namespace velm::win
