#include "exchange/entry_import_write.h"

#include "data/lock_retry.h"
#include "data/taken_row.h"
#include "data/text_helpers.h"
#include "data/tournament/competition_key.h"
#include "data/tournament/tournament_table.h"
#include "exchange/entry_import_keys.h"
#include "exchange/imported_letters.h"
#include "platform/dbserver/numbered_keys.h"
#include "platform/dbserver/record_write.h"
#include "platform/runtime/file_naming.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace velm::exchange {
namespace {

const char* const kNotSavedText = "Die Nennungen konnten nicht vollst\xE4ndig gespeichert werden: ";
const char* const kNothingSavedText = "Die Nennungen wurden nicht gespeichert: ";
const char* const kWrittenBeforeText = "Bis dahin geschrieben:";
const char* const kNoFreeHeadNumberText =
    "Es konnte keine freie Kopfnummer vergeben werden: andere Stationen vergeben gerade dieselben Nummern.";
const char* const kNoHeadNumberLeftText = "Es kann keine weitere Kopfnummer vergeben werden (9999 ist erreicht).";
constexpr dbs::NumberedKeyForm kHeadNumber{"", 4};
constexpr long long kMaxHeadNumber = 9999;

std::string storedField(const dbs::DbServer& server, std::string_view name)
{
    return dbs::asText(server.FIELDGET(name));
}

std::string without(std::string text, std::string_view characters)
{
    std::erase_if(text, [&](char c) { return characters.find(c) != std::string_view::npos; });
    return text;
}

std::string tableName(const dbs::DbServer& server)
{
    return server.filePath().filename().string();
}

// Holds the current record's lock until finish() has committed the record and released
// the lock. A write abandoned on a failure gives the lock up when it ends.
class RecordWrite {
public:
    explicit RecordWrite(dbs::DbServer& server) : server_(server), record_(server.RECNO()) {}
    ~RecordWrite()
    {
        // Only after a failed write, which the import already reports: what the record's
        // writes left waiting is thrown away, so that no later release writes it, and the
        // lock goes.
        if (!finished_)
            (void)dbs::abandonRecord(server_, {}, record_, false);  // the failure is the import's answer
    }
    RecordWrite(const RecordWrite&) = delete;
    RecordWrite& operator=(const RecordWrite&) = delete;

    // The first failure of the commit and the release, with the server's message.
    rt::Status finish()
    {
        finished_ = true;
        rt::Status done;
        if (!server_.COMMIT())
            done = rt::fail(server_.statusKind(), server_.STATUS());
        if (!server_.UNLOCK(record_) && done)
            done = rt::fail(server_.statusKind(), server_.STATUS());
        return done;
    }

private:
    dbs::DbServer& server_;
    std::uint32_t record_;
    bool finished_ = false;
};

struct EntryDiscipline {
    const char* code;
    const char* PRART;
    const char* FZYN;
};
// PRART and FZYN of a new competition by the event's discipline. The federation's files
// code eventing "C" (the reader notes the eventing event under that code too); "E" is taken
// as eventing as well. A discipline none of these names gets no kind: taken as dressage,
// its competitions would be computed by the judges' marks and exported as dressage.
constexpr EntryDiscipline kEntryDisciplines[] = {
    {"D", "DS ", ""}, {"S", "SP ", "X"}, {"C", "VI ", "X"}, {"E", "VI ", "X"}, {"A", "FVI", "X"},
};
constexpr EntryDiscipline kNoDiscipline = {"", "   ", ""};

const EntryDiscipline& disciplineOf(std::string_view code)
{
    for (const EntryDiscipline& discipline : kEntryDisciplines)
        if (code == discipline.code)
            return discipline;
    return kNoDiscipline;
}

std::string dottedDate(std::string_view text)
{
    const rt::Date date = data::TEXTZUDATUM(text);
    if (date.empty())
        return {};
    return rt::StrZero(date.day(), 2) + "." + rt::StrZero(date.month(), 2) + "." +
           rt::StrZero(date.year(), 4);
}

// The file lock of one of the event's tables for the whole write, when no other station
// holds a lock in it: the records, their keys and the count then reach the disk in one
// durable write instead of one per record. Without it every record is written under its
// own lock, as before.
class TableHold {
public:
    explicit TableHold(dbs::DbServer& server) : server_(server), held_(server.FLOCK()) {}
    ~TableHold() { (void)release(); }
    TableHold(const TableHold&) = delete;
    TableHold& operator=(const TableHold&) = delete;

    // Writes the table's changes to disk and gives the file lock up; false when the write
    // failed (the server's STATUS says why).
    bool release()
    {
        if (!held_)
            return true;
        held_ = false;
        return server_.UNLOCK();
    }
    dbs::DbServer& server() { return server_; }

private:
    dbs::DbServer& server_;
    bool held_;
};

// Where a confirmed competition of the file is written: its number as the event stores it
// (a new one's two digits; "5 " for a competition another program stored so), its division
// and its key in PR.DBF and PR1.DBF.
struct CompetitionPlace {
    std::string number;
    std::string division;
    std::optional<std::string> key;
};

CompetitionPlace placeOf(const EntryRow& competition, const ExistingCompetition* known,
                         const std::string& eventNumber)
{
    CompetitionPlace place;
    place.number = rt::PadR(known ? known->number : competition[kCompNumber], 2);
    place.division = known ? rt::PadR(known->division, 1) : std::string(" ");
    auto vnr = data::tournament::competitionEventKey(eventNumber);
    if (vnr && data::tournament::storedCompetitionNumber(place.number))
        place.key = *vnr + place.number + place.division;
    return place;
}

// The refusal for a competition of the file, not matched by its FEI identifier, whose
// record in PR.DBF (the server stands on it) carries another, non-empty FEI identifier:
// that identifier is never replaced. None when the record may be written.
std::optional<std::string> otherIdentifierOn(const dbs::DbServer& pr, const EntryRow& competition,
                                             const std::string& number)
{
    const std::string stored = rt::AllTrim(storedField(pr, "FEI_ID"));
    if (stored.empty() || stored == rt::AllTrim(competition[kCompFeiId]))
        return std::nullopt;
    return numberHeldText(twoDigitNumber(number), stored);
}

// Whether a start place's XINFO still names the competition it named (its last two of
// fifteen characters, a part of the start place's key).
bool sameCompetitionInXinfo(std::string_view stored, std::string_view read)
{
    return rt::Right(rt::PadR(std::string(stored), 15), 2) == rt::Right(rt::PadR(std::string(read), 15), 2);
}

// What a message names a record by ("Pferd Yildiz"), and the text in it read from a table.
struct RecordName {
    RecordName() = default;
    RecordName(std::string named, rt::HeldText quote = {}) : text(std::move(named)), quoted(std::move(quote))
    {}

