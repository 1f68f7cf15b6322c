#pragma once
// Small list and combo controls of the toolkit:
// - MYCOMBOBOX selects the item whose value equals a given value;
// - KEYLISTBOX hands Enter and F1..F10 to methods of its owner (LISTBOXAUSWAHL, F1KEY ..
//   F10KEY) and passes right clicks on to the owner's window;
// - LVBBOX, a drop-down list with a fixed style, sorted, that sets its value.

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QVariant>
#include <any>
#include <string_view>

#include "platform/gui/method_target.h"

namespace velm::toolkit {

class MYCOMBOBOX : public QComboBox {
    Q_OBJECT
public:
    explicit MYCOMBOBOX(QWidget* owner = nullptr) : QComboBox(owner) {}

    // Selects the first item whose value is exactly the given one (no prefix match); with
    // no item of that value the selection stays; an empty box asks for item 1, which
    // selects nothing.
    void FINDSETITEM(const QVariant& value);
};

// FINDCOMBOITEM: the position, from 1, of the first item whose value (program text) equals
// `value` exactly, letter case and trailing blanks counting; 0 when the box is empty, the
// value is empty or blank, or no item has it.
int FINDCOMBOITEM(const QComboBox* combo, std::string_view value);

// The row (from 0) of the first item whose value is the given code once blanks at both ends
// are removed from both: tables keep their codes in fields of different widths ("D-" in a
// field of three finds "D-  " of a field of four). -1 when the code is blank or no item has it.
int findCodeItem(const QComboBox* combo, std::string_view code);

class KEYLISTBOX : public QListWidget {
    Q_OBJECT
public:
    // The owner window receives the right clicks; its methods the keys.
    KEYLISTBOX(QWidget* ownerWindow, gui::MethodTarget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> ownerWindow_;
    gui::MethodTarget* owner_;
};

class LVBBOX : public QComboBox {
    Q_OBJECT
public:
    LVBBOX(std::any kept, QWidget* owner);

    void SELECTITEM(const QVariant& value);
    const std::any& kept() const { return kept_; }

private:
    std::any kept_;
};

}  // namespace velm::toolkit
