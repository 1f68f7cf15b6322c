/*
 * Imports an entry file into an event: it parses the bytes, numbers the athletes, has the file's
 * competitions matched with the event's, and hands a plan to the writing step. importEntryFile
 * fixes the order, and a failed check or a declined question ends the run with an error text
 * before that plan is handed on. Between the steps the data sits in the parsed file, whose athlete
 * rows EntryReader completes in place, in the EntryImportPlan, and in three scratch tables filled
 * through ScratchServer. numberAthletes has to run before fillScratch, because start places and
 * horses take the rider number it puts into the athlete rows. outcomeText turns the result of an
 * import into the German message for the user.
 */
#include "exchange/entry_import.h"

#include "data/text_helpers.h"
#include "exchange/entry_import_event.h"
#include "exchange/entry_import_keys.h"
#include "exchange/entry_import_scratch.h"
#include "exchange/entry_import_write.h"
#include "exchange/imported_letters.h"
#include "platform/runtime/date.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"

#include <set>

namespace velm::exchange {
namespace {

// The literal is split after \xFC because a hex escape takes in every hex digit that follows:
// unsplit, the "f" of "fungsnummer" would become part of the escape. "\xFCltig" needs no split,
// since "l" is no hex digit.
const char* const kBadMappingText =
    "Die Pr\xFC"
    "fungsnummer \"";
const char* const kBadMappingTail = "\" ist ung\xFCltig oder doppelt; es wurde nichts eingelesen.";
const char* const kNothingReadText = "Es wurde nichts eingelesen.";
const char* const kUnformableNumberText =
    "Die Pr\xFC"
    "fung mit der FEI-Id %2 tr\xE4gt in PR.DBF die Pr\xFC"
    "fungsnummer \"%1\", die keine Zahl von 1 bis 99 ist; es wurde nichts eingelesen. Bitte ihr in "
    "der Pr\xFC"
    "fungsverwaltung des Turnierprogramms (oder mit einem dBase-Werkzeug) eine Nummer von 1 bis 99 "
    "geben und die Nennungsdatei erneut einlesen.";
const char* const kNumberStoredTwiceText =
    "Die Veranstaltung hat die Pr\xFC"
    "fungsnummer %1 mehrfach in PR.DBF (PRNR %2); es wurde nichts eingelesen. Bitte geben Sie die "
    "Starter der einen Pr\xFC"
    "fung und l\xF6schen Sie die andere in der Pr\xFC"
    "fungsverwaltung des Turnierprogramms (oder mit einem dBase-Werkzeug); \x84VelmTables check\x93 "
    "nennt, welche Pr\xFC"
    "fungen doppelt stehen.";
const char* const kScratchWriteFailedText =
    "Die Nennungsdatei wird nicht eingelesen, es wurde nichts gespeichert: Hilfstabelle ";
const char* const kNoRiderNumberText =
    "Die Nennungsdatei wird nicht eingelesen: alle Reiternummern \"F000000\" bis \"F999999\" sind vergeben.";

// Replaces every occurrence in one pass from left to right; replaceAll("2001-04-17", "-", "")
// gives "20010417". The text to look for must not be empty.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string fill(std::string_view pattern, std::string_view first, std::string_view second)
{
    // Goes by marker, not by position: a text may carry %2 before %1, or the same marker more than
    // once.
    std::string text = replaceAll(std::string(pattern), "%1", first);
    return replaceAll(std::move(text), "%2", second);
}

bool belongsTo(const EntryRow& competition, const EntryRow& event)
{
    // A substring test: the competition's identifier has to contain that of its event. An empty
    // event identifier is found in every string and so matches each competition.
    return competition[kCompFeiId].find(event[kEventFeiId]) != std::string::npos;
}

// A server on a scratch table, exclusive; the caller has just made the table. Its writes
// stop at the first that fails: after a failed APPEND no field lands on the record before,
// and failure() says which table refused what. The file's values go in as the program took
// them (their letters are decided where the import writes them into the event's tables); a
// letter the scratch table cannot hold is written as its plain letter, noted under the
// record's name given at the append.
class ScratchServer {
public:
    // Members are initialised before the body runs, so name_ is already set when a failed open is
    // noted. The constructor reports nothing itself; the caller has to ask ok() before it relies
    // on the table.
    ScratchServer(const std::filesystem::path& path, ImportedLetters& letters)
        : server(dbs::OpenSpec{path, false}), name_(path.filename().string()), letters_(letters)
    {
        server.CONCURRENCYCONTROL(dbs::ccNone);
        if (!server.isOpen())
            note(server.STATUS());
    }
    dbs::DbServer server;

