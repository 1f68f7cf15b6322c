/*
 * Turns a template and its rows into positioned page elements. prepare compiles every expression
 * up front and fixes the row order; each step then moves the primary table to one row and hands
 * the bands to place, which evaluates their items and breaks pages; finish or cutShort ends the
 * page set. Expressions read whatever row the primary table stands on, so the order of setRow and
 * place decides which record a band shows. The vertical position y_ and the top of the body
 * bodyTop_ carry the page state between calls.
 */
#include "platform/report/report_layout.h"

#include "platform/report/template_reader.h"
#include "platform/runtime/date.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velm::report {

namespace {

// Strips trailing spaces and NUL bytes, the padding of fixed-width character fields; leading
// spaces stay.
std::string_view trimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

bool blank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

// The layout keeps references to `tpl` and `data`, and its lookup maps are keyed by the addresses
// of the template's bands and items. Both must therefore outlive the layout, and the template's
// bands and items must not be moved or replaced while it is in use.
rt::Result<std::unique_ptr<ReportLayout>> ReportLayout::prepare(const ReportTemplate& tpl, ReportData& data,
                                                                std::string printDate)
{
    std::unique_ptr<ReportLayout> layout(new ReportLayout(tpl, data));
    layout->printDate_ = std::move(printDate);
    layout->pages_->setup = tpl.page;

    if (!tpl.selection.empty()) {
        auto selection =
            layout->compile(tpl.selection, "die Auswahl {" + shownTemplateText(tpl.selection) + "}");
        if (!selection)
            return selection.failure();
        if ((*selection)->type() != xbase::ValueType::Logical)
            return rt::fail(rt::ErrorKind::Invalid,
                            "die Auswahl {" + shownTemplateText(tpl.selection) + "} ist keine Bedingung");
        layout->selection_ = *selection;
    }
    if (!tpl.sortOrder.empty()) {
        auto order = layout->compile(tpl.sortOrder, "die Sortierung {" + shownTemplateText(tpl.sortOrder) + "}");
        if (!order)
            return order.failure();
        // Sorting covers all rows, also those the selection will drop; step applies the selection
        // later, in sorted order.
        layout->sortRows(**order);
    }
    for (const ReportGroup& group : tpl.groups) {
        auto expression =
            layout->compile(group.expression, "die Gruppe {" + shownTemplateText(group.expression) + "}");
        if (!expression)
            return expression.failure();
        // One expression per group in the template's order, so an index here is also the index
        // into tpl.groups; step relies on this.
        layout->groupExpressions_.push_back(*expression);
    }
    for (const Band* band :
         {&tpl.reportHeader, &tpl.pageHeader, &tpl.detail, &tpl.pageFooter, &tpl.reportFooter, &tpl.noData})
        if (auto status = layout->compileBand(*band); !status)
            return status.failure();
    for (const ReportGroup& group : tpl.groups) {
        if (auto status = layout->compileBand(group.header); !status)
            return status.failure();
        if (auto status = layout->compileBand(group.footer); !status)
            return status.failure();
    }
    return layout;
}

void ReportLayout::sortRows(const xbase::Expression& order)
{
    // Each row's key is taken once; rows of the same key keep the table's order.
    MemoryTable& primary = data_.primary();
    struct Keyed {
        std::size_t row;
        xbase::ValueType type;
        std::string text;
        double number;
    };
    // The keys are held in memory because evaluating one needs the table moved to its row, which a
    // comparison inside the sort should not do. Dates and logicals become numbers, so an empty
    // date (0) comes first and false comes before true.
    std::vector<Keyed> keyed;
    for (std::size_t row = 0; row < primary.rowCount(); ++row) {
        primary.setRow(row);
        const xbase::Value value = order.evaluate();
        keyed.push_back({row, value.type, std::string(value.text),
                         value.type == xbase::ValueType::Date      ? static_cast<double>(value.julian)
                         : value.type == xbase::ValueType::Logical ? (value.logical ? 1.0 : 0.0)
                                                                   : value.number});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // Texts compare byte by byte, not by language rules: "Z" (90) sorts before "a" (97).
        return a.type == xbase::ValueType::Character ? a.text < b.text : a.number < b.number;
    });
    order_.clear();
    for (const Keyed& k : keyed)
        order_.push_back(k.row);
}

