// The rounds and jump-offs of a show-jumping starter in the result document.

#include "exchange/result_export.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"
#include "tournament/results/starter_fields.h"

namespace velm::exchange {

using tournament::results::startsWithDigit;

// Returns the tail of a Result element, from the blank before Status to the closing "/>", so the
// caller must have opened the element and must not close it again. Empty means there is no status
// to write.
std::string GENXML::AUSSTATUS() const
{
    dbs::DbServer& starters = tables_.starters;
    std::string status = eliminationStatus(trimmed(starters, "AUSGRUND"));
    // Without an elimination status, a starter who has the ready mark counts as withdrawn.
    if (status.empty() && rt::Left(field(starters, "SBEREIT"), 1) == std::string(1, kReadyMark))
        status = "WD";
    return status.empty() ? std::string() : " Status=" + xmlValue(status) + "/>";
}

// The jump-off counterpart of AUSSTATUS, read from STECHEN and with the same closing tail, but
// without the fallback to "WD".
std::string GENXML::AUSSTECHEN() const
{
    const std::string status = eliminationStatus(trimmed(tables_.starters, "STECHEN"));
    return status.empty() ? std::string() : " Status=" + xmlValue(status) + "/>";
}

void GENXML::RESULTJMP()
{
    dbs::DbServer& starters = tables_.starters;
    struct Ride {
        const char* time;
        const char* faults;
        const char* timeFaults;
    };
    // Entries 0 and 1 are the rounds, 2 to 4 the jump-offs, which is why jump-off 1 reads
    // rides[2].
    static const Ride rides[5] = {{"ZEIT1", "FEHLER", "ZEITFEHL1"},
                                  {"ZEIT2", "FEHLER2", "ZEITFEHL2"},
                                  {"ZEIT3", "FEHLER3", "ZEITFEHL3"},
                                  {"ZEIT4", "FEHLER4", "ZEITFEHL4"},
                                  {"ZEIT5", "FEHLER5", "ZEITFEHL5"}};
    auto faultsText = [&](const Ride& ride) {
        const rt::Decimal sum =
            figure(field(starters, ride.faults)) + figure(field(starters, ride.timeFaults));
        // A zero sum is written as a bare "0", whatever decimals the fields carry.
        return sum.isZero() ? std::string("0") : sum.toString();
    };
    auto timeText = [&](const Ride& ride) { return figure(field(starters, ride.time)).toString(); };

    bool wroteRound = false;
    for (int round = 0; round < 2; ++round) {
        const Ride& ride = rides[round];
        const std::string number = std::to_string(round + 1);
        // A time starting with a digit means the round was ridden, even "0.00". Without one, an
        // elimination reason writes the closing line and ends the method, jump-offs included; with
        // neither, the round is passed over and the loop goes on.
        if (startsWithDigit(field(starters, ride.time))) {
            ROUNDJMP(false, number, faultsText(ride), timeText(ride));
            wroteRound = true;
        } else if (textNumber(field(starters, "AUSGRUND")) > 0) {
            ROUNDJMPOUT(false, number);
            return;
        }
    }
    if (!jumpOffs())
        return;
    for (int jumpOff = 1; jumpOff <= 3; ++jumpOff) {
        const Ride& ride = rides[jumpOff + 1];
        // In a two-phase competition the first jump-off is the second phase: ROUNDJMP names it
        // "Round", so it takes number 2.
        const std::string number = (jumpOff == 1 && twoPhase()) ? "2" : std::to_string(jumpOff);
        if (startsWithDigit(field(starters, ride.time))) {
            ROUNDJMP(true, number, faultsText(ride), timeText(ride));
        } else if (textNumber(field(starters, "STECHEN")) > 0 && wroteRound) {
            ROUNDJMPOUT(true, number);
            return;
        }
    }
}

void GENXML::ROUNDJMP(bool jumpOff, const std::string& number, std::string faults, std::string time)
{
    const std::string element = jumpOff && !twoPhase() ? "JumpOff" : "Round";
    const int kind = specialKind();

    add("<" + element + " Number=" + xmlValue(number) + ">");
    // For kind 5 the faults are added to the time and no faults are shown: 62.5 with 4 faults
    // gives a time of 66.5.
    if (kind == 5) {
        time = (figure(time) + figure(faults)).toString();
        add("<Result Points=\"0\" Time=" + xmlValue(time) + "/>");
    } else {
        const rt::Decimal f = figure(faults);
        // Whole faults lose their decimals, "4.00" becoming "4", while 4.25 stays as it is.
        if (isWhole(f))
            faults = f.rescaled(0).toString();
        std::string line = "<Result TotalFaults=" + xmlValue(faults);
        if (textNumber(time) > 0)
            line += " Time=" + xmlValue(time);
        add(line + "/>");
    }
    add("</" + element + ">");
}

// The element name must follow the same rule as in ROUNDJMP, so that ridden and unridden rounds of
// a starter match.
void GENXML::ROUNDJMPOUT(bool jumpOff, const std::string& number)
{
    const std::string element = jumpOff && !twoPhase() ? "JumpOff" : "Round";
    std::string status = jumpOff ? AUSSTECHEN() : AUSSTATUS();
    if (status.empty())
        status = " Status=\"EL\"/>";  // an unknown elimination code still ends the starter
    add("<" + element + " Number=" + xmlValue(number) + ">");
    add("<Result " + status);
    add("</" + element + ">");
}

// Writes a first round that holds only a status, for a starter without a first-round time; with a
// time or without a status it writes nothing.
void GENXML::AUSROUND()
{
    const std::string status = AUSSTATUS();
    if (textNumber(field(tables_.starters, "ZEIT1")) != 0 || status.empty())
        return;
    add("<Round Number=\"1\">");
    add("<Result" + status);
    add("</Round>");
}

}  // namespace velm::exchange
