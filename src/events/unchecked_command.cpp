/*
 * Builds the German message texts for commands whose follow-up check of the tables could not run.
 * Each public function puts together what was done, the caller's reason and the next step, with
 * two helpers supplying the shared wording. Nothing is displayed or stored here; the caller gets a
 * finished string.
 */
#include "events/unchecked_command.h"

namespace velm::events {
namespace {

// The literal is split after \xFC because a hex escape takes in every hex digit that follows, and
// the "f" of the next letters would count as one.
constexpr std::string_view kNotChecked = ", aber Velm hat die Tabellen danach nicht gepr\xFC"
                                         "ft:\n";
// Has no closing punctuation, since the callers go on with a full stop, a colon or a further
// clause.
constexpr std::string_view kRightsWay = "Lassen Sie sich von Ihrem Systembetreuer Schreibrechte f\xFCr den Ordner "
                                        "geben und starten Sie Velm dann neu";

// `done` must be a main clause without a full stop, because ", aber Velm hat" is attached straight
// to it; `next` brings its own final punctuation.
std::string notChecked(std::string_view done, std::string_view reason, std::string_view next)
{
    return std::string(done) + std::string(kNotChecked) + std::string(reason) + "\n" + std::string(next);
}

// After a command that did not do what it was for (its own box has said why).
std::string onlyNotChecked(std::string_view reason)
{
    return "Velm hat die Tabellen danach nicht gepr\xFC"
           "ft:\n" +
           std::string(reason) + "\n" + std::string(kRightsWay) + ".";
}

}  // namespace

std::string activationUncheckedText(std::string_view number, std::string_view stays, std::string_view reason)
{
    return notChecked("Die Veranstaltung " + std::string(number) + " ist jetzt im Datenordner aktiv", reason,
                      "Velm arbeitet deshalb weiter mit der Veranstaltung " + std::string(stays) +
                          ", bis eine Pr\xFC"
                          "fung gelaufen ist. " +
                          std::string(kRightsWay) + ": die Pr\xFC"
                                                    "fung beim Start nimmt die neue Veranstaltung.");
}

std::string activationNotBegunText(std::string_view number, std::string_view stays, std::string_view reason)
{
    // An empty `stays` gets its own wording, as there is no number to put after "mit der
    // Veranstaltung".
    const std::string station =
        stays.empty() ? std::string("Velm arbeitet weiter ohne Veranstaltung")
                      : "Velm arbeitet weiter mit der Veranstaltung " + std::string(stays);
    // The text promises that nothing was changed, so it fits only before the first write.
    return "Die Veranstaltung " + std::string(number) +
           " wurde nicht aktiviert: Velm k\xF6nnte die Tabellen danach nicht pr\xFC"
           "fen:\n" +
           std::string(reason) + "\n" + station + "; es wurde nichts ge\xE4ndert. " + std::string(kRightsWay) +
           ", und w\xE4hlen Sie die Veranstaltung dann erneut mit \"Auswahl\".";
}

std::string restoreUncheckedText(bool restored, std::string_view reason)
{
    // Without a restored event, the advice to activate it later would mislead, so only the missing
    // check is reported.
    if (!restored)
        return onlyNotChecked(reason);
    return notChecked("Die Datensicherung ist eingelesen", reason,
                      "Aktivieren Sie die eingelesene Veranstaltung erst nach einer Pr\xFC"
                      "fung: " +
                          std::string(kRightsWay) +
                          ", und w\xE4hlen Sie sie dann unter \"Veranstaltung\" mit \"Auswahl\".");
}

std::string reorganisationUncheckedText(bool reorganised, std::string_view reason)
{
    // A reorganisation that did not succeed must not be announced as done; the short text leaves
    // that claim out.
    if (!reorganised)
        return onlyNotChecked(reason);
    // The user is told that the work counts as finished only after the check, so the rights and
    // the restart are still needed.
    return notChecked("Die Tabellen sind reorganisiert", reason,
                      "Die Reorganisation ist erst mit dieser Pr\xFC"
                      "fung abgeschlossen. " +
                          std::string(kRightsWay) + ".");
}

}  // namespace velm::events
