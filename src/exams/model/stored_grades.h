#pragma once
// A participant's grade fields as the results table stores them: read from and written to
// a record, compared with what a form loaded, and the texts of a save that cannot go on
// as it is: an entry that is no grade, and grades another station saved meanwhile.

#include "exams/model/grade_model.h"
#include "platform/dbserver/data_server.h"
#include "platform/runtime/held_text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm::exams {

// FELD1 .. FELD12, BESTANDEN and KFSA of the server's current record.
GradeRecord readGradeRecord(const dbs::DataServer& results);
// Puts them into the current record (locked by the caller); false when a field failed.
[[nodiscard]] bool writeGradeRecord(dbs::DataServer& results, const GradeRecord& record);
// Whether two records hold the same grades, items, pass flag and licence mark (blanks
// around the texts do not count).
bool sameGrades(const GradeRecord& a, const GradeRecord& b);

// The result window's reading of a stored row of `exam`, as it shows the participant.
struct WindowReading {
    std::uint32_t averagePosition = 0;  // 0: the exam has none
    std::string average;                // what the window shows there ("" without grades)
};
WindowReading readAsWindow(const ExamDefinition& exam, const GradeRecord& row);

// How the result window reads one stored grade field, and so what every print, the report
// file and the reorganisation take from it.
enum class StoredGradeKind {
    Hidden,   // a position the exam does not show: not the window's, printed and sent by none
    Blank,    // nothing stored
    Grade,    // a grade; `text` as a save stores it ("7,5" gives "7.5")
    Item,     // a pass/fail item; `text` "true" or "false" (another program's "0" is "false")
    NoGrade,  // a text the window counts as no grade ("7.5.3", "!!XRW!!", a number above the
              // highest grade, letters); `text` as stored, trimmed: named, never a number
};
struct StoredGrade {
    StoredGradeKind kind = StoredGradeKind::Blank;
    std::string text;
};
// The twelve fields of `row` as the window loaded with `model`'s exam reads them.
std::array<StoredGrade, kPositions> readStoredGrades(const GradeModel& model, const GradeRecord& row);

// The refusal of a save while position `position` holds no grade of the position: a text
// that shows no number, or a marker or a number above the highest grade.
std::string invalidGradeText(const GradeModel& model, int position);

// The position labels the texts above quote, as the exams table holds them.
rt::HeldTexts heldLabels(const GradeModel& model);

// The question of a save whose participant another station saved since the form loaded
// it: the values stored now, by position label, and what Yes and No do.
std::string changedElsewhereText(const GradeModel& model, std::string_view participant, const GradeRecord& stored);

}  // namespace velm::exams
