/*
 * Walks TOKENINIT through separated texts and checks tokens, positions, counts and rebuilt texts.
 * TOKENNEXT takes the next token, and the position and neighbour calls then describe that token,
 * so they belong after it. Positions count from 1, and an empty token has 0 for both. With
 * skipping switched on, empty tokens between separators are left out of the walk. TOKEN looks up a
 * token by number without moving the walk, whereas setting a new text starts it again.
 */
#include "toolkit/tokenizer.h"

#include <gtest/gtest.h>

namespace velm::toolkit {
namespace {

using Tokens = std::vector<std::string>;

// The state expected after one TOKENNEXT. before and after are the separators next to the token,
// empty at either end of the text.
struct Step {
    std::string token;
    std::uint32_t start;
    std::uint32_t end;
    std::string before;
    std::string after;
    bool ended;
};

// Takes the tokenizer from where it stands, so a test that wants the whole walk must pass a fresh
// one. TOKENNEXT comes first in each round because the other calls refer to its token.
void expectWalk(TOKENINIT& tokenizer, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const Step& s = steps[i];
        EXPECT_EQ(tokenizer.TOKENNEXT(), s.token);
        EXPECT_EQ(tokenizer.TOKENSTARTPOS(), s.start);
        EXPECT_EQ(tokenizer.TOKENENDPOS(), s.end);
        EXPECT_EQ(tokenizer.TOKENPRECHAR(), s.before);
        EXPECT_EQ(tokenizer.TOKENPOSTCHAR(), s.after);
        EXPECT_EQ(tokenizer.TOKENEND(), s.ended);
    }
}

TEST(TokenizerTest, WalksTokensWithPositionsAndSeparators)
{
    TOKENINIT plain("a|b", "|");
    EXPECT_EQ(plain.TOKENCOUNT(), 2u);
    // The third step goes past the end: it gives an empty token with positions 0 and the walk
    // stays ended.
    expectWalk(plain, {{"a", 1, 1, "", "|", false}, {"b", 3, 3, "|", "", true}, {"", 0, 0, "", "", true}});

    TOKENINIT adjacent("a||b", "|");
    EXPECT_EQ(adjacent.TOKENCOUNT(), 3u);
    expectWalk(adjacent,
               {{"a", 1, 1, "", "|", false}, {"", 0, 0, "|", "|", false}, {"b", 4, 4, "|", "", true}});

    TOKENINIT trailing("a|b|", "|");
    EXPECT_EQ(trailing.TOKENCOUNT(), 3u);
    // The separator at the end opens a third, empty token, so the walk has not ended after "b".
    // That last token reports no separator before it, unlike the empty one inside "a||b".
    expectWalk(trailing,
               {{"a", 1, 1, "", "|", false}, {"b", 3, 3, "|", "|", false}, {"", 0, 0, "", "", true}});

    TOKENINIT skipping("|a||b", "|", true);
    // "|a||b" has two runs, "|" and "||", so the count is 3 although the walk yields two tokens.
    EXPECT_EQ(skipping.TOKENCOUNT(), 3u);  // each run of separators adds one
    expectWalk(skipping, {{"a", 2, 2, "|", "|", false}, {"b", 5, 5, "|", "", true}});
}

TEST(TokenizerTest, CountsAndArrays)
{
    struct Case {
        const char* text;
        const char* separators;
        bool skip;
        std::uint32_t count;
        Tokens tokens;
    } cases[] = {
        {"", "|", false, 0, {}},
        {"Reiter", "|", false, 1, {"Reiter"}},
        {"a||b", "|", false, 3, {"a", "", "b"}},
        {"a||b", "|", true, 2, {"a", "b"}},
        {"Meier&Schulz&", "&", false, 3, {"Meier", "Schulz", ""}},
    };
    // Count and array agree in these cases, including the empty text, which has no token at all
    // and not one empty token.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TOKENINIT tokenizer(c.text, c.separators, c.skip);
        EXPECT_EQ(tokenizer.TOKENCOUNT(), c.count);
        EXPECT_EQ(tokenizer.ASARRAY(), c.tokens);
    }
}

TEST(TokenizerTest, EmptyTextEndsAtTheFirstStep)
{
    TOKENINIT tokenizer("", "|");
    // The end is not known in advance: even for an empty text it takes one TOKENNEXT to reach it.
    EXPECT_FALSE(tokenizer.TOKENEND());
    EXPECT_EQ(tokenizer.TOKENNEXT(), "");
    EXPECT_TRUE(tokenizer.TOKENEND());
}

