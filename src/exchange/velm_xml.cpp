#include "exchange/velm_xml.h"

#include "data/apr.h"
#include "data/event_presence.h"
#include "data/event_summary.h"
#include "data/lookups.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/scrambler.h"
#include "data/table_damage.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "exams/model/stored_grades.h"
#include "exchange/report_lines.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/text_page.h"

#include <algorithm>
#include <array>
#include <map>

namespace velm::exchange {
namespace {

using rt::AllTrim;

std::string withoutCharacter(std::string_view text, char removed)
{
    std::string result(text);
    result.erase(std::remove(result.begin(), result.end(), removed), result.end());
    return result;
}

// Sex of the report: "1" a woman, "2" a man, from the participants' codes "W" / "M".
std::string sexOfPerson(std::string_view stored)
{
    return AllTrim(stored) == "W" ? "1" : "2";
}

std::string country(std::string_view stored)
{
    return AllTrim(withoutCharacter(stored, '-'));
}

std::string plainNumber(std::string_view text)
{
    return AllTrim(rt::Str(rt::Val(text), 0, 0));
}

// A badge type's five-digit form: "0000000225" -> "00225".
std::string fiveDigitType(std::string_view id)
{
    return rt::StrZero(rt::Val(id), 5, 0);
}

// A grade as a number with the decimals it was stored with: "7.5", "8", "" -> "0".
std::string resultNumber(std::string_view stored)
{
    const rt::ParsedNumber number = rt::ValWithDecimals(AllTrim(stored));
    return AllTrim(rt::Str(number.value, 0, number.decimals));
}

// Where the report met a stored date text that is no date ("03.04.1985" written by another
// program): the federation reads every date of the file as YYYYMMDD, so no file is written.
enum class DateHolder { Event, Exam, Participant };

struct UnreadableDate {
    DateHolder holder;
    std::string who;         // the event, exam or participant, as the message names it
    std::string_view field;  // the field as its dialog labels it
    std::string stored{};    // trimmed
};

constexpr std::size_t kListedUnreadableDates = 10;

std::string examName(std::string_view number)
{
    return "Pr\xFC"
           "fung " +
           AllTrim(number);
}

// Where each kind of date is entered, for the refusal's way on.
std::string_view wayToEnter(DateHolder holder)
{
    switch (holder) {
    case DateHolder::Event: return data::kEnterEventDaysText;
    case DateHolder::Exam:
        return "Das Datum einer Pr\xFC"
               "fung geben Sie in der \x84Pr\xFC"
               "fungsauswahl\x93 mit "
               "\x84"
               "Abzeichen \xE4ndern\x93 unter \x84"
               "Beginn\x93 ein und speichern es.";
    case DateHolder::Participant:
        return "Das Geburtsdatum geben Sie im Erfassungsfenster der Pr\xFC"
               "fung mit \x84Teilnehmer "
               "bearbeiten\x93 unter \x84Geb.Datum\x93 ein (oder leeren das Feld, wenn es unbekannt ist).";
    }
    return {};
}

std::string unreadableDatesText(const std::vector<UnreadableDate>& dates)
{
    std::string text =
        "Die R\xFC"
        "ckmeldung wird nicht geschrieben: Der Landesverband liest jedes Datum der "
        "Datei als JJJJMMTT, und diese gespeicherten Texte sind kein Datum, das Velm lesen kann:\r\n";
    for (std::size_t i = 0; i < dates.size() && i < kListedUnreadableDates; ++i)
        text += "- " + dates[i].who + ", " + std::string(dates[i].field) + ": \x84" + dates[i].stored +
                "\x93\r\n";
    if (dates.size() > kListedUnreadableDates)
        text += "- und " + std::to_string(dates.size() - kListedUnreadableDates) + " weitere\r\n";
    text += "\r\n";
    for (DateHolder holder : {DateHolder::Event, DateHolder::Exam, DateHolder::Participant})
        if (std::any_of(dates.begin(), dates.end(),
                        [&](const UnreadableDate& date) { return date.holder == holder; }))
            text += std::string(wayToEnter(holder)) + "\r\n";
    return text +
           "Schreiben Sie die R\xFC"
           "ckmeldung danach erneut.";
}

// The values of one element, read from a table whose text is shown in `page`
// (DbServer::textPage()): each as the file carries it, UTF-8 with the characters the table
// holds (an OEM table's dotless i goes out as the dotless i, not as the character of the byte
// the program text holds it in; a table marked 852 sends its "Ł").
// Texts the report makes itself
// (numbers, dates, codes) are ASCII, which every page keeps.
AttributeValues values(rt::TextPage page, std::initializer_list<std::string> items)
{
    AttributeValues result;
    result.reserve(items.size());
    for (const std::string& item : items)
        result.push_back(reportValue(rt::tableTextToUtf8(item, page)));
    return result;
}

AttributeValues values(const dbs::DbServer& table, std::initializer_list<std::string> items)
{
    return values(table.textPage(), items);
}

// Texts the report makes itself (numbers of types and counts) are plain program text.
constexpr rt::CodePage kClearText = rt::CodePage::Windows1252;

struct Judge {
    std::string number;
    std::uint32_t record;
};

class ReportBuilder {
public:
    // The report only reads: a table that takes no writes (read-only file, read-only share)
    // serves as well as any.
    explicit ReportBuilder(const data::DataHost& host)
        : host_(host), event_(host, {.readOnly = true}), exams_(host, {.readOnly = true}),
          results_(host, {.readOnly = true}), judgesTable_(host, {.readOnly = true}),
          sequences_(host, {.readOnly = true})
    {
        // The event's master data are this station's event as the events table holds them
        // now, found by the number its exams and results are selected by: never the data
        // folder's active-event record, which another station's "Auswahl" rewrites and which
        // an edit of the event's master data leaves as it was.
        eventFound_ = data::goToEvent(event_, host.CVANUMMER());
        exams_.SETORDER(2);
        exams_.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(host.CVANUMMER()));
        exams_.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(host.CVANUMMER()));
        exams_.GOTOP();
        results_.SETORDER(1);
        results_.GOTOP();
        judgesTable_.SETORDER(1);
        judgesTable_.GOTOP();
    }

