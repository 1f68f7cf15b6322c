#pragma once
// The event report ("ABZIMPORT") as data: what the writer composes into lines and the
// reader parses back. Every element is a list of attribute values in the fixed order of
// its attribute table below; values are as they appear in the file (after the report's own
// value rules, before XML escaping): UTF-8 in the report the writer collects, each read from
// its table in the table's own code page so that the file carries the letters the tables
// hold; Windows-1252 text in what the reader parses, which the import stores.
//
// The same vocabulary carries the regional federation's event file; the few things only
// such a file holds (a judge's "Lk", the course leader's licence text, a root tag without
// attributes) have fields of their own that the writer leaves empty. The contact person,
// course leader, venue, invoice address and bank account are read inside the event or beside
// it, the first of each.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velm::exchange {

using AttributeNames = std::span<const char* const>;
using AttributeValues = std::vector<std::string>;

// Attribute tables, in the order the file writes them.
inline constexpr const char* kEventAttributes[] = {"number", "name",     "clubname", "clubid",
                                                   "lv",     "datefrom", "dateto",   "time"};
inline constexpr const char* kPersonAttributes[] = {"id",          "firstname",     "lastname", "sex",
                                                    "aristotitle", "academictitle", "email",    "fax",
                                                    "telefon1",    "telefon2",      "telefon3", "web"};
inline constexpr const char* kAddressAttributes[] = {"street", "zip", "town", "countryshort", "salutation"};
inline constexpr const char* kAccountAttributes[] = {"kto", "blz", "bank", "owner", "bic", "iban"};
inline constexpr const char* kBadgeCountAttributes[] = {"id", "count"};
inline constexpr const char* kParticipationAttributes[] = {"abzid", "passed", "officialid", "date"};
inline constexpr const char* kResultAttributes[] = {"id", "v"};
inline constexpr const char* kRiderAttributes[] = {"pid",     "firstname",   "lastname",      "birthname",
                                                   "sex",     "aristotitle", "academictitle", "dateofbirth",
                                                   "telefon", "mobil",       "email"};

// Position of an attribute in its table; the table's size when it has none.
std::size_t attributeIndex(AttributeNames names, std::string_view name);
// The value of a named attribute ("" when the element lacks it).
const std::string& valueOf(const AttributeValues& values, AttributeNames names, std::string_view name);

// A judge (Ref), the contact person (AP) or the course leader (LL): person and address.
struct ReportPerson {
    AttributeValues person;   // kPersonAttributes
    AttributeValues address;  // kAddressAttributes
    std::string lk;           // a judge's "Lk" in an event file
    // The course leader's text in which an event file marks the licence class: what follows
    // "<Lizenz>" in the element, else the element's text from its eighth character on.
    std::string licence;
    bool operator==(const ReportPerson&) const = default;
};

struct ReportParticipation {
    AttributeValues head;                  // kParticipationAttributes
    std::vector<AttributeValues> results;  // kResultAttributes, one per grade position
    AttributeValues rider;                 // kRiderAttributes
    AttributeValues address;               // kAddressAttributes
    bool operator==(const ReportParticipation&) const = default;
};

struct EventReport {
    AttributeValues event;  // kEventAttributes
    std::vector<ReportPerson> judges;
    std::vector<AttributeValues> badgeCounts;  // kBadgeCountAttributes
    ReportPerson contact;
    ReportPerson courseLeader;
    AttributeValues venue;    // kAddressAttributes
    AttributeValues invoice;  // kAddressAttributes
    AttributeValues account;  // kAccountAttributes
    std::vector<ReportParticipation> participations;
    // The root start tag carries attributes (the writer's own files do).
    bool rootHasAttributes = false;
    bool operator==(const EventReport&) const = default;
};

// The namespace the writer declares on its root tag.
inline constexpr std::string_view kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";

}  // namespace velm::exchange
