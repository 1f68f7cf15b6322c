/*
 * Builds a starters table and a team results table in the test's folder and gives tests short ways
 * to fill and read them. SetUp must run first, because it creates both files and opens the
 * starters server that add, set and field share. That server has one current record, so the order
 * of calls decides where it stands. Team rows are read through separately opened servers, which
 * leave the starters position alone.
 */
#include "starters_fixture.h"

#include "data/tournament/team_tables.h"
#include "platform/dbserver/table_files.h"
#include "platform/runtime/strings.h"

namespace velm::tournament::results::test {
namespace {

const dbs::TableLayout& startersLayout()
{
    static const dbs::TableLayout layout = [] {
        // The index key joins four character fields of 2, 1, 4 and 6 places, 13 in all, so their
        // widths decide where each part begins.
        dbs::TableLayout l{"S000000001vapr.dbf", {}, {{"VNUMMER", "PRNUM+ABTEILUNG+KOPFNR+RPNR"}}};
        auto add = [&](const char* name, int width) { l.fields.push_back({name, 'C', width, 0}); };
        add("PRNUM", 2), add("ABTEILUNG", 1), add("KOPFNR", 4), add("RPNR", 6), add("MANUM", 2);
        add("PFNAM", 30), add("SBEREIT", 1), add("AK", 1), add("ZUSATZPL", 2), add("STECHEN", 1);
        for (const char* name :
             {"ZEIT1", "ZEIT2", "ZEIT3", "ZEIT4", "ZEIT5", "ZEITFEHL1", "ZEITFEHL2", "ZEITFEHL3", "ZEITFEHL4",
              "ZEITFEHL5", "FEHLER", "FEHLER2", "FEHLER3", "FEHLER4", "FEHLER5", "FEHLER7"})
            add(name, 8);
        for (const char* name : {"DRE_H", "DRE_C", "DRE_M", "DRE_B", "DRE_E"})
            add(name, 10);
        add("ERGVISUMME", 81), add("PLATZ", 3), add("TLPLATZ", 3), add("TEILABT", 1), add("GEWINN", 6);
        add("MASTREICH", 10), add("MUMLAUF", 5), add("ERGAUSPKT", 40);
        return l;
    }();
    return layout;
}

}  // namespace

void StartersFixture::SetUp()
{
    const auto path = folder_ / startersLayout().fileName;
    ASSERT_TRUE(dbs::ensureTable(path, startersLayout()));
    ASSERT_TRUE(dbs::ensureTable(folder_ / "S000000001MS.DBF", data::tournament::teamResultsLayout()));
    starters_ = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path});
    ASSERT_TRUE(starters_->isOpen()) << starters_->STATUS();
    settings_.CFEHLERZEITYN = "J";
    settings_.CZEITPUNKTE = "1";
    settings_.CSTECHPUNKTE = "1";
}

// The defaults go in before the caller's fields, so a test can override them, as with SBEREIT "-".
// ABTEILUNG is not set here and stays blank unless given.
std::uint32_t StartersFixture::add(const Fields& fields)
{
    EXPECT_TRUE(starters_->APPEND());
    EXPECT_TRUE(starters_->FIELDPUT("PRNUM", dbs::FieldValue(std::string("01"))));
    EXPECT_TRUE(starters_->FIELDPUT("SBEREIT", dbs::FieldValue(std::string("\x11"))));
    for (const auto& [name, value] : fields)
        EXPECT_TRUE(starters_->FIELDPUT(name, dbs::FieldValue(value)));
    EXPECT_TRUE(starters_->COMMIT());
    EXPECT_TRUE(starters_->UNLOCK());
    return starters_->RECNO();
}

// Unlike field, this leaves the table on the changed record.
void StartersFixture::set(std::uint32_t record, const Fields& fields)
{
    starters_->GOTO(record);
    for (const auto& [name, value] : fields)
        EXPECT_TRUE(starters_->FIELDPUT(name, dbs::FieldValue(value)));
    EXPECT_TRUE(starters_->COMMIT());
    EXPECT_TRUE(starters_->UNLOCK());
}

// Only trailing blanks are cut: a blank field reads as "", while "   4.000" keeps its leading
// blanks.
std::string StartersFixture::field(std::uint32_t record, const char* name)
{
    const std::uint32_t keep = starters_->RECNO();
    starters_->GOTO(record);
    std::string value = rt::RTrim(dbs::asText(starters_->FIELDGET(name)));
    starters_->GOTO(keep);
    return value;
}

TeamTableOpener StartersFixture::teamOpener()
{
    // The path is captured by value, so the opener does not refer back to the fixture. Each call
    // opens a new server with its own position.
    return [path = folder_ / "S000000001MS.DBF"] {
        auto table = std::make_unique<dbs::DbServer>(dbs::OpenSpec{path});
        table->SETORDER(1);
        return table;
    };
}

Fields StartersFixture::teamRow(const std::string& manum)
{
    auto teams = teamOpener()();
    Fields row;
    // The key is competition "01", a blank division and the team, so "01" seeks "01 01". Without a
    // match the map stays empty, and at() on it throws.
    if (!teams->SEEK(dbs::FieldValue("01 " + manum)))
        return row;
    for (const char* name : {"NUMSTART", "ANZSTART", "ANZTEIL", "ERGVISUMME", "ERGEBNIS", "UMLAUF", "PLATZ"})
        row[name] = rt::RTrim(dbs::asText(teams->FIELDGET(name)));
    return row;
}

std::vector<std::string> StartersFixture::storedRows(const std::filesystem::path& table)
{
    dbs::DbServer reader(dbs::OpenSpec{table});
    std::string images;
    EXPECT_TRUE(reader.readRecordImages(1, reader.LASTREC(), images).ok()) << reader.STATUS();
    std::vector<std::string> rows;
    const std::size_t length = reader.recordLength();
    // A zero length would never advance, hence the guard. An incomplete tail is ignored: with
    // length 10 and 25 bytes, rows start at 0 and 10.
    for (std::size_t at = 0; length > 0 && at + length <= images.size(); at += length)
        if (images[at] != '*')
            rows.push_back(images.substr(at, length));
    return rows;
}

}  // namespace velm::tournament::results::test
