/*
 * Drives the edit masks without any window: a MaskState holds the text and the two selection ends,
 * and apply changes it for one key and reports whether the key was accepted. The date, time and
 * picture masks each get tables of start text, caret and key with the expected outcome. Blanks
 * stand for positions not yet filled, so a text keeps its full length and its separators stay at
 * fixed indexes while typing and deleting.
 */
#include <gtest/gtest.h>

#include "toolkit/edit_masks.h"

namespace velm::toolkit {
namespace {

struct Keystroke {
    MaskKey key;
    char typed;
};

// For keys other than Character no typed character matters to these tests, so it is 0.
constexpr Keystroke kBackspace{MaskKey::Backspace, 0};
constexpr Keystroke kDelete{MaskKey::Delete, 0};

// Both selection ends are the same, which means a bare caret with nothing selected.
MaskState caretAt(std::string text, int caret)
{
    return MaskState{std::move(text), caret, caret};
}

// Works on a copy of the state and ignores what apply returns, so a refused key shows only in the
// resulting text and caret.
MaskState typeInto(const EditMask& mask, MaskState state, const std::string& keys)
{
    for (char c : keys)
        mask.apply(state, MaskKey::Character, c);
    return state;
}

TEST(DateMaskTest, TypingFillsTheGroupsAndStepsOverTheDots)
{
    const EditMask mask = EditMask::date();
    MaskState state = typeInto(mask, caretAt(mask.emptyMask(), 0), "15032024");
    // The dots sit at indexes 2 and 5 and are never typed: after 15 the caret goes to 3, after 03
    // to 6, and the four year digits bring it to 10, the end of the mask.
    EXPECT_EQ(state.text, "15.03.2024");
    EXPECT_EQ(state.selectionStart, 10);

    state = typeInto(mask, caretAt(mask.emptyMask(), 0), "15");
    EXPECT_EQ(state.selectionStart, 3) << "the caret jumps over the dot by itself";
}

TEST(DateMaskTest, EachPositionAdmitsOnlyWhatItsRuleAllows)
{
    const EditMask mask = EditMask::date();
    struct Case {
        const char* text;
        int caret;
        char typed;
        bool allowed;
    };
    // The typed digit is judged together with the digits already in the text. A 2 at caret 4 of
    // "30.0 ." would make 30.02. and is refused, while 29.02. is accepted because the year is
    // still blank and may turn out to be a leap year.
    const Case cases[] = {
        {"  .  .    ", 0, '4', false},                                 // day's first digit 0..3
        {"3 .  .    ", 1, '2', false},                                 // day 32
        {"3 .  .    ", 1, '1', true},  {"0 .  .    ", 1, '0', false},  // day 00
        {"  .  .    ", 1, '5', true},   // a blank first digit reads as nothing: day 5
        {"30.0 .    ", 4, '2', false},  // 30th of February
        {"29.0 .    ", 4, '2', true},  {"12.  .    ", 3, '2', false},   // month's first digit 0..1
        {"12.1 .    ", 4, '3', false},                                  // month 13
        {"12.1 .    ", 4, '2', true},  {"12.12.    ", 6, '9', true},    // the year takes any digit
        {"12.12.    ", 6, 'a', false}, {"12.12.2024", 10, '1', false},  // past the end of the mask
    };
    for (const Case& c : cases) {
        MaskState state = caretAt(c.text, c.caret);
        EXPECT_EQ(mask.apply(state, MaskKey::Character, c.typed), c.allowed) << c.text << " + " << c.typed;
        // A refused key must leave the text untouched; an accepted one is judged here by the
        // return value alone.
        if (!c.allowed) {
            EXPECT_EQ(state.text, c.text);
        }
    }
}

TEST(DateMaskTest, TypingTheSeparatorMovesTheCaretWithoutEnteringIt)
{
    const EditMask mask = EditMask::date();
    // The caret stands behind a one-digit day. The dot takes it over the blank at index 1 and the
    // dot at index 2 to index 3, the first month digit, and the day stays "1 ".
    MaskState state = caretAt("1 .  .    ", 1);
    EXPECT_TRUE(mask.apply(state, MaskKey::Character, '.'));
    EXPECT_EQ(state.text, "1 .  .    ");
    EXPECT_EQ(state.selectionStart, 3);
}

TEST(DateMaskTest, DeletingShiftsOnlyTheCurrentGroup)
{
    const EditMask mask = EditMask::date();
    struct Case {
        const char* text;
        int caret;
        Keystroke key;
        const char* result;
        int caretAfter;
    };
    // Digits close up within their group and a blank fills its end, so the other groups keep their
    // places. Backspace at 7 removes the 2 at index 6: the year 2024 becomes "024 " and the caret
    // goes to 6.
    const Case cases[] = {
        {"15.03.2024", 4, kBackspace, "15.3 .2024", 3},  // caret after the month's first digit
        {"15.03.2024", 3, kDelete, "15.3 .2024", 3},
        {"15.03.2024", 7, kBackspace, "15.03.024 ", 6},
        {"15.03.2024", 2, kDelete, "15.3 .2024", 3},  // from the dot, the month's digit goes
    };
    for (const Case& c : cases) {
        MaskState state = caretAt(c.text, c.caret);
        EXPECT_TRUE(mask.apply(state, c.key.key));
        EXPECT_EQ(state.text, c.result) << c.text << " at " << c.caret;
        EXPECT_EQ(state.selectionStart, c.caretAfter) << c.text << " at " << c.caret;
    }
    MaskState start = caretAt("15.03.2024", 0);
    EXPECT_FALSE(mask.apply(start, MaskKey::Backspace)) << "Backspace at the start changes nothing";
}

TEST(DateMaskTest, DeletingASelectionPutsTheEmptyMaskInItsPlace)
{
    const EditMask mask = EditMask::date();
    // The selection covers indexes 1 to 6, "5.03.2". Its digits turn to blanks and its dots stay;
    // the remaining 024 does not move up, since it would otherwise lose its position in the year.
    MaskState state{"15.03.2024", 1, 7};
    EXPECT_TRUE(mask.apply(state, MaskKey::Backspace));
    EXPECT_EQ(state.text, "1 .  . 024");
    EXPECT_EQ(state.selectionStart, 1);
    EXPECT_EQ(state.selectionEnd, 1);
}

TEST(DateMaskTest, PlusAndMinusMoveTheDateByAWeek)
{
    const EditMask mask = EditMask::date();
    struct Case {
        const char* text;
        char typed;
        const char* result;
    };
    // A week is added or taken across month and year ends: 2024 is a leap year, so 28 February
    // plus seven days is 6 March, and 3 January 2025 less seven is 27 December 2024.
    const Case cases[] = {
        {"28.02.2024", '+', "06.03.2024"},
        {"03.01.2025", '-', "27.12.2024"},
        {"30.02.2024", '+', "30.02.2024"},  // no valid date: unchanged
        {"  .  .    ", '-', "  .  .    "},
    };
    for (const Case& c : cases) {
        // The caret is at the end of the mask, where a digit would be refused; plus and minus work
        // there all the same.
        MaskState state = caretAt(c.text, 10);
        mask.apply(state, MaskKey::Character, c.typed);
        EXPECT_EQ(state.text, c.result) << c.text << " " << c.typed;
    }
}

TEST(TimeMaskTest, HourMinuteAndSecondRules)
{
    struct Case {
        bool minutesSeconds;
        const char* text;
        int caret;
        char typed;
        bool allowed;
    };
    // In the time mask the hour runs from 01 to 23: 00 and 24 are refused, as is a minute starting
    // with 6. In the minutes and seconds mask the first group may reach 60 but not 61, so a
    // leading 6 admits a 0 behind it.
    const Case cases[] = {
        {false, "  :  :  ", 0, '3', false}, {false, "0 :  :  ", 1, '0', false},  // hour 00
        {false, "2 :  :  ", 1, '3', true},  {false, "2 :  :  ", 1, '4', false},
        {false, "12:  :  ", 3, '6', false}, {false, "12:5 :  ", 4, '9', true},
        {false, "12:59:  ", 6, '5', true},  {false, "12:59:5 ", 7, '9', true},
        {true, "  :  ", 0, '6', true},      {true, "6 :  ", 1, '0', true},  // 60 minutes
        {true, "6 :  ", 1, '1', false},     {true, "  :  ", 0, '7', false},
        {true, "10:5 ", 4, '9', true},      {true, "10:  ", 3, '6', false},
    };
    for (const Case& c : cases) {
        const EditMask mask = c.minutesSeconds ? EditMask::minutesSeconds() : EditMask::time();
        MaskState state = caretAt(c.text, c.caret);
        EXPECT_EQ(mask.apply(state, MaskKey::Character, c.typed), c.allowed) << c.text << " + " << c.typed;
    }
}

TEST(PictureMaskTest, EmptyMaskKeepsTheLiteralsOfThePicture)
{
    // Each placeholder becomes a blank and other characters stay, so the empty mask is as long as
    // the picture.
    const EditMask mask = EditMask::picture("99,99");
    EXPECT_EQ(mask.emptyMask(), "  ,  ");
    EXPECT_EQ(mask.literals(), ",");
    EXPECT_EQ(EditMask::picture("!!-XX-##").emptyMask(), "  -  -  ");
}

TEST(PictureMaskTest, DecimalCommaAlignsTheWholePartAndLeavingFillsTheDecimals)
{
    const EditMask mask = EditMask::picture("99,99");
    // The 1 is typed at index 0, giving "1 ,  ". The comma then pushes it against the mark, " 1,
    // ", and puts the caret at 3, the first decimal.
    MaskState state = caretAt(mask.emptyMask(), 0);
    ASSERT_TRUE(mask.apply(state, MaskKey::Character, '1'));
    ASSERT_TRUE(mask.apply(state, MaskKey::Character, ','));
    EXPECT_EQ(state.text, " 1,  ");
    EXPECT_EQ(state.selectionStart, 3);
    ASSERT_TRUE(mask.apply(state, MaskKey::Character, '5'));
    EXPECT_EQ(state.text, " 1,5 ");
    // FILLRIGHT replaces the blanks behind the mark with the fill character, turning " 1,5 " into
    // " 1,50". It is called directly here, as no edit exists that could be left.
    mask.FILLRIGHT(state, ',', '0');
    EXPECT_EQ(state.text, " 1,50");
}

TEST(PictureMaskTest, PlaceholdersDecideWhatCanBeTyped)
{
    // One placeholder per index: 9 takes the digit and refuses the letter, # takes a blank but no
    // letter, X keeps a letter as typed, and ! stores it in upper case. The last case checks this
    // for an umlaut, E4 to C4 in Windows-1252.
    const EditMask mask = EditMask::picture("9#X!");
    struct Case {
        int caret;
        char typed;
        bool allowed;
        char stored;
    };
    const Case cases[] = {
        {0, 'a', false, ' '}, {0, '7', true, '7'}, {1, ' ', true, ' '},       {1, 'b', false, ' '},
        {2, 'b', true, 'b'},  {3, 'b', true, 'B'}, {3, '\xE4', true, '\xC4'},
    };
    for (const Case& c : cases) {
        MaskState state = caretAt("    ", c.caret);
        EXPECT_EQ(mask.apply(state, MaskKey::Character, c.typed), c.allowed) << c.caret << c.typed;
        if (c.allowed) {
            EXPECT_EQ(state.text[c.caret], c.stored);
        }
    }
}

TEST(PictureMaskTest, AlignRightWithoutAMarkMovesToTheEndOfTheMask)
{
    const EditMask mask = EditMask::picture("9999");
    MaskState state = caretAt("12  ", 2);
    // Without a mark the end of the mask is the target, so "12  " becomes "  12". With a mark that
    // the text lacks there is nothing to align to.
    mask.ALIGNRIGHT(state);
    EXPECT_EQ(state.text, "  12");
    MaskState noMark = caretAt("12  ", 2);
    mask.ALIGNRIGHT(noMark, ',');
    EXPECT_EQ(noMark.text, "12  ") << "a text without the mark stays as it is";
}

}  // namespace
}  // namespace velm::toolkit
