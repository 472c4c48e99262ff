// The limit is the process's current virtual size, from /proc/self/statm, plus the margin.
#include "tests/io/AddressSpaceLimit.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

// Lowers the soft RLIMIT_AS in the constructor and puts the saved limits back in the destructor,
// but only if the lowering succeeded.
AddressSpaceLimit::AddressSpaceLimit(std::size_t marginBytes) {
#ifndef __SANITIZE_ADDRESS__
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    if (!(statm >> pages) || getrlimit(RLIMIT_AS, &saved) != 0) return;
    rlimit held = saved;
    const rlim_t wanted = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + marginBytes;
    // setrlimit refuses a soft limit above the hard one, so a finite rlim_max caps wanted.
    held.rlim_cur = saved.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, saved.rlim_max);
    applied = setrlimit(RLIMIT_AS, &held) == 0;
#else
    (void)marginBytes;
#endif
}

AddressSpaceLimit::~AddressSpaceLimit() {
    if (applied) setrlimit(RLIMIT_AS, &saved);
}
