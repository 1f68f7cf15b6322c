// Filters and zap (pack: table_pack.cpp).

#include "platform/xbase/memo_file.h"
#include "platform/xbase/table.h"
#include "platform/xbase/table_internal.h"

namespace velm::xbase {

rt::Status Table::setFilter(std::string_view condition)
{
    auto compiled = compile(condition);
    if (!compiled)
        return compiled.failure();
    if (compiled->type() != ValueType::Logical)
        return rt::fail(rt::ErrorKind::Invalid,
                        "The filter \"" + std::string(condition) + "\" is not a logical expression");
    filterExpression_ = std::make_unique<Expression>(std::move(compiled.value()));
    filter_ = [this] {
        const Value value = filterExpression_->evaluate();
        return value.type == ValueType::Logical && value.logical;
    };
    return {};
}

void Table::setFilter(std::function<bool()> condition)
{
    filterExpression_.reset();
    filter_ = std::move(condition);
}

void Table::clearFilter()
{
    filter_ = nullptr;
    filterExpression_.reset();
}

rt::Status Table::zap()
{
    if (auto status = requireExclusive("Zap"); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    count_ = 0;
    readAhead_.clear();
    const char eofMark = dbf::kEndOfFile;
    if (auto status = dbf_.writeAt(header_.headerLength, &eofMark, 1); !status)
        return status;
    if (auto status = dbf_.truncate(header_.headerLength + 1u); !status)
        return status;
    if (auto status = writeHeaderCount(); !status)
        return status;
    if (memo_)
        if (auto status = memo_->zap(); !status)
            return status;
    if (auto status = rebuildIndexes(); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    return goTop();
}

}  // namespace velm::xbase
