/*
 * Gives each test four empty tables of one event on disk, each with a server open on it. SetUp
 * creates the data folder, then takes each class name to its declaration, to a file, to a server.
 * Tests fill the tables through add() and hand the servers to the code under test, singly or
 * bundled by accountTables(). A derived fixture calls this SetUp first and this TearDown last.
 */
#pragma once
// The fee capture's tables of one event in a test's own data folder, created from their
// declarations, with helpers that add rows by field name.

#include "data/tournament/table_creation.h"
#include "data/tournament/tournament_table.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/settings.h"
#include "support/temp_folders.h"
#include "tournament/fees/account.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace velm::tournament::fees::test {

using Row = std::map<std::string, std::string>;

inline constexpr std::string_view kEvent = "S000000001";

class FeeTables : public velm::test::IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        rt::settings().deletedHidden = true;
        std::filesystem::create_directories(dataFolder());
        catalogue = open("GST");
        competitions = open("PR");
        bookedFees = open("NENNGB");
        payments = open("SCHECK");
    }

    void TearDown() override
    {
        // These servers go before the base class tears down, so none of them still holds a table
        // file by then.
        catalogue.reset();
        competitions.reset();
        bookedFees.reset();
        payments.reset();
        IsolatedFolders::TearDown();
    }

    std::unique_ptr<dbs::DbServer> open(std::string_view className)
    {
        const auto* table = data::tournament::findTable(className);
        EXPECT_NE(table, nullptr) << className;
        auto created = data::tournament::createFromLayout(*table, dataFolder(), kEvent);
        EXPECT_TRUE(created.ok()) << created.error();
        auto path = data::tournament::pathIn(*table, dataFolder(), kEvent);
        auto server = std::make_unique<dbs::DbServer>(dbs::OpenSpec{*path, true, false});
        EXPECT_TRUE(server->isOpen()) << server->STATUS();
        return server;
    }

    // A second server on the same table, as another station would hold it.
    std::unique_ptr<dbs::DbServer> another(const dbs::DbServer& server)
    {
        return std::make_unique<dbs::DbServer>(dbs::OpenSpec{server.filePath(), true, false});
    }

    // Fields the row does not name stay as APPEND leaves them; the record's number is returned.
    static std::uint32_t add(dbs::DbServer& table, const Row& row)
    {
        EXPECT_TRUE(table.APPEND()) << table.STATUS();
        for (const auto& [field, value] : row) {
            const int position = table.FIELDPOS(field);
            EXPECT_NE(position, 0) << field;
            // The declared type picks the conversion: "20" enters an 'N' field as a number, an 'L'
            // field is true for "T" alone, and other types take the string unchanged.
            const char type = table.fieldInfo(position).type;
            EXPECT_TRUE(type == 'N'   ? table.FIELDPUT(field, dbs::FieldValue(std::stod(value)))
                        : type == 'L' ? table.FIELDPUT(field, dbs::FieldValue(value == "T"))
                                      : table.FIELDPUT(field, dbs::FieldValue(value)))
                << field;
        }
        EXPECT_TRUE(table.COMMIT());
        const std::uint32_t record = table.RECNO();
        EXPECT_TRUE(table.UNLOCK());
        return record;
    }

    AccountTables accountTables()
    {
        // Uses the servers held at this moment, so a test that reopens a table must call this
        // again.
        return AccountTables{*catalogue, *competitions, *bookedFees, *payments,
                             *data::tournament::competitionEventKey(kEvent)};
    }

    std::unique_ptr<dbs::DbServer> catalogue;
    std::unique_ptr<dbs::DbServer> competitions;
    std::unique_ptr<dbs::DbServer> bookedFees;
    std::unique_ptr<dbs::DbServer> payments;
};

}  // namespace velm::tournament::fees::test