    std::string text;
    rt::HeldText quoted;
};

// The keys the live rows of a table hold as the import adds rows to it: another station may
// have added a row with one of them since the event was read (the same file read in there),
// and a row is never added twice. Each look reads the records appended since the last one
// (all of them the first time), so that a row another station adds while the import runs counts
// too; the rows the import added itself are not counted, so that a file naming one entry twice
// writes it as before.
class LiveKeys {
public:
    LiveKeys(dbs::DbServer& table, std::function<std::optional<std::string>(const dbs::DbServer&)> keyOf)
        : table_(table), keyOf_(std::move(keyOf))
    {}

    bool holds(const std::string& key)
    {
        const std::uint32_t count = table_.LASTREC();
        for (std::uint32_t record = read_ + 1; record <= count; ++record)
            if (table_.GOTO(record) && !table_.deleted() && own_.count(record) == 0)
                if (auto stored = keyOf_(table_))
                    keys_.insert(std::move(*stored));
        read_ = std::max(read_, count);
        return keys_.count(key) > 0;
    }
    void added(std::uint32_t record) { own_.insert(record); }

private:
    dbs::DbServer& table_;
    std::function<std::optional<std::string>(const dbs::DbServer&)> keyOf_;
    std::set<std::string> keys_;
    std::set<std::uint32_t> own_;
    std::uint32_t read_ = 0;  // the records read so far: 1 to read_
};

std::string tableText(const dbs::DbServer& server, std::string_view name)
{
    return dbs::asText(server.FIELDGET(name));
}

class EntryWriter {
public:
    EntryWriter(const EventLists& lists, EntryEventTables& tables, const std::string& eventNumber,
                ExchangeHost& host, ImportedLetters& letters)
        : lists_(lists), tables_(tables), eventNumber_(eventNumber), host_(host), letters_(letters)
    {
        for (const KnownRider& rider : lists_.riders)
            riderRows_[rt::AllTrim(rider.number)] = {rider.record, {{"RPNR", rider.number}}};
    }

    EntryImportOutcome outcome;

    // The first write that failed for another cause than a lock held elsewhere; every
    // write after it is left out.
    const std::optional<rt::Error>& failure() const { return failure_; }

    // FEICREATEPRUEFUNG and FEIMODIFYPRUEFUNG.
    void writeCompetition(const CompetitionWrite& write)
    {
        if (failure_)
            return;
        const EntryRow& event = write.event;
        const EntryRow& competition = write.competition;
        dbs::DbServer& pr = *tables_.PR;
        const ExistingCompetition* known = lists_.competitionByFeiId(competition[kCompFeiId]);
        const auto [number, division, key] = placeOf(competition, known, eventNumber_);
        auto vnr = data::tournament::competitionEventKey(eventNumber_);
        if (!key || !vnr)
            return;
        const std::string name = "Pr\xFC" "fung " + rt::AllTrim(number) + rt::AllTrim(division);
        record_ = name;
        const int competitionNumber = data::tournament::storedCompetitionNumber(number).value_or(0);
        // The record the competition is written to, with what identifies it: a known one as the
        // lists read it, one linked by its number as its seek finds it, a new one as appended.
        data::TakenRow row{0, {{"VNR", *vnr}, {"PRNR", number}, {"ABTLG", division}, {"FEI_ID", {}}}};
        bool created = false;
        if (known) {
            row.record = known->record;
            row.fields[3].value = known->feiId;
        } else if (!pr.SEEK(*key)) {
            if (!append(pr)) {
                // Not written (another station held the table): nothing may point at it.
                unwrittenCompetitions_.insert(competitionNumber);
                leaveOut(name + " (" + tableName(pr) + "): nicht angelegt", {});
                return;
            }
            created = true;
            row.record = pr.RECNO();
        } else if (auto refusal = otherIdentifierOn(pr, competition, number)) {
            failure_ = rt::Error{*refusal, rt::ErrorKind::Invalid};
            return;
        } else {
            row.record = pr.RECNO();
            row.fields[3].value = storedField(pr, "FEI_ID");
        }
        // A new record holds its lock from the append on; one the event held is found again
        // under its lock as it was read: renumbered or deleted at another station meanwhile, it
        // is named, and neither its details nor a start place are written under the old number.
        if (!created) {
            const data::RowFound found = lockTaken(pr, row, {name});
            noteCompetition(found, competitionNumber);
            if (!found.same()) {
                // Another station keeps it (named by lockTaken): it stays as it is, and each of its
                // start places is written only once its own look finds the competition there.
                if (found.found == data::RowAgain::Locked)
                    competitionRows_[competitionNumber] = row;
                pr.GOTOP();
                return;
            }
        }
        // The record was made, or one of its values changed.
        const bool written = writeCompetitionFields(pr, event, competition, known, created, number, *vnr);
        if (failure_)
            return;
        row.fields[3].value = competition[kCompFeiId];
        competitionRows_[competitionNumber] = row;
        pr.GOTOP();
        // The details are written under the competition's number while it is held there.
        bool detailsAdded = false;
        {
            const data::TakenRowHold hold(pr, row, lockPatience_);
            if (hold.found().same()) {
                detailsAdded = addDetails(*key, *vnr, number, division, event);
            } else {
                report(pr, hold.found(), {name});
                noteCompetition(hold.found(), competitionNumber);
            }
        }
        pr.GOTOP();
        // A known competition counts as changed only when one of its values did, or when it
        // got back the details record it had lost.
        if (created ? written : (written || detailsAdded))
            ++(created ? outcome.competitionsCreated : outcome.competitionsUpdated);
    }

