/*
 * Shows the stored grades of one exam's participants, takes new entries, has them judged and
 * passes them on for printing. The constructor builds the form and opens the tables; SETUP, which
 * needs CPRNUMMER set beforehand, reads the exam into the grade model and fills the list. From
 * then on takeInput carries what was typed into the model, the model decides, and render puts its
 * state back on the controls. List, form and commands share the one results server OSERVER, so its
 * current record moves between calls, and shown_ says whose record the form holds. closeTables
 * ends the use of the tables, on closing or at the latest in the destructor.
 */
#include "exams/result_window.h"

#include "data/abzeichentyp.h"
#include "data/lookups.h"
#include "data/table_access.h"
#include "data/table_messages.h"
#include "exams/model/print_command.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/form_builder.h"
#include "platform/gui/list_items.h"
#include "platform/gui/resource_dialog.h"
#include "platform/gui/tab_order.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sle_numeric.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <array>
#include <deque>
#include <utility>
#include <vector>

namespace velm::exams {
namespace {

using gui::ControlKind;
namespace style = gui::style;

constexpr gui::FontSpec kFontA{"Microsoft Sans Serif", 8, true, false};
constexpr gui::FontSpec kFontB{"Microsoft Sans Serif", 10, true, false};
constexpr gui::FontSpec kFontC{"Microsoft Sans Serif", 7, true, false};
constexpr gui::FontSpec kFontD{"Arial", 8, true, false};
constexpr gui::Rgb kWhite{255, 255, 255};
constexpr gui::Rgb kBrown{128, 64, 0};
constexpr gui::Rgb kGreen{0, 128, 64};
constexpr gui::Rgb kRed{255, 0, 0};
// The information sound of MessageBeep.
constexpr unsigned kResultWindowInformationSound = 0x40;

constexpr std::array<int, 3> kColumnX{162, 296, 432};
constexpr std::array<int, 4> kRowY{110, 150, 192, 232};

std::string numbered(std::string_view name, int position)
{
    return std::string(name) + std::to_string(position);
}

// The computed-value text lying over the grade edit of position 3 .. 12.
std::string computedName(int position)
{
    // Position 3 gives NOTE33 and 9 gives NOTE99; from 10 on the number is added to 90, so 10
    // gives NOTE100 and 12 gives NOTE102. None of them meets the names NOTE1 to NOTE12 of the
    // grade edits.
    return position <= 9 ? "NOTE" + std::to_string(position) + std::to_string(position)
                         : "NOTE" + std::to_string(90 + position);
}

// The form "Ergdat": fixed controls, then the twelve positions laid out row by row.
const gui::DialogSpec& resultForm()
{
    // Owns the names put together at run time, since the specs below are handed mere views of
    // them. A deque leaves its elements in place as it grows; a vector would move them and leave
    // the earlier views dangling.
    static std::deque<std::string> names;
    static const std::vector<gui::ControlSpec> controls = [] {
        // clang-format off
        std::vector<gui::ControlSpec> list{
            {.id = 100, .kind = ControlKind::ListBox, .name = "NAMEBOX", .x = 6, .y = 16, .width = 138, .height = 311,
             .style = style::Sorted | style::Border | style::VerticalScroll},
            {.id = 101, .kind = ControlKind::FixedText, .name = "VORNACHNAME", .caption = "Fixed Text", .x = 162,
             .y = 54, .width = 363, .height = 12, .font = kFontA},
            {.id = 102, .kind = ControlKind::FixedText, .name = "INFO", .caption = "Abzeichenverwaltung - Pr\xFC" "fungen",
             .x = 161, .y = 20, .width = 423, .height = 18, .font = kFontB, .style = style::Centred,
             .background = gui::Rgb{217, 210, 166}},
            {.id = 139, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "Speichern", .x = 441, .y = 290,
             .width = 90, .height = 22},
            {.id = 140, .kind = ControlKind::FixedBitmap, .name = "BESTANDEN", .x = 176, .y = 295, .width = 21,
             .height = 17, .style = style::Hidden, .image = "BESTANDEN"},
            {.id = 141, .kind = ControlKind::FixedBitmap, .name = "NBESTANDEN", .x = 206, .y = 294, .width = 21,
             .height = 17, .style = style::Hidden, .image = "NBESTANDEN"},
            {.id = 142, .kind = ControlKind::GroupBox, .name = "GROUPBOX9", .caption = "Pr\xFC" "fung bestanden ?",
             .x = 162, .y = 278, .width = 378, .height = 49},
            {.id = 143, .kind = ControlKind::CheckBox, .name = "PRUEFUNGOK", .caption = "Pr\xFC" "fung bestanden",
             .x = 248, .y = 297, .width = 80, .height = 12},
            {.id = 144, .kind = ControlKind::FixedText, .name = "FIXEDTEXT11", .caption = "Pferdename", .x = 163,
             .y = 73, .width = 60, .height = 12, .font = kFontA},
            {.id = 145, .kind = ControlKind::FixedText, .name = "PFERD", .caption = "----", .x = 234, .y = 73,
             .width = 250, .height = 12, .font = kFontA},
            {.id = 155, .kind = ControlKind::GroupBox, .name = "VOLTIBOX", .caption = "Voltigieren Pflichtdurchschnitt",
             .x = 554, .y = 194, .width = 112, .height = 33, .font = kFontC, .style = style::Hidden},
            {.id = 156, .kind = ControlKind::FixedText, .name = "PFLICHTAV", .caption = "0.00", .x = 560, .y = 209,
             .width = 96, .height = 12, .style = style::Centred | style::Hidden, .textColour = gui::Rgb{255, 255, 0}},
            {.id = 157, .kind = ControlKind::PushButton, .name = "DELETE", .caption = "Noteneint\xE4ge zur\xFC" "cksetzen",
             .tooltip = "Setzt die Eintr\xE4ge zur\xFC" "ck Speichern nicht vergessen !", .x = 556, .y = 114,
             .width = 96, .height = 13},
            // Shown while the stored decision is not the one the stored grades give.
            {.id = 184, .kind = ControlKind::FixedText, .name = "GESPEICHERT", .x = 162, .y = 87, .width = 423,
             .height = 20, .font = kFontA, .style = style::Hidden, .textColour = kRed},
            {.id = 170, .kind = ControlKind::CheckBox, .name = "FUEHRERSCHEINYES", .caption = "Kutschenf\xFChrerschein",
             .x = 332, .y = 296, .width = 90, .height = 12, .style = style::Hidden},
        };
        // clang-format on
        for (int p = 1; p <= kPositions; ++p) {
            // Positions count from 1 and fill the grid row by row, three to a row: position 5
            // gives column 4 % 3 = 1 and row 4 / 3 = 1, hence x 296 and y 150.
            const int x = kColumnX[(p - 1) % 3];
            const int y = kRowY[(p - 1) / 3];
            auto name = [](std::string text) -> std::string_view {
                return names.emplace_back(std::move(text));
            };
            // The numbers run on with the position: frames 127 to 138, labels 103 to 114, grade
            // edits 115 to 126, minimum texts 158 to 169. The fixed controls above lie between
            // these runs, so a new control needs a number outside both.
            list.push_back({.id = 127 + p - 1,
                            .kind = ControlKind::GroupBox,
                            .name = name(numbered("BOX", p)),
                            .x = x,
                            .y = y,
                            .width = 110,
                            .height = 38,
                            .style = style::Hidden});
            list.push_back({.id = 103 + p - 1,
                            .kind = ControlKind::FixedText,
                            .name = name(numbered("FELD", p)),
                            .caption = name(numbered("Feld", p)),
                            .x = x + 5,
                            .y = y + 7,
                            .width = 84,
                            .height = 15,
                            .style = style::Hidden});
            // Merely holds the place, number and name; the constructor puts the real grade edit in
            // under the same name.
            list.push_back({.id = 115 + p - 1,
                            .kind = ControlKind::Custom,
                            .name = name(numbered("NOTE", p)),
                            .x = x + 5,
                            .y = y + 22,
                            .width = 54,
                            .height = 13,
                            .font = kFontA,
                            .style = style::Hidden});
            list.push_back({.id = 158 + p - 1,
                            .kind = ControlKind::FixedText,
                            .name = name(numbered("MIN", p)),
                            .caption = "Fixed Text",
                            .x = x + 64,
                            .y = y + 22,
                            .width = 40,
                            .height = 13,
                            .font = kFontD,
                            .style = style::Hidden,
                            .textColour = gui::Rgb{0, 0, 255},
                            .background = gui::Rgb{253, 232, 166}});
            // Position 1 has no tick box; the others get one at the place of their grade edit,
            // with the numbers 171 to 181. The model's view of the position says which of the two
            // render shows.
            if (p >= 2)
                list.push_back({.id = 171 + p - 2,
                                .kind = ControlKind::CheckBox,
                                .name = name(numbered("CHECK", p)),
                                .caption = "Bestanden",
                                .x = x + 5,
                                .y = y + 22,
                                .width = 56,
                                .height = 12,
                                .font = kFontD,
                                .style = style::Hidden});
            // Computed texts start at position 3. Their numbers run downwards first, 153 for
            // position 3 to 146 for position 10, then 182 and 183 for positions 11 and 12.
            if (p >= 3)
                list.push_back({.id = p <= 10 ? 146 + 10 - p : 182 + p - 11,
                                .kind = ControlKind::FixedText,
                                .name = name(computedName(p)),
                                .caption = "Fixed Text",
                                .x = x + 5,
                                .y = y + 22,
                                .width = 53,
                                .height = 12,
                                .font = kFontA,
                                .style = style::Hidden,
                                .textColour = kWhite,
                                .background = kBrown});
        }
        return list;
    }();
    // Enter goes where Tab goes, from a tick box too (see the order set up with the window).
    static const gui::DialogSpec spec{.name = "Ergdat",
                                      .width = 670,
                                      .height = 339,
                                      .font = gui::kShellDlgFont,
                                      .style = gui::dialog_style::EntryForm,
                                      .controls = controls};
    return spec;
}

void paint(QWidget* widget, Colour colour, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    switch (colour) {
    // A fresh widget supplies the default colour, which undoes a colour painted earlier; leaving
    // the role alone would keep the old one.
    case Colour::None: palette.setColor(role, QWidget().palette().color(role)); break;
    case Colour::Red: palette.setColor(role, QColor(kRed.red, kRed.green, kRed.blue)); break;
    case Colour::Green: palette.setColor(role, QColor(kGreen.red, kGreen.green, kGreen.blue)); break;
    case Colour::Brown: palette.setColor(role, QColor(kBrown.red, kBrown.green, kBrown.blue)); break;
    }
    widget->setPalette(palette);
}

// A grade edit shows white text on its colour (OCOLORWHITE); one without a colour (no
// minimum to measure its grade against) keeps the plain colours, so its grade stays readable.
void paintGradeEdit(QWidget* edit, Colour colour)
{
    edit->setAutoFillBackground(colour != Colour::None);
    paint(edit, colour, QPalette::Base);
    // Read again, as paint has just given the edit a palette with the new ground colour.
    QPalette palette = edit->palette();
    // Set in both cases: an edit that loses its colour would otherwise keep white text on the
    // plain ground.
    palette.setColor(QPalette::Text,
                     colour == Colour::None ? QWidget().palette().color(QPalette::Text) : QColor(Qt::white));
    edit->setPalette(palette);
}

}  // namespace

// Without a text the box has the caption "Problem" and a general message; with one, even an empty
// one, it has "Hinweis" and shows that text. The answer of the box is handed back.
gui::MsgAnswer FEHLERBOX(std::optional<std::string_view> text)
{
    toolkit::MessageBeep(0);
    gui::MessageBoxRequest request;
    request.caption = text ? "Hinweis" : "Problem";
    request.text = text ? std::string(*text) : std::string("Fehlerhafte Eingabe oder unerlaubte Operation");
    request.icon = gui::MsgIcon::Warning;
    return gui::showMessageBox(request);
}

// The view becomes a filled optional, so the box has the caption "Hinweis" whatever the text; the
// answer is dropped.
void DATENSATZINBEARBEITUNG(std::string_view text)
{
    FEHLERBOX(text);
}

// Leaves a window that can be drawn but shows no participant yet. The model starts with an empty
// exam, so that model_ can be used before SETUP puts the real one in its place.
ERGDAT::ERGDAT(QWidget* parent, std::unique_ptr<ExamHost> host)
    : DataWindow(parent), host_(std::move(host)), model_(std::make_unique<GradeModel>(ExamDefinition{}))
{
    gui::ResourceForm* form = setForm(resultForm());
    for (int p = 1; p <= kPositions; ++p) {
        auto* edit = new toolkit::DWWNSLENUMERICVELM(form, this);
        // From here on the name NOTE with the position leads to this edit. gradeEdit casts to this
        // type and would give null for the placeholder of the form.
        form->controls().replace(numbered("NOTE", p), edit);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::white);  // OCOLORWHITE
        edit->setPalette(palette);
        // Hidden until render shows the edits that the exam's positions call for.
        edit->hide();
        if (p >= 2) {
            QCheckBox* box = itemBox(p);
            // The signal clicked comes from the user alone: setChecked, which render uses, does
            // not send it. With toggled, filling the form from the model would run BUTTONCLICK and
            // change the model again.
            connect(box, &QCheckBox::clicked, this, [this, box] { BUTTONCLICK(box); });
        }
        // A label paints the Window colour of its palette only when it fills its own background;
        // without this the colours render gives the computed texts would not be seen.
        if (p >= 3)
            computedText(p)->setAutoFillBackground(true);
    }
    connect(passBox(), &QCheckBox::clicked, this, [this] { BUTTONCLICK(passBox()); });
    // Tab and Enter go from the list through the positions in their order, each by its grade
    // or its tick box (whichever it shows), then to the pass box, the licence box and
    // "Speichern": Enter alone reaches every entry of a participant and then saves.
    std::vector<QWidget*> order{nameBox()};
    for (int p = 1; p <= kPositions; ++p) {
        order.push_back(gradeEdit(p));
        if (QCheckBox* box = itemBox(p))
            order.push_back(box);
    }
    // The reset button stands last, behind "Speichern", so that going on with Enter reaches saving
    // before it reaches the reset.
    for (const char* name : {"PRUEFUNGOK", "FUEHRERSCHEINYES", "SPEICHERN", "DELETE"})
        order.push_back(control(name));
    gui::setFocusOrder(form, order);
    // The choice is the highlighted entry: the caret Qt puts on an entry as the list takes
    // the focus chooses nothing.
    connect(nameBox(), &QListWidget::itemSelectionChanged, this, [this] { LISTBOXSELECT(); });
    setCaption("");
    // POSTINIT: the tables stay open while the window lives.
    // The exams table is only read here (is the exam still there?): a read-only one serves.
    OPR = std::make_unique<data::PRSTAMM>(host_->dataHost(), data::OpenArgs::forReading());
    OPR->SETORDER(2);
    // A table that cannot be written may still be read: its results are shown, and nothing
    // is offered that would write.
    auto results = data::openReadable<data::APR>(host_->dataHost());
    // SETUP asks the server through isOpen whether the results can be read at all, and
    // resultsAccess_ whether they can be written.
    OSERVER = std::move(results.server);
    resultsAccess_ = results.access;
}

