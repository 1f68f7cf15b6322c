#include "exams/exam_list.h"

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/exam_presence.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/table_damage.h"
#include "exams/badge_type_chooser.h"
#include "exams/dialog_fonts.h"
#include "exams/exam_deletion.h"
#include "exams/exam_master_dialog.h"
#include "platform/gui/list_items.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <utility>
#include <vector>

namespace velm::exams {
namespace {

using gui::ControlKind;
namespace style = gui::style;
using fonts::kBold10;
using fonts::kBold8;
using fonts::kSans8;

// clang-format off
const gui::ControlSpec kExamListControls[] = {
    {.id = 100, .kind = ControlKind::GroupBox, .name = "GROUPBOX3", .caption = "Bearbeiten", .x = 268, .y = 4,
     .width = 101, .height = 85, .font = kBold8},
    {.id = 101, .kind = ControlKind::GroupBox, .name = "THEGROUPBOX1", .caption = "Aktive Abzeichenveranstaltung",
     .x = 20, .y = 5, .width = 243, .height = 27, .font = kBold8},
    {.id = 102, .kind = ControlKind::PushButton, .name = "PREDIT", .caption = "Abzeichen \xE4ndern", .x = 276, .y = 44,
     .width = 88, .height = 13, .font = kSans8, .style = style::HyperLabelTip,
     .description = "\xC4ndern von Stammdaten einer Abzeichenpr\xFC" "fung", .helpContext = "Inhalt"},
    {.id = 103, .kind = ControlKind::FixedText, .name = "AKTIVEVA", .caption = "Aktive Va", .x = 38, .y = 17,
     .width = 220, .height = 13, .font = kSans8, .style = style::Centred},
    {.id = 104, .kind = ControlKind::ListBox, .name = "LBPR", .x = 20, .y = 44, .width = 243, .height = 193,
     .font = kSans8, .style = style::Sorted | style::Border | style::VerticalScroll},
    {.id = 105, .kind = ControlKind::DefaultButton, .name = "OK", .caption = "\xD6" "ffnen", .x = 281, .y = 192,
     .width = 76, .height = 20, .style = style::HyperLabelTip,
     .description = "Ausw\xE4hlen und aktivieren der gw\xFCnschten Abzeichenpr\xFC" "fung", .helpContext = "Inhalt"},
    {.id = 106, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 281, .y = 215,
     .width = 76, .height = 20, .style = style::HyperLabelTip, .description = "Veranstaltungsauswahl abbrechen",
     .helpContext = "Inhalt"},
    {.id = 107, .kind = ControlKind::FixedBitmap, .name = "BITMAP1", .x = 289, .y = 97, .width = 61, .height = 86,
     .style = style::Centred, .image = "BX_LOGO_KLEIN"},
    {.id = 108, .kind = ControlKind::PushButton, .name = "PRNEU", .caption = "Abzeichen hinzuf\xFCgen", .x = 276,
     .y = 19, .width = 88, .height = 13, .font = kSans8, .style = style::HyperLabelTip,
     .description = "Neue Abzeichenpr\xFC" "fung anlegen", .helpContext = "Inhalt"},
    {.id = 109, .kind = ControlKind::FixedText, .name = "INFO", .caption = "Abzeichenverwaltung - Pr\xFC" "fungen",
     .x = 9, .y = 253, .width = 357, .height = 17, .font = kBold10, .style = style::Centred,
     .background = gui::Rgb{217, 210, 166}},
    {.id = 110, .kind = ControlKind::PushButton, .name = "PRDELETE", .caption = "Abzeichen entfernen", .x = 276,
     .y = 68, .width = 89, .height = 14, .font = kSans8, .style = style::HyperLabelTip,
     .description = "Abzeichenpr\xFC" "fung und die Ergebnisse l\xF6schen", .helpContext = "Inhalt"},
};
// clang-format on

const gui::DialogSpec kExamListForm{.name = "Pruefungen",
                            .caption =
                                "Pr\xFC"
                                "fungsauswahl",
                            .width = 381,
                            .height = 276,
                            .font = gui::kShellDlgFont,
                            .controls = kExamListControls};

}  // namespace

PRUEFUNGEN::PRUEFUNGEN(QWidget* owner, ExamHost& host)
    : ResourceDialog(kExamListForm, owner, gui::DialogMode::Modal), host_(host)
{
    setCaption(
        "Pr\xFC"
        "fungsauswahl");
    connect(list(), &QListWidget::itemDoubleClicked, this, [this] { LISTBOXCLICK(); });
    // POSTINIT
    const data::EventSummary event = host_.activeEvent();
    setControlText("AKTIVEVA", "[" + host_.dataHost().CVANUMMER() + "]" + event.name, data::heldTexts(event));
    // An exams table that cannot be read or written is named now, not after a save.
    access_ = data::tableAccess<data::PRSTAMM>(host_.dataHost());
    toolkit::announceTableAccess(access_, data::kListStaysEmptyText);
    // The badge types name each exam's badge; a table of them that cannot be read is named too.
    if (const auto types = data::openForReading<data::ABZEICHENTYP>(host_.dataHost()); !types.readable())
        toolkit::announceTableAccess(types.access, kExamsWithoutBadgesText);
    RELOADDATA();
}

PRUEFUNGEN::~PRUEFUNGEN() = default;

const gui::MethodTable<PRUEFUNGEN>& PRUEFUNGEN::methods()
{
    using P = PRUEFUNGEN;
    static const gui::MethodTable<P> table{{"OK", &P::OK},
                                           {"ABBRUCH", &P::ABBRUCH},
                                           {"PRNEU", &P::PRNEU},
                                           {"PREDIT", &P::PREDIT},
                                           {"PRDELETE", &P::PRDELETE}};
    return table;
}

QListWidget* PRUEFUNGEN::list() const
{
    return control<QListWidget>("LBPR");
}

dbs::ListedRecord PRUEFUNGEN::chosenExam() const
{
    return gui::listedRecord(list(), gui::chosenRow(list()));
}

bool PRUEFUNGEN::stillThere(const dbs::ListedRecord& exam)
{
    data::PRSTAMM exams(host_.dataHost(), data::OpenArgs::forReading());
    if (!exams.isOpen() || dbs::findListed(exams, exam, data::PRSTAMM::entryKey()) > 0)
        return true;
    exams.CLOSE();
    goneFromList();
    return false;
}

void PRUEFUNGEN::goneFromList()
{
    toolkit::ENTRYGONE(data::kExamGoneText);
    RELOADDATA();
}

void PRUEFUNGEN::RELOADDATA()
{
    const data::DataHost& data = host_.dataHost();
    const std::string event = data.CVANUMMER();
    // The list only reads: tables that can only be read are listed as well.
    data::ABZEICHENTYP types(data, data::OpenArgs::forReading());
    types.SETORDER(1);
    data::PRSTAMM exams(data, data::OpenArgs::forReading());
    // Another program may have added or changed exams without their index keys since the
    // start looked at the table: the table is looked at again, and one found damaged is listed
    // from its records (its orders then come from them), so that no exam is left out. A table
    // the start already found damaged was named when the window opened.
    if (exams.isOpen() && !exams.isDamaged())
        if (const auto damage = data::findDamage(exams, "APRSTAMM.DBF"); damage && *damage && !damageSaid_) {
            damageSaid_ = true;
            toolkit::STOPBOX(data::damagedTableText("APRSTAMM.DBF", **damage, kListedFromRecordsText));
        }
    exams.SETORDER(1);
    exams.ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(event));
    exams.ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(event));
    std::vector<std::pair<std::string, dbs::ListedRecord>> items;
    // Without an event number the scope would take every exam.
    if (!event.empty()) {
        for (exams.GOTOP(); !exams.eof(); exams.SKIP()) {
            // The badge type of the exam, or the end of the table when it has none.
            if (!types.SEEK(dbs::FieldValue(exams.ID())) || types.ID() != exams.ID())
                types.GOTO(0);
            items.emplace_back(rt::AllTrim(exams.PRNUM()) + " - " + rt::AllTrim(types.BEZEICH()) + " " +
                                   rt::AllTrim(types.KURZ()),
                               dbs::listedHere(exams, data::PRSTAMM::entryKey()));
        }
    }
    listPage_ = types.isOpen() ? types.textPage() : exams.textPage();
    exams.clearScope();
    exams.CLOSE();
    types.CLOSE();
    QListWidget* box = list();
    const QSignalBlocker quiet(box);
    box->clear();
    for (const auto& [text, exam] : items)
        gui::addRecordItem(box, text, exam, listPage_);
    box->setCurrentRow(-1);
}

