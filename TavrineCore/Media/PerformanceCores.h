#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrine::PerformanceCores {

// The number of physical cores among the fastest of `allowedCpus`, read from the sysfs tree
// at `sysDevices` (normally "/sys/devices"). The fastest are the hybrid Intel "cpu_core" list
// when it names an allowed CPU, else those with the highest cpu_capacity when every allowed
// CPU reports one, else all of them; CPUs sharing one core (SMT siblings) count once. Absent
// when a CPU's topology cannot be read or no CPU is allowed.
[[nodiscard]] std::optional<int> fastPhysicalCores(const QString &sysDevices, const QList<int> &allowedCpus);

// When the topology cannot be read: half of the active processors (rounded down) from 4 of
// them on, otherwise 1.
[[nodiscard]] int fromActiveProcessors(int activeProcessors);

// This process on this machine: the CPUs of its affinity mask.
[[nodiscard]] int count();

} // namespace tavrine::PerformanceCores
