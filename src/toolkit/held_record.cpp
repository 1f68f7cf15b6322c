/*
 * Joins the meaning, the server's reason and the way on into one refusal, each on its own line,
 * and shows it in a stop box.
 */
#include "toolkit/held_record.h"

#include "toolkit/message_boxes.h"

#include <string>

namespace velm::toolkit {

rt::Error recordHeldRefusal(const dbs::DbServer& server, std::string_view text, std::string_view wayOn)
{
    return recordHeldRefusal(server.failure(), text, wayOn);
}

rt::Error recordHeldRefusal(const rt::Error& reason, std::string_view text, std::string_view wayOn)
{
    // Working on a copy keeps the rest of the reason; the message alone is replaced.
    rt::Error refusal = reason;
    std::string message(text);
    // An empty reason adds no line, and an empty `text` no leading break.
    if (!refusal.message.empty())
        message += (message.empty() ? "" : "\r\n") + refusal.message;
    if (!wayOn.empty())
        message += "\r\n" + std::string(wayOn);
    refusal.message = std::move(message);
    return refusal;
}

void RECORDHELD(const dbs::DbServer& server, std::string_view text, std::string_view wayOn)
{
    STOPBOX(recordHeldRefusal(server, text, wayOn));
}

}  // namespace velm::toolkit
