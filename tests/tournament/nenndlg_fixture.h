#pragma once
// The payment dialog's tests: a data folder with the event's fee tables, a host that
// records what the dialog asks of it, and the rider and bank rows the look-ups find.

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/decimal_field.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/settings.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"
#include "support/focus_waits.h"
#include "tournament/fee_capture_host.h"
#include "tournament/fees/banks.h"
#include "tournament/fees/fee_table_preparation.h"
#include "tournament/fees/server_steps.h"
#include "tournament/nenndlg.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>
#include <initializer_list>
#include <utility>

namespace velm::tournament::test_support {

inline constexpr std::string_view kEvent = "S000000001";
// An event whose number has the value 0: a pre-capture data set, where the caption shows
// the balance.
inline constexpr std::string_view kPreCaptureEvent = "SA00000001";

class PaymentHost : public FeeCaptureHost {
public:
    explicit PaymentHost(std::filesystem::path folder) : data(std::move(folder), std::string(kEvent)) {}
    const data::DataHost& dataHost() const override { return data; }
    bool LVORERFASSUNG() const override { return false; }
    bool LNACHERFASSUNG() const override { return false; }
    bool LLATEENTRY() const override { return false; }
    std::string reportFolder() const override { return {}; }
    rt::Decimal NEUROFAKTOR() override { return factor; }
    dbs::ListedRecord PARCHIVREITER(QWidget*) override
    {
        calls.emplace_back("PARCHIVREITER");
        return archiveChoice;
    }
    EventRiderChoice GELDREITERAUSWAHL(QWidget*) override
    {
        calls.emplace_back("GELDREITERAUSWAHL");
        return eventChoice;
    }
    void LOADHELP(QWidget*, std::string_view helpFile) override
    {
        calls.push_back("LOADHELP " + std::string(helpFile));
    }
    // Documents "open" when they exist, without the pause before the start.
    data::DocumentOpenHooks documentOpening() const override
    {
        data::DocumentOpenHooks hooks;
        hooks.shellOpen = [this](const std::filesystem::path& document) {
            opened.push_back(document);
            return std::filesystem::exists(document);
        };
        hooks.waitSeconds = 0;
        return hooks;
    }

    rt::Decimal factor = rt::Decimal::fromInteger(2);
    dbs::ListedRecord archiveChoice;
    EventRiderChoice eventChoice;
    std::vector<std::string> calls;
    mutable std::vector<std::filesystem::path> opened;
    data::FixedDataHost data;
};

using Fields = std::initializer_list<std::pair<const char*, const char*>>;

class PaymentDialog : public test::IsolatedFolders {
protected:
    void SetUp() override
    {
        test::guiApplication();
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        std::filesystem::create_directories(dataFolder());
        host.data.setProgramFolder(programFolder());
        useEvent(kEvent);
    }
    void TearDown() override
    {
        payments.reset();
        IsolatedFolders::TearDown();
    }

    // The event the host names; its fee tables are made and its payments opened.
    void useEvent(std::string_view event)
    {
        payments.reset();
        host.data.setEventNumber(std::string(event));
        ASSERT_TRUE(fees::prepareFeeTables(dataFolder(), event).ok());
        payments = std::make_unique<dbs::DbServer>(dbs::OpenSpec{tablePath(), true, false});
    }

    std::filesystem::path tablePath(const char* className = "SCHECK") const
    {
        return *data::tournament::pathIn(*data::tournament::findTable(className), dataFolder(),
                                         host.data.CVANUMMER());
    }

