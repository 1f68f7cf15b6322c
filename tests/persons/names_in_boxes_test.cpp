// The person dialogs' refusals and questions name the persons and clubs they quote as their
// tables hold them.

#include "data/prstamm.h"
#include "persons/choice_lists.h"
#include "persons/club_archive.h"
#include "persons/date_picker.h"
#include "persons/judge_dialog.h"
#include "persons/participant_dialog.h"
#include "persons_fixture.h"
#include "support/marked_table.h"
#include "support/stored_by_other_program.h"

#include <QCheckBox>
#include <QComboBox>

namespace velm::test {
namespace {

// Checks that a box refusing a save or asking a question shows a name in the letters its table
// holds, though the bytes were stored in a DOS code page. The fixture adds one exam row, opens
// participant dialogs on it and fills them with values meant to pass, so each case supplies the
// one conflict that raises a box. The first test runs its cases over byte-coded rows in one data
// folder; the second gives the clubs table another code page and changes a club between choice and
// save. Both read the boxes recorded in `boxes`, which they clear beforehand, and expect exactly
// one.
class NamesInBoxes : public PersonsTest {
protected:
    void SetUp() override
    {
        PersonsTest::SetUp();
        add<data::PRSTAMM>({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000042"}});
    }

    // A row of `Server` whose `field` another program stored as these code page 850 bytes.
    template <class Server>
    std::uint32_t addStoredElsewhere(const Fields& fields, std::string_view field, std::string_view oemBytes)
    {
        // The row is added first and the raw bytes then go into it by record number, replacing
        // whatever `fields` gave for that field. The number is returned so that a case can go back
        // to the row, as the deleted club does.
        const std::uint32_t record = add<Server>(fields);
        Server server(host);
        storeAsOtherProgram(server, record, field, oemBytes);
        return record;
    }

    std::unique_ptr<persons::VAREITER> participantDialog(std::uint32_t record = 0)
    {
        auto dialog = std::make_unique<persons::VAREITER>(nullptr, host);
        // Number and ID match the PRSTAMM row added in SetUp, and both are in place before SETUP
        // runs.
        dialog->CPRNUMMER = "001";
        dialog->CID = "0000000042";
        dialog->SETUP(record);
        return dialog;
    }

    // Ticks the "no club" box, so a case about a club has to untick it before choosing one.
    static void fillValid(persons::VAREITER& dialog)
    {
        dialog.setControlText("VNAME", "Anna");
        dialog.setControlText("NNAME", "Berg");
        dialog.setControlText("PLZ", "12345");
        dialog.setControlText("ORT", "Lindenhof");
        persons::setPickerDate(dialog.birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog.noClubBox()->setChecked(true);
    }
};

TEST_F(NamesInBoxes, RefusalsAndQuestionsNameWhatTheyQuoteAsItsTableHoldsIt)
{
    const std::string yildiz(kYildizOem850);
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The cases share one data folder and SetUp runs once for them all, so rows of earlier cases
    // stay. A new case needs keys of its own, as the two club cases have with 123451002 and
    // 123451001.
    const std::vector<Case> cases{
        {"a person number another participant of the exam holds (caption)",
         [&] {
             addStoredElsewhere<data::APR>({{"PRNUM", "001"}, {"RPNR", "0001234"}, {"VNAME", "Ali"}}, "NNAME",
                                           yildiz);
             auto dialog = participantDialog();
             fillValid(*dialog);
             dialog->setControlText("RPNR", "0001234");
             dialog->SPEICHERN();
         }},
        {"the archive holding other values than the exam (question)",
         [&] {
             // Both rows start from these values and TID equals the archive row's ID, so ORT alone
             // differs: "Lindenhof" in the exam, the stored bytes in the archive. The question
             // comes while the dialog is set up, so nothing is saved here.
             const Fields person{{"VNAME", "Anna"},    {"NNAME", "Berg"}, {"PLZ", "12345"},
                                 {"ORT", "Lindenhof"}, {"SEX", "W"},      {"LAND", "D"}};
             Fields row = person;
             row["PRNUM"] = "001";
             row["TID"] = "2025010100000000007";
             const std::uint32_t record = add<data::APR>(row);
             Fields archived = person;
             archived["ID"] = "2025010100000000007";
             addStoredElsewhere<data::TARCHIV>(archived, "ORT", yildiz);
             (void)participantDialog(record);
         }},
        {"a club of the event's list deleted from the club archive",
         [&] {
             const std::uint32_t club =
                 addStoredElsewhere<data::VE>({{"VSCHL", "123451002"}}, "VNAME", "RV " + yildiz);
             addStoredElsewhere<data::APR>({{"PRNUM", "001"}, {"VNUMMER", "123451002"}}, "VEREIN",
                                           "RV " + yildiz);
             auto dialog = participantDialog();
             fillValid(*dialog);
             dialog->noClubBox()->setChecked(false);
             QComboBox* box = dialog->clubBox();
             const int row = persons::findChoiceValue(box, "123451002");
             ASSERT_GE(row, 0);
             box->setCurrentIndex(row);
             // Qt emits `activated` only for a choice by the user, not for setCurrentIndex, so the
             // test emits it itself.
             emit box->activated(row);
             data::VE clubs(host);
             // The club goes only after it was chosen, so the dialog still holds a key whose row
             // is deleted by the time of the save.
             ASSERT_TRUE(clubs.GOTO(club) && clubs.RLOCK() && clubs.DELETE() && clubs.COMMIT() &&
                         clubs.UNLOCK());
             dialog->SPEICHERN();
         }},
        {"a judge's number another judge holds (caption)",
         [&] {
             static const dbs::TableLayout nations{
                 "NF.DBF", {{"NAT_CODE", 'C', 3, 0}, {"NAT_TXT", 'C', 30, 0}}, {}};
             ASSERT_TRUE(dbs::ensureTable(dataFolder() / "NF.DBF", nations));
             addStoredElsewhere<data::RICHTERDB>({{"PNR", "0012345"}, {"VNAME", "Ali"}}, "NNAME", yildiz);
             data::RICHTERDB judges(host);
             // Puts the server on the judge just added, the row SETDATA is then handed.
             judges.GOTOP();
             persons::RICHTERDATEN dialog(nullptr, host);
             ASSERT_TRUE(dialog.SETDATA(true, judges));
             dialog.setControlText("PNR", "0012345");
             dialog.SPEICHERN();
         }},
        {"a club key another club holds (caption)",
         [&] {
             addStoredElsewhere<data::VE>({{"VSCHL", "123451001"}}, "VNAME", "RV " + yildiz);
             persons::VEREINEDIT club(nullptr, host);
             club.setControlText("VNAME", "Neu");
             club.setControlText("VSCHL", "123451001");
             club.SPEICHERN();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the whole case, so a box raised while a dialog opens counts too. An
        // ASSERT failing inside a case leaves only its lambda, and the checks below still run.
        boxes.boxes.clear();
        c.run();
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        // Caption and text are searched together, as some cases quote the name in the caption and
        // others in the text.
        const std::string shown = boxes.boxes[0].shownCaption() + "\n" + boxes.boxes[0].shownText();
        EXPECT_NE(shown.find(kYildizUtf8), std::string::npos) << shown;
    }
}

// A club of the event's list as the clubs table names him, that table being of another code
// page than the results table (marked 852, "Łódź"): the list shows him with the clubs table's
// letters, and a save refused because the club was deleted there or given another key names
// him with those letters too.
TEST_F(NamesInBoxes, AClubRefusedAtTheSaveIsNamedWithTheLettersOfTheClubsTable)
{
    const std::string lodz = "\xC5\x81\xC3\xB3\x64\xC5\xBA";  // "Łódź" as UTF-8
    const std::uint32_t deleted = add<data::VE>({{"VSCHL", "123451002"}, {"VNAME", "RV L#d#"}});
    const std::uint32_t renumbered = add<data::VE>({{"VSCHL", "123451003"}, {"VNAME", "RC L#d#"}});
    // Must follow the two adds, whose "L#d#" it replaces. The four bytes take the place of four
    // characters, so the field keeps its width.
    ASSERT_NO_FATAL_FAILURE(storeMarked(dataFolder() / "VEREIN.DBF", 0x64, {{"L#d#", "\x9D\xA2\x64\xAB"}}));
    // The results table (code page 850) holds the clubs under the names they had then.
    add<data::APR>({{"PRNUM", "001"}, {"VNUMMER", "123451002"}, {"VEREIN", "RV Lodz"}});
    add<data::APR>({{"PRNUM", "001"}, {"VNUMMER", "123451003"}, {"VEREIN", "RC Lodz"}});
    struct Case {
        const char* what;
        const char* key;
        // Stops at the first step that fails and returns false; the lock is left for the caller to
        // release.
        std::function<bool(data::VE&)> changeElsewhere;
    };
    const Case cases[] = {
        {"deleted from the club archive", "123451002",
         [&](data::VE& clubs) { return clubs.GOTO(deleted) && clubs.RLOCK() && clubs.DELETE() && clubs.COMMIT(); }},
        {"given another key", "123451003",
         [&](data::VE& clubs) {
             // Only the key changes, from 123451003 to 123451009, so the name is still in the
             // table but no longer under the key the dialog holds.
             return clubs.GOTO(renumbered) && clubs.RLOCK() && clubs.VSCHL("123451009") && clubs.COMMIT();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = participantDialog();
        fillValid(*dialog);
        dialog->noClubBox()->setChecked(false);
        QComboBox* box = dialog->clubBox();
        const int row = persons::findChoiceValue(box, c.key);
        ASSERT_GE(row, 0);
        // The results table spells the town "Lodz", so these letters can only come from the clubs
        // table.
        EXPECT_NE(box->itemText(row).toStdString().find(lodz), std::string::npos) << box->itemText(row).toStdString();
        box->setCurrentIndex(row);
        emit box->activated(row);
        {
            data::VE clubs(host);
            ASSERT_TRUE(c.changeElsewhere(clubs)) << clubs.STATUS();
            ASSERT_TRUE(clubs.UNLOCK());
        }
        // Cleared just before the save, so that only the refusal itself is counted.
        boxes.boxes.clear();
        dialog->SPEICHERN();
        EXPECT_EQ(dialog->dialogResult(), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes[0].shownText().find(lodz), std::string::npos) << boxes.boxes[0].shownText();
    }
}

}  // namespace
}  // namespace velm::test
