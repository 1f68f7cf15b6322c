#pragma once
// Modal dialogs that put a choice or a notice before the user with large buttons. The
// answer is the dialog's result: the number of the button pressed (FRAGE3: 1..3, FRAGE32:
// 1..2). No button is the default button, so Enter presses only a button that has the
// focus; Escape ends with 0, which is no answer.
//
// MSGBIG shows a notice with one large button "OK"; SETTEXT puts the notice's text in, and
// the button ends the dialog with 1.

#include <string_view>

#include "platform/gui/method_target.h"
#include "platform/gui/resource_dialog.h"

namespace velm::toolkit {

class FRAGE3 : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit FRAGE3(QWidget* owner = nullptr);

    void STAT3();
    void STAT2();
    void STAT1();
    void SETTEXT(std::string_view caption1, std::string_view caption2, std::string_view caption3);

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<FRAGE3>& methods();
};

class FRAGE32 : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit FRAGE32(QWidget* owner = nullptr);

    void STAT2();
    void STAT1();
    void SETTEXT(std::string_view caption1, std::string_view caption2);

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<FRAGE32>& methods();
};

class MSGBIG : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit MSGBIG(QWidget* owner = nullptr);

    void OK();
    void SETTEXT(std::string_view text);

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<MSGBIG>& methods();
};

}  // namespace velm::toolkit
