#include "exchange/event_file_import.h"

#include "data/copy_fields.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <cctype>

namespace velm::exchange {
namespace {

using rt::AllTrim;

// Below the message of a typed number that breaks the rule, for the number a file gives.
std::string eventFileNumberRefusedText(const std::string& number)
{
    return "Die Veranstaltungsdatei nennt die Veranstaltungsnummer \"" + number +
           "\"; die Datei wurde abgewiesen, es wurde nichts \xFC"
           "bernommen. Bitte lassen Sie die Datei vom Landesverband berichtigen.";
}

const char* const kBadDateText =
    "Im Element \"Event\" (Veranstaltung) der Veranstaltungsdatei ist %a=\"%s\" kein g\xFCltiges Datum "
    "(JJJJMMTT, ein Tag, den es gibt); es wurde nichts \xFC"
    "bernommen. Bitte lassen Sie die Datei vom Landesverband berichtigen.";

bool allEventDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A day of the calendar: 31 February or 31 April is none.
bool existingDay(std::string_view year, std::string_view month, std::string_view day)
{
    if (!allEventDigits(year) || !allEventDigits(month) || !allEventDigits(day))
        return false;
    return rt::Date::fromYmd(static_cast<int>(rt::Val(year)), static_cast<int>(rt::Val(month)),
                             static_cast<int>(rt::Val(day)))
        .has_value();
}

void dropQuotes(std::string& value)
{
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
}

void dropQuotes(AttributeValues& values)
{
    for (std::string& value : values)
        dropQuotes(value);
}

void dropQuotes(ReportPerson& person)
{
    dropQuotes(person.person);
    dropQuotes(person.address);
    dropQuotes(person.lk);
    dropQuotes(person.licence);
}

// Fields of the contact person and the course leader, by the attribute that fills them.
struct PersonField {
    const char* attribute;
    const char* contactField;
    const char* leaderField;
};
constexpr PersonField kPersonFields[] = {
    {"firstname", "AVNAME", "LVNAME"}, {"lastname", "ANAME", "LNAME"}, {"email", "AEMAIL", "LEMAIL"},
    {"fax", "AFAX1", "LFAX1"},         {"telefon1", "ATEL1", "LTEL1"}, {"telefon2", "ATEL2", "LTEL2"},
    {"telefon3", "ATEL3", "LTEL3"},    {"web", "AWEB", "WEB"},
};
constexpr PersonField kPersonAddressFields[] = {
    {"street", "ASTRASSE", "LSTRASSE"},
    {"zip", "APLZ", "LPLZ"},
    {"town", "AORT", "LORT"},
    {"countryshort", "ALAND", "LLAND"},
};

// Venue and invoice address: attribute, venue field, invoice field.
constexpr PersonField kPlaceFields[] = {
    {"street", "OSTRASSE", "RSTRASSE"},
    {"zip", "OPLZ", "RPLZ"},
    {"town", "OORT", "RORT"},
    {"countryshort", "OLAND", "RLAND"},
};

struct AccountField {
    const char* attribute;
    const char* field;
};
constexpr AccountField kAccountFields[] = {{"kto", "KONTO"},    {"bank", "BANK"}, {"blz", "BLZ"},
                                           {"owner", "KTONAM"}, {"bic", "BIC"},   {"iban", "IBAN"}};

// The writes of one record of the file: each value with the file's letters the table holds
// and the others as their plain letters, the changes noted for the closing text under the
// record's name.
class RecordPut {
public:
    RecordPut(dbs::DbServer& table, ImportedLetters& letters, std::string record)
        : table_(table), letters_(letters), record_(std::move(record))
    {}
    [[nodiscard]] bool operator()(std::string_view field, std::string_view value) const
    {
        return letters_.put(table_, field, value, record_);
    }

private:
    dbs::DbServer& table_;
    ImportedLetters& letters_;
    std::string record_;
};

// False at the first refused write.
[[nodiscard]] bool writePerson(const RecordPut& put, const ReportPerson& person, bool leader)
{
    const auto field = [leader](const PersonField& f) { return leader ? f.leaderField : f.contactField; };
    if (const std::string& id = valueOf(person.person, kPersonAttributes, "id");
        rt::Val(id) > 0 && !put(leader ? "LLID" : "APID", id))
        return false;
    if (!put(leader ? "LSEX" : "ASEX", importSex(valueOf(person.person, kPersonAttributes, "sex"))))
        return false;
    for (const PersonField& f : kPersonFields)
        if (!put(field(f), valueOf(person.person, kPersonAttributes, f.attribute)))
            return false;
    for (const PersonField& f : kPersonAddressFields)
        if (!put(field(f), valueOf(person.address, kAddressAttributes, f.attribute)))
            return false;
    return true;
}

struct ListedJudge {
    std::string number;  // seven digits
    std::string name;    // first and last name, trimmed, one blank between
    std::string lk;
};

// Every judge with a person number above 0, in file order: a number listed twice takes a
// seat each time, and a course-leader mark on either entry counts. With a course leader
// ("Lk" 1) among them, greater "Lk" first.
std::vector<ListedJudge> listJudges(const std::vector<ReportPerson>& judges)
{
    std::vector<ListedJudge> listed;
    for (const ReportPerson& judge : judges) {
        const double id = rt::Val(valueOf(judge.person, kPersonAttributes, "id"));
        if (id <= 0)
            continue;
        const std::string number = rt::StrZero(id, 7, 0);
        listed.push_back({number,
                          AllTrim(valueOf(judge.person, kPersonAttributes, "firstname")) + " " +
                              AllTrim(valueOf(judge.person, kPersonAttributes, "lastname")),
                          judge.lk});
    }
    if (std::any_of(listed.begin(), listed.end(), [](const ListedJudge& j) { return j.lk == "1"; }))
        std::stable_sort(listed.begin(), listed.end(),
                         [](const ListedJudge& a, const ListedJudge& b) { return a.lk > b.lk; });
    return listed;
}

// Judge positions 1..3 of the list entries: the course leader (first entry when sorted)
// judges as judge 2. False at the first refused write.
[[nodiscard]] bool writeJudges(const RecordPut& put, const std::vector<ListedJudge>& judges, bool sortedByLk)
{
    static constexpr int kPlainOrder[] = {1, 2, 3};
    static constexpr int kLeaderOrder[] = {2, 1, 3};
    const int* positions = sortedByLk ? kLeaderOrder : kPlainOrder;
    for (std::size_t i = 0; i < judges.size() && i < 3; ++i) {
        const std::string position = std::to_string(positions[i]);
        if (!put("RIRPNR" + position, judges[i].number) || !put("RICHTER" + position, judges[i].name))
            return false;
    }
    return true;
}

// ONOFOL on the first mark sequence with this identifier, walking from the top.
bool positionMarkSequence(data::NOTFOL& sequences, std::string_view id)
{
    for (sequences.GOTOP(); !sequences.eof(); sequences.SKIP(1))
        if (AllTrim(sequences.ID()) == AllTrim(id))
            return true;
    return false;
}

// The exam's position labels from its mark sequence, by the rule the exam dialog stores them
// with: a text of "Note" alone leaves its position without a label, hidden. A label is a copy
// from the mark sequences' table: another program's letter Windows-1252 lacks keeps its bytes.
[[nodiscard]] bool writeLabels(const data::NOTFOL& sequence, dbs::DbServer& exam)
{
    const dbs::TextSource from = dbs::sourceOf(sequence);
    for (int position = 1; position <= 12; ++position)
        if (!exam.putCopiedField(exam.FIELDPOS("FELD" + std::to_string(position)),
                                 dbs::FieldValue(data::positionLabel(sequence.label(position))), from))
            return false;
    return true;
}

rt::Error notWritten(const data::TableServer& table)
{
    return rt::fail(table.statusKind() == rt::ErrorKind::Other ? rt::ErrorKind::IO : table.statusKind(),
                    "Die Importtabelle " + table.tablePath().string() +
                        " kann nicht beschrieben werden: " + table.STATUS());
}

rt::Status writeExams(const EventReport& report, const EventFilePlan& plan, data::DBINTERFACE& tables,
                      ImportedLetters& letters, std::vector<std::string>& skipped)
{
    const std::vector<ListedJudge> judges = listJudges(report.judges);
    const bool sortedByLk =
        std::any_of(judges.begin(), judges.end(), [](const ListedJudge& j) { return j.lk == "1"; });
    std::vector<std::string> taken;
    int counter = 0;
    for (const AttributeValues& badge : report.badgeCounts) {
        const std::string& value = valueOf(badge, kBadgeCountAttributes, "id");
        const std::string id = rt::Right(std::string(10, '0') + value, 10);
        if (std::find(taken.begin(), taken.end(), id) != taken.end()) {
            skipped.push_back("Abzeichen " + AllTrim(value) + " ist doppelt angegeben.");
            continue;
        }
        tables.OABZTYP->SEEK(dbs::FieldValue(id));
        if (!tables.OABZTYP->FOUND()) {
            skipped.push_back("Abzeichen " + AllTrim(value) + " ist nicht bekannt.");
            continue;
        }
        taken.push_back(id);
        const std::string sequence = tables.OABZTYP->NOFOL();
        data::PRSTAMM& exam = *tables.OPRSTAMM;
        if (!exam.APPEND())
            return notWritten(exam);
        bool written = AllTrim(sequence).empty() || !positionMarkSequence(*tables.ONOFOL, sequence) ||
                       (data::COPYFIELDS(*tables.ONOFOL, exam) && writeLabels(*tables.ONOFOL, exam));
        ++counter;
        const RecordPut put(exam, letters,
                            "Pr\xFC" "fung " + rt::StrZero(counter, 3, 0) + " (Abzeichen " + AllTrim(value) + ")");
        written = written && exam.ID(id) && exam.VANUM(plan.number) &&
                  exam.PRNUM(rt::StrZero(counter, 3, 0)) && exam.NOFOL(sequence) &&
                  writeJudges(put, judges, sortedByLk) && exam.COMMIT() && exam.UNLOCK();
        // The exam that could not be written goes, with everything written into it.
        if (!written)
            return dbs::abandonRecord(exam, notWritten(exam), 0, true);
    }
    return {};
}

}  // namespace

std::optional<std::string> importDate(std::string_view value)
{
    const std::string date = AllTrim(value);
    if (date.empty())
        return std::string(10, ' ');
    if (date.size() == 8 && existingDay(date.substr(0, 4), date.substr(4, 2), date.substr(6, 2)))
        return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
    if (date.size() == 10 && date[4] == '-' && date[7] == '-' &&
        existingDay(date.substr(0, 4), date.substr(5, 2), date.substr(8, 2)))
        return date;
    return std::nullopt;
}

std::string importSex(std::string_view value)
{
    const std::string sex = rt::Upper(AllTrim(value));
    if (sex == "1")
        return "W";
    if (sex == "2")
        return "M";
    return sex;
}

std::string licenceClass(std::string_view licenceText)
{
    for (const char* mark : {" A ", " B ", " C "})
        if (licenceText.find(mark) != std::string_view::npos)
            return std::string(1, mark[1]);
    return " ";
}

rt::Result<EventFilePlan> checkEventFile(EventReport& report)
{
    // The program's own report file carries attributes on its root: it is no event file.
    if (report.rootHasAttributes)
        return rt::fail(rt::ErrorKind::NotFound, "");
    dropQuotes(report.event);
    for (ReportPerson& judge : report.judges)
        dropQuotes(judge);
    dropQuotes(report.contact);
    dropQuotes(report.courseLeader);
    dropQuotes(report.venue);
    dropQuotes(report.invoice);
    dropQuotes(report.account);
    for (AttributeValues& badge : report.badgeCounts)
        dropQuotes(badge);

    EventFilePlan plan;
    plan.number = valueOf(report.event, kEventAttributes, "number");
    // The number becomes part of file names: only the program-wide form passes.
    if (!data::isValidEventNumber(plan.number))
        return rt::fail(rt::ErrorKind::Invalid, std::string(data::kInvalidEventNumberMessage) + "\n" +
                                                    eventFileNumberRefusedText(plan.number));
    for (auto [attribute, target] :
         {std::pair{"datefrom", &plan.dateFrom}, std::pair{"dateto", &plan.dateTo}}) {
        const std::string& value = valueOf(report.event, kEventAttributes, attribute);
        const auto date = importDate(value);
        if (!date) {
            std::string text = kBadDateText;
            text.replace(text.find("%a"), 2, attribute);
            text.replace(text.find("%s"), 2, value);
            return rt::fail(rt::ErrorKind::Invalid, text);
        }
        *target = *date;
    }
    return plan;
}

rt::Result<std::vector<std::string>> writeEventFile(const EventReport& report, const EventFilePlan& plan,
                                                    data::DBINTERFACE& tables, ImportedLetters& letters)
{
    std::vector<std::string> skipped;
    data::VASTAMM& event = *tables.OVA;
    const auto value = [&](const char* attribute) {
        return valueOf(report.event, kEventAttributes, attribute);
    };
    if (!event.APPEND())
        return notWritten(event);
    const RecordPut put(event, letters, "Veranstaltung " + plan.number);
    bool written = event.VANUM(plan.number) && event.VAART(kEventKind) && put("VABEZ", value("name")) &&
                   put("BETRIEB", value("clubname")) && put("BTRNUM", value("clubid"));
    if (written && tables.OLVB->LVBPOS(value("lv")))
        written = event.LVBNUM(tables.OLVB->VSCHL()) &&
                  event.LVBNAME("[" + tables.OLVB->KVSCHL() + "]-" + tables.OLVB->VBNAME());
    written = written && event.BEGINN(plan.dateFrom) && event.ENDE(plan.dateTo) &&
              writePerson(put, report.contact, false) && writePerson(put, report.courseLeader, true) &&
              event.TRAINER(licenceClass(report.courseLeader.licence));
    for (const PersonField& f : kPlaceFields)
        written = written && put(f.contactField, valueOf(report.venue, kAddressAttributes, f.attribute)) &&
                  put(f.leaderField, valueOf(report.invoice, kAddressAttributes, f.attribute));
    for (const AccountField& f : kAccountFields)
        written = written && put(f.field, valueOf(report.account, kAccountAttributes, f.attribute));
    written = written && event.COMMIT() && event.UNLOCK();
    // The event that could not be written goes, with everything written into it.
    if (!written)
        return dbs::abandonRecord(event, notWritten(event), 0, true);
    if (auto exams = writeExams(report, plan, tables, letters, skipped); !exams)
        return exams.failure();
    return skipped;
}

}  // namespace velm::exchange
