#pragma once

#include <QByteArray>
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

// The test-host variable, set (the default for the shell tests) or removed for a while.
class TestHost {
public:
    explicit TestHost(bool set)
    {
        if (set)
            qputenv("XCTestConfigurationFilePath", "");
        else
            qunsetenv("XCTestConfigurationFilePath");
    }
    ~TestHost() { qputenv("XCTestConfigurationFilePath", ""); }
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;
};

} // namespace tavrine::test
