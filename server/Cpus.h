// The CPUs a service process may run on. A process given fewer CPUs (by taskset, a container or
// --pin-cpus) than it has I/O threads only adds switches between them, and a handler thread that
// keeps looking for work on the one CPU it shares with the I/O thread takes that thread's time.
#pragma once

#include <string>
#include <vector>

namespace svc {

// How many CPUs this process may run on (at least 1).
int usableCpus();

// Share `index` of `count` even shares of `cpus`, in order; when there are fewer CPUs than shares,
// the shares take one CPU each, round the list.
std::vector<int> shareOf(const std::vector<int>& cpus, int index, int count);

// Keeps this process to share `index` of `count` even shares of the CPUs it may run on now (when
// there are fewer CPUs than shares, one CPU, round the shares). Returns the CPUs taken, as "3" or
// "4,5,6,7", or an empty string with `error` set.
std::string keepToShare(int index, int count, std::string& error);

}  // namespace svc
