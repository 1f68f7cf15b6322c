#include "tournament/chosen_records.h"

#include "platform/dbserver/dbserver.h"
#include "toolkit/message_boxes.h"

namespace velm::tournament {

dbs::RecordKey riderKey()
{
    return dbs::fieldsKey({"RPNR", "NAME"});
}

dbs::RecordKey feeTypeKey()
{
    return dbs::fieldsKey({"GEBIDENT", "GEBSCHL"});
}

std::string riderGoneText()
{
    return std::string(kChosenRiderGoneText) + "\r\nW\xE4hlen Sie den Reiter neu.";
}

bool findChosenRider(dbs::DbServer& riders, const dbs::ListedRecord& chosen)
{
    if (!riders.isOpen()) {
        toolkit::STOPBOXSERVER(riders);
        return false;
    }
    if (dbs::findListed(riders, chosen, riderKey()) > 0)
        return true;
    toolkit::STOPBOX(kChosenRiderGoneText);
    return false;
}

}  // namespace velm::tournament
