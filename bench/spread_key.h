#pragma once
// Benchmark keys spread over the key space, so that inserts land all over the tree and a
// sort sees no presorted input.

#include <cstdio>
#include <string>

namespace velm::bench {

// The key of record `i`, `length` characters long, filled up with `pad`.
inline std::string spreadKey(int i, int length, char pad)
{
    const unsigned mixed = static_cast<unsigned>(i) * 2654435761u;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "K%010u%08d", mixed, i);
    std::string key(buffer);
    key.resize(static_cast<std::size_t>(length), pad);
    return key;
}

}  // namespace velm::bench
