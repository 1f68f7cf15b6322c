#include "platform/dbserver/record_write.h"

namespace velm::dbs {

namespace {

rt::Error withCleanUpFailure(rt::Error failure, const DbServer& server)
{
    failure.message += "\n" + server.failure().message;
    return failure;
}

}  // namespace

RecordWrite& RecordWrite::putCopied(std::string_view field, const FieldValue& value, const TextSource& from,
                                    rt::CopiedFor purpose)
{
    if (!ok())
        return *this;
    const int position = server_.FIELDPOS(field);
    // A field the table lacks is refused as FIELDPUT refuses it, naming the field.
    return take(position == 0 ? server_.FIELDPUT(field, value)
                              : server_.putCopiedField(position, value, from, purpose));
}

rt::Error discardAfterFailure(DbServer& server, rt::Error failure)
{
    return server.discardPending() ? failure : withCleanUpFailure(std::move(failure), server);
}

rt::Error abandonRecord(DbServer& server, rt::Error failure, std::uint32_t lock, bool appended)
{
    bool cleared = server.discardPending();
    // An appended record that went with the discard leaves the server at the end.
    if (cleared && appended && !server.eof())
        cleared = server.DELETE() && server.COMMIT();
    // Writes nothing now: the change was thrown away, or the deletion mark committed.
    cleared = server.UNLOCK(lock) && cleared;
    return cleared ? failure : withCleanUpFailure(std::move(failure), server);
}

}  // namespace velm::dbs
