#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// An event handler: the sender is the object whose event fired.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent;

namespace vcl {

// Destroys a component as VCL does: BeforeDestruction (OnDestroy of a form)
// runs while the whole object is still alive, then the object goes.
struct ComponentDeleter {
    void operator()(TComponent* component) const;
};

template <class T>
using ComponentPtr = std::unique_ptr<T, ComponentDeleter>;

}  // namespace vcl

// A named object that owns the components created with it as owner and
// destroys them, in reverse order of creation, when it goes.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(static_cast<std::size_t>(index)).get(); }
    TComponent* FindComponent(const std::wstring& name) const;

    virtual void BeforeDestruction() {}

    // Runs every event handler fired by a component; the application installs
    // its error reporting here. Until then a handler runs as it is.
    using EventBoundary = std::function<void(const std::function<void()>& handler)>;
    static void SetEventBoundary(EventBoundary boundary);

    std::wstring Name;

protected:
    // Runs an event handler at the event boundary: what it throws is shown by
    // the error reporting installed there and goes no further.
    void Fire(const TNotifyEvent& event);
    // Destroys the owned components now (a form does this before its widget).
    void DestroyComponents();

private:
    TComponent* FOwner;
    std::vector<vcl::ComponentPtr<TComponent>> FComponents;
};

namespace vcl {

// A handler bound to a member function: `spbEnd->OnClick = vcl::Bind(this, &TForm1::spbEndClick)`.
template <class C>
TNotifyEvent Bind(C* object, void (C::*handler)(TObject*)) {
    return [object, handler](TObject* sender) { (object->*handler)(sender); };
}

}  // namespace vcl
