#include "desktop/CanberraSound.h"

#include "shared/AppInfo.h"
#include "shared/LibraryCall.h"

#include <canberra.h>

namespace {
// Every alarm sound carries the same id, so the next one can cut it short.
constexpr std::uint32_t alarmSoundId = 1;
} // namespace

// The library's calls, found when it is loaded.
struct CanberraSound::Calls
{
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_set_driver) setDriver = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_cancel) cancel = nullptr;
    decltype(&ca_context_play) play = nullptr;

    [[nodiscard]] bool complete() const
    {
        return create && setDriver && changeProps && open && destroy && cancel && play;
    }
};

CanberraSound::CanberraSound() : m_library(QStringLiteral("canberra"), 0) {}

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
    if (!m_calls) {
        auto calls = std::make_unique<Calls>();
        findCall(m_library, calls->create, "ca_context_create");
        findCall(m_library, calls->setDriver, "ca_context_set_driver");
        findCall(m_library, calls->changeProps, "ca_context_change_props");
        findCall(m_library, calls->open, "ca_context_open");
        findCall(m_library, calls->destroy, "ca_context_destroy");
        findCall(m_library, calls->cancel, "ca_context_cancel");
        findCall(m_library, calls->play, "ca_context_play");
        if (!calls->complete()) {
            // No sound library: the toolkit's beep it is.
            m_sinceFailedOpen.start();
            return false;
        }
        m_calls = std::move(calls);
    }
    const QByteArray name = AppInfo::title().toUtf8();
    // Only a sound server counts: a bare sound card may be silent or taken,
    // and then the toolkit's beep is the better bet.
    if (m_calls->create(&m_context) != CA_SUCCESS ||
        m_calls->setDriver(m_context, "pulse") != CA_SUCCESS ||
        m_calls->changeProps(m_context, CA_PROP_APPLICATION_NAME, name.constData(),
                             CA_PROP_APPLICATION_ICON_NAME, "chimewell", nullptr) != CA_SUCCESS ||
        m_calls->open(m_context) != CA_SUCCESS) {
        close();
        m_sinceFailedOpen.start();
        return false;
    }
    return true;
}

void CanberraSound::close()
{
    if (m_context)
        m_calls->destroy(m_context);
    m_context = nullptr;
}

bool CanberraSound::play()
{
    if (!open())
        return false;
    m_calls->cancel(m_context, alarmSoundId);
    const int result =
        m_calls->play(m_context, alarmSoundId, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                      "Alarm", CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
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
