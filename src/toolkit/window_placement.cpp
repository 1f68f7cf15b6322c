/*
 * Carries a window's rectangle and show state to the registry and back. Saving runs from
 * readWindowPlacement through fieldsOf to PlacementKey, which writes the numbers as text;
 * restoring reads the texts through numericValue and recordOf and ends in applyWindowPlacement.
 * The mark "Set" decides whether the other values are looked at, so a missing key and a voided one
 * are treated alike. The orders of kFieldNames, fieldsOf and recordOf must agree, since values are
 * matched by position.
 */
#include "toolkit/window_placement.h"

#include <QWidget>
#include <array>
#include <charconv>
#include <iterator>

#include "platform/gui/screen_fit.h"
#include "platform/runtime/strings.h"
#include "toolkit/registry.h"

namespace velm::toolkit {

namespace {

// The eleven stored fields, in the order they are written.
constexpr std::string_view kFieldNames[] = {
    "length",    "flags",         "showcmd",      "ptMinPosx",      "ptMinPosy",       "ptMaxPosx",
    "ptMaxPosy", "rcNormPosLeft", "rcNormPosTop", "rcNormPosRight", "rcNormPosBottom",
};
using FieldValues = std::array<std::int64_t, std::size(kFieldNames)>;

FieldValues fieldsOf(const WindowPlacementRecord& r)
{
    return {r.length,    r.flags, r.showCmd, r.ptMinPosX, r.ptMinPosY, r.ptMaxPosX,
            r.ptMaxPosY, r.left,  r.top,     r.right,     r.bottom};
}

// Unsigned fields keep the low 32 bits, signed ones read as 32-bit signed numbers.
WindowPlacementRecord recordOf(const FieldValues& v)
{
    auto u = [](std::int64_t x) { return static_cast<std::uint32_t>(x); };
    // A negative position survives whichever way it was written: both -1 and 4294967295 come back
    // as -1.
    auto i = [](std::int64_t x) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(x)); };
    return {u(v[0]), u(v[1]), u(v[2]), i(v[3]), i(v[4]), i(v[5]),
            i(v[6]), i(v[7]), i(v[8]), i(v[9]), i(v[10])};
}

constexpr std::string_view kSetValue = "Set";

// The numeric value of a stored text: leading blanks skipped, the leading whole number
// read, 0 when there is none.
std::int64_t numericValue(std::string_view text)
{
    const std::string trimmed = rt::LTrim(text);
    std::int64_t value = 0;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars takes a minus sign but no plus, so the plus is stepped over: "+12" gives 12. Text
    // after the digits is ignored, so "12abc" gives 12 too.
    if (first != last && *first == '+')
        ++first;
    // A number too large for 64 bits fails here just as a text without digits does.
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0;
    return value;
}

// The registry key of a window class, opened in the current user's root.
class PlacementKey {
public:
    // A class name that is given goes into the path as it stands; only the derived one is put in
    // upper case.
    explicit PlacementKey(const QWidget& window, std::string_view className)
        : path_(std::string(kWindowPlacementKey) +
                (className.empty() ? windowClassName(window) : std::string(className)))
    {}

    std::int64_t read(std::string_view valueName)
    {
        return numericValue(registry_.GETSTRING(path_, valueName));
    }
    void write(std::string_view valueName, std::int64_t value)
    {
        registry_.WRITESTRING(path_, valueName, std::to_string(value));
    }

    WindowPlacementRecord readRecord()
    {
        FieldValues values{};
        for (std::size_t n = 0; n < values.size(); ++n)
            values[n] = read(kFieldNames[n]);
        return recordOf(values);
    }

    void writeRecord(std::string_view set, const WindowPlacementRecord& record)
    {
        registry_.WRITESTRING(path_, kSetValue, set);
        const FieldValues values = fieldsOf(record);
        for (std::size_t n = 0; n < values.size(); ++n)
            write(kFieldNames[n], values[n]);
    }

