// One data folder with two events. The station under test (the main window) started on
// S000000001. In between, either nothing happened or another station chose S000000002 with
// "Auswahl" (the data folder's active-event record names it now), and the master data of
// S000000001 were either left or edited and saved ("Veranstaltung ändern": name, venue, days,
// club number, IBAN). Every reader of the event's data at the station writes or shows one
// event, the station's, with its master data as saved: the report file, the lists and
// certificates, the exam list, the event list, a new exam (number, days, judges), the backup,
// the deletion, the activation, and the caption. A restore and a reorganisation, whose start-up
// check takes the data folder's active event, say which event the station works on from then
// on and why, and take that event's judges only.

#include "two_events.h"

#include "support/case_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

namespace velm::test::two_events {
namespace {

class StationEventSweep;

struct Reader {
    const char* name;
    std::function<void(StationEventSweep&, const Variant&)> read;
};

void PrintTo(const std::tuple<Variant, Reader>& c, std::ostream* out)
{
    *out << std::get<1>(c).name << " / " << std::get<0>(c).name;
}

class StationEventSweep : public TwoEvents,
                          public ::testing::WithParamInterface<std::tuple<Variant, Reader>> {
public:
    void SetUp() override
    {
        TwoEvents::SetUp();
        arrange(std::get<0>(GetParam()));
    }
};

const Reader kReaders[] = {
    {"Rueckmeldung",
     [](StationEventSweep& t, const Variant&) {
         const fs::path folder = t.root() / "Ausgabe";
         fs::create_directories(folder);
         gui::StandardDialogHooks hooks;
         hooks.folder = [&folder](const gui::FolderDialogRequest&) { return folder.string(); };
         gui::ScopedStandardDialogHooks dialogs(std::move(hooks));
         BoxRecorder boxes;
         t.window->DOLVDTA();
         ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
         EXPECT_THAT(boxes.boxes[0].text, HasSubstr("erfolgt"));
         std::ifstream file(folder / (std::string("AEX") + kOwn + ".XML"), std::ios::binary);
         const std::string bytes{std::istreambuf_iterator<char>(file), {}};
         auto report = exchange::parseEventReport(bytes);
         ASSERT_TRUE(report) << report.error();
         // <Event>: the station's event as saved now.
         EXPECT_EQ(report->event[0], kOwn);
         EXPECT_EQ(report->event[1], t.own().name);
         EXPECT_EQ(report->event[3], t.own().club);
         EXPECT_EQ(report->event[5], t.own().firstDay.substr(0, 4) + t.own().firstDay.substr(5, 2) +
                                         t.own().firstDay.substr(8, 2));
         EXPECT_EQ(report->venue[2], t.own().place);
         EXPECT_EQ(report->account[5], t.own().iban);
         // <Pas>: its participations alone.
         std::vector<std::string> riders;
         for (const auto& participation : report->participations)
             riders.push_back(participation.rider[2]);
         EXPECT_THAT(riders, ::testing::UnorderedElementsAre("Probe", "Ohnelk"));
     }},
    {"Listendruck",
     [](StationEventSweep& t, const Variant&) {
         exams::ERGDAT result(nullptr, std::make_unique<ListPrintingHost>(*t.window));
         result.CPRNUMMER = "003";  // without an LK of its own: the event's LK is printed
         result.SETUP();
         BoxRecorder boxes;
         result.DRUCK();
         EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
         const fs::path printed = t.scratchFolder() / "TMPAPR.DBF";
         EXPECT_EQ(t.field(printed, "NNAME"), "Ohnelk");
         EXPECT_EQ(t.field(printed, "VANAME"), t.own().name);
         EXPECT_EQ(t.field(printed, "VAORT"), t.own().postcode + " " + t.own().place);
         EXPECT_EQ(t.field(printed, "RICHTER1"), "Anna Abel");
         EXPECT_EQ(t.field(printed, "RICHTER2"), "Bert Brandt");
         result.FILECLOSE();
     }},
    {"Pruefungsauswahl",
     [](StationEventSweep& t, const Variant&) {
         shell::ShellExamHost host(*t.window);
         exams::PRUEFUNGEN list(t.window.get(), host);
         EXPECT_EQ(list.controlText("AKTIVEVA"), std::string("[") + kOwn + "]" + t.own().name);
         EXPECT_EQ(list.list()->count(), 2);
         t.expectCaptionOfOwnEvent();
     }},
    {"Veranstaltungsauswahl",
     [](StationEventSweep& t, const Variant&) {
         events::VERANSTALTUNG list(*t.window, t.window.get());
         EXPECT_EQ(list.controlText("AKTIVEVA"),
                   std::string(kOwn) + " - " + t.own().name + "-" + shownDay(t.own().firstDay));
         t.expectCaptionOfOwnEvent();
     }},
    {"Neue Pruefung",
     [](StationEventSweep& t, const Variant&) {
         shell::ShellExamHost host(*t.window);
         exams::PRSTAMMDAT dialog(t.window.get(), host);
         data::ABZEICHENTYP types(t.window->dataHost(), data::OpenArgs::forReading());
         for (types.GOTOP(); !types.eof() && rt::AllTrim(types.ID()) != "0000000101";)
             types.SKIP();
         ASSERT_TRUE(dialog.SETDATA(dbs::listedHere(types, data::ABZEICHENTYP::entryKey()), true));
         types.CLOSE();
         // The event's judges as its exams name them, its first day as saved.
         EXPECT_EQ(gui::takeShownChoice(dialog.judgeBox(1)).text, "Anna Abel");
         EXPECT_EQ(gui::takeShownChoice(dialog.judgeBox(2)).text, "Bert Brandt");
         EXPECT_EQ(persons::pickerDate(dialog.datePicker()), data::TEXTZUDATUM(t.own().firstDay));
         BoxRecorder boxes;
         dialog.SPEICHERN();
         EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
         data::PRSTAMM exams(t.window->dataHost(), data::OpenArgs::forReading());
         exams.GOTO(exams.LASTREC());
         EXPECT_EQ(rt::AllTrim(exams.VANUM()), kOwn);
         EXPECT_EQ(rt::AllTrim(exams.PRNUM()), "004") << "the next number of the station's event";
         EXPECT_EQ(rt::AllTrim(exams.DATISO()), t.own().firstDay);
         EXPECT_EQ(rt::AllTrim(exams.RIRPNR2()), "1000002");
     }},
    {"Veranstaltung auslagern",
     [](StationEventSweep& t, const Variant&) {
         ASSERT_TRUE(events::_VACOPYBACKUPFILES(*t.window, kOwn, {}));
         const fs::path backedUp = t.window->backupFolder() / "QMSTAMM.DBF";
         EXPECT_EQ(t.field(backedUp, "VANUM"), kOwn);
         EXPECT_EQ(t.field(backedUp, "VABEZ"), t.own().name);
         EXPECT_EQ(t.field(backedUp, "IBAN"), t.own().iban);
     }},
    {"Veranstaltung loeschen",
     [](StationEventSweep& t, const Variant& variant) {
         BoxRecorder boxes([](const gui::MessageBoxRequest& request) {
             return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::No : gui::MsgAnswer::Ok;
         });
         EXPECT_EQ(events::deleteEvent(*t.window, {t.ownRecord}), events::DeletionOutcome::ActiveEvent);
         ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
         EXPECT_EQ(boxes.boxes[0].text, events::kDeleteActiveText);
         boxes.boxes.clear();
         // The event the data folder names as active: refused naming it and why; any other is
         // asked about.
         if (variant.auswahlElsewhere) {
             EXPECT_EQ(events::deleteEvent(*t.window, {t.otherRecord}), events::DeletionOutcome::ActiveEvent);
             ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
             EXPECT_EQ(boxes.boxes[0].text, events::activeElsewhereText(kOther));
         } else {
             EXPECT_EQ(events::deleteEvent(*t.window, {t.otherRecord}), events::DeletionOutcome::Cancelled);
             ASSERT_EQ(boxes.boxes.size(), 1u) << boxes.captionsAndTexts();
             EXPECT_THAT(boxes.boxes[0].text, HasSubstr(std::string(kOther) + " - Herbstlehrgang"));
         }
     }},
    {"Auswahl",
     [](StationEventSweep& t, const Variant&) {
         BoxRecorder boxes;
         ASSERT_TRUE(events::SETVA(*t.window, t.ownRecord));
         EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
         EXPECT_EQ(t.window->_CVANUMMER, kOwn);
         EXPECT_EQ(data::dataFolderActiveEvent(t.dataFolder()), kOwn);
         t.expectCaptionOfOwnEvent();
         shell::ShellExamHost host(*t.window);
         EXPECT_EQ(host.lkJudge().name, "Bert Brandt");
         EXPECT_EQ(host.activeEvent().storedLastDay, t.own().lastDay);
     }},
    {"Veranstaltung einlagern",
     [](StationEventSweep& t, const Variant& variant) {
         // A packer that unpacks nothing: the restore is refused, and its check runs.
         const fs::path packer = t.programFolder() / "VelmZip";
         std::ofstream(packer) << "#!/bin/sh\nrm \"$1\"\n";
         fs::permissions(packer, fs::perms::owner_all);
         const fs::path archive = t.root() / "Fremd.zip";
         std::ofstream(archive) << "PK";
         BoxRecorder boxes;
         EXPECT_EQ(events::DOIMPORT(*t.window, archive.string()), 0u);
         EXPECT_THAT(boxes.captionsAndTexts(), HasSubstr("Die Datensicherung ist unvollst\xE4ndig."));
         t.expectEventAfterCheck(boxes, variant, "nach dem Einlagern");
     }},
    {"Reorganisation",
     [](StationEventSweep& t, const Variant& variant) {
         BoxRecorder boxes([](const gui::MessageBoxRequest& request) {
             return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
         });
         EXPECT_EQ(shell::DOREORG(*t.window), shell::ReorgOutcome::Done);
         EXPECT_THAT(boxes.captionsAndTexts(), HasSubstr(std::string(shell::kReorgDone)));
         t.expectEventAfterCheck(boxes, variant, "nach der Reorganisation");
     }},
};

TEST_P(StationEventSweep, WhatTheStationWritesOrShowsBelongsToItsEventAsSaved)
{
    const auto& [variant, reader] = GetParam();
    reader.read(*this, variant);
}

INSTANTIATE_TEST_SUITE_P(
    Sweep, StationEventSweep,
    ::testing::Combine(::testing::ValuesIn(kVariants), ::testing::ValuesIn(kReaders)), [](const auto& info) {
        return caseName({std::get<1>(info.param).name, std::get<0>(info.param).name}, info.index);
    });

}  // namespace
}  // namespace velm::test::two_events