    // The competition's fields on its locked record (a new one's number, event and start order
    // too); true when the record was made or one of its values changed.
    bool writeCompetitionFields(dbs::DbServer& pr, const EntryRow& event, const EntryRow& competition,
                                const ExistingCompetition* known, bool created, const std::string& number,
                                const std::string& vnr)
    {
        RecordWrite locked(pr);
        changed_ = false;
        if (created) {
            put(pr, "PRNR", number);
            put(pr, "VNR", vnr);
            put(pr, "STARTFOL", "A");
        }
        put(pr, "FEI", "1");
        put(pr, "FEI_ID", competition[kCompFeiId]);
        put(pr, "RULE", competition[kCompRule]);
        put(pr, "RNAME", competition[kCompName]);
        // A competition the event holds already keeps a stored event code; an empty one
        // gets the event's, so that the result file writes its event once.
        if (created || rt::AllTrim(storedField(pr, "FEI_CODE")).empty())
            put(pr, "FEI_CODE", event[kEventCode]);
        if (rt::AllTrim(storedField(pr, "PRFBEZ")).empty())
            put(pr, "PRFBEZ", competition[kCompName]);
        if (rt::Val(storedField(pr, "GELDP")) == 0)
            put(pr, "GELDP", without(competition[kCompTotal], known ? "," : ",."));
        if (rt::AllTrim(storedField(pr, "PALTERVON")).empty())
            put(pr, "PALTERVON", rt::StrZero(rt::Val(event[kHorsesMinAge]), 2));
        if (rt::AllTrim(storedField(pr, "PALTERBIS")).empty())
            put(pr, "PALTERBIS", rt::StrZero(rt::Val(event[kHorsesMaxAge]), 2));
        return finish(pr, locked) && (created || changed_);
    }

    // The competition's details record, when the event has none for it; true when it was
    // added.
    bool addDetails(const std::string& key, const std::string& vnr, const std::string& number,
                    const std::string& division, const EntryRow& event)
    {
        dbs::DbServer& pr1 = *tables_.PR1;
        if (failure_ || pr1.SEEK(key) || !append(pr1))
            return false;
        RecordWrite locked(pr1);
        const EntryDiscipline& discipline = disciplineOf(event[kDisciplineCode]);
        put(pr1, "PRNR", number);
        put(pr1, "VNR", vnr);
        if (!rt::AllTrim(division).empty())
            put(pr1, "ABTLG", division);
        put(pr1, "PRART", discipline.PRART);
        put(pr1, "FZYN", discipline.FZYN);
        put(pr1, "DATUM", dottedDate(event[kEventStartDate]));
        return finish(pr1, locked);  // a failure is kept in failure_
    }

    void updateNation(const NationUpdate& update)
    {
        dbs::DbServer& rt = *tables_.RT;
        if (failure_)
            return;
        const std::string name = "Reiter " + rt::AllTrim(update.number);
        record_ = name;
        // Found again under its lock by his number: renumbered or deleted at another station
        // meanwhile, nothing is written for him, neither his nation nor a horse or start place
        // under the old number.
        const data::RowFound found = lockTaken(rt, {update.record, {{"RPNR", update.number}}}, {name});
        if (!found.same()) {
            noteRider(found, update.number);
            return;
        }
        RecordWrite locked(rt);
        changed_ = false;
        put(rt, "FEINAT", update.nation);
        if (finish(rt, locked) && changed_)
            ++outcome.ridersUpdated;
    }

    // The horses of the file the event held when the import began and another station has
    // deleted since: named, and their head numbers noted, so that no start place the import
    // writes keeps pointing at them; no new start place is written for them.
    void findGoneHorses(dbs::DbServer& scratch)
    {
        dbs::DbServer& pf = *tables_.PF;
        std::map<std::uint32_t, bool> looked;  // by the known horse's record: whether he is gone
        for (scratch.GOTOP(); !scratch.eof() && !failure_; scratch.SKIP()) {
            const std::string pair = rt::PadR(storedField(scratch, "RPNR"), 7) +
                                     storedFeiId15(rt::PadR(storedField(scratch, "FEINR2"), 15));
            const KnownHorse* known = lists_.horseByPair(pair);
            if (!known)
                continue;
            const auto [horse, first] = looked.try_emplace(known->record, false);
            if (first) {
                horse->second = !(pf.GOTO(known->record) && !pf.deleted() &&
                                  rt::PadR(storedField(pf, "RPNR"), 7) +
                                          storedFeiId15(rt::PadR(storedField(pf, "FEINR2"), 15)) ==
                                      pair);
                if (!horse->second)
                    continue;
                gone(pf, {"Pferd " + known->name, {known->name, pf.textPage()}});
                if (!rt::EmptyText(known->head))
                    for (const std::string& form : data::tournament::keyNumberForms(known->head, 4))
                        goneHeads_.insert(form);
            }
            if (horse->second)
                goneHorses_.emplace(
                    horseOfRider(storedField(scratch, "RPNR"), storedField(scratch, "ISOSCHL")),
                    rt::HeldText{known->name, pf.textPage()});
        }
    }

