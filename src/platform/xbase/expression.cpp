/*
 * Evaluates compiled expressions against a record and turns the results into index keys. Compiling
 * yields a Program, and evaluation walks its node array recursively from the root, reading field
 * bytes from the record sources and constants from the pool. Computed text is written into the
 * Program's shared scratch area, and results point into it, so a text result must be used or
 * copied before the same Expression is evaluated again. For the same reason one Expression must
 * not be evaluated by two threads at once; a copy has its own scratch area.
 */
#include "platform/xbase/expression.h"

#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "platform/xbase/expr_program.h"
#include "platform/xbase/key_encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace velm::xbase {

namespace expr {

namespace {

using Program = Expression::Program;

// Julian day of 9999-12-31, the last date the run time shows.
constexpr std::int64_t kLastJulianDay = 5373484;

// Blanks on both sides are dropped first, and a leading plus is skipped because from_chars does
// not accept one: " +12.50 " becomes 12.5. The finiteness test is needed since from_chars also
// reads words such as "inf" and "nan".
double parseNumericField(std::string_view raw)
{
    std::size_t begin = 0;
    std::size_t end = raw.size();
    while (begin < end && raw[begin] == ' ')
        ++begin;
    while (end > begin && raw[end - 1] == ' ')
        --end;
    if (begin < end && raw[begin] == '+')
        ++begin;
    double value = 0.0;
    // Blank, overflow asterisks and other damage read as 0.
    if (std::from_chars(raw.data() + begin, raw.data() + end, value).ec != std::errc() ||
        !std::isfinite(value))
        return 0.0;
    return value;
}

// Julian day 0 stands for the empty date throughout this evaluator, so bytes that do not parse as
// a date become an empty date.
std::int32_t parseDateField(std::string_view raw)
{
    const auto date = rt::Date::fromDtos(raw);
    return date ? date->julian() : 0;
}

// Assembles the value from the highest byte down, so the result does not depend on the byte order
// of the machine: 01 02 00 00 gives 513. Input shorter than T yields zero. T must be 4 or 8 bytes
// wide, as the two copies below handle just those sizes.
template <typename T>
T readLittleEndian(std::string_view raw)
{
    T value{};
    if (raw.size() >= sizeof(T)) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, raw.data(), sizeof(T));
        std::uint64_t bits = 0;
        for (std::size_t i = sizeof(T); i-- > 0;)
            bits = (bits << 8) | bytes[i];
        if constexpr (sizeof(T) == 8) {
            std::memcpy(&value, &bits, 8);
        } else {
            const auto narrow = static_cast<std::uint32_t>(bits);
            std::memcpy(&value, &narrow, 4);
        }
    }
    return value;
}

// Decodes the stored bytes by field type. Character values keep their trailing blanks and point
// into the bytes passed in, so they live no longer than that buffer.
Value fieldValue(const Node& n, std::string_view raw)
{
    if (raw.size() > static_cast<std::size_t>(n.fieldLength))
        raw = raw.substr(0, static_cast<std::size_t>(n.fieldLength));
    Value v;
    v.type = n.type;
    switch (n.fieldType) {
    case 'C': v.text = raw; break;
    case 'N':
    case 'F': v.number = parseNumericField(raw); break;
    case 'D': v.julian = parseDateField(raw); break;
    case 'L':
        v.logical = !raw.empty() && (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y');
        break;
    case 'I': v.number = readLittleEndian<std::int32_t>(raw); break;
    case 'B': {
        const double d = readLittleEndian<double>(raw);
        v.number = std::isfinite(d) ? d : 0.0;
        break;
    }
    // Stored as a whole number of ten-thousandths: 12345 reads as 1.2345.
    case 'Y': v.number = static_cast<double>(readLittleEndian<std::int64_t>(raw)) / 10000.0; break;
    default: break;
    }
    return v;
}

// Whole-number argument of a text function; huge or odd values are clamped, not trusted.
int toCount(double value)
{
    // Only NaN differs from itself. It has to be caught here because clamp would let it through,
    // and converting it to int is undefined.
    if (!(value == value))
        return 0;
    // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. The limits keep the
    // conversion within the range of int.
    return static_cast<int>(std::clamp(std::trunc(value), -1e9, 1e9));
}

std::int32_t shiftDate(std::int32_t julian, double days)
{
    if (julian == 0 || !std::isfinite(days))
        return julian;  // the empty date stays empty
    // The sum is formed in 64 bits so it cannot overflow. The lower limit is 1, not 0, so that a
    // real date never turns into the empty one: day 10 shifted by -15.7 gives -5 and is raised to
    // 1.
    const auto shifted = static_cast<std::int64_t>(julian) +
                         static_cast<std::int64_t>(std::clamp(std::trunc(days), -1e9, 1e9));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(shifted, 1, kLastJulianDay));
}

