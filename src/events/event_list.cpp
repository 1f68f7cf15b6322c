#include "events/event_list.h"

#include "data/copy_fields.h"
#include "data/dbinterface.h"
#include "data/event_presence.h"
#include "data/prstamm.h"
#include "data/table_messages.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "events/activation.h"
#include "events/event_deletion.h"
#include "events/event_numbers.h"
#include "events/load_vastamm.h"
#include "events/vanumdlg.h"
#include "platform/dbserver/record_write.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/list_items.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"

#include <QListWidget>
#include <QPushButton>
#include <cctype>
#include <vector>

namespace velm::events {
namespace {

using gui::ControlKind;
namespace style = gui::style;

constexpr gui::FontSpec kBold8{"Microsoft Sans Serif", 8, true, false};
constexpr gui::FontSpec kSans8{"MS Sans Serif", 8, false, false};
constexpr gui::FontSpec kBold10{"Microsoft Sans Serif", 10, true, false};
constexpr std::uint32_t kButtonTip = style::HyperLabelTip;

// clang-format off
const gui::ControlSpec kControls[] = {
    {.id = 100, .kind = ControlKind::GroupBox, .name = "GROUPBOX3", .x = 268, .y = 4, .width = 100, .height = 63, .font = kBold8},
    {.id = 101, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX1", .caption = "Aktive Veranstaltung", .x = 20, .y = 5,
     .width = 243, .height = 35},
    {.id = 102, .kind = ControlKind::PushButton, .name = "VAEDIT", .caption = "Veranstaltung \xE4ndern", .x = 276, .y = 30,
     .width = 88, .height = 14, .font = kSans8, .style = kButtonTip,
     .description = "\xC4ndern von Veranstaltungs-Stammdaten", .helpContext = "Inhalt"},
    {.id = 103, .kind = ControlKind::FixedText, .name = "AKTIVEVA", .caption = "Aktive Va", .x = 28, .y = 17, .width = 230,
     .height = 19, .font = kSans8, .style = style::Centred},
    {.id = 104, .kind = ControlKind::ListBox, .name = "LBVA", .x = 20, .y = 44, .width = 243, .height = 225, .font = kSans8,
     .style = style::Sorted | style::Border | style::VerticalScroll, .helpContext = "Inhalt"},
    {.id = 105, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "Auswahl", .x = 276, .y = 229, .width = 76,
     .height = 20, .style = kButtonTip,
     .description = "Ausw\xE4hlen und aktivieren der gew\xFCnschten Abzeichenveranstaltung", .helpContext = "Inhalt"},
    {.id = 106, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 276, .y = 252, .width = 76,
     .height = 21, .style = kButtonTip, .description = "Veranstaltungsauswahl abbrechen", .helpContext = "Inhalt"},
    {.id = 107, .kind = ControlKind::FixedBitmap, .name = "BITMAP1", .x = 278, .y = 129, .width = 75, .height = 95,
     .style = style::Centred | style::Sunken, .image = "BX_LOGO_KLEIN"},
    {.id = 108, .kind = ControlKind::PushButton, .name = "VANEU", .caption = "Neue Veranstaltung", .x = 276, .y = 12,
     .width = 88, .height = 13, .font = kSans8, .style = kButtonTip, .description = "Neuerfassen einer Veranstaltung",
     .helpContext = "Inhalt"},
    {.id = 109, .kind = ControlKind::PushButton, .name = "VADELETE", .caption = "Veranstaltung l\xF6schen", .x = 276,
     .y = 48, .width = 88, .height = 14, .font = kSans8, .style = kButtonTip,
     .description = "L\xF6schen von Veranstaltungs-Stammdaten", .helpContext = "Inhalt"},
    {.id = 110, .kind = ControlKind::FixedText, .name = "INFO", .caption = "Abzeichenveranstaltung - Verwaltung", .x = 12,
     .y = 284, .width = 356, .height = 17, .font = kBold10, .style = style::Centred | style::Sunken,
     .background = gui::Rgb{217, 210, 166}},
    {.id = 111, .kind = ControlKind::PushButton, .name = "ZIPIN", .caption = "Veranstaltung einlagern", .x = 272, .y = 102,
     .width = 88, .height = 14, .font = kSans8, .style = kButtonTip,
     .description = "Wiederherstellen einer gesicherten Veranstaltung", .helpContext = "Inhalt"},
    {.id = 112, .kind = ControlKind::PushButton, .name = "ZIPOUT", .caption = "Veranstaltung auslagern", .x = 272, .y = 84,
     .width = 88, .height = 14, .font = kSans8, .style = kButtonTip, .description = "Sichern der angew\xE4hlten Veranstaltung",
     .helpContext = "Inhalt"},
    {.id = 113, .kind = ControlKind::GroupBox, .name = "GROUPBOX2", .caption = "Datensicherung", .x = 268, .y = 73,
     .width = 100, .height = 50, .font = kBold8},
};
// clang-format on

const gui::DialogSpec kForm{.name = "VERANSTALTUNG",
                            .caption = "Veranstaltungsauswahl",
                            .x = 25,
                            .y = 36,
                            .width = 383,
                            .height = 310,
                            .font = {"MS Shell Dlg", 8, false, false},
                            .controls = kControls};

}  // namespace

int FINDLISTITEM(const QListWidget* list, std::uint32_t value)
{
    if (!list || value == 0)
        return 0;
    for (int row = 0; row < list->count(); ++row) {
        if (gui::listItemValue(list, row).toUInt() == value)
            return row + 1;
    }
    return 0;
}

std::string activeEventLine(EventHost& host)
{
    // The event as it is stored now: an edit just saved with "Veranstaltung ändern" shows.
    const data::EventSummary event = host.activeEvent();
    // A first day kept as another program stored it shows as stored, not as a blank date.
    const std::string day =
        data::isUnreadableDate(event.storedFirstDay) ? event.storedFirstDay : event.firstDay.toText();
    const std::string line = host.dataHost().CVANUMMER() + " - " + event.name + "-" + day;
    // Another station may have deleted it since this one activated it: the line says so.
    if (data::eventGoneRefusal(host.dataHost(), host.dataHost().CVANUMMER()))
        return line + " - " + std::string(kActiveEventGoneText);
    return line;
}

VERANSTALTUNG::VERANSTALTUNG(EventHost& host, QWidget* owner)
    : ResourceDialog(kForm, owner, gui::DialogMode::Modal), host_(host)
{
    setCaption("Veranstaltungsauswahl");
    QListWidget* box = list();
    connect(box, &QListWidget::currentRowChanged, this, [this](int row) { LISTBOXSELECT(row); });
    connect(box, &QListWidget::itemDoubleClicked, this, [this] { LISTBOXCLICK(); });
    // A table that cannot be read or written is named now: an empty list says why, and the
    // commands that write refuse at once.
    auto opened = data::openReadable<data::VASTAMM>(host_.dataHost());
    OSRV = std::move(opened.server);
    access_ = opened.access;
    toolkit::announceTableAccess(access_, data::kListStaysEmptyText);
    RELOADVA();
    VASETLBPOS();
}

VERANSTALTUNG::~VERANSTALTUNG() = default;

const gui::MethodTable<VERANSTALTUNG>& VERANSTALTUNG::methods()
{
    using V = VERANSTALTUNG;
    static const gui::MethodTable<V> table{
        {"OK", &V::OK},         {"ABBRUCH", &V::ABBRUCH},   {"VANEU", &V::VANEU},
        {"VAEDIT", &V::VAEDIT}, {"VADELETE", &V::VADELETE}, {"ZIPOUT", &V::ZIPOUT},
        {"ZIPIN", &V::ZIPIN}};
    return table;
}

QListWidget* VERANSTALTUNG::list() const
{
    return control<QListWidget>("LBVA");
}

void VERANSTALTUNG::RELOADVA()
{
    QListWidget* box = list();
    const QSignalBlocker quiet(box);
    box->clear();
    gui::processPendingEvents();
    if (!OSRV)
        return;
    for (OSRV->GOTOP(); !OSRV->eof(); OSRV->SKIP())
        gui::addRecordItem(box, rt::AllTrim(OSRV->VABEZ()) + "[" + OSRV->VANUM() + "]",
                           dbs::listedHere(*OSRV, data::VASTAMM::entryKey()), OSRV->textPage());
    box->setCurrentRow(-1);
}

void VERANSTALTUNG::refill()
{
    RELOADVA();
    VASETLBPOS();
}

dbs::ListedRecord VERANSTALTUNG::chosen() const
{
    const int item = FINDLISTITEM(list(), NRECNO);
    return item > 0 ? gui::listedRecord(list(), item - 1) : dbs::ListedRecord{NRECNO, {}};
}

std::uint32_t VERANSTALTUNG::stillThere(const dbs::ListedRecord& event)
{
    // The list's own server: while it is open no pack renumbers the events, but another
    // station may have deleted one.
    if (!OSRV)
        return event.record;
    if (const std::uint32_t record = dbs::findListed(*OSRV, event, data::VASTAMM::entryKey()))
        return record;
    toolkit::ENTRYGONE(data::kEventGoneText);
    refill();
    return 0;
}

void VERANSTALTUNG::VASETLBPOS()
{
    QListWidget* box = list();
    const QSignalBlocker quiet(box);
    const std::string active = host_.dataHost().CVANUMMER();
    int item = 0;
    NRECNO = 0;
    if (OSRV) {
        for (OSRV->GOTOP(); !OSRV->eof(); OSRV->SKIP()) {
            if (rt::AllTrim(OSRV->VANUM()) == active) {
                NRECNO = OSRV->RECNO();
                item = FINDLISTITEM(box, NRECNO);
                break;
            }
        }
    }
    if (item > 0) {
        box->setCurrentRow(item - 1);
    } else {
        // The active event is not listed (another station deleted it): no item is
        // highlighted, as none is chosen, so that the user's click on any item chooses it.
        NRECNO = 0;
        box->setCurrentRow(-1);
    }
    setControlText("AKTIVEVA", activeEventLine(host_), data::heldTexts(host_.activeEvent()));
}

void VERANSTALTUNG::LISTBOXSELECT(int row)
{
    // An item no longer chosen (a click on the list's empty part) leaves no event chosen.
    NRECNO = gui::listedRecord(list(), row).record;
    if (OSRV && NRECNO > 0)
        OSRV->GOTO(NRECNO);
}

void VERANSTALTUNG::LISTBOXCLICK()
{
    NRECNO = gui::listedRecord(list(), gui::chosenRow(list())).record;
    if (OSRV && NRECNO > 0)
        OSRV->GOTO(NRECNO);
    OK();
}

void VERANSTALTUNG::finish(EventListResult::Command command, const dbs::ListedRecord& event)
{
    outcome_ = {command, event};
    CLOSEDB();
    endDialog(command == EventListResult::Command::None ? 0 : 1);
}

void VERANSTALTUNG::OK()
{
    if (NRECNO == 0) {
        finish(EventListResult::Command::None);
        return;
    }
    const dbs::ListedRecord event = chosen();
    if (const std::uint32_t record = stillThere(event))
        finish(EventListResult::Command::Activate, {record, event.key});
}

void VERANSTALTUNG::ABBRUCH()
{
    finish(EventListResult::Command::None);
}

void VERANSTALTUNG::ZIPOUT()
{
    // The chosen item decides, not NRECNO.
    const dbs::ListedRecord event = gui::listedRecord(list(), gui::chosenRow(list()));
    if (event.empty()) {
        toolkit::STOPBOX(kChooseToBackUpText);
        return;
    }
    const std::uint32_t record = stillThere(event);
    if (record == 0)
        return;
    host_.setBackupRecord(record);
    finish(EventListResult::Command::Backup, {record, event.key});
}

void VERANSTALTUNG::ZIPIN()
{
    if (refusesEventsAndExams())
        return;
    finish(EventListResult::Command::Restore);
}

void VERANSTALTUNG::VAEDIT()
{
    if (NRECNO == 0) {
        toolkit::STOPBOX(kChooseToEditText);
        return;
    }
    const std::uint32_t record = stillThere(chosen());
    if (record == 0)
        return;
    LOADVASTAMM(host_, record, false, this, "");
    refill();
}

void VERANSTALTUNG::VANEU()
{
    if (toolkit::refuseTableWrite(access_))
        return;
    for (;;) {
        VANUMDLG dialog(this, host_.dataHost(), host_.eventFileReader());
        const int result = dialog.showModal();
        if (result == 0)
            break;
        const std::string number = rt::Upper(dialog.CVANUM);
        // Every number, typed or read from a file, must be one that can name files.
        if (number.size() != 10 || std::isdigit(static_cast<unsigned char>(number[0])) ||
            !data::isValidEventNumber(number)) {
            toolkit::STOPBOX(kWrongNewNumberText);
            continue;
        }
        const std::uint32_t added = result == 2 ? IMPORTXMLDB(number) : LOADVASTAMM(host_, 0, true, this, number);
        NRECNO = added;
        if (NRECNO > 0 && toolkit::FRAGEBOX(kActivateNewText)) {
            // A refused activation has said why; the new event is listed, the active one
            // stays chosen, and nothing more opens.
            const bool activated = SETVA(host_, chosen()).ok();
            LVAEDIT = activated;
            refill();
            if (activated)
                VAEDIT();
            return;
        }
        break;
    }
    refill();
}

std::uint32_t VERANSTALTUNG::IMPORTXMLDB(const std::string&)
{
    data::DBINTERFACE imported = data::OPENDBINTERFACEIMPORT(rt::scratchFolder());
    const std::uint32_t record = addImportedEvent(imported);
    imported.CLOSEALL();
    return record;
}

std::uint32_t VERANSTALTUNG::addImportedEvent(data::DBINTERFACE& imported)
{
    if (!imported.OVA || !imported.OVA->isOpen() || imported.OVA->eof())
        return 0;
    // The exams follow the event: an exams table that takes no writes is named before the
    // event is written, so that no event is left without its exams.
    if (imported.OPRSTAMM && toolkit::refuseTableWrite(data::tableAccess<data::PRSTAMM>(host_.dataHost())))
        return 0;
    data::VASTAMM events(host_.dataHost());
    auto appended = appendEventRecord(events, imported.OVA->VANUM());
    if (!appended) {
        toolkit::STOPBOX(appended.failure());
        return 0;
    }
    const std::string number = events.VANUM();
    std::size_t examCount = 0;
    if (imported.OPRSTAMM)
        for (imported.OPRSTAMM->GOTOP(); !imported.OPRSTAMM->eof(); imported.OPRSTAMM->SKIP())
            ++examCount;
    constexpr std::string_view kTaken =
        "\xFC"
        "bernommen";
    // The event's record, then each exam under the event's first day. A failed write stops
    // the import with a message that says what the data folder holds of the event; the event
    // is then not offered for activation.
    const bool eventWritten = data::COPYFIELDS(*imported.OVA, events) && events.COMMIT();
    // A refused write leaves the event's record with its number alone: what was copied into
    // it is thrown away, so that the release writes nothing of it.
    const std::string eventFailure =
        eventWritten
            ? std::string()
            : dbs::discardAfterFailure(events, {data::tableErrorText("QMSTAMM.DBF", events)}).message;
    (void)events.UNLOCK();  // committed above, or thrown away: only the lock goes
    if (!eventWritten) {
        toolkit::STOPBOX(partlyWrittenEventText(eventFailure, number, false, 0, examCount, kTaken));
        return 0;
    }
    const std::string firstDay = events.BEGINN();
    events.CLOSE();
    if (!imported.OPRSTAMM)
        return *appended;
    data::PRSTAMM exams(host_.dataHost());
    std::size_t written = 0;
    for (imported.OPRSTAMM->GOTOP(); !imported.OPRSTAMM->eof(); imported.OPRSTAMM->SKIP()) {
        const bool appendedExam = exams.APPEND();
        const bool examWritten = appendedExam && data::COPYFIELDS(*imported.OPRSTAMM, exams) &&
                                 exams.DATISO(firstDay) && exams.DATUM(data::TEXTZUDATUM(firstDay)) &&
                                 exams.COMMIT();
        if (!examWritten) {
            // The exam that could not be written leaves no record behind (marked deleted).
            const std::string reason =
                dbs::abandonRecord(exams, {data::tableErrorText("APRSTAMM.DBF", exams)}, 0, appendedExam)
                    .message;
            toolkit::STOPBOX(partlyWrittenEventText(reason, number, true, written, examCount, kTaken));
            return 0;
        }
        (void)exams.UNLOCK();  // committed above
        ++written;
    }
    exams.CLOSE();
    return *appended;
}

void VERANSTALTUNG::VADELETE()
{
    if (NRECNO == 0) {
        toolkit::STOPBOX(kChooseToDeleteText);
        return;
    }
    if (refusesEventsAndExams())
        return;
    if (deleteEvent(host_, chosen()) == DeletionOutcome::ActiveEvent)
        return;
    refill();
}

bool VERANSTALTUNG::refusesEventsAndExams() const
{
    return toolkit::refuseTableWrite(access_) ||
           toolkit::refuseTableWrite(data::tableAccess<data::PRSTAMM>(host_.dataHost()));
}

void VERANSTALTUNG::CLOSEDB()
{
    if (OSRV) {
        OSRV->CLOSE();
        OSRV.reset();
    }
}

void VERANSTALTUNG::dialogClosing()
{
    CLOSEDB();
}

}  // namespace velm::events
