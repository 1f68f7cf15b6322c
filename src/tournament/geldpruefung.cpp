#include "tournament/geldpruefung.h"

#include "data/lock_retry.h"
#include "platform/dbserver/array_server.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/server_row_source.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/boxes_after_release.h"
#include "toolkit/browse_grid.h"
#include "toolkit/message_boxes.h"
#include "toolkit/typing_limit.h"
#include "tournament/chosen_records.h"
#include "tournament/fee_messages.h"
#include "tournament/fees/held_assignment.h"

#include <QLineEdit>

namespace velm::tournament {
namespace {

constexpr std::string_view kGeldpruefungEscapeQuestion =
    "Wollen Sie die den Dialog beenden und nicht gespeicherte Daten verwerfen ?";

const std::vector<dbs::FieldInfo> kFields = {{"PrNr", 'C', 2, 0}, {"SP", 'C', 2, 0}};

std::vector<gui::ColumnSpec> columns()
{
    return {
        {.field = "PrNr",
         .caption = toolkit::GETCAPTIONTEXT("Pr\xFC"
                                            "fung Nr.",
                                            1223),
         .width = 27},
        {.field = "SP", .caption = toolkit::GETCAPTIONTEXT("reservierte Startpl\xE4tze", 1225), .width = 27}};
}

}  // namespace

GELDPRUEFUNG::GELDPRUEFUNG(QWidget* owner, CompetitionExchange& exchange)
    : _AUFTEILUNGDLG(owner), exchange_(exchange), rows_(exchange.CPRUEFUNG)
{
    for (const char* name : hiddenControls())
        control(name)->hide();
    setControlText("BEENDEN", kCloseCaption);
}

std::span<const char* const> GELDPRUEFUNG::hiddenControls()
{
    static constexpr const char* hidden[] = {"RPNR",        "NAME",   "NENNERGEBUEHREN", "PRUEFUNG",  "ARCHIVGLOBAL",
                                             "ARCHIVLOKAL", "PKTEXT", "NAMETEXT",        "GOPRUEFUNG"};
    return hidden;
}

GELDPRUEFUNG::~GELDPRUEFUNG()
{
    grid()->setSource(nullptr, {});
}

const gui::MethodTable<GELDPRUEFUNG>& GELDPRUEFUNG::methods()
{
    static const gui::MethodTable<GELDPRUEFUNG> table{
        {"SPEICHERN", &GELDPRUEFUNG::SPEICHERN}, {"EDIT", &GELDPRUEFUNG::EDIT},
        {"VERWERFEN", &GELDPRUEFUNG::VERWERFEN}, {"DELETE", &GELDPRUEFUNG::DELETE},
        {"BEENDEN", &GELDPRUEFUNG::BEENDEN},     {"ABBRUCH", &GELDPRUEFUNG::BEENDEN}};
    return table;
}

void GELDPRUEFUNG::SETDATA()
{
    rows_ = fees::AssignmentRows(exchange_.CPRUEFUNG);
    const std::string name = rt::AllTrim(exchange_.CNAME);
    const std::string caption = toolkit::GETCAPTIONTEXT(
                                    "Pr\xFC"
                                    "fungen und Startpl\xE4tze: ",
                                    1222) +
                                name;
    setCaption(caption);
    // The name with the letters its table holds (the dotless i of "Yıldız" another program stored).
    setWindowTitle(gui::toQt(caption, rt::HeldTexts{{name, exchange_.namePage}}));
    server_ = std::make_unique<dbs::ArrayServer>(kFields);
    source_ = std::make_unique<gui::ServerRowSource>(*server_);
    columns_ = columns();
    showRows();
    grid()->setSource(source_.get(), columns_);
    connect(grid(), &gui::DataGrid::cellDoubleClicked, this, [this](int, int) { EDIT(); });
    // A competition number and a number of start places: whole numbers of two digits.
    for (const char* name : {"TEILSCHECK", "TEILBAR"}) {
        toolkit::limitTyping(edit(name), 2);
        toolkit::limitCharacters(edit(name), toolkit::kDigitCharacters);
    }
    setChanging(false, false);
    setControlText("TEILTEXT", toolkit::GETCAPTIONTEXT("PrfNr.", 1227));
    setControlText("BARTEXT", toolkit::GETCAPTIONTEXT("Anz.Startpl.", 1228));
    control("FOOTER")->show();
    edit("TEILSCHECK")->setFocus();
}

void GELDPRUEFUNG::SETAUFTEILUNGTEXT(std::string_view text)
{
    if (text.empty())
        return;
    setControlText("TXT", text);
    control("TXT")->show();
}

// The rows into the list, the total into the footer; the current row stays.
void GELDPRUEFUNG::showRows()
{
    const std::size_t current = server_->rows().empty() ? 0 : currentRow();
    std::vector<std::vector<dbs::FieldValue>> values;
    for (const fees::SlotRow& row : rows_.rows())
        values.push_back({dbs::FieldValue(row.competition), dbs::FieldValue(row.starts)});
    server_->setRows(std::move(values));
    goToRow(current);
    NPLAETZE = rows_.total();
    setControlText("FOOTER", toolkit::GETCAPTIONTEXT("Anzahl der Startpl\xE4tze", 1224) + ": " +
                                 std::to_string(NPLAETZE));
}

std::size_t GELDPRUEFUNG::currentRow() const
{
    return server_ && server_->RECNO() > 0 ? server_->RECNO() - 1 : 0;
}

void GELDPRUEFUNG::goToRow(std::size_t row)
{
    server_->GOTO(static_cast<std::uint32_t>(row + 1));
}

// Shows a refusal with the keyboard in the field it names (showRefusal), or takes the values:
// both fields emptied, the competition field next. True when the values were taken.
bool GELDPRUEFUNG::answer(const fees::SlotAnswer& answer)
{
    if (answer.refusal) {
        showRefusal(*answer.refusal, *this);
        return false;
    }
    edit(fees::kCompetitionField)->clear();
    edit(fees::kStartsField)->clear();
    gui::focusControl(edit(fees::kCompetitionField));
    return true;
}

// The typed values into the row being changed; back to the entry state once they are stored.
void GELDPRUEFUNG::storeChange(fees::ChangeBy by)
{
    const fees::SlotAnswer result =
        rows_.change(changing_, controlText(fees::kCompetitionField), controlText(fees::kStartsField), by);
    if (answer(result) && !result.merged)
        endChange();
    showRows();
}

void GELDPRUEFUNG::SLEUSERAKTION(QWidget* field)
{
    if (showsOnly_ || field != edit(fees::kStartsField))
        return;
    if (!LNEU) {
        storeChange(fees::ChangeBy::Enter);
        return;
    }
    answer(rows_.add(controlText(fees::kCompetitionField), controlText(fees::kStartsField)));
    showRows();
}

void GELDPRUEFUNG::SPEICHERN()
{
    if (showsOnly_)
        return;
    if (!LNEU) {
        storeChange(fees::ChangeBy::Save);
        return;
    }
    // A line typed but not yet added by Enter is added first, as Enter would; when it is
    // refused (one of the two fields empty or 0), the refusal is said and the dialog stays
    // open, so that nothing typed is lost unseen.
    if (!rt::AllTrim(controlText("TEILSCHECK")).empty() || !rt::AllTrim(controlText("TEILBAR")).empty()) {
        const bool taken = answer(rows_.add(controlText("TEILSCHECK"), controlText("TEILBAR")));
        showRows();
        if (!taken)
            return;
    }
    if (auto refused = rows_.totalRefusal()) {
        showRefusal(*refused);
        return;
    }
    const CompetitionExchange chosen{.CPRUEFUNG = rows_.text(),
                                     .CPFANZ = std::to_string(rows_.total()),
                                     .CNAME = exchange_.CNAME,
                                     .namePage = exchange_.namePage};
    // A refusal of the owner's store keeps the dialog and every row as typed.
    if (store_ && !store_(*this, chosen))
        return;
    exchange_.CPFANZ = chosen.CPFANZ;
    exchange_.CPRUEFUNG = chosen.CPRUEFUNG;
    endDialog(1);
}

void GELDPRUEFUNG::focusCompetition(std::string_view number)
{
    const auto wanted = static_cast<long>(rt::Val(number));
    const std::vector<fees::SlotRow>& rows = rows_.rows();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].used() && static_cast<long>(rt::Val(rows[row].competition)) == wanted) {
            goToRow(row);
            break;
        }
    gui::focusControl(grid());
}

