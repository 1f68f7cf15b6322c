#pragma once
// PRSTAMMDAT: "Abzeichenprüfung Stammdaten", the master data of one exam of the active
// event: date, time, the position labels taken from the badge type's mark sequence, and
// the three judges (slot 2 is the LK). A new exam gets its number when it is saved; an
// exam opened for editing stays locked while the dialog is open, and without the lock (or
// when another station deleted the exam) the dialog can only be left. A save that cannot
// be written says why and leaves the exam as it was stored, the dialog open.
//
// Calling order: construct, SETDATA (new exam of a badge-type record) or SETDATAEDIT (exam
// record), showModal; the result is 1 after a save and 0 otherwise. Both take the record as a
// list showed it and find it again by its key (a pack may have renumbered it since); when no
// record carries the key any more they fill nothing and answer false, and the caller says so
// and does not show the dialog.

#include "data/abzeichentyp.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/referenced_row.h"
#include "data/richterdb.h"
#include "data/table_access.h"
#include "exams/exam_host.h"
#include "platform/dbserver/record_write.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/gui/resource_dialog.h"
#include "toolkit/boxes_after_release.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class QComboBox;
class QDateEdit;
class QTimeEdit;

namespace velm::gui {
class TimeField;
}

namespace velm::exams {

inline constexpr std::string_view kWithoutSequenceLabel = "Best./n.Bestanden";
inline constexpr std::string_view kExamLockedForEditText =
    "Der Datensatz konnte nicht gesperrt werden, weil ein anderer Benutzer darauf zugreift.";
inline constexpr std::string_view kExamLockedForEditCaption = "Sie k\xF6nnen nicht speichern";
// Below the refusal and what the other station holds: how the dialog opens, and the way on.
inline constexpr std::string_view kExamShownReadOnlyText =
    "Die Pr\xFC" "fung wird nur angezeigt, ohne \x84Speichern\x93. \xC4ndern k\xF6nnen Sie sie, sobald die andere "
    "Station sie freigegeben hat: Schlie\xDF" "en Sie dieses Fenster und w\xE4hlen Sie dann erneut \x84"
    "Abzeichen \xE4ndern\x93.";
inline constexpr std::string_view kNoLkQuestion =
    "Sie haben noch keinen Richter f\xFCr die LK eingegeben. Wollen Sie trotzdem speichern ?";
inline constexpr std::string_view kJudgeTwiceCaption = "Richterzuordnung nur 1 x m\xF6glich";
inline constexpr std::string_view kRemoveJudgeQuestion = "Soll der Richtereintrag entfernt werden ?";
inline constexpr std::string_view kTimeLabel = "Uhrzeit";
inline constexpr std::string_view kExamSaveFailedText = "Die Pr\xFC" "fung konnte nicht gespeichert werden.";
// A new exam was stored, but its record's lock could not be let go; closing the dialog lets it go.
inline constexpr std::string_view kExamStoredLockKeptText =
    "Die Pr\xFC" "fung ist gespeichert; ihre Sperre konnte nicht aufgehoben werden.";

// The refusal of a judge chosen for a slot whom another station deleted from the judges
// meanwhile, naming the judge and the way on.
std::string judgeGoneText(std::string_view name, std::string_view number);
// The refusal of a judge of the event's list whose row the judge archive holds only as a
// deleted one (deleted there at some time, maybe long ago): the way on is another judge, or
// the judge taken into the archive again.
std::string judgeDeletedFromArchiveText(std::string_view name, std::string_view number);
// The refusal of a judge whom another station gave a new person number meanwhile (`numberNow`).
std::string judgeNumberChangedText(std::string_view name, std::string_view number, std::string_view numberNow);
// The refusal of a judge whom another station is editing in "Richterdaten" right now.
std::string judgeInUseText(std::string_view name);
// The refusal of a new exam whose badge type another station deleted since it was chosen.
std::string badgeTypeGoneText();

// The message for an exam date outside the active event, from the event's days and the texts
// they were read from: a day stored as a text that is no date is shown as that text, with the
// way to enter it, and when the refusal rests on it (an end that is no date) the message says
// that the date could not be checked.
std::string dateOutsideEventText(const rt::Date& firstDay, const rt::Date& lastDay,
                                 std::string_view storedFirstDay = {}, std::string_view storedLastDay = {});

class PRSTAMMDAT : public gui::ResourceDialog {
    Q_OBJECT
public:
    PRSTAMMDAT(QWidget* owner, ExamHost& host);
    ~PRSTAMMDAT() override;

    bool SETDATA(const dbs::ListedRecord& badgeType, bool isNew);
    bool SETDATA(std::uint32_t badgeTypeRecord, bool isNew) { return SETDATA(dbs::ListedRecord{badgeTypeRecord, {}}, isNew); }
    bool SETDATAEDIT(const dbs::ListedRecord& exam);
    bool SETDATAEDIT(std::uint32_t examRecord) { return SETDATAEDIT(dbs::ListedRecord{examRecord, {}}); }
    void SPEICHERN();
    void ABBRUCH();
    void CLOSEDB();

    // The judge slots 1..3 (box RICHTER1..RICHTER3, remembered number CPK1..CPK3).
    void AUSWAHL1() { takeFromArchive(1); }
    void AUSWAHL2() { takeFromArchive(2); }
    void AUSWAHL3() { takeFromArchive(3); }
    void UPDATECOMBO(int slot);
    void RESETCOMBO(int slot);
    void RDELETE();
    // The user selected an entry in a box: no judge may hold two slots.
    void LISTBOXSELECT(QComboBox* box);

