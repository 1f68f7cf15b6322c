/*
 * Builds simple label-and-edit dialogs from field lists and uses them to ask for a competition's
 * jumping or dressage settings. A field list becomes control descriptions, then a dialog
 * description, and both stay in a FieldForm that is created once and shared. An EditForm is shown
 * from that description; it is filled with the offered texts, checks the entries at "&OK" and
 * closes with 1 only when they pass. The asking functions then turn the field texts into settings
 * and into the records to keep, and leave the caller's variables untouched when the dialog is
 * cancelled.
 */
#include "tournament/result_forms.h"

#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "tournament/results/setting_fields.h"
#include "toolkit/number_fields.h"

#include <QLineEdit>

#include <algorithm>

namespace velm::tournament {

using gui::ControlKind;

// Lays out one row per field, a label and its edit, and then the two buttons. formSpec counts on
// this exact order of two controls per field plus two at the end to work out the dialog's height.
std::vector<gui::ControlSpec> editControls(std::span<const EditField> fields)
{
    std::vector<gui::ControlSpec> controls;
    // Ids run on without gaps: the first field's label is 100 and its edit 101, so a form of 14
    // fields ends with the edit 127 and the buttons 128 and 129.
    int id = 100, y = 6;
    for (const EditField& f : fields) {
        controls.push_back({.id = id++,
                            .kind = ControlKind::FixedText,
                            .caption = f.label,
                            .x = 6,
                            .y = y + 2,
                            .width = 110,
                            .height = 9});
        controls.push_back({.id = id++,
                            .kind = ControlKind::Edit,
                            .name = f.name,
                            .x = 120,
                            .y = y,
                            .width = 90,
                            .height = 12});
        // An edit is 12 high, so a step of 15 leaves a gap of 3 between rows. After the loop y
        // stands where the next row would begin, and the buttons are placed from there.
        y += 15;
    }
    controls.push_back({.id = id++,
                        .kind = ControlKind::DefaultButton,
                        .name = "OK",
                        .caption = "&OK",
                        .x = 40,
                        .y = y + 4,
                        .width = 53,
                        .height = 14});
    controls.push_back({.id = id++,
                        .kind = ControlKind::PushButton,
                        .name = "ABBRUCH",
                        .caption = "Ab&bruch",
                        .x = 120,
                        .y = y + 4,
                        .width = 53,
                        .height = 14});
    return controls;
}

// The base class is constructed first, so the edits can be looked up in the body. The fields are
// copied into the form because entriesTaken goes through them again at each "&OK".
EditForm::EditForm(const gui::DialogSpec& spec, QWidget* owner, std::span<const EditField> fields)
    : ResourceDialog(spec, owner, gui::DialogMode::Modal), fields_(fields.begin(), fields.end())
{
    for (const EditField& field : fields_)
        if (field.number)
            toolkit::acceptNumbersOnly(control<QLineEdit>(field.name), *field.number);
}

// Checks in two passes and stops at the first entry refused, so the user deals with one at a time.
// The first pass covers J/N answers and numbers and rewrites accepted numbers; the second measures
// widths. True means that every field passed.
bool EditForm::entriesTaken()
{
    for (const EditField& field : fields_) {
        if (field.yesNo && results::yesNoAnswer(controlText(field.name)) == results::YesNoAnswer::None) {
            toolkit::STOPBOX(yesNoAnswerText(field.label, controlText(field.name)));
            control(field.name)->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (!field.number)
            continue;
        const auto number = toolkit::readNumberField(control(field.name), field.label, *field.number);
        if (!number)
            return false;
        // A blank entry stays blank instead of being replaced by a number, so that "nothing
        // entered" can still be told from a typed 0. Any other number is put back in its normal
        // form, which is the text get() returns later.
        if (!data::blankNumberText(controlText(field.name)))
            setControlText(field.name, number->toString());
    }
    // This has to follow the loop above, since the width that counts is that of the rewritten
    // number, not of what was typed. With a width of 3, "999" passes and "1000" is refused. A
    // width of 0 or less sets no limit.
    for (const Limit& limit : limits_) {
        const std::string text = get(limit.field);
        if (limit.width <= 0 || static_cast<int>(text.size()) <= limit.width)
            continue;
        // A limit knows its field by name only. The lookup supplies the label for the message and
        // tells whether to speak of a range of values or a number of characters; if no field has
        // that name, the name itself stands in for the label.
        const auto field = std::find_if(fields_.begin(), fields_.end(),
                                        [&](const EditField& f) { return limit.field == f.name; });
        const bool number = field != fields_.end() && field->number;
        toolkit::STOPBOX(tooWideText(field != fields_.end() ? field->label : limit.field.c_str(), text,
                                     limit.storedAs, limit.width, number));
        control(limit.field)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Only records the limit; it is applied at the next "&OK". storedAs is the wording that names the
// place of storage in the message.
void EditForm::limitTo(std::string_view name, int width, std::string storedAs)
{
    limits_.push_back({std::string(name), width, std::move(storedAs)});
}

void EditForm::set(std::string_view name, std::string_view value)
{
    setControlText(name, value);
}

// Surrounding blanks are dropped, so they count neither towards a width limit nor in the texts
// handed on.
std::string EditForm::get(std::string_view name) const
{
    return rt::AllTrim(controlText(name));
}

// "OK" ends the dialog with 1, "ABBRUCH" with 0 and without checking anything. True means the name
// was handled here, so it is also returned when the entries were refused and the dialog stays
// open.
bool EditForm::callMethod(std::string_view name)
{
    if (gui::sameSymbol(name, "OK")) {
        if (entriesTaken())
            endDialog(1);
    }
    else if (gui::sameSymbol(name, "ABBRUCH"))
        endDialog(0);
    else
        return ResourceDialog::callMethod(name);
    return true;
}

// Must name the same methods callMethod handles; a button's method added in one place is needed in
// the other too.
bool EditForm::hasMethod(std::string_view name) const
{
    return gui::sameSymbol(name, "OK") || gui::sameSymbol(name, "ABBRUCH") || ResourceDialog::hasMethod(name);
}

gui::DialogSpec formSpec(const char* name, const char* caption, const std::vector<gui::ControlSpec>& controls)
{
    // Takes off the two buttons and halves the rest, as each row has a label and an edit. 14
    // fields give 30 controls, 14 rows and a height of 6 + 210 + 26 = 242; the buttons then begin
    // at 220 and end at 234. The list must hold at least the two buttons, because the subtraction
    // is unsigned.
    const int rows = static_cast<int>(controls.size() - 2) / 2;
    return {.name = name,
            .caption = caption,
            .x = 40,
            .y = 30,
            .width = 220,
            .height = 6 + rows * 15 + 26,
            .font = gui::kShellDlgFont,
            .controls = controls};
}

namespace {

// The numeric fields of the settings: counts, and times, points and fault rates with up to
// two decimals after "," or ".".
constexpr const data::NumberFormat& kCount = data::kWholeNumberFormat;
constexpr data::NumberFormat kFigure{.decimals = 2, .thousands = false};

// Each field of the form a run keeps takes no more than the table's field holds, as its
// layout says (an answer is kept in one character).
void limitToKeptFields(EditForm& form, std::span<const results::SettingField> fields, const dbs::DbServer& pr,
                       const dbs::DbServer& pr1)
{
    for (const results::SettingField& field : fields) {
        // A setting kept nowhere has no table field whose width could be asked for.
        if (field.record == results::KeptIn::Nowhere || field.as == results::KeptAs::Answer)
            continue;
        const dbs::DbServer& table = field.record == results::KeptIn::Master ? pr : pr1;
        form.limitTo(field.formField, results::keptFieldWidth(table, field.tableField),
                     std::string(field.tableField) + " in " + table.filePath().filename().string());
    }
}

void offer(EditForm& form, const results::FormTexts& texts)
{
    for (const auto& [name, text] : texts)
        form.set(name, text);
}

// The texts of the form's fields once "&OK" took them.
results::FormTexts taken(const EditForm& form, const FieldForm& shape)
{
    // Every field of the shape gets an entry, blank ones included, so later lookups by these names
    // find what the form held.
    results::FormTexts texts;
    for (const EditField& field : shape.fields)
        texts[field.name] = form.get(field.name);
    return texts;
}

bool yes(const std::string& answer)
{
    return results::yesNoAnswer(answer) == results::YesNoAnswer::Yes;
}

}  // namespace

std::string yesNoAnswerText(std::string_view label, std::string_view typed)
{
    return "Unter \x84" + std::string(label) + "\x93 steht \x84" + rt::AllTrim(typed) +
           "\x93: Das ist weder J noch N. Bitte geben Sie J oder N ein.";
}

std::string tooWideText(std::string_view label, std::string_view typed, std::string_view storedAs, int width,
                        bool number)
{
    // The highest value is written as a row of nines: a width of 3 gives "von 0 bis 999". It is
    // built for both wordings but used only for numbers.
    const std::string range = "von 0 bis " + std::string(static_cast<std::size_t>(width), '9');
    const std::string characters = std::to_string(width) + " Zeichen";
    // The literals are split after an escape such as \xFC because a hexadecimal escape takes in
    // every following hex digit, and the "f" of the next letters is one.
    return "Unter \x84" + std::string(label) + "\x93 steht \x84" + std::string(typed) + "\x93: " +
           std::string(storedAs) + ", wo die Pr\xFC" "fung es speichert, fasst nur " +
           (number ? "Werte " + range : characters) + ". Bitte geben Sie " +
           (number ? "einen Wert " + range : "h\xF6" "chstens " + characters) + " ein.";
}

// The control list is built from the fields and the dialog description from the control list, so
// the members have to be initialised in that order, which their declaration in the class decides.
FieldForm::FieldForm(const char* name, const char* caption, std::span<const EditField> fields)
    : fields(fields), controls(editControls(fields)), spec(formSpec(name, caption, controls))
{
}

const FieldForm& jumpingSettingsForm()
{
    // Static like the form below: both are built at the first call and serve every later one, so
    // the reference returned stays valid between dialogs.
    static const EditField fields[] = {
        {"FEHLERZEITYN", "Fehler, dann Zeit (J/N)", nullptr, true},
        {"ANZUM",
         "Anzahl Uml\xE4"
         "ufe",
         &kCount},
        // A stored "1" is shown as it stands and named at "&OK": the computation and the
        // result file would read it differently.
        {"STECHYN", "Stechen (J/N)", nullptr, true},
        {"ANZSTECH", "Anzahl Stechen", &kCount},
        {"SPEZIAL", "Sonderart (0-10)", &kCount},
        {"ZEIT1", "Erlaubte Zeit Umlauf 1", &kFigure},
        {"ZEIT2", "Erlaubte Zeit Umlauf 2", &kFigure},
        {"STECHZEIT1", "Erlaubte Zeit Stechen 1", &kFigure},
        {"STECHZEIT2", "Erlaubte Zeit Stechen 2", &kFigure},
        {"STECHZEIT3", "Erlaubte Zeit Stechen 3", &kFigure},
        {"ZEITPUNKTE", "Zeitfehler je Sekunde", &kFigure},
        {"STECHPUNKTE", "Zeitfehler je Sek. Stechen", &kFigure},
        {"MAEI", "Mannschaft (M)"},
        {"STREICH",
         "Mannschaftsgr\xF6\xDF"
         "e",
         &kCount},
    };
    static const FieldForm form("_ERGBERECHNEN", "Ergebnisse berechnen", fields);
    return form;
}

const FieldForm& dressageSettingsForm()
{
    static const EditField fields[] = {
        {"ANZRI", "Anzahl Richter (1-5)", &kCount},
        {"AUFGABE", "Aufgabe"},
        {"MAXPKT1",
         "H\xF6"
         "chstpunktzahl",
         &kFigure},
        {"FEIKUER",
         "K\xFC"
         "r (J/N)",
         nullptr, true},
        {"FEICOMP", "FEI-Wertung in % (J/N)", nullptr, true},
        {"AUFSTEIGEND", "Kleinste Summe vorn (J/N)", nullptr, true},
        {"STECHWN", "Stechen mit Wertnote (J/N)", nullptr, true},
        {"MAEI", "Mannschaft (M)"},
        {"STREICH",
         "Mannschaftsgr\xF6\xDF"
         "e",
         &kCount},
        {"MAEIMANN", "Nur Bester z\xE4hlt (X)"},
    };
    static const FieldForm form("_ERGBERECHNENDRESSUR", "Ergebnisse berechnen (Dressur)", fields);
    return form;
}

const FieldForm& resultExportForm()
{
    // No field here has a number format or a J/N flag, so "&OK" accepts any text unless limitTo
    // was called. What the kind, code and folder may be is left to whoever shows the form.
    static const EditField fields[] = {
        {"KIND", "Disziplin (DRE, JMP, EV, A)"},
        {"EVENTCODE", "Fahrveranstaltung (Code)"},
        {"FOLDER", "Ordner"},
    };
    static const FieldForm form("_ERGEXPORT", "Internationaler Ergebnisexport", fields);
    return form;
}

bool askJumpingSettings(QWidget* owner, dbs::DbServer& pr, dbs::DbServer& pr1,
                        results::CompetitionSettings& settings, std::vector<results::KeptSettings::Record>& kept)
{
    EditForm form(jumpingSettingsForm(), owner);
    limitToKeptFields(form, results::jumpingSettingFields(), pr, pr1);
    // What the competition's last run kept.
    offer(form, results::offeredJumpingSettings(pr, pr1));
    // Anything but 1 is a cancel; settings and kept are first written after this point.
    if (form.showModal() != 1)
        return false;
    const results::FormTexts texts = taken(form, jumpingSettingsForm());
    settings = results::jumpingSettings(texts);
    kept = results::keptRecords(results::jumpingSettingFields(), texts, pr, pr1);
    return true;
}

bool askDressageSettings(QWidget* owner, dbs::DbServer& pr, dbs::DbServer& pr1,
                         results::CompetitionSettings& settings, std::vector<results::KeptSettings::Record>& kept)
{
    EditForm form(dressageSettingsForm(), owner);
    limitToKeptFields(form, results::dressageSettingFields(), pr, pr1);
    offer(form, results::offeredDressageSettings(pr, pr1));
    results::FormTexts texts;
    // The same form is shown again after a refusal, and the stored settings are not offered a
    // second time. These checks stand here and not in EditForm because they concern a range and
    // the interplay of two fields.
    for (;;) {
        if (form.showModal() != 1)
            return false;
        texts = taken(form, dressageSettingsForm());
        const double panel = rt::Val(texts["ANZRI"]);
        // The range is tested first, so the conversion to int only ever sees a value from 1 to 5.
        // Written as a negation, the test also turns away a value that is not a number. 0 and 6
        // fail the range, 2.5 the comparison with its whole part 2.
        if (!(panel >= 1 && panel <= 5) || panel != static_cast<int>(panel)) {
            toolkit::STOPBOX("Bitte 1 bis 5 Richter angeben.");
            continue;
        }
        // The highest score is required only when the percentage scoring was answered with yes;
        // otherwise it may be blank or 0.
        if (yes(texts["FEICOMP"]) && !(rt::Val(texts["MAXPKT1"]) > 0)) {
            toolkit::STOPBOX(
                "F\xFCr die FEI-Wertung in Prozent wird die H\xF6"
                "chstpunktzahl gebraucht.");
            continue;
        }
        break;
    }
    settings = results::dressageSettings(texts);
    kept = results::keptRecords(results::dressageSettingFields(), texts, pr, pr1);
    return true;
}

}  // namespace velm::tournament
