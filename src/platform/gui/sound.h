#pragma once
// The warning sounds of the controls (MessageBeep with the Windows sound type: 0x40 the
// information sound, 1 the simple beep). A hook replaces the sound, for tests.

#include <functional>

namespace velm::gui {

using BeepHook = std::function<void(unsigned soundType)>;

void messageBeep(unsigned soundType);
BeepHook setBeepHook(BeepHook hook);  // returns the previous hook; empty restores the sound

inline constexpr unsigned kInformationSound = 0x40;
inline constexpr unsigned kSimpleBeep = 1;

}  // namespace velm::gui
