#pragma once
// Finding who holds a key: a seek in the server's current order finds the keys that begin
// with the text, so the holder is the first of those whose field equals the key exactly
// (trailing blanks aside), other than the record that is excepted.

#include <cstdint>
#include <string_view>

namespace velm::dbs {
class DbServer;
}

namespace velm::persons {

// The record number of the holder, or 0. The server's record pointer is put back.
std::uint32_t keyHolder(dbs::DbServer& server, std::string_view field, std::string_view key,
                        std::uint32_t except);

}  // namespace velm::persons
