/*
 * Keeps the selected main-window section and forwards the quit, window-opening and announcement
 * requests from views to the services it was built with.
 */
#include "Components/AppContext.h"

#include "Components/Announcer.h"
#include "Components/WindowOpener.h"

namespace tavrine {

AppContext::AppContext(Services services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    // Every service except the file chooser must be present, because the forwarding methods below
    // call them unchecked.
    Q_ASSERT(m_services.engine && m_services.router && m_services.announcer && m_services.clipboard
             && m_services.windows && m_services.notifier && m_services.quit);
}

AppContext::~AppContext() = default;

void AppContext::setSection(MainSection section)
{
    if (section == m_section)
        return;
    m_section = section;
    emit sectionChanged();
}

void AppContext::setSectionValue(int value)
{
    // QML passes a section as an int. A value below today or above settings is ignored rather than
    // cast.
    if (value < static_cast<int>(MainSection::today) || value > static_cast<int>(MainSection::settings))
        return;
    setSection(static_cast<MainSection>(value));
}

void AppContext::quit()
{
    m_services.quit();
}

void AppContext::openWindow(const QString &identifier)
{
    m_services.windows->openWindow(identifier);
}

void AppContext::announce(const QString &text)
{
    m_services.announcer->announce(text);
}

} // namespace tavrine
