#include "exams/model/grade_model.h"

#include "data/grade_text.h"
#include "data/typed_number.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <utility>

namespace velm::exams {

namespace {

constexpr std::string_view kLicenceBadgeType = "0000000225";
constexpr double kHighestGrade = 10;
constexpr double kHighestBandGrade = 6;

// The band types: each grade must lie in a band of its own badge type, and no averages
// are computed for them.
bool isBandBadgeType(std::string_view id)
{
    return id == "0000000193" || id == "0000000194" || id == "0000000195";
}

bool isVaultingSequence(std::string_view sequenceId)
{
    const std::string id = rt::AllTrim(sequenceId);
    return id == "E" || id == "F" || id == "E19" || id == "F19";
}

bool containsFalse(std::string_view text)
{
    return text.find("false") != std::string_view::npos;
}

}  // namespace

std::string averageText(double sum, int count)
{
    // The quotient is first taken to its shortest decimal form, so that a half that binary
    // arithmetic lands just below (8.15 as 8.1499...) still rounds up.
    return rt::Str(rt::Round(sum / count, 6), 0, 1);
}

std::string minimumText(double minimum)
{
    return rt::Str(minimum, 0, 2);
}

GradeModel::GradeModel(ExamDefinition exam) : exam_(std::move(exam))
{
    bandType_ = isBandBadgeType(exam_.CID);
    badgeValue_ = rt::Val(exam_.CID);
    licenceBoxShown_ = exam_.CID == kLicenceBadgeType;
    layOutPositions();
    vaulting_ = isVaultingSequence(exam_.CNOTENFOLGE);
    findRoles();
    LOOKDURCHSCHNITT();
    SETMINMAXNOTE();
}

bool GradeModel::hasMarkSequence() const
{
    return !rt::EmptyText(exam_.CNOTENFOLGE);
}

PositionRole GradeModel::role(int p) const
{
    const auto position = static_cast<std::uint32_t>(p);
    if (position == averagePosition_)
        return PositionRole::Average;
    if (position == itemPosition_)
        return PositionRole::Item;
    if (position == secondMinimumPosition_)
        return PositionRole::SecondMinimum;
    return PositionRole::Plain;
}

void GradeModel::layOutPositions()
{
    // An exam whose master record is gone (deleted meanwhile) shows no position at all.
    if (!exam_.found)
        return;
    for (int p = 1; p <= kPositions; ++p) {
        PositionView& view = at(p);
        const std::string& label = exam_.labels[p - 1];
        if (positionShown(exam_, p)) {
            view.frameShown = view.editShown = true;
            view.label = label;
            lastResult_ = p;
        }
        // Without a mark sequence no position is graded: the label of position 1 ("Best./n.
        // Bestanden") would frame nothing, and the pass box below is where the decision is
        // taken, so no frame is shown.
    }
}

void GradeModel::findRoles()
{
    if (!exam_.sequenceFound)
        return;
    // A hidden position (its label empty, as a mark-sequence text of "Note" alone leaves it)
    // shows nothing and is neither judged nor stored, so it takes no role that shows a control
    // in its place: the item and the average are found among the shown positions only. The
    // second minimum also marks where the grades checked against the single-grade minimum
    // (and a vaulting exam's compulsory grades) end; that boundary stays where the sequence
    // puts it when its own position is hidden.
    auto firstWithCode = [&](std::string_view code, int from, bool shownOnly) -> std::uint32_t {
        for (int p = from; p <= kPositions; ++p) {
            if (exam_.codes[p - 1] == code && (!shownOnly || judged(p)))
                return p;
        }
        return 0;
    };
    itemPosition_ = firstWithCode("NSY", 1, true);
    averagePosition_ = firstWithCode("NDU", 3, true);
    secondMinimumPosition_ = firstWithCode("NSG", 1, false);
    if (itemPosition_ >= 2) {
        at(itemPosition_).editShown = false;
        at(itemPosition_).checkShown = true;
    }
    if (averagePosition_ > 0) {
        at(averagePosition_).editShown = false;
        at(averagePosition_).computedShown = true;
    }
}

void GradeModel::LOOKDURCHSCHNITT()
{
    // The roles were read once; each run repeats what it shows, which for a second minimum
    // at position 1 is the bare number in MIN1.
    if (exam_.sequenceFound && secondMinimumPosition_ == 1 && judged(1) && minimumsKnown()) {
        at(1).minimumShown = true;
        at(1).minimumText = minimumText(exam_.NNOTESG);
    }
}

void GradeModel::SETMINMAXNOTE()
{
    if (!hasMarkSequence() || !minimumsKnown())
        return;
    for (std::uint32_t p = 1; p <= kPositions; ++p) {
        // A hidden position shows nothing, its minimum neither.
        if (!judged(static_cast<int>(p)))
            continue;
        PositionView& view = at(p);
        if (p < secondMinimumPosition_) {
            view.minimumShown = true;
            view.minimumText = "Mind. " + minimumText(exam_.NNOTEMIN);
        } else if (p == secondMinimumPosition_) {
            view.minimumShown = true;
            view.minimumText = "Mind. " + minimumText(exam_.NNOTESG);
        }
        if (p == averagePosition_) {
            view.minimumShown = true;
            view.minimumText = "Mind. " + minimumText(exam_.NNOTEAV);
            break;
        }
    }
}

double GradeModel::value(int p) const
{
    // The window judges only what a save would store: an entry the save refuses as no grade
    // ("7.5.3") counts as none, in the average and in the pass rule alike.
    if (entryFault(p, GradeCheck::Form) == EntryFault::NoNumber)
        return 0;
    return data::gradeValue(position(p).text);
}

bool GradeModel::judged(int p) const
{
    return position(p).frameShown;
}

std::string GradeModel::judgedText(int p) const
{
    // The item shown as a check box is stored from the box, so it is judged by the box.
    const PositionView& view = position(p);
    if (view.checkShown && static_cast<std::uint32_t>(p) == itemPosition_)
        return view.checked ? "true" : "false";
    return view.text;
}

void GradeModel::setText(int p, std::string_view text)
{
    at(p).text = std::string(text);
}

void GradeModel::setItemChecked(int p, bool checked)
{
    at(p).checked = checked;
    at(p).text = checked ? "true" : "false";
}

FormInput GradeModel::input() const
{
    FormInput input;
    for (int p = 1; p <= kPositions; ++p) {
        const PositionView& view = position(p);
        if (view.editShown)
            input.texts[p - 1] = view.text;
        if (view.checkShown)
            input.checked[p - 1] = view.checked;
    }
    input.passTicked = passTicked_;
    input.licenceTicked = licenceTicked_;
    if (averagePosition_ > 2)
        input.average = position(static_cast<int>(averagePosition_)).computedText;
    return input;
}

bool sameAverage(std::string_view a, std::string_view b)
{
    const bool noneA = rt::EmptyText(a);
    const bool noneB = rt::EmptyText(b);
    if (noneA || noneB)
        return noneA == noneB;
    return data::gradeValue(a) == data::gradeValue(b);
}

void GradeModel::SETROTWA(int p)
{
    at(p).editColour = Colour::Red;
    at(p).passed = false;
}

void GradeModel::SETGRUENWA(int p)
{
    at(p).editColour = Colour::Green;
    at(p).passed = true;
}

bool GradeModel::insideBand(double v) const
{
    if (exam_.CID == "0000000193")
        return v >= 1 && v <= 4;
    if (exam_.CID == "0000000194")
        return v > 0 && v <= 5;
    return v > 0 && v <= 4;
}

EvaluationOutcome GradeModel::SLEUSERAKTION(int p)
{
    EvaluationOutcome outcome;
    RECHNE();
    averageReached_ = true;
    PositionView& view = at(p);
    const std::string cleaned = data::cleanGradeText(view.text);
    const double v = value(p);
    const PositionRole positionRole = role(p);

    if (v > kHighestGrade) {
        // The marker shows red, whatever the grade it replaces showed.
        view.text = kAboveTenMarker;
        view.editColour = Colour::Red;
        outcome.beepAndRefocus = true;
    } else if (!minimumsKnown()) {
        // Nothing to measure the grade against: it keeps its plain colour.
    } else {
        if (bandType_) {
            if (v > kHighestBandGrade) {
                view.text = kAboveBandMarker;
                view.editColour = Colour::Red;
                outcome.beepAndRefocus = true;
                return outcome;
            }
            if (insideBand(v))
                SETGRUENWA(p);
            else
                SETROTWA(p);
        } else if (positionRole == PositionRole::Plain) {
            const bool low = v < exam_.NNOTEMIN || containsFalse(cleaned);
            view.editColour = low ? Colour::Red : Colour::Green;
            view.passed = !low;
        } else if (positionRole == PositionRole::SecondMinimum) {
            const bool low = v < exam_.NNOTESG;
            view.editColour = low ? Colour::Red : Colour::Green;
            view.passed = !low;
        }
        if (v == 0)
            view.editColour = Colour::Red;
        if (averagePosition_ > 0) {
            PositionView& average = at(averagePosition_);
            if (data::gradeValue(average.computedText) < exam_.NNOTEAV) {
                average.computedColour = Colour::Red;
                averageReached_ = false;
            } else {
                average.computedColour = Colour::Brown;
            }
            if (positionRole == PositionRole::Average)
                view.passed = averageReached_;
        }
    }
    outcome.runPassRule = !ruleRunning_;
    return outcome;
}

void GradeModel::RECHNE()
{
    if (bandType_)
        return;
    // The grades above 0 of the positions shown count; one above 10 is no grade (its edit
    // is about to show the marker) and counts as little as the marker itself.
    auto positiveSum = [&](std::uint32_t last, double& sum, int& count) {
        sum = 0;
        count = 0;
        for (std::uint32_t p = 1; p <= last; ++p) {
            if (!judged(p))
                continue;
            const double v = value(p);
            if (v > 0 && v <= kHighestGrade) {
                sum += v;
                ++count;
            }
        }
    };
    if (averagePosition_ > 2) {
        double sum = 0;
        int count = 0;
        positiveSum(averagePosition_ - 1, sum, count);
        PositionView& average = at(averagePosition_);
        average.text = average.computedText;
        // Without a grade there is no average: one computed from grades cleared since is
        // neither shown nor stored.
        average.computedText = count > 0 && sum > 0 ? averageText(sum, count) : std::string();
    }
    if (computesCompulsoryAverage()) {
        compulsoryReached_ = true;
        double sum = 0;
        int count = 0;
        positiveSum(secondMinimumPosition_ - 1, sum, count);
        const std::string required = minimumText(exam_.NNOTEAV);
        if (!minimumsKnown()) {
            // The average is shown without a minimum it could be measured against.
            compulsoryText_ = count == 0 ? std::string("0.0") : averageText(sum, count);
            compulsoryColour_ = Colour::None;
        } else if (count == 0) {
            compulsoryReached_ = false;
            compulsoryText_ = "0.0 von " + required;
            compulsoryColour_ = Colour::Red;
        } else {
            const std::string average = averageText(sum, count);
            compulsoryText_ = average + " von " + required;
            if (rt::Val(average) >= exam_.NNOTEAV) {
                compulsoryColour_ = Colour::Green;
            } else {
                compulsoryColour_ = Colour::Red;
                compulsoryReached_ = false;
            }
        }
    }
}

bool GradeModel::ERGEBNISOK()
{
    if (!minimumsKnown())
        return passTicked_;
    ruleRunning_ = true;
    for (PositionView& view : positions_)
        view.passed = true;
    if (bandType_)
        return ERGEBNISOKWA();

    bool result = true;
    if (hasMarkSequence()) {
        LOOKDURCHSCHNITT();
        int count = 0;
        for (std::uint32_t p = 1; p <= lastResult_; ++p) {
            if (!judged(p))
                continue;
            SLEUSERAKTION(p);
            const double v = value(p);
            if (v >= exam_.NNOTEMIN && p < lastResult_ && averagePosition_ > 0) {
                ++count;
            } else if (containsFalse(data::cleanGradeText(judgedText(p)))) {
                ++count;
                result = false;
                at(p).passed = false;
            }
            if (result)
                result = position(p).passed;
        }
        applySequenceRule(result, count);
        if (!averageReached_)
            result = false;
        if (vaulting_ && !compulsoryReached_)
            result = false;
        passTicked_ = result;
    }
    ruleRunning_ = false;
    return result;
}

void GradeModel::applySequenceRule(bool& result, int count) const
{
    const std::string id = rt::AllTrim(exam_.CNOTENFOLGE);
    // The sequences' own conditions read only what is judged: a hidden position holds no
    // grade, and nothing of it is stored.
    auto below = [&](int p, double minimum) { return judged(p) && value(p) < minimum; };
    auto emptyOrFalse = [&](int p) {
        const std::string text = judgedText(p);
        return judged(p) && (rt::EmptyText(text) || containsFalse(text));
    };
    if (id == "A") {
        if (!result && count >= 3)
            result = true;
        if (below(1, exam_.NNOTEMIN) || below(4, exam_.NNOTESG))
            result = false;
    } else if (id == "A19") {
        if (!result && count >= 2)
            result = true;
        if (below(1, exam_.NNOTEMIN) || emptyOrFalse(4))
            result = false;
    } else if (id == "B19" || id == "L19" || id == "K19" || id == "J19" || id == "I19") {
        if (below(1, exam_.NNOTEMIN) || emptyOrFalse(2))
            result = false;
    }
}

bool GradeModel::ERGEBNISOKWA()
{
    ruleRunning_ = true;
    int fives = 0;
    bool result = true;
    const bool countsFives = badgeValue_ == 194;
    if (hasMarkSequence()) {
        LOOKDURCHSCHNITT();
        for (std::uint32_t p = 1; p <= lastResult_; ++p) {
            if (!judged(p))
                continue;
            SLEUSERAKTION(p);
            if (countsFives) {
                if (value(p) == 5)
                    ++fives;
                if (result)
                    result = position(p).passed;
            }
        }
    }
    if (fives >= 2) {
        for (std::uint32_t p = 1; p <= lastResult_; ++p) {
            if (judged(p) && value(p) == 5)
                SETROTWA(p);
        }
        result = false;
    }
    ruleRunning_ = false;
    return result;
}

void GradeModel::load(const GradeRecord& record)
{
    at(1).text = rt::AllTrim(record.fields[0]);
    for (int p = 2; p <= kPositions; ++p) {
        PositionView& view = at(p);
        view.text = rt::AllTrim(record.fields[p - 1]);
        // Each participant's item is his own: the box is ticked for a stored "true" only, so
        // that "0", a grade or "false" never keeps the tick of the participant shown before.
        view.checked = view.text == "true";
    }
    for (int p = 3; p <= kPositions; ++p)
        at(p).computedText = rt::AllTrim(record.fields[p - 1]);
    RECHNE();
    passTicked_ = record.BESTANDEN;
    licenceTicked_ = record.KFSA == "1";
    ERGEBNISOK();
}

void GradeModel::reset()
{
    for (int p = 1; p <= kPositions; ++p) {
        PositionView& view = at(p);
        view.text.clear();
        view.checked = false;  // an item's tick goes with its text: it is stored from the tick
        view.editColour = Colour::Red;
        view.passed = true;
        if (p >= 3) {
            view.computedText.clear();
            view.computedColour = Colour::Red;
        }
    }
    passTicked_ = false;
}

void GradeModel::prepareSave()
{
    ERGEBNISOK();
    RECHNE();
}

PassTickCheck GradeModel::checkPassTick()
{
    // Each comparison runs the rule once more when the box's part of it holds.
    if (!passTicked_ && ERGEBNISOK())
        return PassTickCheck::AskNotPassed;
    if (passTicked_ && !ERGEBNISOK()) {
        passTicked_ = false;
        return PassTickCheck::TickRefused;
    }
    return PassTickCheck::Agreed;
}

GradeRecord GradeModel::recordToSave(const GradeRecord& stored)
{
    if (averagePosition_ > 2)
        at(averagePosition_).text = at(averagePosition_).computedText;
    GradeRecord record;
    for (int p = 1; p <= kPositions; ++p) {
        const PositionView& view = position(p);
        std::string& field = record.fields[p - 1];
        const std::string& before = stored.fields[p - 1];
        if (!positionShown(exam_, p))
            field = before;  // a grade the window does not show is not the window's to change
        else if (static_cast<std::uint32_t>(p) == itemPosition_ && view.checkShown)
            field = storedItem(before, view.checked);
        else
            field = storedGradeText(view.text);
    }
    record.BESTANDEN = passTicked_;
    record.KFSA = licenceTicked_ ? "1" : " ";
    return record;
}

std::string storedGradeText(std::string_view entry)
{
    std::string text(entry);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string storedItem(std::string_view stored, bool ticked)
{
    // Another program's "0" for an item not passed says what "false" says: it is kept, as is
    // every stored text that reads as the tick does now.
    const std::string text = rt::AllTrim(stored);
    const bool keeps = ticked ? text == "true" : (text == "false" || text == "0");
    return keeps ? std::string(stored) : std::string(ticked ? "true" : "false");
}

bool isMarker(std::string_view text)
{
    return text == kAboveTenMarker || text == kAboveBandMarker;
}

namespace {

bool holdsMarker(std::string_view text)
{
    return text.find(kAboveTenMarker) != std::string_view::npos ||
           text.find(kAboveBandMarker) != std::string_view::npos;
}

}  // namespace

double GradeModel::highestGrade() const
{
    return bandType_ ? kHighestBandGrade : kHighestGrade;
}

EntryFault gradeTextFault(std::string_view entry, PositionRole role, double highest, GradeCheck check)
{
    const std::string text = rt::AllTrim(entry);
    if (text.empty())
        return EntryFault::None;
    // A marker is no grade, also with digits typed after it ("!!XRW!!7").
    if (holdsMarker(text))
        return EntryFault::AboveHighest;
    // The item of a position shown as an edit is stored as "true" or "false" too.
    if (role == PositionRole::Item && (text == "true" || text == "false"))
        return EntryFault::None;
    const auto number = data::readTypedNumber(text, data::kGradeFormat);
    if (!number)
        return EntryFault::NoNumber;
    if (check == GradeCheck::Whole) {
        const double v = data::gradeValue(text);
        if (v < 0 || v > highest)
            return EntryFault::AboveHighest;
    }
    return EntryFault::None;
}

EntryFault GradeModel::entryFault(int p, GradeCheck check) const
{
    return gradeTextFault(position(p).text, role(p), highestGrade(), check);
}

int GradeModel::firstInvalidPosition(GradeCheck check) const
{
    for (int p = 1; p <= kPositions; ++p) {
        if (position(p).editShown && entryFault(p, check) != EntryFault::None)
            return p;
    }
    return 0;
}

void GradeModel::clearAfterSave()
{
    LOOKDURCHSCHNITT();
    for (std::uint32_t p = 1; p <= lastResult_; ++p) {
        at(p).text.clear();
        at(p).editColour = Colour::Red;
    }
    if (averagePosition_ > 2)
        at(averagePosition_).computedText.clear();
    reset();
}

}  // namespace velm::exams
