#pragma once
// ABZEICHENART: the chooser "Art des Abzeichens" of a new exam's badge type. A grid lists
// the badge types by short name (those from "A" to "Zzzz"), typing into "Suche" moves to
// the first short name that begins with the typed text (a beep and the last letter taken
// back when none does), and the dialog ends with the chosen badge type's record number in
// "Abztyp.dbf" (0 when cancelled).
//
// Calling order: construct, SETUP, showModal, read the result.

#include "data/abzeichentyp.h"
#include "toolkit/grid_dialog.h"

#include <memory>

class QLineEdit;

namespace velm::gui {
class DataGrid;
class ServerRowSource;
}  // namespace velm::gui

namespace velm::exams {

class ABZEICHENART : public toolkit::GRIDDIALOG {
    Q_OBJECT
public:
    ABZEICHENART(QWidget* owner, const data::DataHost& host);
    ~ABZEICHENART() override;

    void SETUP();
    void OK();
    void ABBRUCH();
    void CELLDOUBLECLICK();
    // The type-ahead search on a change of the search edit's text.
    void EDITCHANGE(QWidget* control);
    void SETDIREKTSUCHE();

    QLineEdit* searchEdit() const;
    gui::DataGrid* grid() const { return grid_; }

    // The badge types the grid shows; open from SETUP until the dialog ends.
    std::unique_ptr<data::ABZEICHENTYP> ODB;
    bool LEDITCHANGE = false;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;  // CLOSE

private:
    static const gui::MethodTable<ABZEICHENART>& methods();

    const data::DataHost& host_;
    gui::DataGrid* grid_;
    std::unique_ptr<gui::ServerRowSource> rows_;
};

}  // namespace velm::exams
