/*
 * Looks up a text by number in the program's string table and cuts it to kMaxLoadedTextLength.
 */
#include "langlib/load_string.h"

#include "langlib/string_table.h"

namespace velm::langlib {

std::string limitLoadedText(std::string_view text)
{
    return std::string(text.substr(0, kMaxLoadedTextLength));
}

std::string DUNAPLOADSTRDLL(std::uint32_t number)
{
    return limitLoadedText(programStringTable().text(number));
}

}  // namespace velm::langlib
