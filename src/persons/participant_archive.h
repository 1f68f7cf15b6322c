#pragma once
// AARCHIV, the participant archive dialog: lists the persons of "QMARCHIV.DBF" by search
// name so that the participant dialog can take one over; searches by surname, deletes a
// person after two questions, or ends without a choice.
//
// Calling order: construct, SETUP, show modally; the result is the chosen archive record's
// number, 0 when the user left without a choice.

#include <cstdint>
#include <string_view>

#include "data/table_access.h"
#include "data/tarchiv.h"
#include "persons/archive_master.h"

namespace velm::data {
class DataHost;
}

namespace velm::persons {

class AARCHIV : public gui::ResourceDialog {
    Q_OBJECT
public:
    AARCHIV(QWidget* owner, const data::DataHost& host);
    ~AARCHIV() override;

    static const gui::DialogSpec& form();

    AARCHIV& SETUP();
    void SUCHE();
    // Goes to the first person whose search name begins with the term's search name.
    void SEARCHTERM(std::string_view term);
    void AUSWAHL();
    void ABBRUCH();
    void DELETE();
    void CELLDOUBLECLICK();

    data::TARCHIV* ODB = nullptr;
    toolkit::BBROWKEY* browser() const { return archive_.grid(); }

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;  // CLOSE

private:
    static const gui::MethodTable<AARCHIV>& methods();

    const data::DataHost& host_;
    ArchiveGrid archive_;
    // Whether the persons table takes writes, and why not (it is then shown for reading only).
    data::TableAccess access_;
};

}  // namespace velm::persons
