/*
 * Keeps typed text inside a fixed mask by editing a snapshot of the line edit. A key that
 * KeySchemeEdit has not dealt with reaches filterEditingKey, which takes text and caret with
 * state(), lets the EditMask change that copy and writes it back with setState() only when the
 * mask accepts the key. The time edits first zero later parts of the text, then pass the digit
 * down the same path. Focus changes within the window run the base event first and then
 * FOCUSCHANGE, where each kind of edit checks or tidies its text. The date edits share one
 * remembered window caption.
 */
#include "toolkit/sle_masks.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>

#include "platform/gui/text.h"
#include "platform/runtime/date.h"
#include "platform/runtime/time_conversions.h"
#include "toolkit/typed_character.h"

namespace velm::toolkit {

namespace {

// Enter still moves the focus, since enterMoves keeps its default; only the report to the owner is
// switched off.
KeyScheme maskScheme()
{
    KeyScheme scheme;
    scheme.enterReports = false;
    scheme.functionKeys = false;
    return scheme;
}

KeyScheme pictureScheme()
{
    KeyScheme scheme;
    scheme.functionKeys = false;
    scheme.consumeSchemeKeys = true;
    return scheme;
}

// One string serves every MASLEDATE in the program; empty means that no caption has been
// remembered yet.
std::string& sharedCaption()
{
    static std::string caption;
    return caption;
}

}  // namespace

MaskedEdit::MaskedEdit(QWidget* focusScope, EditOwner* owner, const KeyScheme& scheme, EditMask mask)
    : KeySchemeEdit(focusScope, owner, scheme), mask_(std::move(mask))
{}

MaskState MaskedEdit::state() const
{
    MaskState state;
    state.text = TEXTVALUE();
    // QLineEdit gives -1 for both selection ends when nothing is selected, so the caret stands in
    // as an empty selection.
    if (hasSelectedText()) {
        state.selectionStart = selectionStart();
        state.selectionEnd = selectionEnd();
    } else {
        state.selectionStart = state.selectionEnd = cursorPosition();
    }
    return state;
}

void MaskedEdit::setState(const MaskState& state)
{
    setTEXTVALUE(state.text);
    // Only the end of the selection comes back, as the caret, held within the text; a selection is
    // gone after an accepted key.
    setCursorPosition(std::min(state.selectionEnd, static_cast<int>(text().size())));
}

bool MaskedEdit::filterEditingKey(QKeyEvent* event)
{
    MaskState current = state();
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (mask_.apply(current, key == Qt::Key_Backspace ? MaskKey::Backspace : MaskKey::Delete))
            setState(current);
        // Consumed even when the mask refuses it, or the line edit would delete the character
        // itself and shift the mask.
        return true;
    }
    const QString typed = event->text();
    if (typed.isEmpty())
        return false;  // navigation keys take their course
    // Copy and Select All leave the text alone and go on to the line edit; any other key of this
    // kind is swallowed.
    if (!isTypedCharacter(typed.at(0)))
        return !(event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll));
    const std::string ansi = gui::fromQt(typed.left(1));
    if (ansi.size() == 1 && mask_.apply(current, MaskKey::Character, ansi[0]))
        setState(current);
    return true;  // every typed character is the mask's business
}

