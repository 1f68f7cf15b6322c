#pragma once
// AARCHIV, the participant archive dialog: lists the persons of "QMARCHIV.DBF" by search
// name so that the participant dialog can take one over; searches by surname, deletes a
// person after two questions, or ends without a choice.
//
// Calling order: construct, SETUP, show modally; the result is the chosen archive record's
// number, 0 when the user left without a choice. chosen() keeps it with the person's
// identifier, by which the participant dialog finds the person again after the archive has
// let its table go. A person another station deleted since the grid showed it is said to be
// gone, and the grid shows the archive anew.

#include <cstdint>
#include <string_view>

#include "platform/dbserver/listed_record.h"

#include "data/table_access.h"
#include "data/tarchiv.h"
#include "persons/archive_master.h"

namespace velm::data {
class DataHost;
}

namespace velm::persons {

inline constexpr std::string_view kArchivePersonGoneText =
    "Diese Person gibt es nicht mehr im Teilnehmerarchiv: sie wurde inzwischen an einer anderen Station "
    "gel\xF6scht.";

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
    // The person AUSWAHL ended with; empty until then.
    const dbs::ListedRecord& chosen() const { return chosen_; }

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;  // CLOSE

private:
    static const gui::MethodTable<AARCHIV>& methods();
    // Whether the grid's current person is still there (else said so, the grid shown anew).
    bool currentPersonThere();

    const data::DataHost& host_;
    ArchiveGrid archive_;
    // Whether the persons table takes writes, and why not (it is then shown for reading only).
    data::TableAccess access_;
    dbs::ListedRecord chosen_;
};

}  // namespace velm::persons
