#pragma once
// A record source held in memory for expression tests: a field list, records given as one
// text per field (padded like the table stores them), and other sources reachable by alias.

#include "platform/xbase/expression.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace velm::test {

class MemoryRecordSource : public xbase::RecordSource {
public:
    explicit MemoryRecordSource(std::vector<xbase::SourceField> fields, std::string alias = {})
        : fields_(std::move(fields)), alias_(std::move(alias))
    {}

    // Appends a record; each value is stored as the table would: C left-aligned, N/F
    // right-aligned, both padded with blanks. Binary fields (I, B, Y) take raw bytes.
    void append(const std::vector<std::string>& values, bool deleted = false)
    {
        std::vector<std::string> record;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const auto& f = fields_[i];
            std::string value = i < values.size() ? values[i] : std::string();
            const std::size_t length = static_cast<std::size_t>(f.length);
            const bool rightAligned = f.type == 'N' || f.type == 'F';
            const bool binary = f.type == 'I' || f.type == 'B' || f.type == 'Y';
            if (value.size() < length) {
                const std::string fill(length - value.size(), binary ? '\0' : ' ');
                value = rightAligned ? fill + value : value + fill;
            }
            record.push_back(value.substr(0, length));
        }
        records_.push_back(std::move(record));
        deleted_.push_back(deleted);
        current_ = records_.size() - 1;
    }

    void go(std::uint32_t recNo) { current_ = recNo - 1; }
    void addAlias(std::string name, const RecordSource* source) { aliases_[upper(name)] = source; }

    int fieldCount() const override { return static_cast<int>(fields_.size()); }
    xbase::SourceField field(int index) const override { return fields_[index]; }
    std::string_view fieldBytes(int index) const override { return records_[current_][index]; }
    bool deleted() const override { return deleted_[current_]; }
    std::uint32_t recNo() const override { return static_cast<std::uint32_t>(current_ + 1); }
    const RecordSource* resolveAlias(std::string_view alias) const override
    {
        const std::string key = upper(alias);
        if (!alias_.empty() && key == upper(alias_))
            return this;
        const auto found = aliases_.find(key);
        return found == aliases_.end() ? nullptr : found->second;
    }

private:
    static std::string upper(std::string_view text)
    {
        std::string result(text);
        for (char& c : result)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return result;
    }

    std::vector<xbase::SourceField> fields_;
    std::string alias_;
    std::vector<std::vector<std::string>> records_;
    std::vector<bool> deleted_;
    std::size_t current_ = 0;
    std::map<std::string, const RecordSource*> aliases_;
};

}  // namespace velm::test
