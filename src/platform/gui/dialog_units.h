#pragma once
// Dialog units as Windows defines them: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its height. The average
// width is that of the 52 Latin letters, rounded as Windows rounds it.

#include <QFont>
#include <QRect>

namespace velm::gui {

struct DialogBaseUnits {
    int cx = 6;   // average character width in pixels
    int cy = 13;  // character height in pixels
};

DialogBaseUnits baseUnitsOf(const QFont& font);

// Windows' MulDiv: a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c);

QRect dialogUnitsToPixels(const QRect& units, const DialogBaseUnits& base);
QSize dialogUnitsToPixels(const QSize& units, const DialogBaseUnits& base);

}  // namespace velm::gui
