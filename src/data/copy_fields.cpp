#include "data/copy_fields.h"

namespace velm::data {

bool COPYFIELDS(const dbs::DataServer& source, dbs::DataServer& target)
{
    // The first refusal ends the copy, so that the target's failure still gives its reason
    // (a later write that succeeds would leave none) and nothing after it is written.
    for (int field = 1; field <= source.FCOUNT(); ++field) {
        const int targetField = target.FIELDPOS(source.FIELDNAME(field));
        if (targetField > 0 && !target.FIELDPUT(targetField, source.FIELDGET(field)))
            return false;
    }
    return true;
}

}  // namespace velm::data