// Order of text under SET EXACT OFF: only as much of `left` is compared as `right` has;
// a shorter `left` that matches so far sorts first.
int compareText(std::string_view left, std::string_view right)
{
    // The result depends on which side is which: "ABC" against "AB" gives 0, while "AB" against
    // "ABC" gives -1. An empty right side matches everything, and memcmp is skipped when there is
    // nothing to compare.
    const std::size_t common = std::min(left.size(), right.size());
    if (const int c = common ? std::memcmp(left.data(), right.data(), common) : 0; c != 0)
        return c < 0 ? -1 : 1;
    return left.size() >= right.size() ? 0 : -1;
}

template <typename T>
int compareScalar(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isEmptyValue(const Value& v)
{
    switch (v.type) {
    case ValueType::Character: return rt::EmptyText(v.text);
    case ValueType::Numeric: return v.number == 0.0;
    case ValueType::Date: return v.julian == 0;
    case ValueType::Logical: return !v.logical;
    }
    return true;
}

// Made for a single evaluateNode call and holds only references, so the program and the source
// must outlive it. Each node that computes text writes to its own slot, which is why the text of
// one operand stays intact while its sibling is evaluated.
class Evaluator {
public:
    Evaluator(const Program& program, const RecordSource& primary, bool blank)
        : p_(program), primary_(primary), blank_(blank)
    {}

    Value eval(std::int32_t index) const
    {
        const Node& n = p_.nodes[index];
        switch (n.op) {
        case Op::Field: {
            // The blank bytes from the pool pass through the same decoding as real ones, so a
            // blank numeric field comes out as 0. This test comes before the source is chosen and
            // therefore also covers fields of other sources.
            if (blank_)
                return fieldValue(n, pooled(n));
            const RecordSource& source = n.source ? *n.source : primary_;
            return fieldValue(n, source.fieldBytes(n.field));
        }
        case Op::ConstText: return text(pooled(n));
        case Op::ConstNumber: return number(n.number);
        case Op::ConstDate: return date(n.julian);
        case Op::ConstLogical: return logical(n.logical);
        case Op::Deleted: return logical(!blank_ && primary_.deleted());
        case Op::RecNo: return number(blank_ ? 0.0 : static_cast<double>(primary_.recNo()));
        case Op::Today: return date(rt::today().julian());

        case Op::Concat: {
            const std::string_view a = eval(n.a).text;
            char* out = slot(n);
            // Both parts are cut to the node's width so the slot cannot be overrun. With width 5,
            // "ABC" and "DEFG" give la = 3 and lb = 2, hence "ABCDE". As la never exceeds the
            // width, the subtraction below cannot wrap.
            const std::size_t la = std::min<std::size_t>(a.size(), n.width);
            std::memcpy(out, a.data(), la);
            const std::string_view b = eval(n.b).text;
            const std::size_t lb = std::min<std::size_t>(b.size(), n.width - la);
            std::memcpy(out + la, b.data(), lb);
            return text({out, la + lb});
        }
        case Op::ConcatTrimmed: {
            // a - b: a without its trailing blanks, then b, then those blanks.
            const std::string_view a = eval(n.a).text;
            // "AB  " minus "CD" with width 6: kept is 2, "CD" follows at offset 2, and the two
            // blanks fill up to length 6, giving "ABCD  ". The length is never below used, so the
            // fill size cannot wrap.
            std::size_t kept = a.size();
            while (kept > 0 && a[kept - 1] == ' ')
                --kept;
            char* out = slot(n);
            const std::size_t capacity = static_cast<std::size_t>(n.width);
            std::size_t used = std::min(kept, capacity);
            std::memcpy(out, a.data(), used);
            const std::string_view b = eval(n.b).text;
            const std::size_t lb = std::min(b.size(), capacity - used);
            std::memcpy(out + used, b.data(), lb);
            used += lb;
            const std::size_t length = std::min(a.size() + b.size(), capacity);
            std::memset(out + used, ' ', length - used);
            return text({out, length});
        }
        case Op::Add: return number(eval(n.a).number + eval(n.b).number);
        case Op::Subtract: return number(eval(n.a).number - eval(n.b).number);
        case Op::Multiply: return number(eval(n.a).number * eval(n.b).number);
        case Op::Divide: {
            const double a = eval(n.a).number;
            const double b = eval(n.b).number;
            // Division by zero yields 0 instead of infinity or NaN; Modulo follows the same rule.
            return number(b == 0.0 ? 0.0 : a / b);
        }
        case Op::Modulo: {
            const double a = eval(n.a).number;
            const double b = eval(n.b).number;
            // fmod takes the sign of the dividend, so -7 modulo 3 is -1.
            return number(b == 0.0 ? 0.0 : std::fmod(a, b));
        }
        // Adding 0.0 turns the negative zero that comes from negating 0 into a plain zero; descend
        // does the same.
        case Op::Negate: return number(-eval(n.a).number + 0.0);
        case Op::DatePlusDays: return date(shiftDate(eval(n.a).julian, eval(n.b).number));
        case Op::DateMinusDays: return date(shiftDate(eval(n.a).julian, -eval(n.b).number));
        case Op::DateDifference:
            return number(static_cast<double>(eval(n.a).julian) - static_cast<double>(eval(n.b).julian));
        case Op::Compare: return logical(compare(n));
        case Op::Contains: {
            const Value needle = eval(n.a);
            const Value haystack = eval(n.b);
            // An empty search text is never contained, whatever the other side holds.
            return logical(!needle.text.empty() && rt::At(needle.text, haystack.text) > 0);
        }
        // The right operand is evaluated only if the left one does not already decide the result;
        // Or works the same way.
        case Op::And: return logical(eval(n.a).logical && eval(n.b).logical);
        case Op::Or: return logical(eval(n.a).logical || eval(n.b).logical);
        case Op::Not: return logical(!eval(n.a).logical);

        case Op::Upper: return store(n, rt::Upper(eval(n.a).text));
        case Op::Lower: return store(n, rt::Lower(eval(n.a).text));
        case Op::Str: return store(n, rt::Str(eval(n.a).number, n.param1, n.param2));
        case Op::StrZero: return store(n, rt::StrZero(eval(n.a).number, n.param1, n.param2));
        case Op::Val: return number(rt::Val(eval(n.a).text));
        case Op::Dtos: return store(n, rt::Date::fromJulian(eval(n.a).julian).toDtos());
        case Op::Dtoc: return store(n, rt::Date::fromJulian(eval(n.a).julian).toText());
        case Op::Ctod: {
            const auto parsed = rt::Date::fromText(eval(n.a).text);
            return date(parsed ? parsed->julian() : 0);
        }
        case Op::Year: return number(datePart(eval(n.a).julian, &rt::Date::year));
        case Op::Month: return number(datePart(eval(n.a).julian, &rt::Date::month));
        case Op::Day: return number(datePart(eval(n.a).julian, &rt::Date::day));
        case Op::SubStr: {
            const std::string_view s = eval(n.a).text;
            const int start = toCount(eval(n.b).number);
            // -1 tells rt::SubStr that no count was given. A negative count from the expression is
            // raised to 0 so that it is not taken for that marker.
            const int count = n.c >= 0 ? std::max(0, toCount(eval(n.c).number)) : -1;
            return store(n, rt::SubStr(s, start, count));
        }
        case Op::Left: {
            const std::string_view s = eval(n.a).text;
            return store(n, rt::Left(s, toCount(eval(n.b).number)));
        }
        case Op::Right: {
            const std::string_view s = eval(n.a).text;
            return store(n, rt::Right(s, toCount(eval(n.b).number)));
        }
        case Op::RTrim: return store(n, rt::RTrim(eval(n.a).text));
        case Op::LTrim: return store(n, rt::LTrim(eval(n.a).text));
        case Op::AllTrim: return store(n, rt::AllTrim(eval(n.a).text));
        case Op::PadR: return store(n, rt::PadR(eval(n.a).text, n.param1));
        case Op::PadL: return store(n, rt::PadL(eval(n.a).text, n.param1));
        case Op::Len: return number(static_cast<double>(eval(n.a).text.size()));
        // Only the chosen branch is evaluated, and its text is passed on from where it lies
        // without a copy into a slot of this node.
        case Op::Iif: return eval(n.a).logical ? eval(n.b) : eval(n.c);
        case Op::Descend: return descend(n);
        case Op::Empty: return logical(isEmptyValue(eval(n.a)));
        }
        return logical(false);
    }

private:
    std::string_view pooled(const Node& n) const { return {p_.pool.data() + n.poolOffset, n.poolLength}; }
    char* slot(const Node& n) const { return p_.scratch.data() + n.slot; }

    // Copies the text into the node's slot, cut to its width. The copy is what lets callers pass
    // the result of a runtime function, which may be a temporary that ends with the statement.
    Value store(const Node& n, std::string_view s) const
    {
        const std::size_t length = std::min<std::size_t>(s.size(), n.width);
        char* out = slot(n);
        std::memcpy(out, s.data(), length);
        return text({out, length});
    }

    static Value text(std::string_view s)
    {
        Value v;
        v.type = ValueType::Character;
        v.text = s;
        return v;
    }
    static Value number(double d)
    {
        Value v;
        v.type = ValueType::Numeric;
        v.number = d;
        return v;
    }
    static Value date(std::int32_t julian)
    {
        Value v;
        v.type = ValueType::Date;
        v.julian = julian;
        return v;
    }
    static Value logical(bool b)
    {
        Value v;
        v.type = ValueType::Logical;
        v.logical = b;
        return v;
    }

    // The empty date has no year, month or day, so each part reads as 0.
    static double datePart(std::int32_t julian, int (rt::Date::*part)() const)
    {
        return julian == 0 ? 0.0 : static_cast<double>((rt::Date::fromJulian(julian).*part)());
    }

    // The type of the left operand decides how both sides are compared, so the two must have the
    // same type. For text, Equal and NotEqual use the runtime's non-exact match, while ExactEqual
    // needs the same length and bytes, trailing blanks included.
    bool compare(const Node& n) const
    {
        const Value a = eval(n.a);
        const Value b = eval(n.b);
        if (a.type == ValueType::Character) {
            switch (n.relation) {
            case Relation::Equal: return rt::equalsNonExact(a.text, b.text);
            case Relation::ExactEqual: return a.text == b.text;
            case Relation::NotEqual: return !rt::equalsNonExact(a.text, b.text);
            default: break;
            }
        }
        // Text gets this far only for the four ordering relations. As compareText ignores what the
        // left side has beyond the right, "ABC" <= "AB" is true and "ABC" > "AB" is false.
        int order = 0;
        switch (a.type) {
        case ValueType::Character: order = compareText(a.text, b.text); break;
        case ValueType::Numeric: order = compareScalar(a.number, b.number); break;
        case ValueType::Date: order = compareScalar(a.julian, b.julian); break;
        case ValueType::Logical: order = compareScalar(a.logical, b.logical); break;
        }
        switch (n.relation) {
        case Relation::Equal:
        case Relation::ExactEqual: return order == 0;
        case Relation::NotEqual: return order != 0;
        case Relation::Less: return order < 0;
        case Relation::LessEqual: return order <= 0;
        case Relation::Greater: return order > 0;
        case Relation::GreaterEqual: return order >= 0;
        }
        return false;
    }

    // Inverts a value so that ascending order of the results is descending order of the originals.
    // Text is inverted into the node's own slot, since the input may lie in a record or in the
    // pool. A date comes back as a number: day 2459000 becomes -2459000.
    Value descend(const Node& n) const
    {
        const Value a = eval(n.a);
        switch (a.type) {
        case ValueType::Character: {
            const std::size_t length = std::min<std::size_t>(a.text.size(), n.width);
            char* out = slot(n);
            descendBytes(reinterpret_cast<const unsigned char*>(a.text.data()), length,
                         reinterpret_cast<unsigned char*>(out));
            return text({out, length});
        }
        case ValueType::Numeric: return number(-a.number + 0.0);
        case ValueType::Date: return number(-static_cast<double>(a.julian) + 0.0);
        case ValueType::Logical: return logical(!a.logical);
        }
        return a;
    }

    const Program& p_;
    const RecordSource& primary_;
    bool blank_;
};

}  // namespace

