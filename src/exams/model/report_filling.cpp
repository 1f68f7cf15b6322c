#include "exams/model/report_filling.h"

#include "data/apr.h"
#include "data/copy_fields.h"
#include "data/lookups.h"
#include "data/qmptemp.h"
#include "data/text_helpers.h"
#include "exams/model/certificate_choice.h"
#include "exams/model/stored_grades.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/strings.h"

#include <map>
#include <optional>

namespace velm::exams {

namespace {

// A date in the display form of the certificates, "DD.MM.YYYY", whatever the process date
// format; the empty date keeps the blank mask.
std::string displayDate(const rt::Date& date)
{
    if (date.empty())
        return "  .  .    ";
    return rt::StrZero(date.day(), 2) + "." + rt::StrZero(date.month(), 2) + "." +
           rt::StrZero(date.year(), 4);
}

// The birth date of a certificate: the stored text read as a date and written in the display
// form. A stored text that reads as no date (another program wrote "03.04.1985" where
// "1985-04-03" belongs) is printed as it stands rather than as an empty date.
std::string certificateBirthDate(std::string_view stored)
{
    if (data::isUnreadableDate(stored))
        return rt::AllTrim(stored);
    return displayDate(data::TEXTZUDATUM(stored));
}

rt::Status openFailure(const dbs::DbServer& server, std::string_view table)
{
    return rt::fail(server.statusKind(), std::string(table) + ": " + server.STATUS());
}

// The badge types' print data, looked up once per badge value and filling.
class BadgeTypes {
public:
    explicit BadgeTypes(const data::DataHost& host) : host_(host) {}