    // FEIMODIFYENTRIES.
    void takeOverStartPlaces(dbs::DbServer& scratch)
    {
        dbs::DbServer& vapr = *tables_.VAPR;
        vapr.SETORDER(0);
        LiveKeys liveStarts(vapr, [](const dbs::DbServer& table) -> std::optional<std::string> {
            const std::string ueln = tableText(table, "FEI_UELN");
            if (rt::AllTrim(ueln).empty())
                return std::nullopt;
            return startPlaceKey(rt::PadR(tableText(table, "XINFO"), 15), tableText(table, "RPNR"), ueln);
        });
        for (scratch.GOTOP(); !scratch.eof() && !failure_; scratch.SKIP()) {
            host_.processPendingEvents();
            const std::string xinfo = rt::PadR(storedField(scratch, "XINFO"), 15);
            const char state = xinfo[3];
            const std::string key =
                startPlaceKey(xinfo, storedField(scratch, "RPNR"), storedField(scratch, "FEI_UELN"));
            const std::string rider = rt::AllTrim(storedField(scratch, "RPNR"));
            const rt::HeldText starter{rt::AllTrim(storedField(scratch, "NAME")), scratch.textPage()};
            const std::string entry = "Startplatz " + starter.text +
                                      " (Pr\xFC"
                                      "fung " +
                                      rt::AllTrim(storedField(scratch, "PRNUM")) + ")";
            if (goneRiders_.count(rider) > 0) {
                passOver(entry + " des Reiters " + rider + ": nicht geschrieben", starter);
                continue;
            }
            if (changedRiders_.count(rider) > 0) {
                changedOver(entry + riderEntry(rider).changed + ": nicht geschrieben", starter);
                continue;
            }
            if (unwrittenRiders_.count(rider) > 0) {
                leaveOut(entry + " des nicht angelegten Reiters " + rider + ": nicht geschrieben", starter);
                continue;
            }
            if (const auto horse =
                    unwrittenHorses_.find(horseOfRider(rider, storedField(scratch, "FEI_UELN")));
                horse != unwrittenHorses_.end()) {
                leaveOut(
                    entry + " des nicht angelegten Pferdes " + horse->second.text + ": nicht geschrieben",
                    starter);
                quote(horse->second);
                continue;
            }
            const int competition =
                data::tournament::storedCompetitionNumber(storedField(scratch, "PRNUM")).value_or(-1);
            if (goneCompetitions_.count(competition) > 0) {
                passOver(entry +
                             " der gel\xF6schten Pr\xFC"
                             "fung: nicht geschrieben",
                         starter);
                continue;
            }
            if (changedCompetitions_.count(competition) > 0) {
                changedOver(entry + competitionEntry(competition).changed + ": nicht geschrieben", starter);
                continue;
            }
            if (unwrittenCompetitions_.count(competition) > 0) {
                leaveOut(entry +
                             " der nicht angelegten Pr\xFC"
                             "fung: nicht geschrieben",
                         starter);
                continue;
            }
            // The competition whose number the start place is written under stays there, held,
            // until it is written.
            std::optional<data::TakenRowHold> competitionHeld;
            if (!holdCompetition(competitionHeld, competition, entry, starter))
                continue;
            if (const KnownStartPlace* known = lists_.startByKey(key)) {
                const RecordName name{"Startplatz " + starter.text +
                                          " (Pr\xFC"
                                          "fung " +
                                          rt::AllTrim(known->number) + ")",
                                      starter};
                // Found again under its lock as the lists read it: its competition, rider and
                // horse key.
                const data::TakenRow row{known->record,
                                         {{"PRNUM", known->number},
                                          {"XINFO", known->xinfo, sameCompetitionInXinfo},
                                          {"RPNR", known->rider},
                                          {"FEI_UELN", known->ueln}}};
                if (!lockTaken(vapr, row, name).same())
                    continue;
                RecordWrite locked(vapr);
                changed_ = false;
                std::string number = storedField(scratch, "PRNUM");
                if (storedField(vapr, "SBEREIT") == "-")
                    number = parkedNumber(state, number);
                put(vapr, "PRNUM", number);
                // Its horse is gone: the start place waits for a horse as a new one does.
                if (const std::string head = storedField(vapr, "KOPFNR"); goneHeads_.count(head) > 0) {
                    put(vapr, "KOPFNR", "XXXX");
                    put(vapr, "PFNAM", "***");
                    passOver(name.text + ": die Kopfnummer " + rt::AllTrim(head) +
                                 " des gel\xF6schten Pferdes entfernt",
                             starter);
                }
                if (finish(vapr, locked) && changed_)
                    ++outcome.startPlacesUpdated;
                continue;
            }
            // A start place the event held keeps its horse's place above; a new one is not
            // written for a horse another station deleted.
            if (const auto horse = goneHorses_.find(horseOfRider(rider, storedField(scratch, "FEI_UELN")));
                horse != goneHorses_.end()) {
                passOver(entry + " des gel\xF6schten Pferdes " + horse->second.text + ": nicht geschrieben",
                         starter);
                quote(horse->second);
                continue;
            }
            // Nor under the number of a rider another station renumbered meanwhile.
            std::optional<data::TakenRowHold> riderHeld;
            if (!holdRider(riderHeld, rider, entry, starter))
                continue;
            if (liveStarts.holds(key)) {
                addedElsewhere(entry + " (" + tableName(vapr) + ")", starter);
                continue;
            }
            if (!append(vapr)) {
                leaveOut(entry + " (" + tableName(vapr) + "): nicht angelegt", starter);
                continue;
            }
            liveStarts.added(vapr.RECNO());
            RecordWrite locked(vapr);
            record_ = entry;  // the closing text names the start place its changed letters are in
            copyFields(scratch, vapr, "STARTNAM");
            put(vapr, "PRNUM", parkedNumber(state, storedField(scratch, "PRNUM")));
            if (finish(vapr, locked))
                ++outcome.startPlacesAdded;
        }
    }

