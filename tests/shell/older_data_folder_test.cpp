// A data folder an older release left (the judges table with QUAL1 to QUAL3 and no EMAIL, the
// exams without FELD12 (of a badge type the installation lacks, so that no mark sequence
// rewrites its labels), the participant archive with seven-digit club numbers), taken through
// the whole start-up check on the main window. "Ja" to the adaptation keeps every row and
// leaves the old tables beside the new ones; "Nein" leaves a table the program reads and
// never writes until a start adapts it: every window that writes it says so when it opens and
// refuses each write at once, and nothing is appended to it or cut to fit it.

#include "data/apr.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "data/table_access.h"
#include "data/table_messages.h"
#include "data/tarchiv.h"
#include "exams/exam_list.h"
#include "exams/result_window.h"
#include "older_tables.h"
#include "persons/date_picker.h"
#include "persons/participant_dialog.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/table_upgrade.h"
#include "shell_test_support.h"
#include "support/dialog_closer.h"
#include "support/temp_folders.h"

#include <QCheckBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldTableFiles[] = {"RICHTER.DBF",  "RICHTER.CDX",  "APRSTAMM.DBF",
                                          "APRSTAMM.CDX", "QMARCHIV.DBF", "QMARCHIV.CDX"};

class OlderDataFolder : public IsolatedFolders {
protected:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        window = shellWindowOn(dataFolder(), programFolder());
        fs::create_directories(dataFolder());
        writeOlderTable(dataFolder() / "RICHTER.DBF", olderJudgesLayout(),
                        {{{"PNR", "0000009"}, {"NAME", "Meier, Hans"}, {"NNAME", "Meier"}, {"QUAL1", "Dressur"}}});
        writeOlderTable(dataFolder() / "APRSTAMM.DBF", olderExamsLayout(),
                        {{{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000901"}, {"FELD1", "Schritt"},
                          {"FELD11", "Gesamteindruck"}, {"RICHTER1", "Meier, Hans"}}});
        writeOlderTable(dataFolder() / "QMARCHIV.DBF", olderArchiveLayout(),
                        {{{"ID", "A000000000000000001"}, {"NNAME", "Alt"}, {"VNAME", "Anna"}, {"VNUMMER", "1234567"}}});
        for (const char* file : kOldTableFiles)
            oldFiles[file] = fileBytes(dataFolder() / file);
    }
    void TearDown() override
    {
        window.reset();
        IsolatedFolders::TearDown();
    }

    const data::DataHost& host() const { return window->dataHost(); }
    std::string text(const dbs::DbServer& table, const char* field) const
    {
        return rt::RTrim(dbs::asText(table.FIELDGET(field)));
    }
    // The old file of a table as the folder holds it now, under its name or its backup's.
    void expectOldFile(const char* file, const std::string& now) const
    {
        EXPECT_TRUE(fileBytes(dataFolder() / now) == oldFiles.at(file)) << now;
    }
    static data::TableAccess olderLayoutAccess(const char* table)
    {
        return {data::TableAccess::Level::ReadOnly, std::string(table) + ": " + std::string(data::kOlderLayoutReason)};
    }

    std::unique_ptr<shell::VELMSHELLWINDOW> window;
    std::map<std::string, std::string> oldFiles;
};