// The reason noted when the constructor opened the results table; SETUP puts it into the message
// for unreadable results and into the one for read-only results.
std::string ERGDAT::resultsRefusal() const
{
    return resultsAccess_.reason;
}

// Also tells the user why, so a command that would write just returns when this is true. An empty
// writeRefusal_ means that writing is allowed; SETUP fills it.
bool ERGDAT::refusedAsReadOnly()
{
    if (writeRefusal_.empty())
        return false;
    toolkit::STOPBOX(writeRefusal_);
    return true;
}

// Covers a window destroyed without an accepted close. After an accepted one the pointers are
// already null and the call does nothing.
ERGDAT::~ERGDAT()
{
    closeTables();
}

// The commands that can be called by name. callMethod and hasMethod both read this table, so one
// entry makes a new command known to both; it is built at the first use and shared by the windows
// of this class.
const gui::MethodTable<ERGDAT>& ERGDAT::methods()
{
    using E = ERGDAT;
    static const gui::MethodTable<E> table{{"TLNNEU", &E::TLNNEU},       {"TLNEDIT", &E::TLNEDIT},
                                           {"DRUCK", &E::DRUCK},         {"TLNDELETE", &E::TLNDELETE},
                                           {"FILECLOSE", &E::FILECLOSE}, {"SPEICHERN", &E::SPEICHERN},
                                           {"DELETE", &E::DELETE}};
    return table;
}

