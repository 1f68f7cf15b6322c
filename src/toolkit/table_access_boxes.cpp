/*
 * Turns the access state of a table, or a deleted active event, into a message box and a yes or no
 * for the caller. The results have opposite senses: true from an announce function means go on,
 * true from a refuse function means stop.
 */
#include "toolkit/table_access_boxes.h"

#include "toolkit/message_boxes.h"

namespace velm::toolkit {

bool announceTableAccess(const data::TableAccess& access, std::string_view whenUnreadable)
{
    switch (access.level) {
    case data::TableAccess::Level::Writable: return true;
    case data::TableAccess::Level::ReadOnly: INFOBOX(data::tableReadOnlyText(access.reason)); return true;
    case data::TableAccess::Level::Unreadable:
        STOPBOX(data::tableUnreadableText(access.reason, whenUnreadable));
        return false;
    }
    // Reached only by a level outside the three cases; it counts as not readable, without a box.
    return false;
}

bool announceTableAccessOnce(const data::DataHost& host, std::string_view window, const data::TableAccess& access,
                             std::string_view whenUnreadable)
{
    // firstNotice is asked only for a read-only table. The key joins window and reason, so the
    // same window speaks again when the reason differs.
    if (access.level == data::TableAccess::Level::ReadOnly &&
        !host.firstNotice(std::string(window) + "\n" + access.reason))
        return true;
    return announceTableAccess(access, whenUnreadable);
}

bool refuseTableWrite(const data::TableAccess& access)
{
    if (access.writable())
        return false;
    STOPBOX(data::tableWriteRefusedText(access));
    return true;
}

bool refuseTableRead(const data::TableAccess& access)
{
    // A read-only table passes, since reading it still works.
    if (access.level != data::TableAccess::Level::Unreadable)
        return false;
    STOPBOX(data::tableUnreadableText(access.reason, data::kCommandRefusedText));
    return true;
}

bool refuseGoneActiveEvent(const data::DataHost& host)
{
    const auto gone = host.activeEventRefusal();
    if (!gone)
        return false;
    STOPBOX(gone->message);
    return true;
}

}  // namespace velm::toolkit
