#include "tournament/fee_messages.h"

#include "platform/dbserver/dbserver.h"
#include "platform/gui/control_focus.h"
#include "platform/gui/resource_dialog.h"
#include "toolkit/message_boxes.h"
#include "tournament/fees/payment_anchor.h"

#include <QLineEdit>

namespace velm::tournament {

void showRefusal(const fees::Refusal& refusal)
{
    if (refusal.box == fees::BoxKind::Info && refusal.number != 0)
        toolkit::SHOWINFOTEXT(refusal.text, refusal.caption, refusal.number);
    else if (refusal.box == fees::BoxKind::Info)
        toolkit::INFOBOX(refusal.text, refusal.caption);
    else
        toolkit::STOPBOXNR(refusal.text, refusal.caption, refusal.number);
}

void showRefusal(const fees::Refusal& refusal, const gui::ResourceDialog& dialog)
{
    showRefusal(refusal);
    if (refusal.field.empty())
        return;
    QWidget* field = dialog.control(refusal.field);
    gui::focusControl(field);
    // The refused entry is selected, so that the correction typed next replaces it ("0"
    // refused, then "12" gives 12, not "012").
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
}

void showFailure(const rt::Status& failure, const rt::HeldTexts& held)
{
    if (failure.ok())
        return;
    // The texts the failure quotes itself (a refused letter) keep their letters too.
    rt::HeldTexts shown = held;
    const rt::HeldTexts& quoted = rt::heldTexts(failure.failure());
    shown.insert(shown.end(), quoted.begin(), quoted.end());
    // A payment held elsewhere: the busy message, then which payment it is and how to go on.
    if (fees::namesHeldPayment(failure.failure()))
        toolkit::DATENSATZBELEGT(failure.error(), shown);
    else if (failure.is(rt::ErrorKind::Locked))
        toolkit::DATENSATZBELEGT(failure.error(), shown);
    else
        toolkit::STOPBOX(failure.error(), std::nullopt, shown);
}

void refuseHeldRecord(const dbs::DbServer& server, std::string_view consequence, std::string_view goneText)
{
    if (server.statusKind() != rt::ErrorKind::Locked) {
        toolkit::LOCKREFUSED(server, goneText);
        return;
    }
    const rt::Error refused = server.failure();
    toolkit::DATENSATZBELEGT(refused.message + "\r\n" + std::string(consequence), rt::heldTexts(refused));
}

}  // namespace velm::tournament
