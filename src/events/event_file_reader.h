#pragma once
// The reader of the regional federation's event file ("ABZIMPORT"), as the new-event
// dialog uses it: it reads the file into the scratch copies of the event and exam tables
// (OPENDBINTERFACE), but fills them only when the caller accepts the file's event number.

#include "platform/runtime/result.h"

#include <filesystem>
#include <functional>
#include <string>

namespace velm::events {

class EventFileReader {
public:
    virtual ~EventFileReader() = default;

    // Asked with the file's event number before anything is filled; false refuses it.
    using NumberCheck = std::function<bool(const std::string& number)>;

    // Reads `file`. On success the scratch tables hold the event and its exams and the
    // result is the file's event number. A number the check refused fails with
    // ErrorKind::InUse (the check has told the user); a file that is no event file fails
    // with an empty message; any other failure carries the reason to show.
    virtual rt::Result<std::string> readEventFile(const std::filesystem::path& file,
                                                  const NumberCheck& acceptNumber) = 0;
};

}  // namespace velm::events
