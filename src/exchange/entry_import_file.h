#pragma once
// The international federation's "HorseSport" entry file, read into memory: the header
// (FEIXMLHEADER), the athletes and horses, and the events with their competitions and
// athlete entries. The file is parsed as XML: an attribute is taken from the element it
// belongs to, nested elements (a competition's prizes, an athlete's contact person, a
// horse's owner) give their own attributes, and elements are found by nesting, not by
// searching the text. Values come back as Windows-1252 text with entities decoded and
// every ";" dropped.
//
// Rows keep the column order in which the import's lists number their values, so column
// n of the documentation is element n - 1 here.

#include "platform/runtime/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velm::exchange {

using EntryRow = std::vector<std::string>;

// FEIXMLHEADER: the header values of the file and the event identifiers per discipline
// that the import notes while it reads the events.
struct FEIXMLHEADER {
    std::string CDATE, CSOFTWARE, CSOFTWAREVERSION, CORGANIZATION;
    std::string CFEIID, CTYPECODE, CTYPE, CSTARTDATE, CENDDATE, CTIMESTAMP, CURL;
    std::string CVENUENAME, CCOUNTRYNOC, CCOUNTRY;
    std::string CEVDRESS, CEVJUMP, CEVEVENT, CCAI1_EVENT, CCAI2_EVENT, CCAI3_EVENT, CCAIW_EVENT;
    std::string CEVDRESSCODE, CEVJUMPCODE, CEVEVENTCODE, CCAI1_EVENTCODE, CCAI2_EVENTCODE, CCAI3_EVENTCODE,
        CCAIW_EVENTCODE;
};

// Athlete slots (15) and horse slots (27), in list order.
enum AthleteSlot {
    kAthleteFeiId,
    kAthleteNfId,
    kFirstName,
    kFamilyName,
    kAthleteGender,
    kAthleteBirthDate,
    kJumpingLastYear,
    kCompetingFor,
    kContactName,
    kQuality,
    kMobilePhone,
    kEmail,
    kAthleteSlots = 15
};
enum HorseSlot {
    kHorseFeiId,
    kIdType,
    kHorseNfId,
    kUeln,
    kChipId,
    kHorseName,
    kHorseGender,
    kStallion,
    kBedding,
    kHorseBirthDate,
    kBirthCountry,
    kHorseJumpingLastYear,
    kAdminNf,
    kColor,
    kColorComplement,
    kPony,
    kStudBookCode,
    kStudBook,
    kBreeder,
    kSire,
    kDam,
    kSireOfDam,
    kOwner,
    kHorseTimeStamp,
    kOwnerFamilyName,
    kOwnerFirstName,
    kCorporationName,
    kHorseSlots
};
// Event columns (19) and the competition row (8).
enum EventColumn {
    kEventFeiId,
    kDisciplineCode,
    kDiscipline,
    kCategoryCode,
    kCategory,
    kEventCode,
    kLevelCode,
    kLevel,
    kAthletesMinAge,
    kAthletesMaxAge,
    kHorsesMinAge,
    kHorsesMaxAge,
    kEventStartDate,
    kEventEndDate,
    kIndoor,
    kOfficialTeam,
    kDefiniteEntriesDate,
    kLastDateSubstitution,
    kEventTimeStamp,
    kEventColumns
};
enum CompetitionColumn {
    kCompFeiId,
    kCompName,
    kCompNumber,
    kCompRule,
    kCompCurrency,
    kCompTotal,
    kCompNumberRead,
    kCompStartPlaces,
    kCompetitionColumns
};

// Where an element stands in the file, for messages.
struct FilePlace {
    long long line = 0;
    long long column = 0;
};

struct EntryHorseEntry {
    std::string FEIID, Withdrawn, Accepted, Rejected, Pending, CompetitionsCode;
};

struct EntryAthleteEntry {
    std::string FEIID, Withdrawn, Accepted, Rejected, Pending;
    std::vector<EntryHorseEntry> horses;
};

struct EntryEvent {
    EntryRow columns;                    // kEventColumns values
    std::vector<EntryRow> competitions;  // competition rows as read (columns 1 to 7, 8 = "1")
    std::vector<EntryAthleteEntry> entries;
};

struct EntryFile {
    FEIXMLHEADER header;
    std::vector<EntryRow> athletes;  // kAthleteSlots each
    std::vector<EntryRow> horses;    // kHorseSlots each
    std::vector<EntryEvent> events;
};

inline constexpr std::string_view kNoHorseSportText = "Keine FEI-Datei ? - Tag HorseSport nicht vorhanden";

// Parses and checks the whole file. Failures, all of kind Invalid with the message to
// show: not UTF-8, another declared encoding, not well-formed (with line and column), no
// "HorseSport" root, no athlete, a horse entry without the horse's FEIID, a competition
// number that is not a number (with line and column).
class ImportedLetters;
// A letter Windows-1252 lacks is taken as its plain letter, noted in `letters` when given.
rt::Result<EntryFile> parseEntryFile(std::string_view bytes, ImportedLetters* letters = nullptr);

// The numeric value of a software version text ("3.0" is 3, "" is 0).
double versionNumber(std::string_view text);

// SEEKATHLETE: the 1-based position of the first athlete whose FEI id equals `id` as the
// platform compares texts when not exact (the stored id need only begin with `id`); 0 when
// none does. SCANATHLETE and SCANHORSE: the first whose FEI id is exactly `id`.
std::size_t SEEKATHLETE(const std::vector<EntryRow>& athletes, std::string_view id);
std::size_t SCANATHLETE(const std::vector<EntryRow>& athletes, std::string_view id);
std::size_t SCANHORSE(const std::vector<EntryRow>& horses, std::string_view id);

// FEICREATEHORSESOLD: the horse list written beside the entry file as "HORSE_" + its name
// with the extension "csv" (replacing such a file): one line per horse, no header, its
// FEI id, national id, name, gender, stallion, bedding, birth date, birth country, colour,
// pony, breeder, sire, dam, sire of dam and owner joined by ";" unquoted, every "&Apos" of
// the name as an apostrophe. Fails with the file's name when it cannot be written.
rt::Status FEICREATEHORSESOLD(const std::vector<EntryRow>& horses, const std::filesystem::path& entryFile);

}  // namespace velm::exchange