    // FEIMODIFYHORSES.
    void takeOverHorses(dbs::DbServer& scratch)
    {
        dbs::DbServer& pf = *tables_.PF;
        LiveKeys liveHorses(pf, [](const dbs::DbServer& table) {
            return std::optional<std::string>(rt::PadR(tableText(table, "RPNR"), 7) +
                                              storedFeiId15(rt::PadR(tableText(table, "FEINR2"), 15)));
        });
        for (scratch.GOTOP(); !scratch.eof() && !failure_; scratch.SKIP()) {
            host_.processPendingEvents();
            const std::string rider = rt::PadR(storedField(scratch, "RPNR"), 7);
            const std::string horseId = storedFeiId15(rt::PadR(storedField(scratch, "FEINR2"), 15));
            if (lists_.horseByPair(rider + horseId))
                continue;  // known: kept as stored, or named as gone (findGoneHorses)
            const rt::HeldText horse{rt::AllTrim(storedField(scratch, "PFNAM")), scratch.textPage()};
            if (goneRiders_.count(rt::AllTrim(rider)) > 0) {
                passOver("Pferd " + horse.text + " des Reiters " + rt::AllTrim(rider) + ": nicht geschrieben",
                         horse);
                continue;
            }
            if (changedRiders_.count(rt::AllTrim(rider)) > 0) {
                changedOver("Pferd " + horse.text + riderEntry(rt::AllTrim(rider)).changed + ": nicht geschrieben",
                            horse);
                continue;
            }
            if (unwrittenRiders_.count(rt::AllTrim(rider)) > 0) {
                leaveOut("Pferd " + horse.text + " des nicht angelegten Reiters " + rt::AllTrim(rider) +
                             ": nicht geschrieben",
                         horse);
                continue;
            }
            // The horse is written under his rider's number while the rider is held there.
            std::optional<data::TakenRowHold> riderHeld;
            if (!holdRider(riderHeld, rt::AllTrim(rider), "Pferd " + horse.text, horse)) {
                // Nor is a start place written for him.
                unwrittenHorses_.emplace(horseOfRider(rider, storedField(scratch, "ISOSCHL")), horse);
                continue;
            }
            const KnownHorse* other = lists_.horseByFeiId(horseId);
            std::vector<dbs::FieldValue> copy;
            dbs::TextSource copiedFrom;
            // The other rider's horse, while its record still holds it (else the file's).
            if (other && pf.GOTO(other->record) && !pf.deleted() &&
                storedFeiId15(rt::PadR(storedField(pf, "FEINR2"), 15)) == other->feiId15) {
                copiedFrom = dbs::sourceOf(pf);
                for (int position = 1; position <= pf.FCOUNT(); ++position)
                    copy.push_back(pf.FIELDGET(position));
            }
            const std::string named =
                "Pferd " + horse.text + " (" + rt::AllTrim(storedField(scratch, "FEINR2")) + ")";
            if (liveHorses.holds(rider + horseId)) {
                addedElsewhere(named + " des Reiters " + rt::AllTrim(rider) + " (" + tableName(pf) + ")", horse);
                continue;
            }
            if (!append(pf)) {
                // Not written (another station held the table): his start places are not
                // written either.
                unwrittenHorses_.emplace(horseOfRider(rider, storedField(scratch, "ISOSCHL")), horse);
                leaveOut(named + " (" + tableName(pf) + "): nicht angelegt", horse);
                continue;
            }
            liveHorses.added(pf.RECNO());
            RecordWrite locked(pf);
            record_ = named;
            if (copy.empty()) {
                copyFields(scratch, pf, "PFSUCH");
            } else {
                // The horse is the event's already, for another rider: a copy for this one, with
                // the letters his record holds (also another program's letter Windows-1252 lacks).
                for (int position = 1; position <= static_cast<int>(copy.size()) && !failure_; ++position)
                    if (!pf.putCopiedField(position, copy[position - 1], copiedFrom))
                        note(pf);
                put(pf, "RPNR", rider);
                put(pf, "RPNENN", rider);
            }
            if (finish(pf, locked))
                ++outcome.horsesAdded;
        }
    }

    // FEIGENERATEKOPFNUM: one new head number per horse (search name and horse key) for
    // every record without one, in the alphabetical order of the horses. Without the horse
    // table's file lock another station may give a horse the same number meanwhile: the
    // number is read back after its first write and, when another horse holds it, the next
    // free one is taken, so that no two horses keep one number.
    void giveHeadNumbers()
    {
        if (failure_)
            return;
        dbs::DbServer& pf = *tables_.PF;
        pf.SETORDER(0);
        struct Horse {
            std::string key;  // search name and horse key
            RecordName name;
            std::uint32_t record;
        };
        std::vector<Horse> horses;
        for (pf.GOTOP(); !pf.eof(); pf.SKIP()) {
            const std::string name = rt::AllTrim(storedField(pf, "PFNAM"));
            horses.push_back({horseKeyOfCurrent(pf), {"Pferd " + name, {name, pf.textPage()}}, pf.RECNO()});
        }
        std::stable_sort(horses.begin(), horses.end(), [](const Horse& a, const Horse& b) { return a.key < b.key; });
        std::string previous = "xxx";
        std::string number;
        bool settled = false;  // the current horse's number was read back after its first write
        for (const Horse& horse : horses) {
            if (failure_)
                break;
            if (horse.key != previous) {
                previous = horse.key;
                auto next = nextHeadNumber(pf);
                if (!next)
                    break;
                number = *next;
                settled = pf.fileLocked();  // under the file lock no other station numbers a horse
            }
            host_.processPendingEvents();
            if (!pf.GOTO(horse.record)) {
                gone(pf, horse.name);
                continue;
            }
            const std::string head = storedField(pf, "KOPFNR");
            if (rt::Val(head) != 0)
                continue;
            // Looked at again under the lock: a horse another station deleted meanwhile is named
            // and passed over, one it numbered while the lock waited keeps that number.
            const data::RowFound found = data::lockAgain(pf, {horse.record, {{"KOPFNR", head}}}, lockPatience_);
            if (found.found == data::RowAgain::Changed) {
                // The horse's records for his other riders take that number: one horse, one head
                // number.
                if (rt::Val(found.now) != 0) {
                    number = found.now;
                    settled = true;
                }
                continue;
            }
            if (!found.same()) {
                report(pf, found, horse.name);
                continue;
            }
            RecordWrite locked(pf);
            put(pf, "KOPFNR", number);
            if (!finish(pf, locked))
                continue;
            ++outcome.headNumbersGiven;
            if (!settled) {
                settled = true;
                number = settleHeadNumber(pf, horse.record, horse.key, number);
            }
        }
        pf.SETORDER(1);
    }

    // FEIMODIFYRIDER.
    void takeOverRiders(dbs::DbServer& scratch)
    {
        dbs::DbServer& rt = *tables_.RT;
        LiveKeys liveRiders(rt, [](const dbs::DbServer& table) {
            return std::optional<std::string>(rt::AllTrim(tableText(table, "RPNR")));
        });
        for (scratch.GOTOP(); !scratch.eof() && !failure_; scratch.SKIP()) {
            host_.processPendingEvents();
            if (lists_.hasRiderNumber(storedField(scratch, "RPNR")))
                continue;
            const rt::HeldText rider{rt::AllTrim(storedField(scratch, "NAME")), scratch.textPage()};
            const std::string number = rt::AllTrim(storedField(scratch, "RPNR"));
            // The number was free when the event was read; another station may have given it
            // since (the same rider read in there): it is looked for again as the table holds it
            // now, under the table's lock where the import holds it, and never given twice.
            if (liveRiders.holds(number)) {
                outcome.changed.push_back("Reiter " + number + " (" + rider.text + ") (" + tableName(rt) +
                                          "): RPNR \x84" + number + "\x93 hat inzwischen ein anderer Datensatz");
                quote(rider);
                changedRiders_.insert(number);
                continue;
            }
            if (!append(rt)) {
                // Not written (another station held the table): his horses and start places
                // are not written either.
                unwrittenRiders_.insert(number);
                leaveOut("Reiter " + number + " (" + rider.text + ") (" + tableName(rt) + "): nicht angelegt", rider);
                continue;
            }
            const std::uint32_t record = rt.RECNO();
            liveRiders.added(record);
            RecordWrite locked(rt);
            record_ = "Reiter " + number + " (" + rider.text + ")";
            copyFields(scratch, rt, "RTSUCH");
            if (finish(rt, locked)) {
                ++outcome.ridersAdded;
                riderRows_[number] = {record, {{"RPNR", number}}};
            }
        }
    }

private:
    // A horse of the file as his start places name him: his rider's number and his ISO key.
    static std::string horseOfRider(std::string_view rider, std::string_view isoKey)
    {
        return rt::AllTrim(rider) + "\n" + rt::AllTrim(isoKey);
    }

