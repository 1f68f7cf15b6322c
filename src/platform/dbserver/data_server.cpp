/*
 * Converts field values to plain types and display text, and gives servers field access by name
 * and the delivery of notices to observers. Named reads and writes find the field's position and
 * hand over to the positional calls of the derived server. A round of notices runs over a copy of
 * the observer list, so that attaching or detaching during it does not disturb the loop.
 */
#include "platform/dbserver/data_server.h"

#include "platform/runtime/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace velm::dbs {

// Text keeps its padding blanks; a value of another type gives an empty string and is not
// converted.
std::string asText(const FieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return {};
}

std::string displayText(const FieldValue& value, int decimals)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        // Only trailing blanks go; a text of nothing but blanks finds no end and shows as empty.
        const std::size_t end = text->find_last_not_of(' ');
        return end == std::string::npos ? std::string() : text->substr(0, end + 1);
    }
    if (const auto* number = std::get_if<double>(&value)) {
        char buffer[64];
        // Decimals are held within 0 to 15; 2.5 with 2 decimals gives "2.50".
        std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 15), *number);
        return buffer;
    }
    if (const auto* logical = std::get_if<bool>(&value))
        return *logical ? "T" : "F";
    if (const auto* date = std::get_if<rt::Date>(&value))
        return date->empty() ? std::string() : date->toText();
    return {};
}

// Any other type counts as 0, which a caller cannot tell from a stored 0.
double asNumber(const FieldValue& value)
{
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    return 0.0;
}

rt::Date asDate(const FieldValue& value)
{
    if (const auto* date = std::get_if<rt::Date>(&value))
        return *date;
    return {};
}

bool asLogical(const FieldValue& value)
{
    if (const auto* logical = std::get_if<bool>(&value))
        return *logical;
    return false;
}

int DataServer::FIELDPOS(std::string_view name) const
{
    const int count = FCOUNT();
    for (int i = 1; i <= count; ++i) {
        // Case is ignored and the first of equal names wins; 0 can mean "not found" because
        // positions start at 1.
        if (rt::equalsNoCaseAscii(FIELDNAME(i), name))
            return i;
    }
    return 0;
}

std::vector<FieldInfo> DataServer::DBSTRUCT() const
{
    std::vector<FieldInfo> fields;
    const int count = FCOUNT();
    fields.reserve(count);
    for (int i = 1; i <= count; ++i)
        fields.push_back(fieldInfo(i));
    return fields;
}

FieldValue DataServer::FIELDGET(std::string_view name) const
{
    const int position = FIELDPOS(name);
    // A missing field reads as empty text whatever type the caller expects, so asNumber makes 0 of
    // it.
    if (position == 0)
        return std::string();
    return FIELDGET(position);
}

bool DataServer::FIELDPUT(std::string_view name, const FieldValue& value)
{
    const int position = FIELDPOS(name);
    if (position == 0) {
        refuseMissingField(name);
        return false;
    }
    return FIELDPUT(position, value);
}

void DataServer::attach(ServerObserver* observer)
{
    // Null and repeated observers are ignored, so that one observer is not told the same notice
    // twice.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void DataServer::detach(ServerObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void DataServer::notifyBeforeMove()
{
    // An observer that writes its edits does not move the server; the guard keeps a write
    // that does from starting the round again.
    if (suspended_ > 0 || beforeMoveRunning_)
        return;
    beforeMoveRunning_ = true;
    const auto observers = observers_;
    // An observer detached earlier in the round may be destroyed already, so the live list is
    // asked before its pointer is used.
    for (auto* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->beforeMove(*this);
    beforeMoveRunning_ = false;
}

// Goes out even while notices are suspended, since an observer that missed it would keep a
// reference to a server about to vanish.
void DataServer::notifyGone()
{
    const auto observers = observers_;
    for (auto* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->NOTIFY(*this, Notice::Close, 0);
    observers_.clear();
}

void DataServer::notify(Notice notice, int field)
{
    if (suspended_ > 0)
        return;
    // An observer may detach itself while being told.
    const auto observers = observers_;
    for (auto* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->NOTIFY(*this, notice, field);
}

}  // namespace velm::dbs
