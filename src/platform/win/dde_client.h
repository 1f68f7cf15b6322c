#pragma once
// A DDE client as the program's report-writer client expects one: connect to a service,
// execute a command, and an error event for failures. This platform has no DDE: every
// connection and every command answers "not available" through the error event with
// error type 0, as the original did when the server was not running.

#include <string>
#include <string_view>

namespace velm::win {

class DdeClient {
public:
    // Error types of the error event.
    enum ErrorType { NotActive = 0, NotLoaded = 1, ItemNotFound = 2, CallingConvention = 3 };

    DdeClient() = default;
    virtual ~DdeClient() = default;
    DdeClient(const DdeClient&) = delete;
    DdeClient& operator=(const DdeClient&) = delete;

    // Connects to a service; false (after the error event) when it is not available.
    bool connect(std::string_view service);
    // One execute transaction; false (after the error event) when it could not be made.
    bool execute(std::string_view topic, std::string_view item, std::string_view command);
    bool connected() const { return false; }

protected:
    // The error event; the default ignores it.
    virtual void clientError(int errorType) { (void)errorType; }
};

}  // namespace velm::win
