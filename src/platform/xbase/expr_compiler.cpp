// Parser and type checker for xBase expressions. Precedence, lowest first:
//   .OR.   .AND.   .NOT. !   comparisons (= == <> # != < <= > >= $)   + -   * / %
//   unary + -   operands (literals, fields, ALIAS->FIELD, function calls, parentheses)

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/date.h"
#include "platform/xbase/expr_lexer.h"
#include "platform/xbase/expr_program.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

namespace velm::xbase::expr {

namespace {

// arithmetic() treats this as a minimum: wider operands widen the result, narrower ones do not
// shrink it.
constexpr int kDefaultNumericWidth = 10;  // integer digits of a computed number
constexpr int kDivisionDecimals = 2;      // decimals of a quotient (the run time's default)
// Caps the width of text nodes in textNode() and the length that PADR() and PADL() accept.
constexpr int kMaxTextWidth = 65535;
// Nesting limit for parsing and for the compiled tree: evaluation recurses over the tree,
// and expression text may come from a damaged index file.
constexpr int kMaxDepth = 200;

// Supplies the type names for the messages. Every path returns a literal, so the result can be
// appended to a string without a test for null.
const char* typeName(ValueType type)
{
    switch (type) {
    case ValueType::Character: return "Zeichen";
    case ValueType::Numeric: return "Numerisch";
    case ValueType::Date: return "Datum";
    case ValueType::Logical: return "Logisch";
    }
    return "?";
}

// Brings a field name from a table into the form used for comparison: cut at the first zero byte,
// upper case, without trailing blanks. Leading blanks stay.
std::string trimmedUpper(std::string_view name)
{
    std::string result;
    for (char c : name) {
        if (c == '\0')
            break;
        result.push_back(rt::upperAscii(c));
    }
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

// Total width with the decimal point counted: 10 integer digits and 2 decimals give 13, while 10
// and 0 give 10 because no point is needed.
int numericWidth(int integerDigits, int decimals)
{
    return integerDigits + (decimals > 0 ? decimals + 1 : 0);
}

// Undoes numericWidth(): a field N 8 with 2 decimals has 8 - 3 = 5 integer digits.
int integerDigits(const Node& node)
{
    return node.width - (node.decimals > 0 ? node.decimals + 1 : 0);
}

class Compiler;

// What parseCall() hands to a builder. The arguments are indices into the program's node list, in
// the order written, and they are compiled and valid by the time the builder sees them.
struct Call {
    std::string name;  // the function's full name
    std::vector<std::int32_t> args;
    std::size_t position = 0;
};

using Builder = std::int32_t (*)(Compiler&, const Call&);

// parseCall() checks the argument count against minArgs and maxArgs before it calls build. That is
// why a builder may index the required arguments directly and need test only for the optional
// ones.
struct FunctionEntry {
    std::string_view name;
    int minArgs;
    int maxArgs;
    Builder build;
};

// Compiles by recursive descent, checking types while it builds. Nodes refer to each other by
// index, because the node list moves in memory as it grows. An index of -1 means failure: the
// reason is already in error_, and callers pass the -1 upwards without adding to it.
class Compiler {
public:
    Compiler(std::string_view text, const RecordSource& source, Expression::Program& program)
        : text_(text), source_(source), program_(program)
    {}

    // Returns an empty string on success and the first error otherwise. The program's root is set
    // only on success, so a program left by a failed run must not be evaluated.
    std::string compile();

    // Used by the function builders.
    std::int32_t add(Node node)
    {
        // Takes the node by value and expects its children to be in the list already, so a child
        // has a lower index than its parent. A leaf gets depth 1, a parent one more than its
        // deepest child.
        node.depth = 1;
        for (const std::int32_t child : {node.a, node.b, node.c})
            if (child >= 0)
                node.depth = std::max(node.depth, program_.nodes[child].depth + 1);
        // The parser's own nesting count does not cover this. A sum of 201 terms is parsed in a
        // loop without deeper recursion, yet it yields a tree 201 levels deep.
        if (node.depth > kMaxDepth)
            return fail("der Ausdruck ist zu tief verschachtelt");
        program_.nodes.push_back(node);
        return static_cast<std::int32_t>(program_.nodes.size() - 1);
    }
    // The reference is good only until the next add(), which may move the list; copy what is
    // needed later. The index must not be -1.
    const Node& node(std::int32_t index) const { return program_.nodes[index]; }
    // Keeps the first message, since later ones tend to follow from it. The -1 lets a caller
    // report and give up in a single return statement.
    std::int32_t fail(std::string message)
    {
        if (error_.empty())
            error_ = std::move(message);
        return -1;
    }
    // The index counts from 0, the message from 1. On false the error is already recorded, so the
    // builder just returns -1.
    bool expectType(const Call& call, std::size_t arg, ValueType type)
    {
        const ValueType actual = node(call.args[arg]).type;
        if (actual == type)
            return true;
        fail("Argument " + std::to_string(arg + 1) + " von " + call.name + "() muss vom Typ " + typeName(type) +
             " sein, nicht " + typeName(actual));
        return false;
    }
    // A literal whole number (optionally negated), as the lengths of STR() and PADR() must be.
    bool constantInt(const Call& call, std::size_t arg, int low, int high, int& out)
    {
        // The value must be known while compiling because it sets the width of the result. "-5"
        // arrives as a Negate node over a constant, hence the second case; "(5)" passes too, as
        // parentheses leave no node, but "2 + 3" is refused.
        const Node& n = node(call.args[arg]);
        double value = 0;
        if (n.op == Op::ConstNumber)
            value = n.number;
        else if (n.op == Op::Negate && node(n.a).op == Op::ConstNumber)
            value = -node(n.a).number;
        else {
            fail("Argument " + std::to_string(arg + 1) + " von " + call.name +
                 "() muss eine im Ausdruck geschriebene Zahl sein");
            return false;
        }
        // Tested on the double before the cast, because converting a value outside the range of
        // int is undefined.
        if (value < low || value > high) {
            fail("Argument " + std::to_string(arg + 1) + " von " + call.name + "() muss zwischen " +
                 std::to_string(low) + " und " + std::to_string(high) + " liegen");
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }

private:
    // Counts the parser's own recursion (parentheses, arguments, unary operators).
    class Nesting {
    public:
        // Lives for the length of one parser call, so the count falls again on every return path.
        // parseNot() and parseUnary() each hold one, which makes a pair of parentheses cost 2: 99
        // nested pairs reach exactly 200, and the 100th is refused.
        explicit Nesting(Compiler& compiler) : compiler_(compiler) { ++compiler_.nesting_; }
        ~Nesting() { --compiler_.nesting_; }
        bool tooDeep() const { return compiler_.nesting_ > kMaxDepth; }

    private:
        Compiler& compiler_;
    };

    // Has no bounds check. It relies on the list ending with Tok::End, a token that no parse
    // method steps over.
    const Token& peek() const { return tokens_[pos_]; }
    bool accept(Tok kind)
    {
        if (peek().kind != kind)
            return false;
        ++pos_;
        return true;
    }
    // Reports the token at the current position, so call it before moving on. The end of the text
    // gets a message of its own because there is nothing to quote.
    std::int32_t unexpected()
    {
        const Token& t = peek();
        if (t.kind == Tok::End)
            return fail("der Ausdruck endet zu fr\xFCh");
        return fail("unerwartetes \"" + t.text + "\" an Stelle " + std::to_string(t.position + 1));
    }

    // One method per precedence level, loosest first. Each calls the next tighter one for its
    // operands and returns the index of the subtree it built, or -1.
    std::int32_t parseOr();
    std::int32_t parseAnd();
    std::int32_t parseNot();
    std::int32_t parseRelation();
    std::int32_t parseAdditive();
    std::int32_t parseMultiplicative();
    std::int32_t parseUnary();
    std::int32_t parsePrimary();
    std::int32_t parseCall(const Token& name);
    std::int32_t fieldNode(const RecordSource& source, bool primary, const std::string& name,
                           const std::string& alias);
    std::int32_t logicalPair(Op op, std::int32_t a, std::int32_t b, const char* word);
    std::int32_t arithmetic(Tok op, std::int32_t a, std::int32_t b, std::size_t position);
    std::int32_t relation(Tok op, std::int32_t a, std::int32_t b, std::size_t position);

    std::string_view text_;
    const RecordSource& source_;
    // Filled as parsing goes along, both nodes and text pool; after an error it is left half built
    // and compileProgram() drops it.
    Expression::Program& program_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int nesting_ = 0;
    // Holds the first failure, and stays empty as long as nothing has gone wrong.
    std::string error_;
};

// ---- function builders --------------------------------------------------------------

Node textNode(Op op, std::int32_t a, int width)
{
    // The width of a text node is an upper bound that later sizes its scratch slot. It is held
    // within the cap, so joining two texts of 40000 bytes gives 65535.
    Node n;
    n.op = op;
    n.type = ValueType::Character;
    n.a = a;
    n.width = std::clamp(width, 0, kMaxTextWidth);
    return n;
}

// The width is the total one, point and decimals included. The operands are left for the caller to
// fill in.
Node numberNode(Op op, int width, int decimals)
{
    Node n;
    n.op = op;
    n.type = ValueType::Numeric;
    n.width = width;
    n.decimals = decimals;
    return n;
}

// Serves the trimming functions as well: their result may be shorter, but it cannot exceed the
// argument, so the argument's width is still a valid bound.
std::int32_t buildSameWidthText(Compiler& c, const Call& call, Op op)
{
    if (!c.expectType(call, 0, ValueType::Character))
        return -1;
    return c.add(textNode(op, call.args[0], c.node(call.args[0]).width));
}

std::int32_t buildUpper(Compiler& c, const Call& call)
{
    return buildSameWidthText(c, call, Op::Upper);
}
std::int32_t buildLower(Compiler& c, const Call& call)
{
    return buildSameWidthText(c, call, Op::Lower);
}
std::int32_t buildRTrim(Compiler& c, const Call& call)
{
    return buildSameWidthText(c, call, Op::RTrim);
}
std::int32_t buildLTrim(Compiler& c, const Call& call)
{
    return buildSameWidthText(c, call, Op::LTrim);
}
std::int32_t buildAllTrim(Compiler& c, const Call& call)
{
    return buildSameWidthText(c, call, Op::AllTrim);
}

// Without a length the result takes width and decimals from the argument: STR() of a field N 8
// with 2 decimals is 8 wide with 2 decimals. A given length drops the decimals to 0 unless a third
// argument names them.
std::int32_t buildStrLike(Compiler& c, const Call& call, Op op)
{
    if (!c.expectType(call, 0, ValueType::Numeric))
        return -1;
    const Node& value = c.node(call.args[0]);
    int width = value.width;
    int decimals = value.decimals;
    if (call.args.size() >= 2) {
        if (!c.constantInt(call, 1, 1, 255, width))
            return -1;
        decimals = 0;
    }
    if (call.args.size() >= 3 && !c.constantInt(call, 2, 0, 254, decimals))
        return -1;
    // The width is stored twice on purpose: textNode() keeps it as the bound for the slot, param1
    // and param2 carry the requested format to the evaluation.
    Node n = textNode(op, call.args[0], width);
    n.param1 = width;
    n.param2 = decimals;
    return c.add(n);
}

std::int32_t buildStr(Compiler& c, const Call& call)
{
    return buildStrLike(c, call, Op::Str);
}
std::int32_t buildStrZero(Compiler& c, const Call& call)
{
    return buildStrLike(c, call, Op::StrZero);
}

// The result is the eight characters of YYYYMMDD, whatever the display format of dates is.
std::int32_t buildDtos(Compiler& c, const Call& call)
{
    if (!c.expectType(call, 0, ValueType::Date))
        return -1;
    return c.add(textNode(Op::Dtos, call.args[0], 8));
}

std::int32_t buildDtoc(Compiler& c, const Call& call)
{
    if (!c.expectType(call, 0, ValueType::Date))
        return -1;
    // Measures the text of a default Date but assumes no less than 10 characters, the length of a
    // date with a four-digit year and separators such as 31.12.1999.
    const int width = std::max<int>(10, static_cast<int>(rt::Date().toText().size()));
    return c.add(textNode(Op::Dtoc, call.args[0], width));
}

std::int32_t buildCtod(Compiler& c, const Call& call)
{
    if (!c.expectType(call, 0, ValueType::Character))
        return -1;
    Node n;
    n.op = Op::Ctod;
    n.type = ValueType::Date;
    // Date nodes in this compiler carry a width of 8, whichever operation made them.
    n.width = 8;
    n.a = call.args[0];
    return c.add(n);
}

// A number computed from one argument of the given type (VAL, LEN, YEAR, MONTH, DAY).
std::int32_t buildNumberOf(Compiler& c, const Call& call, Op op, ValueType argument, int width)
{
    if (!c.expectType(call, 0, argument))
        return -1;
    // The result is a whole number, so the width passed in consists of integer digits alone.
    Node n = numberNode(op, width, 0);
    n.a = call.args[0];
    return c.add(n);
}

std::int32_t buildVal(Compiler& c, const Call& call)
{
    return buildNumberOf(c, call, Op::Val, ValueType::Character, kDefaultNumericWidth);
}
std::int32_t buildLen(Compiler& c, const Call& call)
{
    return buildNumberOf(c, call, Op::Len, ValueType::Character, kDefaultNumericWidth);
}
std::int32_t buildYear(Compiler& c, const Call& call)
{
    return buildNumberOf(c, call, Op::Year, ValueType::Date, 5);
}
std::int32_t buildMonth(Compiler& c, const Call& call)
{
    return buildNumberOf(c, call, Op::Month, ValueType::Date, 3);
}
std::int32_t buildDay(Compiler& c, const Call& call)
{
    return buildNumberOf(c, call, Op::Day, ValueType::Date, 3);
}

// Records the operation and does not read the clock, so the date is not frozen into the compiled
// program.
std::int32_t buildToday(Compiler& c, const Call&)
{
    Node n;
    n.op = Op::Today;
    n.type = ValueType::Date;
    n.width = 8;
    return c.add(n);
}

// Start and length may be computed from the record, unlike the lengths of STR() and PADR(). The
// result's size is therefore unknown here, and the full width of the text serves as the bound.
std::int32_t buildSubStr(Compiler& c, const Call& call)
{
    if (!c.expectType(call, 0, ValueType::Character) || !c.expectType(call, 1, ValueType::Numeric))
        return -1;
    if (call.args.size() == 3 && !c.expectType(call, 2, ValueType::Numeric))
        return -1;
    Node n = textNode(Op::SubStr, call.args[0], c.node(call.args[0]).width);
    n.b = call.args[1];
    // -1 marks the missing length; add() skips negative children when it works out the depth.
    n.c = call.args.size() == 3 ? call.args[2] : -1;
    return c.add(n);
}

// As with SUBSTR(), the count may vary by record, so the bound is the width of the whole text.
std::int32_t buildLeftRight(Compiler& c, const Call& call, Op op)
{
    if (!c.expectType(call, 0, ValueType::Character) || !c.expectType(call, 1, ValueType::Numeric))
        return -1;
    Node n = textNode(op, call.args[0], c.node(call.args[0]).width);
    n.b = call.args[1];
    return c.add(n);
}

std::int32_t buildLeft(Compiler& c, const Call& call)
{
    return buildLeftRight(c, call, Op::Left);
}
std::int32_t buildRight(Compiler& c, const Call& call)
{
    return buildLeftRight(c, call, Op::Right);
}

// Unlike LEFT(), this can make a text longer than its argument, so the argument's width is no
// bound. The length must be a literal from 0 to 65535.
std::int32_t buildPad(Compiler& c, const Call& call, Op op)
{
    if (!c.expectType(call, 0, ValueType::Character))
        return -1;
    int width = 0;
    if (!c.constantInt(call, 1, 0, kMaxTextWidth, width))
        return -1;
    Node n = textNode(op, call.args[0], width);
    n.param1 = width;
    return c.add(n);
}

std::int32_t buildPadR(Compiler& c, const Call& call)
{
    return buildPad(c, call, Op::PadR);
}
std::int32_t buildPadL(Compiler& c, const Call& call)
{
    return buildPad(c, call, Op::PadL);
}

// The result must fit either branch, so integer digits and decimals are maximised apart. N 8 with
// 2 decimals (5 integer digits) against N 10 without gives 10 digits and 2 decimals, width 13;
// taking the larger width, 10, would be too narrow.
std::int32_t buildIif(Compiler& c, const Call& call)
{
    if (!c.expectType(call, 0, ValueType::Logical))
        return -1;
    const Node& yes = c.node(call.args[1]);
    const Node& no = c.node(call.args[2]);
    // The type of a node is fixed at compile time, and the condition is not known until a record
    // is read; branches of different types would leave the result without a type.
    if (yes.type != no.type)
        return c.fail(call.name + "() braucht in beiden Zweigen denselben Typ, nicht " + typeName(yes.type) +
                      " und " + typeName(no.type));
    Node n;
    n.op = Op::Iif;
    n.type = yes.type;
    n.a = call.args[0];
    n.b = call.args[1];
    n.c = call.args[2];
    n.decimals = std::max(yes.decimals, no.decimals);
    n.width = yes.type == ValueType::Numeric
                  ? numericWidth(std::max(integerDigits(yes), integerDigits(no)), n.decimals)
                  : std::max(yes.width, no.width);
    return c.add(n);
}

// Keeps the argument's type, width and decimals by copying its node, except that a Date turns into
// a number.
std::int32_t buildDescend(Compiler& c, const Call& call)
{
    const Node& arg = c.node(call.args[0]);
    Node n = arg.type == ValueType::Date ? numberNode(Op::Descend, kDefaultNumericWidth, 0) : arg;
    n.op = Op::Descend;
    n.a = call.args[0];
    // The copy brought the argument's own children along. They have to be cleared, or the new node
    // would point past its argument at nodes further down.
    n.b = n.c = -1;
    return c.add(n);
}

// Accepts an argument of any type, hence no expectType() here.
std::int32_t buildEmpty(Compiler& c, const Call& call)
{
    Node n;
    n.op = Op::Empty;
    n.type = ValueType::Logical;
    n.width = 1;
    n.a = call.args[0];
    return c.add(n);
}

std::int32_t buildDeleted(Compiler& c, const Call&)
{
    Node n;
    n.op = Op::Deleted;
    n.type = ValueType::Logical;
    n.width = 1;
    return c.add(n);
}

std::int32_t buildRecNo(Compiler& c, const Call&)
{
    // The 7 digits hold for RECNO() standing alone; in a sum arithmetic() raises them to ten.
    return c.add(numberNode(Op::RecNo, 7, 0));
}

// Two names may share a builder, as IF with IIF and TRIM with RTRIM do. Before adding a name,
// check its first letters: one that shares four or more with an existing name makes the common
// abbreviation ambiguous.
constexpr std::array kFunctions{
    FunctionEntry{"ALLTRIM", 1, 1, buildAllTrim}, FunctionEntry{"CTOD", 1, 1, buildCtod},
    FunctionEntry{"DATE", 0, 0, buildToday},      FunctionEntry{"DAY", 1, 1, buildDay},
    FunctionEntry{"DELETED", 0, 0, buildDeleted}, FunctionEntry{"DESCEND", 1, 1, buildDescend},
    FunctionEntry{"DTOC", 1, 1, buildDtoc},       FunctionEntry{"DTOS", 1, 1, buildDtos},
    FunctionEntry{"EMPTY", 1, 1, buildEmpty},     FunctionEntry{"IF", 3, 3, buildIif},
    FunctionEntry{"IIF", 3, 3, buildIif},         FunctionEntry{"LEFT", 2, 2, buildLeft},
    FunctionEntry{"LEN", 1, 1, buildLen},         FunctionEntry{"LOWER", 1, 1, buildLower},
    FunctionEntry{"LTRIM", 1, 1, buildLTrim},     FunctionEntry{"MONTH", 1, 1, buildMonth},
    FunctionEntry{"PADL", 2, 2, buildPadL},       FunctionEntry{"PADR", 2, 2, buildPadR},
    FunctionEntry{"RECNO", 0, 0, buildRecNo},     FunctionEntry{"RIGHT", 2, 2, buildRight},
    FunctionEntry{"RTRIM", 1, 1, buildRTrim},     FunctionEntry{"STR", 1, 3, buildStr},
    FunctionEntry{"STRZERO", 1, 3, buildStrZero}, FunctionEntry{"SUBSTR", 2, 3, buildSubStr},
    FunctionEntry{"TRIM", 1, 1, buildRTrim},      FunctionEntry{"UPPER", 1, 1, buildUpper},
    FunctionEntry{"VAL", 1, 1, buildVal},         FunctionEntry{"YEAR", 1, 1, buildYear},
};

// The exact name, or an unambiguous abbreviation of at least four letters.
const FunctionEntry* findFunction(const std::string& name)
{
    // Exact names are tried first, so STR is found although STRZERO begins the same way, and
    // three-letter names such as VAL work despite the limit below.
    for (const auto& entry : kFunctions)
        if (entry.name == name)
            return &entry;
    if (name.size() < 4)
        return nullptr;
    const FunctionEntry* found = nullptr;
    for (const auto& entry : kFunctions) {
        // Goes through the whole table even after a hit: SUBS finds SUBSTR, but a second name with
        // the same beginning would make the answer null and the function unknown.
        if (entry.name.starts_with(name)) {
            if (found)
                return nullptr;
            found = &entry;
        }
    }
    return found;
}

// ---- parser ---------------------------------------------------------------------------

std::string Compiler::compile()
{
    LexResult lexed = tokenize(text_);
    if (!lexed.error.empty())
        return lexed.error;
    tokens_ = std::move(lexed.tokens);
    if (peek().kind == Tok::End)
        return "der Ausdruck ist leer";
    const std::int32_t root = parseOr();
    // parseOr() stops at the first token it cannot use. In "A B" that is B, which would otherwise
    // be dropped silently. The return value is not needed, as the message lands in error_.
    if (root >= 0 && peek().kind != Tok::End)
        unexpected();
    if (!error_.empty())
        return error_;
    program_.root = root;
    return {};
}

// Checks both operands for -1 itself, because parseOr() and parseAnd() pass the right side
// straight from the parser.
std::int32_t Compiler::logicalPair(Op op, std::int32_t a, std::int32_t b, const char* word)
{
    if (a < 0 || b < 0)
        return -1;
    if (node(a).type != ValueType::Logical || node(b).type != ValueType::Logical)
        return fail(std::string(word) + " braucht logische Operanden, nicht " + typeName(node(a).type) + " und " +
                    typeName(node(b).type));
    Node n;
    n.op = op;
    n.type = ValueType::Logical;
    n.width = 1;
    n.a = a;
    n.b = b;
    return add(n);
}

// Groups from the left: A .OR. B .OR. C becomes (A .OR. B) .OR. C. The loop ends as soon as the
// left side fails.
std::int32_t Compiler::parseOr()
{
    std::int32_t left = parseAnd();
    while (left >= 0 && accept(Tok::Or))
        left = logicalPair(Op::Or, left, parseAnd(), ".OR.");
    return left;
}

std::int32_t Compiler::parseAnd()
{
    std::int32_t left = parseNot();
    while (left >= 0 && accept(Tok::And))
        left = logicalPair(Op::And, left, parseNot(), ".AND.");
    return left;
}

// Sits above the comparisons, so .NOT. A = B negates the comparison as a whole. It follows that
// .NOT. cannot start the right side of a comparison without parentheses.
std::int32_t Compiler::parseNot()
{
    const Nesting nesting(*this);
    if (nesting.tooDeep())
        return fail("der Ausdruck ist zu tief verschachtelt");
    if (!accept(Tok::Not))
        return parseRelation();
    // Calls itself so that .NOT. may be repeated; the nesting count bounds this recursion.
    const std::int32_t operand = parseNot();
    if (operand < 0)
        return -1;
    if (node(operand).type != ValueType::Logical)
        return fail(std::string(".NOT. braucht einen logischen Operanden, nicht ") + typeName(node(operand).type));
    Node n;
    n.op = Op::Not;
    n.type = ValueType::Logical;
    n.width = 1;
    n.a = operand;
    return add(n);
}

// Keep in step with the switch in relation(): a kind added here alone would fall into its default
// and be compiled as >=.
bool isRelation(Tok kind)
{
    switch (kind) {
    case Tok::Equal:
    case Tok::ExactEqual:
    case Tok::NotEqual:
    case Tok::Less:
    case Tok::LessEqual:
    case Tok::Greater:
    case Tok::GreaterEqual:
    case Tok::Contains: return true;
    default: return false;
    }
}

// Comparisons chain from the left, so A = B = C compares the logical result of A = B with C and is
// accepted only if C is logical too.
std::int32_t Compiler::parseRelation()
{
    std::int32_t left = parseAdditive();
    while (left >= 0 && isRelation(peek().kind)) {
        const Token op = peek();
        ++pos_;
        const std::int32_t right = parseAdditive();
        if (right < 0)
            return -1;
        left = relation(op.kind, left, right, op.position);
    }
    return left;
}

std::int32_t Compiler::relation(Tok op, std::int32_t a, std::int32_t b, std::size_t position)
{
    const ValueType ta = node(a).type;
    const ValueType tb = node(b).type;
    const std::string where = " an Stelle " + std::to_string(position + 1);
    Node n;
    n.type = ValueType::Logical;
    n.width = 1;
    n.a = a;
    n.b = b;
    // Handled before the general type test, since $ takes text on both sides and has no Relation
    // value; two dates would pass that test but mean nothing here.
    if (op == Tok::Contains) {
        if (ta != ValueType::Character || tb != ValueType::Character)
            return fail(std::string("$ braucht Operanden vom Typ Zeichen, nicht ") + typeName(ta) + " und " +
                        typeName(tb) + where);
        n.op = Op::Contains;
        return add(n);
    }
    if (ta != tb)
        return fail(std::string("Typ ") + typeName(ta) + " kann nicht mit Typ " + typeName(tb) + " verglichen werden" + where);
    n.op = Op::Compare;
    switch (op) {
    case Tok::Equal: n.relation = Relation::Equal; break;
    case Tok::ExactEqual: n.relation = Relation::ExactEqual; break;
    case Tok::NotEqual: n.relation = Relation::NotEqual; break;
    case Tok::Less: n.relation = Relation::Less; break;
    case Tok::LessEqual: n.relation = Relation::LessEqual; break;
    case Tok::Greater: n.relation = Relation::Greater; break;
    default: n.relation = Relation::GreaterEqual; break;
    }
    return add(n);
}

// Covers + and - for numbers, texts and dates alike; arithmetic() picks the meaning from the
// operand types. A - B - C is grouped as (A - B) - C.
std::int32_t Compiler::parseAdditive()
{
    std::int32_t left = parseMultiplicative();
    while (left >= 0 && (peek().kind == Tok::Plus || peek().kind == Tok::Minus)) {
        const Token op = peek();
        ++pos_;
        const std::int32_t right = parseMultiplicative();
        if (right < 0)
            return -1;
        left = arithmetic(op.kind, left, right, op.position);
    }
    return left;
}

std::int32_t Compiler::parseMultiplicative()
{
    std::int32_t left = parseUnary();
    while (left >= 0 &&
           (peek().kind == Tok::Star || peek().kind == Tok::Slash || peek().kind == Tok::Percent)) {
        const Token op = peek();
        ++pos_;
        const std::int32_t right = parseUnary();
        if (right < 0)
            return -1;
        left = arithmetic(op.kind, left, right, op.position);
    }
    return left;
}

std::int32_t Compiler::arithmetic(Tok op, std::int32_t a, std::int32_t b, std::size_t position)
{
    // na and nb point into the node list, so they must not be used after an add(). Each path below
    // returns with its add() and reads them before it.
    const Node& na = node(a);
    const Node& nb = node(b);
    const ValueType ta = na.type;
    const ValueType tb = nb.type;
    const char* symbol = op == Tok::Plus    ? "+"
                         : op == Tok::Minus ? "-"
                         : op == Tok::Star  ? "*"
                         : op == Tok::Slash ? "/"
                                            : "%";
    auto mismatch = [&] {
        return fail(std::string(symbol) + " ist auf " + typeName(ta) + " und " + typeName(tb) +
                    " nicht anwendbar an Stelle " + std::to_string(position + 1));
    };

    Node n;
    n.a = a;
    n.b = b;
    if (ta == ValueType::Character && tb == ValueType::Character && (op == Tok::Plus || op == Tok::Minus)) {
        // textNode() replaces the whole node, so the b set above is lost and has to be set again.
        // The same applies wherever numberNode() is used below.
        n = textNode(op == Tok::Plus ? Op::Concat : Op::ConcatTrimmed, a, na.width + nb.width);
        n.b = b;
        return add(n);
    }
    if (ta == ValueType::Numeric && tb == ValueType::Numeric) {
        int decimals = std::max(na.decimals, nb.decimals);
        Op code = Op::Add;
        switch (op) {
        case Tok::Plus: code = Op::Add; break;
        case Tok::Minus: code = Op::Subtract; break;
        case Tok::Star:
            code = Op::Multiply;
            // A product has as many decimals as both factors together. N 8 with 2 decimals times N
            // 6 with 3 gives 5 decimals and, with the minimum of 10 integer digits, a width of 10
            // + 5 + 1 = 16.
            decimals = na.decimals + nb.decimals;
            break;
        case Tok::Slash:
            code = Op::Divide;
            // The decimals of the operands play no part in a quotient, so whole numbers divided
            // also give 2.
            decimals = kDivisionDecimals;
            break;
        default: code = Op::Modulo; break;
        }
        const int digits = std::max({kDefaultNumericWidth, integerDigits(na), integerDigits(nb)});
        n = numberNode(code, numericWidth(digits, decimals), decimals);
        n.a = a;
        n.b = b;
        return add(n);
    }
    // Date arithmetic allows date plus days in either order, date minus days, and date minus date.
    // The rest, such as date plus date or number minus date, is refused.
    if (ta == ValueType::Date || tb == ValueType::Date) {
        n.type = ValueType::Date;
        n.width = 8;
        if (op == Tok::Plus && ta == ValueType::Date && tb == ValueType::Numeric) {
            n.op = Op::DatePlusDays;
        } else if (op == Tok::Plus && ta == ValueType::Numeric && tb == ValueType::Date) {
            n.op = Op::DatePlusDays;
            // Puts the date first, so DatePlusDays has the date in a and the days in b whichever
            // way it was written.
            std::swap(n.a, n.b);
        } else if (op == Tok::Minus && ta == ValueType::Date && tb == ValueType::Numeric) {
            n.op = Op::DateMinusDays;
        } else if (op == Tok::Minus && ta == ValueType::Date && tb == ValueType::Date) {
            n = numberNode(Op::DateDifference, kDefaultNumericWidth, 0);
            n.a = a;
            n.b = b;
        } else {
            return mismatch();
        }
        return add(n);
    }
    // Reached by logical operands, by text mixed with numbers, and by text with *, / or %.
    return mismatch();
}

// Binds tighter than * and /, so -A * B is (-A) * B. Signs may repeat, as in A - -1, where the
// first minus is taken by parseAdditive() and the second one here.
std::int32_t Compiler::parseUnary()
{
    const Nesting nesting(*this);
    if (nesting.tooDeep())
        return fail("der Ausdruck ist zu tief verschachtelt");
    if (peek().kind == Tok::Minus || peek().kind == Tok::Plus) {
        const Token op = peek();
        ++pos_;
        const std::int32_t operand = parseUnary();
        if (operand < 0)
            return -1;
        if (node(operand).type != ValueType::Numeric)
            return fail("Vorzeichen " + op.text + " braucht einen numerischen Operanden, nicht " + typeName(node(operand).type) +
                        " an Stelle " + std::to_string(op.position + 1));
        // A plus sign leaves no node behind, but the operand has still been checked for being
        // numeric.
        if (op.kind == Tok::Plus)
            return operand;
        // Starts from a copy to keep width and decimals, then clears the other children so that
        // those of the operand are not taken over. constantInt() depends on the literal staying a
        // separate node below the Negate.
        Node n = node(operand);
        n.op = Op::Negate;
        n.a = operand;
        n.b = n.c = -1;
        return add(n);
    }
    return parsePrimary();
}

std::int32_t Compiler::parsePrimary()
{
    const Token token = peek();
    switch (token.kind) {
    case Tok::Number: {
        ++pos_;
        Node n;
        n.op = Op::ConstNumber;
        n.type = ValueType::Numeric;
        const char* begin = token.text.data();
        const char* end = begin + token.text.size();
        // from_chars() reads a point as the decimal separator whatever the locale is, which
        // matches the search for '.' below.
        if (std::from_chars(begin, end, n.number).ec != std::errc())
            return fail("die Zahl " + token.text + " kann nicht gelesen werden");
        const auto dot = token.text.find('.');
        // Counts the digits as written, trailing zeros included: "12.50" has 5 characters with the
        // point at 2, which gives 5 - 2 - 1 = 2 decimals and a width of 13.
        n.decimals = dot == std::string::npos ? 0 : static_cast<int>(token.text.size() - dot - 1);
        n.width = numericWidth(kDefaultNumericWidth, n.decimals);
        return add(n);
    }
    case Tok::String: {
        ++pos_;
        Node n = textNode(Op::ConstText, -1, static_cast<int>(token.text.size()));
        // The offset has to be read before the text is appended. An offset is stored instead of a
        // pointer because the pool may move when it grows.
        n.poolOffset = static_cast<std::uint32_t>(program_.pool.size());
        n.poolLength = static_cast<std::uint32_t>(token.text.size());
        program_.pool += token.text;
        return add(n);
    }
    case Tok::True:
    case Tok::False: {
        ++pos_;
        Node n;
        n.op = Op::ConstLogical;
        n.type = ValueType::Logical;
        n.width = 1;
        n.logical = token.kind == Tok::True;
        return add(n);
    }
    // Parentheses only steer the grouping: the inner node is returned as it is, with no node of
    // its own.
    case Tok::LParen: {
        ++pos_;
        const std::int32_t inner = parseOr();
        if (inner < 0)
            return -1;
        // The message is split after the hex escape because the escape would otherwise take in the
        // "e" of the next syllable, which is a hex digit too.
        if (!accept(Tok::RParen))
            return peek().kind == Tok::End ? fail("eine schlie\xDF" "ende Klammer fehlt") : unexpected();
        return inner;
    }
    case Tok::Identifier: {
        ++pos_;
        // What follows the name decides: an opening parenthesis makes it a function, an arrow an
        // alias, and anything else a field of the primary source.
        if (peek().kind == Tok::LParen)
            return parseCall(token);
        if (!accept(Tok::Arrow))
            return fieldNode(source_, true, token.text, {});
        const Token field = peek();
        if (field.kind != Tok::Identifier)
            return unexpected();
        ++pos_;
        if (token.text == "FIELD" || token.text == "_FIELD")
            return fieldNode(source_, true, field.text, {});
        if (token.text == "M" || token.text == "MEMVAR")
            return fail("Speichervariablen k\xF6nnen in einem Ausdruck nicht benutzt werden (" + token.text + "->" +
                        field.text + ")");
        // Comes after the fixed prefixes above, so a table that happens to bear one of those names
        // cannot be reached through it.
        const RecordSource* aliased = source_.resolveAlias(token.text);
        if (!aliased)
            return fail("der Alias " + token.text + " ist nicht in Benutzung");
        // An alias may name the primary table itself. Comparing the addresses makes CUSTOMER->NAME
        // and NAME compile to the same kind of node in that case.
        return fieldNode(*aliased, aliased == &source_, field.text, token.text);
    }
    default: return unexpected();
    }
}

std::int32_t Compiler::parseCall(const Token& nameToken)
{
    ++pos_;  // (
    Call call;
    call.position = nameToken.position;
    // An empty list is recognised only directly after the opening parenthesis. Once an argument is
    // expected, a missing one as in LEFT(A,) is an error.
    if (!accept(Tok::RParen)) {
        while (true) {
            const std::int32_t arg = parseOr();
            if (arg < 0)
                return -1;
            call.args.push_back(arg);
            if (accept(Tok::RParen))
                break;
            if (!accept(Tok::Comma))
                return peek().kind == Tok::End ? fail("eine schlie\xDF" "ende Klammer fehlt") : unexpected();
        }
    }
    // Looked up after the arguments are parsed, so a mistake inside them is reported ahead of an
    // unknown function name.
    const FunctionEntry* entry = findFunction(nameToken.text);
    if (!entry)
        return fail("unbekannte Funktion " + nameToken.text + "()");
    // Replaces an abbreviation by the full name, so a message about SUBS() speaks of SUBSTR().
    call.name = std::string(entry->name);
    const int count = static_cast<int>(call.args.size());
    // Builders rely on this check; without it they would read past the end of the argument list.
    if (count < entry->minArgs || count > entry->maxArgs) {
        std::string expected = entry->minArgs == entry->maxArgs
                                   ? std::to_string(entry->minArgs)
                                   : std::to_string(entry->minArgs) + " bis " + std::to_string(entry->maxArgs);
        return fail(call.name + "() nimmt " + expected + (entry->maxArgs == 1 ? " Argument" : " Argumente") +
                    ", nicht " + std::to_string(count));
    }
    return entry->build(*this, call);
}

std::int32_t Compiler::fieldNode(const RecordSource& source, bool primary, const std::string& name,
                                 const std::string& alias)
{
    const std::string shown = alias.empty() ? name : alias + "->" + name;
    const int count = source.fieldCount();
    for (int i = 0; i < count; ++i) {
        const SourceField info = source.field(i);
        // Only the table's name is normalised here; the name from the expression must already be
        // upper case. The first field that matches is taken.
        if (trimmedUpper(info.name) != name)
            continue;
        Node n;
        n.op = Op::Field;
        n.field = i;
        n.fieldType = rt::upperAscii(info.type);
        n.fieldLength = std::max(0, info.length);
        // Null stands for the program's primary source. For another table the address is stored,
        // so that source must stay alive as long as the program is used.
        n.source = primary ? nullptr : &source;
        // The filler for the field's stretch of the pool: spaces for types stored as characters,
        // zero bytes for I, B and Y, whose content is binary.
        char blank = ' ';
        switch (n.fieldType) {
        case 'C':
            n.type = ValueType::Character;
            n.width = n.fieldLength;
            break;
        case 'N':
        case 'F':
            n.type = ValueType::Numeric;
            n.width = n.fieldLength;
            n.decimals = info.decimals;
            break;
        case 'D':
            n.type = ValueType::Date;
            n.width = 8;
            break;
        case 'L':
            n.type = ValueType::Logical;
            n.width = 1;
            break;
        case 'I':
            n.type = ValueType::Numeric;
            // Wide enough for the longest 32-bit integer, -2147483648, which has 11 characters.
            n.width = 11;
            blank = '\0';
            break;
        case 'B':
            n.type = ValueType::Numeric;
            n.width = 20;
            n.decimals = info.decimals;
            blank = '\0';
            break;
        case 'Y':
            n.type = ValueType::Numeric;
            n.width = 20;
            // The currency type has four decimals by definition, so the figure in the descriptor
            // is not used.
            n.decimals = 4;
            blank = '\0';
            break;
        default:
            return fail("das Feld " + shown + " vom Typ " + std::string(1, n.fieldType) +
                        " kann in einem Ausdruck nicht benutzt werden");
        }
        // Reserves fieldLength bytes in the pool for this node. A field used twice gets two nodes
        // and two stretches.
        n.poolOffset = static_cast<std::uint32_t>(program_.pool.size());
        n.poolLength = static_cast<std::uint32_t>(n.fieldLength);
        program_.pool.append(n.fieldLength, blank);
        return add(n);
    }
    return fail("unbekanntes Feld " + shown);
}

// Every node that builds text gets its own slot in the scratch area.
bool writesText(const Node& n)
{
    if (n.type != ValueType::Character)
        return false;
    // Fields and constants already have their bytes in the pool, and an Iif hands on the text of
    // one of its branches, so these need no slot.
    return n.op != Op::Field && n.op != Op::ConstText && n.op != Op::Iif;
}

}  // namespace

rt::Result<std::unique_ptr<Expression::Program>> compileProgram(std::string_view text,
                                                                const RecordSource& source)
{
    auto program = std::make_unique<Expression::Program>();
    program->text = std::string(text);
    // Stored as a pointer, so the source must outlive the program.
    program->primary = &source;
    Compiler compiler(text, source, *program);
    if (std::string error = compiler.compile(); !error.empty())
        return rt::fail("Ausdruck \"" + std::string(text) + "\": " + error);

    // Slots are laid end to end, each as wide as its node. In UPPER(A) + B with A 10 and B 5 bytes
    // wide, Upper gets slot 0 and the joined text slot 10 with 15 bytes, 25 in all. This relies on
    // node widths being true upper bounds.
    std::size_t scratch = 0;
    for (Node& n : program->nodes) {
        if (!writesText(n))
            continue;
        n.slot = static_cast<std::uint32_t>(scratch);
        scratch += static_cast<std::size_t>(n.width);
    }
    // Sized once, after the offsets are known and before the first evaluation below, which needs
    // the area in place.
    program->scratch.assign(scratch, ' ');

    const Node& root = program->nodes[program->root];
    program->type = root.type;
    program->decimals = root.decimals;
    program->width = root.width;
    // For text the node's width is only a bound: SUBSTR(NAME, 1, 3) over a 30-byte field carries
    // 30. Evaluating the expression once gives the length the text really has.
    if (root.type == ValueType::Character)
        program->width = static_cast<int>(evaluateNode(*program, program->root, source, true).text.size());
    return program;
}

}  // namespace velm::xbase::expr
