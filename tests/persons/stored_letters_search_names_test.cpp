// A name another program stored in a code-page-850 table with a letter Windows-1252 lacks (the
// dotless i of "Yıldız", byte 0xD5) is saved by the participant, judge and club forms with
// the search name of its plain letters, and the archive's search finds it by the name typed
// in plain letters. The name itself stays as the table holds it.

#include "data/natfei.h"
#include "data/prstamm.h"
#include "persons/club_archive.h"
#include "persons/judge_archive.h"
#include "persons/judge_dialog.h"
#include "persons/participant_archive.h"
#include "persons/participant_dialog.h"
#include "persons_fixture.h"
#include "toolkit/result_list.h"

#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = "Y#ld#z";
constexpr std::string_view kHeld = "Y\xD5ld\xD5z";  // "Yıldız" in code page 850

class StoredLettersSearchNames;

struct FormCase {
    const char* form;
    // Stores the person with the marker in place of "Yıldız"; returns the table file and the
    // record.
    std::function<std::pair<fs::path, std::uint32_t>(StoredLettersSearchNames& t)> store;
    // Opens the form on the record and saves it; returns the table file and the record that
    // holds the search name afterwards.
    std::function<std::pair<fs::path, std::uint32_t>(StoredLettersSearchNames& t, std::uint32_t record)> save;
    // The search name the record holds.
    std::function<std::string(StoredLettersSearchNames& t, std::uint32_t record)> searchName;
    const char* expected;
    // Searches the archive window for the typed term; returns the record it stands on.
    std::function<std::uint32_t(StoredLettersSearchNames& t, std::string_view typed)> search;
    const char* typed;
};

void PrintTo(const FormCase& c, std::ostream* out)
{
    *out << c.form;
}

std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoredLettersSearchNames : public PersonsTest, public ::testing::WithParamInterface<FormCase> {
public:
    template <class Server>
    std::uint32_t addRow(const Fields& fields)
    {
        return add<Server>(fields);
    }
    template <class Server>
    std::string readRow(std::uint32_t record, std::string_view field)
    {
        return read<Server>(record, field);
    }
    template <class Server>
    fs::path tableOf() const
    {
        const Server server(host);
        return server.filePath();
    }
    const data::FixedDataHost& tables() const { return host; }

    // Writes the bytes another program stored for "Yıldız" over each marker in the table file.
    static void storeAsAnotherProgram(const fs::path& table)
    {
        std::string raw = fileBytes(table);
        std::size_t replaced = 0;
        for (std::size_t at = raw.find(kMarker); at != std::string::npos; at = raw.find(kMarker, at), ++replaced)
            raw.replace(at, kMarker.size(), kHeld);
        ASSERT_GT(replaced, 0u) << table;
        std::ofstream(table, std::ios::binary | std::ios::trunc) << raw;
    }
};

