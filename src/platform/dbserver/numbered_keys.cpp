/*
 * Reads running numbers out of text keys by walking an ordered table backwards. highestKeyNumber
 * puts the server just before the first key behind the numbered ones, and numberBackFromHere steps
 * back from there until a key has the form.
 */
#include "platform/dbserver/numbered_keys.h"

#include "platform/runtime/strings.h"

#include <algorithm>

namespace velm::dbs {
namespace {

std::string keyText(const DbServer& server, std::string_view field)
{
    return rt::RTrim(asText(server.FIELDGET(field)));
}

// The key must have passed hasNumberedForm, since substr throws on one shorter than the prefix.
long long numberOf(std::string_view key, NumberedKeyForm form)
{
    return static_cast<long long>(
        rt::Val(std::string(key.substr(form.prefix.size(), static_cast<std::size_t>(form.digits)))));
}

}  // namespace

// Characters behind the digits are ignored: with prefix "V" and 6 digits, "V000012X" counts as 12.
bool hasNumberedForm(std::string_view key, NumberedKeyForm form)
{
    if (!key.starts_with(form.prefix) || key.size() < form.prefix.size() + static_cast<std::size_t>(form.digits))
        return false;
    const std::string_view number = key.substr(form.prefix.size(), static_cast<std::size_t>(form.digits));
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<long long> numberBackFromHere(DbServer& server, std::string_view field, NumberedKeyForm form,
                                            DeletedKeys deleted)
{
    // For prefix "V" this is "V0": "VEREIN1" sorts above it and is passed over, "UNION" sorts
    // below and ends the walk.
    const std::string lowest = std::string(form.prefix) + "0";
    for (; !server.eof() && !server.bof(); server.SKIP(-1)) {
        if (deleted == DeletedKeys::Skip && server.deleted())
            continue;
        const std::string key = keyText(server, field);
        if (hasNumberedForm(key, form))
            return numberOf(key, form);
        if (key < lowest)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<long long> highestKeyNumber(DbServer& server, std::string_view field, NumberedKeyForm form)
{
    // ":" follows "9": a soft seek for prefix + ":" stands behind every numbered key.
    server.SEEK(FieldValue(std::string(form.prefix) + ":"), true);
    // At the end, no key sorts behind the numbered ones, so the walk starts at the last record.
    if (server.eof())
        server.GOBOTTOM();
    else
        server.SKIP(-1);
    return numberBackFromHere(server, field, form);
}

}  // namespace velm::dbs
