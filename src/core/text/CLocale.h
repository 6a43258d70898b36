#pragma once
// Numbers are read and written the same way whatever locale the process runs in: the engine input is
// comma-separated, so a decimal comma would corrupt it, and "0.014" read as 0 would be a wrong result.

#include <locale.h>

namespace cs {

// The "C" locale as an object, for the _l functions and uselocale.
locale_t CLocale();

// Makes this thread use the "C" locale for as long as it lives (printf-style formatting has no _l form).
class ScopedCLocale {
public:
    ScopedCLocale() : previous_(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(previous_); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t previous_;
};

} // namespace cs