rt::Result<const xbase::Expression*> ReportLayout::compileCondition(const std::string& text,
                                                                    const std::string& origin)
{
    auto condition = compile(text, origin);
    if (condition && (*condition)->type() != xbase::ValueType::Logical)
        return rt::fail(rt::ErrorKind::Invalid,
                        origin + ": die Bedingung {" + shownTemplateText(text) + "} ist keine Bedingung");
    return condition;
}

rt::Result<const xbase::Expression*> ReportLayout::compile(const std::string& text, const std::string& origin)
{
    auto compiled = xbase::Expression::compile(text, data_.primary());
    if (!compiled)
        return rt::fail(rt::ErrorKind::Invalid, origin + ": " + compiled.error());
    // Each expression is held by its own pointer, so the raw pointers kept in the maps stay valid
    // when this vector grows.
    expressions_.push_back(std::make_unique<xbase::Expression>(std::move(*compiled)));
    return expressions_.back().get();
}

// Fills the maps place reads from. Only fields and formulas get an entry in itemExpressions_, and
// place fetches them with at(), so a new item kind that evaluates something must be entered here
// as well.
rt::Status ReportLayout::compileBand(const Band& band)
{
    if (!band.condition.empty()) {
        auto condition = compileCondition(band.condition, "der Bereich mit {" + shownTemplateText(band.condition) + "}");
        if (!condition)
            return condition.failure();
        bandConditions_[&band] = *condition;
    }
    for (const ReportItem& item : band.items) {
        if (!item.condition.empty()) {
            auto condition = compileCondition(item.condition, item.origin);
            if (!condition)
                return condition.failure();
            itemConditions_[&item] = *condition;
        }
        if (item.kind == ItemKind::Field) {
            auto expression = compile(item.content, item.origin);
            if (!expression)
                return expression.failure();
            itemExpressions_[&item] = *expression;
        } else if (item.kind == ItemKind::Formula) {
            // A formula shown by several items is compiled once and shared. Formulas that no item
            // shows are not looked at here, so a mistake in one does not stop the report.
            auto known = formulas_.find(item.content);
            if (known == formulas_.end()) {
                auto formula = tpl_.formulas.find(item.content);
                if (formula == tpl_.formulas.end())
                    return rt::fail(rt::ErrorKind::NotFound, item.origin + ": keine Formel @" + item.content);
                auto expression =
                    compile(formula->second.text, formula->second.origin + " (@" + item.content + ")");
                if (!expression)
                    return expression.failure();
                known = formulas_.emplace(item.content, *expression).first;
            }
            itemExpressions_[&item] = known->second;
        }
    }
    return {};
}

// Gives the printed form of a value in the current row. groupKeys uses it too, so a change of
// format here can also change where groups break.
std::string ReportLayout::valueText(const xbase::Expression& expression) const
{
    xbase::Value value = expression.evaluate();
    switch (value.type) {
    case xbase::ValueType::Character: return std::string(trimRight(value.text));
    case xbase::ValueType::Numeric: {
        char buffer[64];
        int decimals = expression.decimals();
        // An expression without declared decimals still shows a fraction: 2.5 becomes "2.50",
        // while 3 stays "3".
        if (decimals <= 0 && value.number != std::floor(value.number))
            decimals = 2;
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value.number);
        return buffer;
    }
    case xbase::ValueType::Date:
        return value.julian == 0 ? std::string() : rt::Date::fromJulian(value.julian).toText();
    case xbase::ValueType::Logical: return value.logical ? "Ja" : "Nein";
    }
    return {};
}

