#pragma once
// The records a report reads: each table of the template opened through the table layer,
// read-only and shared, copied into memory and closed again. A job lays out from this
// copy, so a table refilled meanwhile never changes pages already made.
//
// The first table gives the detail records in record order (deleted records left out);
// the others stand on their first record and are read through ALIAS->FIELD.

#include "platform/report/report_template.h"
#include "platform/runtime/result.h"
#include "platform/runtime/text_page.h"
#include "platform/xbase/expression.h"

#include <memory>
#include <string>
#include <vector>

namespace velm::report {

class ReportData;

// One table's records in memory, a record source for expressions.
class MemoryTable : public xbase::RecordSource {
public:
    MemoryTable(const ReportData& owner, std::string alias, std::string location)
        : owner_(owner), alias_(std::move(alias)), location_(std::move(location))
    {}

    const std::string& alias() const { return alias_; }
    const std::string& location() const { return location_; }
    // The code page the table's text is shown in (its header's mark); the copy holds it as
    // program text.
    rt::TextPage page() const { return page_; }
    std::size_t rowCount() const { return recordNumbers_.size(); }
    void setRow(std::size_t row) { row_ = row; }
    std::size_t row() const { return row_; }

    int fieldCount() const override { return static_cast<int>(fields_.size()); }
    xbase::SourceField field(int index) const override { return fields_[static_cast<std::size_t>(index)]; }
    std::string_view fieldBytes(int index) const override;
    bool deleted() const override { return false; }
    std::uint32_t recNo() const override;
    const xbase::RecordSource* resolveAlias(std::string_view alias) const override;

private:
    friend class ReportData;
    const ReportData& owner_;
    std::string alias_;
    std::string location_;
    std::vector<xbase::SourceField> fields_;
    std::vector<std::size_t> offsets_;  // of each field in a row
    std::size_t rowLength_ = 0;
    std::string rows_;   // all rows, rowLength_ bytes each
    std::string blank_;  // the blank row (past the end)
    std::vector<std::uint32_t> recordNumbers_;
    std::size_t row_ = 0;
    rt::TextPage page_ = rt::CodePage::Windows1252;
};

class ReportData {
public:
    // Opens and copies every table; with `structureOnly` only the fields are read (to check
    // formulas). Errors keep the table layer's kind (NotFound: missing, Damaged: damaged).
    static rt::Result<std::unique_ptr<ReportData>> load(const std::vector<ReportTable>& tables,
                                                        bool structureOnly = false);

    // The detail table; an empty source when the template names no table.
    MemoryTable& primary() { return *tables_.front(); }
    const MemoryTable& primary() const { return *tables_.front(); }
    const MemoryTable* find(std::string_view alias) const;
    // The code page of the table a field expression reads: the table of its first
    // ALIAS->FIELD, else the detail table.
    rt::TextPage pageOf(std::string_view fieldExpression) const;

private:
    ReportData() = default;
    std::vector<std::unique_ptr<MemoryTable>> tables_;
};

}  // namespace velm::report