    // KURZ, DRUBEZ, BEZEICH and NOFOL, trimmed, with the record they were read from; single
    // blanks for an unknown badge type; the table's name and the reason when the badge types
    // cannot be read.
    const rt::Result<std::array<dbs::SourcedText, 4>>& operator()(double badgeValue)
    {
        auto found = known_.find(badgeValue);
        if (found == known_.end())
            found = known_.emplace(badgeValue, data::badgeTypePrintTexts(host_, badgeValue)).first;
        return found->second;
    }

private:
    const data::DataHost& host_;
    std::map<double, rt::Result<std::array<dbs::SourcedText, 4>>> known_;
};

}  // namespace

ReportFilling::ReportFilling(const data::DataHost& host, const PrintContext& context)
    : host_(host), context_(context)
{}

void ReportFilling::putShownText(dbs::RecordWrite& row, std::string_view field, const std::string& text,
                                 rt::TextPage page)
{
    dbs::DbServer& report = row.server();
    const rt::TextPage printPage = report.textPage();
    // The text holds the letters of its table: where that table or the print is of a page the
    // program does not convert (852), it goes in with the letters it shows there, one the
    // print's page lacks as its plain letter.
    if (page.marked == 0 && printPage.marked == 0) {
        // Read from a table of another page, it is a copy from there: another program's letter
        // Windows-1252 lacks (the dotless i of a code-page-850 table) goes in as that letter.
        if (page == rt::CodePage::Windows1252)
            row.put(field, dbs::FieldValue(text));
        else
            row.putText(field, {text, dbs::TextSource{page, 0}});
        return;
    }
    row.take(!row.ok() || report.putCopiedField(report.FIELDPOS(field),
                                                dbs::FieldValue(rt::textInLettersOf(text, page, printPage).text)));
}

rt::Status ReportFilling::fill(Admit admit, Kind kind, std::uint32_t record, double* firstBadge,
                               bool* firstPassed)
{
    // The exam's judges and headings as they stand now, not as they stood when the window
    // opened: another station may have changed them since.
    exam_ = readExamDefinition(host_, context_.examNumber);
    if (!exam_.found && !exam_.unreadable.empty())
        return rt::fail(exam_.unreadable);
    data::QMPTEMP report;
    if (!report.isOpen())
        return openFailure(report, "TMPAPR.DBF");
    // The results are only read: a table that can only be read serves.
    data::APR results(host_, data::OpenArgs::forReading());
    if (!results.isOpen())
        return openFailure(results, host_.CVANUMMER() + "APR.DBF");
    // A results table marked with a page the program does not convert (852) prints its letters:
    // the scratch table takes its mark.
    if (!report.takeCodePageMark(results.codePageMark()))
        return openFailure(report, "TMPAPR.DBF");

    if (admit == Admit::OneRecord) {
        results.GOTO(record);
    } else {
        results.SETORDER(1);
        results.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(context_.examNumber));
        results.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(context_.examNumber));
        results.GOTOP();
    }
    if (firstBadge)
        *firstBadge = results.eof() ? 0 : rt::Val(results.ID());
    if (firstPassed)
        *firstPassed = !results.eof() && results.BESTANDEN();

    const ExamDefinition& exam = exam_;
    const bool certificate = kind == Kind::Certificate;
    std::string place = context_.eventPlace;
    if (kind == Kind::ListWithPostcode && !rt::EmptyText(context_.eventPostcode))
        place = rt::AllTrim(context_.eventPostcode) + " " + context_.eventPlace;
    // The judges' names and the position labels are the exams table's: they go into the print
    // as copies from there (the window's labels were read from the same exam).
    const std::optional<dbs::TextSource> examFrom = exam.found ? std::optional(exam.from) : std::nullopt;
    std::array<dbs::SourcedText, 3> judges;
    if (exam.found) {
        for (std::size_t slot = 0; slot < judges.size(); ++slot)
            judges[slot] = {exam.judges[slot], examFrom};
        if (judges[1].text.empty())
            judges[1] = context_.eventLkJudge;
    }
    static constexpr std::array<std::string_view, 3> kJudgeFields{"RICHTER1", "RICHTER2", "RICHTER3"};
    // A certificate heads the parts of the exam the window shows, from the exam's labels as
    // they stand now: a hidden position heads nothing, nor does the label an exam without a
    // mark sequence keeps at position 1 ("Best./n.Bestanden"), which is no part of it.
    std::array<std::string, 12> headings = context_.windowLabels;
    if (certificate)
        for (int p = 1; p <= 12; ++p)
            headings[p - 1] = positionShown(exam, p) ? exam.labels[p - 1] : std::string();
    BadgeTypes badgeTypes(host_);
    const GradeModel gradeModel(exam);
    // What every record carries of the event and the exam: the heads of the lists.
    const auto putHead = [&](dbs::RecordWrite& row) {
        row.take(!row.ok() || (report.DATUM(exam.DATUM) && report.DATISO(exam.DATISO) && report.ZEIT(exam.ZEIT)));
        putShownText(row, "VANAME", context_.eventName, context_.eventPage);
        putShownText(row, "VAORT", place, context_.eventPage);
        for (std::size_t slot = 0; slot < judges.size(); ++slot)
            row.putText(kJudgeFields[slot], judges[slot]);
        for (int p = 1; p <= 12; ++p)
            row.putText("HEAD" + std::to_string(p), {headings[p - 1], examFrom});
    };

    rt::Status status;
    written_ = 0;
    for (; !results.eof(); results.SKIP(1)) {
        const bool passed = results.BESTANDEN();
        const bool admitted = admit == Admit::All || admit == Admit::OneRecord ||
                              (admit == Admit::Passed && passed) || (admit == Admit::NotPassed && !passed) ||
                              (admit == Admit::PassedLicence && passed && results.KFSA() == "1");
        // A certificate names its badge type: one that cannot be read stops the print before
        // a certificate without it is filled.
        const rt::Result<std::array<dbs::SourcedText, 4>>* badgeType = nullptr;
        if (admitted && certificate) {
            badgeType = &badgeTypes(rt::Val(results.ID()));
            if (!*badgeType) {
                status = badgeType->failure();
                break;
            }
        }
        if (admitted) {
            if (!report.APPEND()) {
                status = openFailure(report, "TMPAPR.DBF");
                break;
            }
            dbs::RecordWrite row(report);
            row.take(data::COPYFIELDS(results, report));
            putHead(row);
            // Each grade is printed as the window reads it: a position the exam hides not at
            // all, a grade as a save stores it ("7,5" as 7.5), an item as its box shows it
            // (another program's "0" as not passed), and a text the window counts as no grade
            // not at all (the print's question named it).
            const std::array<StoredGrade, kPositions> grades = readStoredGrades(gradeModel, readGradeRecord(results));
            for (int p = 1; p <= kPositions; ++p) {
                const StoredGrade& grade = grades[p - 1];
                const bool printed = grade.kind == StoredGradeKind::Grade || grade.kind == StoredGradeKind::Item;
                row.put("FELD" + std::to_string(p), dbs::FieldValue(printed ? grade.text : std::string()));
            }
            if (badgeType) {
                const std::array<dbs::SourcedText, 4>& texts = badgeType->value();
                row.take(!row.ok() || report.GEBURT(certificateBirthDate(results.GEBURT())));
                row.putText("KURZ", texts[0]).putText("DRUBEZ", texts[1]).putText("PRFBEZ", texts[2]);
                row.putText("NOFOL", texts[3]);
            } else {
                putShownText(row, "PRFBEZ", context_.examName, context_.examNamePage);
            }
            // A refused write stops the filling; the record goes with what was written into it.
            // The refusal names the table already.
            if (auto committed = row.commit(); !committed) {
                status = committed;
                break;
            }
            ++written_;
        }
        if (admit == Admit::OneRecord)
            break;
    }
    // A list of an exam without participants is still headed: one record holds the event,
    // the exam, its date, judges and position labels and no participant (its exam number
    // empty, which no participant's is); the lists print it as their head and say that
    // the exam has no participants.
    if (status && written_ == 0 && !certificate) {
        if (!report.APPEND()) {
            status = openFailure(report, "TMPAPR.DBF");
        } else {
            dbs::RecordWrite row(report);
            putHead(row);
            putShownText(row, "PRFBEZ", context_.examName, context_.examNamePage);
            status = row.commit();
        }
    }
    (void)report.UNLOCK();  // writes nothing: each record was committed, or refused and thrown away
    report.CLOSE();
    results.CLOSE();
    return status;
}

