#include "exchange/event_file_import.h"
#include "exchange/imported_letters.h"
#include "exchange/xml_parser.h"
#include "exchange_fixture.h"
#include "letter_groups.h"

#include "platform/runtime/strings.h"
#include "support/another_programs_letters.h"
#include "support/fault_plan.h"

#include <array>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

std::string tableField(const dbs::DataServer& table, const char* name)
{
    return rt::AllTrim(dbs::asText(table.FIELDGET(std::string_view(name))));
}

class EventFileImport : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        writeLookupTables();
    }

    // Reads a file in mode 2; the number check records what it was asked and answers
    // `accept`.
    rt::Status read(const fs::path& file, bool accept = true)
    {
        exchange::XMLPARSER reader(file, *host, [this, accept](const std::string& number) {
            checked.push_back(number);
            return accept;
        });
        rt::Status result = reader.READDATA(2);
        number = reader.CSNUMMER;
        reader.CLOSE();
        return result;
    }

    // The scratch copies as the event list's import opens them.
    std::pair<std::uint32_t, std::uint32_t> scratchCounts()
    {
        data::DBINTERFACE copies = data::OPENDBINTERFACEIMPORT(scratchFolder());
        const std::pair counts{copies.OVA->LASTREC(), copies.OPRSTAMM->LASTREC()};
        copies.CLOSEALL();
        return counts;
    }

    // Every field of the scratch copies' event and exams, as "FIELD=value" lines.
    std::vector<std::string> scratchFields()
    {
        data::DBINTERFACE copies = data::OPENDBINTERFACEIMPORT(scratchFolder());
        std::vector<std::string> fields;
        for (dbs::DataServer* table : {static_cast<dbs::DataServer*>(copies.OVA.get()),
                                       static_cast<dbs::DataServer*>(copies.OPRSTAMM.get())})
            for (table->GOTOP(); !table->eof(); table->SKIP(1))
                for (int position = 1; position <= table->FCOUNT(); ++position)
                    fields.push_back(table->FIELDNAME(position) + "=" +
                                     rt::AllTrim(dbs::asText(table->FIELDGET(position))));
        copies.CLOSEALL();
        return fields;
    }

    // The fixture with one text replaced by another.
    static std::string fixtureWith(const std::string& from, const std::string& to)
    {
        std::string bytes = fileBytes(fixtureFile("event_S123456789.xml"));
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            bytes.replace(at, from.size(), to);
        return bytes;
    }

    std::vector<std::string> checked;
    std::string number;
};

