#include "toolkit/sle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

#include "platform/gui/control_focus.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/sound.h"
#include "platform/gui/tab_order.h"
#include "platform/gui/text.h"

namespace velm::toolkit {

namespace {

bool plainKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier;
}

}  // namespace

void MessageBeep(unsigned soundType)
{
    gui::messageBeep(soundType);
}

BeepHook setBeepHook(BeepHook hook)
{
    return gui::setBeepHook(std::move(hook));
}

void moveFocusWithin(QWidget* scope, QWidget* from, bool forward)
{
    if (!scope)
        return;
    QWidget* start = QApplication::focusWidget();
    if (!start || !scope->isAncestorOf(start))
        start = from;
    // In a dialog the keys go where Tab goes: to the next control of its Tab order, as the
    // window system's dialog moves on. On a data window's form (the result window's grades)
    // a control moves on by the numbers of the form's table; any other in the order Tab takes.
    if (scope->isWindow() || !gui::moveFocusByNumber(start, forward))
        gui::moveTabFocusFrom(scope, start, forward);
}

KeySchemeEdit::KeySchemeEdit(QWidget* focusScope, EditOwner* owner, const KeyScheme& scheme)
    : QLineEdit(focusScope), scope_(focusScope), owner_(owner), scheme_(scheme)
{}

QWidget* KeySchemeEdit::ownerWindow() const
{
    if (auto* widget = dynamic_cast<QWidget*>(owner_))
        return widget;
    return scope_;
}

std::string KeySchemeEdit::TEXTVALUE() const
{
    return gui::editText(this);
}

void KeySchemeEdit::setTEXTVALUE(std::string_view text)
{
    setTEXTVALUE(text, rt::CodePage::Windows1252);
}

void KeySchemeEdit::setTEXTVALUE(std::string_view text, rt::TextPage page)
{
    gui::setEditText(this, text, page);
}

bool KeySchemeEdit::ownerProvides(EditOperation operation) const
{
    return owner_ && owner_->providesEditOperation(operation);
}

void KeySchemeEdit::callOwner(EditOperation operation)
{
    if (ownerProvides(operation))
        owner_->callEditOperation(operation, *this);
}

bool KeySchemeEdit::NEXTCONTROL()
{
    moveFocusWithin(scope_, this, true);
    return true;
}

void KeySchemeEdit::PREVIOUSCONTROL()
{
    moveFocusWithin(scope_, this, false);
}

void KeySchemeEdit::keepFocusAfterKey()
{
    if (handlingKey_) {
        keepFocus_ = true;
        return;
    }
    // Reported as the user left the edit another way (a click, Shift+Tab): back once the
    // focus has gone where the user took it.
    QPointer<KeySchemeEdit> self = this;
    gui::postCommand(this, [self] {
        if (self)
            self->takeFocusBack();
    });
}

void KeySchemeEdit::takeFocusBack()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
    reported_ = false;
}

// Runs a key of the scheme: the focus is where the key takes it once the key is handled,
// back in the edit when the owner kept it there.
template <class Handle>
void KeySchemeEdit::handleSchemeKey(Handle&& handle)
{
    const bool outer = !std::exchange(handlingKey_, true);
    if (outer)
        focusPlaced_ = false;
    handle();
    if (!outer)
        return;
    handlingKey_ = false;
    if (std::exchange(keepFocus_, false))
        takeFocusBack();
    else if (std::exchange(focusPlaced_, false) && window()->focusWidget() == this)
        selectAll();  // a message about this field: its entry is typed over
}

void KeySchemeEdit::handleEnter()
{
    if (scheme_.enterMoves) {
        // An entry the edit refuses keeps the focus (a grade out of range). Else the owner
        // looks at it while the focus is still in the edit, and the focus moves on at once,
        // so that the keys after Enter land in the next control however soon they come.
        if (!acceptEntry())
            return;
        if (scheme_.enterReports) {
            reported_ = true;
            callOwner(EditOperation::SLEUSERAKTION);
        }
        // Where the owner put the focus meanwhile (a refusal naming a field, its own next
        // field), it stays: Enter moves on only from this edit, and only when the owner left
        // the focus here.
        if (!keepFocus_ && focusLeftHere())
            moveFocusWithin(scope_, this, true);
    } else if (scheme_.enterReports) {
        callOwner(EditOperation::SLEUSERAKTION);
    }
}

bool KeySchemeEdit::focusLeftHere() const
{
    return !focusPlaced_ && window()->focusWidget() == this;
}

void KeySchemeEdit::handleTab()
{
    // Tab leaves the edit whether or not its entry is accepted: the leaving is dealt with
    // here, while the focus is still in the edit, and the Tab key moves it on as usual.
    reported_ = true;
    if (acceptEntry())
        callOwner(EditOperation::SLEUSERAKTION);
}

void KeySchemeEdit::focusInEvent(QFocusEvent* event)
{
    reported_ = false;
    QLineEdit::focusInEvent(event);
}