namespace {

// Only focus moves within the window count. The focus also "leaves" when the window is
// deactivated or hidden (while its owner is being destroyed, too) and when a pop-up menu
// opens; the edits neither check nor rewrite anything then.
bool movesWithinWindow(const QFocusEvent* event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

}  // namespace

void MaskedEdit::focusInEvent(QFocusEvent* event)
{
    KeySchemeEdit::focusInEvent(event);
    if (movesWithinWindow(event))
        FOCUSCHANGE(true);
}

void MaskedEdit::focusOutEvent(QFocusEvent* event)
{
    KeySchemeEdit::focusOutEvent(event);
    if (movesWithinWindow(event) && window()->isVisible())
        FOCUSCHANGE(false);
}

MASLEDATE::MASLEDATE(QWidget* focusScope, EditOwner* owner)
    : MaskedEdit(focusScope, owner, maskScheme(), EditMask::date())
{
    setTEXTVALUE(mask().emptyMask());
}

const std::string& MASLEDATE::rememberedCaption()
{
    return sharedCaption();
}

void MASLEDATE::forgetCaption()
{
    sharedCaption().clear();
}

void MASLEDATE::FOCUSCHANGE(bool gotFocus)
{
    QWidget* window = ownerWindow();
    const std::string caption = window ? gui::fromQt(window->windowTitle()) : std::string();
    // Also done on gaining the focus, so the caption is known before a wrong date can replace it.
    if (sharedCaption().empty())
        sharedCaption() = caption;
    if (gotFocus || !window)
        return;
    if (rt::CToD(TEXTVALUE()).empty()) {
        MessageBeep(kSimpleBeep);
        // After a second wrong date in a row the window already shows the notice; storing that
        // would lose the real caption to put back.
        if (caption != kInvalidDateCaption)
            sharedCaption() = caption;
        window->setWindowTitle(gui::toQt(kInvalidDateCaption));
        setCursorPosition(0);
        callOwner(EditOperation::SETCONTROL);
    } else {
        window->setWindowTitle(gui::toQt(sharedCaption()));
    }
}

bool TimeMaskEdit::filterEditingKey(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed[0].isDigit() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // A read-only edit must not reach the zeroing below, which writes the text directly.
    if (!digit || isReadOnly())
        return MaskedEdit::filterEditingKey(event);
    // Each part is two digits and a separator wide.
    constexpr int kPartWidth = 3;
    const MaskState current = state();
    const int start = std::min(current.selectionStart, current.selectionEnd);
    const int end = std::max(current.selectionStart, current.selectionEnd);
    // The last part has no separator, hence the + 1: hh:mm:ss has 8 characters and gives 3 parts,
    // mm:ss has 5 and gives 2.
    const int parts = (mask().length() + 1) / kPartWidth;
    std::string text = current.text;
    // With 12:34:56 and the caret at 0, the first digit belongs to part 0; parts 1 and 2 start at
    // 3 and 6, so the text becomes 12:00:00 before the mask places the digit.
    for (const int later : typedParts_.digitTyped(std::min(start / kPartWidth, parts - 1), parts)) {
        const std::size_t at = static_cast<std::size_t>(later * kPartWidth);
        if (at + 2 <= text.size())
            text.replace(at, 2, "00");
    }
    if (text != current.text) {
        setTEXTVALUE(text);
        // The digit goes where the user put the caret or the selection.
        if (end > start)
            setSelection(start, end - start);
        else
            setCursorPosition(start);
    }
    // The base takes a fresh state(), so the zeroed text and the restored caret must be in the
    // edit by now.
    return MaskedEdit::filterEditingKey(event);
}

void TimeMaskEdit::focusInEvent(QFocusEvent* event)
{
    MaskedEdit::focusInEvent(event);
    // Coming back from another window or a pop-up menu does not restart the count, so parts
    // already typed stay as they are.
    if (movesWithinWindow(event))
        typedParts_.restart();
}

SLETIME::SLETIME(QWidget* focusScope, EditOwner* owner)
    : TimeMaskEdit(focusScope, owner, maskScheme(), EditMask::time())
{
    setTEXTVALUE(mask().emptyMask());
}

void SLETIME::FOCUSCHANGE(bool gotFocus)
{
    if (gotFocus)
        return;
    const double seconds = rt::ZEITZUSEKUNDEN(TEXTVALUE());
    // A result of zero leaves the text as it stands.
    if (seconds > 0)
        setTEXTVALUE(rt::SEKUNDENZUZEIT(seconds));
}

SLETIME2::SLETIME2(QWidget* focusScope, EditOwner* owner)
    : TimeMaskEdit(focusScope, owner, maskScheme(), EditMask::minutesSeconds())
{
    setTEXTVALUE(mask().emptyMask());
}

void SLETIME2::FOCUSCHANGE(bool)
{
    // The conversions work on hh:mm:ss, so an hour part is put in front and cut off again: 05:30
    // becomes 00:05:30, 330 seconds, and returns as 05:30.
    const double seconds = rt::ZEITZUSEKUNDEN("00:" + TEXTVALUE());
    if (seconds > 0)
        setTEXTVALUE(rt::SEKUNDENZUZEIT(seconds).substr(3));
}

// The mask starts with an empty picture until PICTURE sets one; padText is kept because each later
// mask is built with it again.
PictureEdit::PictureEdit(QWidget* focusScope, EditOwner* owner, bool padText)
    : MaskedEdit(focusScope, owner, pictureScheme(), EditMask::picture("", padText)), padText_(padText)
{}

PictureEdit& PictureEdit::PICTURE(std::string_view picture)
{
    // The mask must be replaced first, as the empty text comes from the new one; an earlier entry
    // is discarded.
    setMask(EditMask::picture(picture, padText_));
    setTEXTVALUE(mask().emptyMask());
    setCursorPosition(0);
    return *this;
}

PictureEdit& PictureEdit::ALIGNRIGHT(char c)
{
    MaskState current = state();
    // The mask changes only the copy, so setState has to bring the result back into the edit.
    mask().ALIGNRIGHT(current, c);
    setState(current);
    return *this;
}

PictureEdit& PictureEdit::FILLRIGHT(char c, char fill)
{
    MaskState current = state();
    mask().FILLRIGHT(current, c, fill);
    setState(current);
    return *this;
}

void PictureEdit::FOCUSCHANGE(bool gotFocus)
{
    // The comma is looked for in the picture, not in the entry: 99,99 is filled on leaving, 999 is
    // left alone.
    if (!gotFocus && mask().picture().find(',') != std::string::npos)
        FILLRIGHT(',', '0');
}

SLEPICTURE::SLEPICTURE(QWidget* focusScope, EditOwner* owner) : PictureEdit(focusScope, owner, true) {}
DWSLEPICTURE::DWSLEPICTURE(QWidget* formSurface, EditOwner* owner) : PictureEdit(formSurface, owner, false) {}

}  // namespace velm::toolkit
