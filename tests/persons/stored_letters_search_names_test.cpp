// A name another program stored with letters Windows-1252 lacks is saved by the participant,
// judge and club forms with the search name of its plain letters, and the archive's search
// finds it by the name typed in plain letters. The name itself stays as the table holds it.
// The letters are those of a code-page-850 table (the dotless i of "Yıldız", byte 0xD5) and
// those of a table marked with code page 852 ("Łódź"), which takes ASCII only: its search
// name is saved although only another field was changed.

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
#include <tuple>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

// A name as another program stored it: the text the fixture writes in its place, the bytes
// then written over it, the mark put into the tables' headers (none: the table's own, 850).
struct StoredName {
    const char* page;
    std::string_view marker;
    std::string_view held;
    unsigned char mark;
    const char* searchName;
    const char* typed;
};

const StoredName kStoredNames[] = {
    {"Cp850", "Y#ld#z", "Y\xD5ld\xD5z", 0, "YILDIZ", "Yildiz"},  // "Yıldız"
    {"Cp852", "L#d#", "\x9D\xA2\x64\xAB", 0x64, "LODZ", "Lodz"},  // "Łódź"
};

class StoredLettersSearchNames;

struct FormCase {
    const char* form;
    // Stores the person with the marker in place of the name; returns the table file and the
    // record.
    std::function<std::pair<fs::path, std::uint32_t>(StoredLettersSearchNames& t)> store;
    // The tables the form reads and writes the name in: they all carry the stored name's mark.
    std::function<std::vector<fs::path>(StoredLettersSearchNames& t)> tables;
    // Opens the form on the record and saves it; returns the table file and the record that
    // holds the search name afterwards.
    std::function<std::pair<fs::path, std::uint32_t>(StoredLettersSearchNames& t, std::uint32_t record)> save;
    // The search name the record holds.
    std::function<std::string(StoredLettersSearchNames& t, std::uint32_t record)> searchName;
    const char* expected;  // "@" stands for the name's search name
    // Searches the archive window for the typed term; returns the record it stands on.
    std::function<std::uint32_t(StoredLettersSearchNames& t, std::string_view typed)> search;
    const char* typed;  // "@" stands for the name typed in plain letters
};

void PrintTo(const FormCase& c, std::ostream* out)
{
    *out << c.form;
}

void PrintTo(const StoredName& name, std::ostream* out)
{
    *out << name.page;
}

std::string withName(std::string_view pattern, std::string_view name)
{
    std::string text(pattern);
    text.replace(text.find('@'), 1, name);
    return text;
}

std::string fileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoredLettersSearchNames : public PersonsTest,
                                 public ::testing::WithParamInterface<std::tuple<FormCase, StoredName>> {
public:
    const StoredName& name() const { return std::get<1>(GetParam()); }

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

    // Writes the bytes another program stored for the name over each marker in the table file.
    void storeAsAnotherProgram(const fs::path& table) const
    {
        std::string raw = fileBytes(table);
        std::size_t replaced = 0;
        for (std::size_t at = raw.find(name().marker); at != std::string::npos;
             at = raw.find(name().marker, at), ++replaced)
            raw.replace(at, name().marker.size(), name().held);
        ASSERT_GT(replaced, 0u) << table;
        std::ofstream(table, std::ios::binary | std::ios::trunc) << raw;
    }

    // Puts the stored name's code-page mark into the table's header (byte 29).
    void markAsAnotherProgram(const fs::path& table) const
    {
        if (name().mark == 0)
            return;
        std::string raw = fileBytes(table);
        ASSERT_GT(raw.size(), 29u) << table;
        raw[29] = static_cast<char>(name().mark);
        std::ofstream(table, std::ios::binary | std::ios::trunc) << raw;
    }
};