    bool append(std::string record)
    {
        // Kept as the label under which the following put calls report letters the table cannot
        // hold.
        record_ = std::move(record);
        return ok() && (server.APPEND() || note(server.STATUS()));
    }
    void put(std::string_view name, std::string_view value)
    {
        // Returns nothing, so a refused field shows up at the next append, commit or ok(). Once a
        // failure is noted, further puts do nothing.
        if (ok() && !server.FIELDPUT(name, dbs::FieldValue(letters_.forScratch(server, name, value, record_))))
            note(server.STATUS());
    }
    bool commit() { return ok() && (server.COMMIT() || note(server.STATUS())); }
    // Writes what is left and closes the table, so that its last write is checked too.
    bool close() { return commit() && (server.CLOSE() || note(server.STATUS())); }

    bool ok() const { return !failure_; }
    rt::Status status() const { return failure_ ? rt::Status(*failure_) : rt::Status(); }

private:
    // Returns false so that it can stand behind "||" and make the whole expression fail. Each
    // caller gets here only while no failure is noted, so the first one is the one that status()
    // reports.
    bool note(const std::string& status)
    {
        failure_ =
            rt::Error{std::string(kScratchWriteFailedText) + name_ + ": " + status, server.statusKind()};
        return false;
    }

    std::string name_;
    ImportedLetters& letters_;
    std::string record_;
    std::optional<rt::Error> failure_;
};

// The first half of the import: numbering, analysis, mapping and the scratch tables.
class EntryReader {
public:
    // Holds references only, so the file, lists, host, scratch paths and letters must outlive the
    // reader. The year is taken once, so that all ages in one import are reckoned from the same
    // year, even across midnight on New Year's Eve.
    EntryReader(EntryFile& file, const EventLists& lists, ExchangeHost& host, const ScratchTables& scratch,
                ImportedLetters& letters)
        : file_(file), lists_(lists), host_(host), scratch_(scratch), letters_(letters), year_(rt::today().year())
    {}

    // FEICREATEATHLETE: rider numbers for the athletes, the nation of known riders, the
    // new riders into the scratch rider table.
    rt::Status numberAthletes(EntryImportPlan& plan)
    {
        ScratchServer riders(scratch_.riders, letters_);
        if (!riders.ok())
            return riders.status();
        // Numbers handed out during this run. The new riders are so far in the scratch table only,
        // and lists_ does not know them, so without this set a number could be given twice.
        std::set<std::string> given;
        const auto taken = [&](std::string_view number) {
            return lists_.hasRiderNumber(number) || given.count(std::string(number)) > 0;
        };
        for (EntryRow& athlete : file_.athletes) {
            host_.processPendingEvents();
            // These athletes get no number here, and FEICREATESTARTPLATZ passes over them by the
            // same test; the two conditions have to stay alike.
            if (athlete[kCompetingFor] == "GER") {
                ++plan.nationalAthletes;  // national riders come from the national federation's data
                continue;
            }
            // A known rider keeps the stored number and gets no scratch record; the plan notes the
            // record, number and nation for the later update.
            if (const KnownRider* known = lists_.riderByFeiId(feiId15(athlete[kAthleteFeiId]))) {
                athlete[kAthleteNfId] = known->number;
                plan.nations.push_back({known->record, known->number, athlete[kCompetingFor]});
                continue;
            }
            // An empty result means that no number is free. It is caught below, before a record is
            // appended.
            const std::string number = newRiderNumber(athlete[kAthleteFeiId], taken);
            given.insert(number);
            athlete[kAthleteNfId] = number;
            const std::string name = athlete[kFamilyName] + "," + athlete[kFirstName];
            if (number.empty())
                return rt::fail(rt::ErrorKind::Invalid, std::string(kNoRiderNumberText));
            if (!riders.append("Reiter " + number + " (" + name + ")"))
                return riders.status();
            riders.put("FEINR", athlete[kAthleteFeiId]);
            riders.put("RPNR", number);
            riders.put("NAME", name);
            // Anything other than "M", an empty value included, is written as "2".
            riders.put("SEX", athlete[kAthleteGender] == "M" ? "1" : "2");
            riders.put("GEBDAT", replaceAll(athlete[kAthleteBirthDate], "-", ""));
            riders.put("AKL", ageClass(athlete));
            riders.put("FEINAT", athlete[kCompetingFor] == "RUS" ? "" : athlete[kCompetingFor]);
            riders.put("TELEFON1", athlete[kMobilePhone]);
            riders.put("EMAIL", athlete[kEmail]);
            riders.put("VNAME", athlete[kCompetingFor]);
            riders.put("RTSUCH", data::MAKESUCHNAME(name));
            riders.put("OPDRESS", "B");
            riders.put("OPSPRING", "B");
            // The puts above report nothing themselves, so this is where a refused field stops the
            // loop, before the next rider is begun.
            if (!riders.commit())
                return riders.status();
        }
        // The result can be dropped here, because a failure in closing is noted and comes back
        // through status() on the next line.
        riders.close();
        return riders.status();
    }

