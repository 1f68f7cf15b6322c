#pragma once
// The grade logic of the result window, without a display: which of the twelve positions
// of an exam are shown and in which role, the minimum texts, the evaluation of a grade
// when its edit is left (markers, colours, the position's pass flag), the computed average
// and the compulsory average of vaulting exams, the pass rule (ERGEBNISOK, ERGEBNISOKWA),
// loading a participant's stored fields and what a save writes.
//
// The window keeps one model per exam, copies the user's typing in with setText and
// renders position(), the average texts and the pass box after each call. Texts are
// Windows-1252; numbers are written with "." as the decimal separator.

#include "exams/model/exam_definition.h"

#include <array>
#include <string>
#include <string_view>

namespace velm::exams {

inline constexpr int kPositions = 12;

// Markers that replace a grade out of range: above 10, and above 6 in a band type.
inline constexpr std::string_view kAboveTenMarker = "!!XRW!!";
inline constexpr std::string_view kAboveBandMarker = "!XTV";

// Whether a grade text is one of the markers above.
bool isMarker(std::string_view text);

// Why the entry of a grade edit is no grade of its position.
enum class EntryFault {
    None,
    NoNumber,      // a text that shows no number ("7.5.3", ",,", "true" at a grade)
    AboveHighest,  // a marker, alone or with anything typed to it, or a number out of range
};

// How much of an entry a check looks at: its form alone (a number above the highest grade
// still passes, the evaluation puts its marker in), or the whole grade with its range.
enum class GradeCheck { Form, Whole };

// Background of a grade edit, a computed-value text or the compulsory average.
// None: the control's own background, before anything coloured it.
enum class Colour { None, Red, Green, Brown };

// What a position does, by the code the exam's mark sequence gives it.
enum class PositionRole {
    Plain,          // a grade checked against the single-grade minimum
    Item,           // "NSY": a pass/fail item, a check box in place of the edit (from 2 on)
    Average,        // "NDU": the average of the positions before it (3 to 12 only)
    SecondMinimum,  // "NSG": a grade checked against the second minimum
};

// Why `text` (an entry, or a stored grade) is no grade of a position of `role` whose highest
// grade is `highest`: None for a blank, a number of at most the highest grade, or at an item
// "true" or "false". The one rule of what is a grade: the window's save, its evaluation, the
// prints, the report file and the reorganisation all read a grade text by it.
EntryFault gradeTextFault(std::string_view text, PositionRole role, double highest,
                          GradeCheck check = GradeCheck::Whole);

// One position as the window shows it.
struct PositionView {
    std::string label;           // text of the label FELDn ("" when hidden)
    bool frameShown = false;     // label and group box
    bool editShown = false;      // grade edit NOTEn
    bool checkShown = false;     // check box CHECKn (item positions from 2 on)
    bool computedShown = false;  // computed-value text (the average position)
    bool minimumShown = false;   // minimum text MINn
    std::string minimumText;
    std::string text;  // the grade edit's text (kept as typed)
    Colour editColour = Colour::None;
    std::string computedText;  // positions 3 to 12
    Colour computedColour = Colour::None;
    bool checked = false;  // the item check box
    bool passed = true;    // the position's pass flag (AERGEBNISOK)
};

// What the window does after a grade edit was left.
struct EvaluationOutcome {
    bool beepAndRefocus = false;  // a marker replaced the grade: beep, focus back to the edit
    bool runPassRule = false;     // post the command that runs the pass rule afterwards
};

// The stored values of one participant that the grade logic reads and writes.
struct GradeRecord {
    std::array<std::string, kPositions> fields;  // FELD1 .. FELD12 as stored
    bool BESTANDEN = false;
    std::string KFSA;  // "1" when marked for the driving licence
};

// What the user can change in the form: the texts of the grade edits shown, the item check
// boxes shown, the pass box and the driving-licence box. Two equal snapshots mean that the
// user has changed nothing a save would write.
struct FormInput {
    std::array<std::string, kPositions> texts;
    std::array<bool, kPositions> checked{};
    bool passTicked = false;
    bool licenceTicked = false;
    std::string average;  // the computed average the form shows ("" for none), which a save stores
    friend bool operator==(const FormInput&, const FormInput&) = default;
};

// Whether two averages are the same value ("7" and "7.0"), or both none.
bool sameAverage(std::string_view a, std::string_view b);

// The question or refusal a save leads to when the pass box and the pass rule disagree.
enum class PassTickCheck {
    Agreed,        // nothing to ask
    AskNotPassed,  // box clear, rule says passed: ask before saving as not passed
    TickRefused,   // box ticked, rule says not passed: the tick has been removed
};

inline constexpr std::string_view kAskNotPassedText =
    "Sie haben angegeben, dass der Teilnehmer NICHT bestanden hat. Ist dieses korrekt und "
    "wollen Sie jetzt speichern ?";
inline constexpr std::string_view kTickRefusedText =
    "Sie haben angegeben, dass der Teilnehmer bestanden hat, obwohl die Ergebnisse nicht "
    "vollst\xE4ndig sind oder nicht den Vorgaben entsprechen.\r\n"
    "Der Vermerk 'Bestanden' wird nicht gespeichert!";

class GradeModel {
public:
    // Lays the exam out: the shown positions and NLASTRESULT, the vaulting flag, the
    // driving-licence box, the position roles and the minimum texts.
    explicit GradeModel(ExamDefinition exam);

