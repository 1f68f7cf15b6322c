// The club, judge and participant archives while another station changes their tables: a
// command on the person or club the grid shows acts on that record or says it is gone, never on
// another one. Their grids keep the table open, so no pack can renumber the records under them;
// the participant archive hands its choice to the participant dialog after it has let the table
// go, and the dialog finds the person again by its identifier.

#include "persons/club_archive.h"
#include "persons/judge_archive.h"
#include "persons/participant_archive.h"
#include "persons/participant_dialog.h"

#include "data/prstamm.h"
#include "persons_fixture.h"
#include "platform/dbserver/table_files.h"
#include "support/dialog_closer.h"
#include "toolkit/message_boxes.h"

#include <functional>
#include <memory>

namespace velm::test {
namespace {

struct ArchiveRow {
    const char* name;
    const char* table;
    std::string_view goneText;
    // Adds two records to the archive's table.
    std::function<void(PersonsTest& test)> fill;
    // Opens the archive; its grid's table is `server`.
    std::function<std::unique_ptr<gui::ResourceDialog>(const data::DataHost& host, dbs::DbServer*& server)> open;
    std::vector<const char*> commands;  // methods that act on the grid's current record
};

class ArchiveEntries : public PersonsTest, public ::testing::WithParamInterface<ArchiveRow> {
public:
    using PersonsTest::add;
};

void PrintTo(const ArchiveRow& row, std::ostream* out)
{
    *out << row.name;
}

const ArchiveRow kArchives[] = {
    {"Vereinsarchiv", "VEREIN.DBF", persons::kClubGoneText,
     [](PersonsTest& t) {
         auto& test = static_cast<ArchiveEntries&>(t);
         test.add<data::VE>({{"VNAME", "RV Aachen"}, {"VSCHL", "123451001"}, {"VSUCHNAME", "RV AACHEN"}});
         test.add<data::VE>({{"VNAME", "RV Bonn"}, {"VSCHL", "123451002"}, {"VSUCHNAME", "RV BONN"}});
     },
     [](const data::DataHost& host, dbs::DbServer*& server) -> std::unique_ptr<gui::ResourceDialog> {
         auto archive = std::make_unique<persons::ARCHIVVEREIN>(nullptr, host);
         archive->SHOWAUSWAHL();
         server = archive->ODB;
         return archive;
     },
     {"AUSWAHL", "BEARBEITEN", "ENTFERNEN"}},
    {"Richterarchiv", "RICHTER.DBF", persons::kJudgeGoneText,
     [](PersonsTest& t) {
         auto& test = static_cast<ArchiveEntries&>(t);
         test.add<data::RICHTERDB>({{"NNAME", "Abel"}, {"NAME", "Anna Abel"}, {"PNR", "1000001"}, {"SUCHNAME", "ABEL"}});
         test.add<data::RICHTERDB>({{"NNAME", "Brand"}, {"NAME", "Bea Brand"}, {"PNR", "1000002"}, {"SUCHNAME", "BRAND"}});
     },
     [](const data::DataHost& host, dbs::DbServer*& server) -> std::unique_ptr<gui::ResourceDialog> {
         auto archive = std::make_unique<persons::ARCHIVRICHTER>(nullptr, host);
         archive->SHOWAUSWAHL();
         server = archive->ODB;
         return archive;
     },
     {"AUSWAHL", "BEARBEITEN", "ENTFERNEN"}},
    {"Teilnehmerarchiv", "QMARCHIV.DBF", persons::kArchivePersonGoneText,
     [](PersonsTest& t) {
         auto& test = static_cast<ArchiveEntries&>(t);
         test.add<data::TARCHIV>({{"ID", "2025010100000000001"}, {"NNAME", "Abel"}, {"SUCHNAME", "ABEL"}});
         test.add<data::TARCHIV>({{"ID", "2025010100000000002"}, {"NNAME", "Brand"}, {"SUCHNAME", "BRAND"}});
     },
     [](const data::DataHost& host, dbs::DbServer*& server) -> std::unique_ptr<gui::ResourceDialog> {
         auto archive = std::make_unique<persons::AARCHIV>(nullptr, host);
         archive->SETUP();
         server = archive->ODB;
         return archive;
     },
     {"AUSWAHL", "DELETE"}},
};

// The second record is current in the grid when another station deletes it: every command says
// it is gone and shows the table anew; nothing is chosen, edited or deleted. No pack can come
// between: the open grid keeps every station's exclusive use out.
TEST_P(ArchiveEntries, ARecordDeletedElsewhereIsSaidGoneByEveryCommand)
{
    const ArchiveRow& row = GetParam();
    const auto table = dataFolder() / row.table;
    row.fill(*this);
    for (const char* command : row.commands) {
        dbs::DbServer* server = nullptr;
        auto archive = row.open(host, server);
        ASSERT_NE(server, nullptr);
        EXPECT_TRUE(dbs::packTable(table).is(rt::ErrorKind::InUse)) << command;
        server->GOTO(2);
        {
            dbs::DbServer elsewhere(dbs::OpenSpec{table});
            ASSERT_TRUE(elsewhere.GOTO(2) && elsewhere.RLOCK());
            EXPECT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
        }
        boxes.boxes.clear();
        DialogCloser dialogs;
        ASSERT_TRUE(archive->callMethod(command));
        EXPECT_EQ(dialogs.opened, 0) << command;
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{std::string(row.goneText) + "\r\n" +
                                                        std::string(toolkit::kListShownAnewText)}))
            << command;
        EXPECT_EQ(archive->dialogResult(), 0) << command;
        auto* grid = archive->findChild<gui::DataGrid*>();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->model()->rowCount(), 1) << command << ": the grid shows the table anew";
        {
            dbs::DbServer elsewhere(dbs::OpenSpec{table});
            ASSERT_TRUE(elsewhere.GOTO(1));
            EXPECT_FALSE(elsewhere.deleted()) << command << ": the other record stays";
            ASSERT_TRUE(elsewhere.GOTO(2) && elsewhere.RLOCKTORECALL());
            EXPECT_TRUE(elsewhere.RECALL() && elsewhere.COMMIT() && elsewhere.UNLOCK());  // for the next command
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryArchive, ArchiveEntries, ::testing::ValuesIn(kArchives),
                         [](const auto& info) { return std::string(info.param.name); });

// The participant dialog takes the person chosen in the archive after the archive has let its
// table go; another station's reorganisation in between renumbers the persons (it packs away
// one deleted before): the dialog still takes the person chosen, found by its identifier.
TEST_F(PersonsTest, ThePersonChosenInTheArchiveIsTakenAfterAPackElsewhere)
{
    add<data::PRSTAMM>({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000042"}});
    add<data::TARCHIV>({{"ID", "2025010100000000001"}, {"NNAME", "Abel"}, {"SUCHNAME", "ABEL"}});
    add<data::TARCHIV>({{"ID", "2025010100000000002"}, {"NNAME", "Brand"}, {"SUCHNAME", "BRAND"}});
    add<data::TARCHIV>({{"ID", "2025010100000000003"}, {"NNAME", "Conrad"}, {"SUCHNAME", "CONRAD"}});
    const auto table = dataFolder() / "QMARCHIV.DBF";
    dbs::ListedRecord chosen;
    {
        persons::AARCHIV archive(nullptr, host);
        archive.SETUP();
        archive.ODB->GOTO(2);
        archive.AUSWAHL();
        chosen = archive.chosen();
    }
    EXPECT_EQ(chosen.record, 2u);
    {
        dbs::DbServer elsewhere(dbs::OpenSpec{table});
        ASSERT_TRUE(elsewhere.GOTO(1) && elsewhere.RLOCK());
        EXPECT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
    }
    ASSERT_TRUE(dbs::packTable(table));
    persons::VAREITER dialog(nullptr, host);
    dialog.CPRNUMMER = "001";
    dialog.CID = "0000000042";
    dialog.SETUP(0);
    dialog.READARCHIV(chosen);
    EXPECT_EQ(dialog.CTID, "2025010100000000002");
    EXPECT_EQ(dialog.controlText("NNAME"), "Brand");
}

}  // namespace
}  // namespace velm::test
