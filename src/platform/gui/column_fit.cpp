/*
 * Measures the cells of one column over a range of rows and returns the width that column should
 * get.
 */
#include "platform/gui/column_fit.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <algorithm>

namespace velm::gui {

int fittedColumnWidth(const QAbstractItemView& view, const QHeaderView& header, int column, int declaredWidth,
                      int firstRow, int lastRow, int extra)
{
    const QAbstractItemModel* model = view.model();
    int longest = 0;
    for (int row = firstRow; model && row < lastRow; ++row)
        longest = std::max(longest, view.sizeHintForIndex(model->index(row, column)).width() + extra);
    const int widest = kWidestColumnFit * view.fontMetrics().averageCharWidth();
    // The cap holds for cell text alone: at 7 pixels a character it is 560, yet a declared width
    // of 600 stays 600.
    return std::max({declaredWidth, header.sectionSizeHint(column), std::min(longest, widest)});
}

}  // namespace velm::gui
