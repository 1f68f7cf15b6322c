// The participant side of the result window: the list, the participant dialog, removing
// a participant, the reset of the entries and saving. The form shows one record
// (shownRecord_): saving writes that record and no other, whatever the list or the
// results table did meanwhile, and editing or adding a participant selects the entry of
// that participant's record again, wherever the list sorted it. Every write locks the
// participant's record and checks under the lock that exam and participant are still
// there; a save also compares the stored grades with those the form loaded.

#include "exams/result_window.h"

#include "data/lookups.h"
#include "exams/model/stored_grades.h"
#include "persons/participant_dialog.h"
#include "platform/dbserver/record_write.h"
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

namespace {

std::string withNothingSaved(std::string_view text)
{
    return std::string(text) + "\r\n" + std::string(data::kNothingSavedText);
}

}  // namespace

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

int ERGDAT::entryOf(std::uint32_t record) const
{
    if (record == 0)
        return 0;
    for (int entry = 1; entry <= nameBox()->count(); ++entry)
        if (entryRecord(entry) == record)
            return entry;
    return 0;
}

void ERGDAT::showRecord(std::uint32_t record)
{
    OSERVER->GOTO(record);
    SETDATA();
}

WriteCheck ERGDAT::lockForWrite(std::uint32_t record)
{
    if (record == 0 || !OSERVER->GOTO(record))
        return WriteCheck::ParticipantGone;
    if (!OSERVER->RLOCK())
        return WriteCheck::InUse;
    // The lock has re-read the record; the exam is read as it is now. A station deleting
    // the exam needs this record's lock, so neither changes while it is held.
    WriteCheck check = WriteCheck::Ready;
    switch (data::examPresence(*OPR, model_->exam().recordNumber, host_->dataHost().CVANUMMER(), CPRNUMMER)) {
    case data::Presence::Unreadable: check = WriteCheck::Unreadable; break;
    case data::Presence::Gone: check = WriteCheck::ExamGone; break;
    case data::Presence::Present:
        if (data::participantPresence(*OSERVER, CPRNUMMER) != data::Presence::Present)
            check = WriteCheck::ParticipantGone;
        break;
    }
    if (check != WriteCheck::Ready)
        (void)OSERVER->UNLOCK(record);  // nothing was written under the lock
    return check;
}

void ERGDAT::refuseWrite(WriteCheck check, std::string_view inUseText)
{
    switch (check) {
    case WriteCheck::Ready: break;
    case WriteCheck::InUse: toolkit::STOPBOX(inUseText); break;
    case WriteCheck::ParticipantGone: participantGone(withNothingSaved(data::kParticipantGoneText)); break;
    case WriteCheck::ExamGone: examGone(ExamGoneNotice::NothingSaved); break;
    case WriteCheck::Unreadable: toolkit::STOPBOX(withNothingSaved("APRSTAMM.DBF: " + OPR->STATUS())); break;
    }
}

void ERGDAT::participantGone(std::string_view text)
{
    toolkit::STOPBOX(text);
    RELOADDATA();
    NCURRENTITEM = 0;
    showRecord(0);
}

void ERGDAT::examGone(ExamGoneNotice notice)
{
    examGone_ = true;
    switch (notice) {
    case ExamGoneNotice::AlreadyTold: break;
    case ExamGoneNotice::NothingSaved:
        toolkit::STOPBOX(withNothingSaved(data::kExamGoneText) + "\r\n" + std::string(kExamWindowClosesText));
        break;
    case ExamGoneNotice::Plain:
        toolkit::STOPBOX(std::string(data::kExamGoneText) + "\r\n" + std::string(kExamWindowClosesText));
        break;
    }
    // The window of a deleted exam closes once the command that found it has returned.
    gui::postCommand(this, [this] { FILECLOSE(); });
}

bool ERGDAT::examDeleted()
{
    return examGone_ || data::examPresence(*OPR, model_->exam().recordNumber, host_->dataHost().CVANUMMER(),
                                           CPRNUMMER) == data::Presence::Gone;
}

bool ERGDAT::examStillThere(ExamGoneNotice notice)
{
    if (!examDeleted())
        return true;
    if (!examGone_)
        examGone(notice);
    return false;
}

