#pragma once
// VELMXML: the active event's report file for the regional federation ("AEX" + event
// number + ".XML"). Construction reads the station's event as the events table holds it now
// (by the number the station works on, data/event_summary.h), its exams, its results, the
// judges and the mark sequences into an EventReport (the tables are open only while it is
// built), so that the file's event, its name and its participations are one event; WRITEXML
// writes the file whole or not at all.

#include "exchange/event_report.h"
#include "exchange/exchange_host.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"
#include "platform/runtime/text_page.h"

#include <string>
#include <vector>

namespace velm::exchange {

inline constexpr std::string_view kReportRunningText = "Xml-Exort in Arbeit. Bitte warten Sie.";
inline constexpr std::string_view kReportDoneText = "Xml-Exort abgeschlossen.....";

// The report of the host's active event, read from the data folder. A table that does not
// open (held exclusively by another station, missing, unreadable) fails it, naming the table;
// so does a stored date that is no date, naming where it is stored and how to enter it.
rt::Result<EventReport> collectEventReport(const data::DataHost& host);

// The tables the report reads, looked at before anything is asked (data/table_damage.h): the
// refusal of the first that is damaged in its records, so that no report is written from it.
// Whole records whose index cannot be trusted (or is lost) are read in orders from the records.
rt::Status reportTablesServe(const data::DataHost& host);

// The stored dates the report would carry, looked at before anything is asked: the refusal
// that names every one that is no date (the federation would misread it), with where it is
// entered, so that no report is written with it.
rt::Status reportDatesServe(const data::DataHost& host);

// A judge an exam of the event names (slot "Richter1", "LK" or "Richter3") whom the judges
// table lacks: the report has no name or address to send for them.
struct MissingReportJudge {
    std::string exam;       // the exam's number, trimmed
    std::string_view slot;
    std::string number;     // trimmed
    std::string name;       // as the exam stores it, trimmed
    rt::TextPage page = rt::CodePage::Windows1252;  // the exams table's
};

// The judges of the event's exams whom the judges table lacks, looked at before anything is
// asked: the user is asked with missingJudgesQuestion whether the report goes without them.
std::vector<MissingReportJudge> missingReportJudges(const data::DataHost& host);
std::string missingJudgesQuestion(const std::vector<MissingReportJudge>& judges);
// The exams' names of the judges the question quotes, with their table's letters.
rt::HeldTexts missingJudgesHeld(const std::vector<MissingReportJudge>& judges);

// Grades of an exam the report does not carry: the file sends a grade only under the code the
// exam's mark sequence gives its position, so a shown position without one (the plain grades
// of the sample sequences, every position of a sequence the table lacks) is left out.
struct UnsentGrades {
    std::string exam;                 // the exam's number, trimmed
    std::vector<std::string> labels;  // the positions, as the exam labels them, in order
    int participants = 0;             // holding a grade or an item at one of them
    rt::TextPage page = rt::CodePage::Windows1252;  // the exams table's
};

// Every exam of the event where a participant holds a grade the report would not send, looked
// at before anything is asked: the user is asked with unsentGradesQuestion whether the report
// goes without them.
std::vector<UnsentGrades> unsentReportGrades(const data::DataHost& host);
std::string unsentGradesQuestion(const std::vector<UnsentGrades>& exams);
// The position labels the question quotes, with their table's letters.
rt::HeldTexts unsentGradesHeld(const std::vector<UnsentGrades>& exams);

class VELMXML {
public:
    // Builds the report, telling the user in the status window that the export runs. When
    // a table did not open there is no report: built() says why, and WRITEXML writes nothing.
    explicit VELMXML(ExchangeHost& owner);

    const rt::Status& built() const { return built_; }
    const EventReport& report() const { return report_; }
    // The file's lines (UTF-8), in order, without their line ends.
    const std::vector<std::string>& AXMLRECORD() const { return lines_; }

    // Writes the file under a temporary name in its folder and renames it into place, so
    // that a failure leaves any earlier file of that name as it was and no partial one. Without
    // a report (see built()) it writes nothing and answers built()'s failure. The status
    // window says the export is done only once the file is in place.
    rt::Status WRITEXML(const rt::FileSpec& file) const;
    // Drops the report; nothing is open any more.
    void DESTROY();

private:
    ExchangeHost& owner_;
    rt::Status built_;
    EventReport report_;
    std::vector<std::string> lines_;
};

}  // namespace velm::exchange
