#pragma once
// The fillings of the print scratch table "TMPAPR.DBF" (QMPTEMP) for the lists and
// certificates of one exam (GETDATATYP0 .. GETDATATYP5, GETDATATYP30). Each filling
// recreates the table empty and writes one record per participant it admits, copied from
// the participant's results record and completed with the exam, event and judge data the
// report templates read.
//
// The fillings read the results table through a server of their own, scoped to the exam:
// the result window's own server, and so the record a later save writes, never moves.
// Judges and certificate headings come from the printed exam's own master record, read
// anew for each filling: a judge another station put in while the result window was open
// is the one printed. An empty second judge slot takes the event's LK judge.

#include "data/data_host.h"
#include "exams/model/exam_definition.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/text_page.h"
#include "platform/runtime/result.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velm::dbs {
class RecordWrite;
}

namespace velm::exams {

// What the fillings take from the result window and the main window.
struct PrintContext {
    std::string examNumber;                    // CPRNUMMER
    std::string examName;                      // CPRNAME, as the exam list showed it
    rt::TextPage examNamePage = rt::CodePage::Windows1252;  // the page of the table it was read from
    std::array<std::string, 12> windowLabels;  // the labels FELD1 .. FELD12 as shown
    std::string eventName;                     // _CVANAME
    std::string eventPostcode;                 // _CVAPLZ
    std::string eventPlace;                    // _CVAORT
    // The page of the events table the event's texts were read from (data::EventSummary::page).
    rt::TextPage eventPage = rt::CodePage::Windows1252;
    dbs::SourcedText eventLkJudge;             // the event's LK judge as read for this print
    std::string reportFolder;                  // CREPORTPATH
};

// The template of confirmations for participants who did not pass.
inline constexpr std::string_view kConfirmationTemplate = "Bescheinigung";

class ReportFilling {
public:
    ReportFilling(const data::DataHost& host, const PrintContext& context);

    // Lists: all participants, "VAORT" with the postcode (0); those who passed (1); all (4).
    rt::Status GETDATATYP0();
    rt::Status GETDATATYP1();
    rt::Status GETDATATYP4();
    // Certificates; each gives the base name of its template.
    // The participant in record `record` of the results table (2); all who passed, while
    // `licence` only those marked for the driving licence (3); all who did not pass (5);
    // everyone, for the blank forms (30).
    rt::Result<std::string> GETDATATYP2(std::uint32_t record, bool licence);
    rt::Result<std::string> GETDATATYP3(bool licence);
    rt::Result<std::string> GETDATATYP5();
    rt::Result<std::string> GETDATATYP30();

    // The participants the last filling wrote (an exam list's head record aside).
    std::size_t participantsWritten() const { return written_; }

private:
    enum class Admit { All, Passed, NotPassed, PassedLicence, OneRecord };
    enum class Kind { List, ListWithPostcode, Certificate };
    // Fills the table; `first` receives the badge value of the first record of the exam
    // (of `record` for OneRecord), 0 when there is none.
    rt::Status fill(Admit admit, Kind kind, std::uint32_t record, double* first = nullptr,
                    bool* firstPassed = nullptr);

    // Writes a text read from a table shown in `page` (the event's, the exam's name) into the
    // print's field.
    static void putShownText(dbs::RecordWrite& row, std::string_view field, const std::string& text,
                             rt::TextPage page);

    const data::DataHost& host_;
    PrintContext context_;
    ExamDefinition exam_;  // the printed exam's master record as the last filling read it
    std::size_t written_ = 0;
};

}  // namespace velm::exams