void ERGDAT::LISTBOXSELECT()
{
    const int item = nameBox()->currentRow() + 1;
    if (item <= 0)
        return;
    if (examDeleted()) {
        // Told once the list has finished reporting the selection.
        if (!examGone_) {
            examGone_ = true;
            gui::postCommand(this, [this] { examGone(ExamGoneNotice::Plain); });
        }
        return;
    }
    NCURRENTITEM = static_cast<std::uint32_t>(item);
    OSERVER->GOTO(entryRecord(item));
    if (data::participantPresence(*OSERVER, CPRNUMMER) == data::Presence::Gone) {
        // Removed at another station since the list was filled: the list is filled anew
        // once the list has finished reporting the selection.
        gui::postCommand(this, [this] { participantGone(data::kParticipantGoneText); });
        return;
    }
    SETDATA();
}

void ERGDAT::SETDATA()
{
    shownRecord_ = OSERVER->eof() ? 0 : OSERVER->RECNO();
    setText("VORNACHNAME", data::BUILDNAMEBLOCK(*OSERVER));
    setText("PFERD", rt::AllTrim(OSERVER->PFERD()));
    loadedGrades_ = readGradeRecord(*OSERVER);
    model_->load(loadedGrades_);
    render();
}

void ERGDAT::TLNNEU()
{
    if (!examStillThere() || refusedAsReadOnly())
        return;
    const int before = nameBox()->count() > 0 ? nameBox()->currentRow() + 1 : 0;
    const std::uint32_t beforeRecord = shownRecord_;
    std::uint32_t saved = 0;
    bool examDeleted = false;
    {
        persons::VAREITER dialog(this, host_->dataHost());
        dialog.CPRNUMMER = CPRNUMMER;
        dialog.CID = CID;
        dialog.CNOTENFOLGE = CNOTENFOLGE;
        dialog.examRecord = model_->exam().recordNumber;
        dialog.SETUP(0);
        saved = static_cast<std::uint32_t>(dialog.showModal());
        examDeleted = dialog.examGone;
    }
    if (examDeleted) {
        examGone(ExamGoneNotice::AlreadyTold);
        return;
    }
    RELOADDATA();
    if (saved > 0) {
        int item = entryOf(saved);
        if (item == 0)
            item = before;
        if (item <= 0)
            return;
        selectEntry(item);
        NCURRENTITEM = static_cast<std::uint32_t>(item);
        const WriteCheck check = lockForWrite(saved);
        if (check == WriteCheck::InUse) {
            DATENSATZINBEARBEITUNG();
        } else if (check != WriteCheck::Ready) {
            refuseWrite(check, kRecordInUseText);
            return;
        } else if (!OSERVER->PRNUM(CPRNUMMER) || !OSERVER->COMMIT()) {
            toolkit::STOPBOX(
                dbs::abandonRecord(*OSERVER, {OSERVER->STATUS(), OSERVER->statusKind()}, saved, false)
                    .message);
        } else if (!OSERVER->UNLOCK(saved)) {
            toolkit::STOPBOX(OSERVER->STATUS());
        }
        showRecord(saved);
        gradeEdit(1)->setFocus();
        return;
    }
    if (before > 0) {
        selectEntry(before);
        showRecord(beforeRecord);
    }
    gradeEdit(1)->setFocus();
}

void ERGDAT::TLNEDIT()
{
    if (!examStillThere() || refusedAsReadOnly())
        return;
    const int item = nameBox()->currentRow() + 1;
    if (item <= 0) {
        toolkit::INFOBOX(kChooseParticipantText);
        return;
    }
    const std::uint32_t record = entryRecord(item);
    bool examDeleted = false;
    {
        persons::VAREITER dialog(this, host_->dataHost());
        dialog.CPRNUMMER = CPRNUMMER;
        dialog.CID = CID;
        dialog.CNOTENFOLGE = CNOTENFOLGE;
        dialog.examRecord = model_->exam().recordNumber;
        dialog.SETUP(record);
        // A participant or exam found gone under the dialog's lock has been reported.
        if (!dialog.gone())
            dialog.showModal();
        examDeleted = dialog.examGone;
    }
    if (examDeleted) {
        examGone(ExamGoneNotice::AlreadyTold);
        return;
    }
    RELOADDATA();
    // The edited participant stays selected, wherever a changed name sorted it.
    const int edited = entryOf(record);
    NCURRENTITEM = static_cast<std::uint32_t>(edited);
    selectEntry(edited);
    showRecord(edited > 0 ? record : 0);
}

