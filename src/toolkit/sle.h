#pragma once
// Single-line edits with the data-entry key scheme: Enter and Down move the focus to the
// next control, Up to the previous one, Enter also reports the completed field to the
// owner (SLEUSERAKTION), and F1..F10 reach the owner's F1KEY..F10KEY. Only the keys
// themselves count: a typed letter is never taken for a function or arrow key.
//
// Focus moves happen as the key is handled, as Tab's do: an owner operation called on a
// key runs while the focus is still in the edit, the focus moves on at once afterwards, and
// every key after it lands in the next control however soon it comes. An owner that refuses
// the entry keeps the focus in the edit (keepFocusAfterKey); where the owner puts the focus
// itself during Enter (a refusal naming a field, its own next field: another control's
// setFocus, or gui::focusControl on any control, this one too), it stays there and Enter
// moves nothing. They go round the controls of the
// edit's focus scope: in a dialog the way Tab goes, on the form surface of a data window by
// the numbers of the form's table (see moveFocusWithin).
//
// Members: SLE (the full scheme), SLE1 (Enter only moves; F2 posts kF2Notice to the
// owner's window), SLE2 (Enter only reports; no arrows), DWSLE and DWSLE1 (as SLE on a
// data window's form), DWCOMBOSLE (Enter only moves, Down asks the owner's LISTSELECT,
// right clicks reach the owner's window) and ERGSLE (as SLE, right clicks reach the owner).

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <string>
#include <string_view>

#include "platform/runtime/text_page.h"
#include "toolkit/edit_owner.h"

namespace velm::toolkit {

// The private notice an SLE1 posts to its owner's window on F2.
inline constexpr QEvent::Type kF2Notice = static_cast<QEvent::Type>(QEvent::User + 1246);

struct KeyScheme {
    bool enterMoves = true;          // Enter: NEXTCONTROL
    bool enterReports = true;        // Enter: SLEUSERAKTION (after a successful move)
    bool tabReports = false;         // Tab: SLEUSERAKTION, then Tab's own move
    // Leaving the edit in any other way the user does (Shift+Tab, Up, Down, a click on another
    // control, a button's letter) reports too, once the entry is accepted as a move on
    // accepts it.
    bool leaveReports = false;
    bool arrowsMove = true;          // Down / Up
    bool functionKeys = true;        // F1..F10 to the owner
    bool f2Notice = false;           // F2 posts kF2Notice to the owner's window
    bool downSelectsList = false;    // Down calls LISTSELECT, the focus stays
    bool rightClickToOwner = false;  // right button presses are passed on to the owner
    bool consumeSchemeKeys = false;  // Enter, Up, Down go no further (picture edits)
};

class KeySchemeEdit : public QLineEdit {
    Q_OBJECT
public:
    // The edit is a child of its focus scope; `owner` is the window whose operations it
    // calls (may be null: then no operation is called).
    KeySchemeEdit(QWidget* focusScope, EditOwner* owner, const KeyScheme& scheme);

    EditOwner* owner() const { return owner_; }
    QWidget* focusScope() const { return scope_; }
    // The owner's window: the owner when it is a widget, else the focus scope.
    QWidget* ownerWindow() const;
    const KeyScheme& scheme() const { return scheme_; }

    // Program text (Windows-1252); read by the page of the table whose text the edit was given.
    std::string TEXTVALUE() const;
    void setTEXTVALUE(std::string_view text);
    // Program text read from a table of `page`: shown with the letters the table holds, and
    // read back by that page (gui::setEditText).
    void setTEXTVALUE(std::string_view text, rt::TextPage page);

    // Moves the focus to the next control at once; numeric edits check their entry first
    // and answer false when the focus stays.
    virtual bool NEXTCONTROL();
    virtual void PREVIOUSCONTROL();

    // The owner refused the entry while it handled a key of the edit: once the key is
    // handled, the focus is back in the edit with its text selected to be typed over.
    // Called outside a key (the user left the edit by a click), once the focus has moved.
    void keepFocusAfterKey();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Checks the entry as a move to the next control does before it moves (a numeric edit
    // writes it as the number it reads); false, after the warning sound, when it is refused.
    virtual bool acceptEntry() { return true; }

    // Editing keys (typed characters, Backspace, Delete) before the line edit sees them;
    // true consumes the key. The plain edits let everything through.
    virtual bool filterEditingKey(QKeyEvent*) { return false; }

    // Calls the owner's operation when the owner provides it.
    void callOwner(EditOperation operation);
    bool ownerProvides(EditOperation operation) const;

private:
    void handleEnter();
    void handleTab();
    template <class Handle>
    void handleSchemeKey(Handle&& handle);
    void takeFocusBack();
    // True when the focus is still in this edit as the key left it, the owner having put it
    // nowhere (gui::focusControl) meanwhile.
    bool focusLeftHere() const;

    QPointer<QWidget> scope_;
    EditOwner* owner_;
    KeyScheme scheme_;
    bool reported_ = false;  // Enter or Tab has dealt with leaving since the edit took the focus
    bool handlingKey_ = false;  // a key of the scheme is being handled
    bool keepFocus_ = false;    // the owner refused the entry meanwhile
    bool focusPlaced_ = false;  // the program put the focus here meanwhile (gui::focusControl)
};

// Moves the focus from the focused control of the scope (or `from`) to the next or
// previous control, wrapping round: in a dialog (the scope is a window) to the control Tab
// or Shift+Tab would reach; on a data window's form by the numbers of the form's table, a
// control without a number in the order Tab takes.
void moveFocusWithin(QWidget* scope, QWidget* from, bool forward);

class SLE : public KeySchemeEdit {
    Q_OBJECT
public:
    SLE(QWidget* focusScope, EditOwner* owner = nullptr);
};

class SLE1 : public KeySchemeEdit {
    Q_OBJECT
public:
    SLE1(QWidget* focusScope, EditOwner* owner = nullptr);
};

class SLE2 : public KeySchemeEdit {
    Q_OBJECT
public:
    SLE2(QWidget* focusScope, EditOwner* owner = nullptr);
};

// The data-window members take the window's form surface as their focus scope.
class DWSLE : public KeySchemeEdit {
    Q_OBJECT
public:
    DWSLE(QWidget* formSurface, EditOwner* owner = nullptr);
};

class DWSLE1 : public KeySchemeEdit {
    Q_OBJECT
public:
    DWSLE1(QWidget* formSurface, EditOwner* owner = nullptr);
};

class DWCOMBOSLE : public KeySchemeEdit {
    Q_OBJECT
public:
    DWCOMBOSLE(QWidget* formSurface, EditOwner* owner = nullptr);
};

class ERGSLE : public KeySchemeEdit {
    Q_OBJECT
public:
    ERGSLE(QWidget* formSurface, EditOwner* owner = nullptr);
};

}  // namespace velm::toolkit
