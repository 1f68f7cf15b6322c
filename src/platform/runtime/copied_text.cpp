#include "platform/runtime/copied_text.h"

#include "platform/runtime/plain_letters.h"

#include <string>

namespace velm::rt {
namespace {

bool knowsLettersOfPage(TextPage page)
{
    return page.marked == 0 || knowsLettersOf(page.marked);
}

// How a message names the text a table shown in `page` stores.
std::string pageNameOf(TextPage page)
{
    if (page.marked != 0)
        return "in Codepage " + std::to_string(page.marked);
    return std::string(pageName(page.read));
}

// The words of a copy's refusal that depend on what the copy was for.
struct RefusalWords {
    std::string_view ofText;       // after the letter's name
    std::string_view inTable;      // before the table's name
    std::string_view done;         // what could not be done with the letter
    std::string_view beforePlain;  // the way on, up to the plain letter to write instead
    std::string_view afterPlain;
    std::string_view withoutPlain;  // the way on for a letter without a plain one
    std::string_view end;
};

constexpr RefusalWords kTableCopyWords{
    "",
    " kann nicht in die Tabelle ",
    "kopiert",
    " Schreiben Sie in der alten Tabelle etwa \x84",
    "\x93 statt dieses Zeichens",
    " Ersetzen Sie das Zeichen in der alten Tabelle",
    " (mit dem Programm, das es gespeichert hat, oder einem dBase-Werkzeug) und wiederholen Sie den Vorgang. Es "
    "wurde nichts kopiert.",
};

constexpr RefusalWords kFormSaveWords{
    " des \xFC" "bernommenen Textes",
    " kann nicht in der Tabelle ",
    "gespeichert",
    "\r\nBitte geben Sie den Text mit \x84",
    "\x93 statt dieses Zeichens neu ein",
    "\r\nBitte geben Sie den Text ohne dieses Zeichen neu ein",
    " und speichern Sie noch einmal. Es wurde nichts gespeichert.",
};

}  // namespace

std::optional<std::size_t> firstChangedByCopy(std::string_view text, TextPage from, TextPage to)
{
    if (from == to)
        return std::nullopt;
    const bool lettersKnown = knowsLettersOfPage(from) && knowsLettersOfPage(to);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            continue;
        if (!lettersKnown || shownCharacterOf(text[i], from) != shownCharacterOf(text[i], to))
            return i;
    }
    return std::nullopt;
}

Error copiedCharacterRefusal(std::string_view text, std::size_t at, TextPage from, TextPage to,
                             std::uint32_t record, std::string_view field, std::string_view table,
                             CopiedFor purpose)
{
    const RefusalWords& words = purpose == CopiedFor::FormSave ? kFormSaveWords : kTableCopyWords;
    const char byte = at < text.size() ? text[at] : '?';
    const char32_t held = shownCharacterOf(byte, from);
    const char32_t written = shownCharacterOf(byte, to);
    // A text typed or made in a form has no record it was read from.
    std::string message = (record == 0 ? std::string() : "Datensatz " + std::to_string(record) + ", ") +
                          "Feld " + std::string(field) +
                          ": Das Zeichen " + letterName(held) + std::string(words.ofText) +
                          std::string(words.inTable) + std::string(table) + " " + std::string(words.done) +
                          " werden, die Text " + pageNameOf(to) + " speichert; dort st\xFCnde " +
                          (held == written ? std::string("ein anderes Zeichen")
                                           : "an seiner Stelle " + letterName(written)) +
                          ".";
    if (const std::string_view plain = plainLetterOf(held); !plain.empty())
        message += std::string(words.beforePlain) + std::string(plain) + std::string(words.afterPlain);
    else
        message += words.withoutPlain;
    message += words.end;
    return Error{std::move(message), ErrorKind::Invalid, 0};
}

}  // namespace velm::rt