// The window's own table comes first, and DataWindow is asked when that call gives false.
// hasMethod asks in the same order.
bool ERGDAT::callMethod(std::string_view name)
{
    return methods().call(*this, name) || DataWindow::callMethod(name);
}

bool ERGDAT::hasMethod(std::string_view name) const
{
    return methods().has(name) || DataWindow::hasMethod(name);
}

bool ERGDAT::providesEditOperation(toolkit::EditOperation operation) const
{
    return operation == toolkit::EditOperation::SLEUSERAKTION;
}

// Brings an edit's user action to the evaluation of its grade; other operations are passed over,
// in keeping with what providesEditOperation answers.
void ERGDAT::callEditOperation(toolkit::EditOperation operation, toolkit::KeySchemeEdit& edit)
{
    if (operation == toolkit::EditOperation::SLEUSERAKTION)
        SLEUSERAKTION(edit);
}

// The accessors below cast what this finds, and qobject_cast gives null for a control of another
// type as well as for null.
QWidget* ERGDAT::control(std::string_view name) const
{
    return surface()->control(name);
}

QListWidget* ERGDAT::nameBox() const
{
    return qobject_cast<QListWidget*>(control("NAMEBOX"));
}

toolkit::DWWNSLENUMERICVELM* ERGDAT::gradeEdit(int position) const
{
    return qobject_cast<toolkit::DWWNSLENUMERICVELM*>(control(numbered("NOTE", position)));
}

