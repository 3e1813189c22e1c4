/*
 * Counts the physical cores a job should use from the sysfs tree. The allowed CPUs are narrowed to
 * the fastest ones, first by the hybrid performance-core list and then by per-CPU capacity.
 * Distinct sibling lists are then counted. count() supplies the affinity mask and falls back to
 * fromActiveProcessors when no usable count comes back.
 */
#include "Media/PerformanceCores.h"

#include <QFile>
#include <QSet>

#include <sched.h>
#include <unistd.h>

#include <algorithm>

namespace tavrine::PerformanceCores {

namespace {

// The first line of a small sysfs file with its line end trimmed; absent only when the file cannot
// be opened.
std::optional<QString> readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromLatin1(file.readLine(4096)).trimmed();
}

// "0-3,8,10-11" → 0 1 2 3 8 10 11; absent when the text is not such a list.
std::optional<QList<int>> parseCpuList(QStringView text)
{
    QList<int> cpus;
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return cpus;
    for (QStringView part : trimmed.split(u',')) {
        const qsizetype dash = part.indexOf(u'-');
        bool okFirst = false;
        bool okLast = false;
        // Example "0-3": dash is 1, so "0" and "3" parse to 0 1 2 3; "8" has no dash and last
        // equals first. A part like "3-1" or "-1" makes the whole list absent.
        const int first = (dash < 0 ? part : part.first(dash)).toInt(&okFirst);
        const int last = dash < 0 ? first : part.sliced(dash + 1).toInt(&okLast);
        if (!okFirst || (dash >= 0 && !okLast) || first < 0 || last < first || last > 65535)
            return std::nullopt;
        for (int cpu = first; cpu <= last; ++cpu)
            cpus.append(cpu);
    }
    return cpus;
}

QString cpuFolder(const QString &sysDevices, int cpu)
{
    return sysDevices + QStringLiteral("/system/cpu/cpu") + QString::number(cpu);
}

// Hybrid Intel parts list their performance cores in /sys/devices/cpu_core/cpus.
QList<int> hybridPerformanceCpus(const QString &sysDevices, const QList<int> &allowed)
{
    const auto text = readLine(sysDevices + QStringLiteral("/cpu_core/cpus"));
    const auto cpus = text ? parseCpuList(*text) : std::nullopt;
    QList<int> fast;
    // A missing or malformed list leaves fast empty, which sends the caller on to the capacity
    // check.
    if (cpus) {
        for (int cpu : allowed) {
            if (cpus->contains(cpu))
                fast.append(cpu);
        }
    }
    return fast;
}

// Asymmetric parts (and recent kernels on any x86) give each CPU a relative capacity.
QList<int> highestCapacityCpus(const QString &sysDevices, const QList<int> &allowed)
{
    QList<std::pair<int, qlonglong>> capacities;
    for (int cpu : allowed) {
        const auto text = readLine(cpuFolder(sysDevices, cpu) + QStringLiteral("/cpu_capacity"));
        bool ok = false;
        const qlonglong capacity = text ? text->toLongLong(&ok) : 0;
        // One CPU without a readable number makes capacities incomparable, so every allowed CPU
        // counts as fast.
        if (!ok)
            return allowed;
        capacities.append({cpu, capacity});
    }
    qlonglong highest = 0;
    for (const auto &[cpu, capacity] : capacities)
        highest = std::max(highest, capacity);
    // Example capacities 1024, 1024, 512: highest is 1024, so only the first two CPUs are kept.
    QList<int> fast;
    for (const auto &[cpu, capacity] : capacities) {
        if (capacity == highest)
            fast.append(cpu);
    }
    return fast;
}

} // namespace

std::optional<int> fastPhysicalCores(const QString &sysDevices, const QList<int> &allowedCpus)
{
    if (allowedCpus.isEmpty())
        return std::nullopt;
    QList<int> fast = hybridPerformanceCpus(sysDevices, allowedCpus);
    if (fast.isEmpty())
        fast = highestCapacityCpus(sysDevices, allowedCpus);

    // Each physical core is known by the list of logical CPUs it runs (its SMT siblings).
    QSet<QString> cores;
    for (int cpu : fast) {
        const QString topology = cpuFolder(sysDevices, cpu) + QStringLiteral("/topology/");
        // SMT siblings read the same text, such as "0,8", so the set holds it once.
        auto siblings = readLine(topology + QStringLiteral("core_cpus_list"));
        if (!siblings)
            siblings = readLine(topology + QStringLiteral("thread_siblings_list"));
        if (!siblings || siblings->isEmpty())
            return std::nullopt;
        cores.insert(*siblings);
    }
    return int(cores.size());
}

int fromActiveProcessors(int activeProcessors)
{
    // Example: 8 gives 4, 5 gives 2, 3 gives 1.
    return activeProcessors >= 4 ? activeProcessors / 2 : 1;
}

int count()
{
    QList<int> allowed;
    cpu_set_t set;
    CPU_ZERO(&set);
    // A failed affinity query leaves allowed empty, so the online count is used.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set))
                allowed.append(cpu);
        }
    }
    if (const auto cores = fastPhysicalCores(QStringLiteral("/sys/devices"), allowed); cores && *cores >= 1)
        return *cores;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, which max turns into 1.
    const int active = !allowed.isEmpty() ? int(allowed.size()) : int(std::max(1L, online));
    return fromActiveProcessors(active);
}

} // namespace tavrine::PerformanceCores
