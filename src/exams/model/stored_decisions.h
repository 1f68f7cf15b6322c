#pragma once
// Participants whose stored decision (BESTANDEN) is not the one the pass rule gives their
// stored grades: after the minimums or a mark sequence changed, or where another program
// wrote the row. Such a decision stays as stored until the user saves the participant; the
// reorganisation, the prints that read it and the report file name every one of them first.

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

// The decision the pass rule gives `row` of `exam` where it is not the stored one; empty
// where both agree or the exam leaves the decision to the user (no mark sequence, a band
// type, minimums not read).
std::optional<bool> decisionByGradesIfOther(const ExamDefinition& exam, const GradeRecord& row);

struct DifferingDecision {
    std::string exam;  // the exam number, trimmed
    std::string name;  // "Nachname, Vorname"
    bool stored = false;
    bool byGrades = false;
    rt::TextPage page = rt::CodePage::Windows1252;  // of the results table the name is read from
};

// "Prüfung 001: Berg, Anna (gespeichert: bestanden, nach den Noten: nicht bestanden)".
std::string decisionLine(const DifferingDecision& decision);

// Which rows of the active event's results are looked at: those of one exam (every exam when
// empty), one record (0: every record in scope), only those marked for the driving licence.
struct DecisionScope {
    std::string examNumber{};
    std::uint32_t record = 0;
    bool licenceOnly = false;
};

// Every participant in scope whose stored decision the rule does not give, in table order.
// A results table that cannot be read gives none: the print or the report that reads it
// next names its reason.
std::vector<DifferingDecision> differingDecisions(const data::DataHost& host, const DecisionScope& scope);

inline constexpr std::string_view kDifferingDecisionsIntro =
    "Bei diesen Teilnehmern ergeben die gespeicherten Noten eine andere Entscheidung, als gespeichert ist:";

// The participants' names as their results table holds them, for the box that asks about them.
rt::HeldTexts heldNames(const std::vector<DifferingDecision>& decisions);

// Asked before a print that reads the stored decisions: "Ja" prints them as stored, "Nein"
// prints nothing.
std::string printDecisionsQuestion(const std::vector<DifferingDecision>& decisions);
// Asked before the report file is written: "Ja" reports them as stored, "Nein" writes no file.
std::string reportDecisionsQuestion(const std::vector<DifferingDecision>& decisions);

}  // namespace velm::exams