rt::HeldTexts ReportLayout::heldTexts(const xbase::Expression& formula) const
{
    rt::HeldTexts held;
    for (const xbase::Expression::FieldRead& read : formula.characterFieldsRead()) {
        // A read without a source belongs to the primary table. A source that is not a MemoryTable
        // yields null and is passed over.
        const auto* table = read.source ? dynamic_cast<const MemoryTable*>(read.source) : &data_.primary();
        if (table && table->page() != rt::CodePage::Windows1252)
            held.push_back({std::string(table->fieldBytes(read.field)), table->page()});
    }
    return held;
}

std::string ReportLayout::fieldText(std::string value) const
{
    // The lookup takes the formatted text, so trailing spaces are already gone and the template's
    // entry must match the rest exactly.
    const auto printed = tpl_.fieldTexts.find(value);
    return printed == tpl_.fieldTexts.end() ? std::move(value) : printed->second;
}

// One text per group level, outermost first. Groups compare printed values: without declared
// decimals, 1.001 and 1.004 both give "1.00" and stay in one group.
std::vector<std::string> ReportLayout::groupKeys() const
{
    std::vector<std::string> keys;
    for (const xbase::Expression* expression : groupExpressions_)
        keys.push_back(valueText(*expression));
    return keys;
}

void ReportLayout::startPage()
{
    pages_->pages.emplace_back();
    // Must be set before the header is placed: place opens a page when none is open and would
    // otherwise call startPage again without end.
    pageOpen_ = true;
    y_ = tpl_.page.marginTop;
    // With bodyTop_ at the current position the header counts as standing at the top, so it cannot
    // break the page. It is set again after the header, to where the body begins.
    bodyTop_ = y_;
    place(tpl_.pageHeader);
    bodyTop_ = y_;
}

void ReportLayout::closePage()
{
    // The footer sits at a fixed height above the bottom margin, however far the body reached.
    y_ = tpl_.page.height - tpl_.page.marginBottom - tpl_.pageFooter.height;
    bodyTop_ = -1;  // the footer never breaks the page
    place(tpl_.pageFooter);
    pageOpen_ = false;
}

void ReportLayout::place(const Band& band)
{
    if (band.items.empty() && band.height <= 0)
        return;
    // Checked before any page is opened or broken, so a suppressed band takes no space and causes
    // no page change.
    if (const auto condition = bandConditions_.find(&band);
        condition != bandConditions_.end() && !condition->second->evaluate().logical)
        return;
    if (!pageOpen_)
        startPage();
    // The body ends above the space kept for the footer. With height 297, bottom margin 15 and
    // footer 10 the limit is 272: a band of 20 fits at 252 and moves to a new page at 255. The
    // small tolerance keeps rounding from pushing out a band that fits exactly.
    const double limit = tpl_.page.height - tpl_.page.marginBottom - tpl_.pageFooter.height;
    const bool atTop = y_ <= bodyTop_;
    // A band already at the top of the body is never moved. This keeps a band taller than the body
    // from asking for a new page again, and newPageBefore from leaving an empty page behind.
    if (!atTop && bodyTop_ >= 0 && (band.newPageBefore || y_ + band.height > limit + 1e-6)) {
        closePage();
        startPage();
    }
    // Taken only after a possible break, since adding a page can move the vector's elements and
    // leave an earlier reference dangling.
    Page& page = pages_->pages.back();
    for (const ReportItem& item : band.items) {
        if (const auto condition = itemConditions_.find(&item);
            condition != itemConditions_.end() && !condition->second->evaluate().logical)
            continue;
        PageElement element;
        element.x = tpl_.page.marginLeft + item.x;
        element.y = y_ + item.y;
        element.width = item.width;
        element.height = item.height;
        element.font = item.font;
        element.align = item.align;
        element.wrap = item.wrap;
        element.lineWidth = item.lineWidth;
        switch (item.kind) {
        case ItemKind::Text: element.text = item.content; break;
        case ItemKind::Field:
            element.text = fieldText(valueText(*itemExpressions_.at(&item)));
            element.page = data_.pageOf(item.content);
            break;
        case ItemKind::Formula: {
            const xbase::Expression& formula = *itemExpressions_.at(&item);
            element.text = valueText(formula);
            element.held = heldTexts(formula);
            break;
        }
        // Only marked here, as the total number of pages is not known while pages are still being
        // added.
        case ItemKind::PageNumber: element.pageOfPages = true; break;
        case ItemKind::PrintDate: element.text = printDate_; break;
        case ItemKind::Line: element.kind = PageElement::Line; break;
        case ItemKind::Box: element.kind = PageElement::Box; break;
        case ItemKind::Image:
            element.kind = PageElement::Image;
            element.text = item.content;
            break;
        }
        // A page number has no text yet at this point, so it is exempt from the test for
        // emptiness; lines, boxes and images are never dropped by it.
        if (item.suppressWhenEmpty && element.kind == PageElement::Text && !element.pageOfPages &&
            blank(element.text))
            continue;
        page.elements.push_back(std::move(element));
    }
    // The full height counts even when items were left out, so the bands below keep their
    // distance.
    y_ += band.height;
}

