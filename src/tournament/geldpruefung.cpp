#include "tournament/geldpruefung.h"

#include "data/lock_retry.h"
#include "platform/dbserver/array_server.h"
#include "platform/dbserver/dbserver.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/server_row_source.h"
#include "platform/gui/text.h"
#include "platform/runtime/strings.h"
#include "toolkit/browse_grid.h"
#include "toolkit/message_boxes.h"
#include "toolkit/typing_limit.h"
#include "tournament/chosen_records.h"
#include "tournament/fee_messages.h"
#include "tournament/fees/split_rows.h"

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

// Shows a refusal and puts the focus where the fault is; true when the values were taken.
bool GELDPRUEFUNG::answer(const fees::SlotAnswer& answer, bool changing)
{
    if (answer.refusal) {
        showRefusal(*answer.refusal);
        // The field the refusal names takes the focus with its entry selected, so that the
        // correction typed next replaces it ("0" refused, then "12" gives 12, not "01").
        const auto focusRefused = [this](const char* name) {
            gui::focusControl(edit(name));
            edit(name)->selectAll();
        };
        if (answer.refusal->number == 862)
            focusRefused("TEILSCHECK");
        else if (answer.refusal->number == 864 && !changing)
            focusRefused("TEILBAR");
        return false;
    }
    edit("TEILSCHECK")->clear();
    edit("TEILBAR")->clear();
    gui::focusControl(edit("TEILSCHECK"));
    return true;
}

void GELDPRUEFUNG::SLEUSERAKTION(QWidget* field)
{
    if (field != edit("TEILBAR"))
        return;
    const std::string competition = controlText("TEILSCHECK");
    const std::string starts = controlText("TEILBAR");
    if (LNEU) {
        answer(rows_.add(competition, starts), false);
    } else {
        const fees::SlotAnswer result = rows_.change(changing_, competition, starts);
        if (answer(result, false) && !result.merged)
            endChange();
    }
    showRows();
}

void GELDPRUEFUNG::SPEICHERN()
{
    if (!LNEU) {
        const fees::SlotAnswer result =
            rows_.change(changing_, controlText("TEILSCHECK"), controlText("TEILBAR"));
        if (answer(result, true) && !result.merged)
            endChange();
        showRows();
        return;
    }
    // A line typed but not yet added by Enter is added first, as Enter would; when it is
    // refused (one of the two fields empty or 0), the refusal is said and the dialog stays
    // open, so that nothing typed is lost unseen.
    if (!rt::AllTrim(controlText("TEILSCHECK")).empty() || !rt::AllTrim(controlText("TEILBAR")).empty()) {
        const bool taken = answer(rows_.add(controlText("TEILSCHECK"), controlText("TEILBAR")), false);
        showRows();
        if (!taken)
            return;
    }
    if (auto refused = rows_.totalRefusal()) {
        showRefusal(*refused);
        return;
    }
    exchange_.CPFANZ = std::to_string(rows_.total());
    exchange_.CPRUEFUNG = rows_.text();
    endDialog(1);
}

void GELDPRUEFUNG::EDIT()
{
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
    if (toolkit::QUESTBOXNR(kGeldpruefungEscapeQuestion, "", 1229))
        BEENDEN();
}

bool editRecordCompetitions(QWidget* owner, const data::DataHost& host, dbs::DbServer& payments,
                            std::uint32_t record, std::string& competitions, std::string_view warning)
{
    payments.GOTO(record);
    CompetitionExchange exchange{
        rt::PadR(dbs::asText(payments.FIELDGET("PRUEFUNG")), 396),
        std::to_string(static_cast<int>(rt::Val(dbs::asText(payments.FIELDGET("PFANZ"))))),
        rt::AllTrim(dbs::asText(payments.FIELDGET("NAME"))), payments.textPage()};
    competitions = exchange.CPRUEFUNG;
    if (!data::lockRecordForSave(payments, record)) {
        toolkit::LOCKREFUSED(payments);  // held elsewhere, or deleted meanwhile
        return false;
    }
    bool written = false;
    {
        GELDPRUEFUNG dialog(owner, exchange);
        dialog.SETDATA();
        dialog.SETAUFTEILUNGTEXT(warning);
        AssignedCompetitionsHold held;
        if (dialog.showModal() == 1 && holdAssignedCompetitions(owner, host, exchange.CPRUEFUNG, held)) {
            competitions = exchange.CPRUEFUNG;
            const rt::Status stored =
                fees::writeAssignment(payments, record, exchange.CPRUEFUNG, exchange.CPFANZ);
            showFailure(stored);
            written = stored.ok();
        }
    }
    (void)payments.UNLOCK(record);  // writeAssignment committed (and checked) its writes; a refusal was shown
    return written;
}

}  // namespace velm::tournament