    const ExamDefinition& exam() const { return exam_; }
    const PositionView& position(int p) const { return positions_.at(p - 1); }  // 1 .. 12
    PositionRole role(int p) const;

    std::uint32_t NLASTRESULT() const { return lastResult_; }
    std::uint32_t NSP() const { return itemPosition_; }
    std::uint32_t NNDU() const { return averagePosition_; }
    std::uint32_t NSG() const { return secondMinimumPosition_; }
    bool isBandType() const { return bandType_; }
    bool hasMarkSequence() const;
    // Whether the exam's codes and minimums were read (a table of them may not be readable).
    // Without them no minimum is shown, no grade is coloured against one and no pass is
    // decided: the pass box shows what was stored.
    bool minimumsKnown() const { return exam_.unreadable.empty(); }
    // Whether the pass rule sets the pass box (an exam with a mark sequence, no band type, its
    // minimums read); elsewhere the box is the user's and the rule is only asked at a save.
    bool decidesPass() const { return hasMarkSequence() && !bandType_ && minimumsKnown(); }
    bool LAVOK() const { return averageReached_; }
    bool LVOLTI() const { return vaulting_; }
    bool LVOLTIPFLICHT() const { return compulsoryReached_; }
    // Whether a compulsory average is computed: in a vaulting exam over the positions before
    // a second minimum after position 1.
    bool computesCompulsoryAverage() const { return vaulting_ && secondMinimumPosition_ > 1; }
    // The vaulting box and its compulsory average text. A vaulting exam without a compulsory
    // average shows no box: an average it never computes would read as one.
    bool vaultingBoxShown() const { return computesCompulsoryAverage(); }
    const std::string& compulsoryAverageText() const { return compulsoryText_; }
    Colour compulsoryAverageColour() const { return compulsoryColour_; }
    // The driving-licence box: shown for badge type "0000000225" only.
    bool licenceBoxShown() const { return licenceBoxShown_; }
    bool licenceTicked() const { return licenceTicked_; }
    // The pass check box PRUEFUNGOK ("Prüfung bestanden").
    bool passTicked() const { return passTicked_; }

    // The user's input.
    void setText(int p, std::string_view text);
    void setPassTicked(bool ticked) { passTicked_ = ticked; }
    void setLicenceTicked(bool ticked) { licenceTicked_ = ticked; }
    // An item check box was clicked: its position's edit holds "true" or "false".
    void setItemChecked(int p, bool checked);
    // The user's input as the model holds it now.
    FormInput input() const;

