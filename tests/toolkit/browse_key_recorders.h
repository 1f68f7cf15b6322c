#pragma once
// Test doubles of the browse-key hook: a window (of any of the hooking window classes) that
// records the browser's keys and swallows Delete, and a browser that records which keys
// reached it.

#include <QKeyEvent>
#include <QMouseEvent>
#include <optional>
#include <vector>

#include "toolkit/browse_key_windows.h"

namespace velm::test {

template <class Window>
class KeyRecordingWindow : public Window {
public:
    std::vector<int> keysDown;
    int keysUp = 0;
    int doubleClicks = 0;
    bool offersKeys = true;  // false: the window offers no key handling at all

    std::optional<bool> BROWSEKEYDOWN(QKeyEvent& event) override
    {
        if (!offersKeys)
            return std::nullopt;
        keysDown.push_back(event.key());
        return event.key() != Qt::Key_Delete;
    }
    std::optional<bool> BROWSEKEYUP(QKeyEvent&) override
    {
        if (!offersKeys)
            return std::nullopt;
        ++keysUp;
        return true;
    }
    bool CELLDOUBLECLICK(QMouseEvent&) override { return ++doubleClicks, true; }
};

class RecordingBrowser : public toolkit::MYDATABROWSER {
public:
    using MYDATABROWSER::MYDATABROWSER;
    std::vector<int> seen;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        seen.push_back(event->key());
        MYDATABROWSER::keyPressEvent(event);
    }
};

}  // namespace velm::test
