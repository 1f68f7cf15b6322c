/*
 * Gives each exam-window test a fresh fake main window and writes the records it needs straight
 * into the tables. The fake answers from public fields that a test sets beforehand, and stores
 * what it was told in other public fields for checking afterwards. Table helpers open their
 * servers through the fake's own data host, so they and the windows under test share one data
 * folder. Another process can hold a record lock meanwhile, for tests that need a competing
 * station.
 */
#pragma once
// Helpers of the exam-window tests: a main window stand-in on isolated folders, the
// installation's badge types and mark sequences, exams and results written directly, a
// second station in a child process holding a record lock, and the message boxes recorded.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/data_host.h"
#include "data/installation_data.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/richterdb.h"
#include "exams/exam_host.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "platform/gui/gui_test_app.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/strings.h"
#include "support/box_recorder.h"
#include "support/child_process.h"
#include "support/temp_folders.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velm::test {

// The main window as the exam windows see it, recording what it was asked to do.
class FakeExamHost : public exams::ExamHost {
public:
    explicit FakeExamHost(std::filesystem::path dataFolder) : data_(std::move(dataFolder), "S000000001") {}

    // Hands out for changes the same object that dataHost() returns as const, so a change made
    // here shows there too.
    data::FixedDataHost& fixedHost() { return data_; }
    const data::DataHost& dataHost() const override { return data_; }
    QWidget* ownerWindow() override { return &window_; }
    // Built anew at each call, so a field changed in mid-test shows at the next one. The place
    // holds the single Windows-1252 byte FC for its umlaut; the escape ends there because "n" is
    // no hex digit.
    data::EventSummary activeEvent() override
    {
        return {.number = data_.CVANUMMER(),
                .name = eventName,
                .postcode = "48143",
                .place = "M\xFCnster",
                .storedFirstDay = storedFirstDay,
                .storedLastDay = storedLastDay,
                .firstDay = firstDay,
                .lastDay = lastDay};
    }
    void setChosenExam(std::string_view number, std::string_view name, rt::TextPage namePage) override
    {
        CPRNUM = std::string(number);
        CPRBEZEICH = std::string(name);
        examNamePage = namePage;
    }
    // Pairs the name's bytes with the code page setChosenExam got, since the bytes alone don't
    // tell how to read them.
    rt::HeldText chosenExamName() const override { return {CPRBEZEICH, examNamePage}; }
    void postOpenExam() override { ++openExamPosts; }
    std::vector<exams::EventJudge> eventJudges() const override { return judges; }
    // Returns whether the number was listed already. Two calls with one new number give false,
    // then true, and the list keeps the first entry.
    bool CHECKRICHTERARRAY(const exams::EventJudge& judge) override
    {
        for (const auto& listed : judges)
            if (listed.number == judge.number)
                return true;
        judges.push_back(judge);
        return false;
    }
    exams::EventJudge lkJudge() override { return lk; }
    exams::EventJudge standardJudge() override { return standard; }
    void withdrawEventJudge(std::string_view number) override
    {
        // Pointers, so that the reset reaches the members and not copies. Both are cleared if both
        // carry the number; the judges list stays as it is.
        for (exams::EventJudge* judge : {&lk, &standard})
            if (judge->number == number)
                *judge = {};
    }
    void REMOVECHILD() override { ++removals; }
    void MSGWND(std::string_view text, int seconds) override
    {
        statusTexts.push_back({std::string(text), seconds});
    }
    std::string reportFolder() const override { return "reports"; }
    // Notes the offer and answers at once with printChoice, which a test must set before the
    // window asks.
    exams::PrintChoice askPrintChoice(const exams::PrintChoiceOffer& offer) override
    {
        licenceChoicesOffered = offer.licenceChoices;
        participantNamed = offer.participant.text;
        return printChoice;
    }
    void printReport(const exams::PrintRequest& request) override { printed.push_back(request); }

    std::string eventName = "Standard - Musterveranstaltung";
    rt::Date firstDay = *rt::Date::fromYmd(2026, 5, 11);
    rt::Date lastDay = *rt::Date::fromYmd(2026, 5, 12);
    // Independent of firstDay and lastDay: a test that moves the event has to change both forms.
    std::string storedFirstDay = "2026-05-11";
    std::string storedLastDay = "2026-05-12";
    std::string CPRNUM;
    std::string CPRBEZEICH;
    rt::TextPage examNamePage = rt::CodePage::Windows1252;
    int openExamPosts = 0;
    std::vector<exams::EventJudge> judges;
    exams::EventJudge lk;
    exams::EventJudge standard;
    int removals = 0;
    std::vector<std::pair<std::string, int>> statusTexts;
    exams::PrintChoice printChoice = exams::PrintChoice::None;
    bool licenceChoicesOffered = false;
    std::string participantNamed;
    std::vector<exams::PrintRequest> printed;

private:
    data::FixedDataHost data_;
    QWidget window_;
};

