#pragma once

#include "OptionsUtils.h"

namespace korvanta::test {

// The program-wide options and local options as a test found them, put back when it ends.
class ScopedOptions {
public:
    ScopedOptions() {
        m_options.Assign(&Options());
        m_localOptions.Assign(&LocalOptions());
    }
    ~ScopedOptions() {
        Options().Assign(&m_options);
        LocalOptions().Assign(&m_localOptions);
    }
    ScopedOptions(const ScopedOptions&) = delete;
    ScopedOptions& operator=(const ScopedOptions&) = delete;

private:
    TOptions m_options;
    TLocalOptions m_localOptions;
};

} // namespace korvanta::test