bool PRUEFUNGEN::eventGone()
{
    if (!toolkit::refuseGoneActiveEvent(host_.dataHost()))
        return false;
    // Nothing in the list can be opened, changed or added to any more.
    endDialog(0);
    return true;
}

void PRUEFUNGEN::OK()
{
    if (eventGone())
        return;
    const int row = gui::chosenRow(list());
    if (row < 0) {
        toolkit::STOPBOX(kNoExamChosenText);
        return;
    }
    if (!stillThere(gui::listedRecord(list(), row)))
        return;
    const std::string text = gui::listItemText(list(), row);
    host_.setChosenExam(text.substr(0, 3), rt::AllTrim(text.size() > 6 ? text.substr(6) : std::string()), listPage_);
    host_.postOpenExam();
    endDialog(0);
}

void PRUEFUNGEN::LISTBOXCLICK()
{
    OK();
}

void PRUEFUNGEN::PRNEU()
{
    if (eventGone() || toolkit::refuseTableWrite(access_))
        return;
    // A new exam takes its grade positions from its mark sequence: a table of them that cannot
    // be read refuses it now, before the badge type is chosen.
    if (const auto sequences = data::openForReading<data::NOTFOL>(host_.dataHost());
        !sequences.readable() && toolkit::refuseTableWrite(sequences.access))
        return;
    // The exams (whose highest number the new one follows), badge types and mark sequences the
    // new exam is made from are looked at before the badge type is chosen: a damaged one is
    // named, and no exam is made from it.
    if (auto sound =
            data::refuseDamagedTables<data::PRSTAMM, data::ABZEICHENTYP, data::NOTFOL>(host_.dataHost());
        !sound) {
        toolkit::STOPBOX(sound.failure());
        return;
    }
    dbs::ListedRecord badgeType;
    {
        ABZEICHENART chooser(this, host_.dataHost());
        chooser.SETUP();
        if (chooser.showModal() > 0)
            badgeType = chooser.chosen();
    }
    if (badgeType.empty())
        return;
    PRSTAMMDAT master(this, host_);
    // The chooser has let its table go: the badge type is found again by its identifier.
    if (!master.SETDATA(badgeType, true)) {
        toolkit::STOPBOX(kBadgeTypeGoneText);
        return;
    }
    if (master.showModal() > 0)
        RELOADDATA();
}

