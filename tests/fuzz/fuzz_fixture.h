#pragma once
// The small valid tables the fuzz targets put damaged files beside: their files are made
// once per process in a scratch folder and written back before every input, so each input
// meets the same tables. "T.DBF" is the table every target uses; "R.DBF" is the one whose
// orders the cdx target has built from the records (empty keys, deleted records).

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

    // Writes the tables' DBF and FPT files (and T's CDX when `withIndex`) as they were made,
    // removing every other file of the folder.
    void restore(bool withIndex);
    // Writes `size` bytes to the file `name` of the folder.
    void put(const std::string& name, const std::uint8_t* data, std::size_t size) const;

    // The sound files, for the seed corpus.
    const std::string& dbfBytes() const { return dbf_; }
    const std::string& cdxBytes() const { return cdx_; }
    const std::string& fptBytes() const { return fpt_; }
    // Indexes of R, for the seed corpus: sound (its NAME tag UNIQUE over keys of which some
    // are empty), one a check finds out of step with the records (a stale key), and one
    // whose NAME tag has a root page not marked as root. The last two are not trusted, so
    // the orders of R come from the records.
    const std::string& recordsCdxBytes() const { return recordsCdx_; }
    const std::string& staleRecordsCdxBytes() const { return staleRecordsCdx_; }
    const std::string& rootlessRecordsCdxBytes() const { return rootlessRecordsCdx_; }

    ~Fixture();

private:
    Fixture();
    std::filesystem::path folder_;
    std::string dbf_, cdx_, fpt_;
    std::string recordsDbf_, recordsFpt_;
    std::string recordsCdx_, staleRecordsCdx_, rootlessRecordsCdx_;
};

// Opens the fixture's table ("T.DBF", or `name`).
std::unique_ptr<xbase::Table> openTable(bool shared, bool readOnly, bool structuralIndex,
                                        const std::string& name = "T.DBF");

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
