#pragma once
// The fuzz targets: each takes the fuzzer's bytes as one file (or text) and uses the table
// layer on it the way the program does. A target returns normally whatever the bytes are;
// a crash, a hang or an escaping exception is the fault being looked for.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velm::fuzz {

// The bytes as a DBF file, opened shared read-only and exclusive, walked and read.
int fuzzDbf(const std::uint8_t* data, std::size_t size);
// The bytes as the compound index of a small valid table with three tags (one with a FOR
// condition, one descending): every order walked both ways, seeks, an append and an
// indexed update, through the order list (exclusive and shared) and as structural index;
// then as the structural index of a table with empty keys and deleted records, opened
// shared and read-only and checked, whose orders come from the records when the index
// cannot be trusted.
int fuzzCdx(const std::uint8_t* data, std::size_t size);
// The bytes as the memo file of a small valid table: every memo read, one written.
int fuzzFpt(const std::uint8_t* data, std::size_t size);
// The bytes as a key expression, compiled against a small table and evaluated.
int fuzzExpr(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;
    int (*run)(const std::uint8_t*, std::size_t);
};

inline constexpr Target kTargets[] = {
    {"dbf", fuzzDbf},
    {"cdx", fuzzCdx},
    {"fpt", fuzzFpt},
    {"expr", fuzzExpr},
};

}  // namespace velm::fuzz