Value evaluateNode(const Expression::Program& program, std::int32_t index, const RecordSource& primary,
                   bool blank)
{
    return Evaluator(program, primary, blank).eval(index);
}

}  // namespace expr

rt::Result<Expression> Expression::compile(std::string_view text, const RecordSource& source)
{
    auto program = expr::compileProgram(text, source);
    if (!program)
        return program.failure();
    return Expression(std::move(program.value()));
}

Expression::Expression(std::unique_ptr<Program> program) : program_(std::move(program)) {}
// Copies the whole program, including its scratch area, so both objects can be evaluated
// independently. The record sources are held by pointer, so the copy reads the same ones and they
// must outlive it too.
Expression::Expression(const Expression& other) : program_(std::make_unique<Program>(*other.program_)) {}
Expression& Expression::operator=(const Expression& other)
{
    // The new program is complete before the old one is released, so a failed allocation leaves
    // this object as it was.
    if (this != &other)
        program_ = std::make_unique<Program>(*other.program_);
    return *this;
}
// Moving leaves the other object without a program. It may then only be destroyed or assigned to,
// because the accessors and evaluation dereference the pointer unchecked.
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
// Defined here, where Program is a complete type, because unique_ptr needs that to delete it.
Expression::~Expression() = default;

const std::string& Expression::text() const
{
    return program_->text;
}
ValueType Expression::type() const
{
    return program_->type;
}
int Expression::width() const
{
    return program_->width;
}
int Expression::decimals() const
{
    return program_->decimals;
}

