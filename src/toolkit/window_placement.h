#pragma once
// WINFUNCS keeps the placement of a window (normal position and size, minimised and
// maximised positions, show state) per window class in the current user's registry, under
// "SOFTWARE\Dunap\WindowPlacement\" + the class name, as decimal text values, and puts a
// stored placement back on a window of that class. Whether placements are stored at all is
// the switch LWINDOWPOS, which the caller takes from its settings (false when it has none).
//
// Key states: missing -> void ("Set" = "0") -> stored ("Set" = "1"). GETWINDOWPLACEMENT
// restores a stored placement while the switch is on, writes a void one where none is
// stored, and voids a stored one while the switch is off. Registry failures are not
// reported; a value that cannot be read counts as 0.

#include <cstdint>
#include <string>
#include <string_view>

class QWidget;

namespace velm::toolkit {

// The Windows WINDOWPLACEMENT record (44 bytes).
struct WindowPlacementRecord {
    std::uint32_t length = 44;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;
    std::int32_t ptMinPosX = 0, ptMinPosY = 0;
    std::int32_t ptMaxPosX = 0, ptMaxPosY = 0;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // rcNormalPosition

    bool operator==(const WindowPlacementRecord&) const = default;
};

// Show states of the record.
inline constexpr std::uint32_t kSwShowNormal = 1;
inline constexpr std::uint32_t kSwShowMinimized = 2;
inline constexpr std::uint32_t kSwShowMaximized = 3;

// The placement of a window as GetWindowPlacement reports it, and the window set to a
// record as SetWindowPlacement does (the normal rectangle and the show state). A rectangle
// larger than the screen or off every present screen is fitted onto the screen.
WindowPlacementRecord readWindowPlacement(const QWidget& window);
void applyWindowPlacement(QWidget& window, const WindowPlacementRecord& placement);

// The class name of a window as the program spells it: the C++ class name without its
// namespace, in upper case ("velm::exams::ERGDAT" -> "ERGDAT").
std::string windowClassName(const QWidget& window);

inline constexpr std::string_view kWindowPlacementKey = "SOFTWARE\\Dunap\\WindowPlacement\\";

class WINFUNCS {
public:
    explicit WINFUNCS(bool windowPositions = false) : LWINDOWPOS(windowPositions) {}

    // Each takes the window and, optionally, its class name (default: windowClassName).
    void SETWINDOWPLACEMENT(QWidget& window, std::string_view className = {}) const;
    void GETWINDOWPLACEMENT(QWidget& window, std::string_view className = {}) const;
    void RESETWINDOWPLACEMENT(QWidget& window, std::string_view className = {}) const;

    bool LWINDOWPOS = false;
};

}  // namespace velm::toolkit
