/*
 * Compares stored results rows with what their own grades give and words the deviations as German
 * text for the questions asked before a print or report. differingRows walks the results table,
 * has storedDifference load each row into a GradeModel, and keeps the rows worth naming; the
 * question builders then write one line per kept row. The table is opened for reading and nothing
 * is stored back. The texts are single-byte Windows-1252 strings, so umlauts and quotation marks
 * stand as hex escapes.
 */
#include "exams/model/stored_decisions.h"

#include "data/apr.h"
#include "data/table_access.h"
#include "exams/model/stored_grades.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <map>

namespace velm::exams {

namespace {

std::string decisionText(bool passed, ValueQuoting quoting)
{
    const std::string text = passed ? "bestanden" : "nicht bestanden";
    return quoting == ValueQuoting::Quoted ? "\x84" + text + "\x93" : text;
}

std::string averageValueText(std::string_view average)
{
    return average.empty() ? std::string("kein Durchschnitt") : "Durchschnitt " + std::string(average);
}

// The values of `difference` that differ, as stored or as the grades give them.
std::string valuesText(const StoredDifference& difference, ValueQuoting quoting, bool stored)
{
    // The optionals choose what is named on both sides, so the stored text and the text by the
    // grades list the same values in the same order. For the grades' side they only tell that a
    // value differs; the value itself comes from the ByGrades fields.
    std::string text;
    if (difference.passed)
        text = decisionText(stored ? *difference.passed : difference.passedByGrades, quoting);
    if (difference.average)
        text += (text.empty() ? "" : ", ") +
                averageValueText(stored ? *difference.average : difference.averageByGrades);
    return text;
}

// Each row starts with its own line break and none follows the last, so the callers add the blank
// line before their closing sentences.
std::string listed(const std::vector<DifferingRow>& rows)
{
    std::string text(kDifferingRowsIntro);
    for (const DifferingRow& row : rows)
        text += "\r\n" + differenceLine(row);
    return text;
}

}  // namespace

StoredDifference storedDifference(const GradeModel& model, const GradeRecord& row)
{
    StoredDifference difference;
    difference.passedByGrades = model.passTicked();
    // The optional holds the stored decision, so one that contains false still marks a difference:
    // stored as failed, passed by the grades. Test has_value, not the value.
    if (model.decidesPass() && model.passTicked() != row.BESTANDEN)
        difference.passed = row.BESTANDEN;
    const std::uint32_t averagePosition = model.NNDU();
    // A position of 2 or less counts as no average, and both average values stay empty. Positions
    // count from 1 and the array from 0: an average at position 5 is read from fields[4].
    if (averagePosition > 2) {
        difference.averageByGrades = model.position(static_cast<int>(averagePosition)).computedText;
        const std::string stored = rt::AllTrim(row.fields[averagePosition - 1]);
        if (!sameAverage(stored, difference.averageByGrades))
            difference.average = stored;
    }
    const std::array<StoredGrade, kPositions> grades = readStoredGrades(model, row);
    // Texts at hidden positions are classed as Hidden before their content is checked, so they are
    // not listed here.
    for (int p = 1; p <= kPositions; ++p)
        if (grades[p - 1].kind == StoredGradeKind::NoGrade)
            difference.noGrades.push_back({p, model.position(p).label, grades[p - 1].text});
    return difference;
}

StoredDifference storedDifference(const ExamDefinition& exam, const GradeRecord& row)
{
    GradeModel model(exam);
    // The comparison takes decision and average from the model, so the row must be loaded before
    // it is passed on.
    model.load(row);
    return storedDifference(model, row);
}

std::string storedValuesText(const StoredDifference& difference, ValueQuoting quoting)
{
    return valuesText(difference, quoting, true);
}

std::string valuesByGradesText(const StoredDifference& difference, ValueQuoting quoting)
{
    return valuesText(difference, quoting, false);
}

std::string differenceLine(const DifferingRow& row)
{
    std::string details;
    if (row.difference.any())
        details = "gespeichert: " + storedValuesText(row.difference, ValueQuoting::Plain) +
                  ", nach den Noten: " + valuesByGradesText(row.difference, ValueQuoting::Plain);
    for (std::size_t i = 0; i < row.difference.noGrades.size(); ++i) {
        const NoGradeText& text = row.difference.noGrades[i];
        // The first text opens the list, after a semicolon when differing values stand before it;
        // later ones follow a comma. Two texts without a differing value give "keine Note: Dressur
        // „7.5.3“, Position 4 „x“", the second having no label.
        details += i > 0 ? ", " : details.empty() ? "keine Note: " : "; keine Note: ";
        details += (text.label.empty() ? "Position " + std::to_string(text.position) : text.label) + " \x84" +
                   text.stored + "\x93";
    }
    // The literal is split after \xFC because a hex escape takes in all hex digits that follow it,
    // and the f of "fung" is one.
    return "Pr\xFC" "fung " + row.exam + ": " + row.name + " (" + details + ")" +
           (row.leftOut ? " \x96 wird nicht gedruckt" : "");
}

std::vector<DifferingRow> differingRows(const data::DataHost& host, const DecisionScope& scope)
{
    std::vector<DifferingRow> found;
    auto opened = data::openForReading<data::APR>(host);
    if (!opened.readable())
        return found;
    data::APR& results = *opened.server;
    // Each exam's definition is read once per call, whatever the reading gave, and reused for its
    // further rows. References into a std::map stay valid while it grows, so examOf can hand them
    // out.
    std::map<std::string, ExamDefinition> exams;
    const auto examOf = [&](const std::string& number) -> const ExamDefinition& {
        auto known = exams.find(number);
        if (known == exams.end())
            known = exams.emplace(number, readExamDefinition(host, number)).first;
        return known->second;
    };
    const auto look = [&] {
        if (scope.licenceOnly && rt::AllTrim(results.KFSA()) != "1")
            return;
        const std::string exam = rt::AllTrim(results.PRNUM());
        StoredDifference difference = storedDifference(examOf(exam), readGradeRecord(results));
        // A row stored with the other decision is in the question only where its grades give
        // the print's decision: the print leaves it out, and the user learns of it first.
        const bool leftOut = scope.decision && results.BESTANDEN() != *scope.decision;
        // With decision true, a row stored as failed goes on only if its grades give a pass. One
        // whose grades also give a fail has no differing decision and is skipped, even if it holds
        // a text that is no grade.
        if (leftOut && !(difference.passed && difference.passedByGrades == *scope.decision))
            return;
        if (difference.named())
            found.push_back({exam, rt::AllTrim(results.NNAME()) + ", " + rt::AllTrim(results.VNAME()),
                             std::move(difference), results.textPage(), leftOut});
    };
    // A record number takes precedence: the exam number is then not applied, and a record that
    // cannot be reached gives an empty list.
    if (scope.record != 0) {
        if (results.GOTO(scope.record) && !results.eof())
            look();
    } else {
        if (!scope.examNumber.empty()) {
            // The order is set before the scope because the scope limits the keys of the order in
            // force. GOTOP comes after both, so the walk starts at the exam's first row.
            results.SETORDER(1);
            results.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(scope.examNumber));
            results.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(scope.examNumber));
        }
        for (results.GOTOP(); !results.eof(); results.SKIP(1))
            look();
    }
    results.CLOSE();
    return found;
}

