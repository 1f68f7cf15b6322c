/*
 * Builds the five pages of an event's entry form from one table of rows and gives callers access
 * to their fields by control name. The layout table feeds two steps: pageSpec turns it into
 * control positions for the form's base class, and the EventPage constructor walks it again to put
 * in the right edit classes and typing limits. The constructor then fills the boxes of the pages
 * that have them, so a page is ready to use once it is built. After that, values pass through
 * text, setText, selectedValue and selectedText, while a chosen federation and the button that
 * copies the begin date act within the first page.
 */
#include "events/event_pages.h"

#include "data/lvb1.h"
#include "data/table_access.h"
#include "platform/gui/edit_text.h"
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

// Which widget serves an edit: Sle and Sle1 are replaced by toolkit::SLE and toolkit::SLE1 when
// the page is built, Plain keeps the line edit the form made itself.
enum class EditClass { Sle, Sle1, Plain };

// One row of a page: a label and up to three controls side by side. Each control keeps the
// number the page's form gives it: Tab, Enter, Up and Down follow the numbers, which need not
// run along the rows (the address's country comes after its place on the first page, the
// sex box after the last edit on the contact pages).
struct Cell {
    // Must be unique within its page and stay below kFirstLabelId. As it also sets the Tab order,
    // a new number moves the control in that order: on the first page the button with 127 comes
    // last, although it stands between the two date fields.
    int id = 0;
    std::string_view name;
    ControlKind kind = ControlKind::Edit;
    int limit = 0;  // typing limit of an edit
    // Read only for cells of kind Edit, as is the limit when the edits are set up.
    EditClass editClass = EditClass::Sle;
    std::string_view caption{};
    std::string_view tooltip{};
    int width = 0;  // 0: from the limit
};
// The cells are placed from left to right in the order they are listed.
struct Row {
    std::string_view label;
    std::vector<Cell> cells;
};

// With an empty banner its number and colour go unused and the rows start at the top of the page.
struct PageLayout {
    std::string_view banner;  // empty on page 1
    int bannerId = 0;
    gui::Rgb bannerColour;
    std::vector<Row> rows;
};

constexpr gui::FontSpec kEventPagesBold8{"Microsoft Sans Serif", 8, true, false};
constexpr gui::FontSpec kEventPagesBold10{"Microsoft Sans Serif", 10, true, false};
constexpr gui::FontSpec kEventPagesSans8{"MS Sans Serif", 8, false, false};

// The labels beside the controls take no focus; their numbers lie above the controls'.
constexpr int kFirstLabelId = 200;

Cell sle(int id, std::string_view name, int limit, EditClass editClass = EditClass::Sle)
{
    return {id, name, ControlKind::Edit, limit, editClass};
}
// Carries its own width, since a box has no typing limit to derive one from.
Cell country(int id, std::string_view name)
{
    return {.id = id, .name = name, .kind = ControlKind::ComboBox, .width = 150};
}
// The name is fixed because pageSpec places the box by it and fillSexes finds it by it.
Cell sex(int id)
{
    return {.id = id, .name = "ODCSEX", .kind = ControlKind::ComboBox, .width = 60};
}

