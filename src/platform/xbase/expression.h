#pragma once
// Key, FOR and condition expressions in xBase syntax, compiled once against a record
// source and evaluated per record.
//
//   auto key = Expression::compile("PRNUM+ABTEILUNG+LEFT(STARTNAM,33)", area);
//   if (!key) report(key.error());            // names the expression and the fault
//   key->evaluateKey(buffer);                  // keyLength() bytes, ready for the index
//   if (filter->evaluate().logical) ...        // FOR condition on the current record
//
// Syntax: field names (any case; also _FIELD->NAME, FIELD->NAME and ALIAS->NAME), text
// literals in '..', ".." or [..], numbers, .T. .F. .Y. .N., the operators + - * / % with
// the run time's meaning (text + text joins, text - text joins with the first text's
// trailing blanks moved to the end, date + days, date - date gives days), the
// comparisons = == <> # != < <= > >= $, .AND. .OR. .NOT. !, parentheses and the functions
// UPPER LOWER STR STRZERO VAL DTOS DTOC CTOD DATE YEAR MONTH DAY SUBSTR LEFT RIGHT TRIM
// RTRIM LTRIM ALLTRIM PADR PADL LEN IIF (IF) DESCEND EMPTY DELETED RECNO. A function name
// of four or more letters may be shortened as long as it stays unambiguous (SUBS, ALLT).
//
// Text comparison follows SET EXACT OFF: `a = b` is true when a begins with b (anything
// equals ""), `<`/`>` compare only as far as the right-hand text reaches; `==` is true only
// for byte-identical text. Comparisons are by byte value (Windows-1252).
//
// Everything that can go wrong is found by compile(): unknown function or field, alias that
// is not open, wrong argument count or type, syntax. Evaluation never fails: a run-time
// oddity gets the run time's lenient answer (division by zero gives 0, an impossible date
// text gives the empty date, SUBSTR past the end gives "").

#include "platform/runtime/result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velm::xbase {

// One column of a record source.
struct SourceField {
    std::string name;  // as stored in the table header (upper case, <= 10 characters)
    char type = 'C';   // C N F D L M I B Y T (G, P, W and others are refused in expressions)
    int length = 0;    // bytes in the record
    int decimals = 0;
};

// What an expression reads. The table engine implements this for a work area; tests use
// an in-memory record. Only compile() calls fieldCount/field/resolveAlias; evaluation
// calls fieldBytes, deleted and recNo on the current record.
class RecordSource {
public:
    virtual ~RecordSource() = default;

    virtual int fieldCount() const = 0;
    virtual SourceField field(int index) const = 0;  // 0-based

    // Raw bytes of field `index` in the current record as the table stores them (exactly
    // field(index).length bytes), text already in Windows-1252 (an OEM table converts
    // before handing them out). At end of file: the blank record.
    virtual std::string_view fieldBytes(int index) const = 0;
    virtual bool deleted() const = 0;         // current record marked deleted
    virtual std::uint32_t recNo() const = 0;  // current record number (1-based)

    // The source behind ALIAS->FIELD (alias compared without case), or nullptr when no work
    // area has that alias. Returning `this` for the source's own alias is expected. The
    // returned source must outlive every expression compiled with it.
    virtual const RecordSource* resolveAlias(std::string_view alias) const = 0;
};

enum class ValueType : std::uint8_t { Character, Numeric, Date, Logical };

// Result of one evaluation. Character text points into the expression's own scratch
// space or into the source's record and stays valid until the next evaluation of the
// same expression or the next move of the source.
struct Value {
    ValueType type = ValueType::Logical;
    std::string_view text;    // Character
    double number = 0.0;      // Numeric
    std::int32_t julian = 0;  // Date: Julian day number, 0 = empty date
    bool logical = false;     // Logical
};

class Expression {
public:
    // Compiles `text` against the fields of `source` (and of any alias it names). The
    // message of a failure quotes the expression text.
    static rt::Result<Expression> compile(std::string_view text, const RecordSource& source);

    Expression(const Expression& other);
    Expression& operator=(const Expression& other);
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    ~Expression();

    const std::string& text() const;
    ValueType type() const;
    // Character: length of the result on a blank record (fixes the key length);
    // Numeric: display width; Date 8; Logical 1.
    int width() const;
    int decimals() const;  // Numeric only

    // Evaluates on the current record of the source given to compile(), or of `primary`,
    // which must have the same fields (e.g. a second handle of the same table). Fields read
    // through ALIAS-> always come from the aliased source. Not thread-safe: one evaluation
    // at a time per Expression object (copy it for another thread).
    Value evaluate() const;
    Value evaluate(const RecordSource& primary) const;

    // Index key of the current record: keyLength() bytes in the CDX encoding of the result
    // type (key_encoding.h). Character results are padded with blanks or cut to width().
    // keyLength() is 0 for a Character expression that is empty on a blank record (such an
    // expression cannot key an index).
    std::size_t keyLength() const;
    void evaluateKey(unsigned char* out) const;
    void evaluateKey(const RecordSource& primary, unsigned char* out) const;
    // The field whose stored bytes are the whole key, when the expression is a character
    // field of the primary source and nothing else; -1 otherwise.
    int keyField() const;

    // A character field the expression reads: its source (nullptr: the primary source) and
    // its index there.
    struct FieldRead {
        const RecordSource* source = nullptr;
        int field = -1;
        bool operator==(const FieldRead&) const = default;
    };
    // Every character field the expression reads, each once.
    std::vector<FieldRead> characterFieldsRead() const;

    struct Program;  // the compiled form, private to the implementation (expr_program.h)

private:
    explicit Expression(std::unique_ptr<Program> program);
    std::unique_ptr<Program> program_;
};

}  // namespace velm::xbase
