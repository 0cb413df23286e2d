#pragma once

#include <QLibrary>

// A call of a library loaded when it is first needed, found by its name:
// false, and `call` null, when the library or the call is missing.
template <typename Call> bool findCall(QLibrary &library, Call &call, const char *name)
{
    call = reinterpret_cast<Call>(library.resolve(name));
    return call != nullptr;
}
