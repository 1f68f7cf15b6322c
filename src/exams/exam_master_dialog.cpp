/*
 * Fills, checks and saves the master data of one exam: date, time, judges and up to twelve
 * labelled grade positions. A caller runs either SETDATA with a badge type or SETDATAEDIT with a
 * listed exam, and shows the dialog only when that returned true. Both leave the exams, badge type
 * and mark sequence tables open in OSRV, ODB and ODB1, positioned on the records the other methods
 * read, until CLOSEDB lets them go. SPEICHERN then runs its checks, holds the judges and either
 * appends a new record or commits the one locked at opening; ending with 1 makes the exam list
 * reload.
 */
#include "exams/exam_master_dialog.h"

#include "data/exam_presence.h"
#include "data/lock_retry.h"
#include "data/lookups.h"
#include "data/referenced_row.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "exams/badge_type_chooser.h"
#include "exams/dialog_fonts.h"
#include "exams/exam_numbering.h"
#include "persons/date_picker.h"
#include "platform/dbserver/record_write.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/text.h"
#include "platform/gui/time_field.h"
#include "platform/gui/user_choice.h"
#include "platform/gui/view_only.h"
#include "platform/runtime/strings.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/message_boxes.h"
#include "toolkit/stored_times.h"
#include "toolkit/table_access_boxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTime>
#include <QTimeEdit>

