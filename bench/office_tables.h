#pragma once
// The tables of an office's data folder as the start makes them: the installation tables,
// the badge types and mark sequences with their seed rows, and the event, exam, archive and
// results tables, each made once by its server (with its tags), empty, for a benchmark to fill.

#include "data/abzeichentyp.h"
#include "data/apr.h"
#include "data/data_host.h"
#include "data/installation_data.h"
#include "data/notfol.h"
#include "data/prstamm.h"
#include "data/tarchiv.h"
#include "data/vastamm.h"
#include "require.h"

namespace velm::bench {

inline void makeOfficeTables(const data::DataHost& host)
{
    require(data::seedInstallationTables(host).ok());
    {
        data::ABZEICHENTYP badgeTypes(host);
        require(data::seedIfCreated(badgeTypes, data::badgeTypeSeedRows()).ok());
    }
    {
        data::NOTFOL sequences(host);
        require(data::seedIfCreated(sequences, data::markSequenceSeedRows()).ok());
    }
    data::VASTAMM(host).CLOSE();
    data::VASTAMMLOC(host).CLOSE();
    data::PRSTAMM(host).CLOSE();
    data::TARCHIV(host).CLOSE();
    data::APR(host).CLOSE();
}

}  // namespace velm::bench
