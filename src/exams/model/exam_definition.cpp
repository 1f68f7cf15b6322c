/*
 * Gathers one exam's definition in three dependent steps: the master record supplies the
 * mark-sequence identifier and the badge type, the first then finds the codes, the second the
 * three minimums. Each step fills the same ExamDefinition, and a table that cannot be read ends
 * the run with its reason in `unreadable`, leaving the fields of later steps at their defaults. An
 * exam that is not found ends it too, but with no reason set.
 */
#include "exams/model/exam_definition.h"

#include "data/lookups.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/table_access.h"
#include "platform/runtime/strings.h"

namespace velm::exams {

namespace {

void readMasterRecord(const data::PRSTAMM& exam, ExamDefinition& definition)
{
    definition.found = true;
    definition.recordNumber = exam.RECNO();
    definition.CID = exam.ID();
    definition.CNOTENFOLGE = exam.NOFOL();
    // Read by the rule the labels are stored with: a "Note" an older start-up check or another
    // program put into the exam hides its position as the exam dialog would have.
    for (int p = 1; p <= 12; ++p)
        definition.labels[p - 1] = rt::AllTrim(data::positionLabel(dbs::asText(exam.FIELDGET("FELD" + std::to_string(p)))));
    definition.labelPage = exam.textPage();
    definition.DATUM = exam.DATUM();
    definition.DATISO = exam.DATISO();
    definition.ZEIT = exam.ZEIT();
    definition.judges = {rt::AllTrim(exam.RICHTER1()), rt::AllTrim(exam.RICHTER2()),
                         rt::AllTrim(exam.RICHTER3())};
    definition.from = dbs::sourceOf(exam);
}

// Needs CNOTENFOLGE from the master record. An unknown sequence is no error: sequenceFound stays
// false, the codes stay empty and the minimums are still read.
void readMarkSequence(const data::DataHost& host, ExamDefinition& definition)
{
    auto opened = data::openForReading<data::NOTFOL>(host);
    if (!opened.readable()) {
        definition.unreadable = opened.access.reason;
        return;
    }
    data::NOTFOL& sequences = *opened.server;
    const std::uint32_t record = data::GETNOTENFOLGE(sequences, definition.CNOTENFOLGE);
    if (record == 0 || !sequences.GOTO(record))
        return;
    definition.sequenceFound = true;
    // A table the program created itself lacks the codes of positions 10 to 12; they read
    // as positions without a code.
    for (int p = 1; p <= 12; ++p)
        definition.codes[p - 1] = rt::AllTrim(sequences.code(p));
    sequences.CLOSE();
}

}  // namespace

ExamDefinition readExamDefinition(const data::DataHost& host, std::string_view examNumber)
{
    ExamDefinition definition;
    {
        auto opened = data::openForReading<data::PRSTAMM>(host);
        if (!opened.readable()) {
            definition.unreadable = opened.access.reason;
            return definition;
        }
        data::PRSTAMM& exams = *opened.server;
        exams.SETORDER(2);
        // Exam numbers repeat from event to event, so the event number leads the key; order 2 must
        // be set before the seek.
        if (exams.SEEK(dbs::FieldValue(host.CVANUMMER() + std::string(examNumber))))
            readMasterRecord(exams, definition);
        exams.CLOSE();
    }
    if (!definition.found)
        return definition;
    readMarkSequence(host, definition);
    // Only an unreadable table stops here, not a sequence without a record.
    if (!definition.unreadable.empty())
        return definition;
    // The ten-digit identifier is looked up by its value: "0000000225" becomes 225.
    const auto minimums = data::GETABZVALIDATE(host, rt::Val(definition.CID));
    if (!minimums) {
        definition.unreadable = minimums.error();
        return definition;
    }
    definition.NNOTEMIN = minimums.value()[0];
    definition.NNOTESG = minimums.value()[1];
    definition.NNOTEAV = minimums.value()[2];
    return definition;
}

bool positionShown(const ExamDefinition& exam, int position)
{
    // The range test must come before the label access: position 0 would index labels[-1],
    // position 13 labels[12], both outside the array.
    return exam.found && position >= 1 && position <= 12 &&
           data::positionShown(exam.labels[position - 1], exam.CNOTENFOLGE);
}

}  // namespace velm::exams