    // The analysis pass: every competition of the file that belongs to its event, matched
    // with the event's competition of the same FEI identifier.
    std::vector<EntryRow> competitionsList() const
    {
        // The loop works on copies: the defaults and stored numbers set below go into the returned
        // list, while the file's own rows stay as parsed. fillScratch starts from those rows again
        // and fetches the confirmed values by FEI identifier.
        std::vector<EntryRow> list;
        for (const EntryEvent& event : file_.events)
            for (EntryRow row : event.competitions) {
                if (!belongsTo(row, event.columns))
                    continue;
                if (row[kCompCurrency].empty())
                    row[kCompCurrency] = "EUR";
                if (row[kCompTotal].empty())
                    row[kCompTotal] = "0";
                if (const ExistingCompetition* known = lists_.competitionByFeiId(row[kCompFeiId])) {
                    row[kCompNumber] = twoDigitNumber(known->number);
                    row[kCompNumberRead] = row[kCompNumber];
                    // Stored start places replace the file's only when they are a number other
                    // than 0, so a blank or zero field in the event leaves the file's value
                    // standing.
                    if (rt::Val(known->startPlaces) != 0)
                        row[kCompStartPlaces] = rt::AllTrim(known->startPlaces);
                }
                list.push_back(std::move(row));
            }
        return list;
    }

    // The import pass: the competitions to write and the start places and horses into the
    // scratch tables.
    rt::Status fillScratch(const std::vector<EntryRow>& confirmed, EntryImportPlan& plan)
    {
        ScratchServer starts(scratch_.starters, letters_);
        ScratchServer horses(scratch_.horses, letters_);
        // Both tables are checked before the member pointers are set, so this early return leaves
        // no pointer to a local object behind.
        for (const ScratchServer* table : {&starts, &horses})
            if (!table->ok())
                return table->status();
        // enterCompetition and the methods under it reach the two tables through these pointers.
        // They point at locals, so the loops below are left with break, not return, and the
        // pointers are cleared at the end.
        starts_ = &starts;
        horses_ = &horses;
        for (const EntryEvent& event : file_.events) {
            host_.stepWait();
            host_.processPendingEvents();
            noteEventCodes(event.columns);
            for (EntryRow competition : event.competitions) {
                if (!belongsTo(competition, event.columns))
                    continue;
                // The value for a competition without a confirmed row: one start place for each
                // athlete. A confirmed row overwrites it below.
                competition[kCompStartPlaces] = "1";
                // Just the number, the number as read and the start places come from the confirmed
                // row; the remaining columns are the file's. The first row with the same
                // identifier counts.
                for (const EntryRow& row : confirmed)
                    if (row[kCompFeiId] == competition[kCompFeiId]) {
                        competition[kCompNumber] = row[kCompNumber];
                        competition[kCompNumberRead] = row[kCompNumberRead];
                        competition[kCompStartPlaces] = row[kCompStartPlaces];
                        break;
                    }
                plan.competitions.push_back({event.columns, competition});
                enterCompetition(event, competition);
                // A failed append merely returns from the methods below, so the failure has to be
                // picked up here. This break leaves the inner loop, and the same test after it
                // leaves the outer one.
                if (!starts.ok() || !horses.ok())
                    break;
            }
            if (!starts.ok() || !horses.ok())
                break;
        }
        // Both tables are closed before the status is taken, so that a failure of the last write
        // still counts. If both failed, the start place table's error is the one returned.
        starts.close();
        horses.close();
        starts_ = horses_ = nullptr;
        return !starts.ok() ? starts.status() : horses.status();
    }

private:
    std::string ageClass(const EntryRow& athlete) const
    {
        return GETAKL(ageIn(year_, athlete[kAthleteBirthDate]), host_.NAKLJR(), host_.NAKLREI());
    }