    ~ReportBuilder()
    {
        event_.CLOSE();
        exams_.CLOSE();
        results_.CLOSE();
        judgesTable_.CLOSE();
        sequences_.CLOSE();
    }

    // The report needs every table: one that did not open (held exclusively by another
    // station, missing, unreadable) would give empty blocks the federation takes as real.
    rt::Status opened() const
    {
        const dbs::DbServer* tables[] = {&event_, &exams_, &results_, &judgesTable_, &sequences_};
        for (const dbs::DbServer* table : tables)
            if (!table->isOpen())
                return table->failure();
        // An event another station deleted meanwhile has no master data to send.
        if (!eventFound_)
            return data::eventGoneRefusal(host_, host_.CVANUMMER())
                .value_or(rt::Error{
                    "Die Tabelle QMSTAMM.DBF enth\xE4lt die Veranstaltung " + host_.CVANUMMER() + " nicht.",
                    rt::ErrorKind::NotFound});
        return {};
    }

    rt::Result<EventReport> build()
    {
        if (auto status = opened(); !status)
            return status.failure();
        EventReport report;
        report.rootHasAttributes = true;
        const std::string event = "Veranstaltung " + AllTrim(event_.VANUM());
        const std::string firstDay =
            reportDate(event_.BEGINN(), Blank::Untrimmed, {DateHolder::Event, event, "VA-Beginn"});
        const std::string lastDay =
            reportDate(event_.ENDE(), Blank::Untrimmed, {DateHolder::Event, event, "VA-Ende"});
        report.event = values(event_, {AllTrim(event_.VANUM()), AllTrim(withoutCharacter(event_.VABEZ(), '"')),
                               withoutCharacter(AllTrim(event_.BETRIEB()), '"'), AllTrim(event_.BTRNUM()),
                               AllTrim(event_.LVBNAME()), firstDay, lastDay, "08:00"});
        collectJudgesAndTypes();
        for (const Judge& judge : judges_)
            report.judges.push_back(judgeOf(judge));
        countPassedResults();
        for (const auto& [type, count] : typeCounts_)
            report.badgeCounts.push_back(values(kClearText, {plainNumber(type), std::to_string(count)}));
        addContacts(report);
        addParticipations(report);
        if (!unreadableDates_.empty())
            return rt::fail(rt::ErrorKind::Invalid, unreadableDatesText(unreadableDates_));
        return report;
    }

private:
    // How a blank stored date is written: as it stands ("datefrom", "dateto") or trimmed.
    enum class Blank { Untrimmed, Trimmed };

