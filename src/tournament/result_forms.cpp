#include "tournament/result_forms.h"

#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "tournament/results/kept_settings.h"
#include "toolkit/number_fields.h"

#include <QLineEdit>

#include <algorithm>

namespace velm::tournament {

using gui::ControlKind;

std::vector<gui::ControlSpec> editControls(std::span<const EditField> fields)
{
    std::vector<gui::ControlSpec> controls;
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

EditForm::EditForm(const gui::DialogSpec& spec, QWidget* owner, std::span<const EditField> fields)
    : ResourceDialog(spec, owner, gui::DialogMode::Modal), fields_(fields.begin(), fields.end())
{
    for (const EditField& field : fields_)
        if (field.number)
            toolkit::acceptNumbersOnly(control<QLineEdit>(field.name), *field.number);
}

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
        if (!data::blankNumberText(controlText(field.name)))
            setControlText(field.name, number->toString());
    }
    for (const Limit& limit : limits_) {
        const std::string text = get(limit.field);
        if (limit.width <= 0 || static_cast<int>(text.size()) <= limit.width)
            continue;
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

void EditForm::limitTo(std::string_view name, int width, std::string storedAs)
{
    limits_.push_back({std::string(name), width, std::move(storedAs)});
}

void EditForm::set(std::string_view name, std::string_view value)
{
    setControlText(name, value);
}

std::string EditForm::get(std::string_view name) const
{
    return rt::AllTrim(controlText(name));
}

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

bool EditForm::hasMethod(std::string_view name) const
{
    return gui::sameSymbol(name, "OK") || gui::sameSymbol(name, "ABBRUCH") || ResourceDialog::hasMethod(name);
}

gui::DialogSpec formSpec(const char* name, const char* caption, const std::vector<gui::ControlSpec>& controls)
{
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

std::string trimmedField(dbs::DbServer& table, const char* name)
{
    return rt::AllTrim(dbs::asText(table.FIELDGET(name)));
}

bool yes(const std::string& answer)
{
    return rt::Upper(rt::Left(answer, 1)) == "J";
}

std::string yesNo(bool value)
{
    return value ? "J" : "N";
}

// The numeric fields of the settings: counts, and times, points and fault rates with up to
// two decimals after "," or ".".
constexpr const data::NumberFormat& kCount = data::kWholeNumberFormat;
constexpr data::NumberFormat kFigure{.decimals = 2, .thousands = false};

// A form field whose setting a run keeps in a field of the competition's details (PR1) or
// master record (PR).
struct KeptField {
    const char* formField;
    bool inDetails;  // PR1, else PR
    const char* tableField;
};
constexpr KeptField kJumpingKept[] = {{"ANZUM", true, "ANZUM"},
                                      {"ANZSTECH", true, "ANZSTECH"},
                                      {"SPEZIAL", true, "SPEZIAL"},
                                      {"MAEI", false, "MAEI"},
                                      {"STREICH", false, "STREICH"}};
constexpr KeptField kDressageKept[] = {
    {"MAEI", false, "MAEI"}, {"STREICH", false, "STREICH"}, {"MAEIMANN", false, "MAEIMANN"}};

// Each kept field of the form takes no more than the table's field holds, as its layout says.
template <std::size_t N>
void limitToKeptFields(EditForm& form, const KeptField (&kept)[N], const dbs::DbServer& pr, const dbs::DbServer& pr1)
{
    for (const KeptField& field : kept) {
        const dbs::DbServer& table = field.inDetails ? pr1 : pr;
        form.limitTo(field.formField, results::keptFieldWidth(table, field.tableField),
                     std::string(field.tableField) + " in " + table.filePath().filename().string());
    }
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
    const std::string range = "von 0 bis " + std::string(static_cast<std::size_t>(width), '9');
    const std::string characters = std::to_string(width) + " Zeichen";
    return "Unter \x84" + std::string(label) + "\x93 steht \x84" + std::string(typed) + "\x93: " +
           std::string(storedAs) + ", wo die Pr\xFC" "fung es speichert, fasst nur " +
           (number ? "Werte " + range : characters) + ". Bitte geben Sie " +
           (number ? "einen Wert " + range : "h\xF6" "chstens " + characters) + " ein.";
}

FieldForm::FieldForm(const char* name, const char* caption, std::span<const EditField> fields)
    : fields(fields), controls(editControls(fields)), spec(formSpec(name, caption, controls))
{
}

const FieldForm& jumpingSettingsForm()
{
    static const EditField fields[] = {
        {"FEHLERZEITYN", "Fehler, dann Zeit (J/N)"},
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
         "r (J/N)"},
        {"FEICOMP", "FEI-Wertung in % (J/N)"},
        {"AUFSTEIGEND", "Kleinste Summe vorn (J/N)"},
        {"STECHWN", "Stechen mit Wertnote (J/N)"},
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
    static const EditField fields[] = {
        {"KIND", "Disziplin (DRE, JMP, EV, A)"},
        {"EVENTCODE", "Fahrveranstaltung (Code)"},
        {"FOLDER", "Ordner"},
    };
    static const FieldForm form("_ERGEXPORT", "Internationaler Ergebnisexport", fields);
    return form;
}

bool askJumpingSettings(QWidget* owner, dbs::DbServer& pr, dbs::DbServer& pr1,
                        results::CompetitionSettings& settings)
{
    EditForm form(jumpingSettingsForm(), owner);
    limitToKeptFields(form, kJumpingKept, pr, pr1);
    // The rounds, jump-offs and special kind the last run kept in PR1, its team setting in PR
    // (results::KeptSettings).
    const std::string rounds = trimmedField(pr1, "ANZUM");
    const std::string jumpOffs = trimmedField(pr1, "STECHYN");
    const std::string jumpOffCount = trimmedField(pr1, "ANZSTECH");
    form.set("FEHLERZEITYN", "J");
    form.set("ANZUM", rounds.empty() ? "1" : rounds);
    form.set("STECHYN", jumpOffs);
    form.set("ANZSTECH", !jumpOffCount.empty() ? jumpOffCount
                         : results::yesNoAnswer(jumpOffs) == results::YesNoAnswer::Yes ? "1"
                                                                                         : "");
    form.set("SPEZIAL", trimmedField(pr1, "SPEZIAL"));
    form.set("ZEITPUNKTE", "1");
    form.set("STECHPUNKTE", "1");
    form.set("MAEI", trimmedField(pr, "MAEI"));
    form.set("STREICH", trimmedField(pr, "STREICH"));
    if (form.showModal() != 1)
        return false;
    settings.CFEHLERZEITYN = rt::Upper(form.get("FEHLERZEITYN"));
    settings.CANZUM = form.get("ANZUM");
    settings.CSTECHYN = results::yesNoAnswer(form.get("STECHYN")) == results::YesNoAnswer::Yes ? "J" : "N";
    settings.CANZSTECH = form.get("ANZSTECH");
    settings.NSPEZIAL = rt::Val(form.get("SPEZIAL"));
    settings.CZEIT1 = form.get("ZEIT1");
    settings.CZEIT2 = form.get("ZEIT2");
    settings.CSTECHZEIT1 = form.get("STECHZEIT1");
    settings.CSTECHZEIT2 = form.get("STECHZEIT2");
    settings.CSTECHZEIT3 = form.get("STECHZEIT3");
    settings.CZEITPUNKTE = form.get("ZEITPUNKTE");
    settings.CSTECHPUNKTE = form.get("STECHPUNKTE");
    settings.CMAEI = rt::Upper(form.get("MAEI"));
    settings.CSTREICH = form.get("STREICH");
    return true;
}

bool askDressageSettings(QWidget* owner, dbs::DbServer& pr, dbs::DbServer& pr1,
                         results::CompetitionSettings& settings)
{
    EditForm form(dressageSettingsForm(), owner);
    limitToKeptFields(form, kDressageKept, pr, pr1);
    const std::string judges = trimmedField(pr1, "ANZRI");
    form.set("ANZRI", judges.empty() ? "1" : judges);
    form.set("AUFGABE", trimmedField(pr1, "AUFGABE"));
    form.set("MAXPKT1", trimmedField(pr1, "MAXPKT1"));
    form.set("FEIKUER", yesNo(trimmedField(pr1, "FEIKUER") == "X"));
    form.set("FEICOMP", "N");
    form.set("AUFSTEIGEND", "N");
    form.set("STECHWN", yesNo(trimmedField(pr1, "STECHYN") == "J"));
    form.set("MAEI", trimmedField(pr, "MAEI"));
    form.set("STREICH", trimmedField(pr, "STREICH"));
    form.set("MAEIMANN", trimmedField(pr, "MAEIMANN"));
    for (;;) {
        if (form.showModal() != 1)
            return false;
        const double panel = rt::Val(form.get("ANZRI"));
        if (!(panel >= 1 && panel <= 5) || panel != static_cast<int>(panel)) {
            toolkit::STOPBOX("Bitte 1 bis 5 Richter angeben.");
            continue;
        }
        if (yes(form.get("FEICOMP")) && !(rt::Val(form.get("MAXPKT1")) > 0)) {
            toolkit::STOPBOX(
                "F\xFCr die FEI-Wertung in Prozent wird die H\xF6"
                "chstpunktzahl gebraucht.");
            continue;
        }
        break;
    }
    settings.CANZAHLRICHTER = form.get("ANZRI");
    settings.CAUFGABE = rt::Upper(form.get("AUFGABE"));
    settings.NMAXPKT1 = rt::Val(form.get("MAXPKT1"));
    settings.LFEIKUER = yes(form.get("FEIKUER"));
    settings.LFEICOMP = yes(form.get("FEICOMP"));
    // "J": the smaller marks sum ranks first; otherwise the larger.
    settings.CFEHLERZEITYN = yes(form.get("AUFSTEIGEND")) ? "J" : "";
    settings.NSTECHWN = yes(form.get("STECHWN")) ? 1 : 0;
    settings.CMAEI = rt::Upper(form.get("MAEI"));
    settings.CSTREICH = form.get("STREICH");
    settings.CMAEIMANN = form.get("MAEIMANN");
    return true;
}

}  // namespace velm::tournament
