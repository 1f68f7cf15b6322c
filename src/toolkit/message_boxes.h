#pragma once
// The program's message boxes and text hooks.
//
// INFOBOX, FRAGEBOX and STOPBOX show a box with a fixed icon and button set and a default
// caption for a missing caption (an empty caption stays empty). The numbered boxes pass text
// and caption through the text hook GETBOXTEXT under a key made from a section and a message
// number; the hook answers the default text it is given unless a lookup is installed.
// Texts are Windows-1252.

#include "platform/dbserver/dbserver.h"
#include "platform/gui/message_box.h"
#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace velm::toolkit {

// A caption argument that may be missing (NIL), as distinct from an empty text.
using Caption = std::optional<std::string_view>;

inline constexpr std::string_view kPlaceholder = "<<PLACEHOLDER>>";
// The longest caption a box shows; a longer one is cut and ends in an ellipsis.
inline constexpr std::size_t kMaxCaptionLength = 60;

// The key code of a message number: 40 zeros, the number and the letter, cut to the last
// 40 characters ("A" text, "B" caption, "C" caption by number).
std::string boxKeyCode(long long number, char letter);

// The text hook: section, key, subkey and default text; returns the default text unless a
// lookup has been installed with setBoxTextLookup.
std::string GETBOXTEXT(std::string_view section, std::string_view key, std::string_view subkey,
                       std::string_view defaultText);

using BoxTextLookup = std::function<std::string(std::string_view section, std::string_view key,
                                                std::string_view subkey, std::string_view defaultText)>;
// Installs a lookup behind the hook (an empty function restores the pass-through); returns
// the previous one.
BoxTextLookup setBoxTextLookup(BoxTextLookup lookup);

// `held` names the texts a box quotes from tables, each shown with the letters its table holds
// (rt::HeldText); every box below takes them.
gui::MsgAnswer INFOBOX(std::string_view text, Caption caption = std::nullopt, const rt::HeldTexts& held = {});
bool FRAGEBOX(std::string_view text, Caption caption = std::nullopt, const rt::HeldTexts& held = {});
gui::MsgAnswer STOPBOX(std::string_view text, Caption caption = std::nullopt, const rt::HeldTexts& held = {});
// STOPBOX with a failure's message, showing the texts it quotes from tables (a refused letter
// another table's page holds, rt::heldTexts) with their letters.
gui::MsgAnswer STOPBOX(const rt::Error& failure, Caption caption = std::nullopt);

// A form refused because of one of its fields: STOPBOX, then the focus on that field (on
// its page), so that the user corrects the field the message names. Answers false, the
// answer of the check that refused.
bool refuseAt(QWidget* field, std::string_view text, Caption caption = std::nullopt, const rt::HeldTexts& held = {});

// STOPBOX with exactly this text and caption: an empty caption stays empty.
void STOPBOXTEXT(std::string_view text, std::string_view caption);

// An empty or blank caption becomes "Problem" ("Question" for QUESTBOXNR).
void STOPBOXNR(std::string_view text, std::string_view caption, long long number, const rt::HeldTexts& held = {});
bool QUESTBOXNR(std::string_view text, std::string_view caption, long long number,
                const rt::HeldTexts& held = {});
// As STOPBOXNR; every "<<PLACEHOLDER>>" in the text is replaced by textValue and every one in
// the caption by captionValue (a missing value removes the marker).
void STOPBOXPLATZHALTER(std::string_view text, std::optional<std::string_view> textValue,
                        std::string_view caption, std::optional<std::string_view> captionValue,
                        long long number, const rt::HeldTexts& held = {});
// INFOBOX with text and caption through the hook under the message number (section
// "INFOBOX"); an empty or blank caption becomes "Information".
gui::MsgAnswer SHOWINFOTEXT(std::string_view text, std::string_view caption, long long number,
                            const rt::HeldTexts& held = {});
// The box shown when a record lock is refused.
void DATENSATZBELEGT();
// DATENSATZBELEGT with what the refusal means for the command, below its text: where a part
// of the command was stored before the refused lock, the box says so and what is missing.
void DATENSATZBELEGT(std::string_view consequence, const rt::HeldTexts& held = {});
// The box for a lock the server refused: DATENSATZBELEGT when another station holds the
// record or the table; for a record deleted meanwhile `goneText` (what is gone, as the
// ENTRYGONE texts say it), or the server's reason naming the table when there is none; the
// server's own reason otherwise (a table that takes no writes).
void LOCKREFUSED(const dbs::DbServer& server, std::string_view goneText = {}, const rt::HeldTexts& held = {});

// A list's entry whose record is gone when a command looks for it (another station deleted
// it): the stop box says what is gone and that the list is shown anew, which its window then
// does.
inline constexpr std::string_view kListShownAnewText = "Die Liste wird neu angezeigt.";
void ENTRYGONE(std::string_view goneText, const rt::HeldTexts& held = {});

// The box for a write, lock or open the data server refused: `what` (the action that
// stopped, and what it had done before) above the server's reason, which names the table.
void STOPBOXSERVER(const dbs::DbServer& server, std::string_view what = {});
// The same for a failure already taken from a server (DbServer::failure()).
void STOPBOXFAILURE(const rt::Error& failure, std::string_view what = {});

// A caption by number: the hook's answer for section "CAPTION".
std::string GETCAPTIONTEXT(std::string_view defaultCaption, long long number);
// A numbered text of the program's string table (empty when it has none), through the hook.
std::string GETDLLTEXT(std::uint32_t number);

}  // namespace velm::toolkit
