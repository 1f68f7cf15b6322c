#pragma once
// Which page control shows which field of the event record, in the order in which a save
// writes them, and the keys of the event template in "Velm.ini" in the order in which
// they are written. Loading, saving and the template all work from these two tables.

#include <span>
#include <string_view>

namespace velm::events {

enum class FieldControl {
    Text,            // an edit: its text
    Date,            // a date picker: the date as "YYYY-MM-DD"
    FederationKey,   // ODCLVBNUM: the federation's key as shown
    FederationName,  // ODCLVBOX: the display text of the chosen federation
    Country,         // ODCOLAND, ODCRLAND: the value (KURZ) of the chosen country
    Sex,             // ODCSEX: "M" or "W"
    Trainer,         // the licence radio buttons: "A", "B", "C" or one blank
};

struct RecordField {
    int page;
    std::string_view control;
    std::string_view field;
    FieldControl kind;
};

struct TemplateKey {
    std::string_view section;
    std::string_view key;
    int page;
    std::string_view control;
    FieldControl kind;
};

// The 60 fields a save writes, in order.
std::span<const RecordField> recordFields();
// The 54 keys of the template, in the order "Daten als Vorlage merken" writes them.
std::span<const TemplateKey> templateKeys();

}  // namespace velm::events
