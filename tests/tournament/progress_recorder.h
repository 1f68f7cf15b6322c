#pragma once
// Records what the progress dialogs (INFODIALOG) show while a run lets window events run:
// every change of a visible dialog as "caption|label1|value1|label2|value2" (as program text,
// and as the letters shown in UTF-8), and can press a dialog's "Abbruch" the first time one
// of its values reads a given text.

#include "platform/gui/text.h"
#include "toolkit/info_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

namespace velm::test {

// The visible progress dialog's caption and texts, empty when none is shown.
inline std::string shownProgress()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<toolkit::INFODIALOG*>(top); dialog && dialog->isVisible())
            return gui::fromQt(dialog->windowTitle()) + "|" + dialog->controlText("INFOTEXT1") + "|" +
                   dialog->controlText("INFOTEXT2") + "|" + dialog->controlText("INFOTEXT3") + "|" +
                   dialog->controlText("INFOTEXT4");
    return {};
}

// The same as the letters the visible progress dialog shows, in UTF-8.
inline std::string shownProgressLetters()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<toolkit::INFODIALOG*>(top); dialog && dialog->isVisible()) {
            std::string shown = dialog->windowTitle().toStdString();
            for (const char* line : {"INFOTEXT1", "INFOTEXT2", "INFOTEXT3", "INFOTEXT4"})
                shown += "|" + dialog->control<QLabel>(line)->text().toStdString();
            return shown;
        }
    return {};
}

class ProgressRecorder {
public:
    ProgressRecorder()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { sample(); });
        timer_.start();
    }

    bool saw(const std::string& state) const
    {
        return std::find(shown.begin(), shown.end(), state) != shown.end();
    }
    bool sawLetters(const std::string& state) const
    {
        return std::find(shownLetters.begin(), shownLetters.end(), state) != shownLetters.end();
    }

    std::vector<std::string> shown;
    std::vector<std::string> shownLetters;
    // A value at which the dialog's cancel button is pressed, once.
    std::string cancelAt;
    bool cancelled = false;

private:
    void sample()
    {
        const std::string state = shownProgress();
        if (!state.empty() && (shown.empty() || shown.back() != state))
            shown.push_back(state);
        const std::string letters = shownProgressLetters();
        if (!letters.empty() && (shownLetters.empty() || shownLetters.back() != letters))
            shownLetters.push_back(letters);
        if (cancelAt.empty() || cancelled)
            return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<toolkit::INFODIALOG*>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            auto* button = dialog->control<QPushButton>("ABBRUCH");
            if ((dialog->controlText("INFOTEXT2") == cancelAt ||
                 dialog->controlText("INFOTEXT4") == cancelAt) &&
                !button->isHidden()) {
                cancelled = true;
                button->click();
                return;
            }
        }
    }

    QTimer timer_;
};

}  // namespace velm::test
