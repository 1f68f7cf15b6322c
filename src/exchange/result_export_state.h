#pragma once
// The working state of one result document, shared by the writer's files (one per
// discipline): the event, the competition list, the current competition and the figures
// that the dressage, eventing and driving lines carry from one step to the next.

#include "exchange/result_export.h"
#include "platform/runtime/decimal.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace velm::exchange {

// The start-readiness marks of SBEREIT: ready to start and out.
inline constexpr char kReadyMark = '\x11';
inline constexpr char kOutMark = '\x12';

// What a competition's FEI identifier should look like, said where one is refused.
inline constexpr const char* kFeiIdForm =
    "Erwartet wird die FEI-ID der Veranstaltung, ein Unterstrich und der Teil der Pr\xFC"
    "fung, z. B. \"2024_CI_0123_S_S_01_01\": was vor dem letzten Unterstrich steht, wird als "
    "FEI-ID der Veranstaltung geschrieben. Die FEI-ID der Pr\xFC"
    "fung steht im Feld FEI_ID von PR.DBF; sie setzt die Pr\xFC"
    "fungsverwaltung des Turnierprogramms (oder ein dBase-Werkzeug).";

// The discipline event element and discipline code of each event kind.
struct Discipline {
    const char* kind;
    const char* start;
    const char* stop;
    const char* code;
    const char* idField;  // the event identifier field of VA
    const char* suffix;   // of the six discipline fields of VA
};
inline constexpr Discipline kDisciplines[] = {
    {"DRE", "<DressageEvent FEIID= ", "</DressageEvent>", "DS", "ID_DRE", "DRE"},
    {"JMP", "<JumpingEvent FEIID= ", "</JumpingEvent>", "SP", "ID_JMP", "JMP"},
    {"EV", "<EventingEvent FEIID= ", "</EventingEvent>", "VI", "ID_EV", "EV"},
    {"A", "<DrivingEvent FEIID= ", "</DrivingEvent>", "FV", "", ""},
};

// A judge's penalty texts and, in a freestyle, the judge's technical and artistic sums.
struct JudgeFigures {
    std::string penaltyPoints;            // CPENx
    std::string penaltyPercentage = "0";  // CPENPROZx
    rt::Decimal technical, artistic;      // NTECHPOINTSx, NARTISTPOINTSx
};

// The judge slots by letter: E, H, C, M, B.
constexpr std::size_t judgeIndex(char letter)
{
    switch (letter) {
    case 'E': return 0;
    case 'H': return 1;
    case 'C': return 2;
    case 'M': return 3;
    default: return 4;
    }
}

// One judge of a dressage panel: the slot letter (also the marks table's key letter), the
// points field, the freestyle percentage fields and the rank group in XGLOBINFO of a
// normal test and of a freestyle in the standard scheme.
struct JudgeSlot {
    char letter;
    const char* points;
    const char* technical;
    const char* artistic;
    int normalRank;
    int freestyleRank;
};

// clang-format off
inline constexpr JudgeSlot kThreeJudges[] = {
    {'H', "DRE_H", "ZEIT1", "ZEITFEHL1", 1, 1},
    {'C', "DRE_C", "ZEIT2", "ZEITFEHL2", 2, 2},
    {'M', "DRE_M", "ZEIT3", "ZEITFEHL3", 3, 3},
};
// A freestyle gives C no rank group of its own; it takes the third, between H's and M's.
inline constexpr JudgeSlot kFiveJudges[] = {
    {'E', "DRE_E", "ZEIT5", "ZEITFEHL5", 5, 1},
    {'H', "DRE_H", "ZEIT1", "ZEITFEHL1", 1, 2},
    {'C', "DRE_C", "ZEIT2", "ZEITFEHL2", 2, 3},
    {'M', "DRE_M", "ZEIT3", "ZEITFEHL3", 3, 4},
    {'B', "DRE_B", "ZEIT4", "ZEITFEHL4", 4, 5},
};
// clang-format on

inline std::span<const JudgeSlot> judgeSlots(bool five)
{
    return five ? std::span<const JudgeSlot>(kFiveJudges) : std::span<const JudgeSlot>(kThreeJudges);
}

// The writer's working state of one document.
struct GENXML::State {
    ResultExportRequest request;
    const Discipline* discipline = nullptr;
    std::string eventKey;  // VNR of PR, PR1 and VA
    // Event.
    std::string CCURRENCY, CSHOW_ID, CVEN_NAME, CVEN_LAND, CIDEVENT, CIDENTCODE, CNF, CCOUNTRY;
    rt::Date DBEGINN, DENDE;
    // Competitions: {sort key within its event, PR record, PR1 record, division identifier},
    // with the event identifier (FEI_ID before its last "_", empty when it has none) and the
    // event code.
    struct Row {
        std::string key;  // FEI_ID + PRNR, or PRNR for a divided competition
        std::uint32_t pr = 0;
        std::uint32_t pr1 = 0;
        std::string divisionId;
        std::string eventId;
        std::string code;             // FEI_CODE, trimmed, or the code of its event
        bool codeFromEvent = false;   // FEI_CODE is empty: the code is its event's
    };
    std::vector<Row> APREVENT;
    bool eventOpen = false;
    // The competitions written with their event's code for want of one of their own, by PR
    // record, each with its line for the closing message.
    std::vector<std::pair<std::uint32_t, std::string>> codeFromEvent;
    // The competitions written without a participant, each with what it lacks
    // ("Pr\xFC" "fung 31: keine Kombidaten in S000000001XTP.DBF"); `missing` is what the
    // current competition's participations lack when none is written.
    std::vector<std::string> withoutParticipants;
    // The riders hors concours (AK) the document leaves out, "Pr\xFC" "fung 5: Kopfnummer 0012"
    // each: the file has no place for one, and "WD" would call a rider who rode withdrawn.
    std::vector<std::string> horsConcours;
    std::string missing;
    // `missing` says that no starter is ready or out (SBEREIT); once a competition is left
    // without a participant for that, the export explains the marks.
    bool missingReadiness = false;
    bool readinessLacking = false;
    // Current competition.
    bool LMAEI = false, LEVENTINGTEAM = false, LTWOPHASE = false, LDSG = false, LSTARTZEIT = false;
    std::string CTEAMCOMPNO, CMANPLATZ;
    int NABTLEIST = 0;
    struct TeamPrize {
        std::string number;
        rt::Decimal sum;
        std::string natcode;
        std::string manum;
    };
    std::vector<TeamPrize> AMAGEWINN;
    bool teamPrizesStarted = false;  // AMAGEWINN holds its placeholder row
    // Dressage: the test sheet of the competition was not found (told once per competition).
    bool LAUFGABENOTOK = false;
    // Dressage: the judges' penalty texts and freestyle sums by slot letter, the sum of all
    // marks, the marks scheme and the team scores.
    std::array<JudgeFigures, 5> judges;
    rt::Decimal NPOINTS;
    int NCOLLMARKMAX = 1;
    bool LARTISTIMARKNEW = false;
    int NCOUNTTEAM = 0;
    struct TeamScore {
        std::string team;
        rt::Decimal sum;
    };
    std::vector<TeamScore> AMARESULT;
    // Eventing: the jumping test comes before the cross-country.
    bool LSJBEFOREXC = false;
    // Driving: each phase's elimination and prize money of the current turnout.
    std::array<bool, 3> phaseOut{};  // LDREAUS, LGELAUS, LKEGAUS
    std::array<std::string, 5> CGELD;

    JudgeFigures& judge(char letter) { return judges[judgeIndex(letter)]; }
};

}  // namespace velm::exchange