void KeySchemeEdit::focusOutEvent(QFocusEvent* event)
{
    // Only the user leaves the edit: a move by the keys or a click within the window, not a
    // message box, another window or a menu that takes the focus for a while, nor a move the
    // program makes.
    const Qt::FocusReason reason = event->reason();
    const bool userLeaves = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
    if (scheme_.leaveReports && userLeaves && !std::exchange(reported_, false) && acceptEntry())
        callOwner(EditOperation::SLEUSERAKTION);
    QLineEdit::focusOutEvent(event);
}

bool KeySchemeEdit::event(QEvent* event)
{
    // The program put the focus here while a key of the edit was being handled: it stays.
    if (event->type() == gui::kFocusPlaced) {
        if (handlingKey_)
            focusPlaced_ = true;
        return true;
    }
    // Tab never reaches keyPressEvent (the widget moves the focus itself), so the grade
    // edit looks at it here; the focus move of the Tab key follows as usual.
    if (scheme_.tabReports && event->type() == QEvent::KeyPress && ownerProvides(EditOperation::SLEUSERAKTION)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && plainKey(key)) {
            bool handled = false;
            handleSchemeKey([&] {
                handleTab();
                handled = QLineEdit::event(event);
            });
            return handled;
        }
    }
    return QLineEdit::event(event);
}

void KeySchemeEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (plainKey(event)) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            handleSchemeKey([&] { handleEnter(); });
            // An Enter that moves on to the next control is done with: the dialog's default
            // button is not pressed as well (a half-typed payment would else be saved).
            if (scheme_.consumeSchemeKeys || scheme_.enterMoves)
                return;
            QLineEdit::keyPressEvent(event);  // the dialog's own Enter handling follows
            return;
        }
        if (key == Qt::Key_Down && (scheme_.arrowsMove || scheme_.downSelectsList)) {
            handleSchemeKey([&] {
                if (scheme_.downSelectsList)
                    callOwner(EditOperation::LISTSELECT);
                else
                    NEXTCONTROL();
            });
            if (!scheme_.consumeSchemeKeys)
                QLineEdit::keyPressEvent(event);
            return;
        }
        if (key == Qt::Key_Up && scheme_.arrowsMove) {
            handleSchemeKey([&] { PREVIOUSCONTROL(); });
            if (!scheme_.consumeSchemeKeys)
                QLineEdit::keyPressEvent(event);
            return;
        }
        if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
            const int n = key - Qt::Key_F1 + 1;
            if (scheme_.functionKeys)
                callOwner(functionKeyOperation(n));
            else if (scheme_.f2Notice && n == 2 && ownerWindow())
                QCoreApplication::postEvent(ownerWindow(), new QEvent(kF2Notice));
            QLineEdit::keyPressEvent(event);
            return;
        }
    }
    if (filterEditingKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}

void KeySchemeEdit::mousePressEvent(QMouseEvent* event)
{
    if (scheme_.rightClickToOwner && event->button() == Qt::RightButton && ownerWindow()) {
        QCoreApplication::postEvent(
            ownerWindow(),
            new QMouseEvent(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                            event->globalPosition(), event->button(), event->buttons(), event->modifiers()));
    }
    QLineEdit::mousePressEvent(event);
}

namespace {

KeyScheme sle1Scheme()
{
    KeyScheme scheme;
    scheme.enterReports = false;
    scheme.functionKeys = false;
    scheme.f2Notice = true;
    return scheme;
}

KeyScheme sle2Scheme()
{
    KeyScheme scheme;
    scheme.enterMoves = false;
    scheme.arrowsMove = false;
    return scheme;
}

KeyScheme comboScheme()
{
    KeyScheme scheme;
    scheme.enterReports = false;
    scheme.functionKeys = false;
    scheme.arrowsMove = true;
    scheme.downSelectsList = true;
    scheme.rightClickToOwner = true;
    return scheme;
}

KeyScheme ergScheme()
{
    KeyScheme scheme;
    scheme.rightClickToOwner = true;
    return scheme;
}

}  // namespace

SLE::SLE(QWidget* focusScope, EditOwner* owner) : KeySchemeEdit(focusScope, owner, KeyScheme{}) {}
SLE1::SLE1(QWidget* focusScope, EditOwner* owner) : KeySchemeEdit(focusScope, owner, sle1Scheme()) {}
SLE2::SLE2(QWidget* focusScope, EditOwner* owner) : KeySchemeEdit(focusScope, owner, sle2Scheme()) {}
DWSLE::DWSLE(QWidget* formSurface, EditOwner* owner) : KeySchemeEdit(formSurface, owner, KeyScheme{}) {}
DWSLE1::DWSLE1(QWidget* formSurface, EditOwner* owner) : KeySchemeEdit(formSurface, owner, KeyScheme{}) {}
DWCOMBOSLE::DWCOMBOSLE(QWidget* formSurface, EditOwner* owner)
    : KeySchemeEdit(formSurface, owner, comboScheme())
{}
ERGSLE::ERGSLE(QWidget* formSurface, EditOwner* owner) : KeySchemeEdit(formSurface, owner, ergScheme()) {}

}  // namespace velm::toolkit