namespace velm::exams {
namespace {

using gui::ControlKind;
namespace style = gui::style;
using fonts::kBold10;
using fonts::kBold8;
using fonts::kSans8;

constexpr gui::FontSpec kLabelFont{"Microsoft Sans Serif", 8, false, true};
// The twelve grade labels start hidden and setLabel shows the filled ones. The hidden state
// carries meaning: savedLabel takes a hidden label as an unused position and stores it empty.
constexpr std::uint32_t kLabel = style::Hidden;
constexpr std::uint32_t kJudgeBox = style::DropDownList | style::Sorted | style::VerticalScroll;

// clang-format off
const gui::ControlSpec kExamMasterDialogControls[] = {
    {.id = 100, .kind = ControlKind::FixedText, .name = "INFO", .caption = "Abzeichenverwaltung Stammdaten Abzeichenart",
     .x = 5, .y = 315, .width = 357, .height = 17, .font = kBold10, .style = style::Centred,
     .background = gui::Rgb{217, 210, 166}},
    {.id = 101, .kind = ControlKind::FixedBitmap, .name = "BITMAP1", .x = 282, .y = 96, .width = 79, .height = 100,
     .image = "BX_LOGO_KLEIN"},
    {.id = 102, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX1", .caption = "Aktive Abzeichenveranstaltung", .x = 7,
     .y = 5, .width = 365, .height = 27, .font = kBold8},
    {.id = 103, .kind = ControlKind::FixedText, .name = "AKTIVEVA", .caption = "Aktive Va", .x = 38, .y = 17,
     .width = 220, .height = 13, .font = kSans8, .style = style::Centred},
    {.id = 104, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 272, .y = 244,
     .width = 94, .height = 20, .style = style::HyperLabelTip | style::Dismisses,
     .description = "Bearbeitung dieser Pr\xFC" "fung ohne speichern beenden."},
    {.id = 105, .kind = ControlKind::FixedText, .name = "KURZ", .caption = "Kurz", .x = 17, .y = 50, .width = 53,
     .height = 13, .font = kBold8},
    {.id = 106, .kind = ControlKind::FixedText, .name = "BEZEICH", .caption = "Bezeichnung", .x = 92, .y = 49,
     .width = 264, .height = 13, .font = kBold8},
    {.id = 107, .kind = ControlKind::DefaultButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 272, .y = 222,
     .width = 94, .height = 20, .style = style::HyperLabelTip,
     .description = "Speichern der Einstellungen dieser Abzeichenpr\xFC" "fung"},
    {.id = 108, .kind = ControlKind::FixedText, .name = "FIXEDTEXT4", .caption = "Beginn", .x = 17, .y = 74,
     .width = 39, .height = 12},
    {.id = 109, .kind = ControlKind::FixedText, .name = "FIXEDTEXT5", .caption = "Uhrzeit", .x = 131, .y = 75,
     .width = 33, .height = 12},
    {.id = 110, .kind = ControlKind::Custom, .name = "ZEIT", .x = 167, .y = 72, .width = 57, .height = 13},
    {.id = 111, .kind = ControlKind::GroupBox, .name = "GROUPBOX1", .x = 262, .y = 91, .width = 112, .height = 179},
    {.id = 112, .kind = ControlKind::FixedText, .name = "FELD1", .caption = "Feld1", .x = 16, .y = 103, .width = 72,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 113, .kind = ControlKind::FixedText, .name = "FELD2", .caption = "Feld2", .x = 100, .y = 103, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 114, .kind = ControlKind::FixedText, .name = "FELD3", .caption = "Feld3", .x = 184, .y = 103, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 115, .kind = ControlKind::FixedText, .name = "FELD6", .caption = "Feld6", .x = 185, .y = 126, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 116, .kind = ControlKind::FixedText, .name = "FELD5", .caption = "Feld5", .x = 101, .y = 126, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 117, .kind = ControlKind::FixedText, .name = "FELD4", .caption = "Feld4", .x = 16, .y = 126, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 118, .kind = ControlKind::FixedText, .name = "FELD9", .caption = "Feld9", .x = 184, .y = 148, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 119, .kind = ControlKind::FixedText, .name = "FELD8", .caption = "Feld8", .x = 101, .y = 149, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 120, .kind = ControlKind::FixedText, .name = "FELD7", .caption = "Feld7", .x = 16, .y = 149, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 121, .kind = ControlKind::PushButton, .name = "AUSWAHL1", .caption = "?", .x = 230, .y = 216, .width = 19,
     .height = 12, .style = style::HyperLabelTip, .description = "Richterarchiv"},
    {.id = 122, .kind = ControlKind::PushButton, .name = "AUSWAHL2", .caption = "?", .x = 230, .y = 232, .width = 19,
     .height = 12, .style = style::HyperLabelTip, .description = "Richterarchiv"},
    {.id = 123, .kind = ControlKind::PushButton, .name = "AUSWAHL3", .caption = "?", .x = 230, .y = 248, .width = 19,
     .height = 12, .style = style::HyperLabelTip, .description = "Richterarchiv"},
    {.id = 124, .kind = ControlKind::GroupBox, .name = "GROUPBOX2", .caption = "Notenfolge", .x = 6, .y = 88,
     .width = 254, .height = 106, .font = kBold8},
    {.id = 125, .kind = ControlKind::GroupBox, .name = "GROUPBOX3",
     .caption = "Richter (ggf. aus dem Archiv w\xE4hlen -> Symbol ?)", .x = 5, .y = 196, .width = 253, .height = 16,
     .font = kBold8},
    {.id = 126, .kind = ControlKind::FixedText, .name = "FIXEDTEXT15", .caption = "LK", .x = 10, .y = 233, .width = 20,
     .height = 12, .font = kBold8},
    {.id = 127, .kind = ControlKind::DatePicker, .name = "DATUM", .x = 60, .y = 73, .width = 68, .height = 14},
    {.id = 128, .kind = ControlKind::ComboBox, .name = "RICHTER3", .x = 34, .y = 248, .width = 188, .height = 77,
     .style = kJudgeBox},
    {.id = 129, .kind = ControlKind::ComboBox, .name = "RICHTER2", .x = 34, .y = 231, .width = 188, .height = 100,
     .style = kJudgeBox | style::HyperLabelTip, .description = "LK wird standardm\xE4\xDFiog immer vorgeschlagen"},
    {.id = 130, .kind = ControlKind::ComboBox, .name = "RICHTER1", .x = 34, .y = 214, .width = 188, .height = 100,
     .style = kJudgeBox},
    {.id = 131, .kind = ControlKind::PushButton, .name = "RDELETE", .caption = "Entf.", .x = 2, .y = 248, .width = 28,
     .height = 12, .style = style::HyperLabelTip, .description = "Richter entfernen"},
    {.id = 132, .kind = ControlKind::FixedText, .name = "FELD10", .caption = "Feld10", .x = 16, .y = 172, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 133, .kind = ControlKind::FixedText, .name = "FELD11", .caption = "Feld11", .x = 101, .y = 172, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
    {.id = 134, .kind = ControlKind::FixedText, .name = "FELD12", .caption = "Feld12", .x = 184, .y = 170, .width = 73,
     .height = 20, .font = kLabelFont, .style = kLabel},
};
// clang-format on

const gui::DialogSpec kExamMasterDialogForm{.name = "PrStammdat",
                            .caption =
                                "Abzeichenpr\xFC"
                                "fung Stammdaten",
                            .x = 18,
                            .y = 31,
                            .width = 378,
                            .height = 334,
                            .font = gui::kShellDlgFont,
                            .style = gui::dialog_style::EntryForm,
                            .controls = kExamMasterDialogControls};

// The one name serves both the control and the exam record's field: position 4 gives "FELD4",
// which setLabel uses to find the label and storeExamFields to write the field. The control names
// in the form therefore have to match the field names of the exams table.
std::string labelName(int position)
{
    return "FELD" + std::to_string(position);
}

// Takes the day both as parsed and as stored. A stored text that is no readable date is quoted as
// it stands, between the Windows-1252 low and high quotation marks, so that the user sees which
// entry to correct; otherwise the parsed day is shown.
std::string eventDayText(const rt::Date& day, std::string_view stored)
{
    if (data::isUnreadableDate(stored))
        return "\x84" + rt::AllTrim(stored) + "\x93 (gespeichert, kein Datum, das Velm lesen kann)";
    return day.toText();
}

}  // namespace

std::string badgeTypeGoneText()
{
    return std::string(kBadgeTypeGoneText) + "\r\nW\xE4hlen Sie die Abzeichenart neu.";
}

// Builds the refusal for a date that failed the range check in SPEICHERN. Only an unreadable last
// day changes the opening sentence to say that the check cannot be made; an unreadable first day
// alone keeps the ordinary sentence.
std::string dateOutsideEventText(const rt::Date& firstDay, const rt::Date& lastDay,
                                 std::string_view storedFirstDay, std::string_view storedLastDay)
{
    const bool unreadFirst = data::isUnreadableDate(storedFirstDay);
    const bool unreadLast = data::isUnreadableDate(storedLastDay);
    std::string text =
        unreadLast
            ? "Velm kann nicht pr\xFC"
              "fen, ob das Datum der Abzeichenpr\xFC"
              "fung im Veranstaltungszeitraum liegt: Das Ende der aktiven Veranstaltung ist kein Datum."
            : "Das Datum der Abzeichenpr\xFC"
              "fung liegt ausserhalb des Veranstaltungsteitraums";
    text += "\r\nVa-Beginn: " + eventDayText(firstDay, storedFirstDay) +
            "\r\nVa-Ende:   " + eventDayText(lastDay, storedLastDay);
    // The request to enter the event's days is added when either day is unreadable, as picking
    // another exam date would not help there.
    if (unreadFirst || unreadLast)
        text += "\r\n\r\n" + std::string(data::kEnterEventDaysText);
    return text;
}

PRSTAMMDAT::PRSTAMMDAT(QWidget* owner, ExamHost& host)
    : ResourceDialog(kExamMasterDialogForm, owner, gui::DialogMode::Modal), host_(host)
{
    // The form declares "ZEIT" only as a custom control, so the real time field is put in its
    // place here. This has to come before any use of timeField or timePicker, which look the
    // control up by that name.
    auto* time = new gui::TimeField(this);
    // The current time is the proposal for a new exam, since SETDATA sets no time; SETDATAEDIT
    // puts the stored one over it.
    time->setTime(QTime::currentTime());
    controls().replace("ZEIT", time);
    persons::allowEmptyDate(datePicker());
    // Slots 1 to 3 are the boxes RICHTER1 to RICHTER3. The lambda copies the box pointer, because
    // the loop variable is gone by the time the user makes a choice.
    for (int slot = 1; slot <= 3; ++slot) {
        QComboBox* box = judgeBox(slot);
        gui::onUserChoice(box, [this, box] { LISTBOXSELECT(box); });
    }
    setCaption(
        "Abzeichenpr\xFC"
        "fung Stammdaten");
    // The group "Aktive Abzeichenveranstaltung" names the event, as the exam list does.
    const data::EventSummary event = host_.activeEvent();
    setControlText("AKTIVEVA", "[" + host_.dataHost().CVANUMMER() + "]" + event.name, data::heldTexts(event));
}

PRSTAMMDAT::~PRSTAMMDAT()
{
    CLOSEDB();
}

// Ties the buttons to their methods by control name, so each key has to equal the name of a button
// in kExamMasterDialogControls. The table is built once and shared by all dialogs of this class.
const gui::MethodTable<PRSTAMMDAT>& PRSTAMMDAT::methods()
{
    using P = PRSTAMMDAT;
    static const gui::MethodTable<P> table{{"SPEICHERN", &P::SPEICHERN}, {"ABBRUCH", &P::ABBRUCH},
                                           {"AUSWAHL1", &P::AUSWAHL1},   {"AUSWAHL2", &P::AUSWAHL2},
                                           {"AUSWAHL3", &P::AUSWAHL3},   {"RDELETE", &P::RDELETE}};
    return table;
}

QDateEdit* PRSTAMMDAT::datePicker() const
{
    return control<QDateEdit>("DATUM");
}

QTimeEdit* PRSTAMMDAT::timePicker() const
{
    return control<QTimeEdit>("ZEIT");
}

// Gives the same control as timePicker under its own type, which the helpers for stored times
// take. The pointer is dereferenced unchecked and relies on the constructor having put the field
// in place.
gui::TimeField& PRSTAMMDAT::timeField() const
{
    return *control<gui::TimeField>("ZEIT");
}

// Keeps each label twice: as control text for the eye, and in labels_ together with the table it
// came from, so that a save can copy the original instead of reading the screen back.
void PRSTAMMDAT::setLabel(int position, const dbs::SourcedText& text, bool shown)
{
    const std::string name = labelName(position);
    // Positions count from 1 and the array from 0: position 1 goes to element 0 and position 12 to
    // element 11. A position of 0 would wrap round to a huge index.
    labels_[static_cast<std::size_t>(position - 1)] = text;
    setControlText(name, text.text);
    control(name)->setHidden(!shown);
}

// Reads whatever record ODB stands on, so the badge type has to be found first. The texts are
// decoded with the code page of the badge type table, not that of the exams.
void PRSTAMMDAT::showBadgeType()
{
    for (const auto& [name, text] : {std::pair{"KURZ", ODB->KURZ()}, std::pair{"BEZEICH", ODB->BEZEICH()}})
        if (auto* label = control<QLabel>(name))
            label->setText(gui::toQt(rt::AllTrim(text), ODB->textPage()));
}

// Asks isHidden and not isVisible: the latter is also false for a label whose dialog is not on
// screen, which would drop labels that are in use.
dbs::SourcedText PRSTAMMDAT::savedLabel(int position) const
{
    return control(labelName(position))->isHidden() ? dbs::SourcedText{}
                                                    : labels_[static_cast<std::size_t>(position - 1)];
}

// Takes the labels of a new exam from one mark sequence record. A blank label hides its position:
// a sequence filled at 1 to 5 shows FELD1 to FELD5 and hides FELD6 to FELD12, which are then saved
// empty.
void PRSTAMMDAT::labelsFromSequence(std::uint32_t sequenceRecord)
{
    ODB1->GOTO(sequenceRecord);
    for (int position = 1; position <= 12; ++position) {
        const std::string text = ODB1->label(position);
        const bool filled = !rt::AllTrim(text).empty();
        setLabel(position, {filled ? data::positionLabel(text) : std::string(), dbs::sourceOf(*ODB1)}, filled);
    }
}

// Opens all three tables and records separately what each allows. access_ tells whether exams can
// be read and written; the other two tables are only read, so for them readability is all that
// counts.
void PRSTAMMDAT::openTables()
{
    auto exams = data::openReadable<data::PRSTAMM>(host_.dataHost());
    OSRV = std::move(exams.server);
    access_ = exams.access;
    auto sequences = data::openForReading<data::NOTFOL>(host_.dataHost());
    auto types = data::openForReading<data::ABZEICHENTYP>(host_.dataHost());
    ODB1 = std::move(sequences.server);
    ODB = std::move(types.server);
    // Cleared first, so that a refusal from an earlier opening does not outlast this one. The loop
    // then keeps the first table that cannot be read, badge types before mark sequences, and only
    // that one is named.
    referenceAccess_ = {};
    for (const data::TableAccess* reference : {&types.access, &sequences.access})
        if (!reference->readable()) {
            referenceAccess_ = *reference;
            break;
        }
}

// Returns true when the dialog cannot work for lack of a badge type or mark sequence table.
// SETDATA and SETDATAEDIT then also return true, because their false means that the badge type or
// exam is gone and would bring up the wrong message.
bool PRSTAMMDAT::closesWithoutReferenceTables()
{
    if (referenceAccess_.readable())
        return false;
    toolkit::announceTableAccess(referenceAccess_);
    // The end is posted and not called directly: the caller has yet to call showModal, and the
    // command is meant to close the dialog once its event loop runs.
    gui::postCommand(this, [this] { endDialog(0); });
    return true;
}

// Prepares the dialog from a badge type the user chose. False means only that the badge type is no
// longer found; the caller names that and does not show the dialog.
bool PRSTAMMDAT::SETDATA(const dbs::ListedRecord& badgeType, bool isNew)
{
    LNEU = isNew;
    openTables();
    if (closesWithoutReferenceTables())
        return true;
    if (dbs::findListed(*ODB, badgeType, data::ABZEICHENTYP::entryKey()) == 0)
        return false;
    showBadgeType();
    // The exam refers to its badge type by this identifier. It is kept apart from ODB's position
    // because SPEICHERN looks it up again before it appends the exam.
    ID = ODB->ID();
    fillJudgeBoxes();
    if (!LNEU)
        return true;
    // The boxes are filled before the event's judges are proposed, as a proposal has to find its
    // judge among the entries.
    proposeEventJudges();
    const rt::Date firstDay = host_.activeEvent().firstDay;
    // The proposed date is the event's first day, which passes the range check in SPEICHERN; an
    // event without a first day gives today.
    persons::setPickerDate(datePicker(), firstDay.empty() ? rt::today() : firstDay);
    CNOTFOLG = rt::AllTrim(ODB->NOFOL());
    const std::uint32_t sequence = data::GETNOTENFOLGE(host_.dataHost(), CNOTFOLG);
    if (CNOTFOLG.empty()) {
        // A badge type without a mark sequence has a single grade position: FELD1 carries the
        // fixed label and FELD2 to FELD12 are hidden. The label has no source table, as its text
        // comes from the program.
        for (int position = 2; position <= 12; ++position)
            setLabel(position, {}, false);
        setLabel(1, {std::string(kWithoutSequenceLabel)}, true);
    } else {
        labelsFromSequence(sequence);
    }
    return true;
}

// Opens a stored exam and tries to lock it for as long as the dialog is open. The exam is found,
// then locked, then compared again, because another station can delete or renumber records between
// the first two steps. False means the exam is gone, and the exam list then says so and reloads.
bool PRSTAMMDAT::SETDATAEDIT(const dbs::ListedRecord& exam)
{
    openTables();
    if (closesWithoutReferenceTables())
        return true;
    // Deleted at another station since the exam list was filled: nothing to show.
    if (access_.readable() && dbs::findListed(*OSRV, exam, data::PRSTAMM::entryKey()) == 0)
        return false;
    // An exams table that takes no writes is named now; "Speichern" then refuses with it.
    if (!access_.writable()) {
        if (!toolkit::announceTableAccess(access_))
            gui::postCommand(this, [this] { endDialog(0); });
    } else if (!data::lockRecordForSave(*OSRV)) {
        // A refused lock has two meanings. A deleted record counts as gone; any other refusal
        // leaves the exam on view without saving.
        if (OSRV->recordDeleted())
            return false;  // deleted at another station just before the lock
        toolkit::STOPBOX(std::string(kExamLockedForEditText) + "\r\n" + OSRV->STATUS() + "\r\n" +
                             std::string(kExamShownReadOnlyText),
                         kExamLockedForEditCaption);
        // The hidden button also serves as the mark of a view-only dialog: the end of this method
        // reads it to block all entries.
        control("SPEICHERN")->hide();
    } else if (!dbs::isListed(*OSRV, exam, data::PRSTAMM::entryKey())) {
        // The lock read the exam again: deleted at another station just before.
        (void)OSRV->UNLOCK();  // nothing was written under the lock
        return false;
    }
    fillJudgeBoxes();
    ID = OSRV->ID();
    // The exam's ID is the identifier of its badge type, so ODB is moved to that record before its
    // names and its mark sequence are read below.
    ODB->SETORDER(1);
    ODB->GOTOP();
    ODB->SEEK(dbs::FieldValue(ID));
    showBadgeType();
    persons::setPickerDate(datePicker(), OSRV->DATUM());
    // A stored time that is no time this program reads is shown and kept, and said at once.
    if (const std::string kept = toolkit::showStoredTime(timeField(), kTimeLabel, OSRV->ZEIT()); !kept.empty())
        toolkit::INFOBOX(toolkit::keptTimeText(kept));
    loadJudgeSlots();
    // The sequence comes from the badge type as it is now, not from the exam, and a save writes
    // this value into the exam's NOFOL.
    CNOTFOLG = rt::AllTrim(ODB->NOFOL());
    const std::uint32_t sequence = data::GETNOTENFOLGE(host_.dataHost(), CNOTFOLG);
    ODB1->GOTO(sequence);
    // The exam's stored labels decide which positions are used, the sequence decides their present
    // wording. With FELD1 to FELD3 stored and a sequence that now has five labels, positions 1 to
    // 3 show the sequence's current texts, while 4 and 5 stay hidden and are saved empty.
    for (int position = 1; position <= 12; ++position) {
        const std::string stored = rt::AllTrim(dbs::asText(OSRV->FIELDGET(labelName(position))));
        if (stored.empty()) {
            setLabel(position, {}, false);
        } else if (CNOTFOLG.empty()) {
            // Without a mark sequence the exam keeps the label it was saved with.
            setLabel(position, {stored, dbs::sourceOf(*OSRV)}, true);
        } else {
            setLabel(position, {data::positionLabel(ODB1->label(position)), dbs::sourceOf(*ODB1)}, true);
        }
    }
    // An exam another station holds is shown, not taken: nothing typed here could be stored.
    if (control("SPEICHERN")->isHidden())
        gui::takeNoEntries(this);
    return true;
}

// The order matters: refusals that no entry can cure come first, then the judge boxes, the
// question and the date, and only then are judges held and records written. Each early return
// leaves the dialog open with its entries, except for a badge type that is gone, which ends it.
void PRSTAMMDAT::SPEICHERN()
{
    if (toolkit::refuseTableWrite(access_) || toolkit::refuseTableWrite(referenceAccess_))
        return;
    // What would refuse a new exam after every question is said before them: an exams table
    // of an older layout, or rows another program added to the exams or the event's results
    // without their index keys since the list looked at the tables.
    if (LNEU && OSRV)
        if (auto serve = newExamTablesServe(*OSRV, host_.dataHost()); !serve) {
            toolkit::STOPBOX(serve.failure());
            return;
        }
    // A judge just typed into a box is checked before the save takes the boxes' judges; one
    // refused there as standing in another box stops the save, with the emptied box focused,
    // so that nothing is stored without the judge the user meant before he has seen it gone.
    for (int slot = 1; slot <= 3; ++slot) {
        // LISTBOXSELECT's refusals are seen through this counter: if it stood at 2 before the box
        // was settled and stands at 3 after, the judge in this box was refused.
        const int refused = judgeRefusals_;
        gui::settleUserChoice(judgeBox(slot));
        if (judgeRefusals_ != refused) {
            gui::focusControl(judgeBox(slot));
            return;
        }
    }
    // Box 2 is the LK's, as its caption in the form says. The question comes up only when the host
    // knows no LK and the box is empty too; answering no leads back to the box.
    if (host_.lkJudge().name.empty() && gui::takeShownChoice(judgeBox(2)).text.empty() &&
        !toolkit::FRAGEBOX(kNoLkQuestion)) {
        gui::focusControl(judgeBox(2));
        return;
    }
    const rt::Date date = persons::pickerDate(datePicker());
    // The event's days as they are stored now: days just changed under "Veranstaltung
    // ändern" count at once.
    const data::EventSummary event = host_.activeEvent();
    // Both end days belong to the event: for 10 to 12 May the 10th and the 12th pass, while the
    // 9th and the 13th are refused.
    if (date < event.firstDay || date > event.lastDay) {
        toolkit::refuseAt(datePicker(), dateOutsideEventText(event.firstDay, event.lastDay,
                                                             event.storedFirstDay, event.storedLastDay));
        return;
    }
    // An exam opened for editing is written only under the lock taken when it opened.
    if (!OSRV || (!LNEU && !OSRV->isLocked(OSRV->RECNO())))
        return;
    if (LNEU && refuseGoneBadgeType())
        return;
    // The boxes of the save come up once the judges are let go: another station saving an
    // exam with one of them meanwhile is not kept waiting for a box here.
    toolkit::BoxesAfterRelease boxes;
    // The judges the exam names are held in their table until the exam is written.
    std::optional<data::RICHTERDB> judges;
    // Declared after boxes and judges on purpose: locals are destroyed in reverse order, so on
    // every return the holds go first, then the judges' table, and the collected messages come
    // last.
    std::array<std::optional<data::ReferenceHold>, 4> judgeHolds;
    if (!holdJudges(boxes, judges, judgeHolds))
        return;
    // Shared by the new and the edited exam, so that both store the same fields. It refers to
    // locals of this method and must not be kept beyond it.
    const auto writeFields = [this, &date, &judgeHolds](dbs::RecordWrite& row) {
        storeExamFields(row, date);
        storeJudgeSlots(row, judgeHolds);
    };
    if (LNEU) {
        // The exam's fields are written with its number: a field the table refuses takes the
        // new exam back, so that nothing of it remains.
        bool fieldsRefused = false;
        // fieldsRefused tells a field the table would not take from any other failure of the
        // append, as only the former gets the text about the failed save below.
        const NewExam exam{ID, CNOTFOLG, [&](dbs::RecordWrite& row) {
                               writeFields(row);
                               fieldsRefused = !row.ok();
                           }};
        // On success the result holds the new exam's record number, which the unlock below needs.
        // On failure the dialog stays open, so the user can try again with the same entries.
        auto added = appendNewExam(*OSRV, host_.dataHost(), exam, toolkit::lockWaitDialog(this));
        if (!added) {
            if (added.is(rt::ErrorKind::Locked))
                boxes.add([] { toolkit::DATENSATZBELEGT(); });
            else if (fieldsRefused)
                boxes.stop(std::string(kExamSaveFailedText) + "\r\n" + added.error(), std::nullopt,
                           rt::heldTexts(added.failure()));
            else
                boxes.stop(added.failure());
            return;
        }
        // The exam is stored: the dialog ends with it whatever follows, so that no further
        // "Speichern" appends it a second time. Another station may hold it already.
        if (OSRV->isLocked(*added) && !OSRV->UNLOCK(*added))
            boxes.stop(std::string(kExamStoredLockKeptText) + "\r\n" + OSRV->failure().message);
        CLOSEDB();
        endDialog(1);
        return;
    }
    // A refusal throws the record's writes away, so that it reads as the file holds it; the
    // exam keeps its lock.
    dbs::RecordWrite row(*OSRV);
    writeFields(row);
    if (auto written = row.commit(); !written) {
        boxes.stop(std::string(kExamSaveFailedText) + "\r\n" + written.error(), std::nullopt,
                   rt::heldTexts(written.failure()));
        return;
    }
    // The lock is given back only after the commit, so no other station can take the exam between
    // its fields being written and stored.
    if (!OSRV->UNLOCK()) {
        boxes.stop(std::string(kExamSaveFailedText) + "\r\n" + OSRV->failure().message);
        return;
    }
    CLOSEDB();
    endDialog(1);
}

void PRSTAMMDAT::storeExamFields(dbs::RecordWrite& row, const rt::Date& date)
{
    // After a refused write of the new exam's number nothing more is written into its record.
    row.take(!row.ok() || OSRV->NOFOL(CNOTFOLG));
    // A label read from the mark sequence or the exam is written as a copy from there.
    for (int position = 1; position <= 12; ++position)
        row.putText(labelName(position), savedLabel(position));
    // Once the row has failed, the left side is true and none of the writes on the right is
    // called. Otherwise the chain stops at the first refused field. The date goes into two fields,
    // DATUM and as text into DATISO, which have to be written together to agree.
    row.take(!row.ok() || (OSRV->DATUM(date) && OSRV->DATISO(data::DATUMZUTEXT(date)) &&
                           OSRV->ZEIT(toolkit::storedTimeText(timeField()))));
}

// Checks just before the append that the badge type still exists. A lookup that itself fails does
// not count as gone, and the save goes on. When this returns true the tables are closed and the
// pointers empty, so the caller has to return at once.
bool PRSTAMMDAT::refuseGoneBadgeType()
{
    const auto found = data::lookUpReference(*ODB, "ID", ID);
    if (!found || !data::referenceGone(*found, true))
        return false;
    toolkit::STOPBOX(badgeTypeGoneText());
    CLOSEDB();
    endDialog(0);
    return true;
}

void PRSTAMMDAT::ABBRUCH()
{
    CLOSEDB();
    endDialog(0);
}

// Can be called repeatedly: SPEICHERN and ABBRUCH call it before ending the dialog, and
// dialogClosing and the destructor call it again, when the empty pointers are skipped. After it
// OSRV, ODB and ODB1 are null, so nothing may read a record through them.
void PRSTAMMDAT::CLOSEDB()
{
    // The casts bring the three table types to their common base, since a braced list in a range
    // loop needs a single element type.
    for (dbs::DbServer* server :
         {static_cast<dbs::DbServer*>(ODB.get()), static_cast<dbs::DbServer*>(ODB1.get()),
          static_cast<dbs::DbServer*>(OSRV.get())})
        if (server)
            server->CLOSE();
    ODB.reset();
    ODB1.reset();
    OSRV.reset();
    keptJudges_.reset();
}

void PRSTAMMDAT::dialogClosing()
{
    CLOSEDB();
}

}  // namespace velm::exams
