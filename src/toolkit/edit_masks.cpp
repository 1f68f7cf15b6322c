/*
 * Works out what one keystroke does to a masked text and its caret, without any widget. apply is
 * the entry: it orders the selection, asks admitted, gets a copy with the selection blanked from
 * workingText, then deletes, jumps to a separator, shifts a date or overwrites one character that
 * allowedAt accepts. The mask object stays unchanged throughout; the text and caret live in the
 * caller's MaskState.
 */
#include "toolkit/edit_masks.h"

#include <algorithm>
#include <cstdio>

#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

namespace velm::toolkit {

namespace {

// Picture characters that stand for input; they become blanks in the empty mask, and the rest stay
// as they are.
constexpr std::string_view kPlaceholders = "9#X!";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool oneOf(char c, std::string_view set)
{
    return set.find(c) != std::string_view::npos;
}

// The two-digit value of a group: the character already at the group's first position
// (a blank reads as nothing) followed by the new one.
int groupValue(const std::string& text, int first, char typed)
{
    // With '1' at the group's first position and '9' typed the value is 19; with a blank there it
    // is 9.
    std::string digits;
    if (first < static_cast<int>(text.size()) && text[first] != ' ')
        digits += text[first];
    digits += typed;
    return static_cast<int>(rt::Val(digits));
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

}  // namespace

bool shiftDateText(std::string_view text, int days, std::string* shifted)
{
    // Text beyond the tenth character is tolerated but does not reach the result.
    if (text.size() < 10 || text[2] != '.' || text[5] != '.')
        return false;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!isDigit(text[i]))
            return false;
    const int day = (text[0] - '0') * 10 + (text[1] - '0');
    const int month = (text[3] - '0') * 10 + (text[4] - '0');
    const int year = std::stoi(std::string(text.substr(6, 4)));
    const auto date = rt::Date::fromYmd(year, month, day);
    if (!date || year < 1)
        return false;
    const rt::Date moved = date->addDays(days);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", moved.day(), moved.month(), moved.year());
    *shifted = buffer;
    return true;
}

EditMask::EditMask(MaskKind kind, std::string emptyMask, std::string literals, std::string accepted)
    : kind_(kind), empty_(std::move(emptyMask)), literals_(std::move(literals)),
      accepted_(std::move(accepted))
{}

EditMask EditMask::date()
{
    // The accepted characters include the separator, so that admitted lets it through to the jump
    // in apply.
    return EditMask(MaskKind::Date, "  .  .    ", ".", "0123456789. ");
}

EditMask EditMask::time()
{
    return EditMask(MaskKind::Time, "  :  :  ", ":", "0123456789: ");
}

EditMask EditMask::minutesSeconds()
{
    return EditMask(MaskKind::MinutesSeconds, "  :  ", ":", "0123456789: ");
}

EditMask EditMask::picture(std::string_view picture, bool padText)
{
    std::string empty(picture);
    // Picture "999,99" gives the empty mask "   ,  " and the literal ",". A blank in the picture
    // is no literal, yet allowedAt refuses typing there.
    for (char& c : empty)
        if (oneOf(c, kPlaceholders))
            c = ' ';
    std::string literals;
    for (char c : empty)
        if (c != ' ' && literals.find(c) == std::string::npos)
            literals += c;
    EditMask mask(MaskKind::Picture, empty, literals, {});
    mask.picture_ = std::string(picture);
    mask.padText_ = padText;
    return mask;
}

bool EditMask::literalAt(const std::string& text, int offset) const
{
    return offset >= 0 && offset < static_cast<int>(text.size()) && isLiteral(text[offset]);
}

bool EditMask::admitted(const MaskState& state, MaskKey key, char typed) const
{
    const int s = state.selectionStart;
    switch (key) {
    case MaskKey::Backspace: return true;
    case MaskKey::Delete: return s < length();
    case MaskKey::Character:
        // Tested before the length, because after a complete date the caret stands at 10, behind
        // the mask, and the shift must still work.
        if (kind_ == MaskKind::Date && (typed == '+' || typed == '-'))
            return true;
        if (s >= length())
            return false;
        // A picture's rule depends on the position, so the character is left to allowedAt.
        return kind_ == MaskKind::Picture || oneOf(typed, accepted_);
    }
    return false;
}

std::string EditMask::workingText(const MaskState& state) const
{
    std::string work = state.text;
    if (kind_ == MaskKind::Picture && padText_)
        work = rt::PadR(work, length());
    const int s = state.selectionStart;
    const int e = std::min({state.selectionEnd, length(), static_cast<int>(work.size())});
    // Selected positions get the mask's own characters back, so separators survive: selecting 0 to
    // 5 in "24.12.2025" gives "  .  .2025".
    if (s != state.selectionEnd && s < length())
        for (int i = s; i < e; ++i)
            work[i] = empty_[i];
    return work;
}

void EditMask::deleteAt(MaskState& state, std::string work, MaskKey key) const
{
    const int s = state.selectionStart;
    // 1-based position of the character to delete, moved right over separators.
    int p = key == MaskKey::Backspace ? s : s + 1;
    while (literalAt(work, p - 1))
        ++p;
    const int first = p - 1;
    // Only the group up to the next separator moves. Delete at caret 0 of "24.12.2025" gives "4
    // .12.2025"; the later groups stay in place.
    int end = first;
    while (end < static_cast<int>(work.size()) && !isLiteral(work[end]))
        ++end;
    if (first < end) {
        std::rotate(work.begin() + first, work.begin() + first + 1, work.begin() + end);
        work[end - 1] = ' ';
    }
    state.text = work;
    state.selectionStart = state.selectionEnd = std::max(0, p - 1);
}

bool EditMask::shiftDate(MaskState& state, const std::string& work, int days) const
{
    // A selection that covers a digit has left a blank in `work`, so the shift is refused. On
    // success only the text changes and the caret stays.
    std::string shifted;
    if (!shiftDateText(work, days, &shifted))
        return false;
    state.text = shifted;
    return true;
}

bool EditMask::allowedAt(const std::string& text, int offset, char c, char* stored) const
{
    *stored = c;
    const int position = offset + 1;
    switch (kind_) {
    case MaskKind::Date:
        switch (position) {
        case 1: return oneOf(c, "0123");
        case 2: return inRange(groupValue(text, 0, c), 1, 31);
        case 3:
        case 6: return false;
        case 4: return oneOf(c, "01");
        case 5: {
            if (!inRange(groupValue(text, 3, c), 1, 12))
                return false;
            // For month 02 the day already in the text must be below 30; 29 passes in any year, as
            // the year is not looked at.
            const bool february = text.size() > 3 && text[3] == '0' && c == '2';
            return !february || rt::Val(text.substr(0, 2)) < 30;
        }
        // The year's positions have no rule of their own; admitted has already limited the
        // characters.
        default: return position <= 10;
        }
    case MaskKind::Time:
        switch (position) {
        case 1: return oneOf(c, "012");
        case 2: return inRange(groupValue(text, 0, c), 1, 23);
        case 4:
        case 7: return oneOf(c, "012345");
        case 5: return inRange(groupValue(text, 3, c), 0, 59);
        case 8: return inRange(groupValue(text, 6, c), 0, 59);
        default: return false;
        }
    case MaskKind::MinutesSeconds:
        switch (position) {
        case 1: return oneOf(c, "0123456");
        // Minutes may reach 60, so of the digits only '0' can follow a '6'.
        case 2: return inRange(groupValue(text, 0, c), 0, 60);
        case 4: return oneOf(c, "012345");
        case 5: return inRange(groupValue(text, 3, c), 0, 59);
        default: return false;
        }
    case MaskKind::Picture: {
        if (offset >= static_cast<int>(picture_.size()))
            return false;
        switch (picture_[offset]) {
        case '9': return isDigit(c);
        case '#': return isDigit(c) || c == ' ';
        case 'X': return true;
        // The one rule that stores something other than the typed character.
        case '!': *stored = rt::Upper(std::string(1, c))[0]; return true;
        default: return false;
        }
    }
    }
    return false;
}

bool EditMask::apply(MaskState& state, MaskKey key, char typed) const
{
    // Everything below takes selectionStart as the lower end.
    if (state.selectionEnd < state.selectionStart)
        std::swap(state.selectionStart, state.selectionEnd);
    if (!admitted(state, key, typed))
        return false;
    const int s = state.selectionStart;
    const bool selection = s != state.selectionEnd;
    std::string work = workingText(state);

    if (key != MaskKey::Character) {
        // With a selection both keys only blank it; nothing shifts, and the caret goes to its
        // start.
        if (selection) {
            state.text = work;
            state.selectionEnd = s;
            return true;
        }
        if (key == MaskKey::Backspace && s == 0)
            return false;
        deleteAt(state, work, key);
        return true;
    }

    // A separator moves the caret and leaves `work` unused, so selected text is not blanked. In
    // picture "999,99" with "5  ,  " and caret 1, a comma first aligns the text to "  5,  " and
    // then puts the caret at 4. With no such separator ahead the caret stays.
    if (isLiteral(typed)) {
        if (kind_ == MaskKind::Picture && typed == ',')
            ALIGNRIGHT(state, ',');
        const std::size_t next = empty_.find(typed, static_cast<std::size_t>(s));
        if (next != std::string::npos)
            state.selectionStart = state.selectionEnd = static_cast<int>(next) + 1;
        return true;
    }

    if (kind_ == MaskKind::Date && (typed == '+' || typed == '-'))
        return shiftDate(state, work, typed == '+' ? 7 : -7);

    char stored = typed;
    if (!allowedAt(work, s, typed, &stored))
        return false;
    // A text taken without padding can end before the caret; blanks fill the gap.
    if (static_cast<int>(work.size()) <= s)
        work.resize(s + 1, ' ');
    work[s] = stored;
    int caret = s + 1;
    // Steps over separators: after the second day digit the caret goes from 2 to 3.
    while (caret < length() && empty_[caret] != ' ')
        ++caret;
    state.text = work;
    state.selectionStart = state.selectionEnd = caret;
    return true;
}

void EditMask::ALIGNRIGHT(MaskState& state, char c) const
{
    std::string text = state.text;
    if (static_cast<int>(text.size()) < length())
        text = rt::PadR(text, length());
    // Takes a 1-based position and returns the nearest one to its left that holds no literal, or 0
    // when there is none.
    auto previousData = [&](int position) {
        --position;
        while (position > 0 && isLiteral(text[position - 1]))
            --position;
        return position;
    };
    int n = std::min(state.selectionStart, static_cast<int>(text.size()));
    while (n > 0 && isLiteral(text[n - 1]))
        --n;
    int g = length();
    if (c != 0) {
        const std::size_t at = text.find(c);
        if (at == std::string::npos)
            return;  // a text without the mark's character is left as it is
        g = static_cast<int>(at);
    }
    g = std::min(g, static_cast<int>(text.size()));
    // n is the source and g the target, both 1-based. Working from right to left reads each
    // character before its place is overwritten: "12 ," with caret 2 becomes " 12,".
    while (n > 0 && g > 0) {
        text[g - 1] = text[n - 1];
        if (n != g)
            text[n - 1] = ' ';
        n = previousData(n);
        g = previousData(g);
    }
    state.text = text;
}

void EditMask::FILLRIGHT(MaskState& state, char c, char fill) const
{
    // Masks that were not made from a picture have an empty picture_, so they return here
    // unchanged.
    const std::size_t mark = picture_.rfind(c);
    if (mark == std::string::npos)
        return;
    std::string text = state.text;
    if (static_cast<int>(text.size()) < length())
        text = rt::PadR(text, length());
    int i = static_cast<int>(mark) + 1;
    // Passes the positions already filled. With picture "999,99", mark ',' and fill '0', " 12,5 "
    // becomes " 12,50".
    while (i < length() && text[i] != ' ')
        ++i;
    while (i < length() && text[i] == ' ' && picture_[i] != ' ')
        text[i++] = fill;
    state.text = text;
}

}  // namespace velm::toolkit