void PRUEFUNGEN::PREDIT()
{
    const dbs::ListedRecord exam = chosenExam();
    if (exam.empty() || eventGone())
        return;
    PRSTAMMDAT master(this, host_);
    if (!master.SETDATAEDIT(exam)) {
        goneFromList();
        return;
    }
    if (master.showModal() > 0)
        RELOADDATA();
}

void PRUEFUNGEN::PRDELETE()
{
    const int row = gui::chosenRow(list());
    const dbs::ListedRecord exam = gui::listedRecord(list(), row);
    // The exam's results go with it: a results table that takes no writes is named now, before
    // the questions, as an exams table that takes none is.
    if (exam.empty() || eventGone() || toolkit::refuseTableWrite(access_) ||
        toolkit::refuseTableWrite(data::tableAccess<data::APR>(host_.dataHost())) || !stillThere(exam))
        return;
    // Another program may have added results or exams without their index keys since the start
    // looked at the tables: they are looked at again before the questions, as for a new exam
    // and a print, and one found damaged is named with its repair; nothing is deleted from it.
    if (auto sound = data::refuseDamagedTables<data::PRSTAMM, data::APR>(host_.dataHost()); !sound) {
        toolkit::STOPBOX(sound.failure());
        return;
    }
    // The questions name the exam as the list shows it.
    const std::string shown = gui::listItemText(list(), row);
    const rt::HeldTexts held{{shown, listPage_}};
    if (toolkit::FRAGEBOX(kDeleteExamQuestion, shown, held) && toolkit::FRAGEBOX(kResultsLostQuestion, shown, held)) {
        std::string failure;
        switch (deleteExam(host_.dataHost(), exam, failure)) {
        case ExamDeletion::Deleted: break;
        case ExamDeletion::Gone: goneFromList(); return;
        case ExamDeletion::ExamLocked: toolkit::STOPBOX(kExamInUseText); break;
        case ExamDeletion::ResultLocked: toolkit::STOPBOX(kResultsInUseText, kResultsInUseCaption); break;
        case ExamDeletion::WriteFailed: toolkit::STOPBOX(failure); break;
        }
    }
    RELOADDATA();
}

void PRUEFUNGEN::ABBRUCH()
{
    endDialog(0);
}

void runExamList(ExamHost& host)
{
    PRUEFUNGEN list(host.ownerWindow(), host);
    list.showModal();
}

}  // namespace velm::exams
