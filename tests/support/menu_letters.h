#pragma once
// The letters of a menu bar and its pop-ups: as on Windows, every entry marks a letter with
// "&" (Alt with a letter opens a menu of the bar, the letter pressed in an open menu runs its
// entry), and no two entries of one level mark the same, for the letter reaches one only.

#include "platform/gui/mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velm::test {

// The faults of one level of entries and of the pop-ups below it, each named by its path
// ("Listen/Druck > Abrechung > Globaler Kontoausgleich").
inline void collectMenuLetterFaults(const QList<QAction*>& entries, const std::string& path,
                                    std::vector<std::string>& faults)
{
    std::map<QChar, std::string> marked;
    for (const QAction* entry : entries) {
        if (entry->isSeparator() || !entry->isVisible())
            continue;
        const std::string text = entry->text().toStdString();
        const std::string here = path.empty() ? text : path + " > " + text;
        const QChar letter = gui::markedLetter(entry->text());
        if (letter.isNull())
            faults.push_back(here + ": marks no letter");
        else if (const auto [first, added] = marked.emplace(letter, text); !added)
            faults.push_back(here + ": marks " + QString(letter).toStdString() + " as " + first->second +
                             " does");
        if (const QMenu* popup = entry->menu())
            collectMenuLetterFaults(popup->actions(), here, faults);
    }
}

// Checks the letters of the menu bar's menus and of every pop-up below them.
inline void expectMenuLetters(const QMenuBar& bar)
{
    std::vector<std::string> faults;
    collectMenuLetterFaults(bar.actions(), {}, faults);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace velm::test