    static std::string horseKeyOfCurrent(const dbs::DbServer& pf)
    {
        return storedField(pf, "PFSUCH") + storedField(pf, "PFSCHL");
    }

    // GETNEXTKONR, or none after noting why there is no number left.
    std::optional<std::string> nextHeadNumber(dbs::DbServer& pf)
    {
        const int order = pf.ORDERNUMBER();
        pf.SETORDER(1);
        auto next = GETNEXTKONR(pf);
        pf.SETORDER(order);
        if (next)
            return *next;
        if (!failure_)
            failure_ = next.failure();
        return std::nullopt;
    }

    // The read-back of the head number `number` the record `record` of the horse `horse` was
    // just given: while a record of another horse holds it too (another station numbered
    // that horse meanwhile), the record takes the next free number and is read back again.
    // The number the horse keeps; a failure is noted.
    std::string settleHeadNumber(dbs::DbServer& pf, std::uint32_t record, const std::string& horse,
                                 std::string number)
    {
        constexpr int kAttempts = 50;
        for (int attempt = 0; attempt < kAttempts && !failure_; ++attempt) {
            if (!otherHorseHolds(pf, number, horse))
                return number;
            auto next = nextHeadNumber(pf);
            if (!next)
                return number;
            // Another station that numbered the horse while the lock waited has the last word.
            const data::RowFound found = data::lockAgain(pf, {record, {{"KOPFNR", number}}}, lockPatience_);
            if (found.found == data::RowAgain::Changed)
                return found.now;
            if (!found.same()) {
                note(pf);
                return number;
            }
            RecordWrite locked(pf);
            put(pf, "KOPFNR", *next);
            if (!finish(pf, locked))
                return number;
            number = *next;
        }
        if (!failure_)
            failure_ = rt::Error{tableName(pf) + ": " + kNoFreeHeadNumberText, rt::ErrorKind::Locked};
        return number;
    }

    // Whether a record of a horse other than `horse` carries the head number `number`.
    static bool otherHorseHolds(dbs::DbServer& pf, const std::string& number, const std::string& horse)
    {
        const int order = pf.ORDERNUMBER();
        pf.SETORDER(1);
        const dbs::FieldValue bound(number);
        pf.ORDERSCOPE(dbs::ScopeSide::Top, bound);
        pf.ORDERSCOPE(dbs::ScopeSide::Bottom, bound);
        bool held = false;
        for (pf.GOTOP(); !pf.eof() && !held; pf.SKIP())
            held = !pf.deleted() && horseKeyOfCurrent(pf) != horse;
        pf.clearScope();
        pf.SETORDER(order);
        return held;
    }

    // Entries that are not accepted are parked: rejected ones under "RJ", pending ones
    // under "PD".
    static std::string parkedNumber(char state, const std::string& number)
    {
        return state == 'F' ? "RJ" : state == 'P' ? "PD" : number;
    }

    // The row `row` of `table`, locked and found as it was read (data::lockAgain); one deleted,
    // changed or held elsewhere is named by report() and not written.
    data::RowFound lockTaken(dbs::DbServer& table, const data::TakenRow& row, const RecordName& name)
    {
        if (failure_)
            return {};
        data::RowFound found = data::lockAgain(table, row, lockPatience_);
        report(table, found, name);
        return found;
    }

    // A row of the event the import does not write as it was read: deleted or changed at
    // another station (named with what it holds now), or kept locked there (counted).
    void report(const dbs::DbServer& table, const data::RowFound& found, const RecordName& name)
    {
        switch (found.found) {
        case data::RowAgain::Same: break;
        case data::RowAgain::Deleted: gone(table, name); break;
        case data::RowAgain::Changed: changed(table, name, found); break;
        case data::RowAgain::Locked:
            ++outcome.locksRefused;
            leaveOut(name.text + " (" + tableName(table) + "): nicht ge\xE4ndert", name.quoted);
            break;
        case data::RowAgain::Failed: note(table); break;
        }
    }

    void noteCompetition(const data::RowFound& found, int number)
    {
        if (found.found == data::RowAgain::Deleted)
            goneCompetitions_.insert(number);
        else if (found.found == data::RowAgain::Changed)
            changedCompetitions_.insert(number);
    }

    void noteRider(const data::RowFound& found, const std::string& number)
    {
        if (found.found == data::RowAgain::Deleted)
            goneRiders_.insert(rt::AllTrim(number));
        else if (found.found == data::RowAgain::Changed)
            changedRiders_.insert(rt::AllTrim(number));
    }

    // How an entry of the file is named that points at a row not written to.
    struct PointedAt {
        std::string named;    // the row in the closing text: "Pr¸fung 05"
        std::string deleted;  // " der gelˆschten Pr¸fung"
        std::string changed;  // " der ge‰nderten Pr¸fung 05"
        std::string locked;   // ", Pr¸fung 05 an einer anderen Station gesperrt"
    };

    PointedAt competitionEntry(int number) const
    {
        const auto row = competitionRows_.find(number);
        const std::string named = "Pr\xFC" "fung " + (row != competitionRows_.end()
                                                          ? rt::AllTrim(row->second.fields[1].value)
                                                          : rt::StrZero(number, 2));
        return {named, " der gel\xF6schten Pr\xFC" "fung", " der ge\xE4nderten " + named,
                ", " + named + " an einer anderen Station gesperrt"};
    }

