#pragma once

#include <QStringView>

namespace tavrine {

// `text` without the leading and trailing characters for which `isBlank` holds. Each caller
// says what a blank is: the rules differ (a transcript segment trims spaces and tabs, a typed
// server address every Unicode space separator).
template <typename IsBlank>
[[nodiscard]] QStringView trimmedBy(QStringView text, IsBlank isBlank)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace tavrine
