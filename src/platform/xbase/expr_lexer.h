#pragma once
// Tokens of an xBase expression.

#include <string>
#include <string_view>
#include <vector>

namespace velm::xbase::expr {

enum class Tok {
    End,
    Identifier,  // text: upper-cased name
    Number,      // text: as written
    String,      // text: contents without the delimiters
    True,
    False,
    LParen,
    RParen,
    Comma,
    Arrow,  // ->
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Equal,       // =
    ExactEqual,  // ==
    NotEqual,    // <> # !=
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Contains,  // $
    And,
    Or,
    Not,  // .NOT. !
};

struct Token {
    Tok kind = Tok::End;
    std::string text;
    std::size_t position = 0;  // 0-based offset in the expression
};

struct LexResult {
    std::vector<Token> tokens;  // ends with Tok::End
    std::string error;          // empty when the text was split cleanly
};

LexResult tokenize(std::string_view text);

}  // namespace velm::xbase::expr