TEST_F(EventFileImport, EventFileFillsTheScratchTablesWithTheEventAndItsExams)
{
    ASSERT_TRUE(read(fixtureFile("event_S123456789.xml")).ok());
    EXPECT_EQ(number, "S123456789");
    EXPECT_EQ(checked, std::vector<std::string>{"S123456789"});
    EXPECT_EQ(host->waits, (std::vector<std::string>{"\xD6"
                                                     "ffne Datei..",
                                                     "closed"}));

    data::DBINTERFACE copies = data::OPENDBINTERFACEIMPORT(scratchFolder());
    data::VASTAMM& event = *copies.OVA;
    ASSERT_EQ(event.LASTREC(), 1u);
    event.GOTOP();
    const std::pair<const char*, std::string> expectedEvent[] = {
        {"VANUM", "S123456789"},
        {"VAART", "Abzeichenveranstaltung"},
        {"VABEZ",
         "Herbst Pr\xFC"
         "fung; Tag 1"},  // quotes dropped, ";" kept
        {"BETRIEB",
         "RV Nord & S\xFC"
         "d"},
        {"BTRNUM", "7654321"},
        {"LVBNUM", "0000017"},
        {"LVBNAME", "[WE]-Westfalen"},
        {"BEGINN", "2026-09-01"},
        {"ENDE", "2026-09-02"},
        {"APID", "0000123"},
        {"ASEX", "W"},
        {"AVNAME", "Anna"},
        {"ANAME", "K\xF6hler"},
        {"AEMAIL", "anna@rv-nord.de"},
        {"AFAX1", "0251 9"},
        {"ATEL1", "0251 1"},
        {"ATEL3", "0251 3"},
        {"AWEB", "www.rv-nord.de"},
        {"ASTRASSE", "Hauptstr. 1"},
        {"AORT", "M\xFCnster"},
        {"ALAND", "D"},
        {"LLID", ""},  // id 0 is not stored
        {"LSEX", "M"},
        {"LVNAME", "Bernd"},
        {"LNAME", "Gro\xDF"},
        {"WEB", "www.ll.de"},
        {"LORT", "Telgte"},
        {"TRAINER", "B"},
        {"OSTRASSE", "Reitweg 5"},
        {"OPLZ", "48149"},
        {"RORT", "Greven"},
        {"RLAND", "D"},
        {"KONTO", "123"},
        {"BLZ", "40050150"},
        {"BANK", "Sparkasse"},
        {"KTONAM", "RV Nord"},
        {"BIC", "WELADED1MST"},
        {"IBAN", "DE02400501500000000123"},
    };
    for (const auto& [name, value] : expectedEvent)
        EXPECT_EQ(tableField(event, name), value) << name;

    // Badge types 225, 193 and 111 in file order; 999 is unknown, the second 225 a repeat.
    // The course leader (Lk 1, third in the file) judges as judge 2 of every exam; the
    // others keep their file order (judge 11 listed again comes fourth, without a seat).
    // Judges without a number above 0 take no place. The labels are those the exam dialog
    // stores: the mark sequence's "Note" alone leaves its position without a label.
    struct Exam {
        const char* prnum;
        const char* id;
        const char* nofol;
        const char* label2;
    };
    const Exam expectedExams[] = {{"001", "0000000225", "N225", ""},
                                  {"002", "0000000193", "N193", "Sitz"},
                                  {"003", "0000000111", "", ""}};
    data::PRSTAMM& exams = *copies.OPRSTAMM;
    ASSERT_EQ(exams.LASTREC(), 3u);
    exams.SETORDER(0);
    exams.GOTOP();
    for (const Exam& expected : expectedExams) {
        EXPECT_EQ(tableField(exams, "PRNUM"), expected.prnum);
        EXPECT_EQ(tableField(exams, "ID"), expected.id);
        EXPECT_EQ(tableField(exams, "VANUM"), "S123456789");
        EXPECT_EQ(tableField(exams, "NOFOL"), expected.nofol);
        EXPECT_EQ(tableField(exams, "FELD2"), expected.label2);
        EXPECT_EQ(tableField(exams, "RIRPNR1"), "0000011");
        EXPECT_EQ(tableField(exams, "RICHTER1"), "Karl Kurz");
        EXPECT_EQ(tableField(exams, "RIRPNR2"), "0000013");
        EXPECT_EQ(tableField(exams, "RICHTER2"), "Max Mittel");
        EXPECT_EQ(tableField(exams, "RIRPNR3"), "0000012");
        EXPECT_EQ(tableField(exams, "RICHTER3"), "Lore Lang");
        exams.SKIP(1);
    }
    copies.CLOSEALL();

    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0],
              "Veranstaltungsdatei: Folgende Angaben der Veranstaltungsdatei wurden nicht \xFC"
              "bernommen:\nAbzeichen 999 ist nicht bekannt."
              "\nAbzeichen 0000000225 ist doppelt angegeben.");
}

// A file written with the judges, badge types, contact person, course leader, venue, invoice
// address and bank beside the event instead of inside it gives the same event and exams.
TEST_F(EventFileImport, ElementsBesideTheEventAreReadAsInsideIt)
{
    ASSERT_TRUE(read(fixtureFile("event_S123456789.xml")).ok());
    const auto nested = scratchFields();
    const auto nestedBoxes = host->boxes;
    ASSERT_FALSE(nested.empty());

    std::string bytes = fileBytes(fixtureFile("event_S123456789.xml"));
    const std::size_t from = bytes.find("<RS>");
    const std::size_t to = bytes.find("</Event>\r\n") != std::string::npos ? bytes.find("</Event>\r\n")
                                                                          : bytes.find("</Event>\n");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string block = bytes.substr(from, to - from);
    bytes.erase(from, to - from);
    bytes.insert(bytes.find("<Pas>"), block);
    ASSERT_LT(bytes.find("</Event>"), bytes.find("<AP "));
    writeBytes(root() / "daneben.xml", bytes);

    host->boxes.clear();
    ASSERT_TRUE(read(root() / "daneben.xml").ok());
    EXPECT_EQ(scratchFields(), nested);
    EXPECT_EQ(host->boxes, nestedBoxes);

    // A second contact person or venue does not replace the first.
    const std::string second =
        "<AP id=\"999\" firstname=\"Zweite\"><A town=\"Anderswo\"/></AP>\n<VAdr street=\"Zweiter Weg\"/>\n";
    bytes.insert(bytes.find("<Pas>"), second);
    writeBytes(root() / "zweite.xml", bytes);
    ASSERT_TRUE(read(root() / "zweite.xml").ok());
    EXPECT_EQ(scratchFields(), nested);
}