QCheckBox* ERGDAT::itemBox(int position) const
{
    // Null for position 1, which has no tick box. Loops over the twelve positions test for it
    // before they use the box.
    return position >= 2 ? qobject_cast<QCheckBox*>(control(numbered("CHECK", position))) : nullptr;
}

QLabel* ERGDAT::computedText(int position) const
{
    // Null for positions 1 and 2, for which the form holds no computed text.
    return position >= 3 ? qobject_cast<QLabel*>(control(computedName(position))) : nullptr;
}

QCheckBox* ERGDAT::passBox() const
{
    return qobject_cast<QCheckBox*>(control("PRUEFUNGOK"));
}

QCheckBox* ERGDAT::licenceBox() const
{
    return qobject_cast<QCheckBox*>(control("FUEHRERSCHEINYES"));
}

std::string ERGDAT::controlText(std::string_view name) const
{
    QWidget* widget = control(name);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return gui::fromQt(label->text());
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return gui::fromQt(line->text());
    // Push buttons and tick boxes both end here, as both are abstract buttons. The list box
    // matches none of the casts and gives an empty text.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return gui::fromQt(button->text());
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return gui::fromQt(box->title());
    return {};
}

bool ERGDAT::controlShown(std::string_view name) const
{
    QWidget* widget = control(name);
    // Asks for the control's own hidden state. isVisible would also be false for a shown control
    // as long as the window itself is not on the screen.
    return widget && !widget->isHidden();
}