    // The event identifiers per discipline in the header; the first matching event wins.
    void noteEventCodes(const EntryRow& event)
    {
        FEIXMLHEADER& header = file_.header;
        const std::string& id = event[kEventFeiId];
        const std::string& category = event[kCategoryCode];
        // Fills a header field once: a field that already has a value stays, and so does its code.
        const auto note = [&](std::string& field, std::string& code, std::string_view prefix) {
            if (!field.empty())
                return;
            // The field gets the identifier up to and including the discipline letter. With id
            // "2024_CI_0001_D_S_01", prefix "D_" and category "S", "D_S" is found at 13, and the
            // first 14 characters give "2024_CI_0001_D".
            const std::size_t at = id.find(std::string(prefix) + category);
            if (at != std::string::npos) {
                field = id.substr(0, at + 1);
                code = header.CTYPECODE;
            }
        };
        const std::string& discipline = event[kDisciplineCode];
        if (discipline == "D")
            note(header.CEVDRESS, header.CEVDRESSCODE, "D_");
        else if (discipline == "S")
            note(header.CEVJUMP, header.CEVJUMPCODE, "S_");
        else if (discipline == "C")
            note(header.CEVEVENT, header.CEVEVENTCODE, "C_");
        else if (discipline == "A" && header.CCAI1_EVENT.empty() &&
                 event[kEventCode].find(category) != std::string::npos) {
            // The first five characters choose the header field: "CAI2*-H2" gives "CAI2*". A code
            // that matches none of the four leaves the header as it is.
            const std::string kind = rt::Left(event[kEventCode], 5);
            if (kind == "CAI1*")
                header.CCAI1_EVENT = id, header.CCAI1_EVENTCODE = header.CTYPECODE;
            else if (kind == "CAI2*")
                header.CCAI2_EVENT = id, header.CCAI2_EVENTCODE = header.CTYPECODE;
            else if (kind == "CAI3*")
                header.CCAI3_EVENT = id, header.CCAI3_EVENTCODE = event[kEventCode];
            else if (kind == "CAI-W")
                header.CCAIW_EVENT = id, header.CCAIW_EVENTCODE = header.CTYPECODE;
        }
    }

    void enterCompetition(const EntryEvent& event, const EntryRow& competition)
    {
        const double places = rt::Val(competition[kCompStartPlaces]);
        for (const EntryAthleteEntry& entry : event.entries) {
            host_.processPendingEvents();
            // Counts anew for each athlete, and gives the horse's position in that athlete's whole
            // list, not among the horses entered for this competition.
            int position = 0;
            for (const EntryHorseEntry& horse : entry.horses) {
                ++position;
                // An empty code list means that the horse goes into every competition of the
                // event. Otherwise the competition's identifier has to occur in it.
                if (!horse.CompetitionsCode.empty() &&
                    horse.CompetitionsCode.find(competition[kCompFeiId]) == std::string::npos)
                    continue;
                if (isTrue(horse.Withdrawn) || isTrue(horse.Rejected))
                    status_ = "D";
                // Tested after the withdrawal, so a horse flagged both ways ends up with "A".
                if (isTrue(horse.Accepted) || isTrue(horse.Pending))
                    status_ = "A";
                // With 2 start places and three horses entered, positions 1 and 2 get a start
                // place. The third is still passed on, with false, so that its horse record gets
                // written.
                FEICREATESTARTPLATZ(competition, entry, horse.FEIID, position <= places);
            }
        }
    }

    // SCANATHLETE and SCANHORSE as the entry they find.
    static const EntryRow* at(const std::vector<EntryRow>& list, std::size_t position)
    {
        // The scans count from 1 and give 0 for "not found", hence the step back by one. The
        // pointer holds as long as the list is not changed.
        return position == 0 ? nullptr : &list[position - 1];
    }

