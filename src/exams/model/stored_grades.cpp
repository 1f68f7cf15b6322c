/*
 * Carries one participant's results between the table and a GradeRecord and sorts each stored text
 * into hidden, blank, item, grade or no grade, as the result window reads it. readGradeRecord
 * supplies the record that the comparison and the classification work on, and writeGradeRecord
 * puts one back field by field. The message builders word a refused entry and a row that another
 * station has saved meanwhile. Positions count from 1, as in the field names, while array slots
 * count from 0.
 */
#include "exams/model/stored_grades.h"

#include "data/typed_number.h"
#include "platform/runtime/strings.h"

namespace velm::exams {

namespace {

std::string fieldName(int position)
{
    return "FELD" + std::to_string(position);
}

// A stored value as the question shows it.
std::string shownValue(const GradeModel& model, int position, const std::string& stored)
{
    const std::string text = rt::AllTrim(stored);
    if (text.empty())
        return "(leer)";
    // The words replace "true" and "false" only where the model gives the position the Item role;
    // elsewhere the text is shown as stored.
    if (model.role(position) == PositionRole::Item && (text == "true" || text == "false"))
        return text == "true" ? "bestanden" : "nicht bestanden";
    return text;
}

}  // namespace

// Nothing is trimmed here; the functions that compare, classify or show the texts trim them
// themselves.
GradeRecord readGradeRecord(const dbs::DataServer& results)
{
    GradeRecord record;
    for (int p = 1; p <= kPositions; ++p)
        record.fields[p - 1] = dbs::asText(results.FIELDGET(fieldName(p)));
    record.BESTANDEN = dbs::asLogical(results.FIELDGET("BESTANDEN"));
    record.KFSA = dbs::asText(results.FIELDGET("KFSA"));
    return record;
}

// The first refused field ends the writing with false. Fields put before it are not taken back,
// and nothing is committed here, so the caller has to settle what becomes of the record.
bool writeGradeRecord(dbs::DataServer& results, const GradeRecord& record)
{
    for (int p = 1; p <= kPositions; ++p)
        if (!results.FIELDPUT(fieldName(p), dbs::FieldValue(record.fields[p - 1])))
            return false;
    return results.FIELDPUT("BESTANDEN", dbs::FieldValue(record.BESTANDEN)) &&
           results.FIELDPUT("KFSA", dbs::FieldValue(record.KFSA));
}

// Compares texts, not numbers: "7.5" with trailing blanks equals "7.5", but "7.50" does not.
bool sameGrades(const GradeRecord& a, const GradeRecord& b)
{
    for (int p = 0; p < kPositions; ++p)
        if (rt::AllTrim(a.fields[p]) != rt::AllTrim(b.fields[p]))
            return false;
    return a.BESTANDEN == b.BESTANDEN && rt::AllTrim(a.KFSA) == rt::AllTrim(b.KFSA);
}

WindowReading readAsWindow(const ExamDefinition& exam, const GradeRecord& row)
{
    GradeModel model(exam);
    model.load(row);
    WindowReading reading;
    // Without an average position above 2 the reading keeps its defaults. The average is the one
    // computed from the row's grades, not the text stored at that position.
    if (model.NNDU() > 2) {
        reading.averagePosition = model.NNDU();
        reading.average = model.position(static_cast<int>(model.NNDU())).computedText;
    }
    return reading;
}

std::array<StoredGrade, kPositions> readStoredGrades(const GradeModel& model, const GradeRecord& row)
{
    std::array<StoredGrade, kPositions> grades;
    for (int p = 1; p <= kPositions; ++p) {
        StoredGrade& grade = grades[p - 1];
        const std::string text = rt::AllTrim(row.fields[p - 1]);
        // The order of the tests matters: a hidden position is settled before its content is
        // looked at, and a check box before the grade rules, which would judge its text by other
        // measures.
        if (!positionShown(model.exam(), p)) {
            grade.kind = StoredGradeKind::Hidden;
        } else if (text.empty()) {
            grade.kind = StoredGradeKind::Blank;
        } else if (model.position(p).checkShown) {
            // The item's check box: ticked for "true" only; "false" and another program's "0"
            // show it clear, as a save keeps them. Any other text is no answer of the box.
            if (text == "true" || text == "false" || text == "0")
                grade = {StoredGradeKind::Item, text == "true" ? "true" : "false"};
            else
                grade = {StoredGradeKind::NoGrade, text};
        } else if (gradeTextFault(text, model.role(p), model.highestGrade()) != EntryFault::None) {
            // The trimmed text is kept although it is no grade, so that messages can quote it; a
            // reader that wants values has to look at the kind first.
            grade = {StoredGradeKind::NoGrade, text};
        } else if (text == "true" || text == "false") {
            // A position without a check box gets here with one of these words when its role lets
            // them pass the fault check. They stay as they are instead of being rewritten as a
            // number.
            grade = {StoredGradeKind::Item, text};
        } else {
            // The grade is given in the form a save stores, so "7,5" from another program comes
            // out as "7.5".
            grade = {StoredGradeKind::Grade, storedGradeText(text)};
        }
    }
    return grades;
}

// Expects a position whose entry is at fault; without a fault the text would still call the entry
// invalid. A fault other than NoNumber gets the message naming the highest grade. Position 4
// labelled Dressur is named "Position 4 (Dressur)".
std::string invalidGradeText(const GradeModel& model, int position)
{
    const std::string& label = model.position(position).label;
    const std::string& text = model.position(position).text;
    if (model.entryFault(position) == EntryFault::NoNumber)
        return data::notANumberText("Position " + std::to_string(position) + (label.empty() ? "" : " (" + label + ")"),
                                    text, data::kGradeFormat) +
               "\r\nEs wurde nichts gespeichert.";
    return "Die Eingabe bei Position " + std::to_string(position) + (label.empty() ? "" : " (" + label + ")") +
           " ist keine g\xFCltige Note: erlaubt sind Noten bis " + rt::Str(model.highestGrade(), 0, 0) +
           ".\r\nBitte korrigieren Sie die Eingabe. Es wurde nichts gespeichert.";
}

rt::HeldTexts heldLabels(const GradeModel& model)
{
    rt::HeldTexts held;
    // Positions without a label get an entry too, so slot p - 1 belongs to position p.
    for (int p = 1; p <= kPositions; ++p)
        held.push_back({model.position(p).label, model.exam().labelPage});
    return held;
}

std::string changedElsewhereText(const GradeModel& model, std::string_view participant, const GradeRecord& stored)
{
    std::string text = "Die Ergebnisse von " + std::string(participant) +
                       " wurden inzwischen an einer anderen Station gespeichert. Gespeichert ist jetzt:\r\n";
    for (int p = 1; p <= kPositions; ++p) {
        const std::string& label = model.position(p).label;
        // A position without a label is passed over, as its line would have no name to stand
        // under.
        if (!label.empty())
            text += label + ": " + shownValue(model, p, stored.fields[p - 1]) + "\r\n";
    }
    text += std::string("Pr\xFC") + "fung bestanden: " + (stored.BESTANDEN ? "ja" : "nein") + "\r\n";
    // The licence line appears only where the window has the box. A trimmed "1" means yes, and any
    // other content, blank included, means no.
    if (model.licenceBoxShown())
        text += std::string("Kutschenf\xFChrerschein: ") + (rt::AllTrim(stored.KFSA) == "1" ? "ja" : "nein") + "\r\n";
    text += "\r\nSollen Ihre Eingaben diese Werte ersetzen?\r\n"
            "Ja: Ihre Eingaben werden gespeichert.\r\n"
            "Nein: Es wird nichts gespeichert, die gespeicherten Werte werden angezeigt.";
    return text;
}

}  // namespace velm::exams