// Writes to labels only; a name that leads to another kind of control changes nothing. The page
// says how the bytes of a text from a table are to be read, so a text from a record needs the page
// of its table.
void ERGDAT::setText(std::string_view name, std::string_view text, rt::TextPage tablePage)
{
    if (auto* label = qobject_cast<QLabel*>(control(name)))
        label->setText(gui::toQt(text, tablePage));
}

// Gives the position 1 to 12 of a grade edit, and 0 for null or a control that is none. The
// addresses are compared, so the edits have to be the ones the constructor put in.
int ERGDAT::GETSLEOBJECT(const QWidget* control) const
{
    for (int p = 1; p <= kPositions; ++p)
        if (control && gradeEdit(p) == control)
            return p;
    return 0;
}

// The steps build on each other: the scope limits the records before the list is read, the model
// has the exam before the first render, and the list is filled before its first participant is
// shown.
void ERGDAT::SETUP()
{
    const rt::HeldText chosen = host_->chosenExamName();
    CPRNAME = chosen.text;
    examNamePage_ = chosen.page;
    if (!OSERVER->isOpen()) {
        // No empty exam is shown in place of results that cannot be read.
        toolkit::STOPBOX(resultsUnreadableText(CPRNAME, resultsRefusal()), std::nullopt, {{CPRNAME, examNamePage_}});
        // Posted, so that the caller gets back from SETUP before the window closes.
        gui::postCommand(this, [this] { FILECLOSE(); });
        return;
    }
    OSERVER->SETORDER(1);
    // With the same number at both ends, moving through the table meets this exam's records alone.
    // RELOADDATA relies on that: it reads to the end of file without looking at the exam number.
    OSERVER->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(CPRNUMMER));
    OSERVER->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(CPRNUMMER));
    OSERVER->GOTOP();
    setText("INFO", "Abzeichenverwaltung - " + CPRNAME, examNamePage_);
    ExamDefinition exam = readExamDefinition(host_->dataHost(), CPRNUMMER);
    // One reason is kept, and the read-only results table goes before the unreadable exam. Any
    // text here also makes inputUnsaved answer false, so that leaving the form asks nothing.
    if (!resultsAccess_.writable())
        writeRefusal_ = resultsReadOnlyText(resultsRefusal());
    else if (!exam.unreadable.empty())
        writeRefusal_ = examDefinitionUnreadableText(exam.unreadable);
    // Copied out before the exam is moved into the model below. TLNNEU and TLNEDIT hand CID and
    // CNOTENFOLGE on to the participant dialog.
    CID = exam.CID;
    CNOTENFOLGE = exam.CNOTENFOLGE;
    DDATUM = exam.DATUM;
    CDATISO = exam.DATISO;
    CZEIT = exam.ZEIT;
    model_ = std::make_unique<GradeModel>(std::move(exam));
    // Labels and frames of the exam are drawn even when it has no participants and no record is
    // shown below.
    render();
    RELOADDATA();
    if (nameBox()->count() > 0) {
        // selectEntry blocks the list's signals, so LISTBOXSELECT does not run and the first
        // participant has to be shown here. Entries count from 1, the rows of the list from 0.
        selectEntry(1);
        NCURRENTITEM = 1;
        showRecord(entryRecord(1));
    }
    if (!writeRefusal_.empty()) {
        for (const char* button : {"SPEICHERN", "DELETE"})
            if (QWidget* control = this->control(button))
                control->setEnabled(false);
        takeNoInput();
        // Said at the first opening; the window shows it by taking no input.
        if (host_->dataHost().firstNotice("ERGDAT\n" + writeRefusal_))
            toolkit::INFOBOX(writeRefusal_);
    }
}

