#pragma once
// Keys that carry a running number: a fixed prefix, then the number in so many digits (an
// exam number "007", a payer key "V000012", a horse key "#100000042"). A new number is the
// highest of the form plus one; keys of another form that a user typed or another program
// wrote ("VEREIN1" among the payer keys, "A01" among the exam numbers) sort among or behind
// them and are no number of the sequence, so the look-ups below pass over them.

#include "platform/dbserver/dbserver.h"

#include <optional>
#include <string>
#include <string_view>

namespace velm::dbs {

struct NumberedKeyForm {
    std::string_view prefix;
    int digits = 0;
};

// Whether the key begins with the prefix followed by that many digits.
bool hasNumberedForm(std::string_view key, NumberedKeyForm form);

// Whether a record marked deleted still holds its number (the server shows such records
// unless the run time hides them).
enum class DeletedKeys { Count, Skip };

// From the current record backwards in the server's order and scope, which is keyed on
// `field`: the number of the first key of the form; nullopt when none comes before the
// beginning or before a key that sorts below the form's lowest. Called on the last record
// of a scope, it is the highest number of the scope. The server is left on another record.
std::optional<long long> numberBackFromHere(DbServer& server, std::string_view field, NumberedKeyForm form,
                                            DeletedKeys deleted = DeletedKeys::Count);

// The highest number among the keys of the form in the server's current order, keyed on
// `field`, over the whole table: found from behind the last key of the form. The server
// is left on another record.
std::optional<long long> highestKeyNumber(DbServer& server, std::string_view field, NumberedKeyForm form);

}  // namespace velm::dbs
