// The target over the expression compiler: the fuzzer's bytes as a key or FOR expression
// of the fixture's table, compiled and, when that succeeds, evaluated on every record.

#include "fuzz_fixture.h"
#include "fuzz_targets.h"

#include <string_view>
#include <vector>

namespace velm::fuzz {

int fuzzExpr(const std::uint8_t* data, std::size_t size)
{
    static std::unique_ptr<xbase::Table> table = [] {
        Fixture::get().restore(true);
        return openTable(false, true, false);
    }();
    if (!table)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto compiled = table->compile(text);
    if (!compiled)
        return 0;
    std::vector<unsigned char> key(compiled->keyLength());
    for (bool more = static_cast<bool>(table->goTop()); more && !table->eof();
         more = static_cast<bool>(table->skip(1))) {
        (void)compiled->evaluate();
        if (!key.empty())
            compiled->evaluateKey(key.data());
    }
    return 0;
}

}  // namespace velm::fuzz
