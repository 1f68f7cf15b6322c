#pragma once
// The two-station set-up of the fee capture's sweeps: a data set with a payer, his split
// rows, a Kwet booking and booked fees, stations of their own on its tables, the tables'
// rows one line each, and the other station acting at a chosen moment of a save.
#include "tournament/aufteilungdlg.h"
#include "tournament/gelderfassung.h"
#include "tournament/nenndlg.h"

#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/settings.h"
#include "support/box_recorder.h"
#include "support/fault_plan.h"
#include "support/first_file_op.h"
#include "support/temp_folders.h"
#include "tournament/chosen_records.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/fees/server_steps.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace velm::tournament::sweep {

using velm::test::whenModal;

// A pre-capture data set, where a payer may be deleted.
constexpr std::string_view kSweepEvent = "SA00000001";

class SweepHost : public FeeCaptureHost {
public:
    explicit SweepHost(std::filesystem::path folder) : data_(std::move(folder), std::string(kSweepEvent)) {}
    const data::DataHost& dataHost() const override { return data_; }
    bool LVORERFASSUNG() const override { return false; }
    bool LNACHERFASSUNG() const override { return false; }
    bool LLATEENTRY() const override { return false; }
    std::string reportFolder() const override { return {}; }
    rt::Decimal NEUROFAKTOR() override { return rt::Decimal::fromInteger(2); }
    dbs::ListedRecord GEBARTGELD(QWidget*) override { return feeType; }

    // The fee type the host's chooser hands to the fee list.
    dbs::ListedRecord feeType;

private:
    data::FixedDataHost data_;
};

using Row = std::map<std::string, std::string>;

// Which rows a table holds, one line each: record number, deletion mark and the fields
// that a save of the fee capture writes.
using Dump = std::vector<std::string>;

class FeeSweep : public velm::test::IsolatedFolders {
protected:
    void SetUp() override
    {
        velm::test::guiApplication();
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        std::filesystem::create_directories(dataFolder());
        host = std::make_unique<SweepHost>(dataFolder());
    }

    std::filesystem::path path(std::string_view className) const
    {
        return *data::tournament::pathIn(*data::tournament::findTable(className), dataFolder(), kSweepEvent);
    }

    // A station's own server on the table.
    std::unique_ptr<dbs::DbServer> station(std::string_view className) const
    {
        return std::make_unique<dbs::DbServer>(dbs::OpenSpec{path(className), true, false});
    }

    static std::uint32_t add(dbs::DbServer& table, const Row& row)
    {
        EXPECT_TRUE(table.APPEND()) << table.STATUS();
        for (const auto& [field, value] : row) {
            const char type = table.fieldInfo(table.FIELDPOS(field)).type;
            EXPECT_TRUE(table.FIELDPUT(field, type == 'N' ? dbs::FieldValue(std::stod(value)) : dbs::FieldValue(value)))
                << field;
        }
        EXPECT_TRUE(table.COMMIT());
        const std::uint32_t record = table.RECNO();
        EXPECT_TRUE(table.UNLOCK());
        return record;
    }

    static void put(dbs::DbServer& table, std::uint32_t record, const Row& row)
    {
        ASSERT_TRUE(table.GOTO(record) && table.RLOCK(record)) << table.STATUS();
        for (const auto& [field, value] : row) {
            const char type = table.fieldInfo(table.FIELDPOS(field)).type;
            ASSERT_TRUE(table.FIELDPUT(field, type == 'N' ? dbs::FieldValue(std::stod(value)) : dbs::FieldValue(value)));
        }
        ASSERT_TRUE(table.COMMIT() && table.UNLOCK(record));
    }

    static void remove(dbs::DbServer& table, std::uint32_t record)
    {
        ASSERT_TRUE(table.GOTO(record) && table.RLOCK(record)) << table.STATUS();
        ASSERT_TRUE(table.DELETE() && table.COMMIT() && table.UNLOCK(record));
    }

    // The event's payments and booked fees, made anew:
    //   SCH 1  payer V000001 (cash 20, cheque 150), 2 and 3 its split rows 1111111 and
    //          2222222, 4 a Kwet booking of 3333333 whose IBAN the check refuses;
    //   NGB 1  the payer's own fee, 2 a fee of 1111111 through the split, 3 one on his own
    //          payment.
    void freshTables()
    {
        for (const char* className : {"SCHECK", "NENNGB"}) {
            std::filesystem::remove(path(className));
            if (const auto index = dbs::findFile(dbs::indexPathFor(path(className))))
                std::filesystem::remove(*index);
        }
        ASSERT_TRUE(fees::prepareFeeTables(dataFolder(), kSweepEvent).ok());
        auto payments = station("SCHECK");
        add(*payments, {{"RPNR", "V000001"}, {"ARPNR", "V000001"}, {"BUCHART", "N"}, {"BUCHART2", "R"},
                        {"BUKEY", "0001V000001"}, {"NAME", "Muster"}, {"BAR", "20"}, {"SCHECK", "150"},
                        {"SCHECKNUM", "4711"}, {"IBAN", "DE89370400440532013000"}});
        add(*payments, {{"RPNR", "1111111"}, {"ARPNR", "V000001"}, {"BUCHART", "R"}, {"BUCHART2", "R"},
                        {"BUKEY", "00021111111"}, {"NAME", "Reiter Eins"}, {"BAR", "12"}});
        add(*payments, {{"RPNR", "2222222"}, {"ARPNR", "V000001"}, {"BUCHART", "R"}, {"BUCHART2", "R"},
                        {"BUKEY", "00032222222"}, {"NAME", "Reiter Zwei"}, {"BAR", "8"}});
        add(*payments, {{"RPNR", "3333333"}, {"ARPNR", "3333333"}, {"BUCHART", "N"}, {"BUCHART2", "R"},
                        {"BUKEY", "I0003333333"}, {"DTAUS", "N"}, {"NAME", "Kwet"}, {"BAR", "30"},
                        {"IBAN", "DE88370400440532013000"}});
        auto bookedFees = station("NENNGB");
        for (const auto& [key, booking, name, amount] :
             {std::tuple{"V000001", "0001V000001", "Box", "60"}, std::tuple{"1111111", "00021111111", "Startgeld", "10"},
              std::tuple{"1111111", "00041111111", "Stallgeld", "5"}})
            add(*bookedFees, {{"RPNR", key}, {"BUKEY", booking}, {"GEBART", name}, {"GEBSCHL", "PB00"},
                              {"GEBIDENT", "0000000000000000001"}, {"RESDAT3", "L"}, {"ANZAHL", "1"}, {"GEBDM", amount}});
    }