Value Expression::evaluate() const
{
    return evaluate(*program_->primary);
}

// Field numbers were fixed at compile time, so the source passed in must have the same field
// layout as the one compiled against. Fields bound to another source are still read from that
// source.
Value Expression::evaluate(const RecordSource& primary) const
{
    return expr::evaluateNode(*program_, program_->root, primary, false);
}

// Depends only on the type and width fixed at compile time, so every key of an expression has the
// same length. Buffers passed to evaluateKey must hold at least this many bytes.
std::size_t Expression::keyLength() const
{
    return keyLengthFor(program_->type, program_->width);
}

void Expression::evaluateKey(unsigned char* out) const
{
    evaluateKey(*program_->primary, out);
}

// Gives the field number if the whole expression is one character field of the primary source,
// otherwise -1. UPPER(NAME) or a field of another source gives -1.
int Expression::keyField() const
{
    const expr::Node& root = program_->nodes[static_cast<std::size_t>(program_->root)];
    return root.op == expr::Op::Field && root.fieldType == 'C' && root.source == nullptr ? root.field : -1;
}

// Goes through the node array instead of evaluating, so fields in both branches of an Iif are
// included. Each pair of source and field appears once, in node order; a null source means the
// primary one.
std::vector<Expression::FieldRead> Expression::characterFieldsRead() const
{
    std::vector<FieldRead> fields;
    for (const expr::Node& node : program_->nodes) {
        if (node.op != expr::Op::Field || node.fieldType != 'C')
            continue;
        const FieldRead read{node.source, node.field};
        if (std::find(fields.begin(), fields.end(), read) == fields.end())
            fields.push_back(read);
    }
    return fields;
}

void Expression::evaluateKey(const RecordSource& primary, unsigned char* out) const
{
    // A key that is a character field as stored (the most common key) is its bytes: no
    // value is made for it, which an index build would pay once per record.
    const expr::Node& root = program_->nodes[static_cast<std::size_t>(program_->root)];
    // This shortcut has to produce the same bytes as the general path below, so the field is cut
    // to its length just as fieldValue does. A change to how character fields are read must be
    // made in both places.
    if (root.op == expr::Op::Field && root.fieldType == 'C') {
        const RecordSource& source = root.source ? *root.source : primary;
        std::string_view raw = source.fieldBytes(root.field);
        encodeCharacterKey(raw.substr(0, static_cast<std::size_t>(root.fieldLength)), keyLength(), out);
        return;
    }
    encodeKey(evaluate(primary), keyLength(), out);
}

}  // namespace velm::xbase
