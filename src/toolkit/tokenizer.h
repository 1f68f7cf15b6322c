#pragma once
// TOKENINIT: splits a text into tokens at single separator characters and walks through
// them one at a time, remembering for the current token its 1-based start and end position
// and the separators before and after it. It also counts the tokens, gives the n-th token
// without disturbing the walk, gives all tokens as an array, and rebuilds the text with the
// first letter of each token raised or lowered. Positions count bytes (Windows-1252 text).
//
// Arguments and assignments that the program may leave out ("the empty value") are
// std::nullopt here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::toolkit {

class TOKENINIT {
public:
    // The 28 separators used when none are given: NUL, tab, LF, CR, Ctrl-Z, blank, the bytes
    // 138 and 141, , . ; : ! ? / \ < > ( ) # & % + - * and the double and single quote.
    static const std::string& defaultSeparators();

    explicit TOKENINIT(std::optional<std::string_view> text = std::nullopt,
                       std::optional<std::string_view> separators = std::nullopt,
                       std::optional<bool> skipEmptyTokens = std::nullopt);

    // Assigning a text stores it and starts the walk again; the empty value changes nothing.
    const std::string& TOKENSTRING() const { return text_; }
    const std::string& TOKENSTRING(std::optional<std::string_view> text);
    // Assigning the empty value restores the default set; the walk goes on where it stands.
    const std::string& TOKENTRENNER() const { return separators_; }
    const std::string& TOKENTRENNER(std::optional<std::string_view> separators);
    // Assigning the empty value stores false.
    bool EMPTYTOKENSKIP() const { return skipEmpty_; }
    bool EMPTYTOKENSKIP(std::optional<bool> skip);

    TOKENINIT& TOKENRESET();
    std::string TOKENNEXT();
    bool TOKENEND() const { return next_ == 0; }
    std::uint32_t TOKENCOUNT() const;
    // The n-th token (n 1 or less: the first) of the given or the object's own text,
    // separators and skip flag; the object's state is the same afterwards.
    std::string TOKEN(std::optional<std::string_view> text = std::nullopt,
                      std::optional<std::string_view> separators = std::nullopt,
                      std::optional<std::int64_t> n = std::nullopt,
                      std::optional<bool> skipEmptyTokens = std::nullopt);
    // TOKENCOUNT tokens taken with TOKENNEXT from where the walk stands.
    std::vector<std::string> ASARRAY();

    std::uint32_t TOKENSTARTPOS() const { return start_; }
    std::uint32_t TOKENENDPOS() const { return end_; }
    std::uint32_t TOKENLEN() const { return end_ != 0 ? end_ - start_ + 1 : 0; }
    const std::string& TOKENPRECHAR() const { return before_; }
    const std::string& TOKENPOSTCHAR() const { return after_; }

    // The text rebuilt from where the walk stands, the first character of each of the next
    // n tokens (all when n is missing) raised or lowered, the other tokens unchanged.
    std::string TOKENUPPER(std::optional<std::int64_t> n = std::nullopt);
    std::string TOKENLOWER(std::optional<std::int64_t> n = std::nullopt);

    // Empties every field: no text, no separators, no walk.
    TOKENINIT& DESTROY();

private:
    bool isSeparator(char c) const;
    // Whether the separator at 0-based index i adds to the token count.
    bool countsAt(std::size_t i) const;
    std::string rebuild(std::optional<std::int64_t> n, bool upper);

    std::string text_;
    std::string separators_;
    std::string before_;
    std::string after_;
    std::uint32_t start_ = 1;
    std::uint32_t end_ = 0;
    std::uint32_t next_ = 1;
    std::uint32_t length_ = 0;
    bool skipEmpty_ = false;
};

}  // namespace velm::toolkit
