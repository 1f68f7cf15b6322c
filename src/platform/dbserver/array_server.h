#pragma once
// A server over rows held in memory, for lists and grids that show computed data (a
// chooser's rows, a result list). Same positioning and field access as a table server;
// DELETE removes the row at once.

#include "platform/dbserver/data_server.h"

#include <vector>

namespace velm::dbs {

class ArrayServer : public DataServer {
public:
    explicit ArrayServer(std::vector<FieldInfo> columns);
    ArrayServer(std::vector<FieldInfo> columns, std::vector<std::vector<FieldValue>> rows);
    ~ArrayServer() override;

    // Replaces all rows and goes to the top.
    void setRows(std::vector<std::vector<FieldValue>> rows);
    const std::vector<std::vector<FieldValue>>& rows() const { return rows_; }

    bool GOTOP() override;
    bool GOBOTTOM() override;
    bool GOTO(std::uint32_t recordNumber) override;
    bool SKIP(long count = 1) override;
    bool eof() const override;
    bool bof() const override;
    std::uint32_t RECNO() const override;
    std::uint32_t LASTREC() const override;

    int FCOUNT() const override;
    FieldInfo fieldInfo(int position) const override;
    FieldValue FIELDGET(int position) const override;
    using DataServer::FIELDGET;
    [[nodiscard]] bool FIELDPUT(int position, const FieldValue& value) override;
    using DataServer::FIELDPUT;

    // Appends a row of blank values and makes it current.
    [[nodiscard]] bool APPEND(bool releaseLocks = true) override;
    // Removes the current row; the row after it becomes current.
    [[nodiscard]] bool DELETE() override;

private:
    FieldValue blank(int position) const;
    bool validPosition(int position) const;

    std::vector<FieldInfo> columns_;
    std::vector<std::vector<FieldValue>> rows_;
    std::size_t current_ = 0;  // 0-based; == rows_.size() at end of file
    bool bof_ = false;
};

}  // namespace velm::dbs
