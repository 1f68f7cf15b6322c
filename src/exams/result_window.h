#pragma once
// ERGDAT: the result window of one exam, a child window of the main window. On the left
// the exam's participants ("Meier,Anna", sorted); on the right up to twelve positions laid
// out from the exam's labels with their grade edits, item check boxes, averages and
// minimums, the pass box, the driving-licence box (badge type 225) and, for vaulting
// exams, the compulsory average. The grade logic is the exam's GradeModel: the window
// hands it the typed texts and clicks and shows what it answers.
//
// Participants are added and edited in the participant dialog, removed after two
// questions, and saved under a record lock: the save writes the grades, items, pass flag
// and driving-licence flag of the participant the form shows, commits, unlocks and moves
// on to the next participant. The participant chosen is the highlighted entry of the list
// (an entry the list only marks with its caret, as it takes the focus, is not chosen); the
// form shows that participant or, with none chosen, an empty record, which no save takes.
// Entries typed but not saved are not given up without a question (another participant,
// a new one, editing, removing, closing). Other stations share the tables: every command that works on
// the exam (choosing, adding, editing, removing, saving a participant, printing) first
// checks that the exam is still there, and a window whose exam was deleted says so and
// closes; every write checks again under its lock that the exam and the participant are
// still there, and a save whose participant another station saved since the form loaded
// it shows the values stored now and writes only when the user keeps the entries.
//
// Calling order (the main window's): construct, set CPRNUMMER, show, SETUP.

#include "data/apr.h"
#include "data/exam_presence.h"
#include "data/prstamm.h"
#include "data/table_access.h"
#include "platform/dbserver/listed_record.h"
#include "exams/exam_host.h"
#include "exams/model/grade_model.h"
#include "exams/model/stored_decisions.h"
#include "platform/gui/data_window.h"
#include "platform/gui/message_box.h"
#include "toolkit/edit_owner.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QListWidget;

namespace velm::toolkit {
class DWWNSLENUMERICVELM;
}

