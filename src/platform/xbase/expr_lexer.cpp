/*
 * Splits the text of an xBase expression into a flat token list in one pass from left to right,
 * without judging whether the tokens form a valid expression. Each turn of the main loop skips a
 * blank or tries names, numbers, dotted words, quoted text and finally symbols, and the first
 * branch that fits moves the index past what it took. Two constant tables map dotted words and
 * symbols to token kinds. The first piece that fits nowhere ends the pass with a German message.
 */
#include "platform/xbase/expr_lexer.h"

#include "platform/runtime/ascii_case.h"

#include <array>
#include <cctype>

namespace velm::xbase::expr {

namespace {

// The cast matters because isalpha is undefined for negative values, which a plain char above 0x7F
// can have.
bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

struct DottedWord {
    std::string_view word;
    Tok kind;
};

// Words are stored in upper case because tokenize upper-cases the input before comparing, so .and.
// and .AND. both match.
constexpr std::array kDottedWords{
    DottedWord{"T", Tok::True},  DottedWord{"Y", Tok::True},  DottedWord{"F", Tok::False},
    DottedWord{"N", Tok::False}, DottedWord{"AND", Tok::And}, DottedWord{"OR", Tok::Or},
    DottedWord{"NOT", Tok::Not},
};

struct Symbol {
    std::string_view text;
    Tok kind;
};

// Longest first, so "<=" wins over "<".
constexpr std::array kSymbols{
    Symbol{"->", Tok::Arrow},    Symbol{"==", Tok::ExactEqual}, Symbol{"<>", Tok::NotEqual},
    Symbol{"!=", Tok::NotEqual}, Symbol{"<=", Tok::LessEqual},  Symbol{">=", Tok::GreaterEqual},
    Symbol{"(", Tok::LParen},    Symbol{")", Tok::RParen},      Symbol{",", Tok::Comma},
    Symbol{"+", Tok::Plus},      Symbol{"-", Tok::Minus},       Symbol{"*", Tok::Star},
    Symbol{"/", Tok::Slash},     Symbol{"%", Tok::Percent},     Symbol{"=", Tok::Equal},
    Symbol{"#", Tok::NotEqual},  Symbol{"<", Tok::Less},        Symbol{">", Tok::Greater},
    Symbol{"$", Tok::Contains},  Symbol{"!", Tok::Not},
};

}  // namespace

LexResult tokenize(std::string_view text)
{
    LexResult result;
    // Turns the 0-based offset into a 1-based one for the reader: a bad character at offset 4 is
    // reported at 5. Tokens read so far stay in the result, but no End token follows them, so
    // error has to be checked first.
    auto fail = [&](std::size_t at, std::string message) {
        result.error = std::move(message) + " an Stelle " + std::to_string(at + 1);
        return result;
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const std::size_t start = i;

        if (isNameStart(c)) {
            while (i < text.size() && isNameChar(text[i]))
                ++i;
            result.tokens.push_back({Tok::Identifier, rt::upperAscii(text.substr(start, i - start)), start});
            continue;
        }

        // Must come before the dotted-word branch so that .5 is read as a number. There the first
        // digit loop takes nothing and the point is consumed below.
        if (isDigit(c) || (c == '.' && i + 1 < text.size() && isDigit(text[i + 1]))) {
            while (i < text.size() && isDigit(text[i]))
                ++i;
            // A decimal point belongs to the number unless it opens a dotted word (1.AND.).
            if (i < text.size() && text[i] == '.' && !(i + 1 < text.size() && isNameStart(text[i + 1]))) {
                ++i;
                while (i < text.size() && isDigit(text[i]))
                    ++i;
            }
            result.tokens.push_back({Tok::Number, std::string(text.substr(start, i - start)), start});
            continue;
        }

        if (c == '.') {
            std::size_t end = i + 1;
            while (end < text.size() && isNameChar(text[end]))
                ++end;
            if (end < text.size() && text[end] == '.') {
                const std::string word = rt::upperAscii(text.substr(i + 1, end - i - 1));
                for (const auto& dotted : kDottedWords) {
                    if (word == dotted.word) {
                        result.tokens.push_back({dotted.kind, "." + word + ".", start});
                        i = end + 1;
                        break;
                    }
                }
                // The index equals end + 1 only if the table loop found the word; otherwise it
                // still stands on the opening point and the text is rejected.
                if (i == end + 1)
                    continue;
            }
            return fail(start, "unbekannter Operator oder Wert, der mit \".\" beginnt");
        }

        if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = text.find(close, i + 1);
            // There is no escape for the delimiter: the first closing one ends the text. The
            // message literal is split because the "e" that follows is a hex digit and would
            // otherwise be read as part of the \xDF escape.
            if (end == std::string_view::npos)
                return fail(start, "Text ohne schlie\xDF" "endes " + std::string(1, close));
            result.tokens.push_back({Tok::String, std::string(text.substr(i + 1, end - i - 1)), start});
            i = end + 1;
            continue;
        }

        bool matched = false;
        for (const auto& symbol : kSymbols) {
            // Near the end of the text substr returns fewer characters, so a two-character symbol
            // simply fails to match there and nothing is read past the end.
            if (text.substr(i, symbol.text.size()) == symbol.text) {
                result.tokens.push_back({symbol.kind, std::string(symbol.text), start});
                i += symbol.text.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            return fail(start, "unerwartetes Zeichen \"" + std::string(1, c) + "\"");
    }
    // The closing token sits one past the last character, which gives a parser a position to
    // report when the expression stops too early.
    result.tokens.push_back({Tok::End, "", text.size()});
    return result;
}

}  // namespace velm::xbase::expr
