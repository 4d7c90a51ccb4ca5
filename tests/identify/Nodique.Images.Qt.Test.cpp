#include "Nodique.Images.Qt.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdlib>
#include <string_view>

namespace Resources {
std::string_view NodiqueIcon(std::string_view name);
}

namespace {

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "velmora_identify_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_SCALE_FACTOR", "1", 1);
        return new QGuiApplication(argc, argv); // lives for the whole test binary
    }();
    return *instance;
}

} // namespace

TEST(NodiqueImagesGui, EveryIconResourceIsAPalettePngOfItsSize) {
    application();
    for (int32_t index = 0; index < TNodiqueImageIndexCache::kClassCount; ++index)
        for (int32_t size : TNodiqueImageIndexCache::kSizes) {
            std::string name = TNodiqueImageIndexCache::ResourceName(index, size);
            SCOPED_TRACE(name);
            std::string_view bytes = Resources::NodiqueIcon(name);
            ASSERT_FALSE(bytes.empty());
            // Colour type 3 in the IHDR chunk: palette colour.
            ASSERT_GT(bytes.size(), 26u);
            EXPECT_EQ(uint8_t(bytes[25]), 3);
            QImage image;
            ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                           int(bytes.size()), "PNG"));
            EXPECT_EQ(image.size(), QSize(size, size));
        }
    EXPECT_TRUE(Resources::NodiqueIcon("UNKNOWN_DEVICE_64").empty());
}

TEST(NodiqueImagesGui, ImageListHoldsNineIconsInFiveSizes) {
    application();
    TNodiqueImageList list;
    list.LoadImages();
    ASSERT_EQ(list.Count(), 9);
    for (int32_t index = 0; index < 9; ++index) {
        SCOPED_TRACE(index);
        QList<QSize> sizes = list.Icon(index).availableSizes();
        EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {20, 20}, {24, 24}, {28, 28}, {32, 32}}));
    }
    // The class icon of a type key is the list's icon at its class index.
    EXPECT_EQ(list.IconForType("ROUTER").cacheKey(), list.Icon(0).cacheKey());
    EXPECT_EQ(list.IconForType("SPACESHIP").cacheKey(), list.Icon(8).cacheKey());
}
