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
    impl_->filterExpression = std::make_unique<Expression>(std::move(compiled.value()));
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
    if (auto status = requireExclusive("Zap"); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    impl_->count = 0;
    impl_->readAhead.clear();
    const char eofMark = dbf::kEndOfFile;
    if (auto status = impl_->dbf.writeAt(impl_->header.headerLength, &eofMark, 1); !status)
        return status;
    if (auto status = impl_->dbf.truncate(impl_->header.headerLength + 1u); !status)
        return status;
    if (auto status = writeHeaderCount(); !status)
        return status;
    if (impl_->memo)
        if (auto status = impl_->memo->zap(); !status)
            return status;
    if (auto status = rebuildIndexes(); !status)
        return status;
    if (auto status = flush(); !status)
        return status;
    return goTop();
}

}  // namespace velm::xbase
