// The judge slots of PRSTAMMDAT: the three boxes list the active event's judges (entry
// text the name, value the person number); slot 2 is the LK. A judge taken from the
// archive joins the event's list at once; a selection in a box may not repeat the name
// another box shows.

#include "exams/exam_master_dialog.h"

#include "data/lock_retry.h"
#include "data/referenced_row.h"
#include "data/richterdb.h"
#include "data/table_access.h"
#include "persons/judge_archive.h"
#include "platform/gui/list_items.h"
#include "platform/gui/shown_choice.h"
#include "platform/gui/text.h"
#include "platform/runtime/copied_text.h"
#include "platform/runtime/strings.h"
#include "toolkit/info_dialogs.h"
#include "toolkit/list_controls.h"
#include "toolkit/message_boxes.h"

#include <QComboBox>
#include <QPushButton>
#include <array>
#include <chrono>
#include <optional>

namespace velm::exams {
namespace {

// The name a judge box shows: its selected entry's, the judge the exam stores when the list
// lacks them, or empty.
std::string boxText(QComboBox* box)
{
    return gui::takeShownChoice(box).text;
}

std::string selectedNumber(QComboBox* box)
{
    return gui::takeShownChoice(box).value;
}

// Giving a drop-down list a text selects the entry of that text (letter case ignored), or
// none when no entry has it.
void setBoxText(QComboBox* box, std::string_view text)
{
    box->setCurrentIndex(gui::findComboItemText(box, text));
}

void clearBox(QComboBox* box)
{
    gui::clearShownChoice(box);
}

// Selects the entry of the person number (the list holds numbers without their blanks); the
// box stays as it was when none has it.
bool selectNumber(QComboBox* box, std::string_view number)
{
    const int row = toolkit::findCodeItem(box, number);
    if (row >= 0)
        box->setCurrentIndex(row);
    return row >= 0;
}

void fillBox(QComboBox* box, const std::vector<EventJudge>& judges)
{
    const QSignalBlocker quiet(box);
    box->clear();
    for (const EventJudge& judge : judges)
        gui::addComboItem(box, judge.name, QVariant(gui::toQt(judge.number)), judge.page());
    box->setCurrentIndex(-1);
}

// A judge is referred to by his person number and found again at his record by number and name.
constexpr data::ReferenceFields kJudgeFields{.key = "PNR", .name = "NAME"};

// The name a slot has in the duplicate messages.
constexpr std::array<std::string_view, 4> kSlotNames{"", "Richter1", "LK", "Richter3"};
// The other slots in the order a selection in each slot compares them.
constexpr std::array<std::array<int, 2>, 4> kComparedSlots{{{0, 0}, {2, 3}, {1, 3}, {2, 1}}};

}  // namespace

std::string judgeGoneText(std::string_view name, std::string_view number)
{
    return "Den Richter \x84" + rt::AllTrim(name) + "\x93 (" + rt::AllTrim(number) +
           ") gibt es nicht mehr: er wurde inzwischen an einer anderen Station gel\xF6scht.\r\n"
           "W\xE4hlen Sie den Richter neu.";
}

std::string judgeNumberChangedText(std::string_view name, std::string_view number, std::string_view numberNow)
{
    return "Der Richter \x84" + rt::AllTrim(name) + "\x93 hat inzwischen an einer anderen Station eine neue "
           "Personennummer erhalten: " + rt::AllTrim(numberNow) + " (bisher " + rt::AllTrim(number) +
           "). Es wurde nichts gespeichert.\r\nW\xE4hlen Sie den Richter mit \x84?\x93 neben dem Feld neu aus dem "
           "Richterarchiv.";
}

std::string judgeInUseText(std::string_view name)
{
    return "Der Richter \x84" + rt::AllTrim(name) + "\x93 wird gerade an einer anderen Station in den "
           "\x84Richterdaten\x93 bearbeitet; seine Personennummer kann sich dabei \xE4ndern. Es wurde nichts "
           "gespeichert.\r\nSpeichern Sie erneut, sobald er dort gespeichert ist.";
}

std::string judgeDeletedFromArchiveText(std::string_view name, std::string_view number)
{
    return data::deletedFromArchiveText({"Richter", "Richterarchiv", "\x84?\x93 neben dem Feld", "der Personennummer"},
                                        name, number);
}

QComboBox* PRSTAMMDAT::judgeBox(int slot) const
{
    return control<QComboBox>("RICHTER" + std::to_string(slot));
}

std::string& PRSTAMMDAT::rememberedNumber(int slot)
{
    return slot == 1 ? CPK1 : slot == 2 ? CPK2 : CPK3;
}

void PRSTAMMDAT::fillJudgeBoxes()
{
    const std::vector<EventJudge> judges = host_.eventJudges();
    for (int slot = 1; slot <= 3; ++slot)
        fillBox(judgeBox(slot), judges);
    std::vector<std::string> numbers;
    for (const EventJudge& judge : judges)
        numbers.push_back(judge.number);
    takeJudgeRows(numbers);
}

void PRSTAMMDAT::takeJudgeRows(const std::vector<std::string>& numbers)
{
    // The dialog only reads the judges here; a table that cannot be read leaves the numbers to
    // be looked for by themselves at the save.
    if (data::RICHTERDB* judges = keptJudges())
        data::addTakenRows(judgeRows_, *judges, kJudgeFields, numbers);
}

data::RICHTERDB* PRSTAMMDAT::keptJudges()
{
    if (!keptJudges_) {
        auto judges = data::openForReading<data::RICHTERDB>(host_.dataHost());
        if (!judges.readable())
            return nullptr;
        keptJudges_ = std::move(judges.server);
    }
    return keptJudges_.get();
}

void PRSTAMMDAT::showJudge(int slot, const EventJudge& judge)
{
    QComboBox* box = judgeBox(slot);
    if (selectNumber(box, judge.number))
        return;
    if (rt::AllTrim(judge.number).empty()) {
        setBoxText(box, judge.name);
        return;
    }
    gui::showKeptValue(box, rt::AllTrim(judge.number), rt::AllTrim(judge.name), judge.page());
    keptJudgeFrom_[slot] = judge.from;
}

void PRSTAMMDAT::showChosenJudge(int slot, const EventJudge& judge)
{
    QComboBox* box = judgeBox(slot);
    for (const EventJudge& listed : host_.eventJudges())
        if (rt::AllTrim(listed.number) == judge.number && rt::AllTrim(listed.name) == judge.name &&
            !rt::firstChangedByCopy(judge.name, judge.page(), listed.page()) && selectNumber(box, judge.number))
            return;
    gui::showKeptValue(box, judge.number, judge.name, judge.page());
    keptJudgeFrom_[slot] = judge.from;
}

dbs::SourcedText PRSTAMMDAT::judgeName(int slot)
{
    const gui::ShownChoice shown = gui::takeShownChoice(judgeBox(slot));
    if (shown.kind == gui::ShownChoice::Kind::Kept)
        return {shown.text, keptJudgeFrom_[slot]};
    if (shown.kind == gui::ShownChoice::Kind::Entry)
        for (const EventJudge& judge : host_.eventJudges())
            if (judge.name == shown.text && rt::AllTrim(judge.number) == rt::AllTrim(shown.value))
                return {shown.text, judge.from};
    return {shown.text};
}

void PRSTAMMDAT::proposeEventJudges()
{
    if (const EventJudge lk = host_.lkJudge(); !lk.name.empty()) {
        showJudge(2, lk);
        CPK2 = lk.number;
    }
    if (const EventJudge standard = host_.standardJudge(); !standard.name.empty()) {
        showJudge(1, standard);
        CPK1 = standard.number;
    }
}

void PRSTAMMDAT::loadJudgeSlots()
{
    CPK1 = OSRV->RIRPNR1();
    CPK2 = OSRV->RIRPNR2();
    CPK3 = OSRV->RIRPNR3();
    // A judge the event's list lacks (entered on another station since the list was read,
    // or stored without a number) is shown and kept as the exam stores them.
    const std::array<std::string, 4> names{"", OSRV->RICHTER1(), OSRV->RICHTER2(), OSRV->RICHTER3()};
    takeJudgeRows({CPK1, CPK2, CPK3});
    for (int slot = 1; slot <= 3; ++slot)
        if (!selectNumber(judgeBox(slot), rememberedNumber(slot)) && !rt::AllTrim(names[slot]).empty()) {
            gui::showKeptValue(judgeBox(slot), rt::AllTrim(rememberedNumber(slot)), names[slot], OSRV->textPage());
            keptJudgeFrom_[slot] = dbs::sourceOf(*OSRV);
        }
    // An empty slot gets the event's judge proposed, by person number.
    if (const EventJudge lk = host_.lkJudge(); rt::AllTrim(OSRV->RICHTER2()).empty() && !lk.name.empty()) {
        showJudge(2, lk);
        CPK2 = lk.number;
    }
    if (const EventJudge standard = host_.standardJudge();
        rt::AllTrim(OSRV->RICHTER1()).empty() && !standard.name.empty()) {
        showJudge(1, standard);
        CPK1 = standard.number;
    }
}

void PRSTAMMDAT::storeJudgeSlots(dbs::RecordWrite& row,
                                 const std::array<std::optional<data::ReferenceHold>, 4>& holds)
{
    static constexpr std::array<std::string_view, 4> kNames{"", "RICHTER1", "RICHTER2", "RICHTER3"};
    static constexpr std::array<std::string_view, 4> kNumbers{"", "RIRPNR1", "RIRPNR2", "RIRPNR3"};
    for (int slot = 1; slot <= 3; ++slot) {
        // The name copied with the person number is the judge's row's, read under its lock: a
        // judge renamed at another station is stored under his name now.
        const auto& hold = holds[static_cast<std::size_t>(slot)];
        const bool held = hold && hold->found() == data::ReferenceFound::There && hold->name() &&
                          !rt::AllTrim(hold->name()->text).empty();
        const dbs::SourcedText name =
            held ? dbs::SourcedText{rt::AllTrim(hold->name()->text), hold->name()->from} : judgeName(slot);
        if (!name.text.empty())
            rememberedNumber(slot) = selectedNumber(judgeBox(slot));
        row.putText(kNames[slot], name, rt::CopiedFor::FormSave)
            .put(kNumbers[slot], dbs::FieldValue(name.text.empty() ? std::string() : rememberedNumber(slot)));
    }
}

bool PRSTAMMDAT::holdJudges(toolkit::BoxesAfterRelease& boxes, std::optional<data::RICHTERDB>& judges,
                            std::array<std::optional<data::ReferenceHold>, 4>& holds)
{
    // The judges' rows are waited for together as one save's locks are: a judge held at
    // another station for a moment and then another held there give one wait, not one each.
    data::SavePatience patience;
    for (int slot = 1; slot <= 3; ++slot) {
        QComboBox* box = judgeBox(slot);
        const gui::ShownChoice shown = gui::takeShownChoice(box);
        const std::string number = rt::AllTrim(shown.value);
        if (shown.text.empty() || number.empty())
            continue;
        // The judge's row is locked while the exam is written; a judges table that takes no
        // writes is only read, and one that cannot be read has no row to look at.
        if (!judges) {
            judges.emplace(host_.dataHost());
            if (!judges->isOpen())
                judges.emplace(host_.dataHost(), data::OpenArgs::forReading());
        }
        auto& hold = holds[static_cast<std::size_t>(slot)];
        const auto taken = judgeRows_.find(number);
        const data::ReferenceTaken row =
            taken != judgeRows_.end() ? taken->second.taken(number) : data::ReferenceTaken{.key = number};
        (void)patience.spending([&](std::chrono::milliseconds left) {
            hold.emplace(*judges, kJudgeFields, row, toolkit::lockWaitDialog(this), left);
            return hold->found() != data::ReferenceFound::Locked;
        });
        const bool fromArchive = judgesFromArchive_.contains(number);
        if (hold->stores() || hold->found() == data::ReferenceFound::Unreadable)
            continue;
        std::string text;
        switch (hold->found()) {
        case data::ReferenceFound::KeyChanged: text = judgeNumberChangedText(shown.text, number, hold->keyNow()); break;
        case data::ReferenceFound::Locked: text = judgeInUseText(shown.text); break;
        default:
            // The event proposes the judge no more.
            host_.withdrawEventJudge(number);
            // Taken from the archive in this dialog, the judge was deleted while it showed
            // them; one of the event's list may have been deleted from the archive long before.
            text = fromArchive ? judgeGoneText(shown.text, number) : judgeDeletedFromArchiveText(shown.text, number);
            break;
        }
        hold.reset();
        // The name is the judges table's: the box shows it with that table's letters.
        return boxes.refuseAt(box, text, std::nullopt, {{rt::AllTrim(shown.text), judges->textPage()}});
    }
    return true;
}

void PRSTAMMDAT::takeFromArchive(int slot)
{
    // Kept open from before the choice on, the judges table is packed by no station until the
    // save: the record chosen holds the judge whatever another station changes in it.
    const bool kept = keptJudges() != nullptr;
    persons::ARCHIVRICHTER archive(this, host_.dataHost());
    archive.SHOWAUSWAHL();
    if (archive.showModal() == 1) {
        const std::string name = rt::AllTrim(archive.CVNAME);
        // The archive's number field keeps its blanks; the event's judge list holds numbers
        // without them, so a short number compares equal only when trimmed.
        const std::string number = rt::AllTrim(archive.CVSCHL);
        judgesFromArchive_.insert(number);
        judgeRows_.insert_or_assign(number, data::RowTaken{archive.NRECNO, name, kept});
        const EventJudge judge{name, number, archive.CVNAMEFROM};
        rememberedNumber(slot) = number;
        // A judge the list lacks joins it and every box is filled anew; one it holds already
        // keeps the list's name there, whatever the archive holds now.
        if (!host_.CHECKRICHTERARRAY(judge))
            UPDATECOMBO(slot);
        showChosenJudge(slot, judge);
    }
    control("AUSWAHL" + std::to_string(slot))->setFocus();
}

void PRSTAMMDAT::UPDATECOMBO(int slot)
{
    if (host_.eventJudges().empty())
        return;
    RESETCOMBO(slot);
    selectNumber(judgeBox(slot), rememberedNumber(slot));
    for (int other = 1; other <= 3; ++other)
        if (other != slot)
            RESETCOMBO(other);
}

void PRSTAMMDAT::RESETCOMBO(int slot)
{
    QComboBox* box = judgeBox(slot);
    // A judge the box keeps (chosen in the archive under a name the list holds otherwise, or
    // stored in the exam) stays shown over the new list.
    if (gui::takeShownChoice(box).kind == gui::ShownChoice::Kind::Kept) {
        fillBox(box, host_.eventJudges());
        return;
    }
    const std::string key = box->currentIndex() >= 0 ? selectedNumber(box) : rememberedNumber(slot);
    fillBox(box, host_.eventJudges());
    selectNumber(box, key);
}

void PRSTAMMDAT::RDELETE()
{
    if (toolkit::FRAGEBOX(kRemoveJudgeQuestion))
        clearBox(judgeBox(3));
}

void PRSTAMMDAT::LISTBOXSELECT(QComboBox* box)
{
    int slot = 0;
    for (int candidate = 1; candidate <= 3; ++candidate)
        if (judgeBox(candidate) == box)
            slot = candidate;
    if (slot == 0)
        return;
    for (const int other : kComparedSlots[slot]) {
        const std::string text = boxText(box);
        if (text.empty() || text != boxText(judgeBox(other)))
            continue;
        toolkit::STOPBOX("Dieser Richter ist bereits als " + std::string(kSlotNames[other]) + " eingetragen",
                         kJudgeTwiceCaption);
        clearBox(box);
        ++judgeRefusals_;
    }
}

}  // namespace velm::exams
