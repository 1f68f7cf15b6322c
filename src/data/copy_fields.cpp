#include "data/copy_fields.h"

#include "platform/dbserver/dbserver.h"

namespace velm::data {

FieldMatch::FieldMatch(const dbs::DataServer& source, const dbs::DataServer& target)
{
    for (int field = 1; field <= source.FCOUNT(); ++field)
        if (const int targetField = target.FIELDPOS(source.FIELDNAME(field)); targetField > 0)
            fields_.emplace_back(field, targetField);
}

bool FieldMatch::copy(const dbs::DataServer& source, dbs::DataServer& target) const
{
    // Between two tables the copy keeps every letter the source holds, those its code page
    // has and Windows-1252 lacks included (another program's dotless i goes across byte for
    // byte), and a letter the target would hold as another one (another code page, or another
    // page its mark names) is refused naming the record, the field and the letter
    // (DbServer::putCopiedField).
    const auto* sourceTable = dynamic_cast<const dbs::DbServer*>(&source);
    auto* targetTable = dynamic_cast<dbs::DbServer*>(&target);
    // The first refusal ends the copy, so that the target's failure still gives its reason
    // (a later write that succeeds would leave none) and nothing after it is written.
    for (const auto& [field, targetField] : fields_) {
        const bool written =
            sourceTable && targetTable
                ? targetTable->putCopiedField(targetField, source.FIELDGET(field), dbs::sourceOf(*sourceTable))
                : target.FIELDPUT(targetField, source.FIELDGET(field));
        if (!written)
            return false;
    }
    return true;
}

bool COPYFIELDS(const dbs::DataServer& source, dbs::DataServer& target)
{
    return FieldMatch(source, target).copy(source, target);
}

}  // namespace velm::data
