#include "platform/runtime/copied_text.h"

#include "platform/runtime/held_text.h"
#include "platform/runtime/plain_letters.h"

#include <cstdio>
#include <string>

namespace velm::rt {
namespace {

bool knowsLettersOfPage(TextPage page)
{
    return page.marked == 0 || knowsLettersOf(page.marked);
}

std::string unicodeNumber(char32_t letter)
{
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(letter));
    return number;
}

std::string quotedTable(std::string_view table)
{
    return "\"" + std::string(table) + "\"";
}

// Where the letter is read: " aus Feld NAME von Datensatz 2 der Tabelle "RICHTER.DBF"" (what is
// known of it), or for a typed text the form's name of its field.
std::string readPlace(const CopyPlaces& places, CopiedFor purpose)
{
    if (purpose == CopiedFor::TypedText)
        return places.fromField.empty() ? std::string() : " in " + std::string(places.fromField);
    std::string place;
    if (!places.fromField.empty())
        place += " Feld " + std::string(places.fromField);
    if (places.fromRecord != 0)
        place += (place.empty() ? "" : " von") + std::string(" Datensatz ") + std::to_string(places.fromRecord);
    if (!places.fromTable.empty())
        place += " der Tabelle " + quotedTable(places.fromTable);
    return place.empty() ? std::string() : " aus" + place;
}

// The table the letter is to be mended in.
std::string sourceTable(const CopyPlaces& places)
{
    return places.fromTable.empty() ? std::string("in der Tabelle, aus der er stammt")
                                    : "in der Tabelle " + quotedTable(places.fromTable);
}

// What would stand in the target table: the letter where the message can show it beside the
// refused one (a letter of Windows-1252 other than the byte `heldByte` the message shows the
// refused one by), else its number.
std::string writtenLetter(std::optional<char> heldByte, char32_t held, char32_t written)
{
    if (held == written)
        return "ein anderes Zeichen";
    const auto shown = byteOf(written, CodePage::Windows1252);
    if (shown && written >= 0x20 && shown != heldByte)
        return "an seiner Stelle \x84" + std::string(1, *shown) + "\x93";
    return "an seiner Stelle das Zeichen " + unicodeNumber(written);
}

// The way on: what to do with the letter, and what became of the action.
std::string wayOn(const CopyPlaces& places, CopiedFor purpose, std::string_view plain)
{
    const std::string instead = plain.empty() ? std::string()
                                              : " (etwa \x84" + std::string(plain) + "\x93 statt dieses Zeichens)";
    switch (purpose) {
    case CopiedFor::TableCopy:
        return " Ersetzen Sie das Zeichen " + sourceTable(places) + instead +
               " mit dem Programm, das es gespeichert hat, oder einem dBase-Werkzeug und wiederholen Sie den "
               "Vorgang. Es wurde nichts kopiert.";
    case CopiedFor::FormSave:
        return "\r\nBitte \xE4ndern Sie den Text " + sourceTable(places) + instead +
               ", \xFC" "bernehmen Sie ihn neu und speichern Sie noch einmal. Es wurde nichts gespeichert.";
    case CopiedFor::TypedText:
        break;
    }
    return "\r\nBitte geben Sie den Text " +
           (plain.empty() ? std::string("ohne dieses Zeichen")
                          : "mit \x84" + std::string(plain) + "\x93 statt dieses Zeichens") +
           " neu ein und speichern Sie noch einmal. Es wurde nichts gespeichert.";
}

}  // namespace

std::optional<std::size_t> firstChangedByCopy(std::string_view text, TextPage from, TextPage to)
{
    if (from == to)
        return std::nullopt;
    const bool lettersKnown = knowsLettersOfPage(from) && knowsLettersOfPage(to);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            continue;
        // A letter the target's page holds goes in as its byte there (copiedText).
        if (!lettersKnown || !programByteOf(shownCharacterOf(text[i], from), to))
            return i;
    }
    return std::nullopt;
}

std::string copiedText(std::string_view text, TextPage from, TextPage to)
{
    return textInLettersOf(text, from, to).text;
}

Error copiedCharacterRefusal(std::string_view text, std::size_t at, TextPage from, TextPage to,
                             const CopyPlaces& places, CopiedFor purpose)
{
    const char byte = at < text.size() ? text[at] : '?';
    const char32_t held = shownCharacterOf(byte, from);
    const char32_t written = shownCharacterOf(byte, to);
    // A letter Windows-1252 lacks is quoted as the byte that stands for it, which the box shows
    // by its table's page (a held text of the refusal).
    const auto own = byteOf(held, CodePage::Windows1252);
    const bool quotedAsHeld = !own || held < 0x20;
    const std::string letter =
        "\x84" + std::string(1, quotedAsHeld ? byte : *own) + "\x93 (" + unicodeNumber(held) + ")";
    std::string message =
        std::string(purpose == CopiedFor::TypedText ? "Das eingegebene Zeichen " : "Das Zeichen ") + letter +
        readPlace(places, purpose) + " kann nicht in Feld " + std::string(places.toField) + " der Tabelle " +
        quotedTable(places.toTable) + (purpose == CopiedFor::TableCopy ? " kopiert" : " gespeichert") +
        " werden, die Text " + textPageName(to) + " speichert; dort st\xFCnde " +
        writtenLetter(quotedAsHeld ? std::optional<char>(byte) : std::nullopt, held, written) + ".";
    message += wayOn(places, purpose, plainLetterOf(held));
    Error refusal{std::move(message), ErrorKind::Invalid, 0};
    return quotedAsHeld ? withHeld(std::move(refusal), {HeldText{std::string(1, byte), from}}) : refusal;
}

}  // namespace velm::rt