namespace velm::exams {

// The private command that runs the pass rule after a grade edit was left.
inline constexpr std::uintptr_t kPassRuleCommand = 2049;

inline constexpr std::string_view kChooseParticipantText =
    "Sie m\xFCssen erst einen Teilnehmer zum Bearbeiten anw\xE4hlen";
inline constexpr std::string_view kDeleteParticipantQuestion =
    "M\xF6"
    "chten Sie den markierten Teilnehmer mit einem eventuellen Ergebnis l\xF6schen ?";
inline constexpr std::string_view kSureQuestion = "Sind Sie sicher ?";
inline constexpr std::string_view kParticipantInUseText =
    "Der Vorgang konnte nicht ausgef\xFChrt werden. Der Datensatz ist in Benutzung";
inline constexpr std::string_view kNoParticipantText =
    "Sie haben keinen Teilnehmer angelegt oder ausgew\xE4hlt. Markieren Sie bitte einen Teilnehmer oder "
    "legen Sie "
    "einen Teilnehmer an.";
inline constexpr std::string_view kSaveLockedText =
    "Ein anderer Bearbeiter benutzt diesen Datensatz - Das Speichern ist fehlgeschlagen.";
// Below a refusal for another station's lock, after what it holds: the way on.
inline constexpr std::string_view kSaveAgainText =
    "Die Eingaben stehen weiter im Fenster: Speichern Sie erneut, sobald die andere Station fertig ist.";
inline constexpr std::string_view kDeleteAgainText =
    "L\xF6schen Sie den Teilnehmer erneut, sobald die andere Station fertig ist.";
inline constexpr std::string_view kSavedText = "Speichern OK";
inline constexpr std::string_view kRecordInUseText =
    "Dieser Datensatz wird zur Zeit von einer anderen Station bearbeitet";
inline constexpr std::string_view kSaveFailedText = "Die Ergebnisse konnten nicht gespeichert werden.";
inline constexpr std::string_view kExamWindowClosesText = "Das Fenster der Pr\xFC" "fung wird geschlossen.";

// Asked before typed, unsaved entries would be given up (another participant chosen, a new
// one, closing): Ja saves, Nein drops them, Abbrechen stays with them.
inline std::string unsavedInputQuestion(std::string_view participant)
{
    return "Die Eingaben f\xFCr " + std::string(participant) + " sind noch nicht gespeichert. Jetzt speichern?";
}

// Said in the window where the stored row of the participant shown holds other values than
// his stored grades give (the reorganisation rewrote an average, another program changed a
// grade): the pass box and the average show the values by the grades, and a save stores them.
inline std::string storedRowText(const StoredDifference& difference)
{
    return "Gespeichert ist " + storedValuesText(difference, ValueQuoting::Quoted) + "; nach den gespeicherten Noten " +
           valuesByGradesText(difference, ValueQuoting::Quoted) + ". Speichern \xFC" "bernimmt die Werte nach den Noten.";
}

// A click on the pass box of an exam whose grades decide it: the box keeps the decision.
inline constexpr std::string_view kPassDecidedByGradesText =
    "Bei dieser Pr\xFC" "fung entscheiden die Noten \xFC" "ber \x84Pr\xFC" "fung bestanden\x93: Das K\xE4stchen "
    "zeigt die Entscheidung nach den eingegebenen Noten, und so wird sie gespeichert.";

// The results table of the exam does not open: `reason` names the table and says why.
inline std::string resultsUnreadableText(std::string_view exam, std::string_view reason)
{
    return "Die Ergebnisse der Pr\xFC" "fung " + std::string(exam) + " k\xF6nnen nicht gelesen werden:\r\n" +
           std::string(reason) + "\r\n" + std::string(kExamWindowClosesText);
}
// The results table opens for reading only: `reason` names the table and says why.
inline std::string resultsReadOnlyText(std::string_view reason)
{
    return "Die Ergebnistabelle kann nur gelesen werden:\r\n" + std::string(reason) +
           "\r\nDie Ergebnisse dieser Pr\xFC" "fung werden nur angezeigt; \xC4" "nderungen k\xF6nnen nicht "
           "gespeichert werden.";
}

// A table the exam's definition is read from (exams, mark sequences, badge types) cannot be
// read: without its minimums and codes no pass can be decided, so the results are only shown.
inline std::string examDefinitionUnreadableText(std::string_view reason)
{
    return "Eine Tabelle der Pr\xFC" "fung kann nicht gelesen werden:\r\n" + std::string(reason) +
           "\r\nDie Ergebnisse dieser Pr\xFC" "fung werden nur angezeigt; \xC4" "nderungen k\xF6nnen nicht "
           "gespeichert werden.";
}

// What a write of the window found under the participant's record lock.
enum class WriteCheck {
    Ready,              // locked; exam and participant are there
    InUse,              // another station holds the record
    ParticipantGone,    // deleted meanwhile, or no longer of this exam
    ExamGone,           // the exam was deleted meanwhile
    ResultsUnreadable,  // the results table cannot give the participant's record (cut short)
    Unreadable,         // the exam table is not open
};

// FEHLERBOX: a beep and an exclamation box; with a text the caption "Hinweis", without
// one the caption "Problem" and "Fehlerhafte Eingabe oder unerlaubte Operation".
gui::MsgAnswer FEHLERBOX(std::optional<std::string_view> text = std::nullopt);
// DATENSATZINBEARBEITUNG: FEHLERBOX with the text, by default that the record is being
// edited at another station.
void DATENSATZINBEARBEITUNG(std::string_view text = kRecordInUseText);

class ERGDAT : public gui::DataWindow, public toolkit::EditOwner {
    Q_OBJECT
public:
    ERGDAT(QWidget* parent, std::unique_ptr<ExamHost> host);
    ~ERGDAT() override;

