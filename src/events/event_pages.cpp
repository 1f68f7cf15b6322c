#include "events/event_pages.h"

#include "data/lvb1.h"
#include "data/table_access.h"
#include "platform/gui/list_items.h"
#include "platform/gui/text.h"
#include "toolkit/sle.h"
#include "toolkit/table_access_boxes.h"
#include "toolkit/typing_limit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <vector>

namespace velm::events {
namespace {

using gui::ControlKind;
namespace style = gui::style;

enum class EditClass { Sle, Sle1, Plain };

// One row of a page: a label and up to three controls side by side.
struct Cell {
    std::string_view name;
    ControlKind kind = ControlKind::Edit;
    int limit = 0;  // typing limit of an edit
    EditClass editClass = EditClass::Sle;
    std::string_view caption{};
    std::string_view tooltip{};
    int width = 0;  // 0: from the limit
};
struct Row {
    std::string_view label;
    std::vector<Cell> cells;
};

struct PageLayout {
    std::string_view banner;  // empty on page 1
    gui::Rgb bannerColour;
    std::vector<Row> rows;
};

constexpr gui::FontSpec kEventPagesBold8{"Microsoft Sans Serif", 8, true, false};
constexpr gui::FontSpec kEventPagesBold10{"Microsoft Sans Serif", 10, true, false};
constexpr gui::FontSpec kEventPagesSans8{"MS Sans Serif", 8, false, false};

Cell sle(std::string_view name, int limit, EditClass editClass = EditClass::Sle)
{
    return {name, ControlKind::Edit, limit, editClass};
}
Cell country(std::string_view name)
{
    return {.name = name, .kind = ControlKind::ComboBox, .width = 150};
}
Cell sex()
{
    return {.name = "ODCSEX", .kind = ControlKind::ComboBox, .width = 60};
}

const std::vector<PageLayout>& layouts()
{
    static const std::vector<PageLayout> pages{
        {"",
         {},
         {
             {"Ort der Veranstaltung", {sle("ODCVAART", 60)}},
             {"Veranstaltungsbezeichnung", {sle("ODCVABEZ", 60)}},
             {"Mitgl.-Nr",
              {{.name = "ODCBTRNUM",
                .limit = 9,
                .tooltip = "Betriebsnummer des ausf\xFChrenden Veranstalters"}}},
             {"Verein/Betrieb", {sle("ODCBETRIEB", 60)}},
             {"Landesverband",
              {{.name = "ODCLVBOX", .kind = ControlKind::ComboBox, .width = 200},
               {.name = "ODCLVBNUM", .kind = ControlKind::FixedText, .caption = "---", .width = 46}}},
             {"Va-Nummer",
              {{.name = "ODCVANUM",
                .limit = 10,
                .tooltip = "Die Nummer dieser Veranstaltung (durch den LV)"}}},
             {"VA-Beginn",
              {{.name = "ODCBEGINN", .kind = ControlKind::DatePicker, .width = 70},
               {.name = "OCCSETVAENDE",
                .kind = ControlKind::PushButton,
                .caption = "Va-Ende wie Beginn",
                .tooltip = "Hier klicken um das Ende-Datum wie Beginn zu setzen",
                .width = 90},
               {.name = "ODCENDE", .kind = ControlKind::DatePicker, .width = 70}}},
             {"Strasse", {sle("ODCOSTRASSE", 60)}},
             {"Land", {country("ODCOLAND")}},
             {"PLZ", {sle("ODCOPLZ", 10)}},
             {"Ort", {sle("ODCOORT", 60)}},
         }},
        {"Inhaber/Vorstandsdaten - nur f\xFCr interne Verwendung",
         {183, 253, 244},
         {
             {"Vorname:", {sle("ODCVVNAME", 60)}},
             {"Name", {sle("ODCVNAME", 60)}},
             {"Strasse:", {sle("ODCVSTRASSE", 60)}},
             {"PLZ", {sle("ODCVPLZ", 10, EditClass::Plain)}},
             {"Ort", {sle("ODCVORT", 60)}},
             {"Telefon1", {sle("ODCVTEL1", 60)}},
             {"Telefon2", {sle("ODCVTEL2", 60)}},
             {"Telefon3", {sle("ODCVTEL3", 60)}},
             {"Fax", {sle("ODCVFAX1", 60)}},
             {"EMail", {sle("ODCVEMAIL", 120)}},
             {"Web", {sle("ODCVWEB", 120)}},
         }},
        {"Kommunikation (erforderlich)",
         {185, 253, 244},
         {
             {"Name", {sle("ODCRNAME", 60)}},
             {"Name2", {sle("ODCRNAME2", 60)}},
             {"Strasse", {sle("ODCRSTRASSE", 60)}},
             {"Land", {country("ODCRLAND")}},
             {"PLZ", {sle("ODCRPLZ", 10)}},
             {"Ort", {sle("ODCRORT", 60)}},
             {"KontoNo", {sle("ODCKONTO", 30)}},
             {"Blz", {sle("ODCBLZ", 25)}},
             {"Bank", {sle("ODCBANK", 60, EditClass::Sle1)}},
             {"Kontoinhaber", {sle("ODCKTONAM", 60)}},
             {"IBAN", {sle("ODCIBAN", 60, EditClass::Sle1)}},
             {"BIC", {sle("ODCBIC", 25)}},
         }},
        {"Ansprechpartner (erforderlich)",
         {185, 253, 244},
         {
             {"Vorname:", {sle("ODCAVNAME", 60)}},
             {"Name", {sle("ODCANAME", 60, EditClass::Sle1)}},
             {"Strasse:", {sle("ODCASTRASSE", 60), sex()}},
             {"PLZ", {sle("ODCAPLZ", 10)}},
             {"Ort", {sle("ODCAORT", 60)}},
             {"Telefon1", {sle("ODCATEL1", 60)}},
             {"Telefon2", {sle("ODCATEL2", 60)}},
             {"Telefon3", {sle("ODCATEL3", 60)}},
             {"Fax", {sle("ODCAFAX1", 60)}},
             {"EMail", {sle("ODCAEMAIL", 120, EditClass::Sle1)}},
             {"Web", {sle("ODCAWEB", 120)}},
         }},
        {"Lehrgangsleiter (erforderlich)",
         {185, 253, 244},
         {
             {"Vorname:", {sle("ODCLVNAME", 60)}},
             {"Name:", {sle("ODCLNAME", 60)}},
             {"Strasse:", {sle("ODCLSTRASSE", 60), sex()}},
             {"PLZ", {sle("ODCLPLZ", 10)}},
             {"Ort", {sle("ODCLORT", 60)}},
             {"Telefon1", {sle("ODCLTEL1", 60)}},
             {"Telefon2", {sle("ODCLTEL2", 60)}},
             {"Telefon3", {sle("ODCLTEL3", 60)}},
             {"Fax", {sle("ODCLFAX1", 60)}},
             {"EMail", {sle("ODCLEMAIL", 120)}},
             {"Trainerlizenz",
              {{.name = "OCCTRAINER0", .kind = ControlKind::RadioButton, .caption = "Unbekannt", .width = 60},
               {.name = "OCCTRAINERA", .kind = ControlKind::RadioButton, .caption = "A", .width = 30},
               {.name = "OCCTRAINERB", .kind = ControlKind::RadioButton, .caption = "B", .width = 30},
               {.name = "OCCTRAINERC", .kind = ControlKind::RadioButton, .caption = "C", .width = 30}}},
         }},
    };
    return pages;
}

int widthOf(const Cell& cell)
{
    if (cell.width > 0)
        return cell.width;
    return cell.limit >= 60 ? 250 : cell.limit >= 25 ? 130 : 60;
}

// The page's control table, built once from its rows: a banner, then per row a label and
// its controls; the order of the rows is the tab order.
const gui::DialogSpec& pageSpec(int number)
{
    static std::vector<std::vector<gui::ControlSpec>> controls(5);
    static std::vector<gui::DialogSpec> specs;
    if (specs.empty()) {
        static const std::string_view names[] = {"Page1", "Page2", "Page3", "Page4", "Page5"};
        for (int page = 0; page < 5; ++page) {
            const PageLayout& layout = layouts()[page];
            std::vector<gui::ControlSpec>& list = controls[page];
            int id = 100;
            int y = 6;
            if (!layout.banner.empty()) {
                list.push_back({.id = id++,
                                .kind = ControlKind::FixedText,
                                .name = "ODCINFO",
                                .caption = layout.banner,
                                .x = 10,
                                .y = y,
                                .width = 450,
                                .height = 14,
                                .font = kEventPagesBold10,
                                .style = style::Centred | style::Sunken,
                                .background = layout.bannerColour});
                y += 22;
            }
            for (const Row& row : layout.rows) {
                list.push_back({.id = id++,
                                .kind = ControlKind::FixedText,
                                .name = {},
                                .caption = row.label,
                                .x = 10,
                                .y = y + 2,
                                .width = 95,
                                .height = 12,
                                .style = style::NoTabStop});
                int x = 110;
                for (const Cell& cell : row.cells) {
                    const int width = widthOf(cell);
                    const bool isSex = cell.name == "ODCSEX";
                    gui::ControlSpec spec{.id = id++,
                                          .kind = cell.kind,
                                          .name = cell.name,
                                          .caption = cell.caption,
                                          .tooltip = cell.tooltip,
                                          .x = isSex ? 380 : x,
                                          .y = y,
                                          .width = width,
                                          .height = cell.kind == ControlKind::PushButton ? 14 : 13};
                    if (cell.kind == ControlKind::ComboBox)
                        spec.style =
                            style::Sorted | (isSex ? 0u : style::DropDownList | style::VerticalScroll);
                    if (isSex)
                        spec.font = kEventPagesSans8;
                    if (cell.name == "OCCSETVAENDE")
                        spec.font = {"Microsoft Sans Serif", 8, false, false};
                    if (cell.name == "ODCLVBNUM") {
                        spec.style = style::Sunken | style::Centred;
                        spec.background = gui::Rgb{255, 255, 0};
                        spec.textColour = gui::Rgb{1, 0, 0};
                    }
                    if (cell.name == "ODCVANUM")
                        spec.style = style::Disabled;
                    list.push_back(spec);
                    x += width + 6;
                }
                y += 17;
            }
            specs.push_back({.name = names[page],
                             .width = 470,
                             .height = y + 6,
                             .font = {"MS Shell Dlg", 8, false, false},
                             .controls = list});
        }
    }
    return specs[number - 1];
}

}  // namespace

std::string_view pageCaption(int number)
{
    static const std::string_view captions[] = {"Veranstaltung", "Veranstalter",
                                                "Gesch\xE4"
                                                "ftsverbindung",
                                                "Ansprechpartner", "Lehrgangsleiter"};
    return captions[number - 1];
}

EventPage::EventPage(int number, const data::DataHost& host, QWidget* parent)
    : ResourceForm(pageSpec(number), this, parent), number_(number)
{
    for (const Row& row : layouts()[number - 1].rows) {
        for (const Cell& cell : row.cells) {
            if (cell.kind != ControlKind::Edit)
                continue;
            QLineEdit* lineEdit = nullptr;
            if (cell.editClass == EditClass::Plain) {
                lineEdit = control<QLineEdit>(cell.name);
            } else {
                lineEdit = cell.editClass == EditClass::Sle1
                               ? static_cast<QLineEdit*>(new toolkit::SLE1(this))
                               : new toolkit::SLE(this);
                controls().replace(cell.name, lineEdit);
            }
            if (lineEdit)
                toolkit::limitTyping(lineEdit, cell.limit);
        }
    }
    // The replaced edits keep their place in the tab order: the order of the rows.
    QWidget* previous = nullptr;
    for (const gui::BuiltControl& built : controls().all()) {
        QWidget* widget = built.widget;
        if (!widget || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    if (number == 1) {
        fillFederations(host);
        if (auto* box = combo("ODCLVBOX"))
            connect(box, qOverload<int>(&QComboBox::activated), this,
                    [this](int row) { federationChosen(row); });
        edit("ODCVANUM")->setEnabled(false);
        const QDate today = QDate::currentDate();
        datePicker("ODCBEGINN")->setDate(today);
        datePicker("ODCENDE")->setDate(today);
    }
    if (number == 4 || number == 5)
        fillSexes();
}

QLineEdit* EventPage::edit(std::string_view name) const
{
    return control<QLineEdit>(name);
}
QComboBox* EventPage::combo(std::string_view name) const
{
    return control<QComboBox>(name);
}
QDateEdit* EventPage::datePicker(std::string_view name) const
{
    return control<QDateEdit>(name);
}
QLabel* EventPage::label(std::string_view name) const
{
    return control<QLabel>(name);
}
QRadioButton* EventPage::radio(std::string_view name) const
{
    return control<QRadioButton>(name);
}

std::string EventPage::text(std::string_view name) const
{
    if (auto* lineEdit = edit(name))
        return gui::fromQt(lineEdit->text());
    if (auto* fixed = label(name))
        return gui::fromQt(fixed->text());
    return {};
}

void EventPage::setText(std::string_view name, std::string_view text)
{
    if (auto* lineEdit = edit(name))
        lineEdit->setText(gui::toQt(text));
    else if (auto* fixed = label(name))
        fixed->setText(gui::toQt(text));
}

std::string EventPage::selectedValue(std::string_view name) const
{
    QComboBox* box = combo(name);
    if (!box || box->currentIndex() < 0 || box->currentText() != box->itemText(box->currentIndex()))
        return {};
    return gui::fromQt(box->currentData().toString());
}

std::string EventPage::selectedText(std::string_view name) const
{
    QComboBox* box = combo(name);
    if (!box || box->currentIndex() < 0 || box->currentText() != box->itemText(box->currentIndex()))
        return {};
    return gui::fromQt(box->itemText(box->currentIndex()));
}

void EventPage::SETVAENDE()
{
    datePicker("ODCENDE")->setDate(datePicker("ODCBEGINN")->date());
}

bool EventPage::callMethod(std::string_view name)
{
    if (number_ == 1 && name == "OCCSETVAENDE") {
        SETVAENDE();
        return true;
    }
    return false;
}

bool EventPage::hasMethod(std::string_view name) const
{
    return number_ == 1 && name == "OCCSETVAENDE";
}

void EventPage::fillFederations(const data::DataHost& host)
{
    QComboBox* box = combo("ODCLVBOX");
    // The page only reads the federations: a table that can only be read serves, one that
    // cannot be read is named, and the list stays empty.
    auto opened = data::openForReading<data::LVB1>(host);
    if (!opened.readable()) {
        toolkit::announceTableAccess(opened.access, data::kChoiceStaysEmptyText);
    } else {
        data::LVB1& federations = *opened.server;
        for (federations.GOTOP(); !federations.eof(); federations.SKIP())
            gui::addComboItem(box, "[" + federations.KVSCHL() + "]-" + federations.VBNAME(),
                              gui::toQt(federations.VSCHL()));
    }
    box->setCurrentIndex(-1);
}

void EventPage::fillSexes()
{
    QComboBox* box = combo("ODCSEX");
    gui::addComboItem(box, "Herr", QStringLiteral("M"));
    gui::addComboItem(box, "Dame", QStringLiteral("W"));
    box->setCurrentIndex(-1);
}

void EventPage::federationChosen(int row)
{
    if (row >= 0)
        setText("ODCLVBNUM", gui::fromQt(combo("ODCLVBOX")->itemData(row).toString()));
}

}  // namespace velm::events