// "Ja": every row keeps its values, and every old table, index included, lies beside the new
// one byte for byte; the closing message names them.
TEST_F(OlderDataFolder, YesAdaptsEveryTableAndKeepsTheOldFilesBesideIt)
{
    AdaptationAnswers answers({gui::MsgAnswer::Yes});
    ASSERT_TRUE(shell::runStartupCheck(*window));
    // Asked once, naming every table it adapts (the judges among them).
    ASSERT_EQ(answers.asked(), 1u);
    const auto question = std::find_if(answers.boxes().begin(), answers.boxes().end(), [](const auto& box) {
        return box.text.starts_with(shell::kUpgradeQuestion);
    });
    EXPECT_EQ(question->text, std::string(shell::kUpgradeQuestion) + "\n\n" + std::string(shell::kUpgradeTablesText) +
                                  "\nRICHTER.DBF\nAPRSTAMM.DBF\nQMARCHIV.DBF");
    const std::string& closing = answers.last().text;
    EXPECT_TRUE(closing.starts_with(std::string(shell::kUpgradeDoneText) + "\n\n")) << closing;
    for (const char* line : {"RICHTER.DBF: RICHTER.DBF.1.bak, RICHTER.CDX.1.bak",
                             "APRSTAMM.DBF: APRSTAMM.DBF.1.bak, APRSTAMM.CDX.1.bak",
                             "QMARCHIV.DBF: QMARCHIV.DBF.1.bak, QMARCHIV.CDX.1.bak"})
        EXPECT_NE(closing.find(line), std::string::npos) << line << "\n" << closing;
    for (const char* file : kOldTableFiles)
        expectOldFile(file, std::string(file) + ".1.bak");
    EXPECT_TRUE(window->heldTables.olderLayout().empty());

    dbs::DbServer judges(dbs::OpenSpec{dataFolder() / "RICHTER.DBF"});
    judges.GOTOP();
    EXPECT_EQ(text(judges, "R_QUAL"), "Dressur");
    EXPECT_EQ(text(judges, "NAME"), "Meier, Hans");
    data::PRSTAMM exams(host());
    exams.GOTOP();
    EXPECT_EQ(text(exams, "FELD1"), "Schritt");
    EXPECT_EQ(text(exams, "FELD11"), "Gesamteindruck");
    EXPECT_EQ(text(exams, "RICHTER1"), "Meier, Hans");
    EXPECT_NE(exams.FIELDPOS("FELD12"), 0);
    data::TARCHIV archive(host());
    archive.GOTOP();
    EXPECT_EQ(text(archive, "NNAME"), "Alt");
    EXPECT_EQ(text(archive, "VNUMMER"), "123451067");
}

// "Nein": the exams and the archive stay as they were and take no write; the windows that write
// them say so once when they open and refuse adding an exam at once, before any dialog.
TEST_F(OlderDataFolder, NoLeavesTheOlderTablesReadableButNeverWritten)
{
    {
        AdaptationAnswers answers({gui::MsgAnswer::No});
        ASSERT_TRUE(shell::runStartupCheck(*window));
        EXPECT_EQ(answers.asked(), 1u);
        const std::string& refusal = answers.last().text;
        EXPECT_TRUE(refusal.starts_with(std::string(shell::kUpgradeRefusedText) + "\n\n" +
                                        std::string(shell::kOlderLayoutHeldText) +
                                        "\nRICHTER.DBF\nAPRSTAMM.DBF\nQMARCHIV.DBF"))
            << refusal;
        // The judges table is held to the same answer: nothing was adapted.
        EXPECT_EQ(refusal.find(".bak"), std::string::npos) << refusal;
    }
    EXPECT_EQ(window->heldTables.olderLayout().size(), 3u);
    EXPECT_EQ(data::tableAccess<data::RICHTERDB>(host()).reason, olderLayoutAccess("RICHTER.DBF").reason);
    EXPECT_EQ(data::tableAccess<data::PRSTAMM>(host()).reason, olderLayoutAccess("APRSTAMM.DBF").reason);
    EXPECT_EQ(data::tableAccess<data::TARCHIV>(host()).level, data::TableAccess::Level::ReadOnly);
    EXPECT_EQ(data::tableAccess<data::TARCHIV>(host()).reason, olderLayoutAccess("QMARCHIV.DBF").reason);

    {
        BoxRecorder boxes;
        DialogCloser dialogs;
        shell::ShellExamHost examHost(*window);
        exams::PRUEFUNGEN list(nullptr, examHost);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text, data::tableReadOnlyText(olderLayoutAccess("APRSTAMM.DBF").reason));
        list.PRNEU();
        EXPECT_EQ(dialogs.opened, 0) << "no badge-type chooser, no master data";
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[1].text, data::tableWriteRefusedText(olderLayoutAccess("APRSTAMM.DBF")));
    }
    // The exam's result window shows it; a new participant, which needs the exam's record
    // held, is refused at once, before the form is filled in.
    {
        ScopedServices services;
        shell::installExamServices(*services);
        BoxRecorder boxes;
        DialogCloser dialogs;
        window->CPRNUM = "001";
        window->CPRBEZEICH = "Schritt";
        window->OPENPRUEFUNG();
        auto* results = qobject_cast<exams::ERGDAT*>(window->activeChild());
        ASSERT_NE(results, nullptr) << boxes.captionsAndTexts();
        boxes.boxes.clear();
        results->TLNNEU();
        EXPECT_EQ(dialogs.opened, 0) << "no participant form";
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_EQ(boxes.boxes[0].text, data::tableWriteRefusedText(olderLayoutAccess("APRSTAMM.DBF")));
        results->FILECLOSE();
    }
    // A write that comes another way is refused with the same reason, and appends nothing.
    {
        data::PRSTAMM exams(host());
        EXPECT_FALSE(exams.APPEND());
        EXPECT_EQ(exams.failure().message, "APRSTAMM.DBF: " + std::string(data::kOlderLayoutReason));
        data::PRSTAMM readable(host(), data::OpenArgs::forReading());
        readable.GOTOP();
        EXPECT_EQ(text(readable, "FELD1"), "Schritt");
    }
    for (const char* file : kOldTableFiles)
        expectOldFile(file, file);

    // The next start asks again; "Ja" then adapts them, and they are written as ever.
    AdaptationAnswers again({gui::MsgAnswer::Yes});
    ASSERT_TRUE(shell::runStartupCheck(*window));
    EXPECT_EQ(again.asked(), 1u);
    EXPECT_TRUE(window->heldTables.olderLayout().empty());
    EXPECT_TRUE(data::tableAccess<data::PRSTAMM>(host()).writable());
    EXPECT_TRUE(data::tableAccess<data::TARCHIV>(host()).writable());
}

