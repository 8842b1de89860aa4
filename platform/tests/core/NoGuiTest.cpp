#include <link.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

int noGuiCollectLibrary(dl_phdr_info* info, size_t, void* data) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name ? info->dlpi_name : "");
    return 0;
}

} // namespace

// The service links this library without a display: nothing in it may pull in Qt Gui.
TEST(PlatformCore, LoadsNoQtGuiLibrary) {
    std::vector<std::string> libraries;
    dl_iterate_phdr(noGuiCollectLibrary, &libraries);
    bool sawCore = false;
    for (const std::string& library : libraries) {
        EXPECT_EQ(library.find("libQt6Gui"), std::string::npos) << library;
        EXPECT_EQ(library.find("libQt6Widgets"), std::string::npos) << library;
        sawCore = sawCore || library.find("libQt6Core") != std::string::npos;
    }
    EXPECT_TRUE(sawCore);
}
