/*
 * Stands in for the main window so that event code can run in a test without the program around
 * it: the host answers from plain public members that a test sets beforehand, and writes down what
 * the event code asked of it. The fixture first isolates the folders, then starts the GUI
 * application, then builds the host on those folders, and takes the host down before the folders.
 * Its table helpers open a server of their own for each call, so a test can look at a record
 * independently of the server it handed to the code under test.
 */
#pragma once
// Helpers of the event tests: a main window stand-in on isolated folders, tables filled
// with events and exams, and the message boxes recorded.

#include "data/data_host.h"
#include "data/prstamm.h"
#include "data/text_helpers.h"
#include "data/vastamm.h"
#include "events/event_host.h"
#include "events/event_numbers.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/gui_test_app.h"
#include "platform/gui/standard_dialogs.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/box_recorder.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace velm::test {

// The main window as the event code sees it, recording what it was asked to do.
class FakeEventHost : public events::EventHost {
public:
    explicit FakeEventHost(std::filesystem::path dataFolder, std::filesystem::path programFolder)
        : data_(std::move(dataFolder), "S000000001"), program_(std::move(programFolder))
    {}

    data::FixedDataHost& fixedHost() { return data_; }
    const data::DataHost& dataHost() const override { return data_; }
    QWidget* ownerWindow() override { return &window_; }
    // Built anew at each call, so a test may change the name or the days between two calls and the
    // event code sees the change. The number comes from the data host, not from a member here.
    data::EventSummary activeEvent() override
    {
        return {.number = data_.CVANUMMER(),
                .name = name,
                .storedFirstDay = storedFirstDay,
                .firstDay = firstDay,
                .page = page};
    }
    std::filesystem::path programFolder() const override { return program_; }
    std::filesystem::path backupFolder() const override { return program_ / "BCKData"; }
    std::uint32_t backupRecord() const override { return backup; }
    void setBackupRecord(std::uint32_t record) override { backup = record; }
    void setBackupFileName(std::string_view path) override { fileName = std::string(path); }
    bool importOk() const override { return imported; }
    void setImportOk(bool ok) override { imported = ok; }
    std::uint32_t activeRecord() const override { return active; }
    void setActiveRecord(std::uint32_t record) override { active = record; }
    // The flag is raised here and nowhere lowered; a test that expects a second activation has to
    // clear it itself.
    void eventActivatedHere(std::string_view number) override
    {
        judgesCleared = true;
        activatedHere = std::string(number);
    }
    std::optional<std::string> checkCannotRun() override { return checkRefusal; }
    // Looks at no table: it counts the call and returns the ending the test put into checkEnds.
    events::TablesCheck CHECKTABLES() override
    {
        ++checks;
        return checkEnds;
    }
    void tellEventLeft(std::string_view command) override { toldLeft.emplace_back(command); }
    void HIDELOGO() override {}
    void SHOWLOGO() override {}
    std::string caption() const override { return caption_; }
    // Keeps the latest text for caption() and the whole sequence in captions, so that a caption
    // set for a while and then put back can still be seen.
    void setCaption(std::string_view text) override
    {
        caption_ = std::string(text);
        captions.push_back(caption_);
    }
    events::EventFileReader* eventFileReader() override { return reader; }
    void setCommandsHeld(bool held) override { heldChanges.push_back(held); }

    std::string name = "Standard - Musterveranstaltung";
    rt::CodePage page = rt::CodePage::Windows1252;  // of the events table the name was read from
    rt::Date firstDay = *rt::Date::fromYmd(2026, 5, 11);
    std::string storedFirstDay;
    std::uint32_t backup = 0;
    std::uint32_t active = 0;
    std::string fileName;
    bool imported = false;
    bool judgesCleared = false;
    std::string activatedHere;
    int checks = 0;
    events::TablesCheck checkEnds;  // how every check ends
    std::optional<std::string> checkRefusal;  // why no check can run now (none: it can)
    std::vector<std::string> toldLeft;
    std::vector<std::string> captions;
    std::vector<bool> heldChanges;
    events::EventFileReader* reader = nullptr;

private:
    data::FixedDataHost data_;
    std::filesystem::path program_;
    // A QWidget needs a running QApplication, which is why the fixture calls guiApplication()
    // before it constructs this host.
    QWidget window_;
    std::string caption_ = "VELM - Abzeichenbearbeitung";
};

using Fields = std::map<std::string, std::string>;

// Standard-dialog hooks that answer the open dialog.
inline gui::StandardDialogHooks openHook(
    std::function<gui::FileDialogAnswer(const gui::FileDialogRequest&)> answer)
{
    gui::StandardDialogHooks hooks;
    hooks.open = std::move(answer);
    return hooks;
}

class EventTest : public IsolatedFolders {
public:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        guiApplication();
        // The setting belongs to the whole process, so it is set for each test, whatever an
        // earlier one left behind.
        rt::settings().deletedHidden = true;
        // The same folder that backupFolder() of the host names.
        std::filesystem::create_directories(programFolder() / "BCKData");
        host = std::make_unique<FakeEventHost>(dataFolder(), programFolder());
    }
    void TearDown() override
    {
        host.reset();
        IsolatedFolders::TearDown();
    }

    // Appends an event with these fields; returns its record number.
    std::uint32_t addEvent(const Fields& fields, bool deleted = false)
    {
        data::VASTAMM events(host->dataHost());
        EXPECT_TRUE(events.APPEND());
        for (const auto& [field, value] : fields)
            EXPECT_TRUE(events.FIELDPUT(field, dbs::FieldValue(value))) << field;
        // Marked after the fields are filled, so the deleted record still carries its values, its
        // event number among them.
        if (deleted) {
            EXPECT_TRUE(events.DELETE());
        }
        const std::uint32_t record = events.RECNO();
        // Committed while the lock is still held, so that no other server can lock the record
        // before its values are written.
        EXPECT_TRUE(events.COMMIT());
        EXPECT_TRUE(events.UNLOCK());
        return record;
    }

    std::uint32_t addExam(const Fields& fields)
    {
        data::PRSTAMM exams(host->dataHost());
        EXPECT_TRUE(exams.APPEND());
        for (const auto& [field, value] : fields)
            EXPECT_TRUE(exams.FIELDPUT(field, dbs::FieldValue(value))) << field;
        const std::uint32_t record = exams.RECNO();
        EXPECT_TRUE(exams.COMMIT());
        EXPECT_TRUE(exams.UNLOCK());
        return record;
    }

    // The text comes back at the field's full width: a country stored as "D-" reads "D- ". Callers
    // trim it where the blanks do not matter.
    std::string eventField(std::uint32_t record, std::string_view field)
    {
        data::VASTAMM events(host->dataHost());
        events.GOTO(record);
        return dbs::asText(events.FIELDGET(field));
    }

    // Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string,
    // so two missing files would compare equal; a caller comparing files checks first that there
    // is content.
    static std::string fileBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::unique_ptr<FakeEventHost> host;
};

}  // namespace velm::test
