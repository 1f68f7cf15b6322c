// Two stations on one data folder: station A deletes something station B still shows, and B
// then tries to write into it. Every write is refused with a box that names what is gone, and
// nothing lands in the tables. The event case is the one of an office: A activates another
// event and deletes the one B still has active, while B's exam list is open.

#include "data/apr.h"
#include "data/event_presence.h"
#include "data/exam_presence.h"
#include "data/richterdb.h"
#include "data/tarchiv.h"
#include "data/text_helpers.h"
#include "data/tournament/tournament_table.h"
#include "data/vastamm.h"
#include "data/ve.h"
#include "events/activation.h"
#include "events/event_deletion.h"
#include "exams/exam_deletion.h"
#include "exams/result_window.h"
#include "platform/dbserver/listed_record.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/file_location.h"
#include "platform/runtime/strings.h"
#include "shell/exchange_services.h"
#include "support/dialog_closer.h"
#include "toolkit/message_boxes.h"
#include "toolkit/sle_numeric.h"
#include "tournament/fee_capture_host.h"
#include "tournament/gelderfassung.h"
#include "support/table_rows.h"
#include "velm_windows.h"

#include <gmock/gmock.h>
#include <QListWidget>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>
#include "support/case_names.h"

namespace velm::shell {
namespace {

using ::testing::HasSubstr;
using velm::test::BoxRecorder;
using velm::test::DialogCloser;

constexpr const char* kDeletedEvent = "S000000001";

class DeletedObjects;

// VelmTurnier's main window as its fee capture sees it, on the same data folder.
class FeeCaptureStation : public tournament::FeeCaptureHost {
public:
    explicit FeeCaptureStation(const std::filesystem::path& folder) : data_(folder, kDeletedEvent) {}
    const data::DataHost& dataHost() const override { return data_; }
    bool LVORERFASSUNG() const override { return false; }
    bool LNACHERFASSUNG() const override { return false; }
    bool LLATEENTRY() const override { return false; }
    std::string reportFolder() const override { return {}; }
    rt::Status DOPATCH(bool) override { return {}; }

private:
    data::FixedDataHost data_;
};

struct GoneCase {
    const char* object;  // what station A deletes
    const char* write;   // what station B does afterwards
    // Prepares B, lets A delete the object and has B try the write. Returns the text the
    // refusal must hold: the object's name.
    std::function<std::string(DeletedObjects& test)> run;
    // What the tables hold afterwards: nothing of B's write.
    std::function<void(DeletedObjects& test)> nothingWritten;
};

void PrintTo(const GoneCase& c, std::ostream* out)
{
    *out << c.object << " / " << c.write;
}

class DeletedObjects : public VelmWindows, public ::testing::WithParamInterface<GoneCase> {
public:
    const data::FixedDataHost& tables() const { return tables_; }
    VELMSHELLWINDOW& stationB() { return *window; }
    ShellServices& services() { return *VelmWindows::services; }
    std::filesystem::path folder() const { return dataFolder(); }

    // Station A: a program of its own on the same data folder. It adds a second event,
    // activates it (for every station) and deletes the first one, which B still has active.
    // Returns the refusal B must give, naming the event.
    std::string deleteEventAtStationA()
    {
        auto stationA = test::shellWindowOn(dataFolder(), programFolder());
        BoxRecorder answers;  // A answers both questions of the deletion with Yes
        EXPECT_TRUE(runStartupCheck(*stationA));
        std::uint32_t deleted = 0;
        std::uint32_t other = 0;
        std::string name;
        {
            data::VASTAMM events(tables_);
            deleted = events.RECNO();
            name = rt::AllTrim(events.VABEZ());
            EXPECT_TRUE(events.APPEND());
            other = events.RECNO();
            EXPECT_TRUE(events.VANUM("S000000002") && events.VABEZ("Herbstlehrgang") &&
                        events.BEGINN("2026-09-01") && events.ENDE("2026-09-02") && events.COMMIT() &&
                        events.UNLOCK());
        }
        EXPECT_TRUE(events::SETVA(*stationA, other));
        EXPECT_EQ(stationA->_CVANUMMER, "S000000002");
        EXPECT_EQ(events::deleteEvent(*stationA, {deleted, kDeletedEvent}), events::DeletionOutcome::Deleted)
            << answers.captionsAndTexts();
        EXPECT_FALSE(rt::findExisting(dataFolder() / "S000000001APR.DBF"));
        return data::eventGoneText(kDeletedEvent, name);
    }

