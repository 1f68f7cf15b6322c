#pragma once
// What the exam windows need of the main window: the data folder and active event, the
// exam chosen in the exam list, the judges of the active event and the child-window list.
// The main window implements this; the exam code lies below it and reaches it only
// through this interface. Tests give a fake.

#include "data/data_host.h"
#include "data/event_summary.h"
#include "exams/model/print_request.h"
#include "platform/dbserver/sourced_text.h"
#include "platform/runtime/date.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/text_page.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace velm::exams {

// A judge as the active event keeps it: name and person number, both trimmed, and the table
// and record the name was read from (none for a name no table gave).
struct EventJudge {
    std::string name;
    std::string number;
    std::optional<dbs::TextSource> from{};

    // The page the name is shown in: its table's, Windows-1252 for a name no table gave.
    rt::TextPage page() const { return from ? from->page : rt::TextPage(rt::CodePage::Windows1252); }
};

class ExamHost {
public:
    virtual ~ExamHost() = default;

    // CDATAPATH and _CVANUMMER as the data servers read them.
    virtual const data::DataHost& dataHost() const = 0;
    // The window that owns the exam dialogs and message boxes.
    virtual QWidget* ownerWindow() = 0;

    // The active event (the event this station works on) as the events table holds it now:
    // its name, postcode, place and days for the windows' headings, prints and date checks.
    virtual data::EventSummary activeEvent() = 0;

    // CPRNUM and CPRBEZEICH: the exam the list hands to the main window, its name with the
    // code page of the table the list read it from.
    virtual void setChosenExam(std::string_view number, std::string_view name, rt::TextPage namePage) = 0;
    virtual rt::HeldText chosenExamName() const = 0;
    // Posts the open-exam command 1174 to the main window; it is handled from the event
    // loop, after the exam list has ended.
    virtual void postOpenExam() = 0;

    // _ARICHTERVA: the judges of the active event (empty while none are loaded).
    virtual std::vector<EventJudge> eventJudges() const = 0;
    // CHECKRICHTERARRAY: true when a judge of that number is listed; otherwise the judge is
    // appended and the answer is false.
    virtual bool CHECKRICHTERARRAY(const EventJudge& judge) = 0;
    // The event's LK judge (slot 2 of its last exam that names one) and standard judge
    // (slot 1 of its first), read from its exams as they are stored now; empty when none.
    virtual EventJudge lkJudge() = 0;
    virtual EventJudge standardJudge() = 0;
    // The judge of that number is gone from the judges table: the event proposes him no more.
    virtual void withdrawEventJudge(std::string_view number) = 0;

    // REMOVECHILD for the result window this host was made for.
    virtual void REMOVECHILD() = 0;
    // MSGWND:SETINFO: the status window shows the text for that many seconds.
    virtual void MSGWND(std::string_view text, int seconds) = 0;

    // Printing: CREPORTPATH, the print-choice dialog DRUCKWND (None when cancelled) and
    // the main window's _CRDRUCK.
    virtual std::string reportFolder() const = 0;
    virtual PrintChoice askPrintChoice(const PrintChoiceOffer& offer) = 0;
    virtual void printReport(const PrintRequest& request) = 0;
};

}  // namespace velm::exams