    // A stored date text as the report carries it: eight digits YYYYMMDD (for a text stored as
    // "YYYY-MM-DD" that is the text without its dashes); a blank text stays blank. A text that is
    // no date is noted for the refusal (the report is then not written) and gives nothing.
    std::string reportDate(std::string_view stored, Blank blank, UnreadableDate where)
    {
        if (rt::EmptyText(stored))
            return blank == Blank::Untrimmed ? std::string(stored) : std::string();
        const rt::Date date = data::TEXTZUDATUM(stored);
        if (date.empty()) {
            // An exam's date is read for each of its participants; it is named once.
            where.stored = AllTrim(stored);
            if (std::none_of(unreadableDates_.begin(), unreadableDates_.end(),
                             [&](const UnreadableDate& noted) {
                                 return noted.who == where.who && noted.field == where.field;
                             }))
                unreadableDates_.push_back(std::move(where));
            return {};
        }
        return date.toDtos();
    }

    void takeType(std::string_view id)
    {
        const std::string type = fiveDigitType(id);
        if (std::none_of(typeCounts_.begin(), typeCounts_.end(),
                         [&](const auto& entry) { return entry.first == type; }))
            typeCounts_.emplace_back(type, 0);
    }

    // The judges table's record of a judge's number, 0 when it holds none (deleted there, or
    // never taken in).
    std::uint32_t judgeRecord(const std::string& number)
    {
        return judgesTable_.SEEK(dbs::FieldValue(number)) && !judgesTable_.deleted() &&
                       AllTrim(judgesTable_.PNR()) == number
                   ? judgesTable_.RECNO()
                   : 0;
    }

    // A judge the judges table lacks has no data to send: the file carries no Ref for them
    // (never a blank one); the user was asked before (missingJudges).
    void takeJudge(std::string_view stored)
    {
        const std::string number = AllTrim(stored);
        if (number.size() != 7)
            return;
        if (std::any_of(judges_.begin(), judges_.end(),
                        [&](const Judge& judge) { return judge.number == number; }))
            return;
        if (const std::uint32_t record = judgeRecord(number); record != 0)
            judges_.push_back({number, record});
    }

public:
    // Every judge slot of the event's exams whose number the report would send (seven
    // characters) and the judges table lacks, in exam-number order.
    std::vector<MissingReportJudge> missingJudges()
    {
        static constexpr std::array<std::string_view, 3> kSlots{"Richter1", "LK", "Richter3"};
        std::vector<MissingReportJudge> missing;
        if (!opened())
            return missing;
        for (exams_.GOTOP(); !exams_.eof(); exams_.SKIP(1)) {
            const std::array<std::string, 3> numbers{exams_.RIRPNR1(), exams_.RIRPNR2(), exams_.RIRPNR3()};
            const std::array<std::string, 3> names{exams_.RICHTER1(), exams_.RICHTER2(), exams_.RICHTER3()};
            for (std::size_t slot = 0; slot < kSlots.size(); ++slot) {
                const std::string number = AllTrim(numbers[slot]);
                if (number.size() == 7 && judgeRecord(number) == 0)
                    missing.push_back({AllTrim(exams_.PRNUM()), kSlots[slot], number, AllTrim(names[slot]),
                                       exams_.textPage()});
            }
        }
        exams_.GOTOP();
        return missing;
    }