using Fields = std::map<std::string, std::string>;

// A second station in a child process: opens the table and locks one record until the
// object ends.
class LockingStation {
public:
    LockingStation(const std::filesystem::path& table, std::uint32_t record)
    {
        pid_ = spawn([&] {
            dbs::OpenSpec spec{table};
            dbs::DbServer server(spec);
            // A failure at any step ends the child before it signals, and the steps after it are
            // not tried.
            if (!server.isOpen() || !server.GOTO(record) || !server.RLOCK())
                return 1;
            ready_.send();
            // The server stays in scope during this wait, which keeps the record locked.
            finish_.wait(60000);
            return 0;
        });
        // The constructor returns only after this wait, so a test can check locked() right away.
        locked_ = ready_.wait();
    }
    ~LockingStation()
    {
        // Must come before waitFor, which would otherwise wait for a child still waiting for this
        // signal.
        finish_.send();
        waitFor(pid_);
    }
    // A copy would signal and wait for the same child a second time.
    LockingStation(const LockingStation&) = delete;
    LockingStation& operator=(const LockingStation&) = delete;

    bool locked() const { return locked_; }

private:
    Signal ready_;
    Signal finish_;
    pid_t pid_ = -1;
    bool locked_ = false;
};

class ExamTest : public IsolatedFolders {
public:
    void SetUp() override
    {
        IsolatedFolders::SetUp();
        // Has to precede the host, whose QWidget member needs an existing QApplication.
        guiApplication();
        rt::settings().deletedHidden = true;
        std::filesystem::create_directories(dataFolder());
        host = std::make_unique<FakeExamHost>(dataFolder());
    }
    void TearDown() override
    {
        // The host goes before the base class tears down the folders its data host points to.
        host.reset();
        IsolatedFolders::TearDown();
    }

    const data::DataHost& dataHost() { return host->dataHost(); }

    // The badge types and mark sequences a new installation gets.
    void installBadgeTypes()
    {
        data::ABZEICHENTYP types(dataHost());
        const auto typesSeeded = data::seedIfCreated(types, data::badgeTypeSeedRows());
        // A failed ASSERT leaves only this helper: the sequences stay unseeded, and the calling
        // test runs on unless it checks for fatal failures.
        ASSERT_TRUE(typesSeeded.ok() && *typesSeeded);
        data::NOTFOL sequences(dataHost());
        const auto sequencesSeeded = data::seedIfCreated(sequences, data::markSequenceSeedRows());
        ASSERT_TRUE(sequencesSeeded.ok() && *sequencesSeeded);
    }

    // Appends a record with these fields to the server's table; returns its number.
    template <class Server>
    std::uint32_t add(const Fields& fields, bool deleted = false)
    {
        Server server(dataHost());
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(server.APPEND()) << server.STATUS();
        for (const auto& [field, value] : fields)
            EXPECT_TRUE(server.FIELDPUT(field, dbs::FieldValue(value))) << field;
        if (deleted) {
            EXPECT_TRUE(server.DELETE());
        }
        const std::uint32_t record = server.RECNO();
        EXPECT_TRUE(server.COMMIT());
        EXPECT_TRUE(server.UNLOCK());
        return record;
    }

    std::uint32_t addExam(const Fields& fields, bool deleted = false)
    {
        return add<data::PRSTAMM>(fields, deleted);
    }
    std::uint32_t addResult(const Fields& fields, bool deleted = false)
    {
        return add<data::APR>(fields, deleted);
    }

    // A field of a record as stored, trailing blanks removed.
    template <class Server>
    std::string read(std::uint32_t record, std::string_view field)
    {
        // Opens its own server for each read, apart from those of the window under test.
        Server server(dataHost());
        server.GOTO(record);
        return rt::RTrim(dbs::asText(server.FIELDGET(field)));
    }

    // The record number of the badge type with this identifier.
    std::uint32_t badgeTypeRecord(std::string_view id)
    {
        data::ABZEICHENTYP types(dataHost());
        // Stops at the first match in the server's order; 0 means that none was found.
        for (types.GOTOP(); !types.eof(); types.SKIP())
            if (types.ID() == id)
                return types.RECNO();
        return 0;
    }

    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes)
            texts.push_back(box.text);
        return texts;
    }

    // Null until SetUp and again after TearDown, so dataHost() and the table helpers work only
    // between them.
    std::unique_ptr<FakeExamHost> host;
    BoxRecorder boxes;
};

}  // namespace velm::test
