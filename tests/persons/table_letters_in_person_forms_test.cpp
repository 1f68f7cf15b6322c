// The participant form shows a name another program stored in the code-page-850 results table
// with the letters the table holds ("Yıldız") and keeps them on save. A letter of that page typed
// into a field is stored as that letter; a character the results table's page lacks is refused
// naming field and letter, and nothing is stored.

#include "data/prstamm.h"
#include "data/tarchiv.h"
#include "persons/participant_dialog.h"
#include "persons_fixture.h"
#include "support/another_programs_letters.h"

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

namespace velm::test::table_letters_in_person_forms {

namespace fs = std::filesystem;

constexpr std::string_view kHeld = test::kYildizOem850;

class TableLettersInPersonForms : public PersonsTest {
protected:
    // An edited participant whose surname another program stored with the dotless i.
    std::uint32_t addParticipant(std::string_view personId = {})
    {
        if (count<data::PRSTAMM>() == 0)
            add<data::PRSTAMM>({{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000042"}});
        return add<data::APR>({{"PRNUM", "001"},
                               {"VNAME", "Ali"},
                               {"NNAME", std::string(test::kYildizMarker)},
                               {"PLZ", "12345"},
                               {"ORT", "Bonn"},
                               {"SEX", "M"},
                               {"VEREIN", "Keine Vereinsmitgliedschaft"},
                               {"TID", std::string(personId)}});
    }

    // Opens the form on the participant, lets `type` change it and clicks "Speichern".
    template <class Type>
    int save(std::uint32_t participant, Type type)
    {
        persons::VAREITER dialog(nullptr, host);
        dialog.CPRNUMMER = "001";
        dialog.CID = "0000000042";
        dialog.SETUP(participant);
        shownSurname = dialog.control<QLineEdit>("NNAME")->text();
        type(dialog);
        dialog.control<QPushButton>("SPEICHERN")->click();
        return dialog.dialogResult();
    }

    std::vector<std::string> stops() const
    {
        std::vector<std::string> texts;
        for (const auto& box : answers.boxes)
            if (box.buttons != gui::MsgButtons::YesNo)
                texts.push_back(box.text);
        return texts;
    }

    BoxRecorder answers{[](const gui::MessageBoxRequest& request) {
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
    }};
    QString shownSurname;
};

TEST_F(TableLettersInPersonForms, TheFormShowsTheLettersTheTableHoldsAndASaveKeepsThem)
{
    const std::uint32_t participant = addParticipant();
    const fs::path results = data::APR(host).filePath();
    test::storeYildizAsAnotherProgram(results);

    EXPECT_EQ(save(participant, [](persons::VAREITER&) {}), static_cast<int>(participant));
    EXPECT_EQ(shownSurname, QString::fromUtf8(test::kYildizUtf8));
    EXPECT_TRUE(stops().empty()) << answers.captionsAndTexts();
    EXPECT_NE(test::tableFileBytes(results).find(std::string(kHeld) + " "), std::string::npos);
}

TEST_F(TableLettersInPersonForms, ALetterTypedIsStoredWhereTheTablesPageHoldsItAndRefusedWhereNot)
{
    const struct {
        const char* what;
        QString typed;  // into "Ort"
        bool windowsResults;  // the results table stores its text in Windows-1252
        std::string stored;   // the place's bytes in the table file, when saved
        std::string named;    // part of the refusal, when refused
    } cases[] = {
        {"the dotless i into 850", QString::fromUtf8(test::kYildizUtf8) + QStringLiteral("-Dorf"), false,
         std::string(kHeld) + "-Dorf", {}},
        {"the euro sign into 850", QStringLiteral("Bonn \u20AC"), false, {}, "U+20AC"},
        {"the dotless i into 1252", QString::fromUtf8(test::kYildizUtf8), true, {}, "U+0131"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path results = data::APR(host).filePath();
        fs::remove(results);
        fs::remove(fs::path(results).replace_extension(".CDX"));
        dbs::TableLayout layout = data::APR::LAYOUT();
        if (c.windowsResults)
            layout.codePage = dbs::TableCodePage::Ansi;
        ASSERT_TRUE(dbs::ensureTable(results, layout));
        const std::uint32_t participant = addParticipant();
        answers.boxes.clear();

        const int result =
            save(participant, [&](persons::VAREITER& d) { d.control<QLineEdit>("ORT")->setText(c.typed); });
        if (c.named.empty()) {
            EXPECT_EQ(result, static_cast<int>(participant));
            EXPECT_TRUE(stops().empty()) << answers.captionsAndTexts();
            EXPECT_NE(test::tableFileBytes(results).find(c.stored), std::string::npos);
        } else {
            EXPECT_EQ(result, 0);
            ASSERT_EQ(stops().size(), 1u) << answers.captionsAndTexts();
            EXPECT_NE(stops()[0].find(c.named), std::string::npos) << stops()[0];
            EXPECT_NE(stops()[0].find("\x84Ort"), std::string::npos) << stops()[0];
            EXPECT_EQ(read<data::APR>(participant, "ORT"), "Bonn");
        }
    }
}

// A letter typed into a participant the archive holds too goes into the archive person as the
// results table stores it; where the archive cannot keep it, the refused save leaves the form
// able to save once mended (the participant's record still locked for it).
TEST_F(TableLettersInPersonForms, ATypedLetterReachesTheArchivePersonOrARefusedSaveCanBeRepeated)
{
    for (const bool windowsArchive : {false, true}) {
        SCOPED_TRACE(windowsArchive ? "Windows-1252 archive" : "code-page-850 archive");
        const fs::path archive = data::TARCHIV(host).filePath();
        fs::remove(archive);
        fs::remove(fs::path(archive).replace_extension(".CDX"));
        dbs::TableLayout layout = data::TARCHIV::LAYOUT();
        if (windowsArchive)
            layout.codePage = dbs::TableCodePage::Ansi;
        ASSERT_TRUE(dbs::ensureTable(archive, layout));
        const fs::path results = data::APR(host).filePath();
        fs::remove(results);
        fs::remove(fs::path(results).replace_extension(".CDX"));
        ASSERT_TRUE(dbs::ensureTable(results, data::APR::LAYOUT()));
        const std::uint32_t participant = addParticipant("2025010100000000042");
        // The archive person as the participant holds him: the save gives it what it changed.
        add<data::TARCHIV>({{"ID", "2025010100000000042"}, {"VNAME", "Ali"}, {"NNAME", std::string(test::kYildizMarker)},
                            {"SUCHNAME", "YDLDZALI"}, {"PLZ", "12345"}, {"ORT", "Bonn"}, {"SEX", "M"},
                            {"VEREIN", "Keine Vereinsmitgliedschaft"}});
        if (!windowsArchive) {
            test::storeYildizAsAnotherProgram(results);
            test::storeYildizAsAnotherProgram(archive);
        }
        answers.boxes.clear();

        persons::VAREITER dialog(nullptr, host);
        dialog.CPRNUMMER = "001";
        dialog.CID = "0000000042";
        dialog.SETUP(participant);
        auto* firstName = dialog.control<QLineEdit>("VNAME");
        firstName->setText(QStringLiteral("Al\u0131"));
        dialog.control<QPushButton>("SPEICHERN")->click();
        if (!windowsArchive) {
            EXPECT_TRUE(answers.boxes.empty()) << answers.captionsAndTexts();
            EXPECT_EQ(dialog.dialogResult(), static_cast<int>(participant));
            EXPECT_NE(test::tableFileBytes(results).find("Al\xD5 "), std::string::npos);
            EXPECT_NE(test::tableFileBytes(archive).find("Al\xD5 "), std::string::npos);
            continue;
        }
        ASSERT_EQ(stops().size(), 1u) << answers.captionsAndTexts();
        // The refusal speaks of the typed letter, not of a text taken from somewhere.
        EXPECT_NE(stops()[0].find("Das eingegebene Zeichen "), std::string::npos) << stops()[0];
        EXPECT_NE(stops()[0].find("(U+0131) in \x84Vorname\x93 kann nicht"), std::string::npos) << stops()[0];
        EXPECT_NE(stops()[0].find("\x93 kann nicht in Feld VNAME der Tabelle \"QMARCHIV.DBF\" gespeichert werden"),
                  std::string::npos)
            << stops()[0];
        EXPECT_EQ(stops()[0].find("bernommen"), std::string::npos) << stops()[0];
        EXPECT_EQ(dialog.dialogResult(), 0);

        answers.boxes.clear();
        firstName->setText(QStringLiteral("Alia"));
        dialog.control<QPushButton>("SPEICHERN")->click();
        EXPECT_TRUE(stops().empty()) << answers.captionsAndTexts();
        EXPECT_EQ(dialog.dialogResult(), static_cast<int>(participant));
        EXPECT_EQ(read<data::APR>(participant, "VNAME"), "Alia");
    }
}

}  // namespace velm::test::table_letters_in_person_forms
