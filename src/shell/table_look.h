#pragma once
// What the start-up check needs to know of a table's layout before it opens it: whether it
// is there and readable, and its fields, read from its header alone (the check runs at
// every start; no open, no lock, no look at the index).

#include "platform/dbserver/table_files.h"
#include "platform/runtime/result.h"
#include "platform/runtime/strings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::shell {

class TableLook {
public:
    explicit TableLook(const std::filesystem::path& table) : table_(table), fields_(dbs::readFields(table)) {}

    const std::filesystem::path& table() const { return table_; }
    // Present but not readable as a table (damaged header, refused read).
    bool unusable() const { return !fields_ && !fields_.is(rt::ErrorKind::NotFound); }
    std::string problem() const
    {
        const std::string what = fields_.is(rt::ErrorKind::Damaged) ? "besch\xE4"
                                                                      "digt"
                                                                    : "nicht lesbar";
        return table_.filename().string() + " ist " + what + ": " + fields_.error();
    }
    // Read, and without the field.
    bool lacks(std::string_view field) const { return fields_ && !length(field); }
    // Read, with the field, shorter than `wanted`.
    bool shorterThan(std::string_view field, int wanted) const
    {
        const auto found = length(field);
        return found && *found < wanted;
    }

private:
    std::optional<int> length(std::string_view field) const
    {
        if (!fields_)
            return std::nullopt;
        for (const auto& candidate : *fields_)
            if (rt::Upper(candidate.name) == rt::Upper(field))
                return candidate.length;
        return std::nullopt;
    }

    std::filesystem::path table_;
    rt::Result<std::vector<dbs::FieldDef>> fields_;
};

}  // namespace velm::shell
