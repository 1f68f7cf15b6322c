#pragma once
// A text a dialog is about to store must fit its field whole: a character field that is
// narrower than the text would cut it, so the dialog refuses the save with a message
// instead. Trailing blanks do not count; the field keeps none of them anyway.

#include "platform/dbserver/data_server.h"

#include <string>
#include <string_view>

namespace velm::toolkit {

// The message for a text longer than the `width` characters its field stores.
std::string tooLongForFieldText(std::string_view text, int width);

// True when the text fits the server's field (or the field is no character field); false,
// after the message, when it does not.
[[nodiscard]] bool fitsField(const dbs::DataServer& server, std::string_view field, std::string_view text);

}  // namespace velm::toolkit
