#pragma once

#include <QString>

#include <optional>

namespace tavrine {

// Whether any process still holds a file open. Stateless; callable from any thread, several
// calls at a time.
namespace OpenFileCheck {

// true when some process holds the file open, false when none does, absent when it cannot be
// told. Every process's open descriptors under /proc are compared with the file's device and
// inode; a holder found answers true at once. When some processes could not be read (other
// users' processes, for an unprivileged caller) and none of the readable ones holds the file,
// a read lease decides: the kernel refuses it while anyone has the file open for writing.
// When the lease cannot be taken either (the caller does not own the file, leases are off),
// the answer is absent.
[[nodiscard]] std::optional<bool> isOpen(const QString &path);

} // namespace OpenFileCheck
} // namespace tavrine
