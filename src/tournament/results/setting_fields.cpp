/*
 * Translates competition settings between the texts of an entry form, the columns of two table
 * rows and the settings the computation takes. Two constant tables, one for jumping and one for
 * dressage, pair each form field with its row, column, kind of value and default, and both the
 * offering and the keeping loop run over them. The conversions to CompetitionSettings are written
 * out field by field instead, so a new setting needs a table entry and a line there. The division
 * count stands outside the tables and has its own pair of functions.
 */
#include "tournament/results/setting_fields.h"

#include "platform/runtime/strings.h"

#include <utility>

namespace velm::tournament::results {
namespace {

using enum KeptIn;
using enum KeptAs;

// "Fehler, dann Zeit" and the dressage order are one switch of the computation
// (CFEHLERZEITYN), kept in FZYN as the entry import stores it: "X" for faults, then time.
constexpr SettingField kJumpingFields[] = {
    {"FEHLERZEITYN", Details, "FZYN", Answer, "J", "X", "N"},
    {"ANZUM", Details, "ANZUM", Number, "1"},
    {"STECHYN", Details, "STECHYN", Answer},
    {"ANZSTECH", Details, "ANZSTECH", Number},
    {"SPEZIAL", Details, "SPEZIAL", Number},
    {"ZEIT1", Details, "ZEIT1", Number},
    {"ZEIT2", Details, "ZEIT2", Number},
    {"STECHZEIT1", Details, "STECH1", Number},
    {"STECHZEIT2", Details, "STECH2", Number},
    {"STECHZEIT3", Details, "STECH3", Number},
    {"ZEITPUNKTE", Details, "ZEITPKT", Number, "1"},
    {"STECHPUNKTE", Details, "STECHPKT", Number, "1"},
    {"MAEI", Master, "MAEI", Upper},
    {"STREICH", Master, "STREICH", Number},
};

// The federation's percentage rule has no field in either table: the form offers "N" each time.
constexpr SettingField kDressageFields[] = {
    {"ANZRI", Details, "ANZRI", Number, "1"},
    {"AUFGABE", Details, "AUFGABE", Text},
    {"MAXPKT1", Details, "MAXPKT1", Number},
    {"FEIKUER", Details, "FEIKUER", Answer, "N", "X", ""},
    {"FEICOMP", Nowhere, nullptr, Answer, "N"},
    {"AUFSTEIGEND", Details, "FZYN", Answer, "N", "X", "N"},
    {"STECHWN", Details, "STECHYN", Answer, "N"},
    {"MAEI", Master, "MAEI", Upper},
    {"STREICH", Master, "STREICH", Number},
    {"MAEIMANN", Master, "MAEIMANN", Text},
};

// A field the form texts lack reads the same as one left blank, and the lookup adds no entry to
// the map.
std::string text(const FormTexts& texts, std::string_view name)
{
    const auto found = texts.find(name);
    return found == texts.end() ? std::string() : rt::AllTrim(found->second);
}

// Whatever yesNoAnswer does not take for a yes, an empty or missing text included, counts as no.
bool yes(const FormTexts& texts, std::string_view name)
{
    return yesNoAnswer(text(texts, name)) == YesNoAnswer::Yes;
}

// What the form offers for the field's stored text.
std::string offered(const SettingField& field, const dbs::DbServer& pr, const dbs::DbServer& pr1)
{
    const dbs::DbServer& table = field.record == Master ? pr : pr1;
    // Nowhere has to be tested first: such a field has no column name, and its null pointer must
    // not reach FIELDPOS. A table at its end or without the column gives the default too.
    if (field.record == Nowhere || table.eof() || table.FIELDPOS(field.tableField) <= 0)
        return field.blank;
    const std::string stored = rt::AllTrim(dbs::asText(table.FIELDGET(field.tableField)));
    if (stored.empty())
        return field.blank;
    if (field.as != Answer)
        return stored;
    const std::string upper = rt::Upper(stored);
    // Turns the stored code back into the form's answer: "x" in FZYN becomes "X", equals the yes
    // code and is offered as "J". A text that is neither code is offered as stored. The comparison
    // is with capitals, so the codes in the tables must be capitals as well.
    return upper == field.yes ? "J" : upper == field.no ? "N" : stored;
}

FormTexts offeredSettings(std::span<const SettingField> fields, const dbs::DbServer& pr, const dbs::DbServer& pr1)
{
    FormTexts texts;
    for (const SettingField& field : fields)
        texts[field.formField] = offered(field, pr, pr1);
    return texts;
}

// The text a run keeps for the form's text of `field`.
std::string kept(const SettingField& field, const FormTexts& texts)
{
    const std::string typed = text(texts, field.formField);
    switch (field.as) {
    case Upper: return rt::Upper(typed);
    // The row gets the column's own codes, not the form's "J" and "N": a yes for FEIKUER is kept
    // as "X", a no as an empty text, which the next offer turns into "N" again through the
    // default.
    case Answer: return yes(texts, field.formField) ? field.yes : field.no;
    default: return typed;
    }
}

}  // namespace

// The span points into a constant array that lives as long as the program, so callers may hold on
// to it.
std::span<const SettingField> jumpingSettingFields()
{
    return kJumpingFields;
}

std::span<const SettingField> dressageSettingFields()
{
    return kDressageFields;
}

FormTexts offeredJumpingSettings(const dbs::DbServer& pr, const dbs::DbServer& pr1)
{
    FormTexts texts = offeredSettings(kJumpingFields, pr, pr1);
    // Jump-offs without their number count one, and are offered so.
    if (texts["ANZSTECH"].empty() && yes(texts, "STECHYN"))
        texts["ANZSTECH"] = "1";
    return texts;
}

FormTexts offeredDressageSettings(const dbs::DbServer& pr, const dbs::DbServer& pr1)
{
    return offeredSettings(kDressageFields, pr, pr1);
}

CompetitionSettings jumpingSettings(const FormTexts& texts)
{
    CompetitionSettings settings;
    // The computation gets "J" or "N" here, while the FZYN column keeps the same answer as "X" or
    // "N".
    settings.CFEHLERZEITYN = yes(texts, "FEHLERZEITYN") ? "J" : "N";
    settings.CANZUM = text(texts, "ANZUM");
    settings.CSTECHYN = yes(texts, "STECHYN") ? "J" : "N";
    settings.CANZSTECH = text(texts, "ANZSTECH");
    settings.NSPEZIAL = rt::Val(text(texts, "SPEZIAL"));
    settings.CZEIT1 = text(texts, "ZEIT1");
    settings.CZEIT2 = text(texts, "ZEIT2");
    settings.CSTECHZEIT1 = text(texts, "STECHZEIT1");
    settings.CSTECHZEIT2 = text(texts, "STECHZEIT2");
    settings.CSTECHZEIT3 = text(texts, "STECHZEIT3");
    settings.CZEITPUNKTE = text(texts, "ZEITPUNKTE");
    settings.CSTECHPUNKTE = text(texts, "STECHPUNKTE");
    settings.CMAEI = rt::Upper(text(texts, "MAEI"));
    settings.CSTREICH = text(texts, "STREICH");
    return settings;
}

CompetitionSettings dressageSettings(const FormTexts& texts)
{
    CompetitionSettings settings;
    settings.CANZAHLRICHTER = text(texts, "ANZRI");
    // The computation gets the text in capitals, whereas the row keeps it as typed, because the
    // table lists AUFGABE as Text and not as Upper.
    settings.CAUFGABE = rt::Upper(text(texts, "AUFGABE"));
    settings.NMAXPKT1 = rt::Val(text(texts, "MAXPKT1"));
    settings.LFEIKUER = yes(texts, "FEIKUER");
    settings.LFEICOMP = yes(texts, "FEICOMP");
    // "J": the smaller marks sum ranks first; otherwise the larger.
    settings.CFEHLERZEITYN = yes(texts, "AUFSTEIGEND") ? "J" : "";
    settings.NSTECHWN = yes(texts, "STECHWN") ? 1 : 0;
    settings.CMAEI = rt::Upper(text(texts, "MAEI"));
    settings.CSTREICH = text(texts, "STREICH");
    settings.CMAEIMANN = text(texts, "MAEIMANN");
    return settings;
}

// Sorts the fields into one record per row, the details of `pr1` first and the master row of `pr`
// second. The records hold pointers to the caller's tables, which must outlive them. A field
// missing from `texts` is not left out: it goes in as an empty text or as its no code, so the
// form's texts should be complete.
std::vector<KeptSettings::Record> keptRecords(std::span<const SettingField> fields, const FormTexts& texts,
                                              dbs::DbServer& pr, dbs::DbServer& pr1)
{
    KeptSettings::Record details{&pr1, {}};
    KeptSettings::Record master{&pr, {}};
    for (const SettingField& field : fields) {
        if (field.record == Nowhere)
            continue;
        KeptSettings::Record& record = field.record == Master ? master : details;
        record.settings.push_back({field.tableField, kept(field, texts), field.as == Number});
    }
    return {std::move(details), std::move(master)};
}

KeptSetting keptDivisionCount(int divisions)
{
    return {"ABTLEIST", std::to_string(divisions), true};
}

std::string offeredDivisionCount(const dbs::DbServer& pr1)
{
    const double kept =
        pr1.eof() || pr1.FIELDPOS("ABTLEIST") <= 0 ? 0 : rt::Val(dbs::asText(pr1.FIELDGET("ABTLEIST")));
    // Only whole counts from 2 to 6 are offered as stored: 4 gives "4", while 1, 2.5, 7 or a
    // missing column give "2". The range test stands before the cast, so no number too large for
    // an int is ever converted.
    return kept >= 2 && kept <= 6 && kept == static_cast<int>(kept) ? std::to_string(static_cast<int>(kept)) : "2";
}

}  // namespace velm::tournament::results
