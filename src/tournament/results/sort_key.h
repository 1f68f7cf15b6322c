#pragma once
// The result sort key of a starter (ERGVISUMME): the lead piece "9" and ten pieces of eight
// characters, jump-off 3 faults and time, jump-off 2, jump-off 1, rounds 1 and 2 together,
// round 1. Pieces further left decide first; "99999999" means nothing known and sorts last.
// Figures are values in thousandths written with leading zeros, so text order is number order.

#include <array>
#include <string>

namespace velm::tournament::results {

enum Piece : int {
    Lead = 0,
    Jump3Faults,
    Jump3Time,
    Jump2Faults,
    Jump2Time,
    Jump1Faults,
    Jump1Time,
    Rounds12Faults,
    Rounds12Time,
    Round1Faults,
    Round1Time,
    PieceCount
};

inline constexpr double kCeiling = 99999999;
inline constexpr const char* kNines = "99999999";
inline constexpr const char* kZeros = "00000000";
inline constexpr const char* kOne = "00000001";

// A figure as its eight-character piece: rounded to a whole number, leading zeros.
std::string piece8(double figure);
// The same in ten characters (the marks keys).
std::string piece10(double figure);

// The working state of one result computation (SETSTATICGLOBALS resets it).
struct SortKey {
    std::array<std::string, PieceCount> pieces;
    double working = 0;  // the figure one rule may pass to the next

    SortKey() { reset(); }
    void reset();
    void put(Piece p, double figure) { pieces[p] = piece8(figure); }
    void set(Piece p, const char* text) { pieces[p] = text; }
    // Sets every piece from `first` to round-1 time to `text`.
    void fillFrom(Piece first, const char* text);
    // The 81-character key.
    std::string text() const;
};

}  // namespace velm::tournament::results
