/*
 * Ties the lifetime of components to their owner and sends fired events through one process-wide
 * boundary. A component joins its owner's list on construction, and the owner later destroys that
 * list from the back. Without a boundary, handlers are called directly.
 */
#include "vcl/Component.h"

#include <algorithm>
#include <utility>

namespace vcl {
void ComponentDeleter::operator()(TComponent* component) const {
    if (component == nullptr) return;
    component->BeforeDestruction();
    delete component;
}
}  // namespace vcl

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    // The owner now holds this pointer and will delete it, so an owned component must come from
    // new.
    if (FOwner != nullptr) FOwner->FComponents.emplace_back(this);
}

TComponent::~TComponent() { DestroyComponents(); }

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        // Released from the list first, so that nothing sees a half-destroyed entry.
        vcl::ComponentPtr<TComponent> last = std::move(FComponents.back());
        FComponents.pop_back();
    }
}

TComponent* TComponent::FindComponent(const std::wstring& name) const {
    const auto at =
        std::find_if(FComponents.begin(), FComponents.end(), [&](const auto& c) { return c->Name == name; });
    return at == FComponents.end() ? nullptr : at->get();
}

namespace {
TComponent::EventBoundary& Boundary() {
    // Built on first use, so it is ready for constructors that run during static initialisation.
    static TComponent::EventBoundary boundary;
    return boundary;
}
}  // namespace

void TComponent::SetEventBoundary(EventBoundary boundary) { Boundary() = std::move(boundary); }

void TComponent::Fire(const TNotifyEvent& event) {
    if (!event) return;
    if (!Boundary()) {
        event(this);
        return;
    }
    Boundary()([&] { event(this); });
}
