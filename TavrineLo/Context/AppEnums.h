#pragma once

#include "Presentation/MainSection.h"
#include "Presentation/RootRoute.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The application's navigation enumerations as QML names them (MainSection.History,
// RootRoute.Welcome). The values are those of the C++ enumerations.
namespace tavrine::qmlenums {

namespace MainSectionEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(MainSection)
enum Value {
    Today = static_cast<int>(tavrine::MainSection::today),
    History = static_cast<int>(tavrine::MainSection::history),
    Settings = static_cast<int>(tavrine::MainSection::settings),
};
Q_ENUM_NS(Value)
} // namespace MainSectionEnum

namespace RootRouteEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(RootRoute)
enum Value {
    Welcome = static_cast<int>(tavrine::RootRoute::welcome),
    Main = static_cast<int>(tavrine::RootRoute::main),
};
Q_ENUM_NS(Value)
} // namespace RootRouteEnum

} // namespace tavrine::qmlenums
