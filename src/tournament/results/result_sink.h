#pragma once
// What the result computation tells the user, without a display: the beep of a ride out of
// time and the stop boxes of refused team writes. A window passes a sink that shows them;
// tests record them.

#include <string>

namespace velm::tournament::results {

class ResultSink {
public:
    virtual ~ResultSink() = default;
    // The asterisk sound of a ride out of time.
    virtual void beep() = 0;
    // A stop box with the program's message number (an empty caption shows "Problem").
    virtual void stopBoxNr(const std::string& text, const std::string& caption, int number) = 0;
};

// A sink that tells nobody, for callers that compute without a user (benchmarks).
class SilentSink : public ResultSink {
public:
    void beep() override {}
    void stopBoxNr(const std::string&, const std::string&, int) override {}
};

}  // namespace velm::tournament::results
