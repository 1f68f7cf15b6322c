#pragma once
// Root without its overrides of file permissions, for the tests of write-protected files:
// the tests run as root, whom a file's mode does not stop, so the calling thread gives up
// the capabilities that override it (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from its
// effective set for the lifetime of the object and takes them back afterwards. The kernel
// then answers every open and access by the file's mode, as it does for an ordinary user.
// A process without those capabilities is left as it is.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velm::test {

class WithoutFileOverrides {
public:
    WithoutFileOverrides()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutFileOverrides()
    {
        if (lowered_)
            (void)::syscall(SYS_capset, &header_, saved_);
    }
    WithoutFileOverrides(const WithoutFileOverrides&) = delete;
    WithoutFileOverrides& operator=(const WithoutFileOverrides&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool lowered_ = false;
};

}  // namespace velm::test
