#pragma once
// An environment variable set (or unset) for a scope and restored after it, for tests of
// what a program takes from its environment.

#include <cstdlib>
#include <optional>
#include <string>

namespace velm::test {

class ScopedEnvironment {
public:
    // A value sets the variable for the scope, nothing unsets it.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace velm::test
