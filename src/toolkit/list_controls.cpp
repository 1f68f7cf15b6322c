/*
 * Look-ups here compare the data stored with an item, not its visible text, and the first match in
 * row order wins. The key list box looks at key and mouse events first, informs its owner, and
 * then lets QListWidget handle the same event as usual.
 */
#include "toolkit/list_controls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <string>

#include "platform/gui/list_box_choice.h"
#include "platform/gui/list_items.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"

namespace velm::toolkit {

int FINDCOMBOITEM(const QComboBox* combo, std::string_view value)
{
    if (!combo || combo->count() == 0 || value.find_first_not_of(' ') == std::string_view::npos)
        return 0;
    for (int row = 0; row < combo->count(); ++row) {
        // A match in row 0 returns 1, which leaves 0 free to mean "not found".
        if (gui::fromQt(combo->itemData(row).toString()) == value)
            return row + 1;
    }
    return 0;
}

int findCodeItem(const QComboBox* combo, std::string_view code)
{
    // Trimming the wanted code once, before the loop, also lets a code of blanks only leave early
    // with -1.
    const std::string wanted = rt::AllTrim(code);
    if (!combo || wanted.empty())
        return -1;
    for (int row = 0; row < combo->count(); ++row)
        if (rt::AllTrim(gui::fromQt(combo->itemData(row).toString())) == wanted)
            return row;
    return -1;
}

void MYCOMBOBOX::FINDSETITEM(const QVariant& value)
{
    const int count = this->count();
    if (count == 0) {
        setCurrentIndex(0);  // item 1 of an empty box: nothing is selected
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (itemData(i) == value) {
            setCurrentIndex(i);
            return;
        }
    }
}

KEYLISTBOX::KEYLISTBOX(QWidget* ownerWindow, gui::MethodTarget* owner)
    : QListWidget(ownerWindow), ownerWindow_(ownerWindow), owner_(owner)
{
    gui::keepCurrentAsChoice(this);
}

void KEYLISTBOX::keyPressEvent(QKeyEvent* event)
{
    // Only the keys themselves count; a typed letter is never taken for a function key.
    std::string method;
    // Enter on the number pad carries KeypadModifier, so it must be let through; Shift+F1 matches
    // neither case and goes only to the list box.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            method = "LISTBOXAUSWAHL";
        else if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F10)
            method = "F" + std::to_string(event->key() - Qt::Key_F1 + 1) + "KEY";
    }
    // The owner is a plain pointer that must outlive this box, whereas ownerWindow_ is a QPointer
    // and turns null when the window is deleted.
    if (!method.empty() && owner_ && owner_->hasMethod(method))
        owner_->callMethod(method);
    QListWidget::keyPressEvent(event);  // the list box's own handling follows in every case
}

void KEYLISTBOX::mousePressEvent(QMouseEvent* event)
{
    // The event must be allocated with new, because postEvent takes ownership and Qt deletes it
    // after delivery.
    if (event->button() == Qt::RightButton && ownerWindow_) {
        // The owner gets the click later, at the list box's own coordinates.
        QCoreApplication::postEvent(
            ownerWindow_,
            new QMouseEvent(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                            event->globalPosition(), event->button(), event->buttons(), event->modifiers()));
    }
    QListWidget::mousePressEvent(event);
}

LVBBOX::LVBBOX(std::any kept, QWidget* owner) : QComboBox(owner), kept_(std::move(kept))
{
    setObjectName(QStringLiteral("LVBBOX"));
    setEditable(false);  // a drop-down list
    setProperty(gui::kSortedProperty, true);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

void LVBBOX::SELECTITEM(const QVariant& value)
{
    // findData returns -1 when no item has the value, and the selection then stays as it was.
    const int index = findData(value);
    if (index >= 0)
        setCurrentIndex(index);
}

}  // namespace velm::toolkit
