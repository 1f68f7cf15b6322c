#pragma once
// The fields of the two result forms ("Ergebnisse berechnen" and "Ergebnisse berechnen
// (Dressur)") and where a run keeps each: one row per form field names the competition's
// record (its details in PR1 or its master record in PR) and the field that keeps it, what the
// form offers for a blank field, and how an answer is stored. The form offers the settings the
// last run kept through these rows, a run takes the settings it ranks by and the texts it keeps
// from the same form texts, and the result file reads the kept settings as the next form
// offers them: the form, the run, the next form and the file read one setting one way.

#include "platform/dbserver/dbserver.h"
#include "tournament/results/competition_settings.h"
#include "tournament/results/kept_settings.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velm::tournament::results {

// The record of the competition that keeps a setting.
enum class KeptIn {
    Details,  // PR1
    Master,   // PR
    Nowhere,  // no field of either table holds it: the form offers its blank text each time
};

// How a setting's text is kept.
enum class KeptAs {
    Text,    // as the form took it
    Upper,   // in capitals, as the run reads it ("m" is kept "M")
    Number,  // as the form took it; "03" and "3" say the same
    Answer,  // a J/N answer, stored as the row's texts for yes and no
};

struct SettingField {
    const char* formField;
    KeptIn record;
    const char* tableField;  // nullptr when kept nowhere
    KeptAs as = KeptAs::Text;
    // What the form offers for a blank field, or for a setting kept nowhere.
    const char* blank = "";
    // An answer's stored texts for "J" and for "N" (FEIKUER: "X" and blank). A stored text
    // that is neither (another program's "1") is offered as it stands, for the form to name.
    const char* yes = "J";
    const char* no = "N";
};

// A form's texts by field name.
using FormTexts = std::map<std::string, std::string, std::less<>>;

std::span<const SettingField> jumpingSettingFields();
std::span<const SettingField> dressageSettingFields();

// What the form offers for the competition on whose records `pr` (PR) and `pr1` (PR1) stand:
// the settings its last run kept.
FormTexts offeredJumpingSettings(const dbs::DbServer& pr, const dbs::DbServer& pr1);
FormTexts offeredDressageSettings(const dbs::DbServer& pr, const dbs::DbServer& pr1);

// The settings a run ranks by, from the texts its form took.
CompetitionSettings jumpingSettings(const FormTexts& texts);
CompetitionSettings dressageSettings(const FormTexts& texts);

// What a run keeps of the same texts, in the records on which `pr` and `pr1` stand.
std::vector<KeptSettings::Record> keptRecords(std::span<const SettingField> fields, const FormTexts& texts,
                                              dbs::DbServer& pr, dbs::DbServer& pr1);

// "Teilung nach Leistung": the number of divisions, kept with the division in ABTLEIST of PR1,
// by which the result file writes the part competitions; the next division offers it again
// (2 when PR1 keeps none of 2 to 6).
KeptSetting keptDivisionCount(int divisions);
std::string offeredDivisionCount(const dbs::DbServer& pr1);

}  // namespace velm::tournament::results