// The order is the page number: page n is entry n - 1, and the names in pageSpec, the captions in
// pageCaption and the page tests in the constructor follow the same order. Control numbers count
// within one page only: 123 is the country box on page 1, the banner on page 2 and the sex box on
// page 4.
const std::vector<PageLayout>& layouts()
{
    static const std::vector<PageLayout> pages{
        {"",
         0,
         {},
         {
             {"Ort der Veranstaltung", {sle(101, "ODCVAART", 60)}},
             {"Veranstaltungsbezeichnung", {sle(102, "ODCVABEZ", 60)}},
             {"Mitgl.-Nr",
              {{.id = 103,
                .name = "ODCBTRNUM",
                .limit = 9,
                .tooltip = "Betriebsnummer des ausf\xFChrenden Veranstalters"}}},
             {"Verein/Betrieb", {sle(104, "ODCBETRIEB", 60)}},
             {"Landesverband",
              {{.id = 105, .name = "ODCLVBOX", .kind = ControlKind::ComboBox, .width = 200},
               {.id = 106, .name = "ODCLVBNUM", .kind = ControlKind::FixedText, .caption = "---", .width = 46}}},
             {"Va-Nummer",
              {{.id = 107,
                .name = "ODCVANUM",
                .limit = 10,
                .tooltip = "Die Nummer dieser Veranstaltung (durch den LV)"}}},
             {"VA-Beginn",
              {{.id = 108, .name = "ODCBEGINN", .kind = ControlKind::DatePicker, .width = 70},
               {.id = 127,
                .name = "OCCSETVAENDE",
                .kind = ControlKind::PushButton,
                .caption = "Va-Ende wie Beginn",
                .tooltip = "Hier klicken um das Ende-Datum wie Beginn zu setzen",
                .width = 90},
               {.id = 109, .name = "ODCENDE", .kind = ControlKind::DatePicker, .width = 70}}},
             {"Strasse", {sle(110, "ODCOSTRASSE", 60)}},
             {"Land", {country(123, "ODCOLAND")}},
             {"PLZ", {sle(111, "ODCOPLZ", 10)}},
             {"Ort", {sle(112, "ODCOORT", 60)}},
         }},
        {"Inhaber/Vorstandsdaten - nur f\xFCr interne Verwendung",
         123,
         {183, 253, 244},
         {
             {"Vorname:", {sle(100, "ODCVVNAME", 60)}},
             {"Name", {sle(101, "ODCVNAME", 60)}},
             {"Strasse:", {sle(102, "ODCVSTRASSE", 60)}},
             {"PLZ", {sle(103, "ODCVPLZ", 10, EditClass::Plain)}},
             {"Ort", {sle(104, "ODCVORT", 60)}},
             {"Telefon1", {sle(105, "ODCVTEL1", 60)}},
             {"Telefon2", {sle(106, "ODCVTEL2", 60)}},
             {"Telefon3", {sle(107, "ODCVTEL3", 60)}},
             {"Fax", {sle(108, "ODCVFAX1", 60)}},
             {"EMail", {sle(109, "ODCVEMAIL", 120)}},
             {"Web", {sle(121, "ODCVWEB", 120)}},
         }},
        {"Kommunikation (erforderlich)",
         126,
         {185, 253, 244},
         {
             {"Name", {sle(100, "ODCRNAME", 60)}},
             {"Name2", {sle(101, "ODCRNAME2", 60)}},
             {"Strasse", {sle(102, "ODCRSTRASSE", 60)}},
             {"Land", {country(103, "ODCRLAND")}},
             {"PLZ", {sle(104, "ODCRPLZ", 10)}},
             {"Ort", {sle(105, "ODCRORT", 60)}},
             {"KontoNo", {sle(106, "ODCKONTO", 30)}},
             {"Blz", {sle(107, "ODCBLZ", 25)}},
             {"Bank", {sle(109, "ODCBANK", 60, EditClass::Sle1)}},
             {"Kontoinhaber", {sle(110, "ODCKTONAM", 60)}},
             {"IBAN", {sle(122, "ODCIBAN", 60, EditClass::Sle1)}},
             {"BIC", {sle(125, "ODCBIC", 25)}},
         }},
        {"Ansprechpartner (erforderlich)",
         124,
         {185, 253, 244},
         {
             {"Vorname:", {sle(100, "ODCAVNAME", 60)}},
             {"Name", {sle(101, "ODCANAME", 60, EditClass::Sle1)}},
             {"Strasse:", {sle(102, "ODCASTRASSE", 60), sex(123)}},
             {"PLZ", {sle(103, "ODCAPLZ", 10)}},
             {"Ort", {sle(104, "ODCAORT", 60)}},
             {"Telefon1", {sle(105, "ODCATEL1", 60)}},
             {"Telefon2", {sle(106, "ODCATEL2", 60)}},
             {"Telefon3", {sle(107, "ODCATEL3", 60)}},
             {"Fax", {sle(108, "ODCAFAX1", 60)}},
             {"EMail", {sle(109, "ODCAEMAIL", 120, EditClass::Sle1)}},
             {"Web", {sle(110, "ODCAWEB", 120)}},
         }},
        {"Lehrgangsleiter (erforderlich)",
         127,
         {185, 253, 244},
         {
             {"Vorname:", {sle(100, "ODCLVNAME", 60)}},
             {"Name:", {sle(101, "ODCLNAME", 60)}},
             {"Strasse:", {sle(102, "ODCLSTRASSE", 60), sex(126)}},
             {"PLZ", {sle(103, "ODCLPLZ", 10)}},
             {"Ort", {sle(104, "ODCLORT", 60)}},
             {"Telefon1", {sle(105, "ODCLTEL1", 60)}},
             {"Telefon2", {sle(106, "ODCLTEL2", 60)}},
             {"Telefon3", {sle(107, "ODCLTEL3", 60)}},
             {"Fax", {sle(108, "ODCLFAX1", 60)}},
             {"EMail", {sle(109, "ODCLEMAIL", 120)}},
             {"Trainerlizenz",
              {{.id = 122, .name = "OCCTRAINER0", .kind = ControlKind::RadioButton, .caption = "Unbekannt", .width = 60},
               {.id = 123, .name = "OCCTRAINERA", .kind = ControlKind::RadioButton, .caption = "A", .width = 30},
               {.id = 124, .name = "OCCTRAINERB", .kind = ControlKind::RadioButton, .caption = "B", .width = 30},
               {.id = 125, .name = "OCCTRAINERC", .kind = ControlKind::RadioButton, .caption = "C", .width = 30}}},
         }},
    };
    return pages;
}