    void SETUP();
    void RELOADDATA();
    void PRFOK();
    // The position (1..12) of a grade edit; 0 for any other control.
    int GETSLEOBJECT(const QWidget* control) const;
    // The window's message handling: the command 2049 runs the pass rule; true when used.
    bool DISPATCH(unsigned message, std::uintptr_t wParam);

    // Grades.
    void SLEUSERAKTION(toolkit::KeySchemeEdit& edit);
    bool ERGEBNISOK();

    // Participants.
    void LISTBOXSELECT();
    void SETDATA();
    void TLNNEU();
    void TLNEDIT();
    void TLNDELETE();
    void DELETE();
    void BUTTONCLICK(QCheckBox* box);
    void SPEICHERN();
    void SETLISTBOX();
    void DRUCK();
    void FILECLOSE();

    // Controls.
    QListWidget* nameBox() const;
    toolkit::DWWNSLENUMERICVELM* gradeEdit(int position) const;
    QCheckBox* itemBox(int position) const;    // CHECK2 .. CHECK12
    QLabel* computedText(int position) const;  // NOTE33 .. NOTE102 (positions 3 .. 12)
    QCheckBox* passBox() const;
    QCheckBox* licenceBox() const;
    std::string controlText(std::string_view name) const;
    bool controlShown(std::string_view name) const;
    const GradeModel& model() const { return *model_; }
    // The record of the results table whose values the form shows; 0 for none.
    std::uint32_t shownRecord() const { return shown_.record; }
    // The entry (1-based) the user chose, highlighted in the list; 0 for none.
    int chosenEntry() const;

    std::string CPRNUMMER;
    std::string CPRNAME;
    std::string CID;
    std::string CNOTENFOLGE;
    rt::Date DDATUM;
    std::string CDATISO;
    std::string CZEIT;
    std::uint32_t NCURRENTITEM = 0;
    std::unique_ptr<data::APR> OSERVER;
    std::unique_ptr<data::PRSTAMM> OPR;