rt::HeldTexts heldNames(const std::vector<DifferingRow>& rows)
{
    rt::HeldTexts held;
    for (const DifferingRow& row : rows)
        held.push_back({row.name, row.page});
    return held;
}

std::string printDifferencesQuestion(const std::vector<DifferingRow>& rows)
{
    // The sentence on missing participants quotes the mark from the lines above, so it is added
    // only when at least one line carries it.
    const bool leftOut = std::any_of(rows.begin(), rows.end(), [](const DifferingRow& row) { return row.leftOut; });
    return listed(rows) +
           "\r\n\r\nGedruckt werden die gespeicherten Werte; ein Text, der keine Note ist, wird nicht gedruckt. " +
           (leftOut ? "Wer mit der anderen Entscheidung gespeichert ist, fehlt in diesem Druck (\x84wird nicht "
                      "gedruckt\x93). "
                    : "") +
           "Damit die Werte nach den Noten gelten, w\xE4hlen Sie den Teilnehmer, korrigieren Sie, was keine Note "
           "ist, und speichern Sie ihn.\r\nTrotzdem drucken?";
}

std::string reportDifferencesQuestion(const std::vector<DifferingRow>& rows)
{
    return listed(rows) +
           "\r\n\r\nGemeldet werden die gespeicherten Werte; ein Text, der keine Note ist, wird nicht gemeldet. "
           "Damit die Werte nach den Noten gelten, \xF6" "ffnen Sie die Pr\xFC" "fung, w\xE4hlen Sie den "
           "Teilnehmer, korrigieren Sie, was keine Note ist, und speichern Sie ihn.\r\nTrotzdem ausgeben?";
}

}  // namespace velm::exams
