#include "tournament/fees/scratch_payments.h"

#include "data/tournament/fee_tables.h"
#include "platform/dbserver/dbserver.h"
#include "platform/dbserver/table_files.h"
#include "tournament/fees/server_steps.h"

namespace velm::tournament::fees {
namespace {

// The payments table's fields, stored in the code page `payments` is read by: every letter of
// its rows goes into the copy as its own byte (the "π" of a table of code page 437 too).
dbs::TableLayout scratchLayout(const std::filesystem::path& file, const dbs::DbServer& payments)
{
    dbs::TableLayout layout = data::tournament::paymentsLayout();
    layout.fileName = file.filename().string();
    layout.tags.clear();
    layout.codePage = dbs::tableCodePageOf(payments.codePage());
    return layout;
}

}  // namespace

rt::Result<std::unique_ptr<dbs::DbServer>> createScratchPayments(const std::filesystem::path& file,
                                                                 const dbs::DbServer& payments)
{
    if (auto created = dbs::recreateTable(file, scratchLayout(file, payments), dbs::NewTable::Scratch); !created)
        return rt::failAs(created.failure(),
                          "Die Datei " + file.string() + " kann nicht angelegt werden: " + created.error());
    auto copy = std::make_unique<dbs::DbServer>(dbs::OpenSpec{file, false, false});
    if (!copy->isOpen() || !copy->takeCodePageMark(payments.codePageMark()))
        return rt::fail(copy->statusKind(), copy->STATUS());
    return copy;
}

rt::Result<std::uint32_t> appendCopyOf(const dbs::DbServer& source, dbs::DbServer& target)
{
    if (!target.APPEND())
        return rt::fail(target.statusKind(), target.STATUS());
    // Each field goes in as a copy from the source table: another program's letter
    // Windows-1252 lacks keeps its byte where both tables' code pages hold it.
    for (int position = 1; position <= source.FCOUNT(); ++position) {
        const int field = target.FIELDPOS(source.fieldInfo(position).name);
        if (field != 0 &&
            !target.putCopiedField(field, source.FIELDGET(position), dbs::sourceOf(source)))
            return rt::fail(target.statusKind(), target.STATUS());
    }
    if (!target.COMMIT())
        return rt::fail(target.statusKind(), target.STATUS());
    return target.RECNO();
}

rt::Result<int> copyPayments(dbs::DbServer& payments, const std::filesystem::path& file,
                             const PaymentFilter& keep)
{
    auto copy = createScratchPayments(file, payments);
    if (!copy)
        return copy.failure();
    KeptPosition kept(payments);
    payments.clearScope();
    payments.SETORDER(0);
    int copied = 0;
    for (std::uint32_t record : visibleRecords(payments)) {
        payments.GOTO(record);
        if (keep && !keep(payments))
            continue;
        if (auto appended = appendCopyOf(payments, **copy); !appended)
            return appended.failure();
        ++copied;
    }
    return copied;
}

}  // namespace velm::tournament::fees
