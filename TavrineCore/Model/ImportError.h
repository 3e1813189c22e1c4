#pragma once

#include <QString>

namespace tavrine {

// Why the import command refused a file. Not stored.
enum class ImportError {
    unsupportedFormat, // the extension, lower-cased, is not a supported one
    unreadable,        // the file's attributes cannot be read, or it is not a regular file
};

// The Portuguese text shown for the error.
[[nodiscard]] QString message(ImportError error);

} // namespace tavrine
