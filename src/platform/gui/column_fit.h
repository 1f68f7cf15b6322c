#pragma once
// The width a column of a grid or a list needs so that proportional text is not cut: at
// least its declared width, the width its heading asks for and that of its longest text
// among the rows measured (up to kWidestColumnFit average characters of the view's font).
// Only the rows shown first are measured, so that a list of thousands opens at once.

class QAbstractItemView;
class QHeaderView;

namespace velm::gui {

inline constexpr int kMeasuredColumnRows = 40;
inline constexpr int kWidestColumnFit = 80;

// Rows [firstRow, lastRow) of the view's model are measured; `extra` pixels are added to
// each text's width (a grid line).
int fittedColumnWidth(const QAbstractItemView& view, const QHeaderView& header, int column, int declaredWidth,
                      int firstRow, int lastRow, int extra = 0);

}  // namespace velm::gui
