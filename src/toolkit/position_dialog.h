#pragma once
// VONBIS, the modal dialog "Starter verschieben" that asks for a from and a to position.
// The caller sets the labels and preset texts through the public strings and SETTEXT, may
// hide the from field (HIDEVON), shows the dialog and, when its result is 1, reads CVON and
// CBIS. The texts come back as typed, unchecked: empty, non-numeric or reversed entries
// are the caller's to judge.
//
// The two edits have the key scheme of SLE: Enter in VON moves on to BIS, Enter in BIS ends
// the dialog as "&OK" does, through a posted command, once the key has been handled. Escape
// and "A&bbruch" end with 0 and leave CVON and CBIS as they were.

#include <string>
#include <string_view>

#include "platform/gui/method_target.h"
#include "platform/gui/resource_dialog.h"
#include "toolkit/edit_owner.h"

namespace velm::toolkit {

class VONBIS : public gui::ResourceDialog, public EditOwner {
    Q_OBJECT
public:
    explicit VONBIS(QWidget* owner = nullptr);

    void OK();
    void SETTEXT();
    void ABBRUCH();
    // Called by an edit on Enter: Enter in BIS posts the OK command to the dialog.
    void SLEUSERAKTION(KeySchemeEdit& control);
    void HIDEVON();

    std::string CVONTEXT;
    std::string CBISTEXT;
    std::string CVON;
    std::string CBIS;

    VELM_METHODS_FROM_TABLE()
    bool providesEditOperation(EditOperation operation) const override;
    void callEditOperation(EditOperation operation, KeySchemeEdit& edit) override;

protected:
    // Escape (the Cancel command) runs ABBRUCH.
    void reject() override;

private:
    static const gui::MethodTable<VONBIS>& methods();
};

}  // namespace velm::toolkit
