#pragma once
// What the fee capture reads from and asks of the window it runs under: the data folder
// and active event, the pre-capture and late-entry modes, and the report folder. The host
// program VelmTurnier implements it; tests give a fake over temporary folders.

#include "data/data_host.h"

#include <string>

namespace velm::tournament {

class FeeCaptureHost {
public:
    virtual ~FeeCaptureHost() = default;

    // The folder and event number the fee capture's tables open under.
    virtual const data::DataHost& dataHost() const = 0;
    // The modes, read when the fee-capture window opens.
    virtual bool LVORERFASSUNG() const = 0;
    virtual bool LNACHERFASSUNG() const = 0;
    virtual bool LLATEENTRY() const = 0;
    // _CREPORTPATH: the report folder.
    virtual std::string reportFolder() const = 0;
};

}  // namespace velm::tournament
