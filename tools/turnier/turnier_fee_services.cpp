// What VelmTurnier gives the fee capture beyond the folders and modes: the choosers of
// riders and fee types, a fee type's amount, a participant's balance and account sheet by
// the account rule, and the output of the fee capture's reports.
#include "data/tournament/tournament_server.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/runtime/settings.h"
#include "toolkit/message_boxes.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/lookup_tables.h"
#include "turnier/turnier_choosers.h"
#include "turnier/turnier_window.h"

namespace velm::turnier {
namespace {

// Opens the table of a class for the host's folder and event (the fee tables made when
// missing, the competition table awaited as the host says); a table that cannot be made or
// opened is said in a box and gives nothing.
std::unique_ptr<dbs::DbServer> openTable(std::string_view className, tournament::FeeCaptureHost& host)
{
    const data::DataHost& tables = host.dataHost();
    if (auto prepared =
            tournament::fees::prepareFeeTables(tables.CDATAPATH(), tables.CVANUMMER(), host.competitionTableWait());
        !prepared) {
        toolkit::STOPBOX(prepared.error());
        return nullptr;
    }
    const data::tournament::TournamentTable* table = data::tournament::findTable(className);
    if (!table)
        return nullptr;
    auto server = std::make_unique<data::tournament::TournamentServer>(*table, tables);
    if (!server->isOpen()) {
        toolkit::STOPBOX(std::string(table->fileLiteral) + ": " + tournament::lookUpTableRefusal(*server, className, tables));
        return nullptr;
    }
    return server;
}

dbs::ListedRecord choose(QWidget* owner, std::string_view className, tournament::FeeCaptureHost& host,
                         ChooserKind kind)
{
    auto server = openTable(className, host);
    if (!server)
        return {};
    server->GOTOP();
    RecordChooser chooser(owner, *server, kind);
    chooser.exec();
    return chooser.chosen();
}

}  // namespace

dbs::ListedRecord VELMTURNIERWINDOW::PARCHIVREITER(QWidget* owner)
{
    return choose(owner ? owner : this, "REITER", *this, ChooserKind::ArchiveRiders);
}

tournament::EventRiderChoice VELMTURNIERWINDOW::GELDREITERAUSWAHL(QWidget* owner)
{
    return {.rider = choose(owner ? owner : this, "RT", *this, ChooserKind::EventRiders)};
}

dbs::ListedRecord VELMTURNIERWINDOW::GEBARTGELD(QWidget* owner)
{
    return choose(owner ? owner : this, "GST", *this, ChooserKind::FeeTypes);
}

rt::Decimal VELMTURNIERWINDOW::GETGEBUEHR(std::string_view code)
{
    const rt::Decimal none = rt::Decimal::fromUnits(0, 2);
    auto catalogue = openTable("GST", *this);
    if (!catalogue || !catalogue->SETORDER("Schl") || !catalogue->SEEK(dbs::FieldValue(std::string(code))) ||
        !catalogue->FOUND())
        return none;
    auto amount = dbs::getDecimal(*catalogue, "GEBDM");
    return amount ? *amount : none;
}

rt::Result<rt::Decimal> VELMTURNIERWINDOW::GETKONTODIREKT(std::string_view participant)
{
    auto accounts = tournament::fees::EventAccounts::open(dataHost_, competitionTableWait());
    if (!accounts)
        return accounts.failure();  // the caller says it once and stops its run
    return tournament::fees::GETABRECHNUNGSDATEN4((*accounts)->tables(), participant);
}

rt::Status VELMTURNIERWINDOW::DRUCKABRECHNUNGREITER(std::string_view participant, QWidget* owner, bool show,
                                                    const std::string& reportFile)
{
    auto accounts = tournament::fees::EventAccounts::open(dataHost_, competitionTableWait());
    if (!accounts)
        return accounts.failure();
    const auto file = rt::scratchFolder() / std::string(tournament::fees::kStatementFile);
    if (auto written = tournament::fees::writeParticipantStatement(file, (*accounts)->tables(), participant);
        !written)
        return written;
    accounts->reset();
    if (show)
        REPORTDRUCK(owner, {reportFile}, true);
    return {};
}

bool VELMTURNIERWINDOW::REPORTDRUCK(QWidget* owner, const std::vector<std::string>& reportFiles, bool preview)
{
    return reports_.print(owner ? owner : this, reportFiles, preview);
}

void VELMTURNIERWINDOW::MAKEGELDREPORT(QWidget* owner, const std::string& reportFile)
{
    REPORTDRUCK(owner, {reportFile}, true);
}

}  // namespace velm::turnier
