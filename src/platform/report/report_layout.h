#pragma once
// Lays a template out over its data, record by record in the template's sort order (the
// table's where it names none), into a page set: page header and footer on every page,
// report header and footer once, group headers and footers where a group's value changes, a
// detail band per selected record. Needs no display: texts are placed in their item's box;
// wrapping and measuring happen when a page is drawn.

#include "platform/report/page_set.h"
#include "platform/report/report_data.h"
#include "platform/report/report_template.h"
#include "platform/runtime/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace velm::report {

class ReportLayout {
public:
    // Compiles the selection, the groups and every expression and formula the bands show
    // against `data`. Fails with NotFound for an item naming a formula the template lacks,
    // Invalid for an expression that does not compile (the message names the item's line).
    static rt::Result<std::unique_ptr<ReportLayout>> prepare(const ReportTemplate& tpl, ReportData& data,
                                                             std::string printDate);

    // Lays out the next selected record (or, when none is left, the closing bands);
    // false once the report is complete.
    bool step();
    // Ends the report where it stands (its preparation was cancelled): the page in progress is
    // closed with its footer, and the pages made are all there are.
    void cutShort();
    // Lays out everything that is left.
    void run()
    {
        while (step()) {}
    }

    std::shared_ptr<const PageSet> pages() const { return pages_; }
    std::uint32_t recordsRead() const { return recordsRead_; }
    std::uint32_t recordsSelected() const { return recordsSelected_; }
    std::uint32_t recordsPrinted() const { return recordsPrinted_; }
    bool complete() const { return pages_->complete; }

private:
    ReportLayout(const ReportTemplate& tpl, ReportData& data) : tpl_(tpl), data_(data) {}
    rt::Status compileBand(const Band& band);
    rt::Result<const xbase::Expression*> compile(const std::string& text, const std::string& origin);
    // `compile` for a condition: an expression that is not logical is refused.
    rt::Result<const xbase::Expression*> compileCondition(const std::string& text, const std::string& origin);

    // Orders the detail lines by `order`, ascending.
    void sortRows(const xbase::Expression& order);
    void startPage();
    void closePage();
    void place(const Band& band);
    std::string valueText(const xbase::Expression& expression) const;
    // The values of the fields of tables other than Windows-1252 ones a formula reads, in the
    // current records: its text shows them with the letters their tables hold, and its own
    // texts (a literal "€") as they are.
    rt::HeldTexts heldTexts(const xbase::Expression& formula) const;
    // A field's value as printed: in the template's own words where it names the value.
    std::string fieldText(std::string value) const;
    std::vector<std::string> groupKeys() const;
    void finish();

    const ReportTemplate& tpl_;
    ReportData& data_;
    std::string printDate_;
    std::shared_ptr<PageSet> pages_ = std::make_shared<PageSet>();

    std::vector<std::unique_ptr<xbase::Expression>> expressions_;
    std::unordered_map<const ReportItem*, const xbase::Expression*> itemExpressions_;
    std::unordered_map<const ReportItem*, const xbase::Expression*> itemConditions_;
    std::unordered_map<const Band*, const xbase::Expression*> bandConditions_;
    std::unordered_map<std::string, const xbase::Expression*> formulas_;
    const xbase::Expression* selection_ = nullptr;
    std::vector<const xbase::Expression*> groupExpressions_;

    bool started_ = false;
    bool pageOpen_ = false;
    double y_ = 0;
    double bodyTop_ = 0;
    std::size_t next_ = 0;
    std::vector<std::size_t> order_;  // the rows in print order; empty: the table's order
    bool havePrinted_ = false;
    std::size_t lastRow_ = 0;
    std::vector<std::string> lastKeys_;
    std::uint32_t recordsRead_ = 0;
    std::uint32_t recordsSelected_ = 0;
    std::uint32_t recordsPrinted_ = 0;
};

}  // namespace velm::report
