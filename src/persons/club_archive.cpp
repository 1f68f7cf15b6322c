#include "persons/club_archive.h"

#include <QPointer>

#include "data/exam_presence.h"
#include "data/lock_retry.h"
#include "data/taken_text.h"
#include "data/text_helpers.h"
#include "persons/changed_key.h"
#include "persons/key_holder.h"
#include "platform/dbserver/record_write.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/edit_text.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/view_only.h"
#include "platform/runtime/strings.h"
#include "toolkit/boxes_after_release.h"
#include "toolkit/edit_binding.h"
#include "toolkit/entry_check.h"
#include "toolkit/held_record.h"
#include "toolkit/message_boxes.h"
#include "toolkit/record_writes.h"
#include "toolkit/search_term_dialogs.h"
#include "toolkit/sle.h"
#include "toolkit/table_access_boxes.h"
#include "toolkit/typing_limit.h"
#include "toolkit/wildseek_front_ends.h"

namespace velm::persons {

namespace {

using gui::ControlKind;

// clang-format off
const gui::ColumnSpec kClubColumns[] = {
    {.field = "VNAME", .caption = "Verein", .width = 35},
    {.field = "VSCHL", .caption = "Verein", .width = 12},
};
// clang-format on

// clang-format off
const gui::ControlSpec kClubControls[] = {
    {.id = 104, .kind = ControlKind::FixedText, .caption = "Verein", .x = 11, .y = 8, .width = 37, .height = 12},
    {.id = 105, .kind = ControlKind::FixedText, .caption = "Schl\xFCssel", .x = 11, .y = 32, .width = 39,
     .height = 12},
    {.id = 100, .kind = ControlKind::Edit, .name = "VNAME", .x = 53, .y = 7, .width = 199, .height = 12},
    {.id = 101, .kind = ControlKind::Edit, .name = "VSCHL", .x = 53, .y = 29, .width = 63, .height = 12},
    {.id = 102, .kind = ControlKind::PushButton, .name = "SPEICHERN", .caption = "&Speichern", .x = 130, .y = 55,
     .width = 53, .height = 13},
    {.id = 103, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 192, .y = 55,
     .width = 54, .height = 13, .style = gui::style::Dismisses},
};
// clang-format on

const gui::DialogSpec kClubForm{.name = "VereinEdit",
                                .caption = "Verein",
                                .width = 263,
                                .height = 78,
                                .font = gui::kShellDlgFont,
                                .style = gui::dialog_style::Centred | gui::dialog_style::EntryForm,
                                .controls = kClubControls};

constexpr std::string_view kKeyTaken = "Dieser Vereinsschl\xFCssel ist bereits vergeben";

}  // namespace

// ---------------------------------------------------------------- club archive

const gui::MethodTable<ARCHIVVEREIN>& ARCHIVVEREIN::methods()
{
    static const gui::MethodTable<ARCHIVVEREIN> table{
        {"AUSWAHL", &ARCHIVVEREIN::AUSWAHL},
        {"EDIT", &ARCHIVVEREIN::EDIT},
        {"CELLDOUBLECLICK", &ARCHIVVEREIN::CELLDOUBLECLICK},
        {"SUCHEN", &ARCHIVVEREIN::SUCHEN},
        {"SUCHE", &ARCHIVVEREIN::SUCHE},
        {"NEU", &ARCHIVVEREIN::NEU},
        {"BEARBEITEN", &ARCHIVVEREIN::BEARBEITEN},
        {"ENTFERNEN", &ARCHIVVEREIN::ENTFERNEN},
        {"ABBRUCH", &ARCHIVVEREIN::ABBRUCH},
    };
    return table;
}

ARCHIVVEREIN::ARCHIVVEREIN(QWidget* owner, const data::DataHost& host) : _ARCHIVE_MASTER(owner), host_(host)
{
    POSTINIT();
    SETUP();
}

void ARCHIVVEREIN::POSTINIT()
{
    control("HILFE")->hide();
    // There is no global archive to update the clubs from: the button would do nothing.
    control("VUPDATE")->hide();
}

void ARCHIVVEREIN::SETUP()
{
    setCaption("Vereinsarchiv");
    auto opened = data::openReadable<data::VE>(host_);
    access_ = opened.access;
    if (!toolkit::announceTableAccess(access_)) {
        // No empty list in place of clubs that cannot be read.
        ODB = nullptr;
        gui::postCommand(this, [this] { endDialog(0); });
        return;
    }
    auto clubs = std::move(opened.server);
    ODB = clubs.get();
    archive().attach(std::move(clubs), {std::begin(kClubColumns), std::end(kClubColumns)});
    ODB->GOTOP();
    archive().refresh();
    control("AUSWAHL")->hide();
    browser()->setFocus();
}

void ARCHIVVEREIN::SHOWAUSWAHL()
{
    LAUSWAHL = true;
    control("AUSWAHL")->show();
}

bool ARCHIVVEREIN::currentClubThere()
{
    return ODB && toolkit::currentStillThere(*ODB, kClubGoneText, [this] { archive().refresh(); });
}

void ARCHIVVEREIN::AUSWAHL()
{
    if (!currentClubThere())
        return;  // no club to choose
    CVNAME = ODB->VNAME();
    CVSCHL = ODB->VSCHL();
    nameSource = dbs::sourceOf(*ODB, "VNAME");
    NRECNO = ODB->RECNO();
    endDialog(1);
}

void ARCHIVVEREIN::EDIT()
{
    if (LAUSWAHL)
        AUSWAHL();
    browser()->setFocus();
}

void ARCHIVVEREIN::CELLDOUBLECLICK()
{
    AUSWAHL();
}

void ARCHIVVEREIN::SUCHEN()
{
    SUCHE();
}

void ARCHIVVEREIN::SUCHE()
{
    toolkit::SUCHDLG search(this);
    if (ODB)
        search.searchIn(ODB->textPage());
    if (search.showModal() == 1 && !search.CSUCHE.empty())
        SEARCHTERM(search.CSUCHE);
    browser()->setFocus();
}

void ARCHIVVEREIN::SEARCHTERM(std::string_view term)
{
    if (!ODB)
        return;
    toolkit::WILDSEEKDATAWINDOW seek(this);
    const auto hits =
        seek.WILDSEEK(std::vector<std::string>{"VSUCHNAME", "VSCHL"}, ODB,
                      data::searchNameOfTableText(term, ODB->textPage()));
    if (hits.empty()) {
        toolkit::STOPBOXNR("Suchbegriff nicht gefunden", "", 119);
        ODB->GOTOP();
    }
    browser()->setFocus();
}

void ARCHIVVEREIN::afterClubDialog(std::uint32_t saved)
{
    // The list stands on the club just saved, so that "Wählen" takes it.
    if (ODB && saved > 0)
        ODB->GOTO(saved);
    archive().refresh();
    browser()->setFocus();
}

void ARCHIVVEREIN::NEU()
{
    if (toolkit::refuseTableWrite(access_))
        return;
    VEREINEDIT club(this, host_);
    afterClubDialog(club.showModal() == 1 ? club.savedRecord() : 0);
}

void ARCHIVVEREIN::BEARBEITEN()
{
    if (!currentClubThere())
        return;  // no club to edit
    VEREINEDIT club(this, host_);
    club.READDATA(ODB->RECNO());
    afterClubDialog(club.showModal() == 1 ? club.savedRecord() : 0);
}

void ARCHIVVEREIN::ENTFERNEN()
{
    if (ODB && !ODB->eof() && !toolkit::refuseTableWrite(access_) && currentClubThere() &&
        toolkit::FRAGEBOX("Wollen Sie den markierten Verein entfernen", "Frage")) {
        if (toolkit::lockCurrentEntry(*ODB, kClubGoneText, [this] { archive().refresh(); })) {
            (void)toolkit::deleteLockedRecord(*ODB);  // a refusal has been shown; the list is shown anew either way
            ODB->GOTOP();
            archive().refresh();
        }
    }
    browser()->setFocus();
}

void ARCHIVVEREIN::ABBRUCH()
{
    endDialog(0);
}

void ARCHIVVEREIN::dialogClosing()
{
    ODB = nullptr;
    _ARCHIVE_MASTER::dialogClosing();
}

// ---------------------------------------------------------------- club dialog

const gui::DialogSpec& VEREINEDIT::form()
{
    return kClubForm;
}

const gui::MethodTable<VEREINEDIT>& VEREINEDIT::methods()
{
    static const gui::MethodTable<VEREINEDIT> table{
        {"SPEICHERN", &VEREINEDIT::SPEICHERN},
        {"ABBRUCH", &VEREINEDIT::ABBRUCH},
    };
    return table;
}

VEREINEDIT::VEREINEDIT(QWidget* owner, const data::DataHost& host)
    : ResourceDialog(kClubForm, owner, gui::DialogMode::Modal), host_(host)
{
    toolkit::limitTyping(toolkit::bindEdit<toolkit::SLE>(controls(), "VNAME", nullptr), 35);
    toolkit::limitTyping(toolkit::bindEdit<toolkit::SLE>(controls(), "VSCHL", nullptr), 9);
    setCaption("Verein");
    POSTINIT();
}

VEREINEDIT::~VEREINEDIT() = default;

void VEREINEDIT::POSTINIT()
{
    auto opened = data::openReadable<data::VE>(host_);
    OVEREIN = std::move(opened.server);
    access_ = opened.access;
    OVEREIN->SETORDER(2);
    OVEREIN->GOTOP();
    // The club's name takes the letters the clubs table's page holds.
    gui::setEditPage(control("VNAME"), OVEREIN->textPage());
}

void VEREINEDIT::READDATA(std::uint32_t recordNumber)
{
    LNEUERVEREIN = false;
    OVEREIN->GOTO(recordNumber);
    // A table that takes no writes refuses the save with its reason; no lock is taken then.
    if (access_.writable() && !data::lockRecordForSave(*OVEREIN, recordNumber)) {
        if (OVEREIN->statusKind() == rt::ErrorKind::Locked)
            toolkit::RECORDHELD(*OVEREIN, kClubHeldText, kClubShownOnlyText);
        else
            toolkit::LOCKREFUSED(*OVEREIN, kClubGoneText);
        // What cannot be saved cannot be typed either: the club is only shown.
        control("SPEICHERN")->setEnabled(false);
        gui::takeNoEntries(this);
    }
    setControlText("VNAME", rt::AllTrim(OVEREIN->VNAME()), OVEREIN->textPage());
    setControlText("VSCHL", rt::AllTrim(OVEREIN->VSCHL()), OVEREIN->textPage());
    read_ = rowAsRead(*OVEREIN, recordNumber);
}

bool VEREINEDIT::refuseTakenKey(std::string_view key, std::uint32_t except)
{
    toolkit::BoxesAfterRelease boxes;
    return refuseTakenKey(key, except, boxes);
}

bool VEREINEDIT::refuseTakenKey(std::string_view key, std::uint32_t except, toolkit::BoxesAfterRelease& boxes)
{
    const std::uint32_t holder = keyHolder(*OVEREIN, "VSCHL", key, except);
    if (holder == 0)
        return false;
    data::VE other(host_);
    other.GOTO(holder);
    const std::string name = rt::AllTrim(other.VNAME());
    const rt::HeldTexts held{{name, other.textPage()}};
    boxes.add([name, held, field = QPointer<QWidget>(control("VSCHL"))] {
        toolkit::STOPBOXPLATZHALTER(kKeyTaken, std::nullopt, toolkit::kPlaceholder, name, 131, held);
        if (field)
            gui::focusControl(field);
    });
    return true;
}

void VEREINEDIT::refuseTableLock(const rt::Error& refusal)
{
    if (refusal.kind == rt::ErrorKind::Locked)
        toolkit::STOPBOX(toolkit::recordHeldRefusal(refusal, data::kNothingSavedText, toolkit::kSaveAgainWhenFreeText));
    else
        toolkit::STOPBOXFAILURE(refusal);
}

void VEREINEDIT::SPEICHERN()
{
    if (toolkit::refuseTableWrite(access_))
        return;
    const std::string name = controlText("VNAME");
    const std::string key = controlText("VSCHL");
    if (rt::AllTrim(name).empty()) {
        toolkit::STOPBOXNR("Der Vereinsname fehlt", "", 129);
        gui::focusControl(control("VNAME"));
        return;
    }
    if (rt::AllTrim(key).size() < 9) {
        toolkit::STOPBOXNR(
            "Der Vereinsschl\xFCssel fehlt oder ist falsch (9 Stellen). Bitte entnehmen Sie diesen "
            "ggf. dem Jahrbuch",
            "", 130);
        gui::focusControl(control("VSCHL"));
        return;
    }
    if (LNEUERVEREIN) {
        if (refuseTakenKey(key, 0))
            return;
        // The key test runs again under the table lock, so that no other station stores the
        // same key between the test and the append; the new record keeps the append's lock. Its
        // refusal comes up once the table lock has ended.
        toolkit::BoxesAfterRelease boxes;
        if (!data::lockTableForSave(*OVEREIN)) {
            refuseTableLock(OVEREIN->failure());
            return;
        }
        if (refuseTakenKey(key, 0, boxes)) {
            (void)OVEREIN->UNLOCK();  // nothing was written under the table lock
            return;
        }
        if (!OVEREIN->APPEND(false)) {
            const rt::Error failure = OVEREIN->failure();
            (void)OVEREIN->UNLOCK();  // the append was refused: nothing was written
            toolkit::STOPBOXFAILURE(failure);
            return;
        }
    } else {
        const std::uint32_t record = OVEREIN->RECNO();
        if (!holdRowForSave(*OVEREIN, record, read_, kClubChangedText))
            return;
        if (refuseTakenKey(key, record))
            return;
        // A changed key is checked again under the table lock, as a new club's is, so that no
        // other station stores the same key between the test and the write; the table lock
        // covers the club, and the club's own lock is kept when it ends.
        if (rt::AllTrim(key) != rt::AllTrim(OVEREIN->VSCHL())) {
            switch (lockTableForChangedKey(
                *OVEREIN, record,
                [&](toolkit::BoxesAfterRelease& boxes) { return refuseTakenKey(key, record, boxes); },
                [this](const rt::Error& refusal) { refuseTableLock(refusal); })) {
            case ChangedKeyLock::Held: break;
            case ChangedKeyLock::RowLost: toolkit::STOPBOX(kClubNotHeldText); return;
            case ChangedKeyLock::Taken:
            case ChangedKeyLock::Refused: return;
            }
        }
    }
    // Releasing the table lock of a new club writes the record to disk. No half-written
    // club stays behind, also none that waits in memory for a later write; a club being
    // edited stays as stored, and held, so that the save can be tried again over what the form
    // was read from (and a new key checked again).
    const std::uint32_t record = OVEREIN->RECNO();
    const bool written = data::putFormText(*OVEREIN, OVEREIN->FIELDPOS("VNAME"), name, {},
                                           gui::editPage(control("VNAME"))) &&
                         OVEREIN->VSCHL(key) &&
                         OVEREIN->VSUCHNAME(data::searchNameOfTableText(name, OVEREIN->textPage())) &&
                         OVEREIN->COMMIT() && OVEREIN->UNLOCK();
    if (!written) {
        toolkit::STOPBOXFAILURE(LNEUERVEREIN ? dbs::abandonRecord(*OVEREIN, OVEREIN->failure(), 0, true)
                                             : keepRowAfterRefusedSave(*OVEREIN, OVEREIN->failure(), record));
        return;
    }
    saved_ = OVEREIN->RECNO();
    endDialog(1);
}

void VEREINEDIT::ABBRUCH()
{
    endDialog(0);
}

void VEREINEDIT::dialogClosing()
{
    if (OVEREIN)
        OVEREIN->CLOSE();
    OVEREIN.reset();
}

}  // namespace velm::persons