    static PointedAt riderEntry(const std::string& rider)
    {
        const std::string named = "Reiter " + rider;
        return {named, " des Reiters " + rider, " des ge\xE4nderten Reiters " + rider,
                ", " + named + " an einer anderen Station gesperrt"};
    }

    // The entry `entry` of the file, not written for the row it points at (`found`), named;
    // the row itself is named too, once.
    void refuseEntry(const dbs::DbServer& table, const data::RowFound& found, const PointedAt& row,
                     const std::string& entry, const rt::HeldText& quoted)
    {
        switch (found.found) {
        case data::RowAgain::Same: return;
        case data::RowAgain::Deleted:
            gone(table, {row.named});
            passOver(entry + row.deleted + ": nicht geschrieben", quoted);
            return;
        case data::RowAgain::Changed:
            changed(table, {row.named}, found);
            changedOver(entry + row.changed + ": nicht geschrieben", quoted);
            return;
        case data::RowAgain::Locked:
            ++outcome.locksRefused;
            leaveOut(entry + row.locked + ": nicht geschrieben", quoted);
            return;
        case data::RowAgain::Failed: note(table); return;
        }
    }

    // The competition an entry is written under, held there while it is written (data::
    // TakenRowHold); false, with the entry named, when it is not as the import wrote it.
    bool holdCompetition(std::optional<data::TakenRowHold>& hold, int number, const std::string& entry,
                         const rt::HeldText& quoted)
    {
        const auto row = competitionRows_.find(number);
        if (row == competitionRows_.end())
            return true;  // one the import has no record of (its key could not be formed)
        hold.emplace(*tables_.PR, row->second, lockPatience_);
        if (hold->found().same())
            return true;
        refuseEntry(*tables_.PR, hold->found(), competitionEntry(number), entry, quoted);
        noteCompetition(hold->found(), number);
        return false;
    }

    // The rider an entry is written under, held there while it is written.
    bool holdRider(std::optional<data::TakenRowHold>& hold, const std::string& rider, const std::string& entry,
                   const rt::HeldText& quoted)
    {
        const auto row = riderRows_.find(rider);
        if (row == riderRows_.end())
            return true;  // one not in the event's riders (nor appended): named where it was left out
        hold.emplace(*tables_.RT, row->second, lockPatience_);
        if (hold->found().same())
            return true;
        refuseEntry(*tables_.RT, hold->found(), riderEntry(rider), entry, quoted);
        noteRider(hold->found(), rider);
        return false;
    }

    // A row another station renumbered or changed while the import ran, with what it holds now.
    void changed(const dbs::DbServer& table, const RecordName& name, const data::RowFound& found)
    {
        outcome.changed.push_back(name.text + " (" + tableName(table) + "): " + found.field + " jetzt \x84" +
                                  found.now + "\x93");
        quote(name.quoted);
    }

    // A new row of the file another station added meanwhile: not added a second time.
    void addedElsewhere(std::string line, const rt::HeldText& quoted)
    {
        outcome.addedElsewhere.push_back(std::move(line));
        quote(quoted);
    }

    // An entry of the file not written for such a row.
    void changedOver(std::string line, const rt::HeldText& quoted)
    {
        outcome.changedOver.push_back(std::move(line));
        quote(quoted);
    }

    // Keeps the first failure with the table's name and the server's message.
    bool note(const dbs::DbServer& server)
    {
        if (!failure_)
            failure_ = rt::Error{tableName(server) + ": " + server.STATUS(), server.statusKind()};
        return false;
    }

    // An append refused because another station holds the table is counted and skipped (the
    // row named by its caller); any other failure stops the writes.
    bool refused(const dbs::DbServer& server)
    {
        if (server.statusKind() == rt::ErrorKind::Locked)
            ++outcome.locksRefused;
        else
            note(server);
        return false;
    }

    bool append(dbs::DbServer& server) { return !failure_ && (server.APPEND() || refused(server)); }

    // A record another station deleted while the import ran: passed over, counted and named.
    void gone(const dbs::DbServer& server, const RecordName& name)
    {
        ++outcome.recordsGone;
        outcome.gone.push_back(name.text + " (" + tableName(server) + ")");
        quote(name.quoted);
    }

    // An entry of the file not written, named with a text it quotes from a table.
    void passOver(std::string line, const rt::HeldText& quoted)
    {
        outcome.passedOver.push_back(std::move(line));
        quote(quoted);
    }

    // A row not written for another station's lock, or an entry pointing at such a row.
    void leaveOut(std::string line, const rt::HeldText& quoted)
    {
        outcome.lockedOut.push_back(std::move(line));
        quote(quoted);
    }

    void quote(const rt::HeldText& quoted)
    {
        if (!quoted.text.empty())
            outcome.held.push_back(quoted);
    }

    // Writes one field and notes in changed_ whether its stored bytes differ afterwards:
    // the new value compared with the stored one as the table keeps it (its code page,
    // width, padding and number format), so that a value written again is no change.
    void put(dbs::DbServer& server, std::string_view name, std::string_view value,
             ImportedLetters::Letters letters = ImportedLetters::Letters::OfFile)
    {
        if (failure_)
            return;
        const int position = server.FIELDPOS(name);
        const std::string before = server.storedField(position);
        if (!letters_.put(server, name, value, record_, letters)) {
            note(server);
            return;
        }
        if (server.storedField(position) != before)
            changed_ = true;
    }

    // Writes every field of the scratch table's current row into the event table's field of
    // the same name. The scratch table holds the file's text as the program's letters; each
    // text goes into the event's table by the rule of that table's page, with the letters of
    // the file that page holds ("≈Å" of "≈Åukasz" into a table marked 852) and each letter it
    // lacks as its plain letter, named in the closing text ("√±" of "Mu√±oz" into a table
    // marked 852), so that no letter of the file stops the import half-way. The row's search
    // name (`searchField`), which the scratch table made by its own page, is made anew by the
    // rule of the event table's page (plain letters where another program marked it with
    // 852: "JOSE", not "JOS√â").
    void copyFields(const dbs::DbServer& from, dbs::DbServer& to, std::string_view searchField)
    {
        constexpr auto plain = ImportedLetters::Letters::Plain;
        for (int position = 1; position <= from.FCOUNT() && !failure_; ++position) {
            const std::string name = from.FIELDNAME(position);
            if (to.FIELDPOS(name) <= 0)
                continue;
            const dbs::FieldValue value = from.FIELDGET(position);
            if (const auto* text = std::get_if<std::string>(&value))
                put(to, name, *text, name == searchField ? plain : ImportedLetters::Letters::OfFile);
            else if (!to.FIELDPUT(name, value))
                note(to);
        }
        if (!failure_ && from.textPage() != to.textPage())
            put(to, searchField,
                data::searchNameOfTableText(storedField(from, searchField), from.textPage(), to.textPage()), plain);
    }

