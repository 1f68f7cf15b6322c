// Filters, zap and dropping the structural index (pack: table_pack.cpp).

#include "platform/runtime/file_location.h"
#include "platform/runtime/file_system.h"
#include "platform/xbase/index_distrust.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

#include <algorithm>

namespace velm::xbase {

// Holds the condition that record moves test on each record they meet, and the two operations that
// empty a table or take its structural index away. Setting or clearing a filter moves nothing; the
// next move applies it through visible(). Both destructive operations flush pending writes first,
// then change the files and the state in memory, and stop at the first step that fails.
rt::Status Table::setFilter(std::string_view condition)
{
    auto compiled = compile(condition);
    if (!compiled)
        return compiled.failure();
    if (compiled->type() != ValueType::Logical)
        return rt::fail(rt::ErrorKind::Invalid,
                        "Der Filter \"" + std::string(condition) + "\" ist kein logischer Ausdruck");
    // Reached only once the text has compiled to a logical expression, so a rejected condition
    // leaves the earlier filter in force.
    impl_->filterExpression = std::make_unique<Expression>(std::move(compiled.value()));
    // The lambda reads filterExpression through this on each call, so the two members must be
    // replaced or cleared together.
    impl_->filter = [this] {
        const Value value = impl_->filterExpression->evaluate();
        return value.type == ValueType::Logical && value.logical;
    };
    return {};
}

void Table::setFilter(std::function<bool()> condition)
{
    impl_->filterExpression.reset();
    impl_->filter = std::move(condition);
}

void Table::clearFilter()
{
    impl_->filter = nullptr;
    impl_->filterExpression.reset();
}

rt::Status Table::zap()
{
    if (auto status = requireExclusive("Das Leeren"); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    impl_->count = 0;
    impl_->readAhead.clear();
    const char eofMark = dbf::kEndOfFile;
    // Records start at headerLength, so with none left the end mark goes there: a header of 296
    // bytes gives a mark at offset 296 and a file of 297 bytes.
    if (auto status = impl_->dbf.writeAt(impl_->header.headerLength, &eofMark, 1); !status)
        return status;
    if (auto status = impl_->dbf.truncate(impl_->header.headerLength + 1u); !status)
        return status;
    if (auto status = writeHeaderCount(); !status)
        return status;
    if (impl_->memo)
        if (auto status = impl_->memo->zap(); !status)
            return status;
    // Runs after the count is zero, so the orders are rebuilt from no records.
    if (auto status = rebuildIndexes(); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    return goTop();
}

rt::Status Table::dropStructuralIndex()
{
    if (impl_->shared)
        return requireExclusive("Das Entfernen des Index");
    // A table damaged only by its missing index may let go of it.
    if (!impl_->structuralMissing)
        if (auto status = requireWritable(); !status)
            return status;
    if (auto status = flush(); !status)
        return status;
    const auto structural = std::find_if(impl_->indexes.begin(), impl_->indexes.end(),
                                         [](const auto& index) { return index->structural; });
    if (structural != impl_->indexes.end()) {
        const OpenIndex* dropped = structural->get();
        impl_->cursor.reset();
        impl_->cursorValid = false;
        impl_->order = 0;
        // Orders point at their index, so they go before the index is erased; otherwise they would
        // dangle.
        std::erase_if(impl_->orders, [&](const auto& order) { return order->index == dropped; });
        impl_->indexes.erase(structural);
    }
    // Looks on disk whether or not the index was open, so an unopened companion file is removed
    // too.
    if (const auto file = rt::findExisting(companionPath(impl_->dbf.path(), "cdx"))) {
        if (auto status = rt::removeFile(*file); !status)
            return status;
        trustIndex(*file);  // what a check found in it went with it
    }
    return markStructuralIndex(impl_->dbf, impl_->header, false);
}

}  // namespace velm::xbase
