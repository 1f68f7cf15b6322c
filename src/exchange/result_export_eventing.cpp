// The eventing lines of a starter in the result document: the three tests and the total of
// a starter with a result (RESULTEV), the tests and the status of an eliminated, retired or
// withdrawn starter (AUSEV), and the cross-country obstacle penalties both read
// (GETOBSTACLEPEN of VIRESULT).

#include "exchange/result_export.h"
#include "exchange/result_export_state.h"
#include "exchange/result_export_text.h"
#include "platform/runtime/strings.h"

namespace velm::exchange {
namespace {

// A penalty rounded to one decimal (halves away from zero) and written with it: 45 as
// "45.0", 32.26 as "32.3".
std::string oneDecimal(const rt::Decimal& value)
{
    return value.rescaled(1).toString();
}

// The phase code of a cross-country elimination reason, empty for a reason without one.
std::string eliminationPhase(double reason)
{
    // Reasons 8 and 9 fall between the two ranges and give no code, as do 1, 2 and 18 upwards; 12
    // gives "XC-FH", 5 gives "XC-FR". AUSEV handles 1 and 2 itself from the starter's own reason.
    if (reason >= 10 && reason <= 17)
        return "XC-FH";
    if (reason >= 4 && reason <= 7)
        return "XC-FR";
    if (reason == 3)
        return "XC-R";
    return {};
}

}  // namespace

// Walks the fault records of one starter, whose key both callers build as PRNR, ABTLG and KOPFNR
// in that order. Records with "AUS" in place of a figure set LAUSQ and perhaps CAUSGRUND, the
// others add to the sum. Without a fault table the result keeps its start values.
GENXML::ObstaclePenalties GENXML::GETOBSTACLEPEN(const std::string& key) const
{
    ObstaclePenalties result;
    dbs::DbServer* faults = tables_.obstacleFaults;
    if (!faults)
        return result;
    // The same key as top and bottom narrows the loop below to this starter's records.
    faults->ORDERSCOPE(dbs::ScopeSide::Top, dbs::FieldValue(key));
    faults->ORDERSCOPE(dbs::ScopeSide::Bottom, dbs::FieldValue(key));
    bool found = false;
    for (faults->GOTOP(); !faults->eof(); faults->SKIP()) {
        if (field(*faults, "HIART") != "QS")
            continue;
        const std::string penalty = trimmed(*faults, "HIFEHLER");
        if (penalty == "AUS") {
            // The first elimination with a phase code gives it; every one counts.
            if (!found) {
                // An elimination without a phase code leaves the search open: with reasons 8, 12
                // and 3 in table order, 8 gives nothing, 12 gives "XC-FH" and 3 is no longer
                // looked at.
                result.CAUSGRUND = eliminationPhase(textNumber(field(*faults, "AUSGRUND")));
                found = !result.CAUSGRUND.empty();
            }
            result.LAUSQ = true;
            continue;
        }
        // Signed decimals: a negative stored penalty lowers the sum.
        result.NCROSSOBSTACLEPEN += figure(penalty);
    }
    // The table is shared, so the scope must go before anyone else reads it; GOTOP then leaves it
    // on a record of the full table.
    faults->clearScope();
    faults->GOTOP();
    return result;
}

void GENXML::RESULTEV()
{
    dbs::DbServer& starters = tables_.starters;
    const ObstaclePenalties obstacles =
        GETOBSTACLEPEN(field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG") + field(starters, "KOPFNR"));
    const rt::Decimal dressage = figure(field(starters, "ERGSPEZ"));
    const bool ready = rt::Left(field(starters, "SBEREIT"), 1) == std::string(1, kReadyMark);
    // A finished starter needs the ready mark and a dressage score or jumping time above zero.
    // Everyone else goes to AUSEV, which writes nothing without the out mark, so a starter with
    // neither mark gets no lines at all.
    if (!((dressage + figure(field(starters, "ZEIT1"))).sign() > 0) || !ready) {
        AUSEV();
        return;
    }
    const rt::Decimal jumping = figure(field(starters, "FEHLER"));
    const rt::Decimal jumpingTime = figure(field(starters, "ZEITFEHL1"));
    const rt::Decimal crossCountryTime = figure(field(starters, "ZEITFQS"));
    // Added from the unrounded parts and rounded only when written, so the total can differ from
    // the sum of the figures shown: 30.04 and 0.04 appear as 30.0 and 0.0, but their total 30.08
    // as 30.1.
    const rt::Decimal total =
        dressage + obstacles.NCROSSOBSTACLEPEN + crossCountryTime + jumping + jumpingTime;
    add("<Tests>");
    add("<DressageTest>");
    add("<Result Penalty=" + xmlValue(oneDecimal(dressage)) + "/>");
    add("</DressageTest>");
    add("<CrossCountryTest>");
    // Obstacle penalties go out without a sign and with the decimals they have; only the time
    // penalties are forced to one decimal.
    add("<Result ObstaclePenalty=" + xmlValue(obstacles.NCROSSOBSTACLEPEN.abs().toString()) +
        " TimePenalty=" + xmlValue(oneDecimal(crossCountryTime)) + "/>");
    add("</CrossCountryTest>");
    add("<JumpingTest>");
    add("<Result ObstaclePenalty=" + xmlValue(jumping.abs().toString()) +
        " TimePenalty=" + xmlValue(oneDecimal(jumpingTime)) + "/>");
    add("</JumpingTest>");
    add("</Tests>");
    add("<Result>");
    add("<Total Penalty=" + xmlValue(oneDecimal(total)) + "/>");
    // In a division the starter's place in it, as the other disciplines send theirs.
    const char* const place = s_->NABTLEIST > 0 ? "TLPLATZ" : "PLATZ";
    add("<Position Status=\"R\" Rank=" + xmlValue(wholeText(textNumber(field(starters, place)))) + "/>");
    add("</Result>");
}

// Writes the tests as far as they were ridden, then a position with status and complement in place
// of the total and rank RESULTEV gives.
void GENXML::AUSEV()
{
    State& s = *s_;
    dbs::DbServer& starters = tables_.starters;
    const ObstaclePenalties obstacles =
        GETOBSTACLEPEN(field(tables_.pr, "PRNR") + field(tables_.pr, "ABTLG") + field(starters, "KOPFNR"));
    if (rt::Left(field(starters, "SBEREIT"), 1) != std::string(1, kOutMark))
        return;
    const int reason = static_cast<int>(textNumber(field(starters, "AUSNUM")));
    std::string complement, code;
    // The first row for the reason wins. Its status text is cut to four characters to match the
    // prefixes below, so "EL: " includes its blank.
    for (const StatusComplement& row : s.request.statusComplements)
        if (row.reason == reason) {
            complement = row.complement;
            code = rt::Left(row.status, 4);
            break;
        }
    // The prefix "WDR:" becomes "WD" in the document. Without a known prefix, or without a row for
    // the reason, the starter's own STEXT decides: "WD:" at its start gives "WD", anything else
    // "EL".
    std::string status;
    if (code == "EL: ")
        status = "EL";
    else if (code == "RET:")
        status = "RET";
    else if (code == "WDR:")
        status = "WD";
    else
        status = rt::Left(field(starters, "STEXT"), 3) == "WD:" ? "WD" : "EL";

    add("<Tests>");
    add("<DressageTest>");
    add("<Result Penalty=" + xmlValue(oneDecimal(figure(field(starters, "ERGSPEZ")))) + "/>");
    add("</DressageTest>");
    // The complement shows whether the starter went out before cross-country: in jumping when that
    // came first, otherwise in dressage. The "SJ" search minds upper and lower case, the dressage
    // search does not.
    const bool skipped = s.LSJBEFOREXC ? complement.find("SJ") != std::string::npos
                                       : rt::Upper(complement).find("DRESSAGE") != std::string::npos;
    const bool crossCountryRidden = textNumber(field(starters, "ZEITQS")) > 0;
    // A withdrawn starter without a cross-country time gets no cross-country block. An eliminated
    // or retired one still does, but without TimePenalty.
    if (!skipped && !(status == "WD" && !crossCountryRidden)) {
        add("<CrossCountryTest>");
        std::string line =
            "<Result ObstaclePenalty=" + xmlValue(obstacles.NCROSSOBSTACLEPEN.abs().toString());
        if (crossCountryRidden)
            line += " TimePenalty=" + xmlValue(oneDecimal(figure(field(starters, "ZEITFQS"))));
        add(line + "/>");
        add("</CrossCountryTest>");
        // A complement from the request is kept. Only an empty one is filled, and only when the
        // cross-country block is written; reasons 1 and 2 go before the phase code from the fault
        // records.
        if (complement.empty()) {
            if (reason == 1)
                complement = "XC-DR";
            else if (reason == 2)
                complement = "XC-AH";
            else if (!obstacles.CAUSGRUND.empty())
                complement = obstacles.CAUSGRUND;
        }
    }
    add("<JumpingTest>");
    std::string line =
        "<Result ObstaclePenalty=" + xmlValue(figure(field(starters, "FEHLER")).abs().toString());
    if (textNumber(field(starters, "ZEIT1")) > 0)
        line += " TimePenalty=" + xmlValue(oneDecimal(figure(field(starters, "ZEITFEHL1"))));
    add(line + "/>");
    add("</JumpingTest>");
    add("</Tests>");
    add("<Result>");
    add("<Position Status=" + xmlValue(status) + " Complement=" + xmlValue(complement) + "/>");
    add("</Result>");
}

}  // namespace velm::exchange