void GELDPRUEFUNG::showOnly(std::string_view why)
{
    showsOnly_ = true;
    for (const char* name : {"SPEICHERN", "EDIT", "DELETE", "VERWERFEN"})
        control(name)->hide();
    for (const char* name : {fees::kCompetitionField, fees::kStartsField})
        edit(name)->setReadOnly(true);
    SETAUFTEILUNGTEXT(why);
    gui::focusControl(grid());
}

void GELDPRUEFUNG::EDIT()
{
    if (showsOnly_)
        return;
    changing_ = currentRow();
    LNEU = false;
    const fees::SlotRow& row = rows_.rows().at(changing_);
    setControlText("TEILSCHECK", row.competition);
    setControlText("TEILBAR", row.starts);
    setChanging(true, false);
    edit("TEILSCHECK")->setFocus();
}

void GELDPRUEFUNG::endChange()
{
    LNEU = true;
    setChanging(false, false);
    edit("TEILSCHECK")->setFocus();
}

void GELDPRUEFUNG::VERWERFEN()
{
    edit("TEILSCHECK")->clear();
    edit("TEILBAR")->clear();
    endChange();
}

void GELDPRUEFUNG::DELETE()
{
    if (showsOnly_)
        return;
    const std::size_t current = currentRow();
    if (current >= rows_.rows().size() || !rows_.rows()[current].used())
        return;
    if (!toolkit::FRAGEBOX("Wollen Sie diese Zuordnung entfernen ?",
                           "Prfg.: " + rows_.rows()[current].competition))
        return;
    rows_.clear(current);
    showRows();
    goToRow(0);
}

