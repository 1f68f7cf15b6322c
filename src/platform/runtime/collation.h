#pragma once
// The order in which lists show texts to their German readers, as Windows sorts the items
// of a sorted list box by the user's locale: without regard to case, an accented letter or
// umlaut with its base letter (Ä with A, Ö with O, Ü with U, é with e), ß as ss, Æ as ae and
// Œ as oe; signs and digits before letters. Texts that differ only in their accents put the
// plain letters first ("Muller" before "Müller"); texts that differ only in case are equal.
// Texts are Windows-1252.

#include <string_view>

namespace velm::rt {

// Negative when `left` comes before `right`, positive when after, 0 when they rank equal.
int collate(std::string_view left, std::string_view right);

}  // namespace velm::rt
