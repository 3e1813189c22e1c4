/*
 * Forwards QML calls to the services it is handed, keeps the main window's section and detects
 * when the calendar day moves. A single-shot timer fires shortly after local midnight. checkDay()
 * compares the engine's day and then arms the timer again, so the check repeats for the whole run.
 */
#include "Context/AppContext.h"

#include "Context/Announcer.h"
#include "Context/WindowOpener.h"
#include "Engine/TavrineEngine.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

namespace tavrine {

AppContext::AppContext(Services services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    // Only checked in debug builds; the accessors dereference these pointers without testing them.
    Q_ASSERT(m_services.engine && m_services.router && m_services.announcer && m_services.clipboard &&
             m_services.fileChooser && m_services.windows && m_services.notifier && m_services.quit);
    // The starting day, so the first check reports a change only if midnight has really passed.
    m_day = m_services.engine->today();
    // Single shot because each checkDay() arms the timer again with a freshly computed interval.
    m_dayTimer.setSingleShot(true);
    m_dayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_dayTimer, &QTimer::timeout, this, &AppContext::checkDay);
    scheduleDayCheck();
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
    // Integers outside today..settings from QML are ignored, so the section always holds a valid
    // value.
    if (value < static_cast<int>(MainSection::today) || value > static_cast<int>(MainSection::settings))
        return;
    setSection(static_cast<MainSection>(value));
}

void AppContext::checkDay()
{
    const LocalDay day = m_services.engine->today();
    if (!(day == m_day)) {
        m_day = day;
        emit dayChanged();
    }
    // Arms the timer again whether or not the day changed, so a 15-minute check keeps the chain
    // going.
    scheduleDayCheck();
}

void AppContext::scheduleDayCheck()
{
    using namespace std::chrono;
    const QTimeZone &zone = LocalDay::timeZone();
    const QDateTime now = QDateTime::currentDateTime().toTimeZone(zone);
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0), zone);
    // A second past midnight, so the engine's clock is surely in the new day.
    const milliseconds untilMidnight(now.msecsTo(midnight) + 1000);
    // At 23:59:59.500 the interval is 1.5 s. At 10:00 it would be 14 h 1 s, so it is cut to 15
    // minutes. The one-second minimum keeps the timer from firing in a tight loop.
    m_dayTimer.start(std::clamp<milliseconds>(untilMidnight, seconds(1), minutes(15)));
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
