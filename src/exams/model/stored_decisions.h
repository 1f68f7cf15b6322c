#pragma once
// Participants whose stored row holds other values than the result window computes from
// their stored grades: the decision (BESTANDEN), where the pass rule decides it, and the
// average. After the minimums, a mark sequence or the shown positions changed, or where
// another program wrote the row. Such values stay as stored until the user saves the
// participant; the reorganisation, the prints that read them and the report file name every
// one of them first.

#include "data/data_host.h"
#include "exams/model/exam_definition.h"
#include "exams/model/grade_model.h"
#include "platform/runtime/held_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::exams {

// A stored grade text the result window counts as no grade, at its position.
struct NoGradeText {
    int position = 0;
    std::string label;  // the position's label, as the window shows it
    std::string stored;  // trimmed
};

// What a stored row holds other than its stored grades give, each value only where it differs,
// and the texts of it the window counts as no grade.
struct StoredDifference {
    std::optional<bool> passed;          // BESTANDEN as stored
    std::optional<std::string> average;  // the average position as stored (trimmed)
    bool passedByGrades = false;         // the decision the grades give
    std::string averageByGrades;         // the average they give ("" for none)
    std::vector<NoGradeText> noGrades;   // never printed or reported as a number
    // Whether a stored value differs from what the grades give.
    bool any() const { return passed.has_value() || average.has_value(); }
    // Whether the row is named before a print, the report file or after the reorganisation.
    bool named() const { return any() || !noGrades.empty(); }
};

// The difference of `row` from what `model`, loaded with that row, shows. The decision counts
// only where the rule decides it (an exam with a mark sequence, no band type, its minimums
// read), the average only where the exam has one.
StoredDifference storedDifference(const GradeModel& model, const GradeRecord& row);
// The same for a row of `exam`, read as the result window reads it.
StoredDifference storedDifference(const ExamDefinition& exam, const GradeRecord& row);

// How a value is written: plain in a list line, quoted („bestanden“) in a sentence.
enum class ValueQuoting { Plain, Quoted };
// The stored values that differ ("bestanden, Durchschnitt 4.7"), and what the grades give there.
std::string storedValuesText(const StoredDifference& difference, ValueQuoting quoting);
std::string valuesByGradesText(const StoredDifference& difference, ValueQuoting quoting);

struct DifferingRow {
    std::string exam;  // the exam number, trimmed
    std::string name;  // "Nachname, Vorname"
    StoredDifference difference;
    rt::TextPage page = rt::CodePage::Windows1252;  // of the results table the name is read from
    // A print chosen by the decision leaves the row out: its grades give that decision, its
    // stored one is the other.
    bool leftOut = false;
};

// "Prüfung 001: Berg, Anna (gespeichert: bestanden, Durchschnitt 4.7, nach den Noten: nicht
// bestanden, Durchschnitt 4.5)", naming only the values that differ, and after them each text
// that is no grade ("keine Note: Dressur „7.5.3“"); a row the print leaves out ends
// " – wird nicht gedruckt".
std::string differenceLine(const DifferingRow& row);

// Which rows of the active event's results are looked at: those of one exam (every exam when
// empty), one record (0: every record in scope), only those marked for the driving licence.
// A print chosen by the decision (`decision`: the passed, or the failed) reads the rows stored
// with that decision, and its question names as well every row whose grades give that
// decision while the other one is stored: the print leaves such a row out (DifferingRow::leftOut).
struct DecisionScope {
    std::string examNumber{};
    std::uint32_t record = 0;
    bool licenceOnly = false;
    std::optional<bool> decision{};
};

// Every participant in scope whose stored values the grades do not give, or who has a stored
// text that is no grade, in table order.
// A results table that cannot be read gives none: the print or the report that reads it
// next names its reason.
std::vector<DifferingRow> differingRows(const data::DataHost& host, const DecisionScope& scope);

inline constexpr std::string_view kDifferingRowsIntro =
    "Bei diesen Teilnehmern ergeben die gespeicherten Noten andere Werte, als gespeichert sind, oder ein "
    "gespeicherter Text ist keine Note:";

// The participants' names as their results table holds them, for the box that asks about them.
rt::HeldTexts heldNames(const std::vector<DifferingRow>& rows);

// Asked before a print that reads the stored values: "Ja" prints them as stored and a text
// that is no grade not at all, "Nein" prints nothing.
std::string printDifferencesQuestion(const std::vector<DifferingRow>& rows);
// Asked before the report file is written: "Ja" reports them as stored and a text that is no
// grade not at all, "Nein" writes no file.
std::string reportDifferencesQuestion(const std::vector<DifferingRow>& rows);

}  // namespace velm::exams