    QComboBox* judgeBox(int slot) const;
    std::string& rememberedNumber(int slot);
    QDateEdit* datePicker() const;
    QTimeEdit* timePicker() const;
    // The text a position label holds for saving: empty while it is hidden.
    std::string labelText(int position) const { return savedLabel(position).text; }

    std::unique_ptr<data::ABZEICHENTYP> ODB;
    std::unique_ptr<data::NOTFOL> ODB1;
    std::unique_ptr<data::PRSTAMM> OSRV;
    std::string CNOTFOLG;
    bool LNEU = false;
    std::string ID;
    std::string CPK1;
    std::string CPK2;
    std::string CPK3;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;  // CLOSE

private:
    static const gui::MethodTable<PRSTAMMDAT>& methods();
    gui::TimeField& timeField() const;
    void setLabel(int position, const dbs::SourcedText& text, bool shown);
    // The label of a position as the save writes it, with the table it was read from (the
    // mark sequences, or the exam itself): empty while it is hidden.
    dbs::SourcedText savedLabel(int position) const;
    // KURZ and BEZEICH: the badge type of the current record of ODB, with the letters its
    // table holds.
    void showBadgeType();
    void labelsFromSequence(std::uint32_t sequenceRecord);
    void fillJudgeBoxes();
    // Remembers the judges table's rows of those of `numbers` the dialog has none of yet.
    void takeJudgeRows(const std::vector<std::string>& numbers);
    void proposeEventJudges();
    void loadJudgeSlots();
    // Shows `judge` in the box of the slot: the entry of their person number, as two judges
    // may share a name; a judge the list lacks under that number is shown and kept with name
    // and number, and one kept without a number is found by name.
    void showJudge(int slot, const EventJudge& judge);
    // Shows the judge just chosen in the archive in the box of the slot, with the name the
    // archive holds now: the event's list keeps the name it holds for that number, which may be
    // an older one, so the slot shows its entry only where that entry has the chosen name as
    // the same letters, and else shows and keeps the chosen name with its source.
    void showChosenJudge(int slot, const EventJudge& judge);
    // The name the slot's box shows, with the table and record it was read from: a name taken
    // unchanged from a table is written into the exam as a copy from there.
    dbs::SourcedText judgeName(int slot);
    // Writes the judge slots into the record: a judge held in his table (`holds`, by slot) under
    // the name his row holds, read under its lock; another as the box shows him.
    void storeJudgeSlots(dbs::RecordWrite& row, const std::array<std::optional<data::ReferenceHold>, 4>& holds);
    // Writes the exam's fields (without the judges) into the locked record.
    void storeExamFields(dbs::RecordWrite& row, const rt::Date& date);
    void takeFromArchive(int slot);
    // Before a save: every judge the save puts into a slot is looked up in the judges table
    // under his row's lock, which `holds` keep until the exam is written, also one the exam
    // stores there already. A judge another station deleted (the event proposes him no more),
    // gave a new person number or is editing right now is refused, naming what happened, with
    // the focus on his slot. False when it refused.
    bool holdJudges(toolkit::BoxesAfterRelease& boxes, std::optional<data::RICHTERDB>& judges,
                    std::array<std::optional<data::ReferenceHold>, 4>& holds);
    // Before a new exam's save: its badge type deleted since it was chosen ends the dialog,
    // saying so. True when it did.
    bool refuseGoneBadgeType();
    // Opens the exams table (OSRV) for writing, or for reading only, keeping the access; the
    // badge types and mark sequences, which the dialog only reads, for reading.
    void openTables();
    // Names a badge-type or mark-sequence table that cannot be read and closes the dialog:
    // without them the exam has neither its badge nor its grade positions. True when it did.
    bool closesWithoutReferenceTables();

    ExamHost& host_;
    // Whether the exams table takes writes, and why not.
    data::TableAccess access_;
    // The badge types or mark sequences that cannot be read, and why; writable when both can.
    data::TableAccess referenceAccess_;
    // The person numbers of the judges taken from the judge archive while the dialog is open.
    std::set<std::string> judgesFromArchive_;
    // The judges table's row each person number the boxes show stood at when the dialog listed
    // it or the judge archive handed it over: the save finds the judge there again and names
    // the number another station gave him since. A number the table lacked then (a judge the
    // federation's file named) is looked for by itself, and a judge of the same name under
    // another number is another person.
    data::TakenRows judgeRows_;
    // The judges table, kept open (for reading) while the dialog is open, so that no pack
    // renumbers the rows judgeRows_ took; null when it cannot be read.
    std::unique_ptr<data::RICHTERDB> keptJudges_;
    data::RICHTERDB* keptJudges();
    // How many choices in the judge boxes were refused as a judge another box shows.
    int judgeRefusals_ = 0;
    // The position labels as the save writes them, each with the table it was read from: a
    // label goes into the exam as a copy from there, with the letters that table holds (also
    // another program's letter Windows-1252 lacks), whatever the label control shows.
    std::array<dbs::SourcedText, 12> labels_;
    // Where the name a judge box keeps beside its list was read (by slot 1..3).
    std::array<std::optional<dbs::TextSource>, 4> keptJudgeFrom_{};
};

}  // namespace velm::exams
