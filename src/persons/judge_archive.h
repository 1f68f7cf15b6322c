#pragma once
// ARCHIVRICHTER, the judge archive: lists the judges table with decoded contact fields and
// role check boxes, searches by surname or person number (limiting the list to the hits),
// enters and edits judges in the judge data dialog, deletes them, and scans the
// qualification codes from the grid's context menu. The exam dialog opens it as the
// chooser of an exam's judges.
//
// A command on the judge the grid shows as current first checks that the judge is still there;
// one another station deleted meanwhile is said to be gone, and the grid shows the table anew.
//
// Chooser calling order: construct, SHOWAUSWAHL, show modally; with the result 1 CVNAME,
// CVSCHL, CFEINR, CNAT, CFIRSTNAM and CLASTNAM describe the chosen judge, CVNAMEFROM where
// the name was read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/richterdb.h"
#include "data/table_access.h"
#include "persons/archive_master.h"
#include "platform/dbserver/sourced_text.h"

namespace velm::data {
class DataHost;
}

namespace velm::persons {

inline constexpr std::string_view kJudgeGoneText =
    "Diesen Richter gibt es nicht mehr: er wurde inzwischen an einer anderen Station gel\xF6scht.";

// Which qualification fields a selection scans.
enum class QualificationScope { Judge, CourseDesigner, Both };

class ARCHIVRICHTER : public _ARCHIVE_MASTER {
    Q_OBJECT
public:
    ARCHIVRICHTER(QWidget* owner, const data::DataHost& host);

    void SHOWAUSWAHL();
    void AUSWAHL();
    void EDIT();
    void CELLDOUBLECLICK();
    void SUCHEN();
    void SUCHE();
    // The search of SUCHE for a confirmed term; an empty term shows every judge again.
    void SEARCHTERM(std::string_view term);
    void NEU();
    void BEARBEITEN();
    void ENTFERNEN();
    void ABBRUCH();
    void RISELECTQUALI();
    void PCSELECTQUALI();
    void SELECTQUALI();
    void SUCHE2();
    void SUCHE3();
    void SUCHE4();
    // The qualification scan for a pattern ("SMS,SM*": either part, anywhere, case
    // ignored); returns the record numbers of the hits in record order.
    std::vector<std::uint32_t> selectQualification(std::string_view pattern, QualificationScope scope);
    void DECRYPTRICHTER();

    std::uint32_t NRECNO = 0;
    std::string CVNAME;
    std::string CFIRSTNAM;
    std::string CLASTNAM;
    std::string CVSCHL;
    std::string CFEINR;
    std::string CNAT;
    // The judges table and record CVNAME was read from.
    dbs::TextSource CVNAMEFROM;
    data::RICHTERDB* ODB = nullptr;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;  // CLOSE

private:
    static const gui::MethodTable<ARCHIVRICHTER>& methods();
    // Opens the table and lists the judges, saying once when the table can only be read or not
    // at all; run by the constructor alone, so that the note never comes twice.
    void SETUP();
    void showAllBySurname();
    void editJudge(bool isNew);
    void runSelection(QualificationScope scope);
    void showHits(const std::vector<std::uint32_t>& hits);
    // Whether the grid's current judge is still there (else said so, the grid shown anew).
    bool currentJudgeThere();

    const data::DataHost& host_;
    // Whether the judges table takes writes, and why not (it is then shown for reading only).
    data::TableAccess access_;
};

}  // namespace velm::persons