    // SLEUSERAKTION: evaluates the grade of position p (1 .. 12) as its edit is left.
    EvaluationOutcome SLEUSERAKTION(int p);
    // RECHNE: recomputes the average position and the compulsory average.
    void RECHNE();
    // ERGEBNISOK: the pass rule; true for passed. Sets the pass box for exams with a mark
    // sequence other than the band types.
    bool ERGEBNISOK();

    // SETDATA: shows a participant's stored values and runs the pass rule.
    void load(const GradeRecord& record);
    // DELETE ("Noteneintäge zurücksetzen"): clears the entries, the items' ticks and the pass box.
    void reset();

    // The steps of saving around the record lock: prepareSave runs the pass rule and the
    // averages; checkPassTick compares the box with the rule (and removes a refused tick);
    // recordToSave gives the fields, BESTANDEN and KFSA to write over `stored`, the record as
    // it is stored now: a position the exam does not show keeps its stored value, and an
    // item its stored text where that says what the tick says; clearAfterSave empties the
    // entries once the record has been written.
    void prepareSave();
    PassTickCheck checkPassTick();
    GradeRecord recordToSave(const GradeRecord& stored);
    void clearAfterSave();
    // Whether the entry of position p is a grade of the position: blank, a number of at most
    // the highest grade (10, 6 in a band type), or at an item position "true" or "false".
    // A marker with anything added, digits and separators that show no number, and every
    // other text (stored by another program, say) are none.
    EntryFault entryFault(int p, GradeCheck check = GradeCheck::Whole) const;
    // The first shown grade edit whose entry is no grade of its position (0 for none): while
    // there is one, nothing is saved.
    int firstInvalidPosition(GradeCheck check = GradeCheck::Whole) const;
    // The highest grade a position takes: 10, or 6 in a band type.
    double highestGrade() const;

private:
    PositionView& at(int p) { return positions_.at(p - 1); }
    void layOutPositions();
    void findRoles();
    void LOOKDURCHSCHNITT();
    void SETMINMAXNOTE();
    bool ERGEBNISOKWA();
    void applySequenceRule(bool& result, int count) const;
    void SETROTWA(int p);
    void SETGRUENWA(int p);
    bool insideBand(double value) const;
    double value(int p) const;
    // Whether position p is shown, and so judged and averaged: a hidden position within the
    // exam's positions counts for nothing.
    bool judged(int p) const;
    // What the pass rule reads of position p: the item's tick as "true" or "false" where a
    // check box shows the item (as the save stores it), else the edit's text.
    std::string judgedText(int p) const;

    ExamDefinition exam_;
    std::array<PositionView, kPositions> positions_;
    std::uint32_t lastResult_ = 1;
    std::uint32_t itemPosition_ = 0;
    std::uint32_t averagePosition_ = 0;
    std::uint32_t secondMinimumPosition_ = 0;
    bool bandType_ = false;
    double badgeValue_ = 0;
    bool vaulting_ = false;
    bool averageReached_ = true;
    bool compulsoryReached_ = true;
    bool ruleRunning_ = false;
    std::string compulsoryText_ = "0.00";
    Colour compulsoryColour_ = Colour::None;
    bool licenceBoxShown_ = false;
    bool licenceTicked_ = false;
    bool passTicked_ = false;
};

// A grade entry as a save stores it: a decimal comma written as a point ("7,5" gives "7.5").
std::string storedGradeText(std::string_view entry);

// The text an item check box stores: `stored` where it says what the tick says ("true"
// ticked, "false" or another program's "0" not), else "true" or "false".
std::string storedItem(std::string_view stored, bool ticked);

// An average as the window shows it: rounded half up on its decimal value to one decimal
// ((8.1 + 8.2) / 2 gives "8.2", 5.95 gives "6.0").
std::string averageText(double sum, int count);
// A minimum with its two decimals ("5.00").
std::string minimumText(double minimum);

}  // namespace velm::exams
