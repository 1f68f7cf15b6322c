#pragma once
// A benchmark's fixture must be what it claims: a write that fails while the fixture is
// built stops the program instead of timing work on a half-filled table.

#include <cstdlib>

namespace velm::bench {

inline void require(bool written)
{
    if (!written)
        std::abort();
}

}  // namespace velm::bench
