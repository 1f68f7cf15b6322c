#pragma once
// VERANSTALTUNG: the event list "Veranstaltungsauswahl". Lists every event, shows the
// active one, and creates, edits and deletes events while it stays open; it ends with the
// event to activate, or asks the main window to back up or restore an event.
//
// Each item keeps its event's record number and number. Every command acts on the chosen
// event, found again by its number, and on none while no item is chosen; an event another
// station deleted meanwhile is said to be gone, and the list is filled anew. (The list keeps
// its table open, so no reorganisation can pack it while the list is shown.)

#include "data/table_access.h"
#include "data/vastamm.h"
#include "events/event_host.h"
#include "platform/dbserver/listed_record.h"
#include "platform/gui/resource_dialog.h"

#include <cstdint>
#include <memory>
#include <string>

class QListWidget;

namespace velm::data {
struct DBINTERFACE;
}

namespace velm::events {

inline constexpr std::string_view kChooseToEditText =
    "Sie m\xFCssen erst eine Abzeichen-Veranstaltung ausw\xE4hlen um Daten zu \xE4ndern.";
inline constexpr std::string_view kChooseToDeleteText =
    "Sie m\xFCssen erst eine Abzeichen-Veranstaltung ausw\xE4hlen, die gel\xF6scht werden soll.";
inline constexpr std::string_view kChooseToBackUpText =
    "Sie m\xFCssen erst eine Abzeichenveranstaltung w\xE4hlen um Daten sichern zu k\xF6nnen.";
inline constexpr std::string_view kWrongNewNumberText =
    "Die Veranstaltungsnummer ist falsch oder uvollst\xE4ndig. Bitte wiederholen Sie die Eingabe.";
inline constexpr std::string_view kActivateNewText =
    "Bitte \xFC"
    "berpr\xFC"
    "fen Sie die Stammdaten vor Verwendung der Veranstaltung auf Korrektheit.\r\n"
    "M\xF6"
    "chten Sie die Veranstaltung sofort aktivieren ?";

// Behind the "Aktive Veranstaltung" line while another station has deleted that event.
inline constexpr std::string_view kActiveEventGoneText = "an einer anderen Station gel\xF6scht";

// How the list ended. The command and the record travel apart, so that every record
// number, 9998 and 9999 included, can be activated.
struct EventListResult {
    enum class Command { None, Activate, Backup, Restore };
    Command command = Command::None;
    dbs::ListedRecord event;  // the event to activate or to back up, with its number
};

class VERANSTALTUNG : public gui::ResourceDialog {
    Q_OBJECT
public:
    VERANSTALTUNG(EventHost& host, QWidget* owner);
    ~VERANSTALTUNG() override;

    void OK();
    void ABBRUCH();
    void VANEU();
    void VAEDIT();
    void VADELETE();
    void ZIPOUT();
    void ZIPIN();
    void RELOADVA();
    void VASETLBPOS();
    void CLOSEDB();
    std::uint32_t IMPORTXMLDB(const std::string& number);

    QListWidget* list() const;
    const EventListResult& outcome() const { return outcome_; }

    std::unique_ptr<data::VASTAMM> OSRV;
    std::uint32_t NRECNO = 0;
    bool LVAEDIT = false;

    VELM_METHODS_FROM_TABLE()

protected:
    void dialogClosing() override;

private:
    static const gui::MethodTable<VERANSTALTUNG>& methods();
    void LISTBOXSELECT(int row);
    void LISTBOXCLICK();
    void finish(EventListResult::Command command, const dbs::ListedRecord& event = {});
    // The event NRECNO names, with the number its list item shows (by its record alone when no
    // item shows it).
    dbs::ListedRecord chosen() const;
    // The event as the table holds it now: its record number, 0 after the box that says it is
    // gone and the list filled anew.
    std::uint32_t stillThere(const dbs::ListedRecord& event);
    void refill();
    // Adds the event and its exams read from the federation's file; its record number, 0
    // when nothing or not all was written (a message has said why and what was).
    std::uint32_t addImportedEvent(data::DBINTERFACE& imported);
    // Deleting and restoring an event write its exams as well: true, after a box naming the
    // table and the reason, when the events or the exams table takes no writes.
    bool refusesEventsAndExams() const;

    EventHost& host_;
    EventListResult outcome_;
    // Whether the events table takes writes, and why not: the commands that write say it at
    // once.
    data::TableAccess access_;
};

// FINDLISTITEM: the position, from 1, of the first item carrying the record number; 0 for
// the value 0, an empty list or no such item.
int FINDLISTITEM(const QListWidget* list, std::uint32_t value);

// The list's line of the active event: number, " - ", name, "-", first day.
std::string activeEventLine(EventHost& host);

}  // namespace velm::events
