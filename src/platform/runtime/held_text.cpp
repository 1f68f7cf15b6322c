/*
 * Converts a program message to UTF-8 when parts of it quote table texts in other code pages.
 * shownUtf8 first assigns a page to every byte, then converts each run of bytes with the same
 * page. The quotes travel with the Error: withHeld attaches them and heldTexts hands them back for
 * display.
 */
#include "platform/runtime/held_text.h"

#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::rt {

std::string shownUtf8(std::string_view programText, const HeldTexts& held)
{
    // The page each byte of the message is read in: a quoted text of a table that is not a
    // Windows-1252 one in its table's page, the longer quote first where one holds another.
    std::vector<TextPage> pages(programText.size(), CodePage::Windows1252);
    std::vector<const HeldText*> quotes;
    for (const HeldText& text : held)
        if (text.page != CodePage::Windows1252 && !RTrim(text.text).empty())
            quotes.push_back(&text);
    // With the quotes "AB" and "ABC", "ABC" claims its three bytes first, and taken then keeps
    // "AB" from changing the page of two of them.
    std::ranges::stable_sort(quotes, [](const HeldText* a, const HeldText* b) {
        return RTrim(a->text).size() > RTrim(b->text).size();
    });
    std::vector<bool> taken(programText.size(), false);
    for (const HeldText* quote : quotes) {
        // Never empty, because blank quotes were left out above; an empty needle would match
        // without advancing and the search would not end.
        const std::string needle = RTrim(quote->text);
        for (std::size_t at = programText.find(needle); at != std::string_view::npos;
             at = programText.find(needle, at + needle.size())) {
            if (std::any_of(taken.begin() + static_cast<std::ptrdiff_t>(at),
                            taken.begin() + static_cast<std::ptrdiff_t>(at + needle.size()),
                            [](bool t) { return t; }))
                continue;
            for (std::size_t i = at; i < at + needle.size(); ++i) {
                pages[i] = quote->page;
                taken[i] = true;
            }
        }
    }
    std::string out;
    out.reserve(programText.size() + programText.size() / 4);
    std::size_t start = 0;
    while (start < programText.size()) {
        std::size_t end = start;
        // The byte at start equals itself, so each run holds at least one byte and the outer loop
        // advances.
        while (end < programText.size() && pages[end] == pages[start])
            ++end;
        out += tableTextToUtf8(programText.substr(start, end - start), pages[start]);
        start = end;
    }
    return out;
}

const HeldTexts& heldTexts(const Error& error)
{
    // Static because a reference is returned, which must outlive the call.
    static const HeldTexts none;
    return error.held ? *error.held : none;
}

Error withHeld(Error error, HeldTexts held)
{
    error.held = std::make_shared<const HeldTexts>(std::move(held));
    return error;
}

}  // namespace velm::rt
