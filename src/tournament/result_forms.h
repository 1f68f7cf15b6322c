#pragma once
// The forms of VelmTurnier's result commands: labelled edits with "&OK" and "Ab&bruch", and
// the settings of a competition's computation by its kind, prefilled from the competition
// (PR) and its details (PR1).

#include "data/typed_number.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/resource_dialog.h"
#include "tournament/results/competition_settings.h"
#include "tournament/results/kept_settings.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace velm::tournament {

// One row of a form; name and label live as long as the program (string literals).
struct EditField {
    const char* name;
    const char* label;
    // A numeric field's format: the field takes only the characters of numbers, and "&OK"
    // takes the form only when it shows a number of this format (named by its label
    // otherwise). None for a text field.
    const data::NumberFormat* number = nullptr;
    // A J/N field: "&OK" takes the form only when it holds J, N or nothing (either case), and
    // names it by its label otherwise, so a stored "1" is never read as either answer.
    bool yesNo = false;
};

// The refusal of a J/N field that holds neither (a stored "1", say).
std::string yesNoAnswerText(std::string_view label, std::string_view typed);
// The refusal of a text wider than the table's field that keeps it (`storedAs`: "ANZSTECH in
// PR1.DBF", `width` its characters): a count names the range the field holds, a text its
// characters.
std::string tooWideText(std::string_view label, std::string_view typed, std::string_view storedAs, int width,
                        bool number);

// The controls of a form: a label and an edit per field, then "&OK" and "Ab&bruch".
std::vector<gui::ControlSpec> editControls(std::span<const EditField> fields);
// The dialog of such controls, as high as its rows need.
gui::DialogSpec formSpec(const char* name, const char* caption,
                         const std::vector<gui::ControlSpec>& controls);

// A form of labelled edits: its fields, its controls and the dialog they make. Each lives
// as long as the program, so that the command and its help's test read one description.
struct FieldForm {
    FieldForm(const char* name, const char* caption, std::span<const EditField> fields);
    FieldForm(const FieldForm&) = delete;
    FieldForm& operator=(const FieldForm&) = delete;

    std::span<const EditField> fields;
    std::vector<gui::ControlSpec> controls;
    gui::DialogSpec spec;
};

// The settings of a jumping and of a dressage competition's computation, and the
// international result export's discipline, event code and folder.
const FieldForm& jumpingSettingsForm();
const FieldForm& dressageSettingsForm();
const FieldForm& resultExportForm();

class EditForm : public gui::ResourceDialog {
public:
    // `fields`: those the controls were made of, for their numeric formats.
    EditForm(const gui::DialogSpec& spec, QWidget* owner, std::span<const EditField> fields = {});
    EditForm(const FieldForm& form, QWidget* owner) : EditForm(form.spec, owner, form.fields) {}
    void set(std::string_view name, std::string_view value);
    // The edit's text without leading and trailing blanks; a numeric field's once "&OK" took
    // it in its plain form ("72,5" -> "72.5").
    std::string get(std::string_view name) const;
    // The field's text is kept in a table's field `width` characters wide (`storedAs` names
    // it, "ANZSTECH in PR1.DBF"): "&OK" refuses a longer text, naming both. 0: no limit.
    void limitTo(std::string_view name, int width, std::string storedAs);
    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;

private:
    // Every numeric field shows a number of its format (then written plainly) and every J/N
    // field J, N or nothing; else the first that does not is named and has the focus.
    bool entriesTaken();

    std::vector<EditField> fields_;
    struct Limit {
        std::string field;
        int width;
        std::string storedAs;
    };
    std::vector<Limit> limits_;
};

// Show jumping: faults and time, rounds, jump-offs, special kind, times allowed, time
// faults and team, prefilled with what the competition was last computed with. A setting
// wider than the field of PR1 or PR that keeps it is refused, naming both. `settings` are
// those the run ranks by, `kept` what it keeps of them in PR1 and PR (setting_fields.h).
// False when the user cancels.
bool askJumpingSettings(QWidget* owner, dbs::DbServer& pr, dbs::DbServer& pr1,
                        results::CompetitionSettings& settings, std::vector<results::KeptSettings::Record>& kept);
// Judged by marks (dressage): the panel (ANZRI), the test (AUFGABE), its maximum points
// (MAXPKT1), freestyle (FEIKUER), the federation's percentage rule, the order (FZYN), the
// mark-based jump-off of one judge (STECHYN) and the team (MAEI, STREICH, MAEIMANN of PR),
// prefilled with what the competition was last computed with. A panel of other than 1 to 5
// judges, the percentage rule without maximum points, or a setting wider than its field is
// refused and asked again. False when the user cancels.
bool askDressageSettings(QWidget* owner, dbs::DbServer& pr, dbs::DbServer& pr1,
                         results::CompetitionSettings& settings, std::vector<results::KeptSettings::Record>& kept);

}  // namespace velm::tournament