    // Writes the mark and none of the eleven fields. GETWINDOWPLACEMENT reads the mark first and
    // does not go on to the fields of a void key.
    void markVoid()
    {
        registry_.CREATEKEY(path_);
        registry_.WORKING_SUBKEY(path_);
        registry_.WRITESTRING("", kSetValue, "0");
    }

private:
    std::string path_;
    CLASS_HKCU registry_;
};

WindowPlacementRecord voidRecord()
{
    WindowPlacementRecord record;
    record.length = 0;
    return record;
}

}  // namespace

std::string windowClassName(const QWidget& window)
{
    std::string_view name = window.metaObject()->className();
    if (const auto colons = name.rfind("::"); colons != std::string_view::npos)
        name.remove_prefix(colons + 2);
    return rt::Upper(name);
}

WindowPlacementRecord readWindowPlacement(const QWidget& window)
{
    WindowPlacementRecord record;
    // A Qt window can be minimised and maximised at once; testing for minimised first stores 2 for
    // it, not 3.
    if (window.isMinimized())
        record.showCmd = kSwShowMinimized;
    else if (window.isMaximized())
        record.showCmd = kSwShowMaximized;
    else
        record.showCmd = kSwShowNormal;
    // Windows reports -1 for positions that were never set.
    record.ptMinPosX = record.ptMinPosY = -1;
    record.ptMaxPosX = record.ptMaxPosY = -1;
    // Qt keeps a normal geometry for top-level windows only; a child has just its geometry, which
    // also steps in when the normal one is invalid.
    QRect normal = window.isWindow() ? window.normalGeometry() : window.geometry();
    if (!normal.isValid())
        normal = window.geometry();
    record.left = normal.left();
    record.top = normal.top();
    // Right and bottom lie one past the last pixel, as in Windows: left 100 and width 300 give
    // 400, where QRect::right() would give 399. applyWindowPlacement gets the width back by
    // subtracting.
    record.right = normal.left() + normal.width();
    record.bottom = normal.top() + normal.height();
    return record;
}

void applyWindowPlacement(QWidget& window, const WindowPlacementRecord& placement)
{
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    if (width <= 0 || height <= 0)
        return;  // no usable rectangle: the window stays where it is
    const Qt::WindowStates sized = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    // The size states are cleared first, so that the rectangle is set on a normal window and is
    // the one it returns to after being minimised or maximised.
    window.setWindowState(window.windowState() & ~sized);
    window.setGeometry(placement.left, placement.top, width, height);
    // A place saved on a larger screen, or on one that is gone, comes onto the screen; a
    // window not yet shown is fitted when it shows.
    if (window.isWindow() && window.isVisible())
        gui::fitOnScreen(window);
    switch (placement.showCmd) {
    case kSwShowMinimized:
    case 6:  // SW_MINIMIZE
    case 7:  // SW_SHOWMINNOACTIVE
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        break;
    case kSwShowMaximized: window.setWindowState(window.windowState() | Qt::WindowMaximized); break;
    // 1 and any unlisted value, 0 included, leave the window in its normal state.
    default: break;
    }
}

void WINFUNCS::SETWINDOWPLACEMENT(QWidget& window, std::string_view className) const
{
    if (!LWINDOWPOS)
        return;
    PlacementKey key(window, className);
    key.writeRecord("1", readWindowPlacement(window));
}

void WINFUNCS::GETWINDOWPLACEMENT(QWidget& window, std::string_view className) const
{
    PlacementKey key(window, className);
    const bool stored = key.read(kSetValue) != 0;
    if (LWINDOWPOS) {
        if (!stored)
            key.writeRecord("0", voidRecord());
        else
            applyWindowPlacement(window, key.readRecord());
    } else if (stored) {
        // Once voided, the old place does not come back when the switch is turned on later.
        RESETWINDOWPLACEMENT(window, className);
    }
}

void WINFUNCS::RESETWINDOWPLACEMENT(QWidget& window, std::string_view className) const
{
    PlacementKey(window, className).markVoid();
}

}  // namespace velm::toolkit