// A width given in the cell wins; otherwise the typing limit picks one of three. A limit of 60 or
// 120 gives 250, 25 or 30 gives 130, and 9 or 10 gives 60, so that short fields such as the
// postcode look short.
int widthOf(const Cell& cell)
{
    if (cell.width > 0)
        return cell.width;
    return cell.limit >= 60 ? 250 : cell.limit >= 25 ? 130 : 60;
}

// The page's control table, built once from its rows: a banner, then per row a label and
// its controls, each with its number; the numbers give the Tab order.
const gui::DialogSpec& pageSpec(int number)
{
    // Sized for all five pages at once, so that no list moves while the specs are being made, and
    // static so that the lists live on beside them.
    static std::vector<std::vector<gui::ControlSpec>> controls(5);
    static std::vector<gui::DialogSpec> specs;
    // The first call builds all pages, later calls only look one up. The vector does not grow
    // after that, so the references handed out stay valid.
    if (specs.empty()) {
        static const std::string_view names[] = {"Page1", "Page2", "Page3", "Page4", "Page5"};
        for (int page = 0; page < 5; ++page) {
            const PageLayout& layout = layouts()[page];
            std::vector<gui::ControlSpec>& list = controls[page];
            // One number per row, counted up from 200: the longest page has 12 rows and takes 200
            // to 211, clear of the controls, whose highest number is 127.
            int labelId = kFirstLabelId;
            int y = 6;
            if (!layout.banner.empty()) {
                list.push_back({.id = layout.bannerId,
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
                // The banner's height of 14 and a gap of 8, so the first row starts at 28 instead
                // of 6.
                y += 22;
            }
            for (const Row& row : layout.rows) {
                list.push_back({.id = labelId++,
                                .kind = ControlKind::FixedText,
                                .name = {},
                                .caption = row.label,
                                .x = 10,
                                .y = y + 2,
                                .width = 95,
                                .height = 12,
                                .style = style::NoTabStop});
                // The controls start right of the label, which ends at 105, and each next one
                // follows after a gap of 6. In the row of the dates the begin stands at 110, the
                // button at 186 and the end at 282.
                int x = 110;
                for (const Cell& cell : row.cells) {
                    const int width = widthOf(cell);
                    const bool isSex = cell.name == "ODCSEX";
                    // The sex box stands at a fixed 380 rather than at the running position, which
                    // would be 366 after the street's edit of 250. With its width of 60 it ends at
                    // 440, inside the page's 470.
                    gui::ControlSpec spec{.id = cell.id,
                                          .kind = cell.kind,
                                          .name = cell.name,
                                          .caption = cell.caption,
                                          .tooltip = cell.tooltip,
                                          .x = isSex ? 380 : x,
                                          .y = y,
                                          .width = width,
                                          .height = cell.kind == ControlKind::PushButton ? 14 : 13};
                    // The boxes are sorted, so a row's position says nothing about the order in
                    // which it was added; code must go by the item's data. The sex box alone is no
                    // pure drop-down list.
                    if (cell.kind == ControlKind::ComboBox)
                        spec.style =
                            style::Sorted | (isSex ? 0u : style::DropDownList | style::VerticalScroll);
                    if (isSex)
                        spec.font = kEventPagesSans8;
                    if (cell.name == "OCCSETVAENDE")
                        spec.font = {"Microsoft Sans Serif", 8, false, false};
                    // Shows the key of the chosen federation; federationChosen writes it, the user
                    // does not.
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
            // Made only when the page's list is complete. The height follows from the rows: page 1
            // has 11 rows from 6 on in steps of 17, which ends at 193 and gives 199.
            specs.push_back({.name = names[page],
                             .width = 470,
                             .height = y + 6,
                             .font = {"MS Shell Dlg", 8, false, false},
                             .style = gui::dialog_style::TabByNumbers | gui::dialog_style::EntryForm,
                             .controls = list});
        }
    }
    return specs[number - 1];
}

}  // namespace

// The number must be 1 to 5, as it is used directly as an index.
std::string_view pageCaption(int number)
{
    // The second caption is written in two parts because the letter after \xE4 is an f, a
    // hexadecimal digit, which the compiler would otherwise take into the escape.
    static const std::string_view captions[] = {"Veranstaltung", "Veranstalter",
                                                "Gesch\xE4"
                                                "ftsverbindung",
                                                "Ansprechpartner", "Lehrgangsleiter"};
    return captions[number - 1];
}

// The number must be 1 to 5. The base class creates the controls from the page's spec first, so
// the body can look them up, replace them and fill them. The host is used on page 1 alone, to read
// the federations.
EventPage::EventPage(int number, const data::DataHost& host, QWidget* parent)
    : ResourceForm(pageSpec(number), this, parent), number_(number)
{
    // The control table holds neither the edit class nor the typing limit, so both are taken from
    // the layout here.
    for (const Row& row : layouts()[number - 1].rows) {
        for (const Cell& cell : row.cells) {
            if (cell.kind != ControlKind::Edit)
                continue;
            QLineEdit* lineEdit = nullptr;
            if (cell.editClass == EditClass::Plain) {
                lineEdit = control<QLineEdit>(cell.name);
            } else {
                // The cast gives both branches one pointer type. The page is the parent and so
                // owns the new edit.
                lineEdit = cell.editClass == EditClass::Sle1
                               ? static_cast<QLineEdit*>(new toolkit::SLE1(this))
                               : new toolkit::SLE(this);
                // From here on the name must lead to the new edit, because the page's accessors
                // look controls up by name.
                controls().replace(cell.name, lineEdit);
            }
            // The limit is set after the exchange, so that it applies to the edit the user types
            // into, the plain one included.
            if (lineEdit)
                toolkit::limitTyping(lineEdit, cell.limit);
        }
    }
    // Qt sends activated only when the user picks a row. Code that sets the box's index therefore
    // leaves ODCLVBNUM as it is and has to write it itself.
    if (number == 1) {
        fillFederations(host);
        if (auto* box = combo("ODCLVBOX"))
            connect(box, qOverload<int>(&QComboBox::activated), this,
                    [this](int row) { federationChosen(row); });
        // The control table disables this number too, but the edit has been exchanged since, so
        // the new one is disabled here.
        edit("ODCVANUM")->setEnabled(false);
        // Both dates start at today, which makes a new page describe an event of one day.
        const QDate today = QDate::currentDate();
        datePicker("ODCBEGINN")->setDate(today);
        datePicker("ODCENDE")->setDate(today);
    }
    // Only these two pages have the box; fillSexes uses it without a test.
    if (number == 4 || number == 5)
        fillSexes();
}

// Null when the page has no edit of this name; text and setText rely on that to go on to the
// labels.
QLineEdit* EventPage::edit(std::string_view name) const
{
    return control<QLineEdit>(name);
}
QComboBox* EventPage::combo(std::string_view name) const
{
    return control<QComboBox>(name);
}
gui::DateField* EventPage::datePicker(std::string_view name) const
{
    return control<gui::DateField>(name);
}
QLabel* EventPage::label(std::string_view name) const
{
    return control<QLabel>(name);
}
QRadioButton* EventPage::radio(std::string_view name) const
{
    return control<QRadioButton>(name);
}

// Reads an edit or, failing that, a label. A name that is neither gives an empty text, the same
// answer as an empty field.
std::string EventPage::text(std::string_view name) const
{
    if (auto* lineEdit = edit(name))
        return gui::editText(lineEdit);
    if (auto* fixed = label(name))
        return gui::fromQt(fixed->text());
    return {};
}

// Counterpart of text; a name that is neither an edit nor a label is passed over silently.
void EventPage::setText(std::string_view name, std::string_view text)
{
    // An edit shows the text with the letters of the table whose page it reads by.
    if (auto* lineEdit = edit(name))
        gui::setEditText(lineEdit, text, gui::editPage(lineEdit));
    else if (auto* fixed = label(name))
        fixed->setText(gui::toQt(text));
}

// The data behind the chosen item, not what the box shows: with "Herr" chosen it returns "M".
std::string EventPage::selectedValue(std::string_view name) const
{
    QComboBox* box = combo(name);
    // The shown text is compared as well because a box that accepts typing can show something
    // other than its current item; such a text counts as no choice.
    if (!box || box->currentIndex() < 0 || box->currentText() != box->itemText(box->currentIndex()))
        return {};
    return gui::fromQt(box->currentData().toString());
}

// Applies the same test as selectedValue but returns what the item shows, such as "Herr".
std::string EventPage::selectedText(std::string_view name) const
{
    QComboBox* box = combo(name);
    if (!box || box->currentIndex() < 0 || box->currentText() != box->itemText(box->currentIndex()))
        return {};
    return gui::comboItemText(box, box->currentIndex());
}

void EventPage::SETVAENDE()
{
    // The end takes the begin as it shows it: a stored text the begin keeps, or its date.
    gui::DateField* begin = datePicker("ODCBEGINN");
    gui::DateField* end = datePicker("ODCENDE");
    // The stored text is tested first, since copying the date alone would lose it.
    if (const auto& kept = begin->keptText())
        end->keepStoredText(*kept);
    else
        end->setDate(begin->date());
}

// The button's name serves as the method's name. True means the call was handled here. A further
// method has to be added to hasMethod as well, so that both give the same answer.
bool EventPage::callMethod(std::string_view name)
{
    if (number_ == 1 && name == "OCCSETVAENDE") {
        SETVAENDE();
        return true;
    }
    return false;
}

// Limited to page 1, because SETVAENDE uses the two date fields without a test and the other pages
// have none.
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
    // A failed open does not stop the page from being built: the user is told, and the other
    // fields work as usual.
    if (!opened.readable()) {
        toolkit::announceTableAccess(opened.access, data::kChoiceStaysEmptyText);
    } else {
        data::LVB1& federations = *opened.server;
        // Each item shows KVSCHL in brackets and the name, but carries VSCHL as its data, the
        // value that selectedValue and the label beside the box use. An empty table is at its end
        // at once and adds nothing.
        for (federations.GOTOP(); !federations.eof(); federations.SKIP())
            gui::addComboItem(box, "[" + federations.KVSCHL() + "]-" + federations.VBNAME(),
                              gui::toQt(federations.VSCHL()), federations.textPage());
    }
    // Qt makes the first item added to an empty box the current one; without this line the page
    // would open with a federation nobody chose.
    box->setCurrentIndex(-1);
}

// The data "M" and "W" is what selectedValue returns for these items.
void EventPage::fillSexes()
{
    QComboBox* box = combo("ODCSEX");
    gui::addComboItem(box, "Herr", QStringLiteral("M"));
    gui::addComboItem(box, "Dame", QStringLiteral("W"));
    // Leaves the box without a choice, so that selectedValue stays empty until one is made.
    box->setCurrentIndex(-1);
}

// Writes the VSCHL of the row into the label, which need not equal the KVSCHL shown in the box. A
// negative row stands for no item and leaves the label unchanged.
void EventPage::federationChosen(int row)
{
    if (row >= 0)
        setText("ODCLVBNUM", gui::fromQt(combo("ODCLVBOX")->itemData(row).toString()));
}

}  // namespace velm::events