    Dump dump(std::string_view className) const
    {
        static const std::map<std::string_view, std::vector<std::string_view>> kFields{
            {"SCHECK", {"RPNR", "ARPNR", "BUKEY", "NAME", "BAR", "SCHECK", "SCHECKEU"}},
            {"NENNGB", {"RPNR", "BUKEY", "GEBART", "GEBDM", "ANZAHL"}}};
        dbs::DbServer table(dbs::OpenSpec{path(className), true, true});
        Dump rows;
        for (std::uint32_t record = 1; record <= table.LASTREC(); ++record) {
            table.GOTO(record);
            std::string line = std::to_string(record) + (table.deleted() ? "*" : " ");
            for (std::string_view field : kFields.at(className)) {
                const char type = table.fieldInfo(table.FIELDPOS(field)).type;
                line += " " + (type == 'N' ? dbs::getDecimal(table, field)->rescaled(2).toString() : fees::text(table, field));
            }
            rows.push_back(line);
        }
        return rows;
    }

    // What the tables hold just before the save: the other station's doings are in it.
    void beforeSave()
    {
        before = {dump("SCHECK"), dump("NENNGB")};
        boxes.boxes.clear();
    }

    std::string said() const { return boxes.captionsAndTexts(); }

    // The payment dialog on the stored payment `record`.
    std::unique_ptr<NENNDLG> changePayment(std::uint32_t record)
    {
        auto dialog = std::make_unique<NENNDLG>(nullptr, *host, false);
        dialog->NRECNO = record;
        dialog->READDATA();
        return dialog;
    }

    // Whether the payment `record` is still locked by the dialog that changes it: another
    // station cannot lock it.
    bool heldByItsDialog(std::uint32_t record) const { return !station("SCHECK")->RLOCK(record); }

    // V000001's payment changed to the key 4444444 and saved while the `write`-th write to the
    // payments table is refused (1: the payment's own, 2 and 3: its split rows'); the payment
    // stays locked for its dialog.
    void changeKeyWithWriteRefused(int write)
    {
        auto dialog = changePayment(1);
        dialog->setControlText("RPNR", "4444444");
        beforeSave();
        velm::test::FaultPlan plan;
        plan.failWriteNumber("SCH.DBF", write);
        {
            rt::ScopedFaultInjector faults(plan);
            dialog->SPEICHERN();
        }
        EXPECT_TRUE(plan.failed());
        EXPECT_TRUE(heldByItsDialog(1));
    }

    // "Löschen" of the payer V000001 in the fee-capture window, with `meanwhile` done by
    // another station while the questions are open.
    void deletePayerWhile(const std::function<void()>& meanwhile)
    {
        GELDERFASSUNG window(*host);
        ASSERT_TRUE(window.OSRV()->GOTO(1));
        onQuestion = [&] {
            meanwhile();
            beforeSave();
        };
        window.NENNERDELETE();
    }

    // Another station saves a new payer without a key ("Neu", cash 5).
    void newPayerElsewhere()
    {
        NENNDLG other(nullptr, *host, false);
        other.READDATANEU();
        other.setControlText("NAME", "Neu");
        other.setControlText("BAR", "5");
        other.SPEICHERN();
        EXPECT_TRUE(other.LCLOSE);
    }

    // The split dialog of V000001 on its row `record`, taken for a change.
    std::unique_ptr<AUFTEILUNGDLG> splitOf(dbs::DbServer& payer)
    {
        payer.GOTO(1);
        auto dialog = std::make_unique<AUFTEILUNGDLG>(nullptr, *host, payer);
        dialog->SETDATAAUFTEILUNG();
        return dialog;
    }

    std::unique_ptr<SweepHost> host;
    velm::test::BoxRecorder boxes{[this](const gui::MessageBoxRequest& request) {
        if (onQuestion && request.buttons == gui::MsgButtons::YesNo)
            std::exchange(onQuestion, {})();
        if (answerQuestion && request.buttons == gui::MsgButtons::YesNo)
            return answerQuestion(request.text);
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    }};
    // Runs once, while the next question is open (another station acting meanwhile).
    std::function<void()> onQuestion;
    // The answer to each question by its text, while set; else every question is answered yes.
    std::function<gui::MsgAnswer(const std::string& question)> answerQuestion;
    std::pair<Dump, Dump> before;
};

// Another station acting at one moment of a save.
using OnFirst = velm::test::OnFirstOp;

}  // namespace velm::tournament::sweep
