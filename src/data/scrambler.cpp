#include "data/scrambler.h"

#include "platform/runtime/strings.h"

#include <algorithm>
#include <mutex>

namespace velm::data {
namespace {

constexpr std::size_t kKeyLength = 64;
constexpr int kFirstShifted = 14;
constexpr int kLastShifted = 128;

struct KeyHolder {
    std::mutex mutex;
    std::string key{kDefaultScramblerKey};
};

KeyHolder& keyHolder()
{
    static KeyHolder holder;
    return holder;
}

// direction -1 scrambles, +1 unscrambles.
std::string shiftByKey(std::string_view text, int direction)
{
    const std::string key = scramblerKey();
    std::string result = rt::AllTrim(text);
    for (std::size_t i = 0; i < result.size() && i < key.size(); ++i) {
        const int code = static_cast<unsigned char>(result[i]);
        if (code >= kFirstShifted && code <= kLastShifted)
            result[i] = static_cast<char>(code + direction * (key[i] - '0'));
    }
    return result;
}

}  // namespace

std::string scramblerKey()
{
    auto& holder = keyHolder();
    std::lock_guard lock(holder.mutex);
    return holder.key;
}

rt::Status setScramblerKey(std::string_view key)
{
    const bool valid = key.size() == kKeyLength &&
                       std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!valid)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Der Schl\xFCssel der Feldverschl\xFCsselung muss aus 64 Ziffern bestehen.");
    auto& holder = keyHolder();
    std::lock_guard lock(holder.mutex);
    holder.key = std::string(key);
    return {};
}

std::string ENCODESTR(std::string_view plain)
{
    return shiftByKey(plain, -1);
}

std::string DECODESTR(std::string_view stored)
{
    return shiftByKey(stored, +1);
}

}  // namespace velm::data
