#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Read access to the system registry where there is one.
class Registry
{
public:
    static constexpr std::uint32_t LocalMachine = 0x80000002u;
    static constexpr std::uint32_t TypeText = 1;
    static constexpr std::uint32_t TypeNumber = 4;

    struct Value
    {
        std::uint32_t type = 0;
        QByteArray data; // text in UTF-8, or the bytes as stored (a number: 4, lowest first)
    };

    virtual ~Registry() = default;
    // nullopt when the key or the value cannot be read.
    [[nodiscard]] virtual std::optional<Value> read(std::uint32_t root, const QString &keyName,
                                                    const QString &valueName) = 0;
};