rt::Status ReportFilling::GETDATATYP0()
{
    return fill(Admit::All, Kind::ListWithPostcode, 0);
}

rt::Status ReportFilling::GETDATATYP1()
{
    return fill(Admit::Passed, Kind::List, 0);
}

rt::Status ReportFilling::GETDATATYP4()
{
    return fill(Admit::All, Kind::List, 0);
}

rt::Result<std::string> ReportFilling::GETDATATYP2(std::uint32_t record, bool licence)
{
    double badge = 0;
    bool passed = false;
    if (auto status = fill(Admit::OneRecord, Kind::Certificate, record, &badge, &passed); !status)
        return status.failure();
    if (!passed)
        return std::string(kConfirmationTemplate);
    return GETURKUNDENAME(exam_.CNOTENFOLGE, badge, licence);
}

rt::Result<std::string> ReportFilling::GETDATATYP3(bool licence)
{
    double badge = 0;
    if (auto status = fill(licence ? Admit::PassedLicence : Admit::Passed, Kind::Certificate, 0, &badge);
        !status)
        return status.failure();
    return GETURKUNDENAME(exam_.CNOTENFOLGE, badge, licence);
}

rt::Result<std::string> ReportFilling::GETDATATYP5()
{
    if (auto status = fill(Admit::NotPassed, Kind::Certificate, 0); !status)
        return status.failure();
    return std::string(kConfirmationTemplate);
}

rt::Result<std::string> ReportFilling::GETDATATYP30()
{
    double badge = 0;
    if (auto status = fill(Admit::All, Kind::Certificate, 0, &badge); !status)
        return status.failure();
    return GETURKUNDENAME2(exam_.CNOTENFOLGE, badge);
}

}  // namespace velm::exams
