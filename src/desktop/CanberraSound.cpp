#include "CanberraSound.h"

#include "AppInfo.h"

#include <canberra.h>

namespace {
// Every alarm sound carries the same id, so the next one can cut it short.
constexpr std::uint32_t alarmSoundId = 1;
} // namespace

CanberraSound::CanberraSound()
{
    static_cast<void>(open());
}

CanberraSound::~CanberraSound()
{
    close();
}

bool CanberraSound::open()
{
    if (m_context)
        return true;
    if (m_sinceFailedOpen.isValid() && !m_sinceFailedOpen.hasExpired(retryMs))
        return false;
    const QByteArray name = AppInfo::title().toUtf8();
    // Only a sound server counts: a bare sound card may be silent or taken,
    // and then the toolkit's beep is the better bet.
    if (ca_context_create(&m_context) != CA_SUCCESS ||
        ca_context_set_driver(m_context, "pulse") != CA_SUCCESS ||
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, name.constData(),
                                CA_PROP_APPLICATION_ICON_NAME, "chimewell",
                                nullptr) != CA_SUCCESS ||
        ca_context_open(m_context) != CA_SUCCESS) {
        close();
        m_sinceFailedOpen.start();
        return false;
    }
    return true;
}

void CanberraSound::close()
{
    if (m_context)
        ca_context_destroy(m_context);
    m_context = nullptr;
}

bool CanberraSound::play()
{
    if (!open())
        return false;
    ca_context_cancel(m_context, alarmSoundId);
    const int result = ca_context_play(m_context, alarmSoundId, CA_PROP_EVENT_ID, "bell",
                                       CA_PROP_EVENT_DESCRIPTION, "Alarm",
                                       CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
    if (result == CA_SUCCESS)
        return true;
    // A server that went away is asked again later; a missing sound theme or
    // a refused sound leaves it as it is.
    if (result == CA_ERROR_DISCONNECTED || result == CA_ERROR_STATE) {
        close();
        m_sinceFailedOpen.start();
    }
    return false;
}
