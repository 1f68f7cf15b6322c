#pragma once
// The fonts the exam dialogs' control tables name.

#include "platform/gui/fonts.h"

namespace velm::exams::fonts {

inline constexpr gui::FontSpec kBold8{"Microsoft Sans Serif", 8, true, false};
inline constexpr gui::FontSpec kBold10{"Microsoft Sans Serif", 10, true, false};
inline constexpr gui::FontSpec kSans8{"MS Sans Serif", 8, false, false};

}  // namespace velm::exams::fonts