const FormCase kCases[] = {
    {"participant",
     [](StoredLettersSearchNames& t) {
         t.addRow<data::PRSTAMM>({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000042"}});
         t.addRow<data::VE>({{"VNAME", "RV Muster"}, {"VSCHL", "123451001"}, {"VSUCHNAME", "RV MUSTER"}});
         const std::uint32_t record = t.addRow<data::APR>({{"PRNUM", "001"},
                                                           {"VNAME", "Ali"},
                                                           {"NNAME", std::string(t.name().marker)},
                                                           {"PLZ", "1"},
                                                           {"ORT", "X"},
                                                           {"VEREIN", "RV Muster"},
                                                           {"VNUMMER", "123451001"}});
         return std::pair{t.tableOf<data::APR>(), record};
     },
     [](StoredLettersSearchNames& t) {
         return std::vector<fs::path>{t.tableOf<data::APR>(), t.tableOf<data::TARCHIV>()};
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
     "@ALI",
     [](StoredLettersSearchNames& t, std::string_view typed) {
         persons::AARCHIV archive(nullptr, t.tables());
         archive.SETUP();
         archive.SEARCHTERM(typed);
         return archive.ODB->RECNO();
     },
     "@ Ali"},
    {"judge",
     [](StoredLettersSearchNames& t) {
         static const dbs::TableLayout nations{"NF.DBF", {{"NAT_CODE", 'C', 3, 0}, {"NAT_TXT", 'C', 30, 0}}, {}};
         EXPECT_TRUE(dbs::ensureTable(t.tables().CDATAPATH() / "NF.DBF", nations));
         t.addRow<data::NATFEI>({{"NAT_CODE", "GER"}, {"NAT_TXT", "Deutschland"}});
         const std::uint32_t record = t.addRow<data::RICHTERDB>({{"PNR", "0000007"},
                                                                 {"NAME", "Ali " + std::string(t.name().marker)},
                                                                 {"NNAME", std::string(t.name().marker)},
                                                                 {"VNAME", "Ali"},
                                                                 {"NF", "GER"}});
         return std::pair{t.tableOf<data::RICHTERDB>(), record};
     },
     [](StoredLettersSearchNames& t) { return std::vector<fs::path>{t.tableOf<data::RICHTERDB>()}; },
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
     "@",
     [](StoredLettersSearchNames& t, std::string_view typed) {
         persons::ARCHIVRICHTER archive(nullptr, t.tables());
         archive.SEARCHTERM(typed);
         return archive.ODB->RECNO();
     },
     "@"},
    {"club",
     [](StoredLettersSearchNames& t) {
         const std::uint32_t record = t.addRow<data::VE>(
             {{"VNAME", "RV " + std::string(t.name().marker)}, {"VSCHL", "123451001"}, {"VSUCHNAME", "RV"}});
         return std::pair{t.tableOf<data::VE>(), record};
     },
     [](StoredLettersSearchNames& t) { return std::vector<fs::path>{t.tableOf<data::VE>()}; },
     [](StoredLettersSearchNames& t, std::uint32_t record) {
         persons::VEREINEDIT edit(nullptr, t.tables());
         edit.READDATA(record);
         edit.SPEICHERN();
         EXPECT_EQ(edit.dialogResult(), 1);
         return std::pair{t.tableOf<data::VE>(), record};
     },
     [](StoredLettersSearchNames& t, std::uint32_t record) { return t.readRow<data::VE>(record, "VSUCHNAME"); },
     "RV @",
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
     "@"},
};

TEST_P(StoredLettersSearchNames, TheSavedSearchNameHasThePlainLettersAndTheSearchFindsThem)
{
    const FormCase& c = std::get<0>(GetParam());
    const auto [storedTable, stored] = c.store(*this);
    storeAsAnotherProgram(storedTable);
    for (const fs::path& table : c.tables(*this))
        markAsAnotherProgram(table);
    boxes.boxes.clear();
    const auto [savedTable, saved] = c.save(*this, stored);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    EXPECT_EQ(c.searchName(*this, saved), withName(c.expected, name().searchName));
    // The name keeps the bytes the table held.
    EXPECT_NE(fileBytes(savedTable).find(name().held), std::string::npos);
    EXPECT_EQ(c.search(*this, withName(c.typed, name().typed)), saved);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
}

INSTANTIATE_TEST_SUITE_P(Forms, StoredLettersSearchNames,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kStoredNames)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).form) + "_" + std::get<1>(info.param).page;
                         });

}  // namespace
}  // namespace velm::test
