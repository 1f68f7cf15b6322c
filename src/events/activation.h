#pragma once
// Activation of an event (SETVA): its record of "QMSTAMM.DBF" is copied into record 1 of
// "QMSTAMMLOC.DBF", and the start-up check loads it into the main window.

#include "events/event_host.h"
#include "platform/runtime/result.h"

#include <cstdint>

namespace velm::events {

// Makes the event at `record` of "QMSTAMM.DBF" the active event. The active record is
// written only under its lock: when another station holds it, the record-in-use box is
// shown and nothing changes (ErrorKind::Locked). The course leader's web address, WEB in
// the event table, is copied into LWEB of the active record, where the report file reads
// it. A record number that names no event changes nothing (ErrorKind::NotFound).
rt::Status SETVA(EventHost& host, std::uint32_t record);

}  // namespace velm::events
