#include "persons/participant_archive.h"

#include "data/lock_retry.h"
#include "data/search_name_seek.h"
#include "platform/gui/event_pump.h"
#include "toolkit/entry_check.h"
#include "toolkit/held_record.h"
#include "toolkit/message_boxes.h"
#include "toolkit/record_writes.h"
#include "toolkit/search_term_dialogs.h"
#include "toolkit/table_access_boxes.h"

namespace velm::persons {

namespace {

using gui::ControlKind;

// clang-format off
const gui::ControlSpec kParticipantArchiveControls[] = {
    {.id = 100, .kind = ControlKind::Custom, .name = "ARCHIV", .x = 2, .y = 0, .width = 512, .height = 238},
    {.id = 101, .kind = ControlKind::PushButton, .name = "SUCHE", .caption = "Suche", .x = 7, .y = 250,
     .width = 53, .height = 12},
    {.id = 102, .kind = ControlKind::PushButton, .name = "AUSWAHL", .caption = "Au&swahl", .x = 357, .y = 243,
     .width = 53, .height = 20},
    {.id = 103, .kind = ControlKind::PushButton, .name = "ABBRUCH", .caption = "A&bbruch", .x = 441, .y = 243,
     .width = 53, .height = 20},
    {.id = 104, .kind = ControlKind::PushButton, .name = "DELETE", .caption = "Teiln.l\xF6schen", .x = 198,
     .y = 250, .width = 52, .height = 12},
};
// clang-format on

const gui::DialogSpec kParticipantArchiveForm{.name = "AArchiv",
                            .caption = "Teilnehmerarchiv",
                            .width = 519,
                            .height = 274,
                            .font = gui::kShellDlgFont,
                            .style = gui::dialog_style::Centred,
                            .controls = kParticipantArchiveControls};

// Headed from the archive's field descriptions; widths in pixels as the grid pack takes them.
// clang-format off
const gui::ColumnSpec kColumns[] = {
    {.field = "NNAME"}, {.field = "VNAME"}, {.field = "RPNR"}, {.field = "VEREIN", .width = 20},
};
// clang-format on
constexpr int kParticipantArchiveColumnPixels[] = {150, 150, 80};

}  // namespace

const gui::DialogSpec& AARCHIV::form()
{
    return kParticipantArchiveForm;
}

const gui::MethodTable<AARCHIV>& AARCHIV::methods()
{
    static const gui::MethodTable<AARCHIV> table{
        {"SUCHE", &AARCHIV::SUCHE},
        {"AUSWAHL", &AARCHIV::AUSWAHL},
        {"ABBRUCH", &AARCHIV::ABBRUCH},
        {"DELETE", &AARCHIV::DELETE},
        {"CELLDOUBLECLICK", &AARCHIV::CELLDOUBLECLICK},
    };
    return table;
}

AARCHIV::AARCHIV(QWidget* owner, const data::DataHost& host)
    : ResourceDialog(kParticipantArchiveForm, owner, gui::DialogMode::Modal), host_(host),
      archive_(makeArchiveGrid(*this, "ARCHIV"))
{
    // The grid pack's keys call methods this dialog does not have, except Space.
    browser()->clearKeyBindings();
}

AARCHIV::~AARCHIV() = default;

AARCHIV& AARCHIV::SETUP()
{
    auto opened = data::openReadable<data::TARCHIV>(host_);
    access_ = opened.access;
    if (!toolkit::announceTableAccessOnce(host_, "AARCHIV", access_)) {
        // No empty list in place of persons that cannot be read.
        gui::postCommand(this, [this] { endDialog(0); });
        return *this;
    }
    auto persons = std::move(opened.server);
    persons->GOTOP();
    ODB = persons.get();
    archive_.attach(std::move(persons), {std::begin(kColumns), std::end(kColumns)});
    for (int column = 0; column < 3; ++column)
        browser()->setColumnWidth(column, kParticipantArchiveColumnPixels[column]);
    browser()->setFocus();
    return *this;
}

void AARCHIV::SUCHE()
{
    toolkit::SUCHDLG search(this);
    if (ODB)
        search.searchIn(ODB->textPage());
    if (search.showModal() == 1 && !search.CSUCHE.empty())
        SEARCHTERM(search.CSUCHE);
}

void AARCHIV::SEARCHTERM(std::string_view term)
{
    if (!ODB || term.empty())
        return;
    // "Schulz Lena" finds her as "SchulzLena" does: blanks count on neither side.
    const std::string key = data::searchKeyOf(term, ODB->textPage());
    ODB->SUSPENDNOTIFICATION();
    std::uint32_t found = 0;
    if (data::seekIgnoringBlanks(*ODB, "SUCHNAME", key))
        found = ODB->RECNO();
    else {
        toolkit::STOPBOX("Suchb egriff nicht gefunden");
        ODB->GOTOP();
    }
    ODB->RESETNOTIFICATION();
    if (found > 0)
        ODB->GOTO(found);
    else
        ODB->GOTOP();
    // The keyboard goes to the list with the person found, not on to the buttons beside
    // "Suche" ("Teiln.löschen").
    browser()->setFocus();
}

bool AARCHIV::currentPersonThere()
{
    return ODB && toolkit::currentStillThere(*ODB, kArchivePersonGoneText, [this] { archive_.refresh(); });
}

void AARCHIV::AUSWAHL()
{
    if (!currentPersonThere())
        return;  // no person to take over
    chosen_ = dbs::listedHere(*ODB, data::TARCHIV::entryKey());
    endDialog(static_cast<int>(chosen_.record));
}

void AARCHIV::CELLDOUBLECLICK()
{
    AUSWAHL();
}

void AARCHIV::ABBRUCH()
{
    ODB = nullptr;
    endDialog(0);
}

void AARCHIV::DELETE()
{
    if (!ODB || toolkit::refuseTableWrite(access_) || (!ODB->eof() && !currentPersonThere()))
        return;
    ODB->SUSPENDNOTIFICATION();
    if (!ODB->eof() && toolkit::FRAGEBOX("Wollen Sie den Teilnehmer l\xF6schen ?") &&
        toolkit::FRAGEBOX("Wenn dieser Teilnehmer noch IN einer Pr\xFC"
                          "fung dierser Veranstaltung ist, wird er "
                          "wieder hinzu gef\xFCgt werden !")) {
        if (data::lockRecordForSave(*ODB))
            (void)toolkit::deleteLockedRecord(*ODB);  // a refusal has been shown to the user
        else if (ODB->recordDeleted())
            toolkit::ENTRYGONE(kArchivePersonGoneText);  // the list is shown anew below
        else  // the person another station holds, named as his table's refused lock names him
            toolkit::RECORDHELD(*ODB, "Nich m\xF6hlich - in Bearbeitung", toolkit::kEntryAgainText);
    }
    ODB->RESETNOTIFICATION();
    ODB->GOTOP();
    archive_.refresh();
}

void AARCHIV::dialogClosing()
{
    ODB = nullptr;
    archive_.close();
}

}  // namespace velm::persons