    // Every exam with a participant holding a grade (or an item) at a position the exam shows
    // and its mark sequence gives no code: the report leaves such a grade out.
    std::vector<UnsentGrades> unsentGrades()
    {
        if (!opened())
            return {};
        std::map<std::string, UnsentGrades> byExam;  // by exam number, so in its order
        std::map<std::string, std::array<bool, exams::kPositions>> positionsOf;
        dbs::DataServer::ReadRun run(results_);
        for (results_.GOTOP(); !results_.eof(); results_.SKIP(1)) {
            const std::string number = AllTrim(results_.PRNUM());
            exams_.GOTO(examRecord(results_.PRNUM()));
            sequences_.GOTO(sequenceRecord(exams_.NOFOL()));
            const std::array<exams::StoredGrade, exams::kPositions> readings =
                exams::readStoredGrades(gradeModel(number), exams::readGradeRecord(results_));
            bool unsent = false;
            for (int position = 1; position <= exams::kPositions; ++position) {
                const exams::StoredGradeKind kind = readings[position - 1].kind;
                if (!AllTrim(sequences_.code(position)).empty() ||
                    (kind != exams::StoredGradeKind::Grade && kind != exams::StoredGradeKind::Item))
                    continue;
                unsent = true;
                positionsOf[number][position - 1] = true;
            }
            if (!unsent)
                continue;
            UnsentGrades& exam = byExam[number];
            if (exam.participants++ == 0) {
                exam.exam = number;
                exam.page = exams_.textPage();
            }
        }
        results_.GOTOP();
        std::vector<UnsentGrades> found;
        for (auto& [number, exam] : byExam) {
            exams_.GOTO(examRecord(number));
            for (int position = 1; position <= exams::kPositions; ++position)
                if (positionsOf[number][position - 1])
                    exam.labels.push_back(
                        data::positionLabel(dbs::asText(exams_.FIELDGET("FELD" + std::to_string(position)))));
            found.push_back(std::move(exam));
        }
        return found;
    }

private:

    // Badge types and distinct judges of the event's exams in exam-number order; the first
    // exam's type is taken even withoutCharacter exams ("00000").
    void collectJudgesAndTypes()
    {
        exams_.GOTOP();
        takeType(exams_.ID());
        takeJudge(exams_.RIRPNR1());
        for (; !exams_.eof(); exams_.SKIP(1)) {
            takeType(exams_.ID());
            for (const std::string& number : {exams_.RIRPNR1(), exams_.RIRPNR2(), exams_.RIRPNR3()})
                takeJudge(number);
        }
        exams_.GOTOP();
    }

    ReportPerson judgeOf(const Judge& judge)
    {
        judgesTable_.GOTO(judge.record);
        const std::string pnr = judgesTable_.PNR();
        ReportPerson person;
        person.person = values(judgesTable_, {pnr.starts_with('#') ? "-1" : pnr, AllTrim(judgesTable_.VNAME()),
                                              AllTrim(judgesTable_.NNAME()),
                                              AllTrim(judgesTable_.SEX()) == "1" ? "2" : "1", "", "", ""});
        // A scrambled field's clear text holds the judges table's letters as the table layer
        // reads them (the scrambler leaves a letter's byte as it is): it is sent by that
        // table's page, as the name is.
        const AttributeValues contact = values(
            judgesTable_, {data::DECODESTR(judgesTable_.FAX()), data::DECODESTR(judgesTable_.TEL1()), "", "", ""});
        person.person.insert(person.person.end(), contact.begin(), contact.end());
        person.address = values(judgesTable_,
                                {data::DECODESTR(judgesTable_.STRASSE()), AllTrim(data::DECODESTR(judgesTable_.PLZ())),
                                 AllTrim(data::DECODESTR(judgesTable_.ORT())), "", ""});
        return person;
    }

    // Passed results per type; a passed result with the driving-licence mark also counts
    // for type 226, which is added after the event's own types when missing.
    void countPassedResults()
    {
        if (typeCounts_.empty())
            return;
        dbs::DataServer::ReadRun run(results_);
        for (results_.GOTOP(); !results_.eof(); results_.SKIP(1)) {
            const std::string type = fiveDigitType(results_.ID());
            auto entry = std::find_if(typeCounts_.begin(), typeCounts_.end(),
                                      [&](const auto& candidate) { return candidate.first == type; });
            if (entry == typeCounts_.end() || !results_.BESTANDEN())
                continue;
            ++entry->second;
            if (AllTrim(results_.KFSA()) != "1")
                continue;
            auto licence = std::find_if(typeCounts_.begin(), typeCounts_.end(),
                                        [](const auto& candidate) { return candidate.first == "00226"; });
            if (licence == typeCounts_.end())
                typeCounts_.emplace_back("00226", 1);
            else
                ++licence->second;
        }
        results_.GOTOP();
    }

