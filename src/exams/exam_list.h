#pragma once
// PRUEFUNGEN: "Prüfungsauswahl", the exams of the active event, listed by number as
// "001 - " + badge name + " " + short name. It opens the chosen exam (handing it to the
// main window, which opens the result window once the list has ended), adds an exam
// through the badge-type chooser and the master-data dialog, edits an exam's master data
// and deletes an exam with all its results. An exams table that cannot be read, or only
// read, is named with its reason when the list opens; adding and deleting are then refused at
// once.
//
// Each item keeps its exam's record number and what it shows of the exam (event, number,
// badge type). Every command acts on the chosen item's exam, found again by that (another
// station's reorganisation may have renumbered the records since the list was filled), and on
// nothing while no item is chosen; an exam that is no longer there is said so, and the list is
// filled anew. An active event another station deleted is named by every command, and the list
// ends.

#include "data/table_access.h"
#include "exams/exam_host.h"
#include "platform/dbserver/listed_record.h"
#include "platform/gui/resource_dialog.h"
#include "platform/runtime/text_page.h"

#include <string_view>

class QListWidget;

namespace velm::exams {

inline constexpr std::string_view kNoExamChosenText =
    "Sie haben keine g\xFCltige Pf\xFC"
    "fung ausgew\xE4hlt";
inline constexpr std::string_view kDeleteExamQuestion =
    "Wollen Sie die gew\xE4hlte Abzeichenpr\xFC"
    "fung entfernen ?";
inline constexpr std::string_view kResultsLostQuestion =
    "Eventuell gespeicherte Ergebnisse gehen verloren. Der Vorgang ist endg\xFCltig.";
inline constexpr std::string_view kExamInUseText =
    "Diese Pr\xFC"
    "fung wird zur Zeit bearbeitet. Bitte versuchen Sie es sp\xE4ter noch einmal.";
inline constexpr std::string_view kResultsInUseText =
    "Ein oder mehrere Ergebnisse k\xF6nnen nicht gel\xF6scht werden.";
inline constexpr std::string_view kResultsInUseCaption = "Der Vorgang wird abgebrochen";
// Below a badge-type table that cannot be read.
inline constexpr std::string_view kExamsWithoutBadgesText =
    "Die Pr\xFC" "fungen werden ohne ihr Abzeichen aufgef\xFChrt.";

// Below an exams table the list found damaged (rows added or changed without their index
// keys): what the list shows until the repair, and where the repair is.
inline constexpr std::string_view kListedFromRecordsText =
    "Die Liste zeigt alle Pr\xFC"
    "fungen aus den Datens\xE4tzen; neue Pr\xFC"
    "fungen werden bis zur Reparatur abgewiesen. Velm bietet die Reparatur beim n\xE4"
    "chsten Start an (vorher werden ihre Dateien gesichert).";

class PRUEFUNGEN : public gui::ResourceDialog {
    Q_OBJECT
public:
    PRUEFUNGEN(QWidget* owner, ExamHost& host);
    ~PRUEFUNGEN() override;

    void RELOADDATA();
    void OK();
    void LISTBOXCLICK();
    void PRNEU();
    void PREDIT();
    void PRDELETE();
    void ABBRUCH();

    QListWidget* list() const;

    VELM_METHODS_FROM_TABLE()

private:
    static const gui::MethodTable<PRUEFUNGEN>& methods();
    // The exam of the chosen item; an empty one while none is chosen.
    dbs::ListedRecord chosenExam() const;
    // Whether the exam is still in the exams table; when not, the box says it is gone and the
    // list is filled anew. A table that cannot be read is left to the command to name.
    bool stillThere(const dbs::ListedRecord& exam);
    // The box of a command whose exam is gone, and the list filled anew.
    void goneFromList();
    // Whether another station deleted the active event: when it did, the box names the event
    // and the list ends, before any command acts.
    bool eventGone();

    ExamHost& host_;
    // Whether the exams table takes writes, and why not.
    data::TableAccess access_;
    // Whether the list has named damage it found in the exams table since it opened.
    bool damageSaid_ = false;
    // The code page of the badge-type table the entries are named from: the list and the
    // questions about an entry show its letters.
    rt::TextPage listPage_ = rt::CodePage::Windows1252;
};

// The exam list of the main window's menu command: shown modally over the host's window.
void runExamList(ExamHost& host);

}  // namespace velm::exams
