#pragma once
// ABZEICHENART: the chooser "Art des Abzeichens" of a new exam's badge type. A grid lists
// the badge types by short name (those from "A" to "Zzzz"), typing into "Suche" moves to
// the first short name that begins with the typed text (a beep and the last letter taken
// back when none does), and the dialog ends with the chosen badge type's record number in
// "Abztyp.dbf" (0 when cancelled); chosen() keeps it with the badge type's identifier, by which
// the exam's master data finds it again. A badge type deleted since the grid showed it is said
// to be gone, and the grid shows the table anew.
//
// Calling order: construct, SETUP, showModal, read the result.

#include "data/abzeichentyp.h"
#include "platform/dbserver/listed_record.h"
#include "toolkit/grid_dialog.h"

#include <string_view>

#include <memory>

class QLineEdit;

namespace velm::gui {
class DataGrid;
class ServerRowSource;
}  // namespace velm::gui

namespace velm::exams {

inline constexpr std::string_view kBadgeTypeGoneText =
    "Diese Abzeichenart gibt es nicht mehr: sie wurde inzwischen gel\xF6scht.";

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
    // The badge type OK ended with; empty until then.
    const dbs::ListedRecord& chosen() const { return chosen_; }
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
    dbs::ListedRecord chosen_;
};

}  // namespace velm::exams