    // Station A deletes exam `number` of the event from its exam list.
    std::string deleteExamAtStationA(const char* number)
    {
        std::string failure;
        EXPECT_EQ(exams::deleteExam(tables_, {examRecord(number), {}}, failure), exams::ExamDeletion::Deleted)
            << failure;
        return std::string(data::kExamGoneText);
    }

    std::uint32_t examRecord(std::string_view number) { return test::examRecordOf(tables_, number); }

    template <class Server>
    std::uint32_t add(const std::map<std::string, std::string>& fields)
    {
        return test::appendRow<Server>(tables_, fields);
    }

    // Another station marks record `record` of `table` deleted, as its windows do.
    void deleteElsewhere(const char* table, std::uint32_t record)
    {
        dbs::DbServer elsewhere(dbs::OpenSpec{dataFolder() / table});
        ASSERT_TRUE(elsewhere.GOTO(record) && elsewhere.RLOCK());
        EXPECT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
    }

    // The exams of the deleted event that are not marked deleted, and whether its results
    // table is there: neither may come back.
    void nothingOfTheEvent()
    {
        data::PRSTAMM exams(tables_, data::OpenArgs::forReading());
        for (exams.GOTOP(); !exams.eof(); exams.SKIP())
            EXPECT_NE(rt::AllTrim(exams.VANUM()), kDeletedEvent) << "exam " << exams.PRNUM();
        EXPECT_FALSE(rt::findExisting(dataFolder() / "S000000001APR.DBF"));
        // Station B's own opens of the results table neither make it nor write into it.
        data::APR results(window->dataHost());
        EXPECT_FALSE(results.isOpen());
        EXPECT_THAT(results.STATUS(), HasSubstr(std::string("Die Veranstaltung ") + kDeletedEvent));
        EXPECT_FALSE(rt::findExisting(dataFolder() / "S000000001APR.DBF"));
    }

    // The exam list of station B, open on its active event.
    std::unique_ptr<exams::PRUEFUNGEN> examList()
    {
        examHost_ = std::make_unique<ShellExamHost>(*window);
        auto list = std::make_unique<exams::PRUEFUNGEN>(window.get(), *examHost_);
        list->list()->setCurrentRow(0);
        return list;
    }

