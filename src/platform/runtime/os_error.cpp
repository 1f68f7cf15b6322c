#include "platform/runtime/os_error.h"

#include <cerrno>
#include <cstring>

namespace velm::rt {

ErrorKind kindOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorKind::ReadOnly;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK: return ErrorKind::Locked;
    case EEXIST:
    case EBUSY:
    case ETXTBSY: return ErrorKind::InUse;
    default: return ErrorKind::IO;
    }
}

Error osError(const char* what, const std::filesystem::path& path, int error)
{
    return fail(kindOfErrno(error),
                std::string(what) + " \"" + path.string() + "\": " + std::strerror(error));
}

}  // namespace velm::rt