    std::uint32_t addPayment(const char* key, const char* payer, const char* kind)
    {
        EXPECT_TRUE(payments->APPEND());
        EXPECT_TRUE(payments->FIELDPUT("RPNR", dbs::FieldValue(std::string(key))));
        EXPECT_TRUE(payments->FIELDPUT("ARPNR", dbs::FieldValue(std::string(payer))));
        EXPECT_TRUE(payments->FIELDPUT("BUCHART", dbs::FieldValue(std::string(kind))));
        EXPECT_TRUE(payments->FIELDPUT("BUCHART2", dbs::FieldValue(std::string("R"))));
        EXPECT_TRUE(payments->FIELDPUT("BUKEY", dbs::FieldValue(std::string("0003") + key)));
        EXPECT_TRUE(payments->FIELDPUT("NAME", dbs::FieldValue(std::string("Muster"))));
        EXPECT_TRUE(dbs::putDecimal(*payments, "SCHECKEU", *rt::Decimal::parse("12.5")).ok());
        EXPECT_TRUE(payments->COMMIT());
        const std::uint32_t record = payments->RECNO();
        EXPECT_TRUE(payments->UNLOCK());
        return record;
    }

    std::string field(std::uint32_t record, std::string_view name)
    {
        payments->GOTO(record);
        return fees::text(*payments, name);
    }

    // A table of the data folder created from its layout (when missing) with rows of text
    // fields; returns the record number of the last row.
    std::uint32_t addRows(const char* className, std::initializer_list<Fields> rows)
    {
        const auto* table = data::tournament::findTable(className);
        if (!std::filesystem::exists(tablePath(className))) {
            EXPECT_TRUE(data::tournament::createFromLayout(*table, dataFolder(), host.data.CVANUMMER()).ok());
        }
        dbs::DbServer server(dbs::OpenSpec{tablePath(className), true, false});
        for (const Fields& row : rows) {
            EXPECT_TRUE(server.APPEND());
            for (const auto& [name, value] : row)
                EXPECT_TRUE(server.FIELDPUT(name, dbs::FieldValue(std::string(value))));
            EXPECT_TRUE(server.COMMIT());
            EXPECT_TRUE(server.UNLOCK());
        }
        return server.RECNO();
    }

    void addBanks(std::initializer_list<std::pair<const char*, const char*>> banks)
    {
        const auto* table = data::tournament::findTable("BANKEN");
        if (!std::filesystem::exists(tablePath("BANKEN"))) {
            ASSERT_TRUE(data::tournament::createFromLayout(*table, dataFolder(), host.data.CVANUMMER()).ok());
        }
        dbs::DbServer server(dbs::OpenSpec{tablePath("BANKEN"), true, false});
        for (const auto& [code, name] : banks)
            ASSERT_TRUE(fees::addBank(server, code, name, std::string(name) + "stadt").ok());
    }

    void type(NENNDLG& dialog, std::string_view name, std::string_view text)
    {
        dialog.setControlText(name, text);
    }

    // The dialog shown and active, as the user sees it.
    static void show(NENNDLG& dialog)
    {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(test::becomesActive(&dialog));
    }

    // Typing into a field of a shown dialog, one key at a time.
    static void typeKeys(NENNDLG& dialog, std::string_view name, const char* keys)
    {
        QWidget* field = dialog.control(name);
        field->setFocus(Qt::OtherFocusReason);
        gui::processPendingEvents();
        QTest::keyClicks(field, QString::fromLatin1(keys));
    }

    // Keys as the keyboard sends them: each to the control that has the focus when it
    // comes ("\t" is Tab, "\r" Enter, "\b" Backspace).
    static void typeAtFocus(NENNDLG& dialog, std::string_view keys)
    {
        for (const char key : keys) {
            QWidget* target = dialog.focusWidget();
            ASSERT_NE(target, nullptr);
            if (key == '\t')
                QTest::keyClick(target, Qt::Key_Tab);
            else if (key == '\r')
                QTest::keyClick(target, Qt::Key_Return);
            else if (key == '\b')
                QTest::keyClick(target, Qt::Key_Backspace);
            else
                QTest::keyClick(target, key);
        }
        gui::processPendingEvents();
    }

    // Moves the focus to another field, as Tab or a click would.
    static void leaveTo(NENNDLG& dialog, std::string_view name)
    {
        dialog.control(name)->setFocus(Qt::TabFocusReason);
        gui::processPendingEvents();
    }

    PaymentHost host{dataFolder()};
    std::unique_ptr<dbs::DbServer> payments;
    test::BoxRecorder boxes;
};

}  // namespace velm::tournament::test_support
