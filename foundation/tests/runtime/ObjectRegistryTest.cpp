/*
 * Checks the numbers a TObjectRegistry gives to QObjects. IdOf registers an object on first sight
 * and repeats its number afterwards, and ObjectOf turns the number back into the pointer while the
 * object lives and the number is not released. Each test has its own registry, so no number
 * carries over between tests.
 */
#include "runtime/ObjectRegistry.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;

TEST(ObjectRegistry, ANumberNamesItsObjectOnlyWhileItLives) {
    TObjectRegistry registry;
    auto object = std::make_unique<QObject>();
    const std::uint32_t id = registry.IdOf(object.get());
    EXPECT_GT(id, 0u);
    EXPECT_EQ(registry.IdOf(object.get()), id);
    EXPECT_EQ(registry.ObjectOf(id), object.get());
    object.reset();
    EXPECT_EQ(registry.ObjectOf(id), nullptr);
}

TEST(ObjectRegistry, NumbersAreNeverReused) {
    TObjectRegistry registry;
    auto first = std::make_unique<QObject>();
    const std::uint32_t firstId = registry.IdOf(first.get());
    first.reset();
    // A new object may get the old address; it still gets a new number.
    auto second = std::make_unique<QObject>();
    EXPECT_NE(registry.IdOf(second.get()), firstId);
    EXPECT_EQ(registry.ObjectOf(firstId), nullptr);
}

TEST(ObjectRegistry, UnknownNumbersAndNullNameNothing) {
    TObjectRegistry registry;
    // 0 stands for no object, which is why the number of a real object must be above it.
    EXPECT_EQ(registry.IdOf(nullptr), 0u);
    EXPECT_EQ(registry.ObjectOf(0), nullptr);
    EXPECT_EQ(registry.ObjectOf(12345), nullptr);
}

TEST(ObjectRegistry, ReleasedNumbersNameNothing) {
    TObjectRegistry registry;
    QObject object;
    const std::uint32_t id = registry.IdOf(&object);
    registry.Release(id);
    EXPECT_EQ(registry.ObjectOf(id), nullptr);
    // The object is still alive, so asking again registers it anew, under another number.
    EXPECT_NE(registry.IdOf(&object), id);
}

TEST(ObjectRegistry, DestroyedObjectsAreSweptAway) {
    TObjectRegistry registry;
    QObject survivor;
    const std::uint32_t survivorId = registry.IdOf(&survivor);
    // Each pass leaves a number whose object is gone; the survivor's entry must outlast all 5000
    // of them.
    for (int i = 0; i < 5000; ++i) {
        QObject transient;
        registry.IdOf(&transient);
    }
    EXPECT_EQ(registry.ObjectOf(survivorId), &survivor);
    EXPECT_EQ(registry.IdOf(&survivor), survivorId);
}
