#pragma once

#include "Model/TitleError.h"
#include "Support/Result.h"

#include <QString>

namespace tavrine {

// The longest title accepted, in Unicode scalars after upper-casing.
inline constexpr qsizetype maximumTitleScalars = 240;

// The one title rule of both engines. Folds white space into single spaces, drops zero-width
// characters, refuses other invisible, unassigned or invalid characters (an unpaired surrogate
// included), cuts a trailing " - tavrine" marker and everything after it, and upper-cases.
// Fails with TitleError::empty, TitleError::invalidCharacters or TitleError::tooLong, checked
// in that order.
[[nodiscard]] Result<QString, TitleError> normalizeHeading(const QString &typed);

} // namespace tavrine
