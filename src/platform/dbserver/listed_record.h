#pragma once
// A record as a list shows it. A list keeps the number of each record it shows, but a record
// number holds only until the table is packed (the pack renumbers every record behind one it
// removes), and another station may delete the record meanwhile. So an entry keeps the key it
// shows as well (an event's number, an exam's number and badge type), and a command finds its
// record again by both before it acts: the record at the kept number while that one is not
// deleted and carries the key, else the one record that carries the key now, else none.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velm::dbs {

class DbServer;

struct ListedRecord {
    std::uint32_t record = 0;  // where the list read it; 0: no record chosen
    // What tells the record from the table's others, as the key reader makes it. An entry
    // without a key is named by its number alone: a list whose table stays open while it is
    // shown, so that no pack can renumber it.
    std::string key{};

    bool empty() const { return record == 0; }
};

// Makes the key of the server's current record.
using RecordKey = std::function<std::string(const DbServer&)>;

// The key made of these fields of the current record, each without its surrounding blanks,
// joined by "|".
RecordKey fieldsKey(std::initializer_list<std::string_view> fields);

// Finds the listed record in the server's table, as said above, and leaves the server on it;
// its number, or 0 when no record that is not deleted carries the key any more (the server then
// stands at its end). Order, scope and filter of the server play no part.
std::uint32_t findListed(DbServer& server, const ListedRecord& listed, const RecordKey& keyOf);

// Whether the server's current record, as read now (under a lock it is read fresh), is the
// listed one: not deleted and carrying its key.
bool isListed(const DbServer& server, const ListedRecord& listed, const RecordKey& keyOf);

// The entry of the server's current record: its number and its key; an empty entry at the end.
ListedRecord listedHere(const DbServer& server, const RecordKey& keyOf);

}  // namespace velm::dbs
