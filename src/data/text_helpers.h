#pragma once
// Small helpers the whole program shares: the search name under which persons, clubs and
// menu items are stored and sought, the text form of dates in date fields kept as text,
// generated identifiers, a wait that keeps the windows alive, and opening a document with
// the program the desktop associates with it. Texts are Windows-1252 bytes.

#include "platform/runtime/date.h"
#include "platform/runtime/text_page.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velm::data {

// The search name: the text in upper case with the German umlauts and "ß" written as two
// letters ("AE", "OE", "UE", "SS"). The umlauts and "ß" of the DOS code pages 437/850
// (0x8E 0x84 0x99 0x94 0x9A 0x81 0xE1) are replaced too, so text that arrived in such a
// code page gives the same search name. Nothing is trimmed or dropped.
std::string MAKESUCHNAME(std::string_view text);

// The search name of a name a table of page `page` holds (program text read from it, or
// written into it): the search name of its plain letters. A letter of an OEM table that
// Windows-1252 lacks reaches the program as a stand-in byte; its plain letter ("I" for the
// dotless i another program stored) goes into the search name, so that the name typed in
// plain letters finds it. A table marked with a page the program does not convert holds its
// letters by that page ("Łódź" in 852) and takes ASCII only: its search name is made of the
// plain letters of those letters ("LODZ"). A Windows-1252 table gives MAKESUCHNAME(text).
std::string searchNameOfTableText(std::string_view text, rt::TextPage page);
// The search name a table shown in `into` stores for a name read from a table shown in `from`
// (a rider's name booked into the payments table): the search name of the letters the name
// shows in `from`, by the rule of `into` (plain letters for a marked table: "Łódź" of a table
// marked 852, or "José" of a code-page-850 table, go into a table marked 852 as "LODZ" and
// "JOSE"). The same page on both sides gives searchNameOfTableText(text, page).
std::string searchNameOfTableText(std::string_view text, rt::TextPage from, rt::TextPage into);

// A date as stored in text date fields: "YYYY-MM-DD" (the year right-aligned in four
// characters); ten blanks for the empty date.
std::string DATUMZUTEXT(const rt::Date& date);

// The date of a stored date text: the dashes are removed and the leading number is read
// as eight digits YYYYMMDD. Anything that is no valid date gives the empty date.
rt::Date TEXTZUDATUM(std::string_view text);

// Whether a stored date text holds something that is no date: not blank, and TEXTZUDATUM
// finds no valid day in it (another program wrote "03.04.1985" where "1985-04-03" belongs).
bool isUnreadableDate(std::string_view stored);
// A stored date text as a message shows it: the date in the process date format (the blank
// mask for a blank text), or the text as it stands, trimmed, when it is no date.
std::string shownDateText(std::string_view stored);

// A nineteen-character identifier: today's date as YYYYMMDD followed by eleven digits.
// Within one process an identifier is never made twice; between PCs a clash is unlikely,
// because the digits combine the time of day in milliseconds with random digits. When
// `alreadyUsed` is given and answers true for an identifier (for example, an archive
// already holds it), another one is drawn. `offset` is added to the time of day, as the
// callers that make several identifiers in one loop pass their loop counter.
using IdInUse = std::function<bool(std::string_view id)>;
std::string MAKEUNIQUEID(long long offset = 0, const IdInUse& alreadyUsed = {});

// Waits the given number of seconds (fractions allowed) on a monotonic clock, so a wait
// across midnight or a change of the wall clock lasts just as long. While it waits, the
// event hook runs pending window events; without a hook it sleeps in small steps.
void WARTESEKUNDEN(double seconds);

// The hook through which waits let pending events run (the GUI layer installs its event
// pump at start); an empty function restores the plain sleep.
using PendingEventsHook = std::function<void()>;
void setPendingEventsHook(PendingEventsHook hook);

// What opening a document needs, all from the GUI layers, which keeps this layer free of
// the display: the desktop's open function (the shell-open function of the Windows
// stand-ins), the wait dialog and the failure notice (a beep and the information box).
// Missing GUI hooks do nothing, and a missing open function counts as a failed start.
struct DocumentOpenHooks {
    std::function<bool(const std::filesystem::path&)> shellOpen;
    // Shows the wait dialog with the text; the returned function closes it.
    std::function<std::function<void()>(std::string_view text)> showWait;
    // Beeps and shows the text in an information box with the caption.
    std::function<void(std::string_view text, std::string_view caption)> reportFailure;
    double waitSeconds = 1.0;  // pause before the start, while the wait dialog shows
};

inline constexpr std::string_view kOpenDocumentWaitText =
    "Dokument \xF6"
    "ffnen";
inline constexpr std::string_view kOpenDocumentFailedText =
    "Es konnte kein Programm f\xFCr dieses Dokument aufgerufen werden.";
inline constexpr std::string_view kOpenDocumentFailedCaption = "Info";
inline constexpr std::string_view kOpenByHandText = "\xD6" "ffnen Sie die Datei bitte von Hand:";
inline constexpr std::string_view kDocumentMissingText = "Die Datei ist nicht vorhanden:";

// The failure notice of a document whose program could not be started: it names the file,
// so that the user can open it by hand, or says that the file is not there.
std::string openDocumentFailedText(const std::filesystem::path& document);

// Opens the document with its associated program and does not wait for that program.
// Returns whether the start succeeded; a failure has already been reported to the user
// (openDocumentFailedText).
bool OPENDOCUMENT(const std::filesystem::path& document, const DocumentOpenHooks& hooks);

}  // namespace velm::data