    // The result window of exam 001 at station B.
    exams::ERGDAT* resultWindow()
    {
        window->CPRNUM = kSampleExams[0].first;
        window->CPRBEZEICH = kSampleExams[0].second;
        window->OPENPRUEFUNG();
        return qobject_cast<exams::ERGDAT*>(window->activeChild());
    }

private:
    data::FixedDataHost tables_{dataFolder(), kDeletedEvent};
    std::unique_ptr<ShellExamHost> examHost_;
};

// "Bearbeiten" in an archive list (judges, clubs) whose second row station A deleted after
// station B chose it: no dialog opens, and the box names what is gone.
template <class Archive, class Server>
std::string editDeletedSecondRow(DeletedObjects& t, const char* table,
                                 const std::vector<std::map<std::string, std::string>>& rows,
                                 std::string_view goneText)
{
    for (const auto& row : rows)
        t.add<Server>(row);
    Archive archive(t.stationB().window(), t.stationB().dataHost());
    archive.SHOWAUSWAHL();
    archive.ODB->GOTO(2);
    t.deleteElsewhere(table, 2);
    DialogCloser dialogs;
    archive.BEARBEITEN();
    EXPECT_EQ(dialogs.opened, 0);
    return std::string(goneText);
}

// An exam list command after station A deleted the active event: the box names the event and
// the list ends.
GoneCase examListAfterEventDeleted(const char* write, const char* method)
{
    return {"Veranstaltung", write,
            [method](DeletedObjects& t) {
                auto list = t.examList();
                const std::string named = t.deleteEventAtStationA();
                DialogCloser dialogs;
                EXPECT_TRUE(list->callMethod(method));
                EXPECT_EQ(dialogs.opened, 0) << "no dialog opens";
                EXPECT_FALSE(list->isVisible());
                return named;
            },
            [](DeletedObjects& t) { t.nothingOfTheEvent(); }};
}

const GoneCase kCases[] = {
    {"Veranstaltung", "Pr\xFC" "fung bearbeiten/\xF6" "ffnen",
     [](DeletedObjects& t) {
         const std::string named = t.deleteEventAtStationA();
         DialogCloser dialogs;
         EXPECT_TRUE(t.stationB().callMethod("PROPEN"));
         EXPECT_EQ(dialogs.opened, 0) << "the exam list does not open";
         return named;
     },
     [](DeletedObjects& t) { t.nothingOfTheEvent(); }},
    examListAfterEventDeleted("\xD6" "ffnen", "OK"),
    examListAfterEventDeleted("Abzeichen hinzuf\xFCgen", "PRNEU"),
    examListAfterEventDeleted("Abzeichen \xE4ndern", "PREDIT"),
    examListAfterEventDeleted("Abzeichen entfernen", "PRDELETE"),
    {"Veranstaltung", "Neue Pr\xFC" "fung speichern",
     [](DeletedObjects& t) {
         // The master data of a new exam were open at B while A deleted the event.
         ShellExamHost host(t.stationB());
         exams::PRSTAMMDAT master(t.stationB().window(), host);
         data::ABZEICHENTYP types(t.tables());
         types.GOTOP();
         EXPECT_TRUE(master.SETDATA(dbs::listedHere(types, data::ABZEICHENTYP::entryKey()), true));
         types.CLOSE();
         const std::string named = t.deleteEventAtStationA();
         master.SPEICHERN();
         return named;
     },
     [](DeletedObjects& t) { t.nothingOfTheEvent(); }},
    {"Veranstaltung", "Ergebnisfenster \xF6" "ffnen",
     [](DeletedObjects& t) {
         const std::string named = t.deleteEventAtStationA();
         t.resultWindow();
         gui::processPendingEvents();
         return named;
     },
     [](DeletedObjects& t) { t.nothingOfTheEvent(); }},
    {"Veranstaltung", "R\xFC" "ckmeldung",
     [](DeletedObjects& t) {
         installExchangeServices(t.services());
         const std::string named = t.deleteEventAtStationA();
         DialogCloser dialogs;
         EXPECT_TRUE(t.stationB().callMethod("DOLVDTA"));
         EXPECT_EQ(dialogs.opened, 0) << "no folder is asked for";
         return named;
     },
     [](DeletedObjects& t) { t.nothingOfTheEvent(); }},
    {"Pr\xFC" "fung", "\xD6" "ffnen",
     [](DeletedObjects& t) {
         auto list = t.examList();
         const std::string named = t.deleteExamAtStationA("001");
         EXPECT_TRUE(list->callMethod("OK"));
         return named;
     },
     [](DeletedObjects& t) { EXPECT_EQ(t.examRecord("001"), 0u); }},
    {"Pr\xFC" "fung", "Abzeichen \xE4ndern",
     [](DeletedObjects& t) {
         auto list = t.examList();
         const std::string named = t.deleteExamAtStationA("001");
         DialogCloser dialogs;
         EXPECT_TRUE(list->callMethod("PREDIT"));
         EXPECT_EQ(dialogs.opened, 0);
         return named;
     },
     [](DeletedObjects& t) { EXPECT_EQ(t.examRecord("001"), 0u); }},
    {"Pr\xFC" "fung", "Noten speichern",
     [](DeletedObjects& t) {
         t.add<data::APR>({{"VANUM", kDeletedEvent}, {"PRNUM", "001"}, {"NNAME", "Abel"}, {"SUCHNAME", "ABEL"}});
         exams::ERGDAT* results = t.resultWindow();
         EXPECT_NE(results, nullptr);
         if (!results)
             return std::string("Ergebnisfenster");
         results->nameBox()->setCurrentRow(0);
         // The window keeps the results table open: the exam goes, but not the event.
         const std::string named = t.deleteExamAtStationA("001");
         results->gradeEdit(1)->setTEXTVALUE("7");
         results->SPEICHERN();
         return named;
     },
     [](DeletedObjects& t) {
         data::APR results(t.tables(), data::OpenArgs::forReading());
         for (results.GOTOP(); !results.eof(); results.SKIP())
             EXPECT_EQ(rt::AllTrim(results.FELD1()), "");
     }},
    {"Teilnehmer", "Noten speichern",
     [](DeletedObjects& t) {
         const std::uint32_t abel =
             t.add<data::APR>({{"VANUM", kDeletedEvent}, {"PRNUM", "001"}, {"NNAME", "Abel"}, {"SUCHNAME", "ABEL"}});
         exams::ERGDAT* results = t.resultWindow();
         EXPECT_NE(results, nullptr);
         if (!results)
             return std::string("Ergebnisfenster");
         results->nameBox()->setCurrentRow(0);
         t.deleteElsewhere("S000000001APR.DBF", abel);
         results->gradeEdit(1)->setTEXTVALUE("7");
         results->SPEICHERN();
         return std::string(data::kParticipantGoneText);
     },
     [](DeletedObjects& t) {
         data::APR results(t.tables(), data::OpenArgs::forReading());
         EXPECT_TRUE(results.GOTO(1));
         EXPECT_EQ(rt::AllTrim(results.FELD1()), "");
     }},
    {"Archivperson", "Auswahl",
     [](DeletedObjects& t) {
         t.add<data::TARCHIV>({{"ID", "2025010100000000001"}, {"NNAME", "Abel"}, {"SUCHNAME", "ABEL"}});
         t.add<data::TARCHIV>({{"ID", "2025010100000000002"}, {"NNAME", "Brand"}, {"SUCHNAME", "BRAND"}});
         persons::AARCHIV archive(t.stationB().window(), t.stationB().dataHost());
         archive.SETUP();
         archive.ODB->GOTO(2);
         t.deleteElsewhere("QMARCHIV.DBF", 2);
         archive.AUSWAHL();
         EXPECT_TRUE(archive.chosen().empty());
         return std::string(persons::kArchivePersonGoneText);
     },
     {}},
    {"Richter", "Bearbeiten",
     [](DeletedObjects& t) {
         return editDeletedSecondRow<persons::ARCHIVRICHTER, data::RICHTERDB>(
             t, "RICHTER.DBF",
             {{{"NNAME", "Abel"}, {"NAME", "Anna Abel"}, {"PNR", "1000001"}, {"SUCHNAME", "ABEL"}},
              {{"NNAME", "Brand"}, {"NAME", "Bea Brand"}, {"PNR", "1000002"}, {"SUCHNAME", "BRAND"}}},
             persons::kJudgeGoneText);
     },
     {}},
    {"Verein", "Bearbeiten",
     [](DeletedObjects& t) {
         return editDeletedSecondRow<persons::ARCHIVVEREIN, data::VE>(
             t, "VEREIN.DBF",
             {{{"VNAME", "RV Aachen"}, {"VSCHL", "123451001"}, {"VSUCHNAME", "RV AACHEN"}},
              {{"VNAME", "RV Bonn"}, {"VSCHL", "123451002"}, {"VSUCHNAME", "RV BONN"}}},
             persons::kClubGoneText);
     },
     {}},
    {"Zahlungseingang", "Zahlungseingang bearbeiten",
     [](DeletedObjects& t) {
         FeeCaptureStation station(t.folder());
         { tournament::GELDERFASSUNG makesItsTables(station); }
         const auto table =
             *data::tournament::pathIn(*data::tournament::findTable("SCHECK"), t.folder(), kDeletedEvent);
         for (const char* payer : {"Abel", "Berg"}) {
             dbs::DbServer payments(dbs::OpenSpec{table});
             EXPECT_TRUE(payments.APPEND());
             const std::string key = payer == std::string("Abel") ? "V000001" : "V000002";
             EXPECT_TRUE(payments.FIELDPUT("RPNR", dbs::FieldValue(key)) &&
                         payments.FIELDPUT("ARPNR", dbs::FieldValue(key)) &&
                         payments.FIELDPUT("NAME", dbs::FieldValue(std::string(payer))) &&
                         payments.FIELDPUT("SUCHNAME", dbs::FieldValue(data::MAKESUCHNAME(payer))) &&
                         payments.FIELDPUT("BUCHART", dbs::FieldValue(std::string("N"))) &&
                         payments.COMMIT() && payments.UNLOCK());
         }
         tournament::GELDERFASSUNG capture(station);
         capture.show();
         EXPECT_TRUE(capture.OSRV()->GOTO(1));
         {
             dbs::DbServer elsewhere(dbs::OpenSpec{table});
             EXPECT_TRUE(elsewhere.GOTO(1) && elsewhere.RLOCK());
             EXPECT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
         }
         DialogCloser dialogs;
         capture.NENNEREDIT();
         EXPECT_EQ(dialogs.opened, 0);
         return std::string(tournament::kPayerGoneText);
     },
     {}},
};

TEST_P(DeletedObjects, AWriteIntoWhatAnotherStationDeletedIsRefusedNamingIt)
{
    const GoneCase& c = GetParam();
    BoxRecorder boxes;
    const std::string named = c.run(*this);
    gui::processPendingEvents();
    EXPECT_THAT(boxes.captionsAndTexts(), HasSubstr(named));
    if (c.nothingWritten)
        c.nothingWritten(*this);
}

INSTANTIATE_TEST_SUITE_P(Sweep, DeletedObjects, ::testing::ValuesIn(kCases), [](const auto& info) {
    return test::caseName({info.param.object, info.param.write}, info.index);
});

}  // namespace
}  // namespace velm::shell
