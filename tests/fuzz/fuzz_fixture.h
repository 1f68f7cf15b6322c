#pragma once
// The small valid table the fuzz targets put damaged files beside: its files are made once
// per process in a scratch folder and written back before every input, so each input meets
// the same table.

#include "platform/xbase/table.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace velm::fuzz {

class Fixture {
public:
    // The process-wide fixture (made at first use).
    static Fixture& get();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file(const std::string& name) const { return folder_ / name; }

    // Writes the table's DBF and FPT (and its CDX when `withIndex`) as they were made,
    // removing every other file of the folder.
    void restore(bool withIndex);
    // Writes `size` bytes to the file `name` of the folder.
    void put(const std::string& name, const std::uint8_t* data, std::size_t size) const;

    // The sound files, for the seed corpus.
    const std::string& dbfBytes() const { return dbf_; }
    const std::string& cdxBytes() const { return cdx_; }
    const std::string& fptBytes() const { return fpt_; }

    ~Fixture();

private:
    Fixture();
    std::filesystem::path folder_;
    std::string dbf_, cdx_, fpt_;
};

// Opens the fixture's table ("T.DBF").
std::unique_ptr<xbase::Table> openTable(bool shared, bool readOnly, bool structuralIndex);

// A refusal's message shows no bytes of the damaged file: no control character and no
// character outside ASCII but the German letters. One that does ends the run.
void requireReadableMessage(const std::string& message);

// Reads every field of the current record (memo errors are reported by the table).
void readRecord(xbase::Table& table);

// Walks the current order: from the top forwards and from the bottom backwards, at most
// `limit` steps each, reading every record.
void walk(xbase::Table& table, int limit);

// Every order walked both ways, seeks, key counts and positions, an append and an indexed
// update of record 2.
void exercise(xbase::Table& table);

}  // namespace velm::fuzz