    bool callMethod(std::string_view name) override;
    bool hasMethod(std::string_view name) const override;
    bool providesEditOperation(toolkit::EditOperation operation) const override;
    void callEditOperation(toolkit::EditOperation operation, toolkit::KeySchemeEdit& edit) override;

protected:
    void closeEvent(QCloseEvent* event) override;  // CLOSE

private:
    static const gui::MethodTable<ERGDAT>& methods();
    QWidget* control(std::string_view name) const;
    // A label's text; one read from the results table shows the characters the table holds
    // (`tablePage`: its code page).
    void setText(std::string_view name, std::string_view text,
                 rt::TextPage tablePage = rt::CodePage::Windows1252);
    // Hands the typed grades to the model; shows what the model holds.
    void takeInput();
    void render();
    void selectEntry(int item);  // 1-based; 0 selects none; the list reports nothing
    // The participant an entry (1-based) shows: the record's number and its key.
    dbs::ListedRecord entryListed(int item) const;
    std::uint32_t entryRecord(int item) const { return entryListed(item).record; }
    // The record that holds the listed participant now, the results table standing on it; 0
    // when no record holds him (deleted at another station).
    std::uint32_t findParticipant(const dbs::ListedRecord& listed);
    // The entry (1-based) whose record is `record`; 0 when the list has none.
    int entryOf(std::uint32_t record) const;
    // Moves the results table to the record and shows it.
    void showRecord(std::uint32_t record);
    // Shows the participant of the entry chosen now (an empty record for none), once the
    // user has answered for the entries not yet saved; otherwise the shown participant's
    // entry is chosen again.
    void showChosen();
    // Whether the form holds entries for the shown participant that differ from those
    // loaded or last saved.
    bool inputUnsaved();
    // Asks, when the form holds unsaved entries, whether to save them: true when the form
    // may be given up (saved, or dropped with "Nein"); false for "Abbrechen" or a save that
    // did not take place, and the form stays as it is.
    bool mayLeaveForm();
    // The question before unsaved entries are given up: Ja, Nein or Abbrechen.
    gui::MsgAnswer askToSaveInput();
    // Shows or hides the word that the stored row is not what the stored grades give.
    void showStoredRow();
    // Writes the form's entries into the participant shown; false, after saying why, when
    // nothing was written.
    bool saveShown();
    // Locks the listed participant's record for a write (its number in `record`) and checks
    // under the lock that it still holds him and that the exam is still there; anything but
    // Ready leaves the record unlocked.
    WriteCheck lockForWrite(const dbs::ListedRecord& listed, std::uint32_t& record);
    // Tells the user why a write did not take place and refreshes or closes the window.
    // Says why a write was refused; a lock another station holds is named (the record or the
    // whole table) below `inUseText`, with `wayOn`.
    void refuseWrite(WriteCheck check, std::string_view inUseText, std::string_view wayOn);
    // The refusal of a lock another station holds: `text`, what it holds and `wayOn`.
    void refuseInUse(std::string_view text, std::string_view wayOn);
    void participantGone(std::string_view text);
    // What the user is told when the window finds its exam deleted at another station.
    enum class ExamGoneNotice {
        AlreadyTold,   // a dialog of the command has said so
        NothingSaved,  // a write was refused
        Plain,         // a command that writes nothing
    };
    // Says that the exam is gone and closes the window once the command has returned.
    void examGone(ExamGoneNotice notice);
    // Whether another station has deleted the exam since the window opened (or the window
    // is closing for that reason).
    bool examDeleted();
    // The check before every command that works on the exam: false, after the message and
    // with the window closing, when the exam was deleted at another station.
    bool examStillThere(ExamGoneNotice notice = ExamGoneNotice::Plain);
    // Writes the form's grades into the locked record, commits and unlocks; false with
    // the record put back as stored when a write failed.
    bool writeGrades(std::uint32_t record, const GradeRecord& grades);
    // The stored values of the locked record are those the form loaded, or the user
    // chose to keep the entries over the values another station saved; false when the
    // user kept the stored values (then shown) or the record could not be locked again.
    bool confirmStoredValues(std::uint32_t& record);
    void closeTables();
    // The reason (naming the table) why the results table did not open for writing; empty
    // when it did.
    std::string resultsRefusal() const;
    // True, after a stop box saying why, when the window takes no writes: the results table
    // is open for reading only, or the exam's definition could not be read.
    bool refusedAsReadOnly();
    // Makes the grades, items and check boxes read-only, for a window that takes no writes.
    void takeNoInput();

    std::unique_ptr<ExamHost> host_;
    // Whether the results table takes writes, and why not (it may then be open for reading).
    data::TableAccess resultsAccess_;
    // Why the window takes no writes, as said when it opened; empty when it takes them.
    std::string writeRefusal_;
    std::unique_ptr<GradeModel> model_;
    dbs::ListedRecord shown_;  // the participant whose values the form shows
    // His name as the table holds it: the questions about his entries quote it with the
    // letters of the table's code page (the label shows them, its text cannot give them back).
    rt::HeldText shownName_;
    // The code page of the table whose texts make CPRNAME, as the exam list read them: boxes
    // and headings quote the exam name with its letters.
    rt::TextPage examNamePage_ = rt::CodePage::Windows1252;
    GradeRecord loadedGrades_;
    // The form's input as loaded or last saved; none while no participant is shown.
    std::optional<FormInput> loadedInput_;
    // Where the participant shown is stored otherwise than his stored grades give.
    StoredDifference storedRow_;
    bool choicePending_ = false;  // the list's choice is shown once the list has reported it
    bool closed_ = false;
    bool examGone_ = false;  // told that the exam is gone; the window is closing
};

}  // namespace velm::exams
