/*
 * Cuts a text into tokens at separator bytes. TOKENNEXT does the walking: it moves next_, the
 * 1-based position where the next token begins, and sets start_, end_, before_ and after_ for the
 * token it returns; next_ 0 means the walk is over. TOKENCOUNT and TOKEN find token borders with
 * countsAt. ASARRAY and rebuild count the tokens of the whole text but take them from where the
 * walk stands, so TOKENRESET has to come first when the whole text is wanted.
 */
#include "toolkit/tokenizer.h"

#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::toolkit {

const std::string& TOKENINIT::defaultSeparators()
{
    static const std::string set = [] {
        std::string s;
        // NUL has to be pushed as a single char, because appending a C string stops at the first
        // NUL.
        for (int code : {0, 9, 10, 13, 26, 32, 138, 141})
            s.push_back(static_cast<char>(code));
        s += ",.;:!?/\\<>()#&%+-*\"'";
        return s;
    }();
    return set;
}

TOKENINIT::TOKENINIT(std::optional<std::string_view> text, std::optional<std::string_view> separators,
                     std::optional<bool> skipEmptyTokens)
{
    TOKENRESET();
    TOKENSTRING(text);
    TOKENTRENNER(separators);
    EMPTYTOKENSKIP(skipEmptyTokens);
}

const std::string& TOKENINIT::TOKENSTRING(std::optional<std::string_view> text)
{
    if (text) {
        text_ = std::string(*text);
        length_ = static_cast<std::uint32_t>(text_.size());
        // The old positions refer to the previous text, so the walk must start again.
        TOKENRESET();
    }
    return text_;
}

const std::string& TOKENINIT::TOKENTRENNER(std::optional<std::string_view> separators)
{
    // An empty set that is passed in stays empty, unlike the missing value; the whole text is then
    // one token.
    separators_ = separators ? std::string(*separators) : defaultSeparators();
    return separators_;
}

bool TOKENINIT::EMPTYTOKENSKIP(std::optional<bool> skip)
{
    skipEmpty_ = skip.value_or(false);
    return skipEmpty_;
}

TOKENINIT& TOKENINIT::TOKENRESET()
{
    next_ = 1;
    start_ = 1;
    end_ = 0;
    before_.clear();
    after_.clear();
    return *this;
}

bool TOKENINIT::isSeparator(char c) const
{
    return separators_.find(c) != std::string::npos;
}

std::string TOKENINIT::TOKENNEXT()
{
    // After a final separator next_ is length_ + 1, not yet 0. For "a," the second call therefore
    // ends here with an empty token, and only then is TOKENEND true.
    if (next_ == 0 || next_ > length_) {
        before_.clear();
        after_.clear();
        next_ = start_ = end_ = 0;
        return {};
    }
    std::string result;
    // Without the skip flag "a,,b" gives "a" (next_ becomes 3), then "" (next_ 4), then "b" (next_
    // 0). With it, the second call passes over the empty token and returns "b".
    for (std::uint32_t p = next_; p <= length_; ++p) {
        const char c = text_[p - 1];
        if (isSeparator(c)) {
            before_ = after_;
            after_ = std::string(1, c);
            const std::uint32_t length = p - next_;
            if (length == 0) {
                // An empty token has no position, and end_ 0 makes TOKENLEN return 0.
                start_ = end_ = 0;
            } else {
                start_ = next_;
                end_ = p - 1;
            }
            result = text_.substr(next_ - 1, length);
            next_ = p + 1;
            if (skipEmpty_ && length == 0)
                continue;
            break;
        }
        // No separator ends the last token, so after_ is empty and the walk is over.
        if (p == length_) {
            before_ = after_;
            after_.clear();
            start_ = next_;
            result = text_.substr(next_ - 1);
            end_ = length_;
            next_ = 0;
            break;
        }
    }
    return result;
}

bool TOKENINIT::countsAt(std::size_t i) const
{
    if (!isSeparator(text_[i]))
        return false;
    // With the skip flag a run of separators counts once, at its last one: "a,,b" has two tokens,
    // without the flag three.
    return !(skipEmpty_ && i + 1 < text_.size() && isSeparator(text_[i + 1]));
}

std::uint32_t TOKENINIT::TOKENCOUNT() const
{
    if (text_.empty())
        return 0;
    std::uint32_t count = 1;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (countsAt(i))
            ++count;
    }
    return count;
}

std::string TOKENINIT::TOKEN(std::optional<std::string_view> text, std::optional<std::string_view> separators,
                             std::optional<std::int64_t> n, std::optional<bool> skipEmptyTokens)
{
    // The copy holds text, settings and walk, so everything changed below is undone by the
    // assignment at the end.
    const TOKENINIT saved = *this;
    // Needed when no text is given, as the first token would otherwise be taken from where the
    // walk stands.
    TOKENRESET();
    if (text)
        TOKENSTRING(text);
    if (separators)
        TOKENTRENNER(separators);
    if (skipEmptyTokens)
        EMPTYTOKENSKIP(skipEmptyTokens);

    const std::int64_t wanted = n.value_or(1);
    std::string result;
    if (wanted <= 1) {
        result = TOKENNEXT();
    } else {
        std::int64_t count = 1;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            // For "a,b,c" and n 3 the count reaches 3 at index 3, so next_ becomes 5 and "c" is
            // returned. An n beyond the last token leaves the result empty.
            if (countsAt(i) && ++count == wanted) {
                next_ = static_cast<std::uint32_t>(i + 2);  // the position after the separator
                result = TOKENNEXT();
                break;
            }
        }
    }
    *this = saved;
    return result;
}

std::vector<std::string> TOKENINIT::ASARRAY()
{
    const std::uint32_t count = TOKENCOUNT();
    std::vector<std::string> tokens;
    tokens.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        tokens.push_back(TOKENNEXT());
    return tokens;
}

std::string TOKENINIT::rebuild(std::optional<std::int64_t> n, bool upper)
{
    const std::int64_t count = TOKENCOUNT();
    const std::int64_t changed = n.value_or(count);
    std::string result;
    // An n above the token count does no harm to the result: past the end TOKENNEXT returns an
    // empty token and clears after_, so nothing is added.
    for (std::int64_t i = 0; i < changed; ++i) {
        const std::string token = TOKENNEXT();
        if (!token.empty()) {
            const std::string_view first(token.data(), 1);
            result += upper ? rt::Upper(first) : rt::Lower(first);
            result.append(token, 1);
        }
        // after_ is read after TOKENNEXT, which has just set it to the separator behind this
        // token. For "ab cd" and n 1 the upper form is "Ab cd".
        result += after_;
    }
    for (std::int64_t i = std::max<std::int64_t>(changed, 0) + 1; i <= count; ++i) {
        result += TOKENNEXT();
        result += after_;
    }
    return result;
}

std::string TOKENINIT::TOKENUPPER(std::optional<std::int64_t> n)
{
    return rebuild(n, true);
}

std::string TOKENINIT::TOKENLOWER(std::optional<std::int64_t> n)
{
    return rebuild(n, false);
}

TOKENINIT& TOKENINIT::DESTROY()
{
    text_.clear();
    separators_.clear();
    before_.clear();
    after_.clear();
    // next_ 0 marks the walk as over, whereas TOKENRESET sets it to 1. A later TOKENSTRING starts
    // a new walk but does not bring the separators back.
    start_ = end_ = next_ = length_ = 0;
    skipEmpty_ = false;
    return *this;
}

}  // namespace velm::toolkit
