#include "tournament/gelderfassung.h"

#include "data/text_helpers.h"
#include "data/tournament/tournament_server.h"
#include "data/tournament/tournament_table.h"
#include "platform/gui/data_grid.h"
#include "platform/gui/server_row_source.h"
#include "platform/gui/text.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/strings.h"
#include "toolkit/edit_owner.h"
#include "toolkit/message_boxes.h"
#include "tournament/aufteilungdlg.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/fees/server_steps.h"
#include "tournament/geldpruefung.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velm::tournament {
namespace {

// SCH order 2 (tag NAM, key SUCHNAME): every record of the payments table by search name.
constexpr std::string_view kPayersTag = "NAM";

// The payers list NENNER: the record's kind, name, the Kwet mark and a returned debit.
const std::vector<gui::ColumnSpec>& payerColumns()
{
    // clang-format off
    static const std::vector<gui::ColumnSpec> columns{
        {.field = "BUCHART", .caption = "St", .width = 4, .readOnly = true},
        {.field = "NAME", .caption = "Nenner", .width = 35, .readOnly = true},
        {.field = "XKWET", .caption = "Kwet", .width = 8, .readOnly = true,
         .compute = [](const gui::RowSource& source, int row) {
             return source.fieldValue(row, "DTAUS").starts_with("N") ? std::string("KWET") : std::string();
         }},
        {.field = "XRLAST", .caption = "R\xFC" "cklast", .width = 11, .align = gui::ColumnAlign::Right,
         .readOnly = true, .compute = [](const gui::RowSource& source, int row) {
             const std::string value = source.fieldValue(row, "SCHECKPL");
             return rt::Decimal::leadingNumber(value).sign() > 0 ? rt::AllTrim(value) : std::string();
         }},
    };
    // clang-format on
    return columns;
}

}  // namespace

GELDERFASSUNG::GELDERFASSUNG(FeeCaptureHost& host, QWidget* parent) : gui::DataWindow(parent), host_(host)
{
    setCaption(kFeeCaptureCaption);
    LVORERFASSUNG = host.LVORERFASSUNG();

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Suchen"), this));
    search_ = new QLineEdit(this);
    search_->setMaxLength(kSearchLength);
    searchRow->addWidget(search_, 1);
    payers_ = new gui::DataGrid(this);
    payers_->setOwner(this);
    payers_->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(payers_, 1);

    const data::DataHost& tables = host.dataHost();
    if (auto prepared = fees::prepareFeeTables(tables.CDATAPATH(), tables.CVANUMMER()); !prepared) {
        toolkit::STOPBOX(prepared.error());
        return;
    }
    payments_ =
        std::make_unique<data::tournament::TournamentServer>(*data::tournament::findTable("SCHECK"), tables);
    if (!payments_->isOpen()) {
        toolkit::STOPBOX(payments_->STATUS());
        payments_.reset();
        return;
    }
    payments_->SETORDER(kPayersTag);
    payments_->GOTOP();
    payersSource_ = std::make_unique<gui::ServerRowSource>(*payments_);
    payers_->setSource(payersSource_.get(), payerColumns());
    connect(search_, &QLineEdit::textEdited, this,
            [this](const QString& text) { SUCHNENNER(gui::fromQt(text)); });
}

GELDERFASSUNG::~GELDERFASSUNG()
{
    payers_->setSource(nullptr, {});
    payersSource_.reset();
}

void GELDERFASSUNG::SUCHNENNER(const std::string& text)
{
    if (!payments_)
        return;
    // No soft seek: a search name that begins with the typed text is found, else the list
    // beeps and goes to its top.
    if (payments_->SEEK(dbs::FieldValue(data::MAKESUCHNAME(text))) && payments_->FOUND())
        return;
    toolkit::MessageBeep(toolkit::kSimpleBeep);
    payments_->GOTOP();
}

void GELDERFASSUNG::STARTEREDIT()
{
    if (!payments_ || payments_->eof())
        return;
    if (fees::text(*payments_, "BUCHART") == "N") {
        AUFTEILUNGDLG split(this, host_, *payments_);
        split.SETDATAAUFTEILUNG();
        split.showModal();
        payments_->UNLOCK();
    } else {
        toolkit::STOPBOXNR(
            "Auf einem aufgeteilten Starter kann keine weitere Aufteilung erfolgen. Wenn Sie f\xFCr "
            "diesen Teilnehmer eine Aufteilung eingeben m\xF6"
            "chten, so m\xFCssen Sie diesen erst "
            "als Nenner mit mit Zahlungseingang angelegt haben.",
            "", 865);
    }
    payments_->GOTO(payments_->RECNO());
    search_->setFocus();
}

void GELDERFASSUNG::PRUEFUNG()
{
    if (!payments_ || payments_->eof())
        return;
    if (fees::text(*payments_, "RPNR").starts_with("KBX")) {
        toolkit::STOPBOXNR("Dieses ist eine Kassen-Verwaltungsbuchung und kein Nenner", "", 848);
        return;
    }
    editRecordCompetitions(this, *payments_, payments_->RECNO());
    search_->setFocus();
}

}  // namespace velm::tournament
