#pragma once
// Result of an operation that can fail: the value, or an error with a kind and the
// readable text the program shows in its message box. Used across the platform layers
// instead of exceptions. Callers decide on the kind; users read the message.

#include <cassert>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velm::rt {

struct HeldText;  // held_text.h
using HeldTexts = std::vector<HeldText>;

// What went wrong, for the caller to decide on. The message says it for the user.
enum class ErrorKind {
    Other,     // none of the kinds below
    NotFound,  // a file, table, record, tag or key that is not there
    InUse,     // held elsewhere: exclusive use refused, a table open at another station
    Locked,    // a record, header or file lock that another handle holds
    Damaged,   // a file whose contents cannot be trusted (header, index page, memo block)
    ReadOnly,  // a write to something opened or found read-only
    IO,        // the operating system refused a read, write, sync, rename or the like
    Invalid,   // input that breaks a rule: a bad expression, value, name or argument
    Deleted,   // a record marked deleted (another station deleted it): no lock or write on it
};

// Short German name of a kind, for logs and tests (Windows-1252).
std::string_view kindName(ErrorKind kind);

struct Error {
    std::string message;
    ErrorKind kind = ErrorKind::Other;
    // The operating system's error number behind it (errno), 0 when it did not come from
    // the operating system. Kept through failAs, so that a box can say the cause in German
    // (os_error.h, systemErrorText).
    int systemError = 0;
    // Texts the message quotes from tables (a letter Windows-1252 lacks), shown with the
    // letters their tables hold (rt::shownUtf8, rt::heldTexts); kept when the message is put
    // behind others. None for most errors.
    std::shared_ptr<const HeldTexts> held{};
};

namespace detail {
inline const Error& noError()
{
    static const Error none{};
    return none;
}
}  // namespace detail

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // The error, to hand on unchanged (`return r.failure();`). Asking a success for its
    // error is a programming fault: caught by assert, an empty error otherwise.
    const Error& failure() const
    {
        assert(!ok() && "error() of a success");
        const Error* e = std::get_if<Error>(&state_);
        return e ? *e : detail::noError();
    }
    const std::string& error() const { return failure().message; }
    ErrorKind kind() const { return failure().kind; }
    bool is(ErrorKind k) const { return !ok() && failure().kind == k; }

private:
    std::variant<T, Error> state_;
};

// Result of an operation that returns nothing on success.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}
    static Status success() { return {}; }

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    const Error& failure() const
    {
        assert(!ok() && "error() of a success");
        return error_ ? *error_ : detail::noError();
    }
    const std::string& error() const { return failure().message; }
    ErrorKind kind() const { return failure().kind; }
    bool is(ErrorKind k) const { return !ok() && error_->kind == k; }

private:
    std::optional<Error> error_;
};

inline Error fail(std::string message)
{
    return Error{std::move(message), ErrorKind::Other};
}
inline Error fail(ErrorKind kind, std::string message)
{
    return Error{std::move(message), kind};
}
// A new message for an error that keeps the kind of its cause ("Tabelle X: " + cause).
inline Error failAs(const Error& cause, std::string message)
{
    return Error{std::move(message), cause.kind, cause.systemError, cause.held};
}

}  // namespace velm::rt
