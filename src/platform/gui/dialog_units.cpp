/*
 * Measures a font to get its base units, then scales dialog units by them with one shared rounding
 * rule.
 */
#include "platform/gui/dialog_units.h"

#include <QFontMetrics>

namespace velm::gui {

DialogBaseUnits baseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits base;
    // Halves are rounded up: letters 338 pixels wide give 13, then 14 / 2 = 7 for an average of
    // 6.5.
    base.cx = (letters / 26 + 1) / 2;
    base.cy = metrics.height();
    if (base.cx <= 0)
        base.cx = 1;
    if (base.cy <= 0)
        base.cy = 1;
    return base;
}

int mulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    // Division truncates towards zero, so half is added away from zero: 7 units at cx 6 give (42 +
    // 2) / 4 = 11, and -7 give -11. c must be positive.
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

QRect dialogUnitsToPixels(const QRect& units, const DialogBaseUnits& base)
{
    return {mulDiv(units.x(), base.cx, 4), mulDiv(units.y(), base.cy, 8), mulDiv(units.width(), base.cx, 4),
            mulDiv(units.height(), base.cy, 8)};
}

QSize dialogUnitsToPixels(const QSize& units, const DialogBaseUnits& base)
{
    return {mulDiv(units.width(), base.cx, 4), mulDiv(units.height(), base.cy, 8)};
}

}  // namespace velm::gui
