// The event's LK and standard judges are read from its exams where they are used: a new
// exam's proposal and a print of an exam without an LK of its own name the judges the exams
// hold at that moment, at this station and after another station's save, and an event the
// station is moved into by a start-up check brings its own judges only, never those of the
// event it left.

#include "two_events.h"

#include <gtest/gtest.h>

namespace velm::test::two_events {
namespace {

class EventJudges : public TwoEvents {
protected:
    // Writes slot 2 of an exam as another station's exam dialog saves it.
    void storeLk(const char* event, const char* exam, const shell::JudgeEntry& judge)
    {
        const data::FixedDataHost host(dataFolder(), event);
        data::PRSTAMM exams(host);
        for (exams.GOTOP(); !exams.eof(); exams.SKIP())
            if (rt::AllTrim(exams.VANUM()) == event && rt::AllTrim(exams.PRNUM()) == exam) {
                ASSERT_TRUE(exams.RLOCK());
                EXPECT_TRUE(exams.RICHTER2(judge.name) && exams.RIRPNR2(judge.number) && exams.COMMIT() &&
                            exams.UNLOCK());
            }
    }

    // The judges a print of exam `exam` of the station's event names (the participant list).
    std::vector<std::string> printedJudges(const char* exam)
    {
        exams::ERGDAT result(nullptr, std::make_unique<ListPrintingHost>(*window));
        result.CPRNUMMER = exam;
        result.SETUP();
        BoxRecorder boxes;
        result.DRUCK();
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.captionsAndTexts();
        result.FILECLOSE();
        const fs::path printed = scratchFolder() / "TMPAPR.DBF";
        return {field(printed, "RICHTER1"), field(printed, "RICHTER2")};
    }

    // The judges a new exam's dialog proposes (slots 1 and 2).
    std::vector<std::string> proposedJudges()
    {
        shell::ShellExamHost host(*window);
        exams::PRSTAMMDAT dialog(window.get(), host);
        data::ABZEICHENTYP types(window->dataHost(), data::OpenArgs::forReading());
        for (types.GOTOP(); !types.eof() && rt::AllTrim(types.ID()) != "0000000101";)
            types.SKIP();
        EXPECT_TRUE(dialog.SETDATA(dbs::listedHere(types, data::ABZEICHENTYP::entryKey()), true));
        return {gui::takeShownChoice(dialog.judgeBox(1)).text, gui::takeShownChoice(dialog.judgeBox(2)).text};
    }
};

TEST_F(EventJudges, AReplacedLkJudgeIsProposedAndPrintedAtOnce)
{
    EXPECT_EQ(printedJudges("003"), (std::vector<std::string>{"Anna Abel", "Bert Brandt"}));
    add<data::RICHTERDB>({{"PNR", "1000003"}, {"NAME", "Carl Clausen"}});
    // Another station replaces the event's only LK judge in exam 001.
    storeLk(kOwn, "001", {"Carl Clausen", "1000003"});
    EXPECT_EQ(printedJudges("003"), (std::vector<std::string>{"Anna Abel", "Carl Clausen"}));
    EXPECT_EQ(proposedJudges(), (std::vector<std::string>{"Anna Abel", "Carl Clausen"}));
    // And takes him out again: no exam names an LK, none is printed or proposed.
    storeLk(kOwn, "001", {"", ""});
    EXPECT_EQ(printedJudges("003"), (std::vector<std::string>{"Anna Abel", ""}));
    EXPECT_EQ(proposedJudges()[1], "");
}

// The other event's exams name no judges; another station chose it with "Auswahl", and this
// station's reorganisation (or restore) takes it from the data folder.
TEST_F(EventJudges, AnEventTakenFromTheDataFolderBringsNoJudgeOfTheEventLeft)
{
    for (const char* exam : {"001", "002", "003", "004", "005"}) {
        const data::FixedDataHost host(dataFolder(), kOther);
        data::PRSTAMM exams(host);
        for (exams.GOTOP(); !exams.eof(); exams.SKIP())
            if (rt::AllTrim(exams.VANUM()) == kOther && rt::AllTrim(exams.PRNUM()) == exam) {
                ASSERT_TRUE(exams.RLOCK());
                EXPECT_TRUE(exams.RICHTER1("") && exams.RIRPNR1("") && exams.RICHTER2("") &&
                            exams.RIRPNR2("") && exams.COMMIT() && exams.UNLOCK());
            }
    }
    EXPECT_EQ(proposedJudges(), (std::vector<std::string>{"Anna Abel", "Bert Brandt"}));
    chooseElsewhere(otherRecord);
    BoxRecorder boxes([](const gui::MessageBoxRequest& request) {
        return request.buttons == gui::MsgButtons::YesNo ? gui::MsgAnswer::Yes : gui::MsgAnswer::Ok;
    });
    ASSERT_EQ(shell::DOREORG(*window), shell::ReorgOutcome::Done);
    ASSERT_EQ(window->_CVANUMMER, kOther);
    EXPECT_EQ(window->_RILK, "");
    EXPECT_EQ(window->_RISTD, "");
    EXPECT_EQ(proposedJudges(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(printedJudges("001"), (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace velm::test::two_events