    bool finish(const dbs::DbServer& server, RecordWrite& write)
    {
        if (failure_)
            return false;
        const rt::Status done = write.finish();
        if (!done)
            failure_ = rt::namingFile(tableName(server), done.failure());
        return done.ok();
    }

    const EventLists& lists_;
    EntryEventTables& tables_;
    const std::string& eventNumber_;
    ExchangeHost& host_;
    ImportedLetters& letters_;
    std::string record_;  // the record being written, as the closing text names it
    std::optional<rt::Error> failure_;
    // A record another station holds is waited for as a save waits, once for the whole import.
    data::SavePatience lockPatience_;
    bool changed_ = false;  // a put of the record being written changed a stored value
    // The riders (RPNR, trimmed) and the horses' head numbers (each form) of the file that
    // another station deleted while the import ran: nothing is written for them.
    std::set<std::string> goneRiders_;
    std::set<std::string> goneHeads_;
    // The horses among them as their start places name them (horseOfRider), with their names.
    std::map<std::string, rt::HeldText> goneHorses_;
    std::set<int> goneCompetitions_;  // the known competitions deleted meanwhile, by number
    // The riders (RPNR, trimmed) and competitions (by number) another station renumbered or
    // changed while the import ran: nothing is written to them or under their old numbers.
    std::set<std::string> changedRiders_;
    std::set<int> changedCompetitions_;
    // What identifies the rows entries of the file point at, found again under their locks
    // while an entry is written: the competitions the import wrote (by number) and the riders
    // of the event and those it added (RPNR, trimmed).
    std::map<int, data::TakenRow> competitionRows_;
    std::map<std::string, data::TakenRow> riderRows_;
    // The new competitions (by number), riders (RPNR, trimmed) and horses (horseOfRider, with
    // the horse's name) whose append another station's lock refused: nothing that points at
    // them is written.
    std::set<int> unwrittenCompetitions_;
    std::set<std::string> unwrittenRiders_;
    std::map<std::string, rt::HeldText> unwrittenHorses_;
};

rt::Result<std::unique_ptr<dbs::DbServer>> openScratch(const std::filesystem::path& path)
{
    auto server = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path, false});
    if (!server->isOpen())
        return rt::fail(server->statusKind(), server->STATUS());
    return server;
}

}  // namespace

rt::Result<std::string> GETNEXTKONR(dbs::DbServer& horses)
{
    // Head numbers another program wrote in another form ("XX1", blanks) are no number of the
    // sequence: the highest of four digits counts.
    const long long next = dbs::highestKeyNumber(horses, "KOPFNR", kHeadNumber).value_or(0) + 1;
    if (next > kMaxHeadNumber)
        return rt::fail(rt::ErrorKind::Invalid, std::string(kNoHeadNumberLeftText));
    return rt::StrZero(static_cast<double>(next), 4);
}

rt::Result<EntryImportOutcome> writeEntryImport(const EntryImportPlan& plan, const EventLists& lists,
                                                EntryEventTables& tables, const ScratchTables& scratch,
                                                const std::string& eventNumber, ExchangeHost& host,
                                                ImportedLetters& letters)
{
    auto starts = openScratch(scratch.starters);
    auto horses = openScratch(scratch.horses);
    auto riders = openScratch(scratch.riders);
    for (const auto* table : {&starts, &horses, &riders})
        if (!*table)
            return table->failure();
    std::vector<std::unique_ptr<TableHold>> holds;
    for (dbs::DbServer* table :
         {tables.PR.get(), tables.PR1.get(), tables.RT.get(), tables.VAPR.get(), tables.PF.get()})
        if (table)
            holds.push_back(std::make_unique<TableHold>(*table));
    // A competition of the file that would land on a competition carrying another FEI
    // identifier (given it by another station since the mapping) stops the import before
    // anything is written.
    for (const CompetitionWrite& write : plan.competitions) {
        if (lists.competitionByFeiId(write.competition[kCompFeiId]))
            continue;
        const CompetitionPlace place = placeOf(write.competition, nullptr, eventNumber);
        if (place.key && tables.PR->SEEK(*place.key))
            if (auto refusal = otherIdentifierOn(*tables.PR, write.competition, place.number))
                return rt::fail(rt::ErrorKind::Invalid, std::string(kNothingSavedText) + *refusal);
    }
    EntryWriter writer(lists, tables, eventNumber, host, letters);
    for (const CompetitionWrite& write : plan.competitions)
        writer.writeCompetition(write);
    for (const NationUpdate& update : plan.nations)
        writer.updateNation(update);
    // A row is written before anything that points at it: the competitions and riders, then
    // the riders' horses, then the start places of competition, rider and horse.
    writer.findGoneHorses(**horses);
    writer.takeOverRiders(**riders);
    writer.takeOverHorses(**horses);
    writer.giveHeadNumbers();
    writer.takeOverStartPlaces(**starts);
    // Every table's file lock is given up here, before the answer is formed: nothing is
    // written after a failure has been reported.
    std::optional<rt::Error> failure = writer.failure();
    for (auto& hold : holds)
        if (!hold->release() && !failure)
            failure = rt::Error{tableName(hold->server()) + ": " + hold->server().STATUS(),
                                hold->server().statusKind()};
    writer.outcome.changedLetters = letters.lines();
    writer.outcome.nationalAthletes = plan.nationalAthletes;
    if (failure)
        return rt::fail(failure->kind, std::string(kNotSavedText) + failure->message + "\n" +
                                           kWrittenBeforeText + "\n" + outcomeText(writer.outcome));
    return writer.outcome;
}

}  // namespace velm::exchange
