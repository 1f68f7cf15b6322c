// A person another program stored in the code-page-850 participant archive with a letter
// Windows-1252 lacks (the dotless i of "Yıldız", byte 0xD5) is taken from the archive into a
// new participant and saved: the results table holds the letters the archive holds. A text
// typed or changed in the form is still refused a letter the results table cannot store. A club
// name taken from the archive person, the club archive or the event's earlier participants keeps
// such a letter as well. The judge form keeps such a letter in the full name it makes of the
// stored name parts.

#include "data/natfei.h"
#include "data/prstamm.h"
#include "persons/club_archive.h"
#include "persons/judge_dialog.h"
#include "persons/participant_dialog.h"
#include "persons_fixture.h"
#include "support/another_programs_letters.h"

#include <filesystem>
#include <functional>
#include <ostream>

namespace velm::test::taken_person_letters {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = test::kYildizMarker;
constexpr std::string_view kHeld = test::kYildizOem850;
constexpr std::string_view kArchiveId = "2025010100000000007";

struct TakenCase {
    const char* name;
    // What the user does in the form after taking the archive person; `held` is the surname
    // as the form shows it (the table layer's reading of the archive's bytes).
    std::function<void(persons::VAREITER& dialog, const std::string& held)> edit;
    bool saved;
    // The results table stores its text in Windows-1252, which lacks the archive's letter.
    bool windowsResults = false;
};

void PrintTo(const TakenCase& c, std::ostream* out)
{
    *out << c.name;
}

const TakenCase kCases[] = {
    {"TakenUnchanged", [](persons::VAREITER&, const std::string&) {}, true},
    {"OtherFieldTyped", [](persons::VAREITER& d, const std::string&) { d.setControlText("PLZ", "54321"); }, true},
    {"EuroTyped", [](persons::VAREITER& d, const std::string&) { d.setControlText("NNAME", "Y\x80ld"); }, false},
    {"HeldLetterTypedIntoAnotherName",
     [](persons::VAREITER& d, const std::string& held) { d.setControlText("NNAME", held + "-Demir"); }, false},
    {"HeldLetterTypedIntoAnotherField",
     [](persons::VAREITER& d, const std::string& held) { d.setControlText("ARISTO", held); }, false},
    {"TakenIntoWindowsResults", [](persons::VAREITER&, const std::string&) {}, false, true},
};

class TakenPersonLetters : public PersonsTest, public ::testing::WithParamInterface<TakenCase> {};
class ArchiveOfAnEditedParticipant : public PersonsTest {};

TEST_P(TakenPersonLetters, TheArchivePersonKeepsHisLettersInTheNewParticipantAndTypedOnesAreRefused)
{
    const TakenCase& c = GetParam();
    add<data::PRSTAMM>({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000042"}});
    const std::uint32_t person = add<data::TARCHIV>({{"ID", std::string(kArchiveId)},
                                                     {"VNAME", "Ali"},
                                                     {"NNAME", std::string(kMarker)},
                                                     {"PLZ", "12345"},
                                                     {"ORT", std::string(kMarker) + "-Dorf"},
                                                     {"SEX", "M"},
                                                     {"VEREIN", "Keine Vereinsmitgliedschaft"},
                                                     {"SUCHNAME", "YILDIZALI"}});
    const fs::path archiveFile = data::TARCHIV(host).filePath();
    const fs::path resultsFile = data::APR(host).filePath();
    if (c.windowsResults) {
        dbs::TableLayout layout = data::APR::LAYOUT();
        layout.codePage = dbs::TableCodePage::Ansi;
        fs::remove(resultsFile);
        fs::remove(fs::path(resultsFile).replace_extension(".CDX"));
        ASSERT_TRUE(dbs::ensureTable(resultsFile, layout));
    }
    test::storeYildizAsAnotherProgram(archiveFile);
    const std::string held = read<data::TARCHIV>(person, "NNAME");
    ASSERT_NE(held, kMarker);

    persons::VAREITER dialog(nullptr, host);
    dialog.CPRNUMMER = "001";
    dialog.CID = "0000000042";
    dialog.SETUP(0);
    dialog.READARCHIV({person, std::string(kArchiveId)});
    ASSERT_EQ(dialog.controlText("NNAME"), held);
    c.edit(dialog, held);
    boxes.boxes.clear();
    dialog.SPEICHERN();

    if (c.saved) {
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        ASSERT_GT(dialog.dialogResult(), 0);
        const auto saved = static_cast<std::uint32_t>(dialog.dialogResult());
        EXPECT_EQ(read<data::APR>(saved, "NNAME"), held);
        EXPECT_EQ(read<data::APR>(saved, "ORT"), held + "-Dorf");
        // Both tables hold the bytes another program stored, the archive still one person.
        const std::string results = test::tableFileBytes(resultsFile);
        EXPECT_NE(results.find(std::string(kHeld) + " "), std::string::npos);
        EXPECT_NE(results.find(std::string(kHeld) + "-Dorf"), std::string::npos);
        EXPECT_NE(test::tableFileBytes(archiveFile).find(kHeld), std::string::npos);
        EXPECT_EQ(count<data::TARCHIV>(), 1u);
    } else {
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        const std::string& refusal = boxes.boxes[0].text;
        EXPECT_NE(refusal.find("Das Zeichen"), std::string::npos) << refusal;
        if (c.windowsResults) {
            // The taken name's refusal reads as a save's: where the letter is read and where it
            // would go, the letter as the archive holds it, what to mend where, said once that
            // nothing was saved, no word of a copy.
            const std::string shown = boxes.boxes[0].shownText();
            EXPECT_NE(shown.find("Das Zeichen \xE2\x80\x9E\xC4\xB1\xE2\x80\x9C (U+0131) aus Feld NNAME von Datensatz " +
                                 std::to_string(person) + " der Tabelle \"QMARCHIV.DBF\" kann nicht in Feld NNAME der Tabelle"),
                      std::string::npos)
                << shown;
            EXPECT_NE(refusal.find("in der Tabelle \"QMARCHIV.DBF\" (etwa \x84i\x93 statt dieses Zeichens), \xFC"
                                   "bernehmen Sie ihn neu und speichern Sie noch einmal."),
                      std::string::npos)
                << refusal;
            const std::size_t nothingSaved = refusal.find("Es wurde nichts gespeichert.");
            ASSERT_NE(nothingSaved, std::string::npos) << refusal;
            EXPECT_EQ(refusal.find("Es wurde nichts gespeichert.", nothingSaved + 1), std::string::npos) << refusal;
            EXPECT_EQ(refusal.find("kopiert"), std::string::npos) << refusal;
        }
        EXPECT_EQ(dialog.dialogResult(), 0);
        EXPECT_EQ(count<data::APR>(), 0u);
        EXPECT_EQ(read<data::TARCHIV>(person, "NNAME"), held);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, TakenPersonLetters, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An edited participant whose place another program stored with the dotless i, and whose
// archive person holds another place: kept as this exam holds it ("Nein"), the save gives the
// archive the place with the letters the results table holds.
TEST_F(ArchiveOfAnEditedParticipant, TheArchiveTakesTheParticipantsPlaceWithTheLettersTheResultsTableHolds)
{
    add<data::PRSTAMM>({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000042"}});
    const std::uint32_t person = add<data::TARCHIV>({{"ID", std::string(kArchiveId)},
                                                     {"VNAME", "Ali"},
                                                     {"NNAME", "Demir"},
                                                     {"PLZ", "12345"},
                                                     {"ORT", "K\xF6ln"},
                                                     {"SEX", "M"},
                                                     {"VEREIN", "Keine Vereinsmitgliedschaft"},
                                                     {"SUCHNAME", "DEMIRALI"}});
    const std::uint32_t participant = add<data::APR>({{"PRNUM", "001"},
                                                      {"TID", std::string(kArchiveId)},
                                                      {"VNAME", "Ali"},
                                                      {"NNAME", "Demir"},
                                                      {"PLZ", "12345"},
                                                      {"ORT", std::string(kMarker) + "-Dorf"},
                                                      {"SEX", "M"},
                                                      {"VEREIN", "Keine Vereinsmitgliedschaft"}});
    test::storeYildizAsAnotherProgram(data::APR(host).filePath());
    const std::string place = read<data::APR>(participant, "ORT");

    BoxRecorder answers([](const gui::MessageBoxRequest& request) {
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
    });
    persons::VAREITER dialog(nullptr, host);
    dialog.CPRNUMMER = "001";
    dialog.CID = "0000000042";
    dialog.SETUP(participant);
    ASSERT_EQ(dialog.controlText("ORT"), place);
    dialog.SPEICHERN();
    // Only the question which values count was asked.
    ASSERT_EQ(answers.boxes.size(), 1u) << answers.captionsAndTexts();
    EXPECT_EQ(dialog.dialogResult(), static_cast<int>(participant));
    EXPECT_EQ(read<data::TARCHIV>(person, "ORT"), place);
    EXPECT_NE(test::tableFileBytes(data::TARCHIV(host).filePath()).find(std::string(kHeld) + "-Dorf"),
              std::string::npos);
}

// Where the participant's club comes from: the archive person's row, the club archive
// ("Verein"), or the clubs of the event's earlier participants in the box.
enum class ClubFrom { ArchivePerson, ClubArchive, EventList };

struct ClubCase {
    const char* name;
    ClubFrom from;
    // The results table stores its text in Windows-1252, which lacks the club's letter.
    bool windowsResults = false;
};

void PrintTo(const ClubCase& c, std::ostream* out)
{
    *out << c.name;
}

const ClubCase kClubCases[] = {
    {"ClubOfTheArchivePerson", ClubFrom::ArchivePerson},
    {"ClubFromTheClubArchive", ClubFrom::ClubArchive},
    {"ClubOfTheEventsList", ClubFrom::EventList},
    {"ClubOfTheArchivePersonIntoWindowsResults", ClubFrom::ArchivePerson, true},
    {"ClubFromTheClubArchiveIntoWindowsResults", ClubFrom::ClubArchive, true},
};

class TakenClubLetters : public PersonsTest, public ::testing::WithParamInterface<ClubCase> {};

// The club name another program stored with the dotless i goes into the new participant, and
// into his archive person where the save changes it, with the bytes its table holds; a results
// table whose code page lacks the letter refuses it naming the record, the field and the letter.
TEST_P(TakenClubLetters, TheClubNameKeepsTheLettersOfTheTableItWasTakenFrom)
{
    const ClubCase& c = GetParam();
    const std::string clubMarker = "SV " + std::string(kMarker);
    const std::string clubHeld = "SV " + std::string(kHeld);
    constexpr std::string_view kClubKey = "123451777";
    add<data::PRSTAMM>({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000042"}});
    const fs::path resultsFile = data::APR(host).filePath();
    if (c.windowsResults) {
        dbs::TableLayout layout = data::APR::LAYOUT();
        layout.codePage = dbs::TableCodePage::Ansi;
        fs::remove(resultsFile);
        fs::remove(fs::path(resultsFile).replace_extension(".CDX"));
        ASSERT_TRUE(dbs::ensureTable(resultsFile, layout));
    }
    const bool personsClub = c.from == ClubFrom::ArchivePerson;
    const std::uint32_t person =
        add<data::TARCHIV>({{"ID", std::string(kArchiveId)},
                            {"VNAME", "Ali"},
                            {"NNAME", "Demir"},
                            {"PLZ", "12345"},
                            {"ORT", "Dorf"},
                            {"SEX", "M"},
                            {"VEREIN", personsClub ? clubMarker : std::string(persons::kNoClubName)},
                            {"VNUMMER", personsClub ? std::string(kClubKey) : std::string(persons::kNoClubKey)},
                            {"SUCHNAME", "DEMIRALI"}});
    fs::path clubTable = data::TARCHIV(host).filePath();
    std::uint32_t clubRecord = 0;
    if (c.from == ClubFrom::ClubArchive) {
        clubRecord = add<data::VE>({{"VNAME", clubMarker}, {"VSCHL", std::string(kClubKey)}});
        clubTable = data::VE(host).filePath();
    } else if (c.from == ClubFrom::EventList) {
        add<data::APR>({{"PRNUM", "002"}, {"NNAME", "Vorhanden"}, {"VEREIN", clubMarker}, {"VNUMMER", std::string(kClubKey)}});
        clubTable = resultsFile;
    }
    test::storeYildizAsAnotherProgram(clubTable);

    persons::VAREITER dialog(nullptr, host);
    dialog.CPRNUMMER = "001";
    dialog.CID = "0000000042";
    dialog.SETUP(0);
    dialog.READARCHIV({person, std::string(kArchiveId)});
    if (c.from == ClubFrom::ClubArchive) {
        whenModal([clubRecord](QWidget* modal) {
            auto* clubs = qobject_cast<persons::ARCHIVVEREIN*>(modal);
            ASSERT_NE(clubs, nullptr);
            ASSERT_TRUE(clubs->ODB->GOTO(clubRecord));
            clubs->AUSWAHL();
        });
        dialog.VEREIN();
    } else if (c.from == ClubFrom::EventList) {
        const int index = persons::findChoiceValue(dialog.clubBox(), kClubKey);
        ASSERT_GE(index, 0);
        dialog.clubBox()->setCurrentIndex(index);
        emit dialog.clubBox()->activated(index);
    }
    ASSERT_FALSE(dialog.noClubBox()->isChecked());
    boxes.boxes.clear();
    dialog.SPEICHERN();

    if (c.windowsResults) {
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes[0].text.find(" kann nicht in Feld VEREIN der Tabelle"), std::string::npos)
            << boxes.captionsAndTexts();
        EXPECT_EQ(dialog.dialogResult(), 0);
        EXPECT_EQ(count<data::APR>(), 0u);
        return;
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
    ASSERT_GT(dialog.dialogResult(), 0);
    const auto saved = static_cast<std::uint32_t>(dialog.dialogResult());
    EXPECT_EQ(read<data::APR>(saved, "VNUMMER"), kClubKey);
    // The participant holds the bytes another program stored, and so does his archive person.
    EXPECT_EQ(rt::convert(read<data::APR>(saved, "VEREIN"), rt::CodePage::Windows1252, rt::CodePage::Oem850),
              clubHeld);
    EXPECT_EQ(rt::convert(read<data::TARCHIV>(person, "VEREIN"), rt::CodePage::Windows1252, rt::CodePage::Oem850),
              clubHeld);
    EXPECT_EQ(read<data::TARCHIV>(person, "VNUMMER"), kClubKey);
}

INSTANTIATE_TEST_SUITE_P(Choices, TakenClubLetters, ::testing::ValuesIn(kClubCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct JudgeCase {
    const char* name;
    // What the user types in the form; `held` is the surname as the form shows it.
    std::function<void(persons::RICHTERDATEN& dialog, const std::string& held)> edit;
    bool saved;
};

void PrintTo(const JudgeCase& c, std::ostream* out)
{
    *out << c.name;
}

const JudgeCase kJudgeCases[] = {
    {"StoredPartsUnchanged", [](persons::RICHTERDATEN&, const std::string&) {}, true},
    {"FirstNameTyped", [](persons::RICHTERDATEN& d, const std::string&) { d.setControlText("VNAME", "Aliye"); }, true},
    {"EuroTypedInSurname",
     [](persons::RICHTERDATEN& d, const std::string&) { d.setControlText("NNAME", "Y\x80ld"); }, false},
    {"HeldLetterTypedIntoFirstName",
     [](persons::RICHTERDATEN& d, const std::string& held) { d.setControlText("VNAME", held); }, false},
};

class TakenJudgeLetters : public PersonsTest, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(TakenJudgeLetters, TheFullNameMadeOfStoredPartsKeepsTheirLettersAndTypedOnesAreRefused)
{
    const JudgeCase& c = GetParam();
    static const dbs::TableLayout nations{"NF.DBF", {{"NAT_CODE", 'C', 3, 0}, {"NAT_TXT", 'C', 30, 0}}, {}};
    ASSERT_TRUE(dbs::ensureTable(dataFolder() / "NF.DBF", nations));
    add<data::NATFEI>({{"NAT_CODE", "GER"}, {"NAT_TXT", "Deutschland"}});
    // The full name as another program stored it, not as the form makes it of the parts.
    const std::uint32_t judge = add<data::RICHTERDB>({{"PNR", "0000007"},
                                                      {"NAME", std::string(kMarker) + ", Ali"},
                                                      {"NNAME", std::string(kMarker)},
                                                      {"VNAME", "Ali"},
                                                      {"NF", "GER"}});
    const fs::path judgesFile = data::RICHTERDB(host).filePath();
    test::storeYildizAsAnotherProgram(judgesFile);
    const std::string held = read<data::RICHTERDB>(judge, "NNAME");
    const std::string storedName = read<data::RICHTERDB>(judge, "NAME");

    {
        data::RICHTERDB judges(host);
        judges.GOTO(judge);
        persons::RICHTERDATEN dialog(nullptr, host);
        ASSERT_TRUE(dialog.SETDATA(false, judges));
        c.edit(dialog, held);
        boxes.boxes.clear();
        dialog.SPEICHERN();
        if (c.saved) {
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
            EXPECT_EQ(dialog.dialogResult(), 1);
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
            EXPECT_NE(boxes.boxes[0].text.find("Das Zeichen"), std::string::npos) << boxes.captionsAndTexts();
        }
    }
    if (c.saved) {
        const std::string firstName = read<data::RICHTERDB>(judge, "VNAME");
        EXPECT_EQ(read<data::RICHTERDB>(judge, "NAME"), firstName + " " + held);
        EXPECT_NE(test::tableFileBytes(judgesFile).find(firstName + " " + std::string(kHeld)), std::string::npos);
    } else {
        EXPECT_EQ(read<data::RICHTERDB>(judge, "NAME"), storedName);
        EXPECT_EQ(read<data::RICHTERDB>(judge, "VNAME"), "Ali");
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, TakenJudgeLetters, ::testing::ValuesIn(kJudgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace velm::test::taken_person_letters
