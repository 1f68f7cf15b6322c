#pragma once
// How the fee capture's windows show what its core refused or reported: a refusal as its
// numbered stop box (or information box), a failed write as the busy message when a record
// was held elsewhere (below it the refusal's own text when it names the payment held and the
// way on), else as a stop box with the error's text. A refusal about one field of
// a dialog ends with the focus on that field.

#include "platform/runtime/held_text.h"
#include "platform/runtime/result.h"
#include "tournament/fees/refusal.h"

namespace velm::dbs {
class DbServer;
}

namespace velm::gui {
class ResourceDialog;
}

namespace velm::tournament {

void showRefusal(const fees::Refusal& refusal);
// The refusal, then the focus on the dialog's control it names, its entry selected (none
// named: where it was).
void showRefusal(const fees::Refusal& refusal, const gui::ResourceDialog& dialog);
// `held`: the texts the failure's message quotes from tables (rt::HeldText). A record held
// elsewhere: the busy message, below it which record (the table's refusal names it).
void showFailure(const rt::Status& failure, const rt::HeldTexts& held = {});

// A record a dialog opens for a change that `server` could not lock: held elsewhere, the busy
// message naming the record, then `consequence` (what the dialog does without the lock and
// the way on); deleted meanwhile, `goneText`; otherwise the server's reason.
void refuseHeldRecord(const dbs::DbServer& server, std::string_view consequence, std::string_view goneText = {});

}  // namespace velm::tournament
