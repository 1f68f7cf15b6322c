// Two stations on one data folder: station B's dialog shows a row of another table that its
// save is to store the key of (a judge, a club, a badge type, a regional federation); station
// A deletes that row; B saves. The save looks the row up, refuses naming it and the way on
// (choose again), and stores nothing that points at the deleted row. A judge or club of the
// event's own list whose archive row was deleted long before is refused with what is true and
// the way on, which works: taken into the archive again, it is saved.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/lvb1.h"
#include "data/richterdb.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "data/ve.h"
#include "persons/date_picker.h"
#include "platform/gui/event_pump.h"
#include "platform/runtime/strings.h"
#include "support/table_rows.h"
#include "velm_windows.h"

#include <gmock/gmock.h>
#include <QComboBox>
#include <QTabWidget>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include "support/case_names.h"

namespace velm::shell {
namespace {

using ::testing::HasSubstr;
using velm::test::BoxRecorder;
using ReferenceFields = std::map<std::string, std::string>;

constexpr const char* kReferenceEvent = "S000000001";

class DeletedReferences;

struct ReferenceCase {
    const char* reference;  // the row another station deletes
    const char* save;       // the save of station B
    // Shows the row in B's dialog, lets A delete it and has B save. Returns the refusal.
    std::function<std::string(DeletedReferences& test)> run;
    // What the tables hold afterwards: nothing of B's save.
    std::function<void(DeletedReferences& test)> nothingStored;
};

void PrintTo(const ReferenceCase& c, std::ostream* out)
{
    *out << c.reference << " / " << c.save;
}

class DeletedReferences : public VelmWindows, public ::testing::WithParamInterface<ReferenceCase> {
public:
    VELMSHELLWINDOW& stationB() { return *window; }
    const data::FixedDataHost& tables() const { return tables_; }
    std::filesystem::path iniFile() const { return programFolder() / "Velm.ini"; }

    template <class Server>
    std::uint32_t add(const ReferenceFields& fields)
    {
        return test::appendRow<Server>(tables_, fields);
    }

    template <class Server>
    std::string read(std::uint32_t record, std::string_view field)
    {
        return test::storedText<Server>(tables_, record, field);
    }

    template <class Server>
    std::uint32_t count()
    {
        Server server(tables_, data::OpenArgs::forReading());
        std::uint32_t n = 0;
        for (server.GOTOP(); !server.eof(); server.SKIP())
            ++n;
        return n;
    }

    // Station A marks record `record` of `table` deleted, as its windows do.
    void deleteElsewhere(const char* table, std::uint32_t record)
    {
        dbs::DbServer elsewhere(dbs::OpenSpec{dataFolder() / table});
        ASSERT_TRUE(elsewhere.GOTO(record) && elsewhere.RLOCK());
        EXPECT_TRUE(elsewhere.DELETE() && elsewhere.COMMIT() && elsewhere.UNLOCK());
    }

    std::uint32_t examRecord(std::string_view number)
    {
        data::PRSTAMM exams(tables_, data::OpenArgs::forReading());
        for (exams.GOTOP(); !exams.eof(); exams.SKIP())
            if (rt::AllTrim(exams.PRNUM()) == number)
                return exams.RECNO();
        return 0;
    }

    // Exam `number` names the judge in its LK slot, as a save of its dialog stores him.
    void storeLkJudge(std::string_view number, std::string_view name, std::string_view judgeNumber)
    {
        data::PRSTAMM exams(tables_);
        ASSERT_TRUE(exams.GOTO(examRecord(number)) && exams.RLOCK());
        EXPECT_TRUE(exams.RICHTER2(name) && exams.RIRPNR2(judgeNumber) && exams.COMMIT() && exams.UNLOCK());
    }

    std::uint32_t judge()
    {
        return add<data::RICHTERDB>({{"PNR", "1000001"}, {"NAME", "Anna Abel"}, {"NNAME", "Abel"}, {"SUCHNAME", "ABEL"}});
    }

