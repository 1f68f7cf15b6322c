#pragma once
// A fee-capture host for the window tests that records what the commands ask of it: each
// statement made ("sheet <participant> [shown ]<report>"), each print ("print <report>[
// preview]") with what the progress dialog showed at that moment, the report of all sheets
// with the unscrambled bank code and the gathered balance. The statements are made by the
// account rule as VelmTurnier makes them; the list selection reads the catalogue of the
// data folder.

#include "data/data_host.h"
#include "platform/dbserver/dbserver.h"
#include "progress_recorder.h"
#include "support/list_host.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/account_statement.h"
#include "tournament/fees/event_accounts.h"
#include "tournament/fees/server_steps.h"
#include "tournament/fees/settlements.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velm::tournament::fees::test {

class RecordingHost : public FeeCaptureHost {
public:
    RecordingHost(std::filesystem::path data, std::filesystem::path reports, std::string_view event)
        : data_(data, std::string(event)), lists_(data), reports_(std::move(reports))
    {}
    const data::DataHost& dataHost() const override { return data_; }
    bool LVORERFASSUNG() const override { return false; }
    bool LNACHERFASSUNG() const override { return false; }
    bool LLATEENTRY() const override { return false; }
    std::string reportFolder() const override { return reports_.string(); }
    print::ReportHost* reportHost() override { return &lists_; }
    bool LDUNAPAKTIV() const override { return tournamentProgramRunning; }
    void WARTESEKUNDEN(double seconds) override
    {
        waits.push_back(seconds);
        shownWhileWaiting.push_back(velm::test::shownProgress());
    }

    rt::Decimal GETGEBUEHR(std::string_view code) override
    {
        auto found = fees.find(std::string(code));
        return found == fees.end() ? rt::Decimal() : found->second;
    }
    rt::Result<rt::Decimal> GETKONTODIREKT(std::string_view participant) override
    {
        auto accounts = EventAccounts::open(data_, competitionTableWait());
        if (!accounts)
            return accounts.failure();
        return GETABRECHNUNGSDATEN4((*accounts)->tables(), participant);
    }
    rt::Status DRUCKABRECHNUNGREITER(std::string_view participant, QWidget*, bool show,
                                     const std::string& reportFile) override
    {
        calls.push_back("sheet " + std::string(participant) + (show ? " shown " : " ") +
                        std::filesystem::path(reportFile).filename().string());
        if (onSheet)
            onSheet(participant);
        auto accounts = EventAccounts::open(data_, competitionTableWait());
        if (!accounts)
            return accounts.failure();
        return writeParticipantStatement(rt::scratchFolder() / std::string(kStatementFile),
                                         (*accounts)->tables(), participant);
    }
    bool REPORTDRUCK(QWidget*, const std::vector<std::string>& files, bool preview) override
    {
        for (const std::string& file : files)
            calls.push_back("print " + std::filesystem::path(file).filename().string() +
                            (preview ? " preview" : ""));
        shownAtPrint.push_back(velm::test::shownProgress());
        return true;
    }
    void MAKEGELDREPORT(QWidget*, const std::string& reportFile) override
    {
        calls.push_back("all " + std::filesystem::path(reportFile).filename().string());
        dbs::DbServer bank(dbs::OpenSpec{rt::scratchFolder() / std::string(kBankCopyFile), true, true});
        if (bank.isOpen() && bank.GOTOP())
            bankCode = text(bank, "VABLZ");
        if (auto balance = statementBalance(rt::scratchFolder() / std::string(kStatementFile)))
            gathered = *balance;
    }

    std::vector<std::string> calls;
    // Runs as each statement is made: another station acting while a run goes on.
    std::function<void(std::string_view participant)> onSheet;
    bool tournamentProgramRunning = false;
    std::vector<double> waits;  // the pauses asked for, none taken
    // What the progress dialog showed at each pause (empty: none was shown).
    std::vector<std::string> shownWhileWaiting;
    std::vector<std::string> shownAtPrint;
    std::map<std::string, rt::Decimal> fees;
    std::string bankCode;
    rt::Decimal gathered;

private:
    data::FixedDataHost data_;
    velm::test::ListHost lists_;
    std::filesystem::path reports_;
};

}  // namespace velm::tournament::fees::test
