#pragma once

#include "stream/PropManager.h"
#include "stream/TypeInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta::test {

using TMake = std::function<std::unique_ptr<QObject>()>;

template <class T> TMake make() {
    return [] { return std::make_unique<T>(); };
}

// One published name of one class: its type kind, its default as the property manager reads it,
// and a value written by name with what reads back (null: not checked).
struct SurfaceCase {
    const char* name;
    TMake make;
    const char* property;
    TTypeKind kind;
    const char* byDefault;
    const char* written;
    const char* readBack;
};

inline void PrintTo(const SurfaceCase& c, std::ostream* os) {
    *os << c.name;
}

// The checks of one row, on a fresh object of its class.
inline void ExpectSurface(const SurfaceCase& c) {
    const std::unique_ptr<QObject> control = c.make();
    const QString property = QString::fromLatin1(c.property);
    ASSERT_TRUE(PropManager().PropertyExists(control.get(), property));
    EXPECT_EQ(PropManager().GetPropertyTypeKind(control.get(), property), c.kind);
    if (c.byDefault) {
        EXPECT_EQ(PropManager().GetProperty(control.get(), property).toQString(),
                  QString::fromUtf8(c.byDefault));
    }
    if (c.written) {
        PropManager().SetProperty(control.get(), property, AnsiString(QString::fromUtf8(c.written)));
        EXPECT_EQ(PropManager().GetProperty(control.get(), property).toQString(),
                  QString::fromUtf8(c.readBack));
    }
}

} // namespace korvanta::test
