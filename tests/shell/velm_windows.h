#pragma once
// Velm's windows as the program builds them, on a fresh data folder whose sample event has
// two exams: the event list and the event's dialogs, the exam list and the exam's dialogs,
// the participant dialog with the archives it opens, the judge archive and dialog, the print
// choice and the two result windows. The handbook test reads their texts, the focus test
// walks their Tab order.

#include "data/data_host.h"
#include "data/prstamm.h"
#include "events/event_list.h"
#include "events/stammtab.h"
#include "events/vanumdlg.h"
#include "exams/badge_type_chooser.h"
#include "exams/exam_list.h"
#include "exams/exam_master_dialog.h"
#include "persons/club_archive.h"
#include "persons/judge_archive.h"
#include "persons/judge_dialog.h"
#include "persons/participant_archive.h"
#include "persons/participant_dialog.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/data_window.h"
#include "platform/report/report_fixture.h"
#include "platform/win/user_folders.h"
#include "print/crw.h"
#include "print/druckwnd.h"
#include "shell/check_tables.h"
#include "shell/exam_services.h"
#include "shell/velm_shell_window.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string_view>
#include <tuple>

namespace velm::shell {

inline constexpr std::pair<const char*, const char*> kSampleExams[] = {
    {"001", "Beispiel - Basispass mit Durchschnitt BASIS"},
    {"002", "Beispiel - Kutschenf\xFChrerschein FS5 KUTSCHE"},
};

class VelmWindows : public report::test::EngineTest {
protected:
    using Visit = std::function<void(std::string_view name, QWidget& window)>;

    void SetUp() override
    {
        EngineTest::SetUp();
        print::engineUse() = {};
        // Error logs go to the test's own folder.
        win::userFolders().applicationData = root() / "AppData";
        window = velm::test::shellWindowOn(dataFolder(), programFolder());
        installStartupServices(*services);
        installExamServices(*services);
        velm::test::BoxRecorder boxes;
        ASSERT_TRUE(runStartupCheck(*window));
        // Two exams of the sample event, so that their result windows can open: one with
        // grades and an average, one for the driving licence.
        const data::FixedDataHost host(dataFolder(), "S000000001");
        data::PRSTAMM exams(host);
        for (const auto& [number, id, badge] :
             {std::tuple{"001", "0000000101", "BASIS"}, std::tuple{"002", "0000000225", "FS5 KUTSCHE"}}) {
            ASSERT_TRUE(exams.APPEND());
            ASSERT_TRUE(exams.VANUM("S000000001") && exams.PRNUM(number) && exams.ID(id) &&
                        exams.NOFOL(badge) && exams.FELD1("Dressur") && exams.FELD2("Durchschnitt"));
            ASSERT_TRUE(exams.COMMIT() && exams.UNLOCK());
        }
        // The nations table an installation brings into the data folder for the judge dialog.
        static const dbs::TableLayout nations{"NF.DBF", {{"NAT_CODE", 'C', 3, 0}, {"NAT_TXT", 'C', 30, 0}}, {}};
        ASSERT_TRUE(dbs::ensureTable(dataFolder() / "NF.DBF", nations));
    }
    void TearDown() override
    {
        window.reset();
        print::engineUse() = {};
        win::userFolders() = {};
        EngineTest::TearDown();
    }

    // Builds each dialog as the program builds it (not shown) and hands it to `visit`.
    void forEachDialog(const Visit& visit)
    {
        QWidget* owner = window.get();
        const data::DataHost& host = window->dataHost();
        ShellExamHost examHost(*window);
        visit("Veranstaltungsauswahl", *std::make_unique<events::VERANSTALTUNG>(*window, owner));
        visit("Neue Veranstaltung", *std::make_unique<events::VANUMDLG>(owner, host, nullptr));
        visit("Veranstaltung Stammdaten",
              *std::make_unique<events::STAMMTAB>(owner, host, programFolder() / "Velm.ini"));
        visit("Abzeichenpr\xFC"
              "fungen",
              *std::make_unique<exams::PRUEFUNGEN>(owner, examHost));
        {
            exams::ABZEICHENART chooser(owner, host);
            chooser.SETUP();
            visit("Abzeichenart", chooser);
        }
        visit("Abzeichenpr\xFC"
              "fung Stammdaten",
              *std::make_unique<exams::PRSTAMMDAT>(owner, examHost));
        {
            persons::VAREITER participant(owner, host);
            participant.SETUP(0);
            visit("Teilnehmerdaten", participant);
        }
        {
            persons::AARCHIV archive(owner, host);
            archive.SETUP();
            visit("Teilnehmerarchiv", archive);
        }
        // The archives as the participant dialog and the exam master dialog open them, to
        // choose a club or a judge.
        {
            persons::ARCHIVVEREIN clubs(owner, host);
            clubs.SHOWAUSWAHL();
            visit("Vereinsarchiv", clubs);
        }
        visit("Verein", *std::make_unique<persons::VEREINEDIT>(owner, host));
        {
            persons::ARCHIVRICHTER judges(owner, host);
            judges.SHOWAUSWAHL();
            visit("Richterarchiv", judges);
        }
        visit("Richterdaten", *std::make_unique<persons::RICHTERDATEN>(owner, host));
        // The print choice as a driving-licence exam offers it, with its confirmations.
        {
            print::DRUCKWND choice(owner);
            choice.SHOWKFS();
            visit("Druckauswahl", choice);
        }
    }

    // Opens the result window of each sample exam and hands it to `visit`.
    void forEachResultWindow(const Visit& visit)
    {
        for (const auto& [number, name] : kSampleExams) {
            window->CPRNUM = number;
            window->CPRBEZEICH = name;
            window->OPENPRUEFUNG();
            if (QWidget* result = window->activeChild())
                visit(name, *result);
        }
    }

    velm::test::ScopedServices services;
    std::unique_ptr<VELMSHELLWINDOW> window;
};

// The same windows, with the main window and its services as the commands of a table-driven
// test reach them.
class VelmWindowCommands : public VelmWindows {
public:
    VELMSHELLWINDOW& shell() { return *window; }
    ShellServices& shellServices() { return *services; }
    // The exam services as the main window hands them to the exam windows.
    ShellExamHost& examHost()
    {
        if (!examHost_)
            examHost_ = std::make_unique<ShellExamHost>(*window);
        return *examHost_;
    }

protected:
    void TearDown() override
    {
        examHost_.reset();
        VelmWindows::TearDown();
    }

private:
    std::unique_ptr<ShellExamHost> examHost_;
};

}  // namespace velm::shell
