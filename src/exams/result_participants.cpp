// The participant side of the result window: the list, the participant dialog, removing
// a participant, the reset of the entries and saving. Saving, editing and removing first
// go to the record of the entry selected in the list, so that they never act on another
// participant's record, whatever moved the results table meanwhile.

#include "exams/result_window.h"

#include "data/lookups.h"
#include "persons/participant_dialog.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/list_items.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sle_numeric.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>

namespace velm::exams {

void ERGDAT::selectEntry(int item)
{
    QListWidget* list = nameBox();
    const QSignalBlocker quiet(list);
    list->setCurrentRow(item - 1);
}

std::uint32_t ERGDAT::entryRecord(int item) const
{
    if (item < 1 || item > nameBox()->count())
        return 0;
    return gui::listItemValue(nameBox(), item - 1).toUInt();
}

bool ERGDAT::goToSelected()
{
    const std::uint32_t record = entryRecord(nameBox()->currentRow() + 1);
    return record != 0 && OSERVER->GOTO(record) && !OSERVER->eof();
}

void ERGDAT::LISTBOXSELECT()
{
    const int item = nameBox()->currentRow() + 1;
    if (item <= 0)
        return;
    NCURRENTITEM = static_cast<std::uint32_t>(item);
    OSERVER->GOTO(entryRecord(item));
    SETDATA();
}

void ERGDAT::SETDATA()
{
    setText("VORNACHNAME", data::BUILDNAMEBLOCK(*OSERVER));
    setText("PFERD", rt::AllTrim(OSERVER->PFERD()));
    GradeRecord record;
    for (int p = 1; p <= kPositions; ++p)
        record.fields[p - 1] = dbs::asText(OSERVER->FIELDGET("FELD" + std::to_string(p)));
    record.BESTANDEN = OSERVER->BESTANDEN();
    record.KFSA = OSERVER->KFSA();
    model_->load(record);
    render();
}

void ERGDAT::TLNNEU()
{
    const int before = nameBox()->count() > 0 ? nameBox()->currentRow() + 1 : 0;
    const std::uint32_t beforeRecord = OSERVER->eof() ? 0 : OSERVER->RECNO();
    std::uint32_t saved = 0;
    {
        persons::VAREITER dialog(this, host_->dataHost());
        dialog.CPRNUMMER = CPRNUMMER;
        dialog.CID = CID;
        dialog.CNOTENFOLGE = CNOTENFOLGE;
        dialog.SETUP(0);
        saved = static_cast<std::uint32_t>(dialog.showModal());
    }
    RELOADDATA();
    if (saved > 0) {
        int item = before;
        for (int entry = 1; entry <= nameBox()->count(); ++entry) {
            if (entryRecord(entry) == saved) {
                item = entry;
                break;
            }
        }
        if (item <= 0)
            return;
        selectEntry(item);
        NCURRENTITEM = static_cast<std::uint32_t>(item);
        OSERVER->GOTO(saved);
        if (OSERVER->RLOCK()) {
            OSERVER->PRNUM(CPRNUMMER);
            OSERVER->COMMIT();
            OSERVER->UNLOCK();
        } else {
            DATENSATZINBEARBEITUNG();
        }
        SETDATA();
        gradeEdit(1)->setFocus();
        return;
    }
    if (before > 0) {
        selectEntry(before);
        OSERVER->GOTO(beforeRecord);
        SETDATA();
    }
    gradeEdit(1)->setFocus();
}

void ERGDAT::TLNEDIT()
{
    const int item = nameBox()->currentRow() + 1;
    if (item <= 0) {
        toolkit::INFOBOX(kChooseParticipantText);
        return;
    }
    const std::uint32_t record = entryRecord(item);
    {
        persons::VAREITER dialog(this, host_->dataHost());
        dialog.CPRNUMMER = CPRNUMMER;
        dialog.CID = CID;
        dialog.CNOTENFOLGE = CNOTENFOLGE;
        dialog.SETUP(record);
        dialog.showModal();
    }
    RELOADDATA();
    selectEntry(item);
    OSERVER->GOTO(record);
    SETDATA();
}

void ERGDAT::TLNDELETE()
{
    if (nameBox()->currentRow() < 0) {
        toolkit::INFOBOX(kChooseParticipantText);
        return;
    }
    if (toolkit::FRAGEBOX(kDeleteParticipantQuestion) && toolkit::FRAGEBOX(kSureQuestion) && goToSelected()) {
        if (OSERVER->RLOCK()) {
            OSERVER->DELETE();
            OSERVER->COMMIT();
            OSERVER->UNLOCK();
        } else {
            toolkit::STOPBOX(kParticipantInUseText);
        }
    }
    RELOADDATA();
    // The table stands at its end now: an empty record is shown and nothing is selected.
    OSERVER->GOTO(0);
    SETDATA();
}

void ERGDAT::DELETE()
{
    model_->reset();
    render();
}

void ERGDAT::BUTTONCLICK(QCheckBox* box)
{
    if (box == passBox()) {
        model_->setPassTicked(box->isChecked());
        PRFOK();
        return;
    }
    for (int p = 2; p <= kPositions; ++p) {
        if (itemBox(p) == box) {
            takeInput();
            model_->setItemChecked(p, box->isChecked());
            gradeEdit(p)->setTEXTVALUE(box->isChecked() ? "true" : "false");
        }
    }
}

void ERGDAT::SETLISTBOX()
{
    if (NCURRENTITEM <= static_cast<std::uint32_t>(nameBox()->count()))
        selectEntry(static_cast<int>(NCURRENTITEM));
    nameBox()->setFocus();
}

void ERGDAT::SPEICHERN()
{
    if (!goToSelected()) {
        toolkit::STOPBOX(kNoParticipantText);
        return;
    }
    takeInput();
    model_->setLicenceTicked(licenceBox()->isChecked());
    model_->prepareSave();
    render();
    if (!OSERVER->RLOCK()) {
        toolkit::STOPBOX(kSaveLockedText);
        return;
    }
    switch (model_->checkPassTick()) {
    case PassTickCheck::AskNotPassed:
        if (!toolkit::FRAGEBOX(kAskNotPassedText)) {
            OSERVER->UNLOCK();
            return;
        }
        break;
    case PassTickCheck::TickRefused: toolkit::STOPBOX(kTickRefusedText); break;
    case PassTickCheck::Agreed: break;
    }
    const GradeRecord record = model_->recordToSave();
    for (int p = 1; p <= kPositions; ++p)
        OSERVER->FIELDPUT("FELD" + std::to_string(p), dbs::FieldValue(record.fields[p - 1]));
    OSERVER->BESTANDEN(record.BESTANDEN);
    OSERVER->KFSA(record.KFSA);
    // Committed while still locked: nobody reads the record half written.
    OSERVER->COMMIT();
    OSERVER->UNLOCK();

    RELOADDATA();
    model_->clearAfterSave();
    render();
    SETLISTBOX();
    DELETE();
    // The list moves on to the next participant as a Down key would move it.
    QListWidget* list = nameBox();
    QApplication::postEvent(list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    gui::processPendingEvents();
    gui::processPendingEvents();
    const int count = list->count();
    if (count == 1) {
        selectEntry(1);
        NCURRENTITEM = 1;
    } else if (count == static_cast<int>(NCURRENTITEM)) {
        selectEntry(static_cast<int>(NCURRENTITEM));
    }
    OSERVER->GOTO(entryRecord(list->currentRow() + 1));
    SETDATA();
    host_->MSGWND(kSavedText, 1);
}

}  // namespace velm::exams