void GELDPRUEFUNG::BEENDEN()
{
    endDialog(0);
}

void GELDPRUEFUNG::reject()
{
    // Shown only: nothing typed to lose.
    if (showsOnly_) {
        BEENDEN();
        return;
    }
    if (toolkit::QUESTBOXNR(kGeldpruefungEscapeQuestion, "", 1229))
        BEENDEN();
}

bool checkAssignedCompetitions(GELDPRUEFUNG& dialog, const data::DataHost& host, std::string_view assignment,
                               AssignedCompetitionsHold& held)
{
    // The refusal comes up once the competitions are let go, the keyboard then on its row.
    toolkit::BoxesAfterRelease boxes;
    std::string refused;
    if (holdAssignedCompetitions(boxes, dialog.grid(), host, assignment, held, &refused))
        return true;
    dialog.focusCompetition(refused);
    return false;
}

namespace {

bool storeRecordCompetitions(GELDPRUEFUNG& dialog, const data::DataHost& host, fees::HeldAssignment& row,
                             const CompetitionExchange& chosen)
{
    toolkit::BoxesAfterRelease boxes;
    AssignedCompetitionsHold held;
    if (!checkAssignedCompetitions(dialog, host, chosen.CPRUEFUNG, held))
        return false;
    const rt::Status stored = row.write(chosen.CPRUEFUNG, chosen.CPFANZ);
    if (!stored.ok()) {
        // Nothing written: the rows stay in the dialog for another try or "Abbruch".
        boxes.add([failure = stored.failure()] { showFailure(failure); });
        return false;
    }
    return true;
}

}  // namespace

bool editRecordCompetitions(QWidget* owner, const data::DataHost& host, dbs::DbServer& payments,
                            std::uint32_t record, std::string& competitions, std::string_view warning)
{
    // The refusals after the dialog come up once the row and the competitions are let go.
    toolkit::BoxesAfterRelease boxes;
    // What the dialog shows and the change is written over is read under the row's lock.
    fees::HeldAssignment row(payments, record);
    if (!row.held()) {
        // Held elsewhere (named, with the way on), or deleted meanwhile: no row is held.
        refuseHeldRecord(payments, kCompetitionsNotOpenedText);
        return false;
    }
    CompetitionExchange exchange{row.assignment(), row.places(), row.name(), row.namePage()};
    competitions = exchange.CPRUEFUNG;
    GELDPRUEFUNG dialog(owner, exchange);
    dialog.SETDATA();
    dialog.SETAUFTEILUNGTEXT(warning);
    // Checked and written while the dialog is open: a refusal keeps it with its rows.
    dialog.setStore([&](GELDPRUEFUNG& open, const CompetitionExchange& chosen) {
        return storeRecordCompetitions(open, host, row, chosen);
    });
    if (dialog.showModal() != 1)
        return false;
    competitions = exchange.CPRUEFUNG;
    return true;
}

}  // namespace velm::tournament