TEST(TokenizerTest, NthTokenLeavesTheWalkAlone)
{
    TOKENINIT tokenizer("eins|zwei|drei", "|");
    EXPECT_EQ(tokenizer.TOKENNEXT(), "eins");
    // The arguments are text, separators and number; std::nullopt stands for the tokenizer's own
    // text or separators. Number 0 counts as 1, and a number past the last token gives an empty
    // text.
    EXPECT_EQ(tokenizer.TOKEN(std::nullopt, std::nullopt, 2), "zwei");
    EXPECT_EQ(tokenizer.TOKEN(std::nullopt, std::nullopt, 0), "eins");
    EXPECT_EQ(tokenizer.TOKEN(std::nullopt, std::nullopt, 4), "");
    EXPECT_EQ(tokenizer.TOKEN("x-y", "-", 2), "y");
    EXPECT_EQ(tokenizer.TOKENSTRING(), "eins|zwei|drei");
    EXPECT_EQ(tokenizer.TOKENNEXT(), "zwei");  // the walk goes on where it stood

    TOKENINIT skipping("|a|b", "|", true);
    EXPECT_EQ(skipping.TOKEN(std::nullopt, std::nullopt, 1), "a");
    // The leading separator takes up a number of its own here, so 1 and 2 both give "a" and "b"
    // comes at 3.
    EXPECT_EQ(skipping.TOKEN(std::nullopt, std::nullopt, 2), "a");
    EXPECT_EQ(skipping.TOKEN(std::nullopt, std::nullopt, 3), "b");
}

TEST(TokenizerTest, RebuildsWithFirstLettersRaisedOrLowered)
{
    EXPECT_EQ(TOKENINIT("a||b", "|").TOKENUPPER(), "A||B");
    // Skipping loses the empty token together with its separator, so the rebuilt text is shorter
    // than the original.
    EXPECT_EQ(TOKENINIT("a||b", "|", true).TOKENUPPER(), "A|B");
    // The 2 limits the change to the first two words, so "bach" stays small. The first letter goes
    // from \xFC to \xDC, so letters outside ASCII are raised too.
    EXPECT_EQ(TOKENINIT("\xFC"
                        "ber den bach",
                        " ")
                  .TOKENUPPER(2),
              "\xDC"
              "ber Den bach");
    EXPECT_EQ(TOKENINIT("Alpha Beta", " ").TOKENLOWER(), "alpha beta");

    TOKENINIT ended("x y", " ");
    ended.ASARRAY();
    ended.TOKENNEXT();
    // ASARRAY and one further step have used up the walk, and rebuilding then gives nothing; call
    // TOKENLOWER on a tokenizer not yet run to its end.
    EXPECT_EQ(ended.TOKENLOWER(), "");
}

TEST(TokenizerTest, DefaultSeparatorsAndProperties)
{
    TOKENINIT tokenizer(
        "M\xFCller-L\xFC"
        "denscheidt, Hans",
        "|");
    tokenizer.TOKENTRENNER(std::nullopt);  // the empty value restores the default set
    EXPECT_EQ(tokenizer.TOKENTRENNER().size(), 28u);
    // The set contains a zero character, so it has to be handled by its length; read as a C string
    // it would appear empty.
    EXPECT_EQ(tokenizer.TOKENTRENNER().front(), '\0');
    tokenizer.EMPTYTOKENSKIP(true);
    EXPECT_EQ(tokenizer.ASARRAY(), (Tokens{"M\xFCller",
                                           "L\xFC"
                                           "denscheidt",
                                           "Hans"}));

    tokenizer.TOKENSTRING(std::nullopt);  // the empty value changes nothing
    EXPECT_EQ(tokenizer.TOKENSTRING(),
              "M\xFCller-L\xFC"
              "denscheidt, Hans");
    // Unlike the text, the switch does not ignore the empty value: it was true and is now false.
    EXPECT_FALSE(tokenizer.EMPTYTOKENSKIP(std::nullopt));
    tokenizer.TOKENSTRING("neu text");  // a new text starts the walk again
    EXPECT_EQ(tokenizer.TOKENNEXT(), "neu");
    EXPECT_EQ(tokenizer.TOKENLEN(), 3u);

    tokenizer.DESTROY();
    // After DESTROY the object can still be asked and answers like one with an empty text.
    EXPECT_EQ(tokenizer.TOKENNEXT(), "");
    EXPECT_EQ(tokenizer.TOKENCOUNT(), 0u);
}

}  // namespace
}  // namespace velm::toolkit
