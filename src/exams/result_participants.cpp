// The participant side of the result window: the list, the participant dialog, removing
// a participant, the reset of the entries and saving. Each entry keeps its participant's
// record number and key (data::participantKey), and the form keeps those of the participant
// it shows (shown_): a command finds that participant's record by both before it acts, and
// one no record holds any more is said to be gone and the list is filled anew. Saving writes
// the participant the form shows and no other, whatever the list or the results table did
// meanwhile, and editing or adding a participant selects the entry of that participant again,
// wherever the list sorted it. Every write locks the participant's record and checks under
// the lock that it still holds him and that the exam is still there; a save also compares the
// stored grades with those the form loaded.

#include "exams/result_window.h"

#include "data/lock_retry.h"
#include "data/lookups.h"
#include "data/prstamm.h"
#include "data/table_access.h"
#include "exams/model/stored_grades.h"
#include "persons/participant_dialog.h"
#include "platform/dbserver/record_write.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/list_items.h"
#include "platform/runtime/strings.h"
#include "toolkit/message_boxes.h"
#include "toolkit/table_access_boxes.h"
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

int ERGDAT::chosenEntry() const
{
    return gui::chosenRow(nameBox()) + 1;
}

void ERGDAT::selectEntry(int item)
{
    QListWidget* list = nameBox();
    const QSignalBlocker quiet(list);
    list->setCurrentRow(item - 1);
}

dbs::ListedRecord ERGDAT::entryListed(int item) const
{
    return gui::listedRecord(nameBox(), item - 1);
}

