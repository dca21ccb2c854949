#pragma once

#include <functional>
#include <utility>

namespace vcl {

// What a property tells when code changes its value: the control passes the
// news to its realised widget, if any.
class PropertyOwner {
public:
    virtual void PropertyChanged(int id) = 0;

protected:
    ~PropertyOwner() = default;
};

// A value read and written like a VCL property (`Edit->Text = L"x"`,
// `if (Button->Enabled)`); assigning a different value notifies the owner.
template <class T>
class Property {
public:
    Property(PropertyOwner* owner, int id, T initial = T{}) : FOwner(owner), FId(id), FValue(std::move(initial)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property& other) { return *this = other.Get(); }

    Property& operator=(const T& value) {
        if (FValue == value) return *this;
        FValue = value;
        FOwner->PropertyChanged(FId);
        return *this;
    }

    const T& Get() const { return FValue; }
    operator const T&() const { return FValue; }

    // For text properties, as on VCL's strings.
    auto c_str() const { return FValue.c_str(); }
    bool IsEmpty() const { return FValue.empty(); }

    // Stores without notifying: for the owner's own corrections and for a
    // backend echoing what the user did in the widget.
    void SetQuietly(const T& value) { FValue = value; }

    friend bool operator==(const Property& a, const T& b) { return a.FValue == b; }

private:
    PropertyOwner* FOwner;
    int FId;
    T FValue;
};

// A value computed when read, like VCL's read-only properties
// (`Application->ExeName`).
template <class T>
class ReadOnly {
public:
    explicit ReadOnly(std::function<T()> getter) : FGetter(std::move(getter)) {}
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    T Get() const { return FGetter(); }
    operator T() const { return FGetter(); }

private:
    std::function<T()> FGetter;
};

}  // namespace vcl