const FormCase kCases[] = {
    {"participant",
     [](StoredLettersSearchNames& t) {
         t.addRow<data::PRSTAMM>({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000042"}});
         const std::uint32_t record = t.addRow<data::APR>({{"PRNUM", "001"},
                                                           {"VNAME", "Ali"},
                                                           {"NNAME", std::string(kMarker)},
                                                           {"PLZ", "1"},
                                                           {"ORT", "X"},
                                                           {"VEREIN", "Keine Vereinsmitgliedschaft"}});
         return std::pair{t.tableOf<data::APR>(), record};
     },
     [](StoredLettersSearchNames& t, std::uint32_t record) {
         persons::VAREITER dialog(nullptr, t.tables());
         dialog.CPRNUMMER = "001";
         dialog.CID = "0000000042";
         dialog.SETUP(record);
         dialog.SPEICHERN();
         EXPECT_GT(dialog.dialogResult(), 0);
         return std::pair{t.tableOf<data::TARCHIV>(), std::uint32_t{1}};
     },
     [](StoredLettersSearchNames& t, std::uint32_t record) { return t.readRow<data::TARCHIV>(record, "SUCHNAME"); },
     "YILDIZALI",
     [](StoredLettersSearchNames& t, std::string_view typed) {
         persons::AARCHIV archive(nullptr, t.tables());
         archive.SETUP();
         archive.SEARCHTERM(typed);
         return archive.ODB->RECNO();
     },
     "Yildiz Ali"},
    {"judge",
     [](StoredLettersSearchNames& t) {
         static const dbs::TableLayout nations{"NF.DBF", {{"NAT_CODE", 'C', 3, 0}, {"NAT_TXT", 'C', 30, 0}}, {}};
         EXPECT_TRUE(dbs::ensureTable(t.tables().CDATAPATH() / "NF.DBF", nations));
         t.addRow<data::NATFEI>({{"NAT_CODE", "GER"}, {"NAT_TXT", "Deutschland"}});
         const std::uint32_t record = t.addRow<data::RICHTERDB>({{"PNR", "0000007"},
                                                                 {"NAME", "Ali " + std::string(kMarker)},
                                                                 {"NNAME", std::string(kMarker)},
                                                                 {"VNAME", "Ali"},
                                                                 {"NF", "GER"}});
         return std::pair{t.tableOf<data::RICHTERDB>(), record};
     },
     [](StoredLettersSearchNames& t, std::uint32_t record) {
         data::RICHTERDB archive(t.tables());
         archive.GOTO(record);
         persons::RICHTERDATEN dialog(nullptr, t.tables());
         EXPECT_TRUE(dialog.SETDATA(false, archive));
         dialog.SPEICHERN();
         EXPECT_EQ(dialog.dialogResult(), 1);
         return std::pair{t.tableOf<data::RICHTERDB>(), record};
     },
     [](StoredLettersSearchNames& t, std::uint32_t record) { return t.readRow<data::RICHTERDB>(record, "SUCHNAME"); },
     "YILDIZ",
     [](StoredLettersSearchNames& t, std::string_view typed) {
         persons::ARCHIVRICHTER archive(nullptr, t.tables());
         archive.SEARCHTERM(typed);
         return archive.ODB->RECNO();
     },
     "yildiz"},
    {"club",
     [](StoredLettersSearchNames& t) {
         const std::uint32_t record = t.addRow<data::VE>(
             {{"VNAME", "RV " + std::string(kMarker)}, {"VSCHL", "123451001"}, {"VSUCHNAME", "RV"}});
         return std::pair{t.tableOf<data::VE>(), record};
     },
     [](StoredLettersSearchNames& t, std::uint32_t record) {
         persons::VEREINEDIT edit(nullptr, t.tables());
         edit.READDATA(record);
         edit.SPEICHERN();
         EXPECT_EQ(edit.dialogResult(), 1);
         return std::pair{t.tableOf<data::VE>(), record};
     },
     [](StoredLettersSearchNames& t, std::uint32_t record) { return t.readRow<data::VE>(record, "VSUCHNAME"); },
     "RV YILDIZ",
     [](StoredLettersSearchNames& t, std::string_view typed) {
         persons::ARCHIVVEREIN archive(nullptr, t.tables());
         // The search lists its hits; the first is taken.
         whenModal([](QWidget* modal) {
             auto* list = qobject_cast<toolkit::LVDIALOGWINDOW*>(modal);
             ASSERT_NE(list, nullptr);
             list->OLISTVIEW->setCurrentItem(list->OLISTVIEW->topLevelItem(0));
             list->SETITIMANDCLOSE();
         });
         archive.SEARCHTERM(typed);
         return archive.ODB->RECNO();
     },
     "Yildiz"},
};

TEST_P(StoredLettersSearchNames, TheSavedSearchNameHasThePlainLettersAndTheSearchFindsThem)
{
    const FormCase& c = GetParam();
    const auto [storedTable, stored] = c.store(*this);
    storeAsAnotherProgram(storedTable);
    boxes.boxes.clear();
    const auto [savedTable, saved] = c.save(*this, stored);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    EXPECT_EQ(c.searchName(*this, saved), c.expected);
    // The name keeps the bytes the table held.
    EXPECT_NE(fileBytes(savedTable).find(kHeld), std::string::npos);
    EXPECT_EQ(c.search(*this, c.typed), saved);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
}

INSTANTIATE_TEST_SUITE_P(Forms, StoredLettersSearchNames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.form); });

}  // namespace
}  // namespace velm::test
