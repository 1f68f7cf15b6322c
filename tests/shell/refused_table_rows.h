#pragma once
// What the table-driven tests over windows on refused tables share: the two refusals (a file
// of mode 000, one of mode 444) as a parameter, the fixture of Velm's windows with a row and a
// refusal, a window kept alive while its write command runs, and a readable test name made of
// a row's names and its refusal.

#include "platform/runtime/os_faults.h"
#include "velm_windows.h"

#include <QObject>
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace velm::test {

enum class Refusal { Unreadable, ReadOnly };

// The open the system refuses: every open (mode 000) or the one for writing (mode 444).
inline rt::FileOp refusedOpen(Refusal refusal)
{
    return refusal == Refusal::Unreadable ? rt::FileOp::Open : rt::FileOp::OpenForWrite;
}

// Velm's windows on the sample folder, with a row of windows and a refusal as the parameter.
template <typename Row>
class RefusedTableWindows : public shell::VelmWindowCommands,
                            public ::testing::WithParamInterface<std::tuple<Row, Refusal>> {
public:
    Refusal refusal() const { return std::get<1>(this->GetParam()); }
    bool readOnly() const { return refusal() == Refusal::ReadOnly; }
};

// Makes the window and keeps it in `keep`, which outlives the write command the test runs.
template <typename Window, typename... Args>
std::shared_ptr<Window> keepNew(std::shared_ptr<QObject>& keep, Args&&... args)
{
    auto made = std::make_shared<Window>(std::forward<Args>(args)...);
    keep = made;
    return made;
}

// The letters and digits of `names`, then the refusal: "PrfungsauswahlAbztypdbfUnreadable".
inline std::string refusalTestName(std::initializer_list<const char*> names, Refusal refusal)
{
    std::string name;
    for (const char* part : names)
        for (const char* c = part; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
    return name + (refusal == Refusal::Unreadable ? "Unreadable" : "ReadOnly");
}

}  // namespace velm::test