    // A participant dialog at B: a new participant of exam 001 with every field the form asks
    // for, or the participant of `record`.
    std::unique_ptr<persons::VAREITER> participantDialog(std::uint32_t record = 0)
    {
        auto dialog = std::make_unique<persons::VAREITER>(stationB().window(), stationB().dataHost());
        dialog->CPRNUMMER = "001";
        dialog->CID = "0000000101";
        dialog->SETUP(record);
        if (record == 0) {
            dialog->setControlText("VNAME", "Paul");
            dialog->setControlText("NNAME", "Probe");
            dialog->setControlText("PLZ", "12345");
            dialog->setControlText("ORT", "Lindenhof");
            persons::setPickerDate(dialog->birthDate(), *rt::Date::fromYmd(1990, 5, 17));
        }
        return dialog;
    }

    // The exam master data of a new exam of the first badge type at B.
    std::unique_ptr<exams::PRSTAMMDAT> newExamDialog(std::uint32_t& badgeType)
    {
        examHost_ = std::make_unique<ShellExamHost>(stationB());
        auto dialog = std::make_unique<exams::PRSTAMMDAT>(stationB().window(), *examHost_);
        data::ABZEICHENTYP types(tables_);
        types.GOTOP();
        badgeType = types.RECNO();
        EXPECT_TRUE(dialog->SETDATA(dbs::listedHere(types, data::ABZEICHENTYP::entryKey()), true));
        return dialog;
    }

