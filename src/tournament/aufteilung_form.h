#pragma once
// _AUFTEILUNGDLG: the form "AufteilungDlg" that the payment split dialog and the
// competition dialog share: the entry fields "PK", name and the two share fields, the
// buttons, the list grid, the direct-mode check box and the red warning text.

#include "platform/gui/resource_dialog.h"
#include "toolkit/edit_owner.h"

class QCheckBox;
class QLineEdit;

namespace velm::toolkit {
class BBROWKEY;
}

namespace velm::tournament {

class _AUFTEILUNGDLG : public gui::ResourceDialog, public toolkit::EditOwner {
    Q_OBJECT
public:
    explicit _AUFTEILUNGDLG(QWidget* owner);
    static const gui::DialogSpec& form();

    QLineEdit* edit(std::string_view name) const;
    toolkit::BBROWKEY* grid() const { return grid_; }
    QCheckBox* directMode() const;

    // Enter in one of the program's edits.
    bool providesEditOperation(toolkit::EditOperation operation) const override;
    void callEditOperation(toolkit::EditOperation operation, toolkit::KeySchemeEdit& edit) override;
    virtual void SLEUSERAKTION(QWidget* edit) = 0;

protected:
    // Enables or disables the entry controls of the change state: while a row is changed
    // "Abbruch" shows and the list, "Ä&ndern", "&Löschen" (and the key fields) rest.
    void setChanging(bool changing, bool keyFields);

private:
    toolkit::BBROWKEY* grid_ = nullptr;
};

}  // namespace velm::tournament
