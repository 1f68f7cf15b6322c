#pragma once
// The editing rules of the masked edits, apart from any widget: a text in a fixed mask,
// the caret or selection in it, and what one keystroke does to them. Typing overwrites the
// character under the caret and steps over the mask's separators; deleting shifts only the
// characters of the current group; each position admits only what its rule allows.
// Offsets count characters from 0; texts are Windows-1252.

#include <string>
#include <string_view>

namespace velm::toolkit {

enum class MaskKind {
    Date,            // "  .  .    " DD.MM.YYYY
    Time,            // "  :  :  "   hh:mm:ss
    MinutesSeconds,  // "  :  "      mm:ss
    Picture,         // from a picture: 9 digit, # digit or blank, X any, ! any in upper case
};

struct MaskState {
    std::string text;
    int selectionStart = 0;  // the caret when start and end are equal
    int selectionEnd = 0;
};

// A keystroke: a typed character, or Backspace / the Delete key.
enum class MaskKey { Character, Backspace, Delete };

class EditMask {
public:
    static EditMask date();
    static EditMask time();
    static EditMask minutesSeconds();
    // Picture edits; `padText` pads and cuts the text to the mask length before editing
    // (the dialog member does, the data-window member takes the text as it is).
    static EditMask picture(std::string_view picture, bool padText = true);

    MaskKind kind() const { return kind_; }
    const std::string& emptyMask() const { return empty_; }
    const std::string& picture() const { return picture_; }
    // Separators of a fixed mask; a picture's literal characters.
    const std::string& literals() const { return literals_; }
    int length() const { return static_cast<int>(empty_.size()); }

    // Applies one keystroke. Returns false when the key is refused and the state is unchanged
    // (the edit consumes the keystroke either way).
    bool apply(MaskState& state, MaskKey key, char typed = 0) const;

    // Picture edits: moves the characters typed before the caret right so that they end
    // right before the first `c` of the text (or at the end of the mask when c is 0).
    void ALIGNRIGHT(MaskState& state, char c = 0) const;
    // Picture edits: after the last `c` of the picture, the blanks that follow the filled
    // positions become `fill`, up to the first position that is filled or a blank in the
    // picture.
    void FILLRIGHT(MaskState& state, char c, char fill) const;

private:
    EditMask(MaskKind kind, std::string emptyMask, std::string literals, std::string accepted);

    bool isLiteral(char c) const { return literals_.find(c) != std::string::npos; }
    bool literalAt(const std::string& text, int offset) const;
    bool allowedAt(const std::string& text, int offset, char c, char* stored) const;
    bool admitted(const MaskState& state, MaskKey key, char typed) const;
    std::string workingText(const MaskState& state) const;
    void deleteAt(MaskState& state, std::string work, MaskKey key) const;
    bool shiftDate(MaskState& state, const std::string& work, int days) const;

    MaskKind kind_;
    std::string empty_;
    std::string literals_;
    std::string accepted_;  // date and time edits: the characters they take
    std::string picture_;
    bool padText_ = true;
};

// Date text of the date edit ("DD.MM.YYYY") shifted by a number of days; false when the
// text is no valid date.
bool shiftDateText(std::string_view text, int days, std::string* shifted);

}  // namespace velm::toolkit
