#pragma once
// GETKATCSCHLUESSEL: new keys for horse and rider records of the tournament tables, each
// from a fixed range of its own: a horse ISO key ("XXXC0"/"XXXC1" + ten digits), a horse
// key ("#1"/"#4" + eight digits) and a rider number ("#" + six digits below "#5", or "#5"
// + five digits). A new key is the highest key of its range plus the run counter, or the
// range's start value while it is empty (a key of the range in another form, typed by hand,
// counts for none); the old key a horse brings along is remembered,
// so asking again for it gives the same new key. The four tables (PFERD, PF, REITER, RT)
// are open while the object lives and are committed and closed when it ends. No lock is
// taken: two stations allocating at the same moment can get the same key, and storing the
// key is the caller's business.
//
// A range that is used up (the next number no longer fits its digits, or an event rider
// number would run into the master range "#5") is refused with the kind Invalid.

#include "data/data_host.h"
#include "platform/dbserver/dbserver.h"
#include "platform/runtime/result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velm::exchange {

inline constexpr std::string_view kNoOldKey = "0000000000";
inline constexpr std::string_view kRangeExhaustedText = "Der Nummernkreis ist ersch\xF6pft: ";

class GETKATCSCHLUESSEL {
public:
    // LPARCHIV: horse keys from the master table's ranges; LRARCHIV: rider numbers so.
    GETKATCSCHLUESSEL(const data::DataHost& host, bool LPARCHIV = false, bool LRARCHIV = false);
    ~GETKATCSCHLUESSEL();
    GETKATCSCHLUESSEL(const GETKATCSCHLUESSEL&) = delete;
    GETKATCSCHLUESSEL& operator=(const GETKATCSCHLUESSEL&) = delete;

    // Whether all four tables are open, and why not.
    bool isOpen() const;
    std::string status() const;

    // Prepare a series of horse-key or ISO-key allocations (orders, scopes, lists).
    void SETPFIDORDER();
    void SETPFISOORDER();
    rt::Result<std::string> GETISOSCHLUESSEL(std::string_view oldKey, bool continueRun);
    rt::Result<std::string> GETPFID(std::string_view oldKey, bool continueRun);
    rt::Result<std::string> GETRPNR();
    // Commits and closes the four tables; the object is not used afterwards.
    void DESTROY();

private:
    // The number of the highest key of `prefix` and `digits` digits in the server's current
    // order, or none while the range holds none.
    std::optional<long long> highest(dbs::DbServer& server, std::string_view field, std::string_view prefix,
                                     int digits);
    void runCounter(bool continueRun);

    std::unique_ptr<dbs::DbServer> OPF, OPFERD, ORT, OREITER;
    bool LPARCHIV_;
    bool LRARCHIV_;
    std::vector<std::string> ALISTE1, ALISTE2;
    unsigned long NCOUNT = 0;
};

}  // namespace velm::exchange
