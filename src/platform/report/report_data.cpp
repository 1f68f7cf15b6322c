/*
 * Copies the tables of a report into memory and serves their fields, record numbers and aliases to
 * expressions from there. load() walks each file once and packs the readable fields of undeleted
 * records into one string of equally long rows. fieldBytes() then finds a value by row and offset
 * alone. Each table refers back to the ReportData that owns it, so an expression on one table can
 * reach another by alias.
 */
#include "platform/report/report_data.h"

#include "platform/runtime/ascii_case.h"
#include "platform/runtime/file_location.h"
#include "platform/xbase/table.h"

#include <cctype>
#include <cstring>

namespace velm::report {

namespace {

// Field types an expression can read; memo and picture fields are left out of reports.
bool readable(char type)
{
    return std::strchr("CNFDLIBYT", type) != nullptr;
}

}  // namespace

// The index counts the kept fields, not those of the file. Past the last row the value comes from
// a row of spaces with the same offsets, so it has the field's full length. The view points into
// the table's own buffer and must not outlive it.
std::string_view MemoryTable::fieldBytes(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    const auto length = static_cast<std::size_t>(fields_[i].length);
    if (row_ >= recordNumbers_.size())
        return std::string_view(blank_).substr(offsets_[i], length);
    return std::string_view(rows_).substr(row_ * rowLength_ + offsets_[i], length);
}

// Gives the number the record had in the file: if record 2 was deleted, row 1 (the second kept)
// answers 3. Past the end it is the count of kept rows plus one.
std::uint32_t MemoryTable::recNo() const
{
    return row_ < recordNumbers_.size() ? recordNumbers_[row_]
                                        : static_cast<std::uint32_t>(recordNumbers_.size() + 1);
}

const xbase::RecordSource* MemoryTable::resolveAlias(std::string_view alias) const
{
    return owner_.find(alias);
}

// Aliases compare without ASCII case; if two tables share one, the first in load order wins.
const MemoryTable* ReportData::find(std::string_view alias) const
{
    for (const auto& table : tables_)
        if (rt::equalsNoCaseAscii(table->alias(), alias))
            return table.get();
    return nullptr;
}

// Takes the alias in front of the first "->" by walking back over letters, digits and underscores:
// "UPPER(kunden->name)" yields "kunden". Without an arrow, or with an unknown alias, the primary
// table's page is used.
rt::TextPage ReportData::pageOf(std::string_view fieldExpression) const
{
    const std::size_t arrow = fieldExpression.find("->");
    if (arrow != std::string_view::npos) {
        std::size_t start = arrow;
        while (start > 0 && (std::isalnum(static_cast<unsigned char>(fieldExpression[start - 1])) ||
                             fieldExpression[start - 1] == '_'))
            --start;
        if (const MemoryTable* table = find(fieldExpression.substr(start, arrow - start)))
            return table->page();
    }
    return primary().page();
}

rt::Result<std::unique_ptr<ReportData>> ReportData::load(const std::vector<ReportTable>& tables,
                                                         bool structureOnly)
{
    // Lives on the heap because the tables keep a reference to it, which stays valid when the
    // pointer is returned.
    std::unique_ptr<ReportData> data(new ReportData());
    // A report without tables gets one table with no fields and no rows, so the list is not empty
    // after loading.
    if (tables.empty())
        data->tables_.push_back(std::make_unique<MemoryTable>(*data, "", ""));
    for (const ReportTable& wanted : tables) {
        auto opened = xbase::Table::open(
            rt::toNativePath(wanted.location),
            xbase::OpenOptions{.shared = true, .readOnly = true, .structuralIndex = false});
        if (!opened)
            return rt::failAs(opened.failure(), "Tabelle " + wanted.location + ": " + opened.error());
        xbase::Table& table = **opened;
        if (table.damaged())
            return rt::fail(rt::ErrorKind::Damaged, "Tabelle " + wanted.location + ": " + table.damage());

        auto memory = std::make_unique<MemoryTable>(*data, wanted.alias, wanted.location);
        memory->page_ = table.header().textPage();
        // Maps kept fields to their places in the file, which differ once a field is skipped: with
        // types C, M, D the kept fields 0 and 1 come from 0 and 2.
        std::vector<int> sourceIndex;
        for (std::size_t i = 0; i < table.fields().size(); ++i) {
            const xbase::FieldInfo& info = table.fields()[i];
            if (!readable(info.type))
                continue;
            memory->fields_.push_back({info.name, info.type, info.length, info.decimals});
            // The offset is taken before the length is added: lengths 10, 8 and 2 give offsets 0,
            // 10 and 18 and a row length of 20.
            memory->offsets_.push_back(memory->rowLength_);
            memory->rowLength_ += static_cast<std::size_t>(info.length);
            sourceIndex.push_back(static_cast<int>(i));
        }
        memory->blank_.assign(memory->rowLength_, ' ');

        if (!structureOnly) {
            if (auto status = table.goTop(); !status)
                return rt::failAs(status.failure(), "Tabelle " + wanted.location + ": " + status.error());
            while (!table.eof()) {
                if (!table.deleted()) {
                    // Values must arrive in field order and at their full length, or this row and
                    // those after it would be read at wrong offsets.
                    for (int index : sourceIndex)
                        memory->rows_.append(table.fieldBytes(index));
                    // One entry per stored row; the size of this list serves as the row count.
                    memory->recordNumbers_.push_back(table.recNo());
                }
                if (auto status = table.skip(1); !status)
                    return rt::failAs(status.failure(), "Tabelle " + wanted.location + ": " + status.error());
            }
        }
        data->tables_.push_back(std::move(memory));
    }
    return data;
}

}  // namespace velm::report