    void FEICREATESTARTPLATZ(const EntryRow& competition, const EntryAthleteEntry& entry,
                             const std::string& horseId, bool getsPlace)
    {
        // Raised before any return, so numbers may be left out, but no two start places of one
        // reader are given the same count for their IDCODE.
        ++NCOUNTID_;
        const EntryRow* athlete = at(file_.athletes, SCANATHLETE(file_.athletes, entry.FEIID));
        if (!athlete || (*athlete)[kCompetingFor] == "GER")
            return;
        // The number numberAthletes put into the row, either the stored one or a new one.
        const std::string& rider = (*athlete)[kAthleteNfId];
        const EntryRow* horse = at(file_.horses, SCANHORSE(file_.horses, horseId));
        // A horse the file does not describe is still known by its FEI identifier, so the
        // start place can be recognised on the next import.
        const std::string identity = horse ? horseIdentity(*horse) : horseId;
        // The same key goes into FEI_UELN of the start place and ISOSCHL of the horse, which lets
        // the two records be brought together.
        const std::string isoKey = GETISOSCHL_FROM_UELN(identity);
        if (getsPlace) {
            const std::string name = rt::Left((*athlete)[kFamilyName] + "," + (*athlete)[kFirstName], 32);
            ScratchServer& starts = *starts_;
            // Returning here leaves out the horse as well; fillScratch sees the failure and ends
            // the import.
            if (!starts.append("Startplatz " + name + " (Pr\xFC" "fung " + rt::AllTrim(competition[kCompNumber]) + ")"))
                return;
            starts.put("PRNUM", competition[kCompNumber]);
            starts.put("RPNR", rider);
            starts.put("RPNRORIG", rider);
            starts.put("XINFO",
                       startPlaceXinfo(entry.Accepted, entry.Pending, status_, competition[kCompNumber]));
            starts.put("NAME", name);
            starts.put("TEAM", (*athlete)[kCompetingFor]);
            starts.put("VNAME", (*athlete)[kCompetingFor]);
            starts.put("SBEREIT", "-");
            starts.put("KOPFNR", "XXXX");
            starts.put("PFNAM", "***");
            starts.put("STARTNAM", data::MAKESUCHNAME(rt::AllTrim(name)));
            starts.put("AKL", ageClass(*athlete));
            starts.put("IDCODE", data::MAKEUNIQUEID(NCOUNTID_));
            starts.put("FEI_UELN", isoKey);
        }
        // Needs the file's description: a horse known by its identifier alone gets a start place
        // but no horse record.
        if (horse)
            FEICREATEHORSES(*horse, rider, GETPFSCHL_FROM_UELN(identity), isoKey);
    }

    void FEICREATEHORSES(const EntryRow& horse, const std::string& rider, const std::string& horseKey,
                         const std::string& isoKey)
    {
        // One record for each pairing of rider and horse, across all events of the file. A horse
        // entered by one rider in three competitions is written once; entered by two riders, it
        // gets two records.
        if (!AREFPF_.insert(rider + horseKey + isoKey).second)
            return;
        ScratchServer& horses = *horses_;
        const std::string name = replaceAll(horse[kHorseName], "&Apos", "'");
        const std::string gender = rt::Upper(horse[kHorseGender]);
        if (!horses.append("Pferd " + rt::AllTrim(name) + " (" + horse[kHorseFeiId] + ")"))
            return;
        horses.put("PFNAM", name);
        horses.put("FEINR2", horse[kHorseFeiId]);
        horses.put("PFSCHL", horseKey);
        // "S" for anything that is not MALE, even an empty gender; "W" for a male whose stallion
        // flag says FALSE; "H" for every other male, also when the flag is missing.
        horses.put("SEX", gender != "MALE" ? "S" : rt::Upper(horse[kStallion]) == "FALSE" ? "W" : "H");
        // The date begins with the year: "2012-03-01" gives "2012", which serves both the age and
        // GEBJAHR.
        const std::string birthYear = rt::Left(horse[kHorseBirthDate], 4);
        // The lower bound keeps a birth year in the future from giving a negative age in this
        // two-character field.
        horses.put("PFALTER", rt::AllTrim(rt::Str(std::max(0, ageIn(year_, birthYear)), 2)));
        horses.put("GEBJAHR", birthYear);
        horses.put("FARBE", horse[kColor]);
        if (isTrue(horse[kPony]))
            horses.put("GRKLAPON", "G");
        horses.put("ZUCHHER", horse[kStudBookCode]);
        horses.put("ZNAME", horse[kBreeder]);
        horses.put("VNAM", horse[kSire]);
        horses.put("MNAM", horse[kSireOfDam]);
        horses.put("BNAME", horse[kOwner]);
        horses.put("AUFJAHR", rt::StrZero(year_, 4));
        horses.put("RPNENN", rider);
        horses.put("RPNR", rider);
        horses.put("ISOSCHL", isoKey);
        horses.put("PFSUCH", data::MAKESUCHNAME(name));
        horses.put("CHIPNUM1", horse[kChipId]);
    }

