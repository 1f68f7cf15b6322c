#include "persons/participant_dialog.h"

#include <QPushButton>
#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "data/copy_fields.h"
#include "data/data_host.h"
#include "data/exam_presence.h"
#include "data/landdb.h"
#include "data/lock_retry.h"
#include "data/lookups.h"
#include "data/referenced_row.h"
#include "data/ve.h"
#include "data/table_access.h"
#include "data/tarchiv.h"
#include "data/text_helpers.h"
#include "persons/club_archive.h"
#include "persons/date_picker.h"
#include "persons/participant_archive.h"
#include "platform/dbserver/record_write.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/list_items.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/text.h"
#include "platform/gui/unstorable_text.h"
#include "platform/gui/view_only.h"
#include "platform/runtime/strings.h"
#include "toolkit/edit_binding.h"
#include "toolkit/choice_boxes.h"
#include "toolkit/field_fit.h"
#include "toolkit/held_record.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sle.h"
#include "toolkit/stored_dates.h"
#include "toolkit/table_access_boxes.h"
#include "toolkit/typing_limit.h"

namespace velm::persons {

namespace {

using gui::ControlKind;
namespace style = gui::style;

constexpr gui::FontSpec kNameFont{"MS Sans Serif", 8, true, false};
constexpr gui::FontSpec kPlainFont = gui::kSansSerifFont;
constexpr gui::FontSpec kGroupFont{"Microsoft Sans Serif", 8, true, false};
constexpr const char* kBirthDateLabel = "Geb.Datum";
// A club is referred to by its key and found again at its record by key and name.
constexpr data::ReferenceFields kClubFields{.key = "VSCHL", .name = "VNAME"};

// Group boxes and labels come first so that they lie below the controls they frame.
// clang-format off
const gui::ControlSpec kParticipantDialogControls[] = {
    {.id = 130, .kind = ControlKind::GroupBox, .caption = "Adresse", .x = 4, .y = 86, .width = 419, .height = 83,
     .font = kGroupFont},
    {.id = 129, .kind = ControlKind::GroupBox, .caption = "Kommunikation", .x = 5, .y = 172, .width = 280,
     .height = 64, .font = kGroupFont},
    {.id = 133, .kind = ControlKind::GroupBox, .caption = "Pferdename wenn gew\xFCnscht", .x = 288, .y = 172,
     .width = 148, .height = 31},
    {.id = 113, .kind = ControlKind::FixedText, .caption = "Vorname", .x = 9, .y = 16, .width = 58, .height = 12,
     .font = kNameFont},
    {.id = 126, .kind = ControlKind::FixedText, .caption = "Name", .x = 9, .y = 31, .width = 58, .height = 12,
     .font = kNameFont},
    {.id = 127, .kind = ControlKind::FixedText, .caption = "Adelszusatz", .x = 8, .y = 46, .width = 60,
     .height = 12, .font = kNameFont},
    {.id = 128, .kind = ControlKind::FixedText, .caption = "Akadem.Zusatz", .x = 7, .y = 63, .width = 62,
     .height = 12, .font = kNameFont},
    {.id = 117, .kind = ControlKind::FixedText, .caption = "ReiterPK wenn bekannt:", .x = 254, .y = 17,
     .width = 120, .height = 10, .font = kPlainFont},
    {.id = 123, .kind = ControlKind::FixedText, .caption = kBirthDateLabel, .x = 253, .y = 35, .width = 60,
     .height = 10, .font = kPlainFont},
    {.id = 135, .kind = ControlKind::FixedText, .caption = "Geb.Ort", .x = 254, .y = 50, .width = 34,
     .height = 10, .font = kPlainFont, .style = style::Hidden},
    {.id = 122, .kind = ControlKind::FixedText, .caption = "Sex", .x = 355, .y = 66, .width = 22, .height = 10,
     .font = kPlainFont},
    {.id = 119, .kind = ControlKind::FixedText, .caption = "Strasse", .x = 26, .y = 99, .width = 40,
     .height = 10, .font = kPlainFont},
    {.id = 137, .kind = ControlKind::FixedText, .caption = "Verein:", .x = 206, .y = 98, .width = 34,
     .height = 10, .font = kPlainFont},
    {.id = 131, .kind = ControlKind::FixedText, .caption = "Land", .x = 26, .y = 135, .width = 40, .height = 10},
    {.id = 118, .kind = ControlKind::FixedText, .caption = "Plz", .x = 172, .y = 135, .width = 20, .height = 10,
     .font = kPlainFont},
    {.id = 120, .kind = ControlKind::FixedText, .caption = "Ort", .x = 234, .y = 135, .width = 28, .height = 10,
     .font = kPlainFont},
    {.id = 121, .kind = ControlKind::FixedText, .caption = "Tel1:", .x = 7, .y = 193, .width = 40, .height = 10,
     .font = kPlainFont},
    {.id = 124, .kind = ControlKind::FixedText, .caption = "Mobil", .x = 158, .y = 193, .width = 36,
     .height = 10, .font = kPlainFont},
    {.id = 125, .kind = ControlKind::FixedText, .caption = "Mail", .x = 8, .y = 212, .width = 38, .height = 10,
     .font = kPlainFont},

    {.id = 100, .kind = ControlKind::Edit, .name = "VNAME", .x = 70, .y = 15, .width = 178, .height = 12,
     .font = kNameFont},
    {.id = 101, .kind = ControlKind::Edit, .name = "NNAME", .x = 70, .y = 30, .width = 178, .height = 13,
     .font = kNameFont},
    {.id = 102, .kind = ControlKind::Edit, .name = "ARISTO", .x = 70, .y = 46, .width = 178, .height = 12,
     .font = kNameFont},
    {.id = 103, .kind = ControlKind::Edit, .name = "AKADEMIKER", .x = 70, .y = 62, .width = 178, .height = 13,
     .font = kNameFont},
    {.id = 104, .kind = ControlKind::DatePicker, .name = "GEBURTSTAG", .x = 373, .y = 29, .width = 59,
     .height = 15},
    {.id = 105, .kind = ControlKind::Edit, .name = "STRA", .x = 70, .y = 98, .width = 124, .height = 12,
     .font = kPlainFont},
    {.id = 106, .kind = ControlKind::ComboBox, .name = "LAND", .x = 70, .y = 132, .width = 98, .height = 103,
     .style = style::DropDownList | style::Sorted},
    {.id = 107, .kind = ControlKind::Edit, .name = "PLZ", .x = 194, .y = 132, .width = 35, .height = 13,
     .font = kPlainFont},
    {.id = 108, .kind = ControlKind::Edit, .name = "ORT", .x = 265, .y = 133, .width = 153, .height = 12,
     .font = kPlainFont},
    {.id = 109, .kind = ControlKind::Edit, .name = "TELEFON1", .x = 49, .y = 191, .width = 100, .height = 12},
    {.id = 110, .kind = ControlKind::Edit, .name = "TELEFON2", .x = 197, .y = 192, .width = 82, .height = 12},
    {.id = 111, .kind = ControlKind::Edit, .name = "EMAIL", .x = 49, .y = 210, .width = 230, .height = 12},
    {.id = 112, .kind = ControlKind::Edit, .name = "RPNR", .x = 377, .y = 15, .width = 52, .height = 12},
    {.id = 114, .kind = ControlKind::ComboBox, .name = "SEX", .x = 380, .y = 64, .width = 52, .height = 35,
     .font = kPlainFont, .style = style::Sorted},
    {.id = 115, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 298,
     .y = 209, .width = 53, .height = 25, .style = style::HyperLabelTip,
     .description = "Daten speichern und Dialog beenden"},
    {.id = 116, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 360, .y = 209,
     .width = 54, .height = 25, .style = style::HyperLabelTip | style::Dismisses,
     .description = "Eintragungen verwerfen und Dialog beenden"},
    {.id = 132, .kind = ControlKind::Edit, .name = "PFERD", .x = 298, .y = 185, .width = 131, .height = 13,
     .style = style::Sunken},
    {.id = 134, .kind = ControlKind::Edit, .name = "GEBORT", .x = 290, .y = 48, .width = 142, .height = 12,
     .font = kNameFont, .style = style::Hidden},
    {.id = 136, .kind = ControlKind::PushButton, .name = "ARCHIV", .caption = "Archiv", .x = 5, .y = 238,
     .width = 53, .height = 13},
    {.id = 138, .kind = ControlKind::PushButton, .name = "VEREIN", .caption = "Verein", .x = 389, .y = 96,
     .width = 29, .height = 12},
    {.id = 139, .kind = ControlKind::ComboBox, .name = "VEREINNAME", .x = 242, .y = 96, .width = 140,
     .height = 72, .style = style::DropDownList | style::Sorted},
    {.id = 140, .kind = ControlKind::CheckBox, .name = "KEINVEREIN", .caption = "Keine Vereinsmitgliedschaft",
     .x = 242, .y = 115, .width = 187, .height = 11, .style = style::HyperLabelTip,
     .description = "Wenn der Teilnehmer keinem Verein angeh\xF6rt, setzen Sie diesen Schalter Der Text wird "
                    "automatisch beim Speichern gesetzt."},
};
// clang-format on

const gui::DialogSpec kParticipantDialogForm{.name = "VaReiter",
                            .caption = "Teilnehmerdaten",
                            .width = 447,
                            .height = 254,
                            .font = gui::kShellDlgFont,
                            .style = gui::dialog_style::Centred | gui::dialog_style::TabByNumbers |
                                     gui::dialog_style::EntryForm,
                            .controls = kParticipantDialogControls};

// The edits and the fields they show and store, with their typing limits.
struct EditField {
    std::string_view control;
    std::string_view field;
    int limit;
    bool keySchemeEdit;  // the toolkit's SLE; the horse name is a plain edit
    bool fromArchive;    // taken over from an archive person
};

constexpr EditField kEditFields[] = {
    {"VNAME", "VNAME", 60, true, true},    {"NNAME", "NNAME", 60, true, true},
    {"ARISTO", "ARISTO", 60, true, true},  {"AKADEMIKER", "ACADEMIC", 60, true, true},
    {"STRA", "STRASSE", 60, true, true},   {"PLZ", "PLZ", 10, true, true},
    {"ORT", "ORT", 60, true, true},        {"TELEFON1", "TELEFON", 60, true, true},
    {"TELEFON2", "MOBIL", 60, true, true}, {"EMAIL", "EMAIL", 70, true, true},
    {"RPNR", "RPNR", 7, true, true},       {"PFERD", "PFERD", 40, false, false},
    {"GEBORT", "GEBORT", 60, true, true},
};

constexpr std::string_view kLockedText =
    "Der Datensatz ist in Bearbeitung. Sie k\xF6nnen Ver\xE4nderungen nicht speichern";
constexpr std::string_view kShownOnlyText =
    "Das Formular zeigt den Teilnehmer nur an: Schlie\xDF" "en Sie es mit \x84" "Abbruch\x93 und \xF6" "ffnen Sie "
    "ihn erneut, sobald die andere Station ihn gespeichert oder geschlossen hat.";
constexpr std::string_view kArchiveLockedText =
    "Das Archiv konnte nicht aktualisert werden. Dieses hat f\xFCr die Veranstaltung keine Bedeutung. "
    "Bitte versuchen Sie es sp\xE4ter noch einmal";
constexpr std::string_view kArchiveNotUpdatedText =
    "Der Teilnehmer ist in der Pr\xFC" "fung gespeichert; das Archiv wurde nicht aktualisiert.";
constexpr std::string_view kHomeCountry = "Deutschland";
constexpr std::string_view kPersonNumberDigitsText =
    "Die TeilnehmerPK besteht aus 7 Ziffern - Erg\xE4nzen sie ggf mit f\xFChrenden Nullen - z.B 1234 -> 0001234";

// The person's fields by the labels the form gives them, in the form's order.
constexpr std::pair<std::string_view, std::string_view> kPersonLabels[] = {
    {"VNAME", "Vorname"},       {"NNAME", "Name"},         {"ARISTO", "Adelszusatz"},
    {"ACADEMIC", "Akadem.Zusatz"}, {"GEBURT", kBirthDateLabel}, {"GEBORT", "Geb.Ort"},
    {"STRASSE", "Strasse"},     {"LAND", "Land"},          {"PLZ", "Plz"},
    {"ORT", "Ort"},             {"TELEFON", "Tel1"},       {"MOBIL", "Mobil"},
    {"EMAIL", "Mail"},          {"RPNR", "ReiterPK"},      {"SEX", "Sex"},
    {"VEREIN", "Verein"},       {"VNUMMER", "Vereinsschl\xFCssel"},
};

std::string valueIn(const data::PersonValues& values, std::string_view field)
{
    const auto found = values.find(field);
    return found == values.end() ? std::string() : found->second;
}

// A value as the form shows it: a stored birth date as its day ("01.02.1990"); a text that
// reads as no date as it is stored.
std::string shownValue(std::string_view field, const std::string& stored)
{
    if (field != "GEBURT")
        return stored;
    const rt::Date date = data::TEXTZUDATUM(stored);
    return date.empty() ? stored : date.toText();
}

// The fields in which two sets of a person's values differ.
std::set<std::string_view> fieldsDiffering(const data::PersonValues& one, const data::PersonValues& other)
{
    std::set<std::string_view> fields;
    for (const auto& [field, label] : kPersonLabels)
        if (valueIn(one, field) != valueIn(other, field))
            fields.insert(field);
    return fields;
}

// One line for each of those fields: its label, the archive's value and the participant's.
std::string personDifferences(const data::PersonValues& archive, const data::PersonValues& participant)
{
    std::string lines;
    for (const auto& [field, label] : kPersonLabels) {
        const std::string stored = valueIn(archive, field);
        const std::string here = valueIn(participant, field);
        if (stored != here)
            lines += std::string(label) + ": Archiv \x84" + shownValue(field, stored) + "\x93, hier \x84" +
                     shownValue(field, here) + "\x93\r\n";
    }
    return lines;
}

// The values the lines above quote, each with the code page of the table it was read from.
void holdValues(rt::HeldTexts& held, const data::PersonValues& values, rt::TextPage page)
{
    for (const auto& [field, label] : kPersonLabels)
        held.push_back({shownValue(field, valueIn(values, field)), page});
}

rt::HeldTexts heldDifferences(const data::PersonValues& archive, rt::TextPage archivePage,
                              const data::PersonValues& participant, rt::TextPage participantPage)
{
    rt::HeldTexts held;
    holdValues(held, archive, archivePage);
    holdValues(held, participant, participantPage);
    return held;
}

// The fields that are written together: the address (the archive takes it whole, so that no
// address is made of two saves' parts) and the club's name with its key.
constexpr std::string_view kFieldGroups[][4] = {
    {"STRASSE", "PLZ", "ORT", "LAND"},
    {"VEREIN", "VNUMMER"},
};

// `fields` with every field of a group one of them belongs to.
std::set<std::string_view> withGroups(std::set<std::string_view> fields)
{
    for (const auto& group : kFieldGroups) {
        const bool touched = std::any_of(std::begin(group), std::end(group),
                                         [&](std::string_view field) { return fields.contains(field); });
        if (touched)
            for (std::string_view field : group)
                if (!field.empty())
                    fields.insert(field);
    }
    return fields;
}

}  // namespace

// What the archive holds at a save otherwise than when the form was filled, against what the
// form holds now: `archive` now, `compared` as the form was filled (or last compared), the form
// now and the form as it was filled (formFilled_). A line names each field another save changed
// (the whole address where it changed a part of it) in which the form now shows something
// else, with the form's value; a field the user changed as well is named so ("hier geändert
// zu"), and "Ja" keeps it. The fields "Ja" takes are the others another save changed.
struct VAREITER::ChangedSinceFilled {
    std::string lines;
    std::vector<std::string> takes;
    rt::HeldTexts held;
};

VAREITER::ChangedSinceFilled VAREITER::changedSinceFilled(const data::PersonValues& archive, rt::TextPage archivePage,
                                                          const data::PersonValues& compared) const
{
    const data::PersonValues typed = formPersonValues();
    const std::set<std::string_view> elsewhere = withGroups(fieldsDiffering(archive, compared));
    const std::set<std::string_view> here = fieldsDiffering(typed, formFilled_);
    ChangedSinceFilled changed;
    for (const auto& [field, label] : kPersonLabels) {
        if (!elsewhere.contains(field))
            continue;
        const bool typedHere = here.contains(field);
        if (!typedHere)
            changed.takes.emplace_back(field);
        const std::string stored = shownValue(field, valueIn(archive, field));
        const std::string shown = shownValue(field, valueIn(typed, field));
        if (stored == shown)
            continue;
        changed.lines += std::string(label) + ": Archiv \x84" + stored + "\x93, hier " +
                         (typedHere ? "ge\xE4ndert zu \x84" : "\x84") + shown + "\x93\r\n";
        changed.held.push_back({stored, archivePage});
        changed.held.push_back({shown, OSRV->textPage()});
    }
    return changed;
}

namespace {

// The note of a dialog whose participant archive takes no writes (or cannot be read).
std::string archiveNotKeptText(std::string_view reason)
{
    return "Das Teilnehmerarchiv kann nicht fortgeschrieben werden:\r\n" + std::string(reason) +
           "\r\nDer Teilnehmer wird in der Pr\xFC" "fung gespeichert, aber nicht ins Archiv \xFC" "bernommen.";
}

// Whether the club box shows a club: an entry other than the request to choose one and the
// no-club entry, or a club kept as stored.
bool showsClub(const gui::ShownChoice& club)
{
    if (club.kind == gui::ShownChoice::Kind::Kept)
        return !club.value.empty();
    return club.kind == gui::ShownChoice::Kind::Entry && club.value != kClubPlaceholderKey &&
           rt::AllTrim(club.value) != kNoClubKey;
}

bool blank(std::string_view text)
{
    return rt::AllTrim(text).empty();
}

std::string fieldText(const data::TableServer& server, std::string_view field)
{
    return dbs::asText(server.FIELDGET(field));
}

}  // namespace

const gui::DialogSpec& VAREITER::form()
{
    return kParticipantDialogForm;
}

const gui::MethodTable<VAREITER>& VAREITER::methods()
{
    static const gui::MethodTable<VAREITER> table{
        {"SPEICHERN", &VAREITER::SPEICHERN},
        {"ABBRUCH", &VAREITER::ABBRUCH},
        {"ARCHIV", &VAREITER::ARCHIV},
        {"VEREIN", &VAREITER::VEREIN},
    };
    return table;
}

VAREITER::VAREITER(QWidget* owner, const data::DataHost& host)
    : ResourceDialog(kParticipantDialogForm, owner, gui::DialogMode::Modal), host_(host)
{
    for (const EditField& edit : kEditFields) {
        QLineEdit* bound = edit.keySchemeEdit
                               ? toolkit::bindEdit<toolkit::SLE>(controls(), edit.control, nullptr)
                               : control<QLineEdit>(edit.control);
        toolkit::limitTyping(bound, edit.limit);
    }
    // The person number is kept in capitals as it is typed. The text is the one the edit
    // holds now: the typing limit may already have undone the edit being told.
    auto* number = control<QLineEdit>("RPNR");
    connect(number, &QLineEdit::textEdited, number, [number] {
        const int cursor = number->cursorPosition();
        number->setText(number->text().toUpper());
        number->setCursorPosition(cursor);
    });
    allowEmptyDate(birthDate());
    setPickerDate(birthDate(), rt::today());
    connect(clubBox(), &QComboBox::activated, this, [this] { clubSelected(); });
    connect(noClubBox(), &QCheckBox::clicked, this, [this] { noClubClicked(); });
    setCaption("Teilnehmerdaten");
    POSTINIT();
}

VAREITER::~VAREITER() = default;

QComboBox* VAREITER::clubBox() const
{
    return control<QComboBox>("VEREINNAME");
}
QComboBox* VAREITER::countryBox() const
{
    return control<QComboBox>("LAND");
}
QComboBox* VAREITER::sexBox() const
{
    return control<QComboBox>("SEX");
}
QCheckBox* VAREITER::noClubBox() const
{
    return control<QCheckBox>("KEINVEREIN");
}
gui::DateField* VAREITER::birthDate() const
{
    return control<gui::DateField>("GEBURTSTAG");
}

void VAREITER::POSTINIT()
{
    ASEX.push_back({"Herr", "M"});
    ASEX.push_back({"Dame", "W"});
    fillChoices(sexBox(), ASEX);
    OSRV = std::make_unique<data::APR>(host_);
    READVEREIN();
    // The participant is saved into the exam's results table all the same; the archive that
    // cannot take the person is named now, not after the save, and once: not again at every
    // participant of a day's entry.
    archiveAccess_ = data::tableAccess<data::TARCHIV>(host_);
    if (!archiveAccess_.writable())
        if (const std::string text = archiveNotKeptText(archiveAccess_.reason); host_.firstNotice("VAREITER\n" + text))
            toolkit::INFOBOX(text);
}

void VAREITER::READVEREIN()
{
    AVEREIN = {{std::string(kClubPlaceholderText), std::string(kClubPlaceholderKey)}};
    clubNames_.clear();
    {
        data::APR results(host_);
        std::unordered_set<std::string> keys;
        dbs::DataServer::ReadRun run(results);
        for (results.GOTOP(); !results.eof(); results.SKIP()) {
            std::string key = results.VNUMMER();
            if (blank(key) || !keys.insert(rt::AllTrim(key)).second)
                continue;
            listClubName(key, dbs::sourcedText(results, "VEREIN"));
            AVEREIN.push_back({rt::AllTrim(results.VEREIN()), std::move(key), results.textPage()});
        }
    }
    std::vector<std::string> keys;
    for (const Choice& club : AVEREIN)
        keys.push_back(club.value);
    takeClubRows(keys);
    fillClubBox();
    clubBox()->setCurrentIndex(0);
}

void VAREITER::fillCountries()
{
    std::vector<Choice> countries;
    // The dialog only reads the countries: a table that can only be read serves, one that
    // cannot be read is named, and the list stays empty.
    auto opened = data::openForReading<data::LANDDB>(host_);
    if (!opened.readable()) {
        toolkit::announceTableAccess(opened.access, data::kChoiceStaysEmptyText);
    } else {
        data::LANDDB& table = *opened.server;
        dbs::DataServer::ReadRun run(table);
        for (table.GOTOP(); !table.eof(); table.SKIP())
            countries.push_back({rt::RTrim(table.LAND()), table.KURZ(), table.textPage()});
    }
    fillChoices(countryBox(), countries);
}

void VAREITER::selectCountry(std::string_view storedCode)
{
    // Codes compare without their blanks: "A" stored in a field of three finds "A   ". A code
    // the countries table lacks (or a blank) is shown and kept as it is stored.
    gui::showStoredValue(countryBox(), findChoiceValue(countryBox(), storedCode, true), storedCode);
}

void VAREITER::selectSex(std::string_view storedSex)
{
    gui::showStoredValue(sexBox(), findChoiceValue(sexBox(), storedSex), storedSex);
}

VAREITER& VAREITER::SETUP(std::uint32_t recordNumber)
{
    fillCountries();
    // What is typed goes into the results table: the fields take the letters its page holds.
    for (const EditField& edit : kEditFields)
        gui::setEditPage(control(edit.control), OSRV->textPage());
    if (recordNumber == 0) {
        LNEU = true;
        countryBox()->setCurrentIndex(findChoicePrefix(countryBox(), kHomeCountry));
        sexBox()->setCurrentIndex(0);
        formFilled_ = formPersonValues();
        return *this;
    }
    OSRV->GOTO(recordNumber);
    if (data::lockRecordForSave(*OSRV, recordNumber) || OSRV->recordDeleted()) {
        checkPresence();  // a participant deleted since the list was read is named gone there
    } else {
        // Named as the result window names it: the table, the participant, the way on.
        toolkit::RECORDHELD(*OSRV, kLockedText, kShownOnlyText);
        control("SPEICHERN")->hide();
        LBESETZT = true;
    }
    fillFromRecord();
    // A participant that cannot be saved is shown, not taken: nothing typed here could be stored.
    if (LBESETZT)
        gui::takeNoEntries(this);
    else
        compareWithArchive();
    formFilled_ = formPersonValues();
    return *this;
}

void VAREITER::compareWithArchive()
{
    // An archive that takes no save has nothing to compare (said when the dialog opened).
    if (CTID.empty() || !archiveAccess_.writable())
        return;
    data::TARCHIV archive(host_, data::OpenArgs::forReading());
    if (!archive.isOpen())
        return;
    archive.SETORDER(3);
    if (!archive.SEEK(dbs::FieldValue(CTID)))
        return;
    // The archive takes at the save what differs from what it holds now. Where it holds other
    // values than this exam (saved in another exam since, or an update of the archive that
    // failed), the user says which count: the archive's, shown in the form, or this exam's,
    // which the save then gives the archive. Neither goes over the other without a word.
    const data::PersonValues stored = data::personValues(archive);
    const std::string differences = personDifferences(stored, personShown_);
    const std::set<std::string_view> differing = fieldsDiffering(stored, personShown_);
    const std::vector<std::string> fields(differing.begin(), differing.end());
    const rt::HeldTexts held = heldDifferences(stored, archive.textPage(), personShown_, personShownFrom_.page);
    keepPersonShown(archive);
    if (!differences.empty() &&
        toolkit::FRAGEBOX(archiveDiffersQuestion(differences), kArchiveDiffersCaption, held))
        showPersonShown(fields);
}

std::uint32_t VAREITER::examRecordNumber() const
{
    return examRecord != 0 ? examRecord : data::GETPRSATZ(host_, CPRNUMMER);
}

void VAREITER::checkPresence()
{
    // The exam is only looked up: an exams table that can only be read answers as well.
    data::PRSTAMM exams(host_, data::OpenArgs::forReading());
    const data::Presence exam = data::examPresence(exams, examRecordNumber(), host_.CVANUMMER(), CPRNUMMER);
    if (exam == data::Presence::Present && data::participantPresence(*OSRV, CPRNUMMER) == data::Presence::Present)
        return;
    const data::Presence participant =
        exam == data::Presence::Present ? data::participantPresence(*OSRV, CPRNUMMER) : data::Presence::Present;
    examGone = exam == data::Presence::Gone;
    participantGone = participant == data::Presence::Gone;
    toolkit::STOPBOX(exam == data::Presence::Unreadable ? data::unreadableText(exams, "APRSTAMM.DBF")
                     : examGone                         ? std::string(data::kExamGoneText)
                     : participantGone                  ? std::string(data::kParticipantGoneText)
                                                        : data::unreadableText(*OSRV, OSRV->CNAME()));
    control("SPEICHERN")->hide();
    LBESETZT = true;
}

void VAREITER::fillFromRecord()
{
    CTID = rt::AllTrim(OSRV->TID());
    keepPersonShown(*OSRV);
    participantRead_ = data::takenFrom(personShown_, dbs::sourceOf(*OSRV));
    for (const EditField& edit : kEditFields)
        setControlText(edit.control, rt::AllTrim(fieldText(*OSRV, edit.field)), OSRV->textPage());
    showBirthDate(OSRV->GEBURT());
    const std::string club = rt::AllTrim(OSRV->VEREIN());
    if (!club.empty()) {
        if (rt::Upper(club) == rt::Upper(kNoClubName))
            noClubBox()->setChecked(true);
        // The club is found by its key, as the "Verein" button finds it: the box lists each
        // key once, under the first name met in the event, which need not be the name this
        // participant stored.
        // A club stored without a key that the list lacks is shown and kept by its name.
        const std::string key = rt::AllTrim(OSRV->VNUMMER());
        if (key.empty())
            gui::showStoredValue(clubBox(), gui::findComboItemText(clubBox(), club), club, OSRV->textPage());
        else
            takeClub(dbs::sourcedText(*OSRV, "VEREIN"), key);
        CVEREINNAME = club;
        CVNUMMER = key;
    }
    selectCountry(OSRV->LAND());
    selectSex(OSRV->SEX());
}

void VAREITER::showBirthDate(std::string_view stored)
{
    // A stored text that is no date this program reads is shown and kept, and said at once.
    toolkit::KeptDatesNotice notice;
    notice.add(toolkit::showStoredDate(*birthDate(), kBirthDateLabel, stored, rt::Date()));
    notice.show();
}

bool VAREITER::DATAOK()
{
    static constexpr std::pair<std::string_view, std::string_view> kRequired[] = {
        {"VNAME", "Der Vorname fehlt !"},
        {"NNAME", "Der Nachname fehlt !"},
        {"PLZ", "Die Postleitzahl fehlt !"},
        {"ORT", "Der Ort fehlt !"},
    };
    for (const auto& [name, message] : kRequired)
        if (blank(controlText(name)))
            return toolkit::refuseAt(control(name), message);
    if (!toolkit::savedChoice(sexBox(), "Sex"))
        return false;
    const rt::Date born = pickerDate(birthDate());
    if (!born.empty()) {
        const int age = rt::today().year() - born.year();
        if (age < 4 &&
            !toolkit::FRAGEBOX("Das Alter des Teilnehmers ist kleiner als 4 Jahre. Wollen Sie dieses "
                               "Geburtsdatum wirkklich verwenden ?",
                               "Teilnehmeralter:" + std::to_string(age))) {
            gui::focusControl(birthDate());
            return false;
        }
    }
    if (noClubBox()->isChecked()) {
        selectChoiceText(clubBox(), kNoClubName);
        return true;
    }
    // Without the tick the form must show a club: the request to choose one, or no club at
    // all (the tick taken back), is refused.
    if (const gui::ShownChoice club = gui::takeShownChoice(clubBox());
        club.kind == gui::ShownChoice::Kind::Blank ||
        (club.kind == gui::ShownChoice::Kind::Entry && club.value == kClubPlaceholderKey))
        return toolkit::refuseAt(clubBox(),
                                 "Wenn der Teilnehmer keinem Verein angeh\xF6rt w\xE4hlen Sie bitte 'keine "
                                 "Vereinsmitgliedschaft' als Verein aus.");
    return true;
}

bool VAREITER::IDOK()
{
    toolkit::BoxesAfterRelease boxes;  // no row is held: its refusal comes up on the return
    return IDOK(boxes);
}

bool VAREITER::IDOK(toolkit::BoxesAfterRelease& boxes)
{
    CRPNR = controlText("RPNR");
    if (!CTID.empty()) {
        data::APR scan(host_);
        dbs::DataServer::ReadRun run(scan);
        for (scan.GOTOP(); !scan.eof(); scan.SKIP()) {
            if (rt::AllTrim(scan.PRNUM()) != rt::AllTrim(CPRNUMMER) || rt::AllTrim(scan.TID()) != CTID)
                continue;
            // The edited record itself is no duplicate; any other record of the person is.
            if (LNEU || scan.RECNO() != OSRV->RECNO())
                return boxes.refuseAt(control("VNAME"),
                                      "Der Teilnehmer ist bereits in dieser Pr\xFC"
                                      "fung erfasst");
        }
    }
    if (blank(CRPNR))
        return true;
    if (CRPNR.size() != 7)
        return boxes.refuseAt(control("RPNR"),
                              "Die TeilnehmerPK muss 7-Stellen haben - Erg\xE4nzen sie ggf mit f\xFChrenden "
                              "Nullen - z.B 1234 -> 0001234");
    // A number typed here is seven digits, as the example above says: one with a letter is a
    // typing slip (a correction typed beside the refused entry, say), never a person number.
    // A number the participant's row or the archive person holds is kept as it is stored.
    if (rt::AllTrim(CRPNR) != valueIn(formFilled_, "RPNR") &&
        !std::all_of(CRPNR.begin(), CRPNR.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return boxes.refuseAt(control("RPNR"), kPersonNumberDigitsText);
    return PRUEFNAME(boxes, CRPNR);
}

bool VAREITER::PRUEFNAME(toolkit::BoxesAfterRelease& boxes, std::string_view personNumber)
{
    data::APR scan(host_);
    dbs::DataServer::ReadRun run(scan);
    for (scan.GOTOP(); !scan.eof(); scan.SKIP()) {
        if (rt::AllTrim(scan.PRNUM()) != rt::AllTrim(CPRNUMMER) || rt::RTrim(scan.RPNR()) != personNumber)
            continue;
        if (!LNEU && scan.RECNO() == OSRV->RECNO())
            continue;
        // An edit names the edited participant, a new one the participant holding the number.
        const data::APR& named = LNEU ? scan : *OSRV;
        const std::string name = rt::AllTrim(named.NNAME()) + "," + rt::AllTrim(named.VNAME());
        return boxes.refuseAt(control("RPNR"),
                              "Diese RP-Nummer ist bereits in dieser Pr\xFC"
                              "fung vergeben",
                              name, {{name, named.textPage()}});
    }
    return true;
}

bool VAREITER::givesNumberOrPerson() const
{
    // The edited record is held by this dialog: what it stores is what it read.
    return !LNEU && (rt::AllTrim(OSRV->TID()) != CTID || rt::AllTrim(OSRV->RPNR()) != rt::AllTrim(controlText("RPNR")));
}

std::string VAREITER::newPersonId() const
{
    // The archive is only searched: one that can only be read still keeps its identifiers.
    data::TARCHIV archive(host_, data::OpenArgs::forReading());
    archive.SETORDER(3);
    return data::MAKEUNIQUEID(0, [&archive](std::string_view id) {
        return archive.isOpen() && archive.SEEK(dbs::FieldValue(std::string(id)));
    });
}

std::string archiveDiffersQuestion(std::string_view differences)
{
    return "Das Teilnehmerarchiv f\xFChrt f\xFCr diese Person andere Angaben als diese Pr\xFC" "fung (in einer "
           "anderen Pr\xFC" "fung gespeichert, oder das Archiv wurde damals nicht aktualisiert):\r\n" +
           std::string(differences) +
           "Sollen die Angaben des Archivs \xFC" "bernommen werden?\r\n"
           "Ja: das Formular zeigt diese Angaben des Archivs. Nein: es zeigt die Angaben dieser Pr\xFC" "fung, und "
           "Speichern \xFC" "bernimmt sie ins Archiv.";
}

std::string archiveChangedQuestion(std::string_view differences)
{
    return "Das Teilnehmerarchiv f\xFChrt f\xFCr diese Person inzwischen andere Angaben, als dieses Formular "
           "zeigte, als es gef\xFCllt wurde (an einer anderen Station oder in einer anderen Pr\xFC" "fung "
           "gespeichert):\r\n" +
           std::string(differences) +
           "Sollen diese Angaben des Archivs \xFC" "bernommen werden?\r\n"
           "Ja: das Formular zeigt diese Angaben des Archivs; ein Feld, das Sie hier ge\xE4ndert haben (\x84hier "
           "ge\xE4ndert zu\x93), und alle anderen Felder behalten Ihre Eingaben. Es wurde nichts gespeichert: "
           "pr\xFC" "fen Sie die Angaben und speichern Sie erneut. Nein: Speichern \xFC" "bernimmt die Angaben dieses "
           "Formulars, wie sie jetzt sind, ins Archiv.";
}

std::string clubGoneText(std::string_view name)
{
    return "Den Verein \x84" + rt::AllTrim(name) +
           "\x93 gibt es nicht mehr: er wurde inzwischen an einer anderen Station gel\xF6scht.\r\n"
           "W\xE4hlen Sie den Verein neu.";
}

std::string clubDeletedFromArchiveText(std::string_view name, std::string_view key)
{
    return data::deletedFromArchiveText({"Verein", "Vereinsarchiv", "\x84Verein\x93", "dem Schl\xFCssel"}, name, key);
}

std::string clubKeyChangedText(std::string_view name, std::string_view key, std::string_view keyNow)
{
    return "Der Verein \x84" + rt::AllTrim(name) + "\x93 hat inzwischen an einer anderen Station einen neuen "
           "Schl\xFCssel erhalten: " + rt::AllTrim(keyNow) + " (bisher " + rt::AllTrim(key) + "). " +
           std::string(data::kNothingSavedText) +
           "\r\nW\xE4hlen Sie den Verein mit \x84Verein\x93 neu aus dem Vereinsarchiv.";
}

std::string clubInUseText(std::string_view name)
{
    return "Der Verein \x84" + rt::AllTrim(name) +
           "\x93 ist gerade an einer anderen Station gesperrt: er wird dort im Vereinsarchiv bearbeitet "
           "(sein Schl\xFCssel kann sich dabei \xE4ndern), oder ein Teilnehmer dieses Vereins wird dort "
           "eben gespeichert. " +
           std::string(data::kNothingSavedText) + "\r\nSpeichern Sie erneut, sobald er dort gespeichert ist.";
}

bool VAREITER::holdClub(toolkit::BoxesAfterRelease& boxes, std::optional<data::VE>& clubs,
                        std::optional<data::ReferenceHold>& hold, dbs::SavePatience& patience)
{
    if (noClubBox()->isChecked())
        return true;
    const gui::ShownChoice club = gui::takeShownChoice(clubBox());
    const std::string key = rt::AllTrim(club.value);
    if (club.kind != gui::ShownChoice::Kind::Entry || key.empty() || key == kNoClubKey)
        return true;
    // The club's row is locked while the participant is written, so that no station changes
    // its key or deletes it in between; a clubs table that takes no writes is only read, and
    // one that cannot be read has no row to look at.
    clubs.emplace(host_);
    if (!clubs->isOpen())
        clubs.emplace(host_, data::OpenArgs::forReading());
    const auto taken = clubRows_.find(key);
    const data::ReferenceTaken row =
        taken != clubRows_.end() ? taken->second.taken(key) : data::ReferenceTaken{.key = key};
    (void)patience.spending([&](std::chrono::milliseconds left) {
        hold.emplace(*clubs, kClubFields, row, toolkit::lockWaitDialog(this), left);
        return hold->found() != data::ReferenceFound::Locked;
    });
    const bool fromArchive = clubsFromArchive_.contains(key);
    if (hold->stores() || hold->found() == data::ReferenceFound::Unreadable)
        return true;
    const std::string name = listedClubName(key, club.text);
    // Taken from the archive in this dialog, the club was deleted while it showed it; one of
    // the event's list may have been deleted from the archive long before.
    std::string text;
    switch (hold->found()) {
    case data::ReferenceFound::KeyChanged: text = clubKeyChangedText(name, key, hold->keyNow()); break;
    case data::ReferenceFound::Locked: text = clubInUseText(name); break;
    default: text = fromArchive ? clubGoneText(name) : clubDeletedFromArchiveText(name, key); break;
    }
    hold.reset();
    // The name is the one the box lists the club under, with the letters of the table it was
    // read from: the clubs table's (the club archive's, or its row of a club of the event's
    // list), else the results table's.
    const auto listed = clubNames_.find(key);
    const rt::TextPage page = listed != clubNames_.end() ? dbs::shownPage(listed->second) : OSRV->textPage();
    return boxes.refuseAt(clubBox(), text, std::nullopt, {{name, page}, {key, page}});
}

void VAREITER::SPEICHERN()
{
    if (!DATAOK())
        return;
    if (LBESETZT) {
        endDialog(0);
        return;
    }
    if (!IDOK())
        return;
    for (const EditField& edit : kEditFields) {
        if (!toolkit::fitsField(*OSRV, edit.field, controlText(edit.control))) {
            gui::focusControl(control(edit.control));
            return;
        }
    }
    for (;;) {
        ArchiveChange change;
        std::uint32_t stored = 0;
        const SaveEnd end = saveHolding(change, stored);
        if (end == SaveEnd::Stored) {
            endDialog(static_cast<int>(stored));
            return;
        }
        if (end == SaveEnd::ExamGone) {
            endDialog(0);
            return;
        }
        if (end != SaveEnd::ArchiveChanged || askArchiveChanged(change))
            return;
        // This form's values count: the save is made anew, every row taken and read again,
        // with the archive's values now as the ones compared, so that the archive gets every
        // field the form holds otherwise, the form's values whole.
    }
}

bool VAREITER::askArchiveChanged(const ArchiveChange& change)
{
    // Asked with no row held: another station saving this club, exam or person meanwhile
    // waits for no answer.
    if (!toolkit::FRAGEBOX(archiveChangedQuestion(change.differences), kArchiveDiffersCaption, change.held))
        return false;
    // "Ja" takes the values another save changed, as the archive held them when it was asked
    // (the values compared from now on), into the fields the user left as filled; a field the
    // user changed keeps what was typed, and so does every other field; the next save gives
    // them to the archive. Changed again since, the archive is asked about again then.
    showPersonShown(change.fields);
    const data::PersonValues shown = formPersonValues();
    for (const std::string& field : change.fields)
        formFilled_.insert_or_assign(field, valueIn(shown, field));
    return true;
}

VAREITER::SaveEnd VAREITER::saveHolding(ArchiveChange& change, std::uint32_t& stored)
{
    // Declared before the rows it holds, so that its boxes come up once they are let go: no
    // station saving a rider of this club, or this exam's participants, waits for a box here.
    toolkit::BoxesAfterRelease boxes;
    // One save, one patience: the club, the exam and the archive person another station holds
    // are waited for together no longer than one lock would be.
    data::SavePatience patience;
    // The club the participant names is held in its table until the participant is written.
    std::optional<data::VE> clubs;
    std::optional<data::ReferenceHold> clubHold;
    if (!holdClub(boxes, clubs, clubHold, patience))
        return SaveEnd::Refused;
    // A new participant is added while the exam's record is held, so that no station
    // deletes the exam in between; an exam found deleted ends the dialog. An edit that gives
    // the participant a person number or a person he did not have holds the exam too: every
    // station gives a number or a person in this exam only while it holds the exam, so the
    // checks below stay true until the write.
    data::PRSTAMM exams(host_);
    std::optional<data::ExamHold> hold;
    if (LNEU || givesNumberOrPerson()) {
        (void)patience.spending([&](std::chrono::milliseconds left) {
            hold.emplace(exams, examRecordNumber(), host_.CVANUMMER(), CPRNUMMER, toolkit::lockWaitDialog(this), left);
            return hold->held();
        });
        if (!hold->held()) {
            boxes.stop(hold->refusal());
            if (hold->gone()) {
                examGone = true;
                return SaveEnd::ExamGone;
            }
            return SaveEnd::Refused;
        }
    }
    // The person and the person number are looked for again under the locks of the write, at
    // every try of the save (after the archive's question too): another station may have
    // added the same person, or given the number, since the first look (while this save
    // waited for the exam, or the user answered, say).
    if (!IDOK(boxes))
        return SaveEnd::Refused;
    // A participant without a person identifier (new, or stored without one) gets a new
    // one, and with it an archive record of its own.
    if (CTID.empty())
        CTID = newPersonId();
    // The archive person is held before anything is written: the participant and his archive
    // person are stored together or not at all.
    std::optional<data::TARCHIV> archive;
    ArchiveHold archiveHold = ArchiveHold::None;
    if (archiveAccess_.writable()) {
        archive.emplace(host_);
        archiveHold = holdArchivePerson(*archive, patience, change);
        if (archiveHold == ArchiveHold::Changed)
            return SaveEnd::ArchiveChanged;
    }
    // Why the archive person is not held: said below the note, naming him as his table does.
    const std::optional<rt::Error> archiveRefusal =
        archiveHold == ArchiveHold::Refused ? std::optional(archive->failure()) : std::nullopt;
    const auto letArchiveGo = [&] {
        if (archiveHold == ArchiveHold::Held || archiveHold == ArchiveHold::New)
            (void)archive->UNLOCK();  // nothing was written under these locks
    };
    // The append locks the new record and keeps it out of the file until the commit below
    // writes it with its fields: no station, and no start after a crash here, ever meets
    // the blank record. (A further lock now would write it out blank.)
    if (LNEU && !OSRV->APPEND()) {
        boxes.failure(OSRV->failure());
        letArchiveGo();
        return SaveEnd::Refused;
    }
    const std::uint32_t saved = OSRV->RECNO();
    const bool idWritten = rt::AllTrim(OSRV->TID()) == CTID || OSRV->TID(CTID);
    // The club's name as its row holds it, read under the row's lock: a club renamed at
    // another station is stored under its name now.
    if (const gui::ShownChoice club = gui::takeShownChoice(clubBox());
        club.kind == gui::ShownChoice::Kind::Entry && clubHold &&
        clubHold->found() == data::ReferenceFound::There && clubHold->name())
        listClubName(club.value, *clubHold->name());
    std::tie(CVEREINNAME, CVNUMMER) = shownClub();
    // Every field of both records is written before either goes to disk: the first refusal,
    // in the participant or in the archive person, leaves both tables as they were.
    const bool participantFilled = idWritten && writeParticipant();
    bool archiveAppended = false;
    const bool archiveFilled =
        !participantFilled || archiveHold == ArchiveHold::None || archiveHold == ArchiveHold::Refused ||
        writeArchivePerson(*archive, archiveHold == ArchiveHold::Held, archiveAppended);
    if (!participantFilled || !archiveFilled || !OSRV->COMMIT() || !OSRV->UNLOCK(saved)) {
        // The failed change is thrown away, so that no later write brings it back, and a
        // new participant the file already holds is marked deleted; the archive person stays
        // as stored, a new one goes.
        const bool archiveRefused = participantFilled && !archiveFilled;
        rt::Error failure = archiveRefused ? archive->failure() : OSRV->failure();
        // The form stays open for the entry to be mended. A participant already stored keeps
        // his record's lock meanwhile, as while the form was open, so that no other station
        // changes him between this refusal and the next save, which would write over it.
        rt::Error reported = LNEU ? dbs::abandonRecord(*OSRV, failure, saved, true)
                                  : dbs::discardAfterFailure(*OSRV, failure);
        if (archiveHold == ArchiveHold::Held || archiveHold == ArchiveHold::New)
            reported = dbs::abandonRecord(*archive, reported, 0, archiveAppended);
        if (reported.message.find(data::kNothingSavedText) == std::string::npos)
            reported.message += "\r\n" + std::string(data::kNothingSavedText);
        boxes.failure(reported);
        return SaveEnd::Refused;
    }
    if (archiveHold == ArchiveHold::Held || archiveHold == ArchiveHold::New) {
        // The participant is stored; an archive that refuses its part now is named with what
        // it means, and the archive person stays as stored, a new one goes.
        if (!archive->COMMIT() || !archive->UNLOCK()) {
            rt::Error reported = dbs::abandonRecord(*archive, archive->failure(), 0, archiveAppended);
            reported.message += "\r\n" + std::string(kArchiveNotUpdatedText);
            boxes.failure(reported);
        }
    } else if (archiveRefusal) {
        boxes.stop(toolkit::recordHeldRefusal(*archiveRefusal, kArchiveLockedText, {}));
    }
    stored = saved;
    return SaveEnd::Stored;
}

std::pair<std::string, std::string> VAREITER::shownClub() const
{
    // A club the clubs table lacks keeps the name the box lists it with, as its table holds it.
    const gui::ShownChoice club = gui::takeShownChoice(clubBox());
    if (club.kind == gui::ShownChoice::Kind::Entry)
        return {listedClubName(club.value, club.text), club.value};
    if (club.kind == gui::ShownChoice::Kind::Kept && !club.value.empty())
        return {club.value, {}};  // stored without a key, and kept so
    return {std::string(kNoClubName), std::string(kNoClubKey)};
}

data::PersonValues VAREITER::formPersonValues() const
{
    // As personValues reads them from a row the save would write: trimmed, the birth date and
    // the country as stored.
    data::PersonValues values;
    for (const EditField& edit : kEditFields)
        if (edit.fromArchive)
            values.emplace(edit.field, rt::AllTrim(controlText(edit.control)));
    values.emplace("GEBURT", rt::AllTrim(toolkit::storedDateText(*birthDate(), pickerDate(birthDate()))));
    values.emplace("LAND", rt::AllTrim(savedCountry()));
    values.emplace("SEX", rt::AllTrim(gui::takeShownChoice(sexBox()).value));
    const auto [club, key] = noClubBox()->isChecked() ? std::pair(std::string(kNoClubName), std::string(kNoClubKey))
                                                      : shownClub();
    values.emplace("VEREIN", rt::AllTrim(club));
    values.emplace("VNUMMER", rt::AllTrim(key));
    return values;
}

bool VAREITER::writeParticipant()
{
    if (!OSRV->VANUM(host_.CVANUMMER()) || !OSRV->PRNUM(CPRNUMMER) || !OSRV->ID(CID))
        return false;
    // A value the form shows as the person's row held it (taken from the archive into a new
    // participant, say) keeps the letters that row holds, also another program's letter
    // Windows-1252 lacks; a typed one is refused a letter the results table cannot store. A field
    // reads by the page of the table whose text it shows, so such a letter typed there is kept.
    for (const EditField& edit : kEditFields)
        if (!data::putFormText(*OSRV, OSRV->FIELDPOS(edit.field), controlText(edit.control), shownText(edit.field),
                               gui::editPage(control(edit.control)), gui::fieldName(control(edit.control))))
            return false;
    if (!OSRV->GEBURT(toolkit::storedDateText(*birthDate(), pickerDate(birthDate()))))
        return false;
    // The club's name as read from the table that lists it keeps its letters too.
    const dbs::SourcedText club = savedClubName();
    return data::putFormText(*OSRV, OSRV->FIELDPOS("VEREIN"), club.text, club) && OSRV->VNUMMER(CVNUMMER) &&
           OSRV->LAND(savedCountry()) &&
           OSRV->SEX(gui::takeShownChoice(sexBox()).value);
}

dbs::SourcedText VAREITER::savedClubName() const
{
    const auto listed = clubNames_.find(rt::AllTrim(CVNUMMER));
    if (listed != clubNames_.end() && rt::AllTrim(listed->second.text) == rt::AllTrim(CVEREINNAME))
        return {CVEREINNAME, listed->second.from};
    return {CVEREINNAME};
}

data::TakenTexts VAREITER::archiveCopies() const
{
    data::TakenTexts copies = participantRead_;
    if (const dbs::SourcedText club = savedClubName(); club.from)
        copies.insert_or_assign("VEREIN", club);
    return copies;
}

void VAREITER::keepPersonShown(const dbs::DbServer& row)
{
    personShown_ = data::personValues(row);
    personShownFrom_ = dbs::sourceOf(row);
}

dbs::SourcedText VAREITER::shownText(std::string_view field) const
{
    const auto shown = personShown_.find(field);
    if (shown == personShown_.end())
        return {};
    dbs::TextSource from = personShownFrom_;
    from.field = std::string(field);
    return {shown->second, std::move(from)};
}

std::string VAREITER::savedCountry() const
{
    const gui::ShownChoice country = gui::takeShownChoice(countryBox());
    return country.kind == gui::ShownChoice::Kind::Blank ? std::string("D-") : country.value;
}

VAREITER::ArchiveHold VAREITER::holdArchivePerson(data::TARCHIV& archive, dbs::SavePatience& patience,
                                                  ArchiveChange& change)
{
    archive.SETORDER(3);
    for (;;) {
        archive.GOTOP();
        if (!archive.SEEK(dbs::FieldValue(CTID))) {
            // A person the archive lacks is looked up again under the table lock, so that no
            // other station (a save, a start) appends the same person between the look-up and
            // the append.
            if (!patience.lockTable(archive))
                return ArchiveHold::Refused;
            archive.GOTOP();
            if (!archive.SEEK(dbs::FieldValue(CTID)))
                return ArchiveHold::New;  // the table lock stays for the append
            if (!archive.UNLOCK())  // nothing was written: only the table lock goes
                return ArchiveHold::Refused;
        }
        const std::uint32_t person = archive.RECNO();
        if (!patience.lockRecord(archive, person)) {
            if (archive.recordDeleted())
                continue;  // deleted meanwhile: the person is taken anew
            return ArchiveHold::Refused;
        }
        // Under the row's lock: what the archive holds now against what the form was filled
        // from. Unchanged, the save gives it what it changed; changed since (in another exam,
        // at this station or another), the user is told what it holds now against what the
        // form holds now, and chooses, as when the form opened, once the save has let every row
        // go. A change the form holds already (the same value typed here) asks nothing.
        const data::PersonValues stored = data::personValues(archive);
        if (stored == personShown_)
            return ArchiveHold::Held;
        ChangedSinceFilled changed = changedSinceFilled(stored, archive.textPage(), personShown_);
        // The values compared from now on: the save gives the archive every field the form
        // holds otherwise (answered with No, every one; with Ja, those the user typed).
        keepPersonShown(archive);
        if (changed.lines.empty())
            return ArchiveHold::Held;
        (void)archive.UNLOCK();  // nothing was written: no lock is held while the user answers
        change.differences = std::move(changed.lines);
        change.fields = std::move(changed.takes);
        change.held = std::move(changed.held);
        return ArchiveHold::Changed;
    }
}

bool VAREITER::writeArchivePerson(data::TARCHIV& archive, bool held, bool& appended)
{
    // A person the archive holds takes what this save changed; a new archive person takes the
    // whole row. A country left blank is not put over a country the archive holds.
    const gui::ShownChoice shownCountry = gui::takeShownChoice(countryBox());
    const data::CountryWrite country =
        shownCountry.kind == gui::ShownChoice::Kind::Blank || rt::AllTrim(shownCountry.value).empty()
            ? data::CountryWrite::KeepStored
            : data::CountryWrite::AsSaved;
    if (held) {
        data::FormFieldNames names;
        for (const EditField& edit : kEditFields)
            names.emplace(edit.field, gui::fieldName(control(edit.control)));
        if (!data::putChangedPersonFields(*OSRV, personShown_, archive, country, archiveCopies(),
                                          OSRV->textPage(), names))
            return false;
    } else {
        appended = archive.APPEND(false);
        if (!appended || !data::COPYFIELDS(*OSRV, archive))
            return false;
    }
    // The search name comes from the letters the archive holds, also another program's letter
    // Windows-1252 lacks, which the form leaves as it is stored.
    const rt::TextPage page = archive.textPage();
    return archive.ID(CTID) &&
           archive.SUCHNAME(data::searchNameOfTableText(rt::AllTrim(archive.NNAME()), page) +
                            data::searchNameOfTableText(rt::AllTrim(archive.VNAME()), page));
}

void VAREITER::ABBRUCH()
{
    endDialog(0);
}

void VAREITER::ARCHIV()
{
    dbs::ListedRecord chosen;
    {
        AARCHIV archive(this, host_);
        archive.SETUP();
        if (archive.showModal() > 0)
            chosen = archive.chosen();
    }
    if (!chosen.empty())
        READARCHIV(chosen);
}

void VAREITER::VEREIN()
{
    // Kept open from before the choice on, the clubs table is packed by no station until the
    // save: the record chosen holds the club whatever another station changes in it.
    const bool kept = keptClubs() != nullptr;
    ARCHIVVEREIN clubs(this, host_);
    clubs.SHOWAUSWAHL();
    if (clubs.showModal() > 0) {
        clubRows_.insert_or_assign(rt::AllTrim(clubs.CVSCHL),
                                   data::RowTaken{clubs.NRECNO, rt::AllTrim(clubs.CVNAME), kept});
        clubsFromArchive_.insert(rt::AllTrim(clubs.CVSCHL));
        takeClub({clubs.CVNAME, clubs.nameSource}, clubs.CVSCHL);
        // A club chosen takes the place of "Keine Vereinsmitgliedschaft".
        noClubBox()->setChecked(rt::AllTrim(clubs.CVNAME) == kNoClubName);
        clubBeforeNoClub_ = {};
    }
}

void VAREITER::READARCHIV(const dbs::ListedRecord& person)
{
    // The chosen person is only read: an archive that can only be read hands it over as well.
    // The archive has let its table go: the person is found again by the identifier.
    data::TARCHIV archive(host_, data::OpenArgs::forReading());
    if (dbs::findListed(archive, person, data::TARCHIV::entryKey()) == 0) {
        if (!person.empty() && archive.isOpen())
            toolkit::STOPBOX(kArchivePersonGoneText);
    } else {
        CTID = rt::AllTrim(archive.ID());
        keepPersonShown(archive);
        showPersonShown();
        formFilled_ = formPersonValues();
    }
    archive.CLOSE();
}

void VAREITER::showPersonShown()
{
    std::vector<std::string> every;
    for (const auto& [field, label] : kPersonLabels)
        every.emplace_back(field);
    showPersonShown(every);
}

void VAREITER::showPersonShown(const std::vector<std::string>& fields)
{
    const auto takes = [&fields](std::string_view field) {
        return std::find(fields.begin(), fields.end(), field) != fields.end();
    };
    const rt::TextPage page = personShownFrom_.page;
    for (const EditField& edit : kEditFields)
        if (edit.fromArchive && takes(edit.field))
            setControlText(edit.control, valueIn(personShown_, edit.field), page);
    if (takes("GEBURT"))
        showBirthDate(valueIn(personShown_, "GEBURT"));
    if (takes("VEREIN") || takes("VNUMMER")) {
        const std::string club = valueIn(personShown_, "VEREIN");
        if (club.empty()) {
            // A person the archive keeps without a club leaves "Keine Vereinsmitgliedschaft"
            // as ticked; otherwise the form asks for a club.
            if (noClubBox()->isChecked())
                selectChoiceText(clubBox(), kNoClubName);
            else
                clubBox()->setCurrentIndex(0);
        } else {
            noClubBox()->setChecked(club == kNoClubName);
            clubBeforeNoClub_ = {};
            CVEREINNAME = club;
            CVNUMMER = valueIn(personShown_, "VNUMMER");
            refillClubs(shownText("VEREIN"), CVNUMMER);
        }
    }
    if (takes("LAND"))
        selectCountry(valueIn(personShown_, "LAND"));
    if (takes("SEX"))
        selectSex(valueIn(personShown_, "SEX"));
}

void VAREITER::takeClub(const dbs::SourcedText& name, std::string_view key)
{
    // The club is its key: one listed under that key shows the name given here (the club
    // archive's name now, or the participant's own), and the box always ends on the chosen key (not on a namesake with another key,
    // nor on no entry, which the save would store as "no club").
    CVEREINNAME = rt::AllTrim(name.text);
    CVNUMMER = std::string(key);
    for (Choice& club : AVEREIN)
        if (rt::AllTrim(club.value) == rt::AllTrim(CVNUMMER)) {
            club = {CVEREINNAME, club.value, dbs::shownPage(name)};
            listClubName(CVNUMMER, name);
        }
    refillClubs(name, CVNUMMER);
}

void VAREITER::listClubName(std::string_view key, const dbs::SourcedText& name)
{
    clubNames_.insert_or_assign(rt::AllTrim(key), name);
}

void VAREITER::takeClubRows(const std::vector<std::string>& keys)
{
    // The dialog only reads the clubs here; a table that cannot be read leaves the keys to be
    // looked for by themselves at the save, which names it.
    if (data::VE* clubs = keptClubs())
        data::addTakenRows(clubRows_, *clubs, kClubFields, keys);
}

data::VE* VAREITER::keptClubs()
{
    if (!keptClubs_) {
        auto clubs = data::openForReading<data::VE>(host_);
        if (!clubs.readable())
            return nullptr;
        keptClubs_ = std::move(clubs.server);
    }
    return keptClubs_.get();
}

std::optional<dbs::SourcedText> VAREITER::clubRowName(std::string_view key)
{
    const auto taken = clubRows_.find(rt::AllTrim(key));
    if (taken == clubRows_.end() || !keptClubs_)
        return std::nullopt;
    data::VE& clubs = *keptClubs_;
    if (!clubs.GOTO(taken->second.record) || !clubs.lastRead() || clubs.deleted() ||
        rt::AllTrim(clubs.VSCHL()) != rt::AllTrim(key))
        return std::nullopt;
    return dbs::sourcedText(clubs, "VNAME");
}

void VAREITER::fillClubBox()
{
    // Each key under its club's name now (a club renamed at another station since its
    // participants were saved shows its new name), and two clubs of one name each with its
    // key, so that the list tells them apart; the placeholder stays as it is.
    std::map<std::string, int, std::less<>> shown;
    for (Choice& club : AVEREIN) {
        if (club.value == kClubPlaceholderKey)
            continue;
        if (const auto name = clubRowName(club.value)) {
            club = {rt::AllTrim(name->text), club.value, dbs::shownPage(*name)};
            listClubName(club.value, *name);
        }
        ++shown[rt::Upper(rt::AllTrim(club.text))];
    }
    std::vector<Choice> entries = AVEREIN;
    for (Choice& club : entries)
        if (club.value != kClubPlaceholderKey && shown[rt::Upper(rt::AllTrim(club.text))] > 1)
            club.text = rt::AllTrim(club.text) + " (" + rt::AllTrim(club.value) + ")";
    fillChoices(clubBox(), entries);
}

std::string VAREITER::listedClubName(std::string_view key, std::string_view shown) const
{
    const auto listed = clubNames_.find(rt::AllTrim(key));
    return listed != clubNames_.end() ? rt::AllTrim(listed->second.text) : std::string(shown);
}

void VAREITER::refillClubs(const dbs::SourcedText& name, std::string_view selectKey)
{
    // Club keys compare without their blanks, so that a key stored in a wider field finds
    // the club listed already.
    bool listed = false;
    for (const Choice& club : AVEREIN)
        listed = listed || rt::AllTrim(club.value) == rt::AllTrim(selectKey);
    if (!listed) {
        listClubName(selectKey, name);
        takeClubRows({std::string(selectKey)});
        AVEREIN.push_back({rt::AllTrim(name.text), std::string(selectKey), dbs::shownPage(name)});
    }
    fillClubBox();
    const int index = findChoiceValue(clubBox(), selectKey, true);
    if (index >= 0)
        clubBox()->setCurrentIndex(index);
}

void VAREITER::clubSelected()
{
    if (clubBox()->currentIndex() < 0)
        return;
    const gui::ShownChoice club = gui::takeShownChoice(clubBox());
    noClubBox()->setChecked(listedClubName(club.value, rt::AllTrim(club.text)) == kNoClubName);
    clubBeforeNoClub_ = {};
}

void VAREITER::noClubClicked()
{
    if (!noClubBox()->isChecked()) {
        showClubBeforeNoClub();
        return;
    }
    if (const gui::ShownChoice shown = gui::takeShownChoice(clubBox()); showsClub(shown))
        clubBeforeNoClub_ = shown;
    selectChoiceText(clubBox(), kNoClubName);
}

void VAREITER::showClubBeforeNoClub()
{
    const gui::ShownChoice club = std::exchange(clubBeforeNoClub_, {});
    const int entry = club.kind == gui::ShownChoice::Kind::Entry ? findChoiceValue(clubBox(), club.value) : -1;
    if (entry >= 0)
        clubBox()->setCurrentIndex(entry);
    else if (club.kind == gui::ShownChoice::Kind::Kept)
        gui::showKeptValue(clubBox(), club.value, club.text);
    else
        clubBox()->setCurrentIndex(0);  // the request to choose a club
}

void VAREITER::dialogClosing()
{
    if (OSRV)
        OSRV->CLOSE();
    OSRV.reset();
    AVEREIN.clear();
    keptClubs_.reset();
}

}  // namespace velm::persons