// The exams in the current layout, "Nein" for the archive (and the judges): a new participant
// is saved into the exam with the nine-digit key of "no club membership", the
// seven-character archive is named when the dialog opens and gets nothing (no cut key); the
// start that adapts the archive brings the participant into it.
TEST_F(OlderDataFolder, AParticipantKeepsItsClubKeyWhileTheOlderArchiveIsLeftAlone)
{
    fs::remove(dataFolder() / "APRSTAMM.CDX");
    writeOlderTable(dataFolder() / "APRSTAMM.DBF", data::PRSTAMM::LAYOUT(),
                    {{{"VANUM", "S000000001"}, {"PRNUM", "001"}, {"ID", "0000000901"}, {"FELD1", "Schritt"},
                      {"FELD11", "Gesamteindruck"}, {"RICHTER1", "Meier, Hans"}}});
    {
        AdaptationAnswers answers({gui::MsgAnswer::No});
        ASSERT_TRUE(shell::runStartupCheck(*window));
        EXPECT_EQ(answers.asked(), 1u);
    }
    EXPECT_TRUE(heldForOlderLayout(*window, "QMARCHIV.DBF"));

    std::uint32_t saved = 0;
    {
        BoxRecorder boxes;
        persons::VAREITER dialog(nullptr, host());
        dialog.CPRNUMMER = "001";
        dialog.CID = "0000000901";
        dialog.SETUP(0);
        ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
        EXPECT_NE(boxes.boxes[0].text.find(olderLayoutAccess("QMARCHIV.DBF").reason), std::string::npos)
            << boxes.boxes[0].text;
        dialog.setControlText("VNAME", "Neu");
        dialog.setControlText("NNAME", "Reiterin");
        dialog.setControlText("PLZ", "12345");
        dialog.setControlText("ORT", "Lindenhof");
        persons::setPickerDate(dialog.birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        dialog.noClubBox()->setChecked(true);
        dialog.SPEICHERN();
        saved = static_cast<std::uint32_t>(dialog.dialogResult());
        EXPECT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
    }
    ASSERT_GT(saved, 0u);
    {
        data::APR results(host());
        ASSERT_TRUE(results.GOTO(saved));
        EXPECT_EQ(text(results, "NNAME"), "Reiterin");
        EXPECT_EQ(text(results, "VNUMMER"), "990001009");
    }
    expectOldFile("QMARCHIV.DBF", "QMARCHIV.DBF");
    expectOldFile("QMARCHIV.CDX", "QMARCHIV.CDX");

    AdaptationAnswers again({gui::MsgAnswer::Yes});
    ASSERT_TRUE(shell::runStartupCheck(*window));
    data::TARCHIV archive(host());
    archive.SETORDER(0);
    std::map<std::string, std::string> clubKeys;
    for (archive.GOTOP(); !archive.eof(); archive.SKIP(1))
        clubKeys[text(archive, "NNAME")] = text(archive, "VNUMMER");
    EXPECT_EQ(clubKeys, (std::map<std::string, std::string>{{"Alt", "123451067"}, {"Reiterin", "990001009"}}));
}

}  // namespace
}  // namespace velm::test
