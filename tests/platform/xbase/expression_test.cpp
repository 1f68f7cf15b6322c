/*
 * Compiles xBase expression text against an in-memory record source and checks either the
 * evaluated result or the German refusal message. A shared fixture supplies a main area with three
 * records and a second area reached through an alias, and a freshly built fixture stands on record
 * 3. Table-driven tests cover values, precedence, comparisons and refusals by turning each outcome
 * into a string. The remaining tests keep compiled expressions and move the current record, swap
 * the source, copy the expression or write index keys, because one compilation has to serve many
 * records.
 */
#include "platform/xbase/expression.h"

#include "memory_record_source.h"
#include "platform/runtime/date.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <random>

namespace velm::xbase {
namespace {

using velm::test::MemoryRecordSource;

// "Müller" and "Ä" in the program's Windows-1252 bytes.
const std::string kMueller =
    "M\xFC"
    "ller";

// The type prefix keeps results of different types apart, so text "2" renders as "C:2" and the
// number 2 as "N:2". A table row therefore checks type and value with one string comparison.
std::string render(const Value& v)
{
    switch (v.type) {
    case ValueType::Character: return "C:" + std::string(v.text);
    case ValueType::Numeric: {
        char buffer[64];
        // Ten significant digits drop trailing zeros, so a stored 12.50 renders as "N:12.5", yet
        // still show a date-like number such as 19850315 in full.
        std::snprintf(buffer, sizeof buffer, "N:%.10g", v.number);
        return buffer;
    }
    // An empty date comes out as eight blanks, which is why rows such as CTOD('31.02.1985') expect
    // "D:" followed by blanks.
    case ValueType::Date: return "D:" + rt::Date::fromJulian(v.julian).toDtos();
    case ValueType::Logical: return v.logical ? "L:.T." : "L:.F.";
    }
    return "?";
}

// Builds the four stored bytes of a binary integer field, lowest byte first: 123456 is 0x0001E240
// and becomes 40 E2 01 00.
std::string le32(std::int32_t value)
{
    std::string bytes(4, '\0');
    // The shift works on the unsigned value so that a negative input gives its two's complement
    // bytes.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// Each test gets a fresh fixture, so moving the current record with go() in one test does not
// affect another.
class ExpressionTest : public ::testing::Test {
protected:
    // Fields are given as name, type, width and decimals, and "UUS" is the alias of the area
    // itself. Widths matter to the tests: NAME with 10 and VORNAME with 8 bytes explain the blanks
    // in expected texts and the key lengths further down.
    ExpressionTest()
        : area_({{"NAME", 'C', 10, 0},
                 {"VORNAME", 'C', 8, 0},
                 {"BETRAG", 'N', 7, 2},
                 {"NEG", 'N', 5, 0},
                 {"GEBDAT", 'D', 8, 0},
                 {"AKTIV", 'L', 1, 0},
                 {"LEER", 'C', 5, 0},
                 {"LEERDAT", 'D', 8, 0},
                 {"ZAHL", 'I', 4, 0},
                 {"NOTIZ", 'M', 10, 0}},
                "UUS"),
          club_({{"ORT", 'C', 12, 0}, {"PLZ", 'N', 5, 0}})
    {
        area_.append({"Otto", "Hans", "1.00", "1", "20000101", "F"});
        // The extra argument marks record 2 as deleted, which the DELETED() test relies on.
        area_.append({"Zorn", "Eva", "2.00", "2", "20000102", "F"}, true);
        // The record appended last is the current one, so expressions read this record until a
        // test calls go(). Its name has 6 bytes and is filled to the field width of 10, hence the
        // four blanks after it in expected results.
        area_.append({kMueller, "anna", "12.50", "-42", "19850315", "T", "", "", le32(123456), ""});
        club_.append({"Warendorf", "48231"});
        // The alias is registered in lower case while the tests write KLUB and Klub, so alias
        // lookup has to ignore case as field lookup does.
        area_.addAlias("klub", &club_);
    }

    // Compiles and evaluates on the current record of area_. A compile failure comes back as text
    // starting with "error: ", which cannot equal a rendered value, so the failing row shows the
    // message itself.
    std::string eval(const std::string& text)
    {
        auto compiled = Expression::compile(text, area_);
        if (!compiled)
            return "error: " + compiled.error();
        return render(compiled->evaluate());
    }

    MemoryRecordSource area_;
    MemoryRecordSource club_;
};

// One table row. For evaluated expressions the second string is the full output of render(); for
// refused ones it is only a fragment of the message.
struct Case {
    std::string expression;
    std::string expected;
};

TEST_F(ExpressionTest, FieldsLiteralsAndFunctionsGiveTheRunTimesValues)
{
    // Less obvious rows: NAME-VORNAME moves the blanks of the left text to the end, so 6 + 4
    // letters are followed by 4 + 4 blanks and the total stays 18. STR(123456,3) gives asterisks
    // because six digits do not fit into three places. DESCEND('AB') subtracts each byte from 256,
    // 0x41 becoming 0xBF. Date sums cross month ends, as 15 March plus 17 days is 1 April, while
    // an empty date stays empty and division by zero yields 0.
    const Case cases[] = {
        // fields of every readable type, names without regard to case
        {"NAME", "C:" + kMueller + "    "},
        {"vorName", "C:anna    "},
        {"BETRAG", "N:12.5"},
        {"NEG", "N:-42"},
        {"GEBDAT", "D:19850315"},
        {"AKTIV", "L:.T."},
        {"ZAHL", "N:123456"},
        {"_FIELD->NAME", "C:" + kMueller + "    "},
        {"field->neg", "N:-42"},
        {"UUS->VORNAME", "C:anna    "},
        {"KLUB->ORT", "C:Warendorf   "},
        {"Klub->PLZ + 1", "N:48232"},
        // literals
        {"'a'+\"b\"+[c]", "C:abc"},
        {"[it's]", "C:it's"},
        {".T.", "L:.T."},
        {".y.", "L:.T."},
        {".F.", "L:.F."},
        {".n.", "L:.F."},
        {"1.25", "N:1.25"},
        {".5", "N:0.5"},
        {"(2.)", "N:2"},
        // text functions
        {"NAME+VORNAME", "C:" + kMueller + "    anna    "},
        {"NAME-VORNAME", "C:" + kMueller + "anna        "},
        {"UPPER(NAME)", "C:M\xDCLLER    "},
        {"LOWER('\xC4RGER')", "C:\xE4rger"},
        {"STR(BETRAG)", "C:  12.50"},
        {"STR(BETRAG,10,3)", "C:    12.500"},
        {"STR(NEG,4)", "C: -42"},
        {"STR(123456,3)", "C:***"},
        {"STR(7)", "C:         7"},
        {"STRZERO(42,5)", "C:00042"},
        {"STRZERO(BETRAG,8,1)", "C:000012.5"},
        {"DTOS(GEBDAT)", "C:19850315"},
        {"DTOS(LEERDAT)", "C:        "},
        {"DTOC(GEBDAT)", "C:15.03.1985"},
        {"SUBSTR(NAME,2,3)", "C:\xFCll"},
        {"SUBSTR(VORNAME,3)", "C:na    "},
        {"SUBSTR(NAME,20,2)", "C:"},
        {"LEFT(NAME,3)", "C:M\xFCl"},
        {"RIGHT(TRIM(VORNAME),2)", "C:na"},
        {"TRIM(NAME)+'|'", "C:" + kMueller + "|"},
        {"RTRIM(NAME)+'|'", "C:" + kMueller + "|"},
        {"LTRIM(STR(NEG))+'|'", "C:-42|"},
        {"ALLTRIM('  x  ')+'|'", "C:x|"},
        {"PADR('ab',4)+'|'", "C:ab  |"},
        {"PADL('ab',4)", "C:  ab"},
        {"IIF(AKTIV,'ja','nein')", "C:ja"},
        {"IIF(BETRAG>100,1,2)", "N:2"},
        {"IF(.F.,DATE(),GEBDAT)", "D:19850315"},
        {"DESCEND('AB')", "C:\xBF\xBE"},
        // numbers and dates
        {"VAL('12.5')+1", "N:13.5"},
        {"LEN(NAME)", "N:10"},
        {"LEN(TRIM(NAME))", "N:6"},
        {"YEAR(GEBDAT)*10000+MONTH(GEBDAT)*100+DAY(GEBDAT)", "N:19850315"},
        {"YEAR(LEERDAT)", "N:0"},
        {"GEBDAT+1", "D:19850316"},
        {"17+GEBDAT", "D:19850401"},
        {"GEBDAT-15", "D:19850228"},
        {"GEBDAT-CTOD('01.03.1985')", "N:14"},
        {"CTOD('31.02.1985')", "D:        "},
        {"LEERDAT+1", "D:        "},
        {"DESCEND(NEG)", "N:42"},
        {"DESCEND(AKTIV)", "L:.F."},
        {"-BETRAG", "N:-12.5"},
        {"1/0", "N:0"},
        {"7%3", "N:1"},
        // EMPTY, DELETED, RECNO
        {"EMPTY(LEER)", "L:.T."},
        {"EMPTY(LEERDAT)", "L:.T."},
        {"EMPTY(NAME)", "L:.F."},
        {"EMPTY(0)", "L:.T."},
        {"EMPTY(BETRAG)", "L:.F."},
        {"EMPTY(AKTIV)", "L:.F."},
        {"DELETED()", "L:.F."},
        {"RECNO()", "N:3"},
        // four-letter abbreviations of function names
        {"SUBS(NAME,1,1)", "C:M"},
        {"ALLT(' a ')", "C:a"},
        {"STRZ(5,2)", "C:05"},
        {"dele()", "L:.F."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

TEST_F(ExpressionTest, OperatorPrecedenceAndAssociativity)
{
    // Operands are chosen so that a wrong grouping changes the result: 10-2-3 would be 11 if
    // grouped from the right, 2*3%4 would be 6 if % bound tighter, and .T. .OR. .F. .AND. .F.
    // would be false if read left to right. "! 1 > 2" compiles only because the negation applies
    // to the whole comparison. In "1=1.AND.2>1" the dot after the 1 belongs to the operator,
    // although "2." alone is a number.
    const Case cases[] = {
        {"1+2*3", "N:7"},
        {"(1+2)*3", "N:9"},
        {"-2*3+10", "N:4"},
        {"10-2-3", "N:5"},
        {"12/2/3", "N:2"},
        {"2*3%4", "N:2"},
        {".T. .OR. .F. .AND. .F.", "L:.T."},
        {"(.T. .OR. .F.) .AND. .F.", "L:.F."},
        {".NOT. .T. .OR. .T.", "L:.T."},
        {".NOT. (.T. .OR. .T.)", "L:.F."},
        {"!AKTIV", "L:.F."},
        {".not.aktiv.or.neg<0", "L:.T."},
        {"BETRAG > 10 .AND. NEG < 0", "L:.T."},
        {"1+1 = 2 .AND. 'a'+'b' = 'ab'", "L:.T."},
        {"! 1 > 2", "L:.T."},
        {"1=1.AND.2>1", "L:.T."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

TEST_F(ExpressionTest, ComparisonsFollowTheNonExactRulesExceptDoubleEquals)
{
    // The first two bytes of the stored name, used as a search text that matches with = but not
    // with ==.
    const std::string m = "M\xFC";
    // 'ABC' and 'AB' are compared over two bytes only and count as equal there, so > is false
    // while >= and <= are both true. The other way round, 'AB' is shorter than the right-hand
    // 'ABC' and sorts before it. The row with \xE4 needs unsigned bytes: 0xE4 is above 'z' (0x7A),
    // but would be negative as a signed char.
    const Case cases[] = {
        // = : the stored text begins with the searched one
        {"NAME = '" + m + "'", "L:.T."},
        {"NAME = ''", "L:.T."},
        {"'" + m + "' = NAME", "L:.F."},
        {"'abc' = 'abc  '", "L:.F."},
        // == : byte for byte, trailing blanks included
        {"NAME == '" + m + "'", "L:.F."},
        {"NAME == '" + kMueller + "    '", "L:.T."},
        {"TRIM(NAME) == '" + kMueller + "'", "L:.T."},
        // the three spellings of "not equal" are the negation of =
        {"NAME <> 'X'", "L:.T."},
        {"NAME # 'M'", "L:.F."},
        {"NAME != 'M'", "L:.F."},
        // ordering compares as far as the right-hand text reaches
        {"'ABC' < 'ABD'", "L:.T."},
        {"'AB' < 'ABC'", "L:.T."},
        {"'ABC' > 'AB'", "L:.F."},
        {"'ABC' >= 'AB'", "L:.T."},
        {"'ABC' <= 'AB'", "L:.T."},
        {"'B' > 'AB'", "L:.T."},
        {"'\xE4' > 'z'", "L:.T."},
        // $ : contained in
        {"'ll' $ NAME", "L:.T."},
        {"'LL' $ NAME", "L:.F."},
        // other types
        {"BETRAG = 12.5", "L:.T."},
        {"BETRAG == 12.5", "L:.T."},
        {"NEG >= -42", "L:.T."},
        {"-0 = 0", "L:.T."},
        {"GEBDAT < GEBDAT+1", "L:.T."},
        {"LEERDAT < GEBDAT", "L:.T."},
        {"AKTIV = .T.", "L:.T."},
        {".F. < .T.", "L:.T."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

TEST_F(ExpressionTest, RefusesWhatItCannotEvaluateWithAMessageNamingTheExpression)
{
    // Type errors, wrong argument counts and unknown names are all reported by compile(), before a
    // record is evaluated. DEL() is refused although dele() works, since three letters are too few
    // for an abbreviation. The position in "NAME NAME" counts from 1, so the second word starts at
    // 6. Literals are split after \xDF because the following "e" would otherwise be read as
    // another hex digit.
    const Case cases[] = {
        {"FOO(NAME)", "unbekannte Funktion FOO()"},
        {"DEL()", "unbekannte Funktion DEL()"},
        {"NICHTDA", "unbekanntes Feld NICHTDA"},
        {"_FIELD->NICHTDA", "unbekanntes Feld NICHTDA"},
        {"KLUB->NAME", "unbekanntes Feld KLUB->NAME"},
        {"XY->NAME", "der Alias XY ist nicht in Benutzung"},
        {"M->NAME", "Speichervariablen"},
        {"NOTIZ", "das Feld NOTIZ vom Typ M kann in einem Ausdruck nicht benutzt werden"},
        {"NAME+1", "+ ist auf Zeichen und Numerisch nicht anwendbar"},
        {"GEBDAT+GEBDAT", "+ ist auf Datum und Datum nicht anwendbar"},
        {"NAME*2", "* ist auf Zeichen und Numerisch nicht anwendbar"},
        {"NAME = 1", "Typ Zeichen kann nicht mit Typ Numerisch verglichen werden"},
        {"1 $ NAME", "$ braucht Operanden vom Typ Zeichen"},
        {"NAME .AND. AKTIV", ".AND. braucht logische Operanden"},
        {".NOT. NAME", ".NOT. braucht einen logischen Operanden"},
        {"-NAME", "Vorzeichen - braucht einen numerischen Operanden"},
        {"IIF(AKTIV,1,'a')", "in beiden Zweigen denselben Typ"},
        {"IIF(NAME,1,2)", "Argument 1 von IIF() muss vom Typ Logisch sein"},
        {"SUBSTR(1,2)", "Argument 1 von SUBSTR() muss vom Typ Zeichen sein"},
        {"DTOS(NAME)", "Argument 1 von DTOS() muss vom Typ Datum sein"},
        {"SUBSTR(NAME)", "SUBSTR() nimmt 2 bis 3 Argumente, nicht 1"},
        {"UPPER()", "UPPER() nimmt 1 Argument, nicht 0"},
        {"STR(BETRAG,LEN(NAME))", "Argument 2 von STR() muss eine im Ausdruck geschriebene Zahl sein"},
        {"STR(BETRAG,0)", "Argument 2 von STR() muss zwischen 1 und 255 liegen"},
        {"UPPER(NAME", "eine schlie\xDF" "ende Klammer fehlt"},
        {"(NAME", "eine schlie\xDF" "ende Klammer fehlt"},
        {"'abc", "Text ohne schlie\xDF" "endes '"},
        {"[abc", "Text ohne schlie\xDF" "endes ]"},
        {"", "der Ausdruck ist leer"},
        {"NAME NAME", "unerwartetes \"NAME\" an Stelle 6"},
        {"NAME +", "der Ausdruck endet zu fr\xFCh"},
        {".X.", "unbekannter Operator"},
        {"NAME & 1", "unerwartetes Zeichen \"&\""},
    };
    for (const auto& c : cases) {
        auto compiled = Expression::compile(c.expression, area_);
        // Stops the test at the first expression that compiles, because the checks below need an
        // error text.
        ASSERT_FALSE(compiled.ok()) << c.expression;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message opens with the quoted expression.
        EXPECT_EQ(compiled.error().rfind("Ausdruck \"" + c.expression + "\": ", 0), 0u) << compiled.error();
        EXPECT_NE(compiled.error().find(c.expected), std::string::npos)
            << c.expression << " -> " << compiled.error();
    }
}

TEST_F(ExpressionTest, DeepNestingIsRefusedInsteadOfExhaustingTheStack)
{
    // Three different ways to get depth: nested parentheses, a long chain of + without any
    // parentheses, and repeated signs. Each must hit the nesting limit, so a limit on parentheses
    // alone would not be enough.
    const std::string parentheses = std::string(5000, '(') + "1" + std::string(5000, ')');
    std::string chain = "NAME";
    for (int i = 0; i < 5000; ++i)
        chain += "+NAME";
    std::string negations = std::string(5000, '-') + "1";
    for (const auto& text : {parentheses, chain, negations}) {
        auto compiled = Expression::compile(text, area_);
        ASSERT_FALSE(compiled.ok());
        EXPECT_NE(compiled.error().find("zu tief verschachtelt"), std::string::npos);
    }
    // The limit must leave room for ordinary nesting; 40 levels followed by another operand still
    // compile.
    const std::string moderate = std::string(40, '(') + "NAME" + std::string(40, ')') + "+NAME";
    EXPECT_TRUE(Expression::compile(moderate, area_).ok());
}

// Expression text can come from a damaged index file: any jumble of tokens must compile to
// a clear error or to something that evaluates safely.
TEST_F(ExpressionTest, RandomTokenSequencesNeverCrash)
{
    // The pieces are joined without blanks, so they also form new tokens: NAME and BETRAG become
    // one unknown name, and "<" followed by ">=" an odd operator sequence. Function names carry an
    // open parenthesis to reach argument checking, and the 20-digit number is larger than a 64-bit
    // integer can hold.
    const char* const pieces[] = {
        "NAME",
        "BETRAG",
        "GEBDAT",
        "AKTIV",
        "LEER",
        "KLUB->ORT",
        "_FIELD->NEG",
        "'x'",
        "''",
        "[ab]",
        "0",
        "-1",
        "99999999999999999999",
        "1.5",
        ".T.",
        "+",
        "-",
        "*",
        "/",
        "%",
        "=",
        "==",
        "<>",
        "<",
        ">=",
        "$",
        ".AND.",
        ".OR.",
        "!",
        "(",
        ")",
        ",",
        "UPPER(",
        "STR(",
        "SUBSTR(",
        "LEFT(",
        "RIGHT(",
        "PADR(",
        "IIF(",
        "DESCEND(",
        "EMPTY(",
        "DTOS(",
        "CTOD(",
        "VAL(",
        "ALLTRIM(",
        "RECNO()",
        "DATE()",
        "YEAR(",
        "STRZERO(",
        "LEN(",
    };
    // The fixed seed repeats the same sequence on each run with the same standard library, so a
    // failing text can be reproduced.
    std::mt19937 random(4711);
    // Both bounds of the distribution are inclusive, hence the last index and not the count.
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 12);
    int compiled = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // The length is drawn once, when the loop starts, and gives 1 to 12 pieces.
        for (int i = length(random); i > 0; --i)
            text += pieces[piece(random)];
        auto expression = Expression::compile(text, area_);
        if (!expression) {
            EXPECT_FALSE(expression.error().empty());
            continue;
        }
        ++compiled;
        // The extra byte keeps the buffer non-empty, so data() is a usable pointer even for a key
        // length of 0.
        std::vector<unsigned char> key(expression->keyLength() + 1);
        expression->evaluateKey(key.data());
        const Value value = expression->evaluate();
        // The type found at compile time has to hold for the evaluated value as well, since
        // callers choose the key format by it.
        EXPECT_EQ(value.type, expression->type()) << text;
    }
    // Without this lower bound the test would also pass if compile() refused everything and no
    // evaluation ever ran.
    EXPECT_GT(compiled, 100);  // the jumble does reach evaluation
}

TEST_F(ExpressionTest, DeletedAndRecNoFollowTheCurrentRecord)
{
    // All three are compiled once, while record 3 is current, and must then follow area_ without
    // being compiled again.
    auto deleted = Expression::compile("DELETED()", area_);
    auto recNo = Expression::compile("RECNO()", area_);
    auto name = Expression::compile("NAME", area_);
    ASSERT_TRUE(deleted && recNo && name);
    area_.go(2);
    EXPECT_TRUE(deleted->evaluate().logical);
    EXPECT_EQ(recNo->evaluate().number, 2);
    EXPECT_EQ(name->evaluate().text, "Zorn      ");
    area_.go(1);
    EXPECT_FALSE(deleted->evaluate().logical);
    EXPECT_EQ(name->evaluate().text, "Otto      ");
}

TEST_F(ExpressionTest, TypeAndWidthAreFixedOnABlankRecord)
{
    // Width and key length agree for text, but not for numbers: BETRAG is 7 characters wide and
    // still takes 8 key bytes.
    struct Shape {
        const char* expression;
        ValueType type;
        int width;
        std::size_t keyLength;
    };
    // The current record has AKTIV true and a filled NAME, yet neither influences the shape: the
    // IIF row has the width of 'nein' and not of 'ja', and the TRIM row leaves out the 6 bytes of
    // the stored name. Key length therefore stays the same whichever record is current at compile
    // time.
    const Shape shapes[] = {
        {"NAME+VORNAME", ValueType::Character, 18, 18},
        {"UPPER(NAME)+DTOS(GEBDAT)", ValueType::Character, 18, 18},
        {"LEFT(NAME,3)", ValueType::Character, 3, 3},
        // TRIM of a blank field is empty, so only the second field counts
        {"TRIM(NAME)+VORNAME", ValueType::Character, 8, 8},
        {"STR(BETRAG)", ValueType::Character, 7, 7},
        {"STR(NEG,10,2)", ValueType::Character, 10, 10},
        {"IIF(AKTIV,'ja','nein')", ValueType::Character, 4, 4},
        {"BETRAG", ValueType::Numeric, 7, 8},
        {"GEBDAT", ValueType::Date, 8, 8},
        {"AKTIV", ValueType::Logical, 1, 1},
    };
    for (const auto& s : shapes) {
        auto compiled = Expression::compile(s.expression, area_);
        ASSERT_TRUE(compiled) << compiled.error();
        EXPECT_EQ(compiled->type(), s.type) << s.expression;
        EXPECT_EQ(compiled->width(), s.width) << s.expression;
        EXPECT_EQ(compiled->keyLength(), s.keyLength) << s.expression;
    }
    auto amount = Expression::compile("BETRAG", area_);
    EXPECT_EQ(amount->decimals(), 2);
}

TEST_F(ExpressionTest, KeysArePaddedOrCutToTheKeyLength)
{
    auto key = Expression::compile("TRIM(NAME)+VORNAME", area_);
    ASSERT_TRUE(key);
    // The filler would remain visible wherever evaluateKey() left a byte of the key unwritten.
    std::string bytes(key->keyLength(), '?');
    key->evaluateKey(reinterpret_cast<unsigned char*>(bytes.data()));
    // The key length is 8, as TRIM(NAME) counts as 0 on a blank record and VORNAME as 8. The value
    // here is longer, 6 + 8 bytes, so only "an" of the second field fits.
    EXPECT_EQ(bytes, kMueller + "an");

    // From here on the keys come from record 1, whose amount is 1.00 and whose AKTIV is false. The
    // same compiled key is reused for the new record.
    area_.go(1);
    key->evaluateKey(reinterpret_cast<unsigned char*>(bytes.data()));
    EXPECT_EQ(bytes, "OttoHans");

    auto amount = Expression::compile("BETRAG", area_);
    unsigned char number[8];
    amount->evaluateKey(number);
    // As a double 1.0 is 0x3FF0000000000000; the key stores it highest byte first with the sign
    // bit set, which turns 3F into BF.
    const unsigned char one[8] = {0xBF, 0xF0, 0, 0, 0, 0, 0, 0};
    // The explicit length is needed because the keys contain zero bytes, at which a plain C string
    // would end.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(number), 8),
              std::string(reinterpret_cast<const char*>(one), 8));

    // GEBDAT of record 1 is 2000-01-01, Julian day 2451545 = 0x4142B42C80000000 as a double.
    auto birth = Expression::compile("GEBDAT", area_);
    unsigned char day[8];
    birth->evaluateKey(day);
    const unsigned char expectedDay[8] = {0xC1, 0x42, 0xB4, 0x2C, 0x80, 0, 0, 0};
    EXPECT_EQ(std::string(reinterpret_cast<char*>(day), 8),
              std::string(reinterpret_cast<const char*>(expectedDay), 8));

    auto active = Expression::compile("AKTIV", area_);
    unsigned char flag = 0;
    active->evaluateKey(&flag);
    EXPECT_EQ(flag, 'F');
}

TEST_F(ExpressionTest, EvaluatesOnAnotherSourceWithTheSameFieldsButKeepsAliasedSources)
{
    // NAME and VORNAME have the same positions and widths as in area_, and the expression uses no
    // other field of that area. This source has no KLUB alias of its own, so ORT can only come
    // from the club_ area bound at compile time.
    MemoryRecordSource other({{"NAME", 'C', 10, 0}, {"VORNAME", 'C', 8, 0}});
    other.append({"Berg", "Ida"});
    // "UUS" names the compile-time area itself, so it follows the given source too.
    auto key = Expression::compile("UUS->NAME+VORNAME+KLUB->ORT", area_);
    ASSERT_TRUE(key) << key.error();
    EXPECT_EQ(key->evaluate(other).text, "Berg      Ida     Warendorf   ");
    // Passing another source applies to that one call; a call without an argument reads area_
    // again.
    EXPECT_EQ(key->evaluate().text, kMueller + "    anna    Warendorf   ");
}

TEST_F(ExpressionTest, CopiesEvaluateIndependently)
{
    auto original = Expression::compile("UPPER(NAME)", area_);
    ASSERT_TRUE(original);
    const Expression copy = *original;
    // Taken before the record changes and compared only after the copy has evaluated record 1, so
    // it would show the copy overwriting a result of the original.
    const Value first = original->evaluate();
    area_.go(1);
    EXPECT_EQ(copy.evaluate().text, "OTTO      ");
    EXPECT_EQ(first.text, "M\xDCLLER    ");
    EXPECT_EQ(copy.text(), "UPPER(NAME)");
}

TEST_F(ExpressionTest, DamagedFieldBytesReadAsBlankValues)
{
    MemoryRecordSource damaged({{"N", 'N', 5, 0}, {"D", 'D', 8, 0}, {"B", 'B', 8, 0}});
    // None of the three is a valid value: asterisks are not digits, the date contains a letter,
    // and eight 0xFF bytes form a NaN when read as a double. They must yield 0 or an empty date
    // and not an error, so compile() is still expected to succeed.
    damaged.append({"*****", "2024x301", std::string(8, '\xFF')});
    const Case cases[] = {
        {"N", "N:0"},
        {"D", "D:        "},
        {"B", "N:0"},
    };
    for (const auto& c : cases) {
        auto compiled = Expression::compile(c.expression, damaged);
        ASSERT_TRUE(compiled);
        EXPECT_EQ(render(compiled->evaluate()), c.expected) << c.expression;
    }
}

}  // namespace
}  // namespace velm::xbase
