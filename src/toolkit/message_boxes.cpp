/*
 * Shows the program's message boxes along one path: a box function settles text and caption,
 * showBox cuts the caption and fills the request, and gui::showMessageBox returns the answer. The
 * numbered boxes first go through keyedTexts, which asks GETBOXTEXT for text and caption
 * separately, so an installed lookup can replace either. That lookup is shared state, held in a
 * function-local static. Placeholder values and added sentences go in after the lookup has
 * answered.
 */
#include "toolkit/message_boxes.h"

#include "langlib/load_string.h"
#include "platform/gui/control_focus.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"

namespace velm::toolkit {
namespace {

// The letter after each \xE4 must not be a hex digit, or it would be read as part of the escape;
// here a "t" follows both times.
constexpr std::string_view kRecordInUseText =
    "Einer oder mehrere Datens\xE4tze werden gerade bearbeitet. Bitte versuchen Sie es sp\xE4ter "
    "noch einmal";

BoxTextLookup& lookup()
{
    static BoxTextLookup current;
    return current;
}

// A caption is one line in the title bar: a longer one (a search term put into it, say)
// would widen the box past the main window. It is cut, and an ellipsis says so.
std::string shortCaption(std::string_view caption)
{
    if (caption.size() <= kMaxCaptionLength)
        return std::string(caption);
    // 59 bytes plus the one-byte Windows-1252 ellipsis give exactly 60, the limit; showBox passes
    // the same 59 to heldAcrossCut, so both must change together.
    return std::string(caption.substr(0, kMaxCaptionLength - 1)) + "\x85";
}

// The held texts of a caption cut to `cutAt` bytes: a quote the cut runs through is held up
// to the cut as well, so that the part the caption keeps still shows its table's letters.
rt::HeldTexts heldAcrossCut(std::string_view caption, std::size_t cutAt, const rt::HeldTexts& held)
{
    // The whole quotes stay in the copy, because the box text, which is not cut, may quote them
    // too.
    rt::HeldTexts cut = held;
    for (const rt::HeldText& quote : held) {
        const std::string needle = rt::RTrim(quote.text);
        if (needle.empty())
            continue;
        // Steps on by one byte, not by the needle's length, so overlapping occurrences are found
        // too. With the cut at 59, a 10-byte quote at 55 ends at 65 and is held again as its first
        // 4 bytes; one that ends at 59 or starts there needs no entry.
        for (std::size_t at = caption.find(needle); at != std::string_view::npos;
             at = caption.find(needle, at + 1))
            if (at < cutAt && at + needle.size() > cutAt)
                cut.push_back({needle.substr(0, cutAt - at), quote.page});
    }
    return cut;
}

gui::MsgAnswer showBox(std::string_view text, std::string_view caption, gui::MsgIcon icon,
                       gui::MsgButtons buttons, const rt::HeldTexts& held)
{
    gui::MessageBoxRequest request;
    request.caption = shortCaption(caption);
    request.text = std::string(text);
    request.icon = icon;
    request.buttons = buttons;
    request.held = caption.size() > kMaxCaptionLength ? heldAcrossCut(caption, kMaxCaptionLength - 1, held) : held;
    return gui::showMessageBox(request);
}

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Resumes behind the inserted value, so a value that itself contains the marker is neither
// replaced again nor makes the loop endless.
std::string replaceAll(std::string text, std::string_view marker, std::string_view value)
{
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

struct KeyedTexts {
    std::string text;
    std::string caption;
};

KeyedTexts keyedTexts(std::string_view section, std::string_view text, std::string_view caption,
                      std::string_view defaultCaption, long long number)
{
    const std::string textKey = boxKeyCode(number, 'A');
    const std::string captionKey = boxKeyCode(number, 'B');
    // The blank test sees the caller's caption, before the lookup; a blank answer from the lookup
    // is shown as it is.
    const std::string_view shownCaption = isBlank(caption) ? defaultCaption : caption;
    return {GETBOXTEXT(section, textKey, "", text), GETBOXTEXT(section, captionKey, "", shownCaption)};
}

}  // namespace

std::string boxKeyCode(long long number, char letter)
{
    // Number 159 with 'A' gives 44 characters, cut to 36 zeros and "159A". A 64-bit number takes
    // at most 20 characters with its sign, so the cut removes only padding zeros.
    const std::string code = std::string(40, '0') + std::to_string(number) + letter;
    return code.substr(code.size() - 40);
}

std::string GETBOXTEXT(std::string_view section, std::string_view key, std::string_view subkey,
                       std::string_view defaultText)
{
    if (const BoxTextLookup& current = lookup())
        return current(section, key, subkey, defaultText);
    return std::string(defaultText);
}

BoxTextLookup setBoxTextLookup(BoxTextLookup replacement)
{
    BoxTextLookup previous = std::move(lookup());
    lookup() = std::move(replacement);
    return previous;
}

gui::MsgAnswer INFOBOX(std::string_view text, Caption caption, const rt::HeldTexts& held)
{
    return showBox(text, caption.value_or("Information"), gui::MsgIcon::Information, gui::MsgButtons::Ok, held);
}

bool FRAGEBOX(std::string_view text, Caption caption, const rt::HeldTexts& held)
{
    return showBox(text, caption.value_or("Frage"), gui::MsgIcon::Question, gui::MsgButtons::YesNo, held) ==
           gui::MsgAnswer::Yes;
}

gui::MsgAnswer STOPBOX(std::string_view text, Caption caption, const rt::HeldTexts& held)
{
    return showBox(text, caption.value_or("Stop !"), gui::MsgIcon::Stop, gui::MsgButtons::Ok, held);
}

gui::MsgAnswer STOPBOX(const rt::Error& failure, Caption caption)
{
    return STOPBOX(failure.message, caption, rt::heldTexts(failure));
}

bool refuseAt(QWidget* field, std::string_view text, Caption caption, const rt::HeldTexts& held)
{
    STOPBOX(text, caption, held);
    gui::focusControl(field);
    return false;
}

void STOPBOXTEXT(std::string_view text, std::string_view caption)
{
    STOPBOX(text, caption);
}

void STOPBOXNR(std::string_view text, std::string_view caption, long long number, const rt::HeldTexts& held)
{
    const KeyedTexts texts = keyedTexts("STOPBOX", text, caption, "Problem", number);
    STOPBOX(texts.text, std::string_view(texts.caption), held);
}

bool QUESTBOXNR(std::string_view text, std::string_view caption, long long number, const rt::HeldTexts& held)
{
    // The program speaks German: a question without a caption of its own is a "Frage".
    const KeyedTexts texts = keyedTexts("QUESTBOX", text, caption, "Frage", number);
    return FRAGEBOX(texts.text, std::string_view(texts.caption), held);
}

gui::MsgAnswer SHOWINFOTEXT(std::string_view text, std::string_view caption, long long number,
                            const rt::HeldTexts& held)
{
    const KeyedTexts texts = keyedTexts("INFOBOX", text, caption, "Information", number);
    return INFOBOX(texts.text, std::string_view(texts.caption), held);
}

void STOPBOXPLATZHALTER(std::string_view text, std::optional<std::string_view> textValue,
                        std::string_view caption, std::optional<std::string_view> captionValue,
                        long long number, const rt::HeldTexts& held)
{
    const KeyedTexts texts = keyedTexts("STOPBOX", text, caption, "Problem", number);
    // Filled in after the lookup, so a replaced text can place the marker where it needs it. A
    // caption made of the marker alone is not blank, so with a missing value it ends up empty and
    // not as "Problem".
    const std::string shownText = replaceAll(texts.text, kPlaceholder, textValue.value_or(""));
    const std::string shownCaption = replaceAll(texts.caption, kPlaceholder, captionValue.value_or(""));
    STOPBOX(shownText, std::string_view(shownCaption), held);
}

void STOPBOXSERVER(const dbs::DbServer& server, std::string_view what)
{
    STOPBOXFAILURE(server.failure(), what);
}

void STOPBOXFAILURE(const rt::Error& failure, std::string_view what)
{
    // A character the table refused is said by the refusal itself, which names the table.
    const std::string message = rt::missingCharacterRefusalText(failure).value_or(failure.message);
    STOPBOX(what.empty() ? message : std::string(what) + "\r\n" + message, std::nullopt, rt::heldTexts(failure));
}

void DATENSATZBELEGT()
{
    STOPBOXNR(kRecordInUseText, "", 159);
}

void DATENSATZBELEGT(std::string_view consequence, const rt::HeldTexts& held)
{
    const KeyedTexts texts = keyedTexts("STOPBOX", kRecordInUseText, "", "Problem", 159);
    // The consequence is appended behind the looked-up text and does not pass through the lookup;
    // number 159 is shared with the form without arguments.
    STOPBOX(texts.text + "\r\n\r\n" + std::string(consequence), std::string_view(texts.caption), held);
}

void ENTRYGONE(std::string_view goneText, const rt::HeldTexts& held)
{
    STOPBOX(std::string(goneText) + "\r\n" + std::string(kListShownAnewText), std::nullopt, held);
}

void LOCKREFUSED(const dbs::DbServer& server, std::string_view goneText, const rt::HeldTexts& held)
{
    // A lock held elsewhere is tested first. A deleted record without goneText falls through to
    // the server's own reason, and held is used only together with goneText.
    if (server.statusKind() == rt::ErrorKind::Locked)
        DATENSATZBELEGT();
    else if (server.recordDeleted() && !goneText.empty())
        STOPBOX(goneText, std::nullopt, held);
    else
        STOPBOXSERVER(server);
}

std::string GETCAPTIONTEXT(std::string_view defaultCaption, long long number)
{
    return GETBOXTEXT("CAPTION", boxKeyCode(number, 'C'), "", defaultCaption);
}

std::string GETDLLTEXT(std::uint32_t number)
{
    // The string table's text is loaded first because it serves as the default; the key is the
    // plain number, without the zero padding of boxKeyCode.
    const std::string text = langlib::DUNAPLOADSTRDLL(number);
    return GETBOXTEXT("STRINGTABLE", std::to_string(number), "DLLTXT", text);
}

}  // namespace velm::toolkit
