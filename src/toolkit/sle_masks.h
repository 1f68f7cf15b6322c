#pragma once
// Edits that keep their text in a fixed mask (the rules are in edit_masks.h):
// - MASLEDATE, a date DD.MM.YYYY; "+" and "-" move the date a week on or back; leaving it
//   with no valid date beeps, sets the owner's caption to "Datum nicht korrekt!" and calls
//   the owner's SETCONTROL; a valid date puts the owner's caption back;
// - SLETIME (hh:mm:ss) and SLETIME2 (mm:ss), tidied through the time conversions when the
//   focus leaves (SLETIME2 at every focus change); a time typed over the one they show is
//   the time typed: the first digit typed into a part sets the later parts not typed since
//   the focus came to "00" (rt::TypedTimeParts), so "0930" gives 09:30:00;
// - SLEPICTURE and DWSLEPICTURE, whose mask comes from a picture ("99,99"); Enter reports to
//   the owner (SLEUSERAKTION) and moves on; leaving fills the decimals after "," with "0".
// The date and time edits move the focus on Enter and Down and back on Up, with no owner call.

#include <string>
#include <string_view>

#include "platform/runtime/time_conversions.h"
#include "toolkit/edit_masks.h"
#include "toolkit/sle.h"

namespace velm::toolkit {

inline constexpr std::string_view kInvalidDateCaption = "Datum nicht korrekt!";

class MaskedEdit : public KeySchemeEdit {
    Q_OBJECT
public:
    const EditMask& mask() const { return mask_; }

protected:
    MaskedEdit(QWidget* focusScope, EditOwner* owner, const KeyScheme& scheme, EditMask mask);
    void setMask(EditMask mask) { mask_ = std::move(mask); }

    bool filterEditingKey(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The member's own part of a focus change, after the line edit's.
    virtual void FOCUSCHANGE(bool gotFocus) { (void)gotFocus; }

    MaskState state() const;
    void setState(const MaskState& state);

private:
    EditMask mask_;
};

class MASLEDATE : public MaskedEdit {
    Q_OBJECT
public:
    MASLEDATE(QWidget* focusScope, EditOwner* owner = nullptr);
    // The caption remembered for all date edits (empty until one gets or loses the focus).
    static const std::string& rememberedCaption();
    static void forgetCaption();  // for tests

protected:
    void FOCUSCHANGE(bool gotFocus) override;
};

// The time edits' typing: the parts after the one typed into, not typed yet, become "00".
class TimeMaskEdit : public MaskedEdit {
    Q_OBJECT
protected:
    using MaskedEdit::MaskedEdit;
    bool filterEditingKey(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    rt::TypedTimeParts typedParts_;
};

class SLETIME : public TimeMaskEdit {
    Q_OBJECT
public:
    SLETIME(QWidget* focusScope, EditOwner* owner = nullptr);

protected:
    void FOCUSCHANGE(bool gotFocus) override;
};

class SLETIME2 : public TimeMaskEdit {
    Q_OBJECT
public:
    SLETIME2(QWidget* focusScope, EditOwner* owner = nullptr);

protected:
    void FOCUSCHANGE(bool gotFocus) override;
};

class PictureEdit : public MaskedEdit {
    Q_OBJECT
public:
    // Sets the picture and puts the empty mask into the edit.
    PictureEdit& PICTURE(std::string_view picture);
    const std::string& PICTURE() const { return mask().picture(); }
    PictureEdit& ALIGNRIGHT(char c = 0);
    PictureEdit& FILLRIGHT(char c, char fill);

protected:
    PictureEdit(QWidget* focusScope, EditOwner* owner, bool padText);
    void FOCUSCHANGE(bool gotFocus) override;

private:
    bool padText_;
};

class SLEPICTURE : public PictureEdit {
    Q_OBJECT
public:
    SLEPICTURE(QWidget* focusScope, EditOwner* owner = nullptr);
};

class DWSLEPICTURE : public PictureEdit {
    Q_OBJECT
public:
    DWSLEPICTURE(QWidget* formSurface, EditOwner* owner = nullptr);
};

}  // namespace velm::toolkit
