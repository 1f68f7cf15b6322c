#pragma once
// Message boxes as the program shows them: caption, text, icon, a Windows button set and
// default button, and the Windows answers (IDOK = 1 ... IDNO = 7). Every box goes through a
// replaceable hook so that tests (and a batch run) can answer without a display.
//
// Escape behaves as in the Windows box: it answers Cancel where the box has Cancel, OK in
// a box with OK only, and does nothing in a Yes/No or Abort/Retry/Ignore box (whose close
// box is disabled as well).

#include "platform/runtime/held_text.h"

#include <functional>
#include <string>

class QWidget;

namespace velm::gui {

enum class MsgIcon { None, Information, Question, Warning, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// What grids and data forms say when a write is refused because another station holds the
// record's lock.
inline constexpr const char* kRecordLockedText =
    "Der Datensatz wird gerade von einer anderen Station bearbeitet. Die \xC4nderung wurde nicht "
    "gespeichert.";
// ... and when the record is gone: another station deleted it since it was shown.
inline constexpr const char* kRecordDeletedEditText =
    "Diesen Datensatz gibt es nicht mehr: er wurde inzwischen gel\xF6scht. Die \xC4nderung wurde nicht "
    "gespeichert.";

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    std::string caption;  // Windows-1252
    std::string text;     // Windows-1252, lines separated by "\r\n" or "\n"
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 1;  // 1 = first button of the set, 2 = second, 3 = third
    // Texts the caption or text quotes from tables: shown with the letters their tables hold.
    rt::HeldTexts held{};

    // Text and caption as the box shows them (UTF-8).
    std::string shownText() const { return rt::shownUtf8(text, held); }
    std::string shownCaption() const { return rt::shownUtf8(caption, held); }
};

using MessageBoxHook = std::function<MsgAnswer(const MessageBoxRequest&)>;

// Shows the box (or asks the hook) and returns the answer.
MsgAnswer showMessageBox(const MessageBoxRequest& request);

// Installs a hook; returns the previous one. An empty hook restores the real box.
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);

// The answer Escape gives in a box of this button set, if Escape answers at all.
bool escapeAnswer(MsgButtons buttons, MsgAnswer* answer);

// Installs a hook for the lifetime of the object.
class ScopedMessageBoxHook {
public:
    explicit ScopedMessageBoxHook(MessageBoxHook hook) : previous_(setMessageBoxHook(std::move(hook))) {}
    ~ScopedMessageBoxHook() { setMessageBoxHook(std::move(previous_)); }
    ScopedMessageBoxHook(const ScopedMessageBoxHook&) = delete;
    ScopedMessageBoxHook& operator=(const ScopedMessageBoxHook&) = delete;

private:
    MessageBoxHook previous_;
};

// The real box, without the hook (the default hook calls it).
MsgAnswer runMessageBox(const MessageBoxRequest& request);

}  // namespace velm::gui