    void addContacts(EventReport& report)
    {
        const auto& e = event_;
        report.contact.person =
            values(e, {AllTrim(e.APID()), AllTrim(e.AVNAME()), AllTrim(e.ANAME()), sexOfPerson(e.ASEX()), "", "",
                    AllTrim(e.AEMAIL()), AllTrim(e.AFAX1()), AllTrim(e.ATEL1()), AllTrim(e.ATEL2()),
                    AllTrim(e.ATEL3()), AllTrim(e.AWEB())});
        report.contact.address =
            values(e, {AllTrim(e.ASTRASSE()), AllTrim(e.APLZ()), AllTrim(e.AORT()), country(e.ALAND()), ""});
        report.courseLeader.person =
            values(e, {AllTrim(e.LLID()), AllTrim(e.LVNAME()), AllTrim(e.LNAME()), sexOfPerson(e.LSEX()), "", "",
                    AllTrim(e.LEMAIL()), AllTrim(e.LFAX1()), AllTrim(e.LTEL1()), AllTrim(e.LTEL2()),
                    AllTrim(e.LTEL3()), AllTrim(e.WEB())});
        report.courseLeader.address =
            values(e, {AllTrim(e.LSTRASSE()), AllTrim(e.LPLZ()), AllTrim(e.LORT()), country(e.LLAND()), ""});
        report.venue =
            values(e, {AllTrim(e.OSTRASSE()), AllTrim(e.OPLZ()), AllTrim(e.OORT()), country(e.OLAND()), ""});
        report.invoice =
            values(e, {AllTrim(e.RSTRASSE()), AllTrim(e.RPLZ()), AllTrim(e.RORT()), country(e.RLAND()), ""});
        report.account = values(e, {AllTrim(e.KONTO()), AllTrim(e.BLZ()), AllTrim(e.BANK()), AllTrim(e.KTONAM()),
                                 AllTrim(e.BIC()), AllTrim(e.IBAN())});
    }

    // The exam's record of an exam number and the mark sequence's record of an
    // identifier; each looked up once per report.
    std::uint32_t examRecord(const std::string& examNumber)
    {
        auto [entry, added] = examRecords_.try_emplace(examNumber, 0);
        if (added)
            entry->second = data::GETPRSATZ(host_, examNumber);
        return entry->second;
    }

    // The result window's layout of an exam, read once per report.
    const exams::GradeModel& gradeModel(const std::string& examNumber)
    {
        auto found = gradeModels_.find(examNumber);
        if (found == gradeModels_.end())
            found = gradeModels_.emplace(examNumber, exams::GradeModel(exams::readExamDefinition(host_, examNumber))).first;
        return found->second;
    }

    std::uint32_t sequenceRecord(const std::string& sequence)
    {
        auto [entry, added] = sequenceRecords_.try_emplace(sequence, 0);
        if (added)
            entry->second = data::GETNOTENFOLGE(host_, sequence);
        return entry->second;
    }

    std::vector<AttributeValues> gradesOf()
    {
        std::vector<AttributeValues> grades;
        const std::string sequence = exams_.NOFOL();
        const std::array<exams::StoredGrade, exams::kPositions> readings =
            exams::readStoredGrades(gradeModel(AllTrim(results_.PRNUM())), exams::readGradeRecord(results_));
        for (int position = 1; position <= 12; ++position) {
            const std::string code = AllTrim(sequences_.code(position));
            // A position the exam hides is neither shown nor judged in the result window:
            // the grade a row still holds there is not reported.
            const std::string label = data::positionLabel(dbs::asText(exams_.FIELDGET("FELD" + std::to_string(position))));
            if (code.empty() || !data::positionShown(label, sequence))
                continue;
            // Each grade is sent as the result window reads it: an item as its box shows it
            // (another program's "0" as "false"), a grade as a save stores it ("7,5" as 7.5);
            // a text the window counts as no grade was named and asked about before the
            // file, and is not sent as a number.
            const exams::StoredGrade& grade = readings[position - 1];
            if (grade.kind == exams::StoredGradeKind::NoGrade || grade.kind == exams::StoredGradeKind::Hidden)
                continue;
            if (grade.kind == exams::StoredGradeKind::Item)
                grades.push_back(values(sequences_, {code, grade.text}));
            else
                grades.push_back(values(sequences_, {code == "NSY" && position > 1 ? "NSG" : code, resultNumber(grade.text)}));
        }
        return grades;
    }