    // Not const, unlike the lists: numberAthletes writes rider numbers into the athletes, and
    // noteEventCodes writes into the header.
    EntryFile& file_;
    const EventLists& lists_;
    ExchangeHost& host_;
    const ScratchTables& scratch_;
    ImportedLetters& letters_;
    const int year_;
    std::string status_ = "A";
    long long NCOUNTID_ = 0;
    // Rider, horse key and ISO key joined, for the pairings that already have a horse record.
    std::set<std::string> AREFPF_;
    // Set only while fillScratch runs, and null before and after; the methods that use them must
    // not be called from elsewhere.
    ScratchServer* starts_ = nullptr;
    ScratchServer* horses_ = nullptr;
};

// A competition the event holds already under the file's FEI identifier keeps its number,
// whatever the mapping gave it: the competition is updated under that number, and its start
// places must come under it too.
void keepMatchedNumbers(std::vector<EntryRow>& confirmed, const EventLists& lists)
{
    for (EntryRow& row : confirmed)
        if (const ExistingCompetition* known = lists.competitionByFeiId(row[kCompFeiId])) {
            row[kCompNumber] = twoDigitNumber(known->number);
            row[kCompNumberRead] = row[kCompNumber];
        }
}

// A number of 1 to 99 in two digits ("05").
bool isCompetitionNumber(const std::string& number)
{
    // The cast is needed because isdigit is undefined for negative values, and letters such as
    // \xFC are negative where char is signed. "5", "005" and "00" are all turned down.
    return number.size() == 2 && std::isdigit(static_cast<unsigned char>(number[0])) &&
           std::isdigit(static_cast<unsigned char>(number[1])) && number != "00";
}

// A competition of the file that the event holds under its FEI identifier is written under
// its stored number, formed as two digits ("5 " is 05): one stored that way cannot be formed
// ("A1") is named before the mapping, since the competition must keep it.
std::optional<std::string> unformableMatchedNumber(const std::vector<EntryRow>& competitions,
                                                   const EventLists& lists)
{
    for (const EntryRow& row : competitions)
        if (const ExistingCompetition* known = lists.competitionByFeiId(row[kCompFeiId]);
            known && !isCompetitionNumber(twoDigitNumber(known->number)))
            return fill(kUnformableNumberText, rt::AllTrim(known->number), known->feiId);
    return std::nullopt;
}

// CHECKPRNUM's rules on the confirmed list: every number two digits, not 0, and unique.
std::optional<std::string> badNumber(const std::vector<EntryRow>& confirmed)
{
    std::set<std::string> seen;
    for (const EntryRow& row : confirmed) {
        const std::string number = rt::AllTrim(row[kCompNumber]);
        // The format is tested first, so the set holds valid numbers only. A second "05" fails at
        // the insert. A blank number comes back as an empty string, which still counts as a
        // finding, so callers have to test the optional and not the text.
        if (!isCompetitionNumber(number) || !seen.insert(number).second)
            return number;
    }
    return std::nullopt;
}

// The first confirmed competition, not matched by its FEI identifier, whose number another
// competition of the event holds under another FEI identifier: the refusal that names both.
std::optional<std::string> numberOfOtherCompetition(const std::vector<EntryRow>& confirmed,
                                                    const EventLists& lists)
{
    for (const EntryRow& row : confirmed) {
        // A matched competition keeps its own stored number, so there is nothing to compare.
        if (lists.competitionByFeiId(row[kCompFeiId]))
            continue;
        const std::string number = twoDigitNumber(row[kCompNumber]);
        if (const ExistingCompetition* holder = competitionHoldingNumber(number, row[kCompFeiId], lists.competitions))
            return numberHeldText(number, holder->feiId);
    }
    return std::nullopt;
}

// The number each confirmed competition is written under: as the event stores the
// competition it lands on ("5 " when another program wrote 5 so), so that it, its details
// and its start places stay one competition; a new one takes its two digits. A number the
// event holds twice ("5 " beside "05") is refused, naming both, before anything is written.
std::optional<std::string> linkStoredNumbers(std::vector<EntryRow>& confirmed, const EventLists& lists)
{
    for (EntryRow& row : confirmed) {
        if (const ExistingCompetition* known = lists.competitionByFeiId(row[kCompFeiId])) {
            // Padded to the width of two: "5" becomes "5 ". This is the stored form, which
            // badNumber would reject after trimming, so the number checks have to come before this
            // function.
            row[kCompNumber] = rt::PadR(known->number, 2);
            continue;
        }
        // No holder: the competition is new and keeps its two digits. One holder: it takes over
        // that one's spelling, so "05" becomes "5 " if the event has it so. Two or more: there is
        // no telling which one is meant, and the import is refused.
        const std::vector<const ExistingCompetition*> holders = lists.storedUnder(twoDigitNumber(row[kCompNumber]));
        if (holders.size() == 1)
            row[kCompNumber] = rt::PadR(holders.front()->number, 2);
        if (holders.size() < 2)
            continue;
        // Each spelling is put in quotes so that blanks can be seen: "5 ", "05".
        std::string forms;
        for (const ExistingCompetition* holder : holders)
            forms += (forms.empty() ? "\"" : ", \"") + holder->number + "\"";
        return fill(kNumberStoredTwiceText, twoDigitNumber(row[kCompNumber]), forms);
    }
    return std::nullopt;
}

}  // namespace

const ExistingCompetition* competitionHoldingNumber(std::string_view number, std::string_view feiId,
                                                    const std::vector<ExistingCompetition>& existing)
{
    const std::string own = rt::AllTrim(feiId);
    // The number has to be passed in its two-digit form, since the stored ones are brought to that
    // form for the comparison. A competition without an FEI identifier does not count as a holder,
    // so a new one may land on it. The result points into the given list and is null if nobody
    // holds the number.
    for (const ExistingCompetition& competition : existing)
        if (twoDigitNumber(competition.number) == number && !competition.feiId.empty() &&
            competition.feiId != own)
            return &competition;
    return nullptr;
}

std::string numberHeldText(std::string_view number, std::string_view holderFeiId)
{
    return fill(kNumberOfOtherIdText, number, holderFeiId);
}

std::string outcomeText(const EntryImportOutcome& outcome)
{
    // These four lines of counts appear even when they are 0; each part after them is added only
    // when it has something to tell.
    std::string text =
        "Pr\xFC"
        "fungen neu: " +
        std::to_string(outcome.competitionsCreated) +
        ", ge\xE4ndert: " + std::to_string(outcome.competitionsUpdated) +
        "\nReiter neu: " + std::to_string(outcome.ridersAdded) +
        ", ge\xE4ndert: " + std::to_string(outcome.ridersUpdated) +
        "\nPferde neu: " + std::to_string(outcome.horsesAdded) +
        ", Kopfnummern vergeben: " + std::to_string(outcome.headNumbersGiven) +
        "\nStartpl\xE4tze neu: " + std::to_string(outcome.startPlacesAdded) +
        ", ge\xE4ndert: " + std::to_string(outcome.startPlacesUpdated);
    if (outcome.locksRefused > 0)
        text += "\n" + std::to_string(outcome.locksRefused) +
                " Datens\xE4tze waren an einer anderen Station gesperrt und wurden nicht geschrieben.";
    for (const std::string& entry : outcome.lockedOut)
        text += "\n- " + entry;
    // The intro goes in front of the first entry only, so an empty list leaves no heading behind.
    for (std::size_t i = 0; i < outcome.changedLetters.size(); ++i)
        text += (i == 0 ? "\n" + std::string(kChangedLettersIntro) : std::string()) + "\n" + outcome.changedLetters[i];
    if (outcome.recordsGone > 0) {
        text +=
            "\n" + std::to_string(outcome.recordsGone) +
            " Datens\xE4tze hat eine andere Station inzwischen gel\xF6scht; sie wurden nicht geschrieben.";
        for (const std::string& record : outcome.gone)
            text += "\n- " + record;
    }
    if (!outcome.changed.empty()) {
        text += "\n" + std::to_string(outcome.changed.size()) +
                " Datens\xE4tze hat eine andere Station inzwischen ge\xE4ndert; in sie und unter ihre alte Nummer "
                "wurde nichts geschrieben.";
        for (const std::string& record : outcome.changed)
            text += "\n- " + record;
        for (const std::string& entry : outcome.changedOver)
            text += "\n- " + entry;
        text += "\nLesen Sie die Nennungsdatei erneut ein: sie findet die Pr\xFC" "fungen an ihrer FEI-ID und die "
                "Reiter an ihrer FEI-Nummer und schreibt ihre Eintr\xE4ge unter den neuen Nummern.";
    }
    if (!outcome.addedElsewhere.empty()) {
        text += "\n" + std::to_string(outcome.addedElsewhere.size()) +
                " Eintr\xE4ge der Datei hat eine andere Station inzwischen angelegt; sie wurden nicht ein zweites Mal "
                "angelegt.";
        for (const std::string& entry : outcome.addedElsewhere)
            text += "\n- " + entry;
    }
    // The wording "dieser gel\xF6schten" points back to the deleted records listed above, so this
    // part has to stay below that one.
    if (!outcome.passedOver.empty()) {
        text += "\n" + std::to_string(outcome.passedOver.size()) +
                " Eintr\xE4ge der Datei geh\xF6ren zu einem dieser gel\xF6schten Datens\xE4tze; sie wurden nicht "
                "geschrieben.";
        for (const std::string& entry : outcome.passedOver)
            text += "\n- " + entry;
    }
    if (outcome.nationalAthletes > 0)
        text += "\n" + std::to_string(outcome.nationalAthletes) +
                " Reiter der Datei starten f\xFCr GER und wurden \xFC"
                "bergangen: nationale Reiter kommen aus den Daten des nationalen Verbands.";
    return text;
}

rt::Result<EntryImportOutcome> importEntryFile(std::string_view bytes, const std::string& fileName,
                                               ExchangeHost& host, EntryImportUi& ui)
{
    // One collector for the whole run: parsing, the scratch tables and the final write all note
    // their changed letters here.
    ImportedLetters letters;
    auto file = parseEntryFile(bytes, &letters);
    if (!file)
        return file.failure();
    const data::DataHost& dataHost = host.dataHost();
    auto tables = openEntryEventTables(dataHost);
    if (!tables)
        return tables.failure();
    auto lists = readEventLists(*tables, dataHost);
    if (!lists)
        return lists.failure();
    const std::string show = rt::AllTrim(file->header.CFEIID);
    // An event that has no show identifier stored accepts a file of any show.
    if (!lists->showId.empty() && show != lists->showId)
        return rt::fail(rt::ErrorKind::Invalid, fill(kOtherShowText, show, lists->showId));

    // ScratchServer expects tables that have just been made, so this has to come before the
    // reader's first step.
    const ScratchTables scratch = scratchTablesIn(rt::scratchFolder());
    if (auto made = makeScratchTables(scratch); !made)
        return made.failure();
    EntryImportPlan plan;
    EntryReader reader(*file, *lists, host, scratch, letters);
    if (auto numbered = reader.numberAthletes(plan); !numbered)
        return numbered.failure();

    // The question comes up only when the event has no competitions to match; declining it ends
    // the import.
    if (lists->competitions.empty() && !ui.ask(kNoFeiCompetitionsQuestion))
        return rt::fail(rt::ErrorKind::Invalid, std::string(kStoppedText));
    const std::vector<EntryRow> competitions = reader.competitionsList();
    // Asked before the mapping, so that the user does not map a whole file whose matched number
    // cannot be kept anyway.
    if (auto unformable = unformableMatchedNumber(competitions, *lists))
        return rt::fail(rt::ErrorKind::Invalid, *unformable);
    auto confirmed = ui.mapCompetitions(competitions, fileName, lists->competitions);
    if (!confirmed)
        return rt::fail(rt::ErrorKind::Invalid, std::string(kNotMappedText));
    // Goes before the uniqueness check: if the event stores a matched competition as "5 " and the
    // user gave 05 to another one, both now read "05" and badNumber finds the clash.
    keepMatchedNumbers(*confirmed, *lists);
    if (auto bad = badNumber(*confirmed))
        return rt::fail(rt::ErrorKind::Invalid, kBadMappingText + *bad + kBadMappingTail);
    // numberHeldText names just the conflict; that nothing was read is true of this place and is
    // therefore added here.
    if (auto taken = numberOfOtherCompetition(*confirmed, *lists))
        return rt::fail(rt::ErrorKind::Invalid, *taken + " " + std::string(kNothingReadText));
    // The last change to the numbers: from here on they are in stored form, and fillScratch copies
    // them into the plan and the start places.
    if (auto doubled = linkStoredNumbers(*confirmed, *lists))
        return rt::fail(rt::ErrorKind::Invalid, *doubled);
    if (!ui.ask(kStartTakeoverQuestion))
        return rt::fail(rt::ErrorKind::Invalid, std::string(kStoppedText));

    if (auto filled = reader.fillScratch(*confirmed, plan); !filled)
        return filled.failure();
    // Reached only when every check has passed and every question asked was accepted; this call
    // receives the plan together with the event's tables and the filled scratch tables.
    return writeEntryImport(plan, *lists, *tables, scratch, dataHost.CVANUMMER(), host, letters);
}

}  // namespace velm::exchange