void ERGDAT::takeNoInput()
{
    // Nothing typed here could ever be saved: the grades are shown, not taken.
    for (int p = 1; p <= kPositions; ++p) {
        // Read-only rather than disabled, so that a grade can still be selected and copied; a tick
        // box has no such state and is disabled. render sets neither, so the one call from SETUP
        // lasts.
        gradeEdit(p)->setReadOnly(true);
        if (QCheckBox* box = itemBox(p))
            box->setEnabled(false);
    }
    passBox()->setEnabled(false);
    licenceBox()->setEnabled(false);
}

// Fills the list anew from the records in scope. Afterwards no entry is chosen and the server
// stands at the end of file, while NCURRENTITEM and the form are as before; the caller chooses an
// entry and moves the server as it needs.
void ERGDAT::RELOADDATA()
{
    QListWidget* list = nameBox();
    // Keeps changes of the selection during the refill away from LISTBOXSELECT, which could
    // otherwise ask about entries or show a participant while the list is half filled.
    const QSignalBlocker quiet(list);
    OSERVER->GOTOP();
    list->clear();
    if (OSERVER->eof())
        return;
    // The list sorts its entries itself, so a row says nothing about the place of the record. That
    // is why each text goes in with the record's number and key, from which the commands find the
    // participant again.
    std::vector<std::pair<std::string, dbs::ListedRecord>> entries;
    for (; !OSERVER->eof(); OSERVER->SKIP())
        entries.emplace_back(rt::AllTrim(OSERVER->NNAME()) + "," + rt::AllTrim(OSERVER->VNAME()),
                             dbs::listedHere(*OSERVER, data::participantKey()));
    for (const auto& [text, listed] : entries)
        gui::addRecordItem(list, text, listed, OSERVER->textPage());
    // The refill ends without a current row, even if adding entries set one.
    list->setCurrentRow(-1);
}

// Shows one of the two pictures, by the tick of the box and not by the model. The box therefore
// has to be set first, as render does.
void ERGDAT::PRFOK()
{
    const bool ticked = passBox()->isChecked();
    control("BESTANDEN")->setVisible(ticked);
    control("NBESTANDEN")->setVisible(!ticked);
}

// Carries the grades and the licence tick into the model. The pass tick is not taken here; it
// reaches the model through BUTTONCLICK.
void ERGDAT::takeInput()
{
    // A position whose edit is hidden keeps the text the model has for it, since the hidden edit
    // is not where the user enters anything.
    for (int p = 1; p <= kPositions; ++p)
        if (model_->position(p).editShown)
            model_->setText(p, gradeEdit(p)->TEXTVALUE());
    // The box has no handler of its own; what it shows is the user's.
    if (model_->licenceBoxShown())
        model_->setLicenceTicked(licenceBox()->isChecked());
}

