/*
 * Reads one registry value through the Windows registry API and returns its type and bytes, with
 * text turned from UTF-16 into UTF-8; on other systems every read finds nothing.
 */
#include "about/SystemRegistry.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <vector>

namespace {
// Predefined root keys are handles with fixed values; the root arrives as its number.
HKEY rootKey(std::uint32_t root)
{
    // The cast through LONG sign-extends a root whose top bit is set, so on 64-bit builds it gives
    // the same handle the system headers give the predefined keys.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}
} // namespace

std::optional<Registry::Value> SystemRegistry::read(std::uint32_t root, const QString &keyName,
                                                    const QString &valueName)
{
    HKEY key = nullptr;
    // Reading is all the program does; asking for more is refused to ordinary users.
    if (RegOpenKeyExW(rootKey(root), reinterpret_cast<LPCWSTR>(keyName.utf16()), 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return std::nullopt;
    const auto name = reinterpret_cast<LPCWSTR>(valueName.utf16());
    DWORD type = 0;
    DWORD size = 0;
    std::optional<Value> result;
    // The first query only learns the size; if the value grows before the second query, that query
    // fails and nothing is returned.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        // The extra zeroed wchar_t ends a text stored without its terminator; a terminator counted
        // in got stays in the data, and GetKeyValue cuts the text at it.
        std::vector<BYTE> buffer(size + sizeof(wchar_t));
        DWORD got = size;
        if (RegQueryValueExW(key, name, nullptr, &type, buffer.data(), &got) == ERROR_SUCCESS) {
            Value value;
            value.type = type;
            if (type == REG_SZ || type == REG_EXPAND_SZ) {
                const auto *text = reinterpret_cast<const char16_t *>(buffer.data());
                value.data = QString::fromUtf16(text, got / sizeof(char16_t)).toUtf8();
            } else {
                value.data = QByteArray(reinterpret_cast<const char *>(buffer.data()),
                                        static_cast<qsizetype>(got));
            }
            result = value;
        }
    }
    RegCloseKey(key);
    return result;
}
#else
std::optional<Registry::Value> SystemRegistry::read(std::uint32_t, const QString &, const QString &)
{
    return std::nullopt;
}
#endif
