/*
 * Filters the keys typed into number edits and, for grades, checks the entry before the focus
 * moves. A keystroke goes through filterEditingKey, which compares it with the edit's character
 * set and then asks the virtual refuseAcceptedKey. Leaving forward runs acceptEntry, which marks,
 * rewrites or refuses the text; leaving backward tests only the range. In all three places the
 * range rule depends on LWERTNOTE.
 */
#include "toolkit/sle_numeric.h"

#include <QKeyEvent>
#include <algorithm>

#include "data/grade_text.h"
#include "data/typed_number.h"
#include "toolkit/typed_character.h"
#include "toolkit/typing_limit.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"

namespace velm::toolkit {

namespace {

constexpr std::string_view kDigitsAndSeparators = "0123456789,.";
constexpr std::string_view kSignedDigits = "-0123456789,.";

std::string commaAsPoint(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// leaveReports follows tabReports, so an edit that reports on Tab also reports when it is left in
// other ways.
KeyScheme numericScheme(bool enterReports, bool functionKeys, bool tabReports = false)
{
    KeyScheme scheme;
    scheme.enterReports = enterReports;
    scheme.functionKeys = functionKeys;
    scheme.tabReports = tabReports;
    scheme.leaveReports = tabReports;
    return scheme;
}

// A plain comparison takes every char value; std::isdigit would need high Windows-1252 bytes
// converted to unsigned char first.
bool isNumericDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::string normalisedNumberText(std::string_view text)
{
    // The number of decimals read goes back into Str, which is how "7,50" keeps its final zero.
    const rt::ParsedNumber number = rt::ValWithDecimals(commaAsPoint(std::string(text)));
    return rt::AllTrim(rt::Str(number.value, 0, number.decimals));
}

NumericEdit::NumericEdit(QWidget* focusScope, EditOwner* owner, const KeyScheme& scheme,
                         std::string_view acceptedCharacters)
    : KeySchemeEdit(focusScope, owner, scheme), accepted_(acceptedCharacters)
{
    // Pasted and dropped texts keep to the same characters as the keys.
    limitCharacters(this, accepted_);
}

// True swallows the key, false lets the edit handle it.
bool NumericEdit::filterEditingKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return refuseAcceptedKey();
    if (!typesCharacter(event))
        return false;  // navigation and shortcuts take their course
    // The set holds single bytes, so the typed text is converted first; a key that gives no byte
    // or several is swallowed.
    const std::string ansi = gui::fromQt(event->text());
    if (ansi.size() != 1 || accepted_.find(ansi[0]) == std::string::npos)
        return true;  // not a character of this edit: nothing is entered
    return refuseAcceptedKey();
}

SLENUMERIC::SLENUMERIC(QWidget* focusScope, EditOwner* owner)
    : NumericEdit(focusScope, owner, numericScheme(true, false), kDigitsAndSeparators)
{}

DWSLENUMERIC::DWSLENUMERIC(QWidget* formSurface, EditOwner* owner)
    : NumericEdit(formSurface, owner, numericScheme(false, false), kDigitsAndSeparators)
{}

GradeEdit::GradeEdit(QWidget* focusScope, EditOwner* owner, const KeyScheme& scheme,
                     std::string_view acceptedCharacters, bool acceptsNegative)
    : NumericEdit(focusScope, owner, scheme, acceptedCharacters), acceptsNegative_(acceptsNegative)
{}

void GradeEdit::markOutOfRange()
{
    setTEXTVALUE(kGradeRangeMarker);
    MessageBeep(kInformationSound);
}

bool GradeEdit::refuseAcceptedKey()
{
    // The text before the keystroke decides, read without replacing ",", against the
    // plain grade range (also in the wide-range edit).
    if (!LWERTNOTE)
        return false;
    // With "11" in the field the next accepted key, even Backspace, is swallowed and the marker
    // appears. With "10" a further "5" still gets in, because the value tested is 10.
    const double value = rt::Val(TEXTVALUE());
    if (value > 10 || value < 0) {
        markOutOfRange();
        return true;
    }
    return false;
}

bool GradeEdit::acceptEntry()
{
    const std::string text = TEXTVALUE();
    const double value = rt::Val(commaAsPoint(text));
    // With NRANGE 3 a WNSLENUMERIC has the limit 30, so "25" passes here.
    if (LWERTNOTE && (value > upperLimit() || value < 0)) {
        markOutOfRange();
        return false;
    }
    if (rt::EmptyText(text))
        return true;
    // Only a number as the text shows it is taken: "1.2.3" is none, and is not read as 1.2.
    const bool number = data::readTypedNumber(text, data::kGradeFormat).has_value();
    // The blank case has returned above, so front() has a character to read. ",5" fails on its
    // first character. "-3" passes only with acceptsNegative_ and LWERTNOTE off, and "-0" fails
    // because its value is not below 0.
    if (number && (isNumericDigit(text.front()) || (acceptsNegative_ && value < 0))) {
        setTEXTVALUE(normalisedNumberText(text));
        return true;
    }
    MessageBeep(kInformationSound);
    return false;
}

bool GradeEdit::NEXTCONTROL()
{
    // A refused entry ends the expression here, so the base neither moves the focus nor reports.
    return acceptEntry() && KeySchemeEdit::NEXTCONTROL();
}

void GradeEdit::PREVIOUSCONTROL()
{
    const double value = rt::Val(TEXTVALUE());
    if (LWERTNOTE && (value > 10 || value < 0)) {
        markOutOfRange();
        return;
    }
    KeySchemeEdit::PREVIOUSCONTROL();
}

// The "-" in the character set and the final true belong together: without the flag "-3" could be
// typed, but acceptEntry would refuse it.
WNSLENUMERIC::WNSLENUMERIC(QWidget* focusScope, EditOwner* owner)
    : GradeEdit(focusScope, owner, numericScheme(true, true), kSignedDigits, true)
{}

DWWNSLENUMERIC::DWWNSLENUMERIC(QWidget* formSurface, EditOwner* owner)
    : GradeEdit(formSurface, owner, numericScheme(true, true), kDigitsAndSeparators, false)
{}

DWWNSLENUMERICVELM::DWWNSLENUMERICVELM(QWidget* formSurface, EditOwner* owner)
    : GradeEdit(formSurface, owner, numericScheme(true, true, true), kDigitsAndSeparators, false)
{}

std::string DWWNSLENUMERICVELM::CHECKFALSCHEEINGABE(std::string_view text)
{
    return data::CHECKFALSCHEEINGABE(text);
}

}  // namespace velm::toolkit
