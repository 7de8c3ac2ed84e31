/*
 * Splits the CPUs the system lets the caller run on into even shares and binds the caller to one
 * of them. The affinity mask is read afresh on each call, so a second keepToShare would divide the
 * share already taken. The mask set belongs to the calling thread and is inherited by threads it
 * starts later, so the binding has to come before them.
 */
#include "Cpus.h"

#include <sched.h>

#include <cerrno>
#include <cstring>

namespace svc {
namespace {

std::vector<int> allowedCpus() {
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
    return cpus;
}

}  // namespace

int usableCpus() {
    const size_t n = allowedCpus().size();
    return n > 0 ? static_cast<int>(n) : 1;
}

std::vector<int> shareOf(const std::vector<int>& cpus, int index, int count) {
    if (cpus.empty() || count < 1 || index < 0 || index >= count) return {};
    const size_t n = cpus.size(), shares = static_cast<size_t>(count), i = static_cast<size_t>(index);
    // With 2 CPUs and 3 shares, share 2 wraps round to the first CPU.
    if (n < shares) return {cpus[i % n]};
    // Each share ends where the next begins, so no CPU is left out or taken twice: 8 CPUs in 3
    // shares give 2, 3 and 3.
    return {cpus.begin() + static_cast<long>(i * n / shares),
            cpus.begin() + static_cast<long>((i + 1) * n / shares)};
}

std::string keepToShare(int index, int count, std::string& error) {
    const std::vector<int> share = shareOf(allowedCpus(), index, count);
    if (share.empty()) {
        error = "cannot tell which CPUs this process may use";
        return {};
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : share) CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        error = std::string("cannot keep to CPUs: ") + strerror(errno);
        return {};
    }
    std::string taken;
    for (int cpu : share) taken += (taken.empty() ? "" : ",") + std::to_string(cpu);
    return taken;
}

}  // namespace svc
