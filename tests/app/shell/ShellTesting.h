#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace tavrine::test {

// Launch arguments as the process receives them: `program` first, then `arguments`.
inline QStringList launchArguments(const QString &program, std::initializer_list<const char *> arguments)
{
    QStringList list{program};
    for (const char *argument : arguments)
        list << QString::fromUtf8(argument);
    return list;
}

} // namespace tavrine::test
