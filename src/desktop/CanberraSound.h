#pragma once

#include "SoundSystem.h"

#include <QElapsedTimer>

struct ca_context;

// The freedesktop sound theme's "bell" through the desktop's sound server
// (PulseAudio, or PipeWire in its place). When no server answers, it asks again
// now and then: at login the program may start before the sound server.
class CanberraSound final : public SoundSystem
{
public:
    static constexpr int retryMs = 30'000;

    CanberraSound();
    ~CanberraSound() override;
    CanberraSound(const CanberraSound &) = delete;
    CanberraSound &operator=(const CanberraSound &) = delete;

    bool play() override;

private:
    [[nodiscard]] bool open();
    void close();

    ca_context *m_context = nullptr;
    QElapsedTimer m_sinceFailedOpen;
};