std::uint32_t ERGDAT::findParticipant(const dbs::ListedRecord& listed)
{
    return dbs::findListed(*OSERVER, listed, data::participantKey());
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

WriteCheck ERGDAT::lockForWrite(const dbs::ListedRecord& listed, std::uint32_t& record)
{
    record = findParticipant(listed);
    if (record == 0)
        return WriteCheck::ParticipantGone;
    // Another station's lock on the record or the whole table (a backup) is waited for.
    if (!data::lockRecordForSave(*OSERVER, record))
        return OSERVER->recordDeleted() ? WriteCheck::ParticipantGone : WriteCheck::InUse;
    // The lock has re-read the record; the exam is read as it is now. A station deleting
    // the exam needs this record's lock, so neither changes while it is held.
    WriteCheck check = WriteCheck::Ready;
    switch (data::examPresence(*OPR, model_->exam().recordNumber, host_->dataHost().CVANUMMER(), CPRNUMMER)) {
    case data::Presence::Unreadable: check = WriteCheck::Unreadable; break;
    case data::Presence::Gone: check = WriteCheck::ExamGone; break;
    case data::Presence::Present:
        switch (data::participantPresence(*OSERVER, CPRNUMMER)) {
        case data::Presence::Unreadable: check = WriteCheck::ResultsUnreadable; break;
        case data::Presence::Gone: check = WriteCheck::ParticipantGone; break;
        case data::Presence::Present:
            if (!dbs::isListed(*OSERVER, listed, data::participantKey()))
                check = WriteCheck::ParticipantGone;
            break;
        }
        break;
    }
    if (check != WriteCheck::Ready)
        (void)OSERVER->UNLOCK(record);  // nothing was written under the lock
    return check;
}

void ERGDAT::refuseInUse(std::string_view text, std::string_view wayOn)
{
    std::string refusal = std::string(text) + "\r\n" + OSERVER->STATUS();
    if (!wayOn.empty())
        refusal += "\r\n" + std::string(wayOn);
    toolkit::STOPBOX(refusal);
}

void ERGDAT::refuseWrite(WriteCheck check, std::string_view inUseText, std::string_view wayOn)
{
    switch (check) {
    case WriteCheck::Ready: break;
    case WriteCheck::InUse: refuseInUse(inUseText, wayOn); break;
    case WriteCheck::ParticipantGone: participantGone(withNothingSaved(data::kParticipantGoneText)); break;
    case WriteCheck::ExamGone: examGone(ExamGoneNotice::NothingSaved); break;
    case WriteCheck::Unreadable: toolkit::STOPBOX(withNothingSaved(data::unreadableText(*OPR, "APRSTAMM.DBF"))); break;
    case WriteCheck::ResultsUnreadable:
        toolkit::STOPBOX(withNothingSaved(data::unreadableText(*OSERVER, OSERVER->CNAME())));
        break;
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
    if (!inputUnsaved()) {
        showChosen();
        return;
    }
    // The question about the entries is asked once the list has finished reporting the
    // choice.
    if (!choicePending_) {
        choicePending_ = true;
        gui::postCommand(this, [this] {
            choicePending_ = false;
            showChosen();
        });
    }
}

void ERGDAT::showChosen()
{
    const int item = chosenEntry();
    if (item > 0 && entryRecord(item) == shown_.record)
        return;
    if (!mayLeaveForm()) {
        // The participant shown stays chosen, with what was typed.
        const int shown = entryOf(shown_.record);
        selectEntry(shown);
        NCURRENTITEM = static_cast<std::uint32_t>(shown);
        return;
    }
    if (item <= 0) {
        // The user took the choice away: no participant is shown, so that no save goes to one.
        NCURRENTITEM = 0;
        showRecord(0);
        return;
    }
    if (examDeleted()) {
        // Told once the list has finished reporting the selection.
        if (!examGone_) {
            examGone_ = true;
            gui::postCommand(this, [this] { examGone(ExamGoneNotice::Plain); });
        }
        return;
    }
    NCURRENTITEM = static_cast<std::uint32_t>(item);
    const std::uint32_t record = findParticipant(entryListed(item));
    if (record == 0) {
        // Removed at another station since the list was filled: the list is filled anew
        // once the list has finished reporting the selection.
        gui::postCommand(this, [this] { participantGone(data::kParticipantGoneText); });
        return;
    }
    SETDATA();
    if (record != entryRecord(item)) {
        // Under another number than the list has (the table was packed): the list is filled
        // anew, with him chosen, once it has finished reporting the selection.
        gui::postCommand(this, [this] {
            RELOADDATA();
            const int again = entryOf(shown_.record);
            selectEntry(again);
            NCURRENTITEM = static_cast<std::uint32_t>(again);
        });
    }
}

bool ERGDAT::inputUnsaved()
{
    if (shown_.empty() || !loadedInput_ || !writeRefusal_.empty())
        return false;
    takeInput();
    return model_->input() != *loadedInput_;
}

gui::MsgAnswer ERGDAT::askToSaveInput()
{
    gui::MessageBoxRequest question;
    question.caption = "Frage";
    question.text = unsavedInputQuestion(shownName_.text);
    question.held = {shownName_};
    question.icon = gui::MsgIcon::Question;
    question.buttons = gui::MsgButtons::YesNoCancel;
    return gui::showMessageBox(question);
}

bool ERGDAT::mayLeaveForm()
{
    if (!inputUnsaved())
        return true;
    switch (askToSaveInput()) {
    case gui::MsgAnswer::Yes: return saveShown();
    case gui::MsgAnswer::No: return true;
    default: return false;
    }
}

void ERGDAT::SETDATA()
{
    shown_ = dbs::listedHere(*OSERVER, data::participantKey());
    shownName_ = {data::BUILDNAMEBLOCK(*OSERVER), OSERVER->textPage()};
    setText("VORNACHNAME", shownName_.text, shownName_.page);
    setText("PFERD", rt::AllTrim(OSERVER->PFERD()), OSERVER->textPage());
    loadedGrades_ = readGradeRecord(*OSERVER);
    model_->load(loadedGrades_);
    render();
    loadedInput_.reset();
    // The window shows the decision and the average the stored grades give; where the row
    // holds others, that is said, and the form counts as changed until a save stores them.
    storedRow_ = {};
    if (!shown_.empty()) {
        loadedInput_ = model_->input();
        storedRow_ = storedDifference(*model_, loadedGrades_);
        if (storedRow_.passed)
            loadedInput_->passTicked = *storedRow_.passed;
        if (storedRow_.average)
            loadedInput_->average = *storedRow_.average;
    }
    showStoredRow();
}

void ERGDAT::showStoredRow()
{
    setText("GESPEICHERT", storedRow_.any() ? storedRowText(storedRow_) : std::string());
    control("GESPEICHERT")->setVisible(storedRow_.any());
}

void ERGDAT::TLNNEU()
{
    if (!examStillThere() || refusedAsReadOnly())
        return;
    // A new participant is added while the exam's record is held, which an exams table that
    // takes no writes refuses: said now, before the form is filled in.
    if (toolkit::refuseTableWrite(data::tableAccess<data::PRSTAMM>(host_->dataHost())) || !mayLeaveForm())
        return;
    const int before = chosenEntry();
    const std::uint32_t beforeRecord = shown_.record;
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
        std::uint32_t record = 0;
        const WriteCheck check = lockForWrite(dbs::ListedRecord{saved, {}}, record);
        if (check == WriteCheck::InUse) {
            DATENSATZINBEARBEITUNG();
        } else if (check != WriteCheck::Ready) {
            refuseWrite(check, kRecordInUseText, {});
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
    if (beforeRecord != 0) {
        // The participant shown before is chosen again, wherever the list now has it.
        const int again = entryOf(beforeRecord);
        selectEntry(again);
        NCURRENTITEM = static_cast<std::uint32_t>(again);
        showRecord(again > 0 ? beforeRecord : 0);
    }
    gradeEdit(1)->setFocus();
}

void ERGDAT::TLNEDIT()
{
    if (!examStillThere() || refusedAsReadOnly())
        return;
    const int item = chosenEntry();
    if (item <= 0) {
        toolkit::INFOBOX(kChooseParticipantText);
        return;
    }
    // The participant is shown anew after the dialog: what was typed for it is saved or
    // dropped first.
    if (!mayLeaveForm())
        return;
    const std::uint32_t record = findParticipant(entryListed(item));
    if (record == 0) {
        participantGone(data::kParticipantGoneText);
        return;
    }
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
    const int item = chosenEntry();
    if (item <= 0) {
        toolkit::INFOBOX(kChooseParticipantText);
        return;
    }
    // A participant removed at another station is said to be gone before anything is asked.
    if (findParticipant(entryListed(item)) == 0) {
        participantGone(data::kParticipantGoneText);
        return;
    }
    bool removed = false;
    if (toolkit::FRAGEBOX(kDeleteParticipantQuestion) && toolkit::FRAGEBOX(kSureQuestion)) {
        std::uint32_t record = 0;
        const WriteCheck check = lockForWrite(entryListed(item), record);
        if (check == WriteCheck::InUse) {
            refuseInUse(kParticipantInUseText, kDeleteAgainText);
        } else if (check != WriteCheck::Ready) {
            refuseWrite(check, kParticipantInUseText, kDeleteAgainText);
            return;
        } else if (!OSERVER->DELETE() || !OSERVER->COMMIT()) {
            // The deletion mark is thrown away: the record stays as the file holds it.
            toolkit::STOPBOX(
                dbs::abandonRecord(*OSERVER, {OSERVER->STATUS(), OSERVER->statusKind()}, record, false)
                    .message);
        } else {
            removed = true;
            if (!OSERVER->UNLOCK(record))
                toolkit::STOPBOX(OSERVER->STATUS());
        }
    }
    // A participant kept is no longer shown: what was typed for it is saved or dropped first.
    if (!removed && !mayLeaveForm())
        return;
    RELOADDATA();
    // Whatever the answers, an empty record is shown and nothing is chosen, so that no save
    // goes to a participant the list does not show as chosen; the keyboard goes to the list,
    // where the next participant is chosen, not into a field of the emptied form.
    NCURRENTITEM = 0;
    showRecord(0);
    nameBox()->setFocus(Qt::OtherFocusReason);
}

void ERGDAT::DELETE()
{
    model_->reset();
    render();
}

void ERGDAT::BUTTONCLICK(QCheckBox* box)
{
    if (box == passBox()) {
        const bool clicked = box->isChecked();
        model_->setPassTicked(clicked);
        if (!model_->decidesPass()) {
            PRFOK();
            return;
        }
        // The grades decide the box: it keeps their decision, which is what a save stores.
        if (ERGEBNISOK() != clicked)
            toolkit::INFOBOX(kPassDecidedByGradesText);
        return;
    }
    for (int p = 2; p <= kPositions; ++p) {
        if (itemBox(p) == box) {
            takeInput();
            model_->setItemChecked(p, box->isChecked());
            gradeEdit(p)->setTEXTVALUE(box->isChecked() ? "true" : "false");
            // A tick is judged as a grade is: the pass box shows the decision at once.
            ERGEBNISOK();
        }
    }
}

void ERGDAT::SETLISTBOX()
{
    if (NCURRENTITEM <= static_cast<std::uint32_t>(nameBox()->count()))
        selectEntry(static_cast<int>(NCURRENTITEM));
    nameBox()->setFocus();
}

bool ERGDAT::confirmStoredValues(std::uint32_t& record)
{
    for (;;) {
        const GradeRecord stored = readGradeRecord(*OSERVER);
        if (sameGrades(stored, loadedGrades_))
            return true;
        // Another station saved this participant since the form loaded it. The lock is
        // not kept while the user reads.
        (void)OSERVER->UNLOCK(record);  // nothing was written under the lock
        rt::HeldTexts quoted = heldLabels(*model_);
        quoted.push_back(shownName_);
        if (!toolkit::FRAGEBOX(changedElsewhereText(*model_, shownName_.text, stored), std::nullopt, quoted)) {
            showRecord(record);
            return false;
        }
        // The user has seen these values and keeps the entries over them: compared anew
        // under the lock, in case a station saved once more meanwhile.
        loadedGrades_ = stored;
        const WriteCheck check = lockForWrite(shown_, record);
        if (check != WriteCheck::Ready) {
            refuseWrite(check, kSaveLockedText, kSaveAgainText);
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

bool ERGDAT::saveShown()
{
    if (!examStillThere(ExamGoneNotice::NothingSaved) || refusedAsReadOnly())
        return false;
    if (chosenEntry() == 0 || shown_.empty()) {
        toolkit::STOPBOX(kNoParticipantText);
        return false;
    }
    const auto refusedEntry = [this](GradeCheck check) {
        const int invalid = model_->firstInvalidPosition(check);
        if (invalid > 0) {
            toolkit::STOPBOX(invalidGradeText(*model_, invalid), std::nullopt, heldLabels(*model_));
            // The cursor in the entry, selected, so that the next grade typed replaces it.
            gradeEdit(invalid)->setFocus();
            gradeEdit(invalid)->selectAll();
        }
        return invalid > 0;
    };
    // An entry that is no number is refused before the pass rule reads it, a grade above the
    // allowed once the rule has put its marker in.
    takeInput();
    if (refusedEntry(GradeCheck::Form))
        return false;
    model_->prepareSave();
    render();
    if (refusedEntry(GradeCheck::Whole))
        return false;
    std::uint32_t record = 0;
    const WriteCheck check = lockForWrite(shown_, record);
    if (check != WriteCheck::Ready) {
        refuseWrite(check, kSaveLockedText, kSaveAgainText);
        return false;
    }
    if (!confirmStoredValues(record))
        return false;
    switch (model_->checkPassTick()) {
    case PassTickCheck::AskNotPassed:
        if (!toolkit::FRAGEBOX(kAskNotPassedText)) {
            (void)OSERVER->UNLOCK(record);  // nothing was written under the lock
            return false;
        }
        break;
    case PassTickCheck::TickRefused: toolkit::STOPBOX(kTickRefusedText); break;
    case PassTickCheck::Agreed: break;
    }
    // Read under the lock: what the window does not show is written back as stored now.
    const GradeRecord saved = model_->recordToSave(readGradeRecord(*OSERVER));
    if (!writeGrades(record, saved))
        return false;
    // What the form holds now is stored, in the record found for him.
    shown_.record = record;
    loadedGrades_ = saved;
    loadedInput_ = model_->input();
    storedRow_ = {};
    showStoredRow();
    return true;
}

void ERGDAT::SPEICHERN()
{
    if (!saveShown())
        return;
    const std::uint32_t record = shown_.record;
    RELOADDATA();
    model_->clearAfterSave();
    render();
    NCURRENTITEM = static_cast<std::uint32_t>(entryOf(record));
    SETLISTBOX();
    DELETE();
    // The entries are cleared on the way to the next participant, not given up by the user.
    loadedInput_.reset();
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
    showRecord(entryRecord(chosenEntry()));
    host_->MSGWND(kSavedText, 1);
}

}  // namespace velm::exams
