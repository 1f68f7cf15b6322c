#include "toolkit/record_writes.h"

#include "toolkit/message_boxes.h"

namespace velm::toolkit {

bool deleteLockedRecord(dbs::DbServer& server)
{
    if (server.DELETE() && server.UNLOCK())
        return true;
    const rt::Error failure = server.failure();
    (void)server.UNLOCK();  // frees the lock; the refused write is what the user is shown
    STOPBOXFAILURE(failure);
    return false;
}

}  // namespace velm::toolkit
