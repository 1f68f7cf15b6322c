/*
 * Turns a filled EventReport into the lines of an XML file and joins them into its bytes.
 * composeReportLines fixes the nesting and order of the elements, and its helpers append to the
 * one vector it returns. Attribute values are escaped in tag, but "&" is left as it stands, so
 * values must have gone through reportValue before they are composed.
 */
#include "exchange/report_lines.h"

#include <string>

namespace velm::exchange {
namespace {

// The caller picks the ending: after ">" the element stays open and the caller must push its end
// tag, after "/>" it is complete.
std::string tag(std::string_view name, AttributeNames names, const AttributeValues& values,
                std::string_view close)
{
    std::string line = "<" + std::string(name);
    for (std::size_t i = 0; i < names.size(); ++i) {
        line += ' ';
        line += names[i];
        line += "=\"";
        // A value list shorter than its names still gives every attribute: names X and Y with the
        // single value a give X="a" Y="".
        line += escapeAttribute(i < values.size() ? values[i] : std::string());
        line += '"';
    }
    line += close;
    return line;
}

void addPerson(std::vector<std::string>& lines, std::string_view name, const ReportPerson& person,
               std::string_view addressClose)
{
    lines.push_back(tag(name, kPersonAttributes, person.person, ">"));
    lines.push_back(tag("A", kAddressAttributes, person.address, addressClose));
    lines.push_back("</" + std::string(name) + ">");
}

// The RESULTS pair is written even without results, and RIDER stays open around its address line.
void addParticipation(std::vector<std::string>& lines, const ReportParticipation& participation)
{
    lines.push_back(tag("PARTICIPATION", kParticipationAttributes, participation.head, ">"));
    lines.push_back("<RESULTS>");
    for (const AttributeValues& result : participation.results)
        lines.push_back(tag("N", kResultAttributes, result, "/>"));
    lines.push_back("</RESULTS>");
    lines.push_back(tag("RIDER", kRiderAttributes, participation.rider, ">"));
    lines.push_back(tag("A", kAddressAttributes, participation.address, "/> "));
    lines.push_back("</RIDER>");
    lines.push_back("</PARTICIPATION>");
}

}  // namespace

// Each replacement is byte for byte, so the length stays. The cast keeps UTF-8 bytes from 0x80 up
// from counting as negative, and so as control characters, where char is signed.
std::string reportValue(std::string_view text)
{
    std::string value(text);
    for (char& c : value) {
        if (c == '&')
            c = '+';
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return value;
}

std::string escapeAttribute(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '"': escaped += "&quot;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::vector<std::string> composeReportLines(const EventReport& report)
{
    std::vector<std::string> lines;
    // Only an estimate: a participation takes seven lines plus one per result, so 20 covers
    // thirteen results; more just lets the vector grow.
    lines.reserve(32 + report.judges.size() * 3 + report.participations.size() * 20);
    lines.push_back(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    lines.push_back("<ABZIMPORT xmlns:xsi=\"" + std::string(kSchemaInstanceNamespace) + "\">");
    lines.push_back(tag("Event", kEventAttributes, report.event, ">"));
    lines.push_back("<RS>");
    for (const ReportPerson& judge : report.judges)
        addPerson(lines, "Ref", judge, "/> ");
    lines.push_back("</RS>");
    lines.push_back("<Abzs>");
    for (const AttributeValues& count : report.badgeCounts)
        lines.push_back(tag("Abz", kBadgeCountAttributes, count, "/>"));
    lines.push_back("</Abzs>");
    addPerson(lines, "AP", report.contact, "/>");
    addPerson(lines, "LL", report.courseLeader, "/>");
    lines.push_back(tag("VAdr", kAddressAttributes, report.venue, "/>"));
    lines.push_back(tag("RAd", kAddressAttributes, report.invoice, "/>"));
    lines.push_back(tag("ACC", kAccountAttributes, report.account, "/>"));
    lines.push_back("</Event>");
    lines.push_back("<Pas>");
    for (const ReportParticipation& participation : report.participations)
        addParticipation(lines, participation);
    lines.push_back("</Pas>");
    lines.push_back("</ABZIMPORT>");
    return lines;
}

std::string reportFileBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    std::size_t size = 0;
    // Eight spare bytes per line more than cover the CR LF, so appending never reallocates.
    for (const std::string& line : lines)
        size += line.size() + 8;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace velm::exchange