// Brings the controls in line with the model. What was typed has to be taken into the model
// before, or the model's older text replaces it.
void ERGDAT::render()
{
    for (int p = 1; p <= kPositions; ++p) {
        const PositionView& view = model_->position(p);
        setText(numbered("FELD", p), view.label, model_->exam().labelPage);
        control(numbered("FELD", p))->setVisible(view.frameShown);
        control(numbered("BOX", p))->setVisible(view.frameShown);
        toolkit::DWWNSLENUMERICVELM* edit = gradeEdit(p);
        edit->setVisible(view.editShown);
        // Left alone when it already agrees: setting a line edit's text moves the cursor and drops
        // the selection, which would disturb the edit being typed in.
        if (edit->TEXTVALUE() != view.text)
            edit->setTEXTVALUE(view.text);
        paintGradeEdit(edit, view.editColour);
        control(numbered("MIN", p))->setVisible(view.minimumShown);
        setText(numbered("MIN", p), view.minimumText);
        if (QCheckBox* box = itemBox(p)) {
            box->setVisible(view.checkShown);
            box->setChecked(view.checked);
        }
        if (QLabel* computed = computedText(p)) {
            computed->setVisible(view.computedShown);
            computed->setText(gui::toQt(view.computedText));
            // The form gives these texts white letters, so one without a colour of its own falls
            // back to brown instead of the default ground, on which white could hardly be read.
            paint(computed, view.computedColour == Colour::None ? Colour::Brown : view.computedColour,
                  QPalette::Window);
        }
    }
    control("VOLTIBOX")->setVisible(model_->vaultingBoxShown());
    control("PFLICHTAV")->setVisible(model_->vaultingBoxShown());
    setText("PFLICHTAV", model_->compulsoryAverageText());
    // Without a colour the label stays transparent and the ground of the window shows through.
    control("PFLICHTAV")->setAutoFillBackground(model_->compulsoryAverageColour() != Colour::None);
    paint(control("PFLICHTAV"), model_->compulsoryAverageColour(), QPalette::Window);
    licenceBox()->setVisible(model_->licenceBoxShown());
    licenceBox()->setChecked(model_->licenceTicked());
    passBox()->setChecked(model_->passTicked());
    // Last, since it reads the pass box set just above.
    PRFOK();
}

// Runs when a grade edit reports the user's action. The model evaluates that position, and its
// outcome says whether to beep and hold the focus and whether the pass rule follows.
void ERGDAT::SLEUSERAKTION(toolkit::KeySchemeEdit& edit)
{
    const int position = GETSLEOBJECT(&edit);
    if (position == 0)
        return;
    // Takes the entries of the other positions too, so that the render below does not put older
    // model texts over them.
    takeInput();
    const EvaluationOutcome outcome = model_->SLEUSERAKTION(position);
    render();
    if (outcome.beepAndRefocus) {
        toolkit::MessageBeep(kResultWindowInformationSound);
        // The focus goes back into the edit, with the marker selected to be typed over, once
        // the key has been handled.
        edit.keepFocusAfterKey();
    }
    // Posted, so the pass rule runs after this handling has ended; it comes back through DISPATCH
    // to ERGEBNISOK.
    if (outcome.runPassRule)
        gui::postCommand(this, [this] { DISPATCH(273, kPassRuleCommand); });
}

// Applies the pass rule to what the form holds now and shows the outcome. BUTTONCLICK compares the
// returned decision with the user's click to see whether the grades overruled it.
bool ERGDAT::ERGEBNISOK()
{
    takeInput();
    const bool passed = model_->ERGEBNISOK();
    render();
    return passed;
}

// True means the message was handled here. The pass rule command posted by SLEUSERAKTION is the
// one it knows.
bool ERGDAT::DISPATCH(unsigned message, std::uintptr_t wParam)
{
    if (message == 273 && wParam == kPassRuleCommand) {
        ERGEBNISOK();
        return true;
    }
    return false;
}