    void addParticipations(EventReport& report)
    {
        dbs::DataServer::ReadRun run(results_);
        for (results_.GOTOP(); !results_.eof(); results_.SKIP(1)) {
            exams_.GOTO(examRecord(results_.PRNUM()));
            sequences_.GOTO(sequenceRecord(exams_.NOFOL()));
            const std::string passed = results_.BESTANDEN() ? "true" : "false";
            const std::string official = AllTrim(exams_.RIRPNR1());
            const std::string exam = examName(exams_.PRNUM());
            const std::string date =
                reportDate(exams_.DATISO(), Blank::Trimmed, {DateHolder::Exam, exam, "Beginn"});
            ReportParticipation participation;
            participation.head = values(results_, {plainNumber(results_.ID()), passed, official, date});
            participation.results = gradesOf();
            const auto& r = results_;
            const std::string participant = "Teilnehmer " +
                                            AllTrim(AllTrim(r.VNAME()) + " " + AllTrim(r.NNAME())) + " (" +
                                            examName(r.PRNUM()) + ")";
            const std::string birthDate =
                reportDate(r.GEBURT(), Blank::Trimmed, {DateHolder::Participant, participant, "Geb.Datum"});
            participation.rider =
                values(r, {AllTrim(r.RPNR()), AllTrim(r.VNAME()), AllTrim(r.NNAME()), "", sexOfPerson(r.SEX()),
                        AllTrim(r.ARISTO()), AllTrim(r.ACADEMIC()), birthDate, AllTrim(r.TELEFON()),
                        AllTrim(r.MOBIL()), AllTrim(r.EMAIL())});
            participation.address =
                values(r, {AllTrim(r.STRASSE()), AllTrim(r.PLZ()), AllTrim(r.ORT()), country(r.LAND()), ""});
            report.participations.push_back(participation);
            // The driving-licence badge with the licence mark also reports badge 226.
            if (AllTrim(r.KFSA()) == "1" && rt::Val(r.ID()) == 225) {
                participation.head[0] = "226";
                participation.results.clear();
                report.participations.push_back(std::move(participation));
            }
        }
        exams_.clearScope();
    }

    const data::DataHost& host_;
    data::VASTAMM event_;
    bool eventFound_ = false;
    data::PRSTAMM exams_;
    data::APR results_;
    data::RICHTERDB judgesTable_;
    data::NOTFOL sequences_;
    std::vector<Judge> judges_;
    std::vector<std::pair<std::string, long long>> typeCounts_;
    std::map<std::string, std::uint32_t> examRecords_;
    std::map<std::string, std::uint32_t> sequenceRecords_;
    std::map<std::string, exams::GradeModel> gradeModels_;
    std::vector<UnreadableDate> unreadableDates_;
};

}  // namespace

rt::Status reportTablesServe(const data::DataHost& host)
{
    return data::refuseDamagedTables<data::VASTAMM, data::PRSTAMM, data::APR, data::RICHTERDB, data::NOTFOL>(
        host, data::TableUse::ReadsOnly);
}

std::vector<MissingReportJudge> missingReportJudges(const data::DataHost& host)
{
    return ReportBuilder(host).missingJudges();
}

