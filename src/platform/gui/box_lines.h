#pragma once
// The text of a box that is too tall for its screen: a box that lists rows (participants,
// judges, files) keeps its first lines and its last ones, which carry its question, and says
// how many lines between them it leaves out, so that the question and the buttons stay in
// sight within the screen's free area.

#include <QString>
#include <QStringList>

namespace velm::gui {

// `lines` cut to `kept` of them: the first half (rounded up) and the last half, with one line
// between them that says how many lines (blank ones not counted) are left out ("… und 1962
// weitere Zeilen"). All lines, joined, when `kept` is not less than their number.
QString keptLines(const QStringList& lines, int kept);

// `lines` with each line but the last (the box's question) cut to `chars` characters, a cut
// line ending in "…": the lines of a box that is still too tall when it shows only its first
// line and its last (names run together on one line that wraps many times).
QStringList shortenedLines(QStringList lines, int chars);

}  // namespace velm::gui
