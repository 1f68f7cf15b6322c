#pragma once
// How the fee capture's windows show what its core refused or reported: a refusal as its
// numbered stop box (or information box), a failed write as the busy message when a record
// was held elsewhere, else as a stop box with the error's text.

#include "platform/runtime/result.h"
#include "tournament/fees/refusal.h"

namespace velm::tournament {

void showRefusal(const fees::Refusal& refusal);
void showFailure(const rt::Status& failure);

}  // namespace velm::tournament