std::string missingJudgesQuestion(const std::vector<MissingReportJudge>& judges)
{
    std::string text = "Diese Richter der Pr\xFC" "fungen fehlen in der Richtertabelle (dort gel\xF6scht oder nie "
                       "aufgenommen):\r\n";
    for (const MissingReportJudge& judge : judges)
        text += "- " + examName(judge.exam) + ", " + std::string(judge.slot) + ": " + judge.number +
                (judge.name.empty() ? std::string() : " \x84" + judge.name + "\x93") + "\r\n";
    return text +
           "Die R\xFC" "ckmeldung kann sie nicht mit Namen und Anschrift melden: Die Datei nennt sie dann nur mit "
           "ihrer Nummer bei den Teilnahmen.\r\n"
           "Ja: die R\xFC" "ckmeldung ohne diese Richter schreiben. Nein: nichts schreiben; nehmen Sie die Richter "
           "im Richterarchiv mit ihrer Personennummer wieder auf, oder w\xE4hlen Sie in der Pr\xFC" "fung "
           "(\x84" "Abzeichen \xE4ndern\x93) andere Richter.";
}

rt::HeldTexts missingJudgesHeld(const std::vector<MissingReportJudge>& judges)
{
    rt::HeldTexts held;
    for (const MissingReportJudge& judge : judges)
        if (!judge.name.empty())
            held.push_back({judge.name, judge.page});
    return held;
}

std::vector<UnsentGrades> unsentReportGrades(const data::DataHost& host)
{
    return ReportBuilder(host).unsentGrades();
}

std::string unsentGradesQuestion(const std::vector<UnsentGrades>& exams)
{
    std::string text = "Die R\xFC" "ckmeldung meldet von jedem Teilnehmer nur die Noten, denen die Notenfolge der "
                       "Pr\xFC" "fung einen Code f\xFCr den Landesverband gibt. Diese gespeicherten Noten haben "
                       "keinen Code und stehen nicht in der Datei:\r\n";
    for (const UnsentGrades& exam : exams) {
        std::string labels;
        for (const std::string& label : exam.labels)
            labels += (labels.empty() ? "" : ", ") + label;
        text += "- " + examName(exam.exam) + ": " + labels + " (bei " + std::to_string(exam.participants) +
                (exam.participants == 1 ? " Teilnehmer" : " Teilnehmern") + ")\r\n";
    }
    return text +
           "Ja: die R\xFC" "ckmeldung ohne diese Noten schreiben. Nein: nichts schreiben. Die Codes stehen in der "
           "Notenfolge der Abzeichenart (Tabelle NOTENFOLGE.DBF im Datenordner, Felder XML1 bis XML12), die mit den "
           "Abzeichenarten Ihres Landesverbands kommt; fehlt dort ein Code, melden Sie diese Noten dem "
           "Landesverband auf anderem Weg.";
}

rt::HeldTexts unsentGradesHeld(const std::vector<UnsentGrades>& exams)
{
    rt::HeldTexts held;
    for (const UnsentGrades& exam : exams)
        for (const std::string& label : exam.labels)
            held.push_back({label, exam.page});
    return held;
}

rt::Result<EventReport> collectEventReport(const data::DataHost& host)
{
    return ReportBuilder(host).build();
}

rt::Status reportDatesServe(const data::DataHost& host)
{
    ReportBuilder builder(host);
    // A table that does not open is the writer's to name, with the file it was to write.
    if (!builder.opened())
        return {};
    auto built = builder.build();
    return built ? rt::Status{} : rt::Status(built.failure());
}

VELMXML::VELMXML(ExchangeHost& owner) : owner_(owner)
{
    owner_.MSGSETINFO(kReportRunningText, 60000);
    owner_.processPendingEvents();
    auto collected = collectEventReport(owner_.dataHost());
    if (!collected) {
        // The caller names the reason; the line that says the export runs goes now.
        owner_.MSGENDINFO();
        built_ = collected.failure();
        return;
    }
    report_ = std::move(collected.value());
    lines_ = composeReportLines(report_);
}

rt::Status VELMXML::WRITEXML(const rt::FileSpec& file) const
{
    if (!built_)
        return built_;
    // The export is done once the file is in place; a refused write names its reason
    // through the caller, and the line that says the export runs goes.
    auto written = rt::replaceFile(file.nativePath(), reportFileBytes(lines_));
    if (written)
        owner_.MSGSETINFO(kReportDoneText, 1);
    else
        owner_.MSGENDINFO();
    return written;
}

void VELMXML::DESTROY()
{
    report_ = {};
    lines_.clear();
}

}  // namespace velm::exchange