    std::unique_ptr<exams::PRSTAMMDAT> editExamDialog(std::string_view number)
    {
        examHost_ = std::make_unique<ShellExamHost>(stationB());
        {
            // On the event's first day, which the save checks.
            data::PRSTAMM exams(tables_);
            EXPECT_TRUE(exams.GOTO(examRecord(number)) && exams.RLOCK());
            EXPECT_TRUE(exams.DATUM(examHost_->activeEvent().firstDay) && exams.COMMIT() && exams.UNLOCK());
        }
        auto dialog = std::make_unique<exams::PRSTAMMDAT>(stationB().window(), *examHost_);
        EXPECT_TRUE(dialog->SETDATAEDIT(examRecord(number)));
        return dialog;
    }

private:
    data::FixedDataHost tables_{dataFolder(), kReferenceEvent};
    std::unique_ptr<ShellExamHost> examHost_;
};

// No exam but the two of the sample event, and none stores the judge.
void noNewExamAndNoJudge(DeletedReferences& t)
{
    EXPECT_EQ(t.count<data::PRSTAMM>(), 2u);
    data::PRSTAMM exams(t.tables(), data::OpenArgs::forReading());
    for (exams.GOTOP(); !exams.eof(); exams.SKIP())
        for (const char* field : {"RIRPNR1", "RIRPNR2", "RIRPNR3"})
            EXPECT_EQ(rt::AllTrim(dbs::asText(exams.FIELDGET(field))), "") << exams.PRNUM() << " " << field;
}

// The club of a participant: a new one is not stored (neither in the exam nor in the
// participant archive), an edited one keeps the club it stored.
void noParticipantWithTheClub(DeletedReferences& t)
{
    data::APR results(t.tables(), data::OpenArgs::forReading());
    for (results.GOTOP(); !results.eof(); results.SKIP())
        EXPECT_NE(rt::AllTrim(results.NNAME()), "Probe");
    EXPECT_EQ(t.count<data::TARCHIV>(), 0u);
}

const ReferenceCase kReferenceCases[] = {
    {"Richter aus dem Archiv",
     "Neue Pr\xFC"
     "fung speichern",
     [](DeletedReferences& t) {
         const std::uint32_t judge = t.judge();
         std::uint32_t badgeType = 0;
         auto master = t.newExamDialog(badgeType);
         test::whenModalOpens([judge](QWidget* modal) {
             auto* archive = qobject_cast<persons::ARCHIVRICHTER*>(modal);
             ASSERT_NE(archive, nullptr);
             ASSERT_TRUE(archive->ODB->GOTO(judge));
             archive->AUSWAHL();
         });
         master->AUSWAHL1();
         t.deleteElsewhere("RICHTER.DBF", judge);
         master->SPEICHERN();
         EXPECT_EQ(master->focusWidget(), master->judgeBox(1));
         return exams::judgeGoneText("Anna Abel", "1000001");
     },
     noNewExamAndNoJudge},
    {"LK der Veranstaltung",
     "Pr\xFC"
     "fung \xE4ndern speichern",
     [](DeletedReferences& t) {
         const std::uint32_t judge = t.judge();
         t.storeLkJudge("002", "Anna Abel", "1000001");  // the event's LK, as exam 002 names her
         auto master = t.editExamDialog("001");  // stored without judges: the LK is proposed
         t.deleteElsewhere("RICHTER.DBF", judge);
         master->SPEICHERN();
         EXPECT_EQ(ShellExamHost(t.stationB()).lkJudge().name, "") << "the event proposes the judge no more";
         return exams::judgeDeletedFromArchiveText("Anna Abel", "1000001");
     },
     [](DeletedReferences& t) {
         EXPECT_EQ(t.count<data::PRSTAMM>(), 2u);
         EXPECT_EQ(t.read<data::PRSTAMM>(t.examRecord("001"), "RIRPNR2"), "");
     }},
    {"Abzeichenart",
     "Neue Pr\xFC"
     "fung speichern",
     [](DeletedReferences& t) {
         std::uint32_t badgeType = 0;
         auto master = t.newExamDialog(badgeType);
         t.deleteElsewhere("Abztyp.dbf", badgeType);
         master->SPEICHERN();
         return exams::badgeTypeGoneText();
     },
     noNewExamAndNoJudge},
    {"Verein aus dem Archiv", "Neuen Teilnehmer speichern",
     [](DeletedReferences& t) {
         const std::uint32_t club =
             t.add<data::VE>({{"VNAME", "RV Aachen"}, {"VSCHL", "123451001"}, {"VSUCHNAME", "RV AACHEN"}});
         auto dialog = t.participantDialog();
         test::whenModalOpens([club](QWidget* modal) {
             auto* clubs = qobject_cast<persons::ARCHIVVEREIN*>(modal);
             ASSERT_NE(clubs, nullptr);
             ASSERT_TRUE(clubs->ODB->GOTO(club));
             clubs->AUSWAHL();
         });
         dialog->VEREIN();
         t.deleteElsewhere("VEREIN.DBF", club);
         dialog->SPEICHERN();
         EXPECT_EQ(dialog->dialogResult(), 0);
         EXPECT_EQ(dialog->focusWidget(), dialog->clubBox());
         return persons::clubGoneText("RV Aachen");
     },
     noParticipantWithTheClub},
    {"Verein der Liste",
     "Teilnehmer \xE4ndern speichern",
     [](DeletedReferences& t) {
         const std::uint32_t club =
             t.add<data::VE>({{"VNAME", "RV Bonn"}, {"VSCHL", "123451002"}, {"VSUCHNAME", "RV BONN"}});
         t.add<data::APR>({{"VANUM", kReferenceEvent}, {"PRNUM", "002"}, {"NNAME", "Berg"}, {"VEREIN", "RV Bonn"},
                           {"VNUMMER", "123451002"}});
         const std::uint32_t edited = t.add<data::APR>({{"VANUM", kReferenceEvent}, {"PRNUM", "001"}, {"VNAME", "Anna"},
                                                        {"NNAME", "Abel"}, {"PLZ", "1"}, {"ORT", "X"},
                                                        {"GEBURT", "1990-05-17"}, {"SEX", "W"},
                                                        {"VEREIN", "Keine Vereinsmitgliedschaft"},
                                                        {"VNUMMER", "990001009"}});
         auto dialog = t.participantDialog(edited);
         QComboBox* box = dialog->clubBox();
         const int row = persons::findChoiceValue(box, "123451002");
         EXPECT_GE(row, 0);
         box->setCurrentIndex(row);
         emit box->activated(row);
         t.deleteElsewhere("VEREIN.DBF", club);
         dialog->SPEICHERN();
         EXPECT_EQ(dialog->dialogResult(), 0);
         EXPECT_EQ(t.read<data::APR>(edited, "VNUMMER"), "990001009") << "the stored club stays";
         return persons::clubDeletedFromArchiveText("RV Bonn", "123451002");
     },
     {}},
    {"Landesverband", "Veranstaltung speichern",
     [](DeletedReferences& t) {
         t.add<data::LVB1>({{"KVSCHL", "01"}, {"VSCHL", "1000000"}, {"VBNAME", "Verband Eins"}});
         const std::uint32_t gone = t.add<data::LVB1>({{"KVSCHL", "02"}, {"VSCHL", "2000000"}, {"VBNAME", "Verband Zwei"}});
         data::VASTAMM events(t.tables());
         for (events.GOTOP(); !events.eof() && rt::AllTrim(events.VANUM()) != kReferenceEvent;)
             events.SKIP();
         EXPECT_TRUE(events.RLOCK());
         EXPECT_TRUE(events.BTRNUM("12345") && events.ASEX("W") && events.LSEX("W") && events.COMMIT());
         events::STAMMTAB dialog(t.stationB().window(), t.stationB().dataHost(), t.iniFile());
         dialog.SETUP(&events, true, false);
         QComboBox* box = dialog.page(1)->combo("ODCLVBOX");
         const int row = box->findData(QStringLiteral("2000000"));
         EXPECT_GE(row, 0);
         box->setCurrentIndex(row);
         emit box->activated(row);
         t.deleteElsewhere("Lvbnum.dbf", gone);
         EXPECT_FALSE(dialog.SPEICHERNDATA());
         EXPECT_TRUE(events.UNLOCK());
         return events::federationGoneText("[02]-Verband Zwei");
     },
     [](DeletedReferences& t) {
         data::VASTAMM events(t.tables(), data::OpenArgs::forReading());
         for (events.GOTOP(); !events.eof(); events.SKIP())
             EXPECT_NE(rt::AllTrim(events.LVBNUM()), "2000000");
     }},
};

TEST_P(DeletedReferences, ASaveThatStoresTheKeyOfARowAnotherStationDeletedIsRefusedNamingIt)
{
    const ReferenceCase& c = GetParam();
    BoxRecorder boxes;
    const std::string named = c.run(*this);
    gui::processPendingEvents();
    EXPECT_THAT(boxes.captionsAndTexts(), HasSubstr(named));
    if (c.nothingStored)
        c.nothingStored(*this);
}

class DeletedLongAgo : public DeletedReferences {};

// A club of the event's list (another participant's) whose club archive row was deleted
// before the dialog opened: the save says so and the way on; the club taken into the archive
// again with "Neu" under its key and chosen with "Wählen" is saved.
TEST_F(DeletedLongAgo, AClubOfTheEventsListIsRefusedWithTheWayOnWhichWorks)
{
    const std::uint32_t club =
        add<data::VE>({{"VNAME", "RV Bonn"}, {"VSCHL", "123451002"}, {"VSUCHNAME", "RV BONN"}});
    deleteElsewhere("VEREIN.DBF", club);
    add<data::APR>({{"VANUM", kReferenceEvent}, {"PRNUM", "002"}, {"NNAME", "Berg"}, {"VEREIN", "RV Bonn"},
                    {"VNUMMER", "123451002"}});
    auto dialog = participantDialog();
    QComboBox* box = dialog->clubBox();
    const int row = persons::findChoiceValue(box, "123451002");
    ASSERT_GE(row, 0);
    box->setCurrentIndex(row);
    emit box->activated(row);
    {
        BoxRecorder boxes;
        dialog->SPEICHERN();
        EXPECT_EQ(boxes.captionsAndTexts().find("anderen Station"), std::string::npos);
        EXPECT_THAT(boxes.captionsAndTexts(), HasSubstr(persons::clubDeletedFromArchiveText("RV Bonn", "123451002")));
    }
    EXPECT_EQ(dialog->dialogResult(), 0);
    noParticipantWithTheClub(*this);

    test::whenModalOpens([](QWidget* modal) {
        auto* clubs = qobject_cast<persons::ARCHIVVEREIN*>(modal);
        ASSERT_NE(clubs, nullptr);
        test::whenModalOpens([](QWidget* form) {
            auto* edit = qobject_cast<persons::VEREINEDIT*>(form);
            ASSERT_NE(edit, nullptr);
            edit->setControlText("VNAME", "RV Bonn");
            edit->setControlText("VSCHL", "123451002");
            edit->SPEICHERN();
        });
        clubs->NEU();
        clubs->AUSWAHL();
    });
    BoxRecorder boxes;
    dialog->VEREIN();
    dialog->SPEICHERN();
    EXPECT_EQ(dialog->dialogResult(), static_cast<int>(count<data::APR>()));
    EXPECT_EQ(boxes.captionsAndTexts(), "");
    data::APR results(tables(), data::OpenArgs::forReading());
    ASSERT_TRUE(results.GOTO(static_cast<std::uint32_t>(dialog->dialogResult())));
    EXPECT_EQ(rt::AllTrim(results.NNAME()), "Probe");
    EXPECT_EQ(rt::AllTrim(results.VNUMMER()), "123451002");
}

// The same for a judge of the event's list (its LK, proposed for the exam): refused with what
// is true and the way on; taken into the judge archive again with "Neu" under the person
// number and chosen with "Wählen", the exam is saved with them.
TEST_F(DeletedLongAgo, AJudgeOfTheEventsListIsRefusedWithTheWayOnWhichWorks)
{
    const std::uint32_t gone = judge();
    storeLkJudge("002", "Anna Abel", "1000001");  // the event's LK, as exam 002 names her
    deleteElsewhere("RICHTER.DBF", gone);
    auto master = editExamDialog("001");
    {
        BoxRecorder boxes;
        master->SPEICHERN();
        EXPECT_EQ(boxes.captionsAndTexts().find("anderen Station"), std::string::npos);
        EXPECT_THAT(boxes.captionsAndTexts(), HasSubstr(exams::judgeDeletedFromArchiveText("Anna Abel", "1000001")));
    }
    EXPECT_EQ(read<data::PRSTAMM>(examRecord("001"), "RIRPNR2"), "");

    test::whenModalOpens([](QWidget* modal) {
        auto* judges = qobject_cast<persons::ARCHIVRICHTER*>(modal);
        ASSERT_NE(judges, nullptr);
        test::whenModalOpens([](QWidget* form) {
            auto* edit = qobject_cast<persons::RICHTERDATEN*>(form);
            ASSERT_NE(edit, nullptr);
            edit->setControlText("PNR", "1000001");
            edit->setControlText("NNAME", "Abel");
            edit->setControlText("VNAME", "Anna");
            edit->SPEICHERN();
        });
        judges->NEU();
        judges->AUSWAHL();
    });
    BoxRecorder boxes;
    master->AUSWAHL2();
    master->SPEICHERN();
    EXPECT_EQ(boxes.captionsAndTexts(), "");
    EXPECT_EQ(read<data::PRSTAMM>(examRecord("001"), "RIRPNR2"), "1000001");
}

INSTANTIATE_TEST_SUITE_P(Sweep, DeletedReferences, ::testing::ValuesIn(kReferenceCases), [](const auto& info) {
    return test::caseName({info.param.reference, info.param.save}, info.index);
});

}  // namespace
}  // namespace velm::shell
