#pragma once

// Test support: running code as an ordinary user meets file permissions,
// even where the tests run as root. Root reads any file through its
// capabilities to override file permissions; those are dropped here for one
// thread of its own, so that a mode-000 file is refused as it would be for
// a user.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

// Runs `work` to its end on a new thread that file permissions bind; false
// (and `work` not run) when the capabilities cannot be dropped.
inline bool runBoundByFilePermissions(const std::function<void()>& work)
{
    bool dropped = false;
    std::thread worker([&] {
        if (::geteuid() == 0) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
            if (::syscall(SYS_capget, &header, data) != 0)
                return;
            for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
            // Capabilities belong to each thread: the others keep theirs.
            if (::syscall(SYS_capset, &header, data) != 0)
                return;
        }
        dropped = true;
        work();
    });
    worker.join();
    return dropped;
}
