#pragma once

namespace korvanta {

// Whether the desktop draws controls with visual themes; Qt's styles always do.
inline bool ThemesInUse = true;

// Records whether visual themes are in use (ThemesInUse); the client calls Initialisize when its
// main window is first shown.
class TThemeHelper {
public:
    void Initialisize();
    void CollectForms() {}
};

TThemeHelper& ThemeHelper();

} // namespace korvanta
