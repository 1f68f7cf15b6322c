#pragma once
// What the grade logic and the print fillings need to know about one exam of the active
// event: its master record (badge type, mark sequence, position labels, date, time,
// judges), the codes of its mark sequence and the three minimums of its badge type.

#include "data/data_host.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text_page.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm::exams {

struct ExamDefinition {
    bool found = false;                  // the exam master record exists
    std::uint32_t recordNumber = 0;      // its record number in "APRSTAMM.DBF"
    std::string CID;                     // badge-type identifier, ten digits
    std::string CNOTENFOLGE;             // mark-sequence identifier as stored (blank-padded)
    // FELD1 .. FELD12 by the label rule (data::positionLabel), trimmed; "" hides the position.
    std::array<std::string, 12> labels;
    rt::TextPage labelPage = rt::CodePage::Windows1252;  // of the exams table the labels are read from
    // XML1 .. XML12 of the mark sequence, trimmed; all empty when the sequence is unknown.
    std::array<std::string, 12> codes;
    bool sequenceFound = false;
    double NNOTEMIN = 0;  // NOTEMIN of the badge type
    double NNOTESG = 0;   // NOTESP
    double NNOTEAV = 0;   // NOTEAV
    rt::Date DATUM;
    std::string DATISO;
    std::string ZEIT;
    std::array<std::string, 3> judges;  // RICHTER1 .. RICHTER3, trimmed
    // The exams table and the exam's record the texts were read from: a print writes them
    // into its scratch table as copies from there.
    dbs::TextSource from{};
    // The table the definition could not be read from and why ("Abztyp.dbf: keine
    // Berechtigung ..."); empty when every table was read. The definition is then not whole:
    // its minimums and codes must not decide a pass.
    std::string unreadable;
};

// Reads the exam numbered `examNumber` of the active event (key event number + exam
// number). An exam that is not there gives a definition with found false, empty texts and
// minimums 0; a badge type that is not there gives minimums 0. A table that cannot be read
// is named in `unreadable`.
ExamDefinition readExamDefinition(const data::DataHost& host, std::string_view examNumber);

// Whether the exam shows position `position` (1 .. 12) with its grade, and so judges, stores
// and prints it (data::positionShown); an exam whose master record is gone shows none.
bool positionShown(const ExamDefinition& exam, int position);

}  // namespace velm::exams
