#pragma once
// The compiled form of an expression: a flat array of nodes (children by index) with the
// types fixed at compile time, and one scratch area in which every Character-producing
// node owns a slot of its largest possible size, so evaluation does not allocate.

#include "platform/xbase/expression.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velm::xbase::expr {

enum class Op : std::uint8_t {
    // leaves
    Field,         // field of the primary source or of `source`
    ConstText,     // pool text [poolOffset, +poolLength)
    ConstNumber,   // number
    ConstDate,     // julian
    ConstLogical,  // logical
    Deleted,
    RecNo,
    Today,
    // operators
    Concat,         // text + text
    ConcatTrimmed,  // text - text: trailing blanks of a moved to the end
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    Negate,
    DatePlusDays,  // a: date, b: number (either order is normalised to this)
    DateMinusDays,
    DateDifference,  // date - date -> number
    Compare,         // compare: which relation; operand type from child a
    Contains,        // a $ b
    And,
    Or,
    Not,
    // functions
    Upper,
    Lower,
    Str,      // param1 = width, param2 = decimals
    StrZero,  // same
    Val,
    Dtos,
    Dtoc,
    Ctod,
    Year,
    Month,
    Day,
    SubStr,  // b: start, c: count or -1
    Left,
    Right,
    RTrim,
    LTrim,
    AllTrim,
    PadR,  // param1 = width
    PadL,
    Len,
    Iif,
    Descend,
    Empty,
};

enum class Relation : std::uint8_t { Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct Node {
    Op op = Op::ConstLogical;
    ValueType type = ValueType::Logical;
    Relation relation = Relation::Equal;
    std::int32_t a = -1, b = -1, c = -1;  // children
    int width = 0;                        // Numeric: display width; Character: largest length
    int decimals = 0;                     // Numeric
    int param1 = 0, param2 = 0;
    int depth = 1;  // levels of nodes below and including this one

    // Field
    int field = -1;
    char fieldType = 'C';
    int fieldLength = 0;
    const RecordSource* source = nullptr;  // nullptr: the primary source

    // Constants; ConstText and a field's blank bytes live in the pool.
    std::uint32_t poolOffset = 0;
    std::uint32_t poolLength = 0;
    double number = 0.0;
    std::int32_t julian = 0;
    bool logical = false;

    // Character results computed by the node are written to scratch[slot, +width).
    std::uint32_t slot = 0;
};

}  // namespace velm::xbase::expr

namespace velm::xbase {

struct Expression::Program {
    std::string text;
    std::vector<expr::Node> nodes;
    std::int32_t root = -1;
    std::string pool;
    mutable std::string scratch;
    const RecordSource* primary = nullptr;
    ValueType type = ValueType::Logical;
    int width = 0;
    int decimals = 0;
};

namespace expr {

// Evaluates node `index`; `blank` evaluates as on a blank record (every field blank).
Value evaluateNode(const Expression::Program& program, std::int32_t index, const RecordSource& primary,
                   bool blank);

// Builds the program of `text` against `source`; the error text names the expression.
rt::Result<std::unique_ptr<Expression::Program>> compileProgram(std::string_view text,
                                                                const RecordSource& source);

}  // namespace expr
}  // namespace velm::xbase