// A file that breaks off inside an element the import reads, or leaves one unclosed, names
// that element and takes nothing.
TEST_F(EventFileImport, AnElementThatCannotBeReadIsNamedAndNothingIsTaken)
{
    const std::string fixture = fileBytes(fixtureFile("event_S123456789.xml"));
    const auto cutAfter = [&](const std::string& text) { return fixture.substr(0, fixture.find(text) + text.size()); };
    const auto without = [&](const std::string& text) { return fixtureWith(text, ""); };
    const struct {
        const char* name;
        std::string bytes;
        const char* element;
    } cases[] = {
        {"venue cut", cutAfter("<VAdr street=\"Reit"), "\"VAdr\" (Veranstaltungsort)"},
        {"bank cut in its tag", cutAfter("<ACC kto=\"123\" "), "\"ACC\" (Bankverbindung)"},
        {"course leader unclosed", without("</LL>"), "\"LL\" (Lehrgangsleiter)"},
        {"contact person's address cut", cutAfter("<A street=\"Hauptstr. 1\" zip="), "\"AP\" (Ansprechpartner)"},
        {"judge unclosed", fixtureWith("<Ref id=\"12\" firstname=\"Lore\" lastname=\"Lang\" sex=\"1\" Lk=\"0\"/>",
                                        "<Ref id=\"12\" firstname=\"Lore\" lastname=\"Lang\" sex=\"1\" Lk=\"0\">"),
         "\"Ref\" (Richter)"},
        {"badge types unclosed", without("</Abzs>"), "\"Abzs\" (Abzeichen)"},
        {"event cut after the bank", cutAfter("WELADED1MST\" iban=\"DE02400501500000000123\"/>"),
         "\"Event\" (Veranstaltung)"},
        {"course leader beside the event, cut",
         fixtureWith("<VAdr", "</Event>\n<VAdr").substr(0, fixture.find("</LL>")),
         "\"LL\" (Lehrgangsleiter)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(read(fixtureFile("event_S123456789.xml")).ok());  // an earlier import waits in the copies
        host->boxes.clear();
        writeBytes(root() / "datei.xml", c.bytes);
        const rt::Status result = read(root() / "datei.xml");
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.is(rt::ErrorKind::Invalid)) << result.error();
        EXPECT_NE(result.error().find(std::string("Das Element ") + c.element), std::string::npos) << result.error();
        EXPECT_NE(result.error().find("(Zeile "), std::string::npos) << result.error();
        EXPECT_EQ(scratchCounts(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
        EXPECT_TRUE(host->boxes.empty());
    }
}

// The course leader's licence class: " A ", " B " or " C " after "<Lizenz>", or, without
// it, in the course leader's text from its eighth character on; text after the element
// does not count. Also behind a byte-order mark and umlauts, whose bytes do not shift it.
TEST_F(EventFileImport, TheLicenceClassIsReadFromTheCourseLeadersText)
{
    const std::string licence = "<Lizenz>Trainer B </Lizenz>\n</LL>";
    const struct {
        const char* text;  // in place of the fixture's licence element
        const char* trainer;
    } cases[] = {
        {"Trainer A \n</LL> A ", "A"},
        {"</LL> A ", " "},
        {"<Lizenz>Trainer C </Lizenz>\n</LL> A ", "C"},
        {"<Lizenz>Trainer</Lizenz> Kurs B \n</LL> A ", "B"},
        {"Lizenz B\n</LL> A ", " "},
    };
    for (const char* bom : {"", "\xEF\xBB\xBF"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (*bom ? " with a byte-order mark" : ""));
            writeBytes(root() / "datei.xml", bom + fixtureWith(licence, c.text));
            ASSERT_TRUE(read(root() / "datei.xml").ok());
            data::DBINTERFACE copies = data::OPENDBINTERFACEIMPORT(scratchFolder());
            copies.OVA->GOTOP();
            EXPECT_EQ(dbs::asText(copies.OVA->FIELDGET(std::string_view("TRAINER"))), c.trainer);
            copies.CLOSEALL();
        }
    }
}

TEST_F(EventFileImport, WithoutACourseLeaderJudgesKeepTheirFileOrder)
{
    std::string bytes = fileBytes(fixtureFile("event_S123456789.xml"));
    const std::string leader = "lastname=\"Mittel\" Lk=\"1\"";
    bytes.replace(bytes.find(leader), leader.size(), "lastname=\"Mittel\" Lk=\"0\"");
    writeBytes(root() / "datei.xml", bytes);
    ASSERT_TRUE(read(root() / "datei.xml").ok());
    data::DBINTERFACE copies = data::OPENDBINTERFACEIMPORT(scratchFolder());
    copies.OPRSTAMM->SETORDER(0);
    copies.OPRSTAMM->GOTOP();
    EXPECT_EQ(tableField(*copies.OPRSTAMM, "RIRPNR1"), "0000011");
    EXPECT_EQ(tableField(*copies.OPRSTAMM, "RIRPNR2"), "0000012");
    EXPECT_EQ(tableField(*copies.OPRSTAMM, "RIRPNR3"), "0000013");
    copies.CLOSEALL();
}

// The judges take the seats in the order of the file's list, a number listed twice once for
// each entry; a course leader (Lk 1) goes first in the list and sits as judge 2, also when
// the mark stands only on the repeated entry.
TEST_F(EventFileImport, JudgesAreSeatedAsTheFileListsThem)
{
    const std::string judges = fileBytes(fixtureFile("event_S123456789.xml"));
    const std::size_t from = judges.find("<RS>");
    const std::size_t to = judges.find("</RS>");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    const auto ref = [](const char* id, const char* last, const char* lk) {
        return std::string("<Ref id=\"") + id + "\" firstname=\"Karl\" lastname=\"" + last + "\" Lk=\"" + lk + "\"/>\n";
    };
    const struct {
        const char* name;
        std::string refs;
        std::array<const char*, 3> seats;  // RIRPNR1 .. RIRPNR3
        std::array<const char*, 3> names;  // RICHTER1 .. RICHTER3
    } cases[] = {
        {"a number twice", ref("11", "Erst", "0") + ref("11", "Zweit", "0") + ref("12", "Dritt", "0"),
         {"0000011", "0000011", "0000012"}, {"Karl Erst", "Karl Zweit", "Karl Dritt"}},
        {"the course leader on the repeated entry",
         ref("11", "Erst", "0") + ref("11", "Zweit", "1") + ref("12", "Dritt", "0"),
         {"0000011", "0000011", "0000012"}, {"Karl Erst", "Karl Zweit", "Karl Dritt"}},
        {"the course leader last", ref("11", "Erst", "0") + ref("12", "Zweit", "0") + ref("11", "Dritt", "1"),
         {"0000011", "0000011", "0000012"}, {"Karl Erst", "Karl Dritt", "Karl Zweit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = judges;
        bytes.replace(from + 5, to - from - 5, c.refs);
        writeBytes(root() / "datei.xml", bytes);
        host->boxes.clear();
        ASSERT_TRUE(read(root() / "datei.xml").ok());
        data::DBINTERFACE copies = data::OPENDBINTERFACEIMPORT(scratchFolder());
        copies.OPRSTAMM->SETORDER(0);
        for (copies.OPRSTAMM->GOTOP(); !copies.OPRSTAMM->eof(); copies.OPRSTAMM->SKIP(1))
            for (int seat = 1; seat <= 3; ++seat) {
                const std::string n = std::to_string(seat);
                EXPECT_EQ(tableField(*copies.OPRSTAMM, ("RIRPNR" + n).c_str()), c.seats[seat - 1]) << seat;
                EXPECT_EQ(tableField(*copies.OPRSTAMM, ("RICHTER" + n).c_str()), c.names[seat - 1]) << seat;
            }
        copies.CLOSEALL();
        for (const std::string& box : host->boxes)
            EXPECT_EQ(box.find("Richter"), std::string::npos) << box;
    }
}

// The federation's letters into the code-page-850 scratch tables: each letter group stored
// exactly, or as its plain letter and named in the closing box with the record and field;
// nothing refused, nothing stored as "?" without a word.
TEST_F(EventFileImport, EveryLetterOfTheFileIsStoredOrItsPlainLetterNamed)
{
    for (const LetterGroup& group : letterGroups()) {
        SCOPED_TRACE(group.name);
        std::string bytes = fixtureWith("name=\"Herbst &quot;Pr&#252;fung&quot;; Tag 1\"",
                                        std::string("name=\"Kurs ") + group.file + "\"");
        bytes.replace(bytes.find("lastname=\"Kurz\""), 15, std::string("lastname=\"") + group.file + "\"");
        writeBytes(root() / "buchstaben.xml", bytes);
        host->boxes.clear();
        const rt::Status read = this->read(root() / "buchstaben.xml");
        ASSERT_TRUE(read.ok()) << read.error();

        data::DBINTERFACE copies = data::OPENDBINTERFACEIMPORT(scratchFolder());
        copies.OVA->GOTOP();
        EXPECT_EQ(tableField(*copies.OVA, "VABEZ"), std::string("Kurs ") + group.oem);
        copies.OPRSTAMM->SETORDER(0);
        copies.OPRSTAMM->GOTOP();
        EXPECT_EQ(tableField(*copies.OPRSTAMM, "RICHTER1"), std::string("Karl ") + group.oem);
        copies.CLOSEALL();

        ASSERT_EQ(host->boxes.size(), 1u);  // the badge types not taken, and the letters
        const std::string& box = host->boxes[0];
        EXPECT_EQ(box.find(exchange::kChangedLettersIntro) != std::string::npos, !group.oemNamed.empty()) << box;
        for (const char* record : {"Veranstaltung S123456789, Feld VABEZ:", "Pr\xFC" "fung 001 (Abzeichen 225), Feld RICHTER1:"}) {
            const std::size_t line = box.find(record);
            if (group.oemNamed.empty()) {
                EXPECT_EQ(line, std::string::npos) << box;
                continue;
            }
            ASSERT_NE(line, std::string::npos) << box;
            const std::string text = box.substr(line, box.find('\n', line) - line);
            for (const std::string& change : group.oemNamed)
                EXPECT_NE(text.find(change), std::string::npos) << text << " lacks " << change;
        }
    }
}

// The data folder's event and exam tables marked 852 by another program: the file's event goes
// into the scratch copies by that page's letters ("München" keeps its "ü"), a letter the page
// lacks as its plain letter, named ("è" of "Hélène"), so that the copies' rows go on into the
// data folder's tables letter for letter; nothing is refused.
TEST_F(EventFileImport, IntoTablesMarked852TheEventKeepsTheLettersThatPageHolds)
{
    fillTable(table(data::VASTAMM::LAYOUT()), data::VASTAMM::LAYOUT(), {});
    fillTable(table(data::PRSTAMM::LAYOUT()), data::PRSTAMM::LAYOUT(), {});
    for (const dbs::TableLayout* layout : {&data::VASTAMM::LAYOUT(), &data::PRSTAMM::LAYOUT()}) {
        std::string raw = fileBytes(table(*layout));
        raw[29] = '\x64';  // as another program marks its table
        writeBytes(table(*layout), raw);
    }
    std::string bytes = fixtureWith("name=\"Herbst &quot;Pr&#252;fung&quot;; Tag 1\"",
                                    "name=\"Reitertage M&#252;nchen\"");
    bytes.replace(bytes.find("lastname=\"Kurz\""), 15, "lastname=\"H\xC3\xA9l\xC3\xA8ne\"");
    writeBytes(root() / "muenchen.xml", bytes);
    const rt::Status read = this->read(root() / "muenchen.xml");
    ASSERT_TRUE(read.ok()) << read.error();

    data::DBINTERFACE copies = data::OPENDBINTERFACEIMPORT(scratchFolder());
    ASSERT_EQ(copies.OVA->textPage().marked, 852);
    copies.OVA->GOTOP();
    EXPECT_EQ(rt::tableTextToUtf8(tableField(*copies.OVA, "VABEZ"), copies.OVA->textPage()),
              "Reitertage M\xC3\xBCnchen");
    copies.OPRSTAMM->SETORDER(0);
    copies.OPRSTAMM->GOTOP();
    EXPECT_EQ(rt::tableTextToUtf8(tableField(*copies.OPRSTAMM, "RICHTER1"), copies.OPRSTAMM->textPage()),
              "Karl H\xC3\xA9lene");
    copies.CLOSEALL();
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_NE(host->boxes[0].find("Feld RICHTER1: \x84\xE8\x93 als \x84" "e\x93"), std::string::npos)
        << host->boxes[0];
}

// A label of the mark sequences that another program stored with a letter Windows-1252 lacks
// (the dotless i of "Yıldız", code page 850 byte 0xD5) goes into the imported exam with the
// bytes the sequences hold, where before the import stopped at the stand-in "˜".
TEST_F(EventFileImport, AMarkSequenceLabelAnotherProgramStoredGoesIntoTheExamByteForByte)
{
    {
        // The label "Sitz" of mark sequence N193 (its first record), as another program wrote
        // it, with "Note" in it, which the exam's label leaves out.
        dbs::DbServer sequences(dbs::OpenSpec{table(data::NOTFOL::LAYOUT())});
        ASSERT_TRUE(sequences.GOTO(1) && sequences.RLOCK());
        ASSERT_EQ(tableField(sequences, "ID"), "N193");
        ASSERT_TRUE(sequences.FIELDPUT("FELD2", dbs::FieldValue("Note Sitz " + std::string(kYildizMarker))));
        ASSERT_TRUE(sequences.COMMIT() && sequences.UNLOCK());
    }
    storeYildizAsAnotherProgram(table(data::NOTFOL::LAYOUT()));
    const rt::Status read = this->read(fixtureFile("event_S123456789.xml"));
    ASSERT_TRUE(read.ok()) << read.error();

    data::DBINTERFACE copies = data::OPENDBINTERFACEIMPORT(scratchFolder());
    data::PRSTAMM& exams = *copies.OPRSTAMM;
    ASSERT_EQ(exams.codePage(), rt::CodePage::Oem850);
    exams.SETORDER(0);
    exams.GOTOP();
    exams.SKIP(1);  // the exam of badge type 193
    ASSERT_EQ(tableField(exams, "NOFOL"), "N193");
    EXPECT_EQ(rt::convert(tableField(exams, "FELD2"), rt::CodePage::Windows1252, rt::CodePage::Oem850),
              "Sitz " + std::string(kYildizOem850));
    copies.CLOSEALL();
}

TEST_F(EventFileImport, RefusedFilesSayWhyAndLeaveTheScratchTablesEmpty)
{
    const std::string fixture = fileBytes(fixtureFile("event_S123456789.xml"));
    const auto withEvent = [&](const std::string& from, const std::string& to) {
        std::string bytes = fixture;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    // The fixture with an entity declared as another file's text, used in place of `from`.
    const auto withOutsideEntity = [&](const std::string& from, const std::string& to) {
        std::string bytes = withEvent(from, to);
        bytes.replace(bytes.find("<ABZIMPORT>"), 11,
                      "<!DOCTYPE ABZIMPORT [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n<ABZIMPORT>");
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        rt::ErrorKind kind;
        std::string message;  // a part of the message
        bool numberChecked;
    } cases[] = {
        {"own report file", fileBytes(fixtureFile("report_S000000001.xml")), rt::ErrorKind::NotFound, "",
         false},
        {"another kind of file", "<?xml version=\"1.0\"?>\n<HorseSport><Event/></HorseSport>\n",
         rt::ErrorKind::NotFound, "", false},
        {"no event", "<ABZIMPORT>\n<Pas/>\n</ABZIMPORT>\n", rt::ErrorKind::NotFound, "", false},
        {"malformed", "<ABZIMPORT>\n<Event number=\"S123456789\">\n</ABZIMPORT>\n", rt::ErrorKind::Invalid,
         "(Zeile 3, Spalte", false},
        {"not UTF-8",
         withEvent("S\xC3\xBC"
                   "d",
                   "S\xFC"
                   "d"),
         rt::ErrorKind::Invalid, "nicht in UTF-8 geschrieben (Zeile 3). Es wurde nichts \xFC" "bernommen; lassen Sie",
         false},
        {"declared in another encoding", withEvent("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""),
         rt::ErrorKind::Invalid, "\"ISO-8859-1\"", false},
        {"two events", withEvent("</Event>", "</Event>\n<Event number=\"S000000009\"/>"),
         rt::ErrorKind::Invalid, "mehr als eine Veranstaltung", false},
        {"path in the number", withEvent("S123456789", "../x"), rt::ErrorKind::Invalid,
         std::string(data::kInvalidEventNumberMessage) +
             "\nDie Veranstaltungsdatei nennt die Veranstaltungsnummer \"../x\"; die Datei wurde abgewiesen, es "
             "wurde nichts \xFC" "bernommen.",
         false},
        {"short number", withEvent("S123456789", "S12"), rt::ErrorKind::Invalid,
         data::kInvalidEventNumberMessage, false},
        {"bad date", withEvent("20260901", "2026-13-01"), rt::ErrorKind::Invalid, "\"2026-13-01\"", false},
        {"a day the calendar has not", withEvent("20260901", "20260231"), rt::ErrorKind::Invalid,
         "Im Element \"Event\" (Veranstaltung) der Veranstaltungsdatei ist datefrom=\"20260231\" kein", false},
        {"the last of April as its 31st", withEvent("2026-09-02", "2026-04-31"), rt::ErrorKind::Invalid,
         "dateto=\"2026-04-31\"", false},
        {"date as day.month.year", withEvent("2026-09-02", "2.9.2026"), rt::ErrorKind::Invalid,
         "\"2.9.2026\"", false},
        // An entity whose text lies outside the file, in an attribute or in an element's text.
        {"outside entity in an attribute", withOutsideEntity("clubid=\"7654321\"", "clubid=\"&x;\""),
         rt::ErrorKind::Invalid, "&x;", false},
        {"outside entity in the licence", withOutsideEntity("Trainer B ", "&x;"), rt::ErrorKind::Invalid,
         "&x;", false},
        // A parameter entity is named as the file writes it.
        {"outside parameter entity",
         withEvent("<ABZIMPORT>", "<!DOCTYPE ABZIMPORT [<!ENTITY % q SYSTEM \"file:///etc/hostname\"> %q;]>\n<ABZIMPORT>"),
         rt::ErrorKind::Invalid, "der Verweis %q; holt Text", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(read(fixtureFile("event_S123456789.xml")).ok());  // an earlier import waits in the copies
        checked.clear();
        host->boxes.clear();
        writeBytes(root() / "datei.xml", c.bytes);
        const rt::Status result = read(root() / "datei.xml");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.kind(), c.kind) << result.error();
        if (c.message.empty())
            EXPECT_EQ(result.error(), "");
        else
            EXPECT_NE(result.error().find(c.message), std::string::npos) << result.error();
        EXPECT_EQ(checked.empty(), !c.numberChecked);
        EXPECT_EQ(scratchCounts(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
        EXPECT_TRUE(host->boxes.empty());
    }
}

TEST_F(EventFileImport, RefusedNumberAndOversizedAndMissingFilesWriteNothing)
{
    ASSERT_TRUE(read(fixtureFile("event_S123456789.xml")).ok());
    const rt::Status refused = read(fixtureFile("event_S123456789.xml"), false);
    EXPECT_TRUE(refused.is(rt::ErrorKind::InUse));
    EXPECT_EQ(checked.size(), 2u);
    EXPECT_EQ(scratchCounts(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));

    {
        std::ofstream large(root() / "gross.xml", std::ios::binary);
        large << "<ABZIMPORT>";
        const std::string block(1024 * 1024, ' ');
        for (int i = 0; i < 60; ++i)
            large << block;
        large << "</ABZIMPORT>";
    }
    const rt::Status tooLarge = read(root() / "gross.xml");
    EXPECT_TRUE(tooLarge.is(rt::ErrorKind::Invalid));
    EXPECT_NE(tooLarge.error().find("50 MB"), std::string::npos) << tooLarge.error();

    // A file that cannot be opened reads as an empty text: no event file.
    EXPECT_TRUE(read(root() / "fehlt.xml").is(rt::ErrorKind::NotFound));
    EXPECT_EQ(scratchCounts(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
}

TEST_F(EventFileImport, AScratchTableThatTakesNoRecordFailsTheRead)
{
    for (const char* table : {"QMSTAMM.DBF", "APRSTAMM.DBF"}) {
        SCOPED_TRACE(table);
        host->boxes.clear();
        FaultPlan plan;
        plan.failEvery(rt::FileOp::Write, table);
        rt::Status result;
        {
            rt::ScopedFaultInjector faults(plan);
            result = read(fixtureFile("event_S123456789.xml"));
        }
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.is(rt::ErrorKind::InUse));
        EXPECT_FALSE(result.error().empty());
        EXPECT_TRUE(host->boxes.empty());
    }
}

TEST(EventFileValues, DatesSexesAndLicences)
{
    const std::pair<const char*, std::optional<std::string>> dates[] = {
        {"20240501", "2024-05-01"},   {"2024-05-01", "2024-05-01"}, {"", "          "},
        {"          ", "          "}, {"2024--0-01", std::nullopt}, {"20241301", std::nullopt},
        {"2024051", std::nullopt},    {"abcdefgh", std::nullopt},   {"20260231", std::nullopt},
        {"20240229", "2024-02-29"},   {"20230229", std::nullopt},   {"2026-04-31", std::nullopt},
    };
    for (const auto& [value, stored] : dates)
        EXPECT_EQ(exchange::importDate(value), stored) << value;

    const std::pair<const char*, const char*> sexes[] = {
        {"1", "W"}, {"2", "M"}, {"M", "M"}, {"w", "W"}, {"", ""}};
    for (const auto& [value, stored] : sexes)
        EXPECT_EQ(exchange::importSex(value), stored) << value;

    const std::pair<const char*, const char*> licences[] = {
        {"Trainer B ", "B"}, {" C und A ", "A"}, {"B", " "}, {"", " "}, {" C ", "C"}};
    for (const auto& [text, trainer] : licences)
        EXPECT_EQ(exchange::licenceClass(text), trainer) << text;
}

TEST(EntryFileFrame, AttributeValueIsTheFirstQuotedTextAfterTheKey)
{
    const struct {
        const char* key;
        const char* text;
        const char* value;
    } cases[] = {
        {"number=", "<Event number=\"S123456789\" name=\"x\">", "S123456789"},
        {"clubid=", "<Event number=\"S1\">", ""},
        {"name=", "<Event name=\"\" number=\"S1\">", ""},
        {"name=", "<Event name=\"offen bis zum Ende", "offen bis zum Ende"},
        {"id=", "<E abzid=\"5\" id=\"7\"/>", "5"},
        {"name=", "<Event name=ohne Anf\xFChrung", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::XMLPARSER::READENTRY(c.key, c.text), c.value) << c.text;
}

TEST_F(EventFileImport, OtherModesReadNothing)
{
    writeBytes(root() / "datei.xml", fileBytes(fixtureFile("event_S123456789.xml")));
    exchange::XMLPARSER reader(root() / "datei.xml", *host, {});
    EXPECT_FALSE(reader.READDATA(3).ok());
    EXPECT_EQ(host->waits, (std::vector<std::string>{"\xD6"
                                                     "ffne Datei..",
                                                     "closed"}));
    reader.CLOSE();
    EXPECT_TRUE(host->boxes.empty());
}

}  // namespace
}  // namespace velm::test
