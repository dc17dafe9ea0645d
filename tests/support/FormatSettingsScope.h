#pragma once

#include "sys/FormatSettings.h"

namespace testsupport {

// The separators of a locale that writes 05.03.2026, 11.30 and 12,5, such as the Finnish one:
// tests set them rather than depend on the locales the machine has.
inline constexpr TFormatSettings KSeparatoriPunto{u'.', u'.', u','};

// Sets the process-wide format settings while it lives, then puts back the ones before.
class TFormatSettingsScope {
public:
    explicit TFormatSettingsScope(const TFormatSettings& ASettings) : FSaved(FormatSettings())
    {
        FormatSettings() = ASettings;
    }
    ~TFormatSettingsScope() { FormatSettings() = FSaved; }
    TFormatSettingsScope(const TFormatSettingsScope&) = delete;
    TFormatSettingsScope& operator=(const TFormatSettingsScope&) = delete;

private:
    TFormatSettings FSaved;
};

} // namespace testsupport
