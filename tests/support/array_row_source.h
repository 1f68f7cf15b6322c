#pragma once
// A row source for tests: rows of text in memory behind the data grid's row interface.

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/row_source.h"

namespace velm::test {

// Rows of text held in memory, with the same pointer, lock and notice behaviour as a table,
// for the tests of grids and lists. Locks taken "elsewhere" stand for other users' record
// locks; counters show what the grid read and wrote.
class ArrayRowSource : public gui::RowSource {
public:
    ArrayRowSource(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows);

    int rowCount() const override;
    int currentRow() const override;
    bool goToRow(int row) override;
    std::string fieldValue(int row, std::string_view field) const override;
    bool lockRow(int row) override;
    void unlockRow(int row) override;
    bool writeField(int row, std::string_view field, std::string_view value) override;

    // Record-pointer moves of the server itself.
    bool GOTOP();
    bool GOBOTTOM();
    bool SKIP(int count = 1);

    // Another writer: changes a value without telling anybody (the notice comes separately).
    void setValueElsewhere(int row, std::string_view field, std::string_view value);
    void lockElsewhere(int row, bool locked);
    void appendRow(std::vector<std::string> values);
    // Orders the rows by a field (the current record stays current); false for no such field.
    bool sortBy(std::string_view field);
    void announceRowChanged(int row) { notify(gui::RowNotice::RowChanged, row); }

    bool isLocked(int row) const;
    int writes() const { return writes_; }
    int refusedWrites() const { return refused_; }
    int valueReads() const { return reads_; }

private:
    int fieldIndex(std::string_view field) const;

    std::vector<std::string> fields_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<int> ownLocks_;
    std::vector<int> otherLocks_;
    int current_ = -1;
    int writes_ = 0;
    int refused_ = 0;
    mutable int reads_ = 0;
};

}  // namespace velm::test
