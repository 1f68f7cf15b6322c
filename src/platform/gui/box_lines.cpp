/*
 * Shortens the text of a box in two ways: keptLines takes lines out of the middle and puts a note
 * in their place, shortenedLines cuts the long lines themselves.
 */
#include "platform/gui/box_lines.h"

#include "platform/gui/application.h"

#include <algorithm>

namespace velm::gui {

QString keptLines(const QStringList& lines, int kept)
{
    const auto count = static_cast<int>(lines.size());
    if (kept >= count)
        return lines.join(u'\n');
    kept = std::max(kept, 0);
    // The odd line goes to the head: 5 kept of 12 gives a tail of 2 and a head of 3, leaves out 7
    // and, with the note, shows 6 lines.
    const int tail = kept / 2;
    const int head = kept - tail;
    const QStringList left = lines.mid(head, count - kept);
    const auto leftOut = std::count_if(left.begin(), left.end(), [](const QString& line) {
        return !line.trimmed().isEmpty();
    });
    const QString number = QString::number(leftOut);
    // One line left out is named in the singular ("1 weitere Zeile").
    const bool one = leftOut == 1;
    const QString note = Application::currentLanguage() == Language::English
                             ? (one ? QStringLiteral("\u2026 and 1 more line")
                                    : QStringLiteral("\u2026 and %1 more lines").arg(number))
                             : (one ? QStringLiteral("\u2026 und 1 weitere Zeile")
                                    : QStringLiteral("\u2026 und %1 weitere Zeilen").arg(number));
    QStringList shown = lines.mid(0, head);
    shown << note;
    // For kept 0 or 1 the tail is 0 and this adds nothing.
    shown << lines.mid(count - tail);
    return shown.join(u'\n');
}

QStringList shortenedLines(QStringList lines, int chars)
{
    chars = std::max(chars, 0);
    // The size is signed, so an empty list makes no pass. A cut line ends up one character longer
    // than chars, for the ellipsis.
    for (qsizetype line = 0; line + 1 < lines.size(); ++line)
        if (lines[line].size() > chars)
            lines[line] = lines[line].left(chars) + u'\u2026';
    return lines;
}

}  // namespace velm::gui