// Handles one selected record per call, so a caller can do other work or cancel in between.
// Records the selection refuses are passed over within the same call. With three selected records
// it returns true three times; the fourth call places the closing bands and returns false.
bool ReportLayout::step()
{
    if (pages_->complete)
        return false;
    if (!started_) {
        started_ = true;
        startPage();
        place(tpl_.reportHeader);
    }
    MemoryTable& primary = data_.primary();
    while (next_ < primary.rowCount()) {
        const std::size_t row = order_.empty() ? next_ : order_[next_];
        ++next_;
        primary.setRow(row);
        ++recordsRead_;
        if (selection_ && !selection_->evaluate().logical)
            continue;
        ++recordsSelected_;

        std::vector<std::string> keys = groupKeys();
        std::size_t changed = 0;
        if (havePrinted_) {
            // Finds the outermost level whose value changed; every level inside it closes and
            // reopens too, even with an equal value. From {"A", "1"} to {"B", "1"} `changed` is 0:
            // footers 1 and 0 are placed, then headers 0 and 1.
            while (changed < keys.size() && keys[changed] == lastKeys_[changed])
                ++changed;
            if (changed < keys.size()) {
                // The footers belong to the group that ends, so they are evaluated on its last
                // printed record; afterwards the table returns to the new row for the headers and
                // the detail.
                primary.setRow(lastRow_);
                for (std::size_t level = keys.size(); level-- > changed;)
                    place(tpl_.groups[level].footer);
                primary.setRow(row);
            }
        }
        // For the first printed record `changed` is still 0, so every group header is placed.
        for (std::size_t level = changed; level < keys.size(); ++level)
            place(tpl_.groups[level].header);
        place(tpl_.detail);
        ++recordsPrinted_;
        havePrinted_ = true;
        lastRow_ = row;
        lastKeys_ = std::move(keys);
        return true;
    }
    finish();
    return false;
}

// Places no group footers and no report footer. Setting `complete` makes any later step return
// false without adding to the pages.
void ReportLayout::cutShort()
{
    if (pages_->complete)
        return;
    if (pageOpen_)
        closePage();
    pages_->complete = true;
    pages_->cutShort = true;
}

void ReportLayout::finish()
{
    MemoryTable& primary = data_.primary();
    if (havePrinted_) {
        // The loop in step may have moved on over refused records, so the table goes back to the
        // last printed one before the open groups are closed, innermost first.
        primary.setRow(lastRow_);
        for (std::size_t level = tpl_.groups.size(); level-- > 0;)
            place(tpl_.groups[level].footer);
    }
    // Also holds when the table has rows but the selection refused all of them.
    if (recordsPrinted_ == 0)
        place(tpl_.noData);
    place(tpl_.reportFooter);
    if (!pageOpen_)
        startPage();
    closePage();
    pages_->complete = true;
}

}  // namespace velm::report
