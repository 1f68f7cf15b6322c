#pragma once
// A message the fee capture shows instead of doing something: its text, caption, message
// number and kind of box. The core decides; the windows show it.

#include <string>

namespace velm::tournament::fees {

enum class BoxKind { Stop, Info };

struct Refusal {
    int number = 0;  // the message number of STOPBOXNR; 0 for a box without one
    std::string text;
    std::string caption;
    BoxKind box = BoxKind::Stop;
    // The dialog's control the refusal is about, which gets the focus after the message;
    // empty when it names none.
    std::string field{};

    friend bool operator==(const Refusal&, const Refusal&) = default;
};

}  // namespace velm::tournament::fees
