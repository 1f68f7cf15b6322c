#include "events/stammtab.h"

#include "data/landdb.h"
#include "data/lvb1.h"
#include "data/referenced_row.h"
#include "data/table_access.h"
#include "data/table_messages.h"
#include "data/taken_text.h"
#include "data/text_helpers.h"
#include "events/event_numbers.h"
#include "events/stammtab_fields.h"
#include "platform/dbserver/record_write.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/list_items.h"
#include "platform/gui/page_keys.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/choice_boxes.h"
#include "toolkit/field_fit.h"
#include "toolkit/ini_file.h"
#include "toolkit/list_controls.h"
#include "toolkit/message_boxes.h"
#include "toolkit/stored_dates.h"
#include "toolkit/table_access_boxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cctype>

namespace velm::events {
namespace {

using gui::ControlKind;

// clang-format off
const gui::ControlSpec kStammtabControls[] = {
    {.id = 100, .kind = ControlKind::TabControl, .name = "TABCONTROL1", .x = 14, .y = 6, .width = 480, .height = 250},
    {.id = 101, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 330, .y = 264,
     .width = 80, .height = 16},
    {.id = 102, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 414, .y = 264,
     .width = 80, .height = 16, .style = gui::style::Dismisses},
    {.id = 103, .kind = ControlKind::PushButton, .name = "VORLAGE", .caption = "Daten als Vorlage merken",
     .tooltip = "Alle Stammdaten als Vorlage speichern", .x = 14, .y = 264, .width = 110, .height = 16},
    {.id = 104, .kind = ControlKind::PushButton, .name = "READVORLAGE", .caption = "Vorlage \xFC" "bernehmen",
     .tooltip = "Alle Stammdaten mit einer gepseicherten Vorlage vorbesetzen", .x = 128, .y = 264, .width = 110,
     .height = 16},
};
// clang-format on

const gui::DialogSpec kStammtabForm{.name = "StammTab",
                            .caption = "Stammdaten der Veranstaltung",
                            .x = 10,
                            .y = 10,
                            .width = 508,
                            .height = 289,
                            .font = {"MS Shell Dlg", 8, false, false},
                            .controls = kStammtabControls};

constexpr std::string_view kGermany = "Deutschland";

rt::Date dateOf(const QDateEdit* picker)
{
    const QDate date = picker->date();
    return rt::Date::fromYmd(date.year(), date.month(), date.day()).value_or(rt::Date());
}

// The labels by which the notice of a stored text that is no date names the event's days.
std::string_view dateLabel(std::string_view field)
{
    return field == "BEGINN" ? "VA-Beginn" : "VA-Ende";
}

bool startsWithGermany(const QString& text)
{
    return text.startsWith(gui::toQt(kGermany), Qt::CaseInsensitive);
}

}  // namespace

long long federationKeyValue(std::string_view key)
{
    std::size_t at = key.find_first_not_of(' ');
    long long value = 0;
    for (;
         at != std::string_view::npos && at < key.size() && std::isdigit(static_cast<unsigned char>(key[at]));
         ++at)
        value = value * 10 + (key[at] - '0');
    return value;
}

STAMMTAB::STAMMTAB(QWidget* owner, const data::DataHost& host, std::filesystem::path iniFile)
    : ResourceDialog(kStammtabForm, owner, gui::DialogMode::Modal), host_(host), iniFile_(std::move(iniFile))
{
    auto* tabs = control<QTabWidget>("TABCONTROL1");
    for (int number = 1; number <= 5; ++number) {
        pages_[number - 1] = new EventPage(number, host_, tabs);
        tabs->addTab(pages_[number - 1], gui::toQt(pageCaption(number)));
    }
    tabs->setCurrentIndex(0);
    gui::usePageKeys(*tabs);
    setCaption("Stammdaten der Veranstaltung");
}

const gui::MethodTable<STAMMTAB>& STAMMTAB::methods()
{
    static const gui::MethodTable<STAMMTAB> table{{"SPEICHERN", &STAMMTAB::SPEICHERN},
                                                  {"ABBRUCH", &STAMMTAB::ABBRUCH},
                                                  {"VORLAGE", &STAMMTAB::VORLAGE},
                                                  {"READVORLAGE", &STAMMTAB::READVORLAGE}};
    return table;
}

void STAMMTAB::SETVANUM(std::string_view number)
{
    page(1)->setText("ODCVANUM", number);
}

void STAMMTAB::fillCountries()
{
    // The dialog only reads the countries: a table that can only be read serves, one that
    // cannot be read is named, and the lists stay empty.
    auto countries = data::openForReading<data::LANDDB>(host_);
    if (!countries.readable())
        toolkit::announceTableAccess(countries.access, data::kChoiceStaysEmptyText);
    else
        for (countries.server->GOTOP(); !countries.server->eof(); countries.server->SKIP())
            ALAND.emplace_back(countries.server->LAND(), countries.server->KURZ());
    const rt::TextPage countriesPage = countries.readable() ? countries.server->textPage() : rt::TextPage();
    for (auto [pageNumber, name] : {std::pair{1, "ODCOLAND"}, std::pair{3, "ODCRLAND"}}) {
        QComboBox* box = page(pageNumber)->combo(name);
        for (const auto& [country, code] : ALAND)
            gui::addComboItem(box, country, gui::toQt(code), countriesPage);
        box->setCurrentIndex(-1);
    }
}

void STAMMTAB::selectCountry(int pageNumber, std::string_view control, std::string_view code, Unlisted unlisted)
{
    // The country table keeps its codes four characters wide, the event table three, and
    // the template none: a code matches whatever blanks follow it.
    QComboBox* box = page(pageNumber)->combo(control);
    const int row = toolkit::findCodeItem(box, code);
    if (row >= 0 || unlisted == Unlisted::Kept) {
        gui::showStoredValue(box, row, code);
        return;
    }
    box->setCurrentIndex(-1);
    for (int entry = 0; entry < box->count(); ++entry) {
        if (startsWithGermany(box->itemText(entry))) {
            box->setCurrentIndex(entry);
            return;
        }
    }
}

void STAMMTAB::selectSex(int pageNumber, std::string_view value, Unlisted unlisted)
{
    QComboBox* box = page(pageNumber)->combo("ODCSEX");
    const int found = toolkit::FINDCOMBOITEM(box, value);
    if (found == 0 && unlisted == Unlisted::StartEntry)
        box->setCurrentIndex(0);
    else
        gui::showStoredValue(box, found - 1, value);
}

void STAMMTAB::selectFederation(std::string_view key, std::string_view name)
{
    QComboBox* box = page(1)->combo("ODCLVBOX");
    gui::showStoredValue(box, toolkit::findCodeItem(box, key), name, OSRV ? OSRV->textPage() : rt::TextPage());
}

void STAMMTAB::pressTrainer(std::string_view letter)
{
    const char* button = letter == "A"   ? "OCCTRAINERA"
                         : letter == "B" ? "OCCTRAINERB"
                         : letter == "C" ? "OCCTRAINERC"
                                         : "OCCTRAINER0";
    page(5)->radio(button)->setChecked(true);
}

std::string STAMMTAB::trainerLetter() const
{
    if (page(5)->radio("OCCTRAINERA")->isChecked())
        return "A";
    if (page(5)->radio("OCCTRAINERB")->isChecked())
        return "B";
    if (page(5)->radio("OCCTRAINERC")->isChecked())
        return "C";
    return " ";
}

void STAMMTAB::SETUP(data::VASTAMM* server, bool locked, bool isNew, const data::TableAccess& access)
{
    LNEU = isNew;
    fillCountries();
    OSRV = server;
    // The text fields show the events table's letters and take those its page holds.
    for (const RecordField& entry : recordFields())
        if (entry.kind == FieldControl::Text && OSRV)
            gui::setEditPage(page(entry.page)->edit(entry.control), OSRV->textPage());
    if (isNew) {
        selectCountry(1, "ODCOLAND", "", Unlisted::StartEntry);
        selectCountry(3, "ODCRLAND", "", Unlisted::StartEntry);
        page(4)->combo("ODCSEX")->setCurrentIndex(0);
        page(5)->combo("ODCSEX")->setCurrentIndex(0);
        // "Unbekannt", as a new event stores it: one option is chosen, so that the arrow
        // keys choose among them.
        pressTrainer("");
        control<QPushButton>("READVORLAGE")->show();
        return;
    }
    control<QPushButton>("READVORLAGE")->hide();
    loadRecord();
    if (!locked) {
        if (access.writable())
            toolkit::INFOBOX(kNotLockedText);
        else
            toolkit::announceTableAccess(access);
        control<QPushButton>("SPEICHERN")->hide();
    }
}

void STAMMTAB::loadRecord()
{
    toolkit::KeptDatesNotice keptDates;
    for (const RecordField& entry : recordFields()) {
        const std::string stored = OSRV ? dbs::asText(OSRV->FIELDGET(entry.field)) : std::string();
        EventPage* target = page(entry.page);
        switch (entry.kind) {
        case FieldControl::Text: target->setText(entry.control, rt::AllTrim(stored)); break;
        case FieldControl::Date:
            // A blank day shows today; a text that is no date is shown and kept as stored.
            keptDates.add(
                toolkit::showStoredDate(*target->datePicker(entry.control), dateLabel(entry.field), stored, rt::today()));
            break;
        case FieldControl::FederationKey: target->setText(entry.control, rt::AllTrim(stored)); break;
        // The box shows the federation of the stored key, or the name the record stores
        // beside a key the federation table lacks.
        case FieldControl::FederationName:
            selectFederation(OSRV ? dbs::asText(OSRV->FIELDGET("LVBNUM")) : std::string(), stored);
            break;
        case FieldControl::Country: selectCountry(entry.page, entry.control, stored, Unlisted::Kept); break;
        case FieldControl::Sex: selectSex(entry.page, stored, Unlisted::Kept); break;
        case FieldControl::Trainer: pressTrainer(stored); break;
        }
    }
    keptDates.show();
}

std::string STAMMTAB::fieldValue(int pageNumber, std::string_view control, std::string_view field,
                                 int kindValue) const
{
    const auto kind = static_cast<FieldControl>(kindValue);
    EventPage* source = page(pageNumber);
    switch (kind) {
    case FieldControl::Text:
    case FieldControl::FederationKey: return source->text(control);
    case FieldControl::Date: {
        const gui::DateField* picker = source->datePicker(control);
        return toolkit::storedDateText(*picker, dateOf(picker));
    }
    // A federation is stored by the text its entry shows; the others by their entry's value.
    case FieldControl::FederationName: {
        const gui::ShownChoice shown = gui::takeShownChoice(source->combo(control));
        return shown.kind == gui::ShownChoice::Kind::Entry ? shown.text : shown.value;
    }
    case FieldControl::Country:
    case FieldControl::Sex: return gui::takeShownChoice(source->combo(control)).value;
    case FieldControl::Trainer: return trainerLetter();
    }
    return {};
}

bool STAMMTAB::PRUEFEDATEN()
{
    EventPage* first = page(1);
    // Days kept as stored texts that are no dates have no order to check.
    const gui::DateField* begin = first->datePicker("ODCBEGINN");
    const gui::DateField* end = first->datePicker("ODCENDE");
    if (!begin->keptText() && !end->keptText() && dateOf(begin) > dateOf(end))
        return toolkit::refuseAt(first->datePicker("ODCBEGINN"), kDateOrderText);
    if (federationKeyValue(first->text("ODCLVBNUM")) == 0)
        return toolkit::refuseAt(first->combo("ODCLVBOX"), kNoFederationText);
    if (rt::AllTrim(first->text("ODCBTRNUM")).size() < 5)
        return toolkit::refuseAt(first->edit("ODCBTRNUM"), shortMemberNumberRefusal());
    return true;
}

bool STAMMTAB::SPEICHERNDATA()
{
    const std::string number = page(1)->text("ODCVANUM");
    if (number.size() != 10 && (number.empty() || number[0] != 'A'))
        return toolkit::refuseAt(page(1)->edit("ODCVANUM"), kWrongNumberText);
    if (!PRUEFEDATEN() || !OSRV || !textsFit() || !sexesChosen() || refuseGoneFederation())
        return false;
    // A stored event is written only under the lock taken for this dialog: without it another
    // station may hold the event or have changed it since, and the form is not written over it.
    if (!LNEU && !OSRV->isLocked(OSRV->RECNO())) {
        toolkit::STOPBOX(kNotLockedText);
        return false;
    }
    const bool appendedNow = LNEU;
    if (LNEU) {
        auto appended = appendEventRecord(*OSRV, number);
        if (!appended) {
            toolkit::STOPBOX(appended.failure());
            return false;
        }
        LNEU = false;
    }
    // The first field the table refuses ends the writing, so that its reason is what the
    // message says, and the cursor goes to its control.
    const RecordField* refused = nullptr;
    for (const RecordField& entry : recordFields()) {
        const std::string value =
            fieldValue(entry.page, entry.control, entry.field, static_cast<int>(entry.kind));
        // A text field reads by the events table's page: a letter of that page typed there is kept.
        const bool written =
            entry.kind == FieldControl::Text
                ? data::putFormText(*OSRV, OSRV->FIELDPOS(entry.field), value, {},
                                    gui::editPage(page(entry.page)->edit(entry.control)))
                : OSRV->FIELDPUT(entry.field, dbs::FieldValue(value));
        if (!written) {
            refused = &entry;
            break;
        }
    }
    // The record goes to disk here, so that a failed write keeps the dialog open with what
    // was typed.
    if (refused || !OSRV->COMMIT()) {
        const rt::Error failure = OSRV->failure();
        std::string reported = data::tableErrorText("QMSTAMM.DBF", failure);
        if (appendedNow) {
            // The event appended by this save goes again with its number, so that "Abbruch"
            // leaves no event behind and the next "Speichern" makes it anew.
            const rt::Error abandoned = dbs::abandonRecord(*OSRV, failure, OSRV->RECNO(), true);
            if (abandoned.message != failure.message)
                reported += abandoned.message.substr(failure.message.size());
            LNEU = true;
        } else {
            // What this save put into a stored event before the refusal is thrown away, so
            // that leaving the dialog afterwards writes none of it; the event's lock stays.
            (void)OSRV->discardPending();  // the refusal is the answer; a failed discard writes nothing
        }
        toolkit::STOPBOX(reported);
        if (refused)
            gui::focusControl(page(refused->page)->control(refused->control));
        return false;
    }
    NRECNO = OSRV->RECNO();
    return true;
}

std::string federationGoneText(std::string_view shown)
{
    return "Den Landesverband \x84" + rt::AllTrim(shown) +
           "\x93 gibt es nicht mehr: er wurde inzwischen an einer anderen Station gel\xF6scht.\r\n"
           "W\xE4hlen Sie den Landesverband neu.";
}

bool STAMMTAB::refuseGoneFederation()
{
    const std::string key = rt::AllTrim(page(1)->text("ODCLVBNUM"));
    const std::string stored = LNEU ? std::string() : rt::AllTrim(dbs::asText(OSRV->FIELDGET("LVBNUM")));
    if (key.empty() || key == stored)
        return false;
    // The federations are only read; a table that cannot be read has no row to look at.
    data::LVB1 federations(host_, data::OpenArgs::forReading());
    const auto found = data::lookUpReference(federations, "VSCHL", key);
    QComboBox* box = page(1)->combo("ODCLVBOX");
    // An entry of the box was read from the table when the dialog opened.
    const gui::ShownChoice shown = gui::takeShownChoice(box);
    const bool fromTable = shown.kind == gui::ShownChoice::Kind::Entry && rt::AllTrim(shown.value) == key;
    if (!found || !data::referenceGone(*found, fromTable))
        return false;
    // The box's entry is the federation's name as its table holds it.
    const std::string named = shown.text.empty() ? key : shown.text;
    return !toolkit::refuseAt(box, federationGoneText(named), std::nullopt,
                              {{named, federations.textPage()}});
}

bool STAMMTAB::textsFit()
{
    for (const RecordField& entry : recordFields()) {
        if (entry.kind != FieldControl::Text)
            continue;
        EventPage* source = page(entry.page);
        if (toolkit::fitsField(*OSRV, entry.field, source->text(entry.control)))
            continue;
        // The text stays as typed, in front of the user, for shortening.
        gui::focusControl(source->edit(entry.control));
        return false;
    }
    return true;
}

bool STAMMTAB::sexesChosen()
{
    for (const int number : {4, 5})
        if (!toolkit::savedChoice(page(number)->combo("ODCSEX"), "Sex (" + std::string(pageCaption(number)) + ")"))
            return false;
    return true;
}

void STAMMTAB::SPEICHERN()
{
    if (SPEICHERNDATA())
        endDialog(1);
}

void STAMMTAB::ABBRUCH()
{
    endDialog(0);
}

void STAMMTAB::VORLAGE()
{
    if (!toolkit::FRAGEBOX(kTemplateQuestion) || !sexesChosen())
        return;
    if (control<QPushButton>("SPEICHERN")->isVisibleTo(this))
        SPEICHERNDATA();
    toolkit::FABINIFILEDUNAP ini(iniFile_.string());
    for (const TemplateKey& key : templateKeys()) {
        std::string value;
        switch (key.kind) {
        case FieldControl::Country:
        case FieldControl::Sex: value = gui::takeShownChoice(page(key.page)->combo(key.control)).value; break;
        case FieldControl::Trainer: value = trainerLetter(); break;
        default: value = page(key.page)->text(key.control); break;
        }
        ini.SETSTRING(key.section, key.key, value);
        // A settings file the user may not write keeps no template: said, not left silent.
        if (!ini.lastWriteSucceeded()) {
            toolkit::STOPBOX(templateNotSavedText(iniFile_.string()));
            return;
        }
    }
}

void STAMMTAB::READVORLAGE()
{
    toolkit::FABINIFILEDUNAP ini(iniFile_.string());
    const auto apply = [&](const TemplateKey& key) {
        const std::string value = ini.GETSTRING(key.section, key.key, "");
        EventPage* target = page(key.page);
        switch (key.kind) {
        case FieldControl::FederationKey:
            target->setText(key.control, value);
            selectFederation(value, "");
            break;
        case FieldControl::Country: selectCountry(key.page, key.control, value, Unlisted::StartEntry); break;
        case FieldControl::Sex: selectSex(key.page, value, Unlisted::StartEntry); break;
        case FieldControl::Trainer: pressTrainer(value); break;
        default: target->setText(key.control, value); break;
        }
    };
    // Page 4's web address is read before its sex, as the template was first read.
    const auto keys = templateKeys();
    for (std::size_t at = 0; at < keys.size(); ++at) {
        if (keys[at].section == "User-Page4" && keys[at].key == "SEX" && at + 1 < keys.size()) {
            apply(keys[at + 1]);
            apply(keys[at]);
            ++at;
            continue;
        }
        apply(keys[at]);
    }
}

void STAMMTAB::dialogClosing()
{
    OSRV = nullptr;
    ALAND.clear();
}

}  // namespace velm::events
