#pragma once
// LOADVASTAMM: the event dialog service. Opens the master-data dialog on an existing event
// (holding its record lock while the dialog is open) or on a new event number, and gives
// back the record number of the event the dialog stored, 0 when it stored nothing.

#include "events/event_host.h"

#include <cstdint>
#include <string_view>

class QWidget;

namespace velm::events {

std::uint32_t LOADVASTAMM(EventHost& host, std::uint32_t record, bool isNew, QWidget* owner,
                          std::string_view newNumber);

}  // namespace velm::events
