#pragma once
// Errors of the OS gateway: the action, the file and errno's text, with the kind that
// errno stands for.

#include "platform/runtime/result.h"

#include <filesystem>

namespace velm::rt {

// The kind errno stands for: missing file or folder -> NotFound, refused permission or
// a read-only file system -> ReadOnly, a lock held elsewhere -> Locked, else IO.
ErrorKind kindOfErrno(int error);

// "<what> "<path>": <strerror(error)>", of the kind errno stands for.
Error osError(const char* what, const std::filesystem::path& path, int error);

}  // namespace velm::rt
