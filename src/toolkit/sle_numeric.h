#pragma once
// Edits that take numbers only, with the key scheme of the plain edits. Their characters
// are the only ones that get in, typed or pasted (toolkit/typing_limit.h):
// - SLENUMERIC (digits, "," and "."; Enter moves and reports, no function keys) and
//   DWSLENUMERIC (the same on a data window; Enter only moves);
// - the grade edits WNSLENUMERIC ("-" allowed too, range 0 .. 10 x NRANGE),
//   DWWNSLENUMERIC and DWWNSLENUMERICVELM (range 0 .. 10). When the focus leaves them
//   forward they accept an empty text or a number that begins with a digit (digits with one
//   "," or "."), rewritten as that number ("07,5" -> "7.5"); anything else ("1.2.3", ",5")
//   beeps and keeps the focus. Enter
//   reports to the owner only after the entry was accepted; the result-entry edit
//   DWWNSLENUMERICVELM does the same on Tab, and when it is left in any other way (Shift+Tab,
//   Up, Down, a click elsewhere), so that every grade left is evaluated. The range rule acts
//   only while LWERTNOTE is set: an out-of-range grade becomes "XRW!!" with the information
//   sound.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/sle.h"

namespace velm::toolkit {

inline constexpr std::string_view kGradeRangeMarker = "XRW!!";

class NumericEdit : public KeySchemeEdit {
    Q_OBJECT
public:
    NumericEdit(QWidget* focusScope, EditOwner* owner, const KeyScheme& scheme,
                std::string_view acceptedCharacters);

protected:
    bool filterEditingKey(QKeyEvent* event) override;
    // A grade edit may refuse a keystroke after the character itself was accepted.
    virtual bool refuseAcceptedKey() { return false; }

private:
    std::string accepted_;
};

class SLENUMERIC : public NumericEdit {
    Q_OBJECT
public:
    SLENUMERIC(QWidget* focusScope, EditOwner* owner = nullptr);
};

class DWSLENUMERIC : public NumericEdit {
    Q_OBJECT
public:
    DWSLENUMERIC(QWidget* formSurface, EditOwner* owner = nullptr);
};

class GradeEdit : public NumericEdit {
    Q_OBJECT
public:
    bool LWERTNOTE = false;

    bool NEXTCONTROL() override;
    void PREVIOUSCONTROL() override;

protected:
    GradeEdit(QWidget* focusScope, EditOwner* owner, const KeyScheme& scheme,
              std::string_view acceptedCharacters, bool acceptsNegative);
    virtual double upperLimit() const { return 10; }
    bool refuseAcceptedKey() override;
    bool acceptEntry() override;

private:
    void markOutOfRange();
    bool acceptsNegative_;
};

class WNSLENUMERIC : public GradeEdit {
    Q_OBJECT
public:
    WNSLENUMERIC(QWidget* focusScope, EditOwner* owner = nullptr);
    std::uint16_t NRANGE = 1;

protected:
    double upperLimit() const override { return 10.0 * NRANGE; }
};

class DWWNSLENUMERIC : public GradeEdit {
    Q_OBJECT
public:
    DWWNSLENUMERIC(QWidget* formSurface, EditOwner* owner = nullptr);
};

class DWWNSLENUMERICVELM : public GradeEdit {
    Q_OBJECT
public:
    DWWNSLENUMERICVELM(QWidget* formSurface, EditOwner* owner = nullptr);

    // The text with every "." after the first removed; blank text gives "".
    static std::string CHECKFALSCHEEINGABE(std::string_view text);
};

// The normal form a grade edit writes back: "," read as ".", the leading number written
// with "." and as many decimals as were typed ("07,5" -> "7.5", "7,50" -> "7.50").
std::string normalisedNumberText(std::string_view text);

}  // namespace velm::toolkit
