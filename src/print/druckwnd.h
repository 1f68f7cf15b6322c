#pragma once
// DRUCKWND, the modal print choice of an exam's result window ("Druckauswahl"): one radio
// button per thing to print; "Druck" ends the dialog with the number of the pressed choice,
// "A&bbruch" with 0. The two driving-licence choices are hidden until SHOWKFS.

#include "platform/gui/resource_dialog.h"
#include "platform/runtime/held_text.h"

#include <string_view>

namespace velm::print {

class DRUCKWND : public gui::ResourceDialog {
    Q_OBJECT
public:
    explicit DRUCKWND(QWidget* owner = nullptr);

    void DRUCK();
    void ABBRUCH();
    // Shows the two driving-licence choices (10 and 11).
    void SHOWKFS();
    // Hides "Urkundenvordrucke".
    void SHOWKFS_BESCHEINIGUNG();
    // Names the participant the choices for the chosen participant print, with the letters
    // his table holds (empty: none is chosen, the choices stay as they are).
    void NAMEPARTICIPANT(const rt::HeldText& name);

    // Runs the dialog modally; RESULT gives the choice afterwards.
    int Show() { return showModal(); }
    int RESULT() const { return dialogResult(); }

    VELM_METHODS_FROM_TABLE()

private:
    void POSTINIT();
    void keepFirstChoiceInsideTheFrame();
    void fitChoices();
    static const gui::MethodTable<DRUCKWND>& methods();
};

}  // namespace velm::print
