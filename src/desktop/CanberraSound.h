#pragma once

#include "shared/SoundSystem.h"

#include <QElapsedTimer>
#include <QLibrary>

#include <memory>

struct ca_context;

// The freedesktop sound theme's "bell" through the desktop's sound server
// (PulseAudio, or PipeWire in its place). The sound library and the server
// are reached at the first sound, not at start: most runs never ring. When no
// server answers, it asks again now and then: at login the program may start
// before the sound server.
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
    struct Calls;

    [[nodiscard]] bool open();
    void close();

    QLibrary m_library;
    std::unique_ptr<Calls> m_calls;
    ca_context *m_context = nullptr;
    QElapsedTimer m_sinceFailedOpen;
};
