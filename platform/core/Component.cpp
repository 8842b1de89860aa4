/*
 * Joins ComponentCore to a QObject and starts teardown in its destructor.
 */
#include "core/Component.h"

namespace korvanta {

TComponent::TComponent(ComponentCore* Owner) : ComponentCore(*this, Owner) {}

TComponent::~TComponent() {
    Destroying();
    DestroyComponents();
}

} // namespace korvanta
