#pragma once
// The cut-then-round steps of the marks percentages: the number is cut (not rounded) at a
// fixed decimal through binary multiplication, read back through its text and then rounded
// to the decimals asked for (halves away from zero). Shared by the mark-based results and
// the dressage lines of the result document.

namespace velm::tournament::results {

// Cut at the fourth decimal: RUNDENGEKAPPT(0.57, 2) is 0.57, although 0.57 × 10000 is
// 5699.999… in binary and the cut gives 0.5699 first.
double RUNDENGEKAPPT(double number, int decimals);
// The same cut at the second decimal.
double RUNDENGEKAPPT2(double number, int decimals);

}  // namespace velm::tournament::results