void ERGDAT::DRUCK()
{
    if (!examStillThere())
        return;
    // Lists and certificates are printed from the stored records: entries not yet saved are
    // saved first or dropped, as before every command that leaves the form, so that the print
    // says what the window shows.
    bool dropEntries = false;
    // Asks as mayLeaveForm does, but has to remember a No: the form must then be loaded again
    // before printing.
    if (inputUnsaved()) {
        switch (askToSaveInput()) {
        case gui::MsgAnswer::Yes:
            if (!saveShown())
                return;
            break;
        case gui::MsgAnswer::No: dropEntries = true; break;
        // Cancelling ends the command and leaves the entries as typed.
        default: return;
        }
    }
    PrintContext context;
    context.examNumber = CPRNUMMER;
    context.examName = CPRNAME;
    context.examNamePage = examNamePage_;
    // Labels are stored from index 0, so position 1 goes to index 0 and position 12 to index 11.
    for (int p = 1; p <= kPositions; ++p)
        context.windowLabels[p - 1] = model_->position(p).label;
    // The event and its LK judge as they are stored now: what the list or certificate prints
    // belongs to the event this station works on, with the latest master data and judges.
    const data::EventSummary event = host_->activeEvent();
    context.eventName = event.name;
    context.eventPostcode = event.postcode;
    context.eventPlace = event.place;
    context.eventPage = event.page;
    const EventJudge lk = host_->lkJudge();
    context.eventLkJudge = {lk.name, lk.from};
    context.reportFolder = host_->reportFolder();

    // Lets the print command ask, warn and print through an interface, without knowing this
    // window. The choice and the printing go to the host, questions and messages to the message
    // boxes. It keeps a reference to the host and lives no longer than this call.
    class WindowPrintDialogs : public PrintDialogs {
    public:
        explicit WindowPrintDialogs(ExamHost& host) : host_(host) {}
        PrintChoice askPrintChoice(const PrintChoiceOffer& offer) override { return host_.askPrintChoice(offer); }
        bool confirm(std::string_view question, const rt::HeldTexts& held) override
        {
            return toolkit::FRAGEBOX(question, std::nullopt, held);
        }
        void stop(std::string_view text) override { toolkit::STOPBOX(text); }
        void stop(const rt::Error& failure) override { toolkit::STOPBOX(failure); }
        void print(const PrintRequest& request) override { host_.printReport(request); }

    private:
        ExamHost& host_;
    } dialogs(*host_);

    // The single certificate is the participant the form shows, found again by his key; one
    // removed at another station meanwhile is said to be gone and the list is filled anew.
    const std::uint32_t shown = shown_.empty() ? 0 : findParticipant(shown_);
    // With no participant shown the command goes on with 0 as the record; a participant who was
    // shown but is no longer found ends it.
    if (!shown_.empty() && shown == 0) {
        participantGone(data::kParticipantGoneText);
        return;
    }
    // SETDATA reads the server's current record, so it has to follow the search above, which moved
    // the server to the participant. Entries can be dropped only while one is shown, as
    // inputUnsaved is false for an empty shown_.
    if (dropEntries)
        SETDATA();  // the form shows again what is stored and printed
    PrintPosition position;
    position.currentRecord = shown;
    // The form's participant counts as selected only while the list has a chosen entry; otherwise
    // this is 0 though currentRecord may be set.
    position.selectedRecord = chosenEntry() > 0 ? shown : 0;
    // Qualified, because plain DRUCK would name this method and not the print command.
    exams::DRUCK(host_->dataHost(), context, dialogs, position);
}

// Asks nothing about unsaved entries itself; that question belongs to closeEvent.
void ERGDAT::FILECLOSE()
{
    closeWindow();
}

// May be called more than once: the pointers are reset, and a null one is skipped. Methods that
// read the tables must not run afterwards.
void ERGDAT::closeTables()
{
    if (OPR)
        OPR->CLOSE();
    OPR.reset();
    if (OSERVER) {
        OSERVER->clearScope();
        OSERVER->GOTOP();
        OSERVER->CLOSE();
    }
    OSERVER.reset();
}

// The question comes before the tables are closed, because a Yes saves through them.
void ERGDAT::closeEvent(QCloseEvent* event)
{
    // Entries not yet saved are not dropped without a question; a window whose exam is gone
    // has nowhere to save them.
    if (!closed_ && !examGone_ && !mayLeaveForm()) {
        // Reached when the user cancels or the save he asked for fails; the window stays open with
        // his entries.
        event->ignore();
        return;
    }
    DataWindow::closeEvent(event);
    // The base class may refuse the close as well, and then the tables have to stay open. closed_
    // keeps a repeated close event from reporting to the host twice.
    if (!event->isAccepted() || closed_)
        return;
    closed_ = true;
    closeTables();
    // The host hears of it last, when the tables are already released.
    host_->REMOVECHILD();
}

}  // namespace velm::exams