void ERGDAT::TLNDELETE()
{
    if (!examStillThere() || refusedAsReadOnly())
        return;
    if (nameBox()->currentRow() < 0) {
        toolkit::INFOBOX(kChooseParticipantText);
        return;
    }
    if (toolkit::FRAGEBOX(kDeleteParticipantQuestion) && toolkit::FRAGEBOX(kSureQuestion)) {
        const std::uint32_t record = entryRecord(nameBox()->currentRow() + 1);
        const WriteCheck check = lockForWrite(record);
        if (check != WriteCheck::Ready) {
            refuseWrite(check, kParticipantInUseText);
            return;
        }
        if (!OSERVER->DELETE() || !OSERVER->COMMIT()) {
            // The deletion mark is thrown away: the record stays as the file holds it.
            toolkit::STOPBOX(
                dbs::abandonRecord(*OSERVER, {OSERVER->STATUS(), OSERVER->statusKind()}, record, false)
                    .message);
        } else if (!OSERVER->UNLOCK(record)) {
            toolkit::STOPBOX(OSERVER->STATUS());
        }
    }
    RELOADDATA();
    // The table stands at its end now: an empty record is shown and nothing is selected.
    showRecord(0);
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

bool ERGDAT::confirmStoredValues(std::uint32_t record)
{
    for (;;) {
        const GradeRecord stored = readGradeRecord(*OSERVER);
        if (sameGrades(stored, loadedGrades_))
            return true;
        // Another station saved this participant since the form loaded it. The lock is
        // not kept while the user reads.
        (void)OSERVER->UNLOCK(record);  // nothing was written under the lock
        if (!toolkit::FRAGEBOX(changedElsewhereText(*model_, controlText("VORNACHNAME"), stored))) {
            showRecord(record);
            return false;
        }
        // The user has seen these values and keeps the entries over them: compared anew
        // under the lock, in case a station saved once more meanwhile.
        loadedGrades_ = stored;
        const WriteCheck check = lockForWrite(record);
        if (check != WriteCheck::Ready) {
            refuseWrite(check, kSaveLockedText);
            return false;
        }
    }
}

bool ERGDAT::writeGrades(std::uint32_t record, const GradeRecord& grades)
{
    // Committed while still locked: nobody reads the record half written.
    if (writeGradeRecord(*OSERVER, grades) && OSERVER->COMMIT() && OSERVER->UNLOCK(record))
        return true;
    // The failed change is thrown away, so that no later move or close writes it.
    const rt::Error failure =
        dbs::abandonRecord(*OSERVER, {OSERVER->STATUS(), OSERVER->statusKind()}, record, false);
    toolkit::STOPBOX(std::string(kSaveFailedText) + "\r\n" + failure.message);
    return false;
}

void ERGDAT::SPEICHERN()
{
    if (!examStillThere(ExamGoneNotice::NothingSaved) || refusedAsReadOnly())
        return;
    const std::uint32_t record = shownRecord_;
    if (nameBox()->currentRow() < 0 || record == 0) {
        toolkit::STOPBOX(kNoParticipantText);
        return;
    }
    takeInput();
    model_->setLicenceTicked(licenceBox()->isChecked());
    model_->prepareSave();
    render();
    if (const int invalid = model_->firstInvalidPosition(); invalid > 0) {
        toolkit::STOPBOX(invalidGradeText(*model_, invalid));
        gradeEdit(invalid)->setFocus();
        return;
    }
    const WriteCheck check = lockForWrite(record);
    if (check != WriteCheck::Ready) {
        refuseWrite(check, kSaveLockedText);
        return;
    }
    if (!confirmStoredValues(record))
        return;
    switch (model_->checkPassTick()) {
    case PassTickCheck::AskNotPassed:
        if (!toolkit::FRAGEBOX(kAskNotPassedText)) {
            (void)OSERVER->UNLOCK(record);  // nothing was written under the lock
            return;
        }
        break;
    case PassTickCheck::TickRefused: toolkit::STOPBOX(kTickRefusedText); break;
    case PassTickCheck::Agreed: break;
    }
    if (!writeGrades(record, model_->recordToSave()))
        return;

    RELOADDATA();
    model_->clearAfterSave();
    render();
    NCURRENTITEM = static_cast<std::uint32_t>(entryOf(record));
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
    showRecord(entryRecord(list->currentRow() + 1));
    host_->MSGWND(kSavedText, 1);
}

}  // namespace velm::exams
