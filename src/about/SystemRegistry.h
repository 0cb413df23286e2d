#pragma once

#include "shared/Registry.h"

// The system's registry, read only. Desktops without one have no values.
class SystemRegistry final : public Registry
{
public:
    [[nodiscard]] std::optional<Value> read(std::uint32_t root, const QString &keyName,
                                            const QString &valueName) override;
};
