#pragma once
// The reorganisation of the tables: removes the records marked deleted from the event,
// results (active event), exam, participant-archive, country and badge-type tables, brings
// the grades of the active event's results into one form with the averages the result
// window computes from them, and runs the start-up check again, which rebuilds the index
// tags the packs removed.

#include "exams/model/exam_definition.h"
#include "exams/model/grade_model.h"
#include "platform/dbserver/dbserver.h"

#include <optional>
#include <string>
#include <string_view>

namespace velm::shell {

class VELMSHELLWINDOW;

inline constexpr std::string_view kReorgQuestion =
    "Reorganisation wird eventuell eine kurze Zeit in Anspruch nehmen . Wollen Sie anfangen?";
inline constexpr std::string_view kReorgDone = "Reorganisation abgeschlossen";
// Below tables the start left in an older layout (their adaptation declined): the way on.
inline constexpr std::string_view kReorgAfterAdaptationText =
    "Starten Sie Velm neu und antworten Sie auf die Frage nach der Datenanpassung mit \"Ja\"; danach "
    "k\xF6nnen Sie die Reorganisation w\xE4hlen.";
// The same when a damaged one is among them: its repair comes first.
inline constexpr std::string_view kReorgAfterRepairAndAdaptationText =
    "Starten Sie Velm neu und antworten Sie auf die Fragen nach der Reparatur und nach der Datenanpassung mit "
    "\"Ja\"; danach k\xF6nnen Sie die Reorganisation w\xE4hlen.";

// A reorganisation whose closing check could not run (`refusal`: Velm cannot write its scratch
// folder, and why) begins nothing: the packed tables would stay without their index tags and
// unchecked.
inline std::string reorgNotBegunText(std::string_view refusal)
{
    return "Die Reorganisation wurde nicht begonnen, weil Velm die Tabellen danach nicht pr\xFC"
           "fen k\xF6nnte:\n" +
           std::string(refusal) +
           "\nEs wurde nichts ge\xE4ndert. Lassen Sie sich von Ihrem Systembetreuer Schreibrechte f\xFCr den "
           "Ordner geben und starten Sie Velm dann neu; danach k\xF6nnen Sie die Reorganisation w\xE4hlen.";
}

// Badge types graded in whole numbers (the types computed from averages).
bool gradedInWholeNumbers(std::string_view badgeTypeId);

// One grade field's normalised text, the grade read as the result window reads it
// (data::gradeValue: "7,5" is 7.5): a positive number rounded (halves away from zero) to
// `decimals` places, "true"/"false" kept, 0 and a blank emptied. A text the window counts as
// no grade of a position whose highest grade is `highest` ("7.5.3", a marker, letters, a
// negative number or one above the highest) gives none: it stays as stored, and the
// reorganisation names it.
std::optional<std::string> normalisedGrade(std::string_view stored, int decimals, double highest);

// Normalises FELD1..FELD9 of the results record the caller has locked, each grade read as the
// result window laid out by `layout` reads it: an item shown as a check box keeps what its box
// reads ("true", "false" and another program's "0" for an unticked box); every other field is
// normalisedGrade's. Writes only the fields whose value changes. False when a field write failed.
[[nodiscard]] bool FILLREORG(dbs::DbServer& results, int decimals, const exams::GradeModel& layout);
// Writes into the average position of the results record the caller has locked the average
// the result window computes from the record's grades as they stand (empty without grades),
// so that the lists and the report file, which print the stored average, show the window's.
// Nothing for an exam without an average position. False when the write failed.
[[nodiscard]] bool FILLAVERAGE(dbs::DbServer& results, const exams::ExamDefinition& exam);

// After "Reorganisation abgeschlossen": the participants whose rewritten grades and average
// give another pass decision than the stored one, or who have a stored text that is no grade,
// both of which the reorganisation leaves as they are.
inline constexpr std::string_view kReorgDecisionsIntro =
    "Bei diesen Teilnehmern ergeben die Noten und der Durchschnitt nach der Reorganisation eine andere "
    "Entscheidung, als gespeichert ist, oder ein gespeicherter Text ist keine Note. Die gespeicherte "
    "Entscheidung und diese Texte wurden nicht ge\xE4ndert:";
inline constexpr std::string_view kReorgDecisionsWayText =
    "Bitte \xF6"
    "ffnen Sie die Pr\xFC"
    "fung, pr\xFC"
    "fen Sie die Noten dieser Teilnehmer und speichern Sie sie dort.";

enum class ReorgOutcome { Declined, TablesInUse, TablesUnusable, Done };

// Asks first; writes nothing when the check it ends with could not run (the scratch folder
// refused, see reorgNotBegunText); packs nothing while the start holds a table back for its older layout (every such
// table is named, packed or not, and none is opened), nor unless every table to pack passes the
// guard of every whole-table write (data::holdForWriting: exclusive use; a table held back for
// its damage or because another station held it during the check is checked whole here), and
// holds each from that check until its pack is done. Tables refused are named with the reason
// (in use, read-only, damaged, missing, older layout); TablesUnusable when any is refused for
// more than use.
ReorgOutcome DOREORG(VELMSHELLWINDOW& window);

}  // namespace velm::shell
