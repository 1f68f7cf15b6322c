/*
 * Builds the text by which starters are ranked: after reset() a piece that no rule overwrites
 * keeps its nines and sorts behind known figures.
 */
#include "tournament/results/sort_key.h"

#include "platform/runtime/time_conversions.h"

namespace velm::tournament::results {

std::string piece8(double figure)
{
    return rt::RUNDSTRZERO(figure, 8);
}

std::string piece10(double figure)
{
    return rt::RUNDSTRZERO(figure, 10);
}

void SortKey::reset()
{
    pieces[Lead] = "9";
    for (int p = Lead + 1; p < PieceCount; ++p)
        pieces[p] = kNines;
    working = 0;
}

void SortKey::fillFrom(Piece first, const char* text)
{
    for (int p = first; p < PieceCount; ++p)
        pieces[p] = text;
}

std::string SortKey::text() const
{
    std::string key;
    // One lead character and ten pieces of eight make 81.
    key.reserve(81);
    for (const auto& piece : pieces)
        key += piece;
    return key;
}

}  // namespace velm::tournament::results
