#include "data/copy_fields.h"

namespace velm::data {

bool COPYFIELDS(const dbs::DataServer& source, dbs::DataServer& target)
{
    bool allWritten = true;
    for (int field = 1; field <= source.FCOUNT(); ++field) {
        const int targetField = target.FIELDPOS(source.FIELDNAME(field));
        if (targetField > 0 && !target.FIELDPUT(targetField, source.FIELDGET(field)))
            allWritten = false;
    }
    return allWritten;
}

}  // namespace velm::data
