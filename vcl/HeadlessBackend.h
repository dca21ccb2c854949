#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/Backend.h"

namespace vcl {

struct MessageBoxCall {
    std::wstring text;
    std::wstring caption;
    unsigned flags;
};

// A backend without a display: message boxes are recorded and answered OK;
// a test may run code inside ProcessMessages, as another event handler would.
class HeadlessBackend : public Backend {
public:
    int MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) override;
    void ProcessMessages() override;

    std::vector<MessageBoxCall> messageBoxes;
    std::function<void()> onProcessMessages;
};

// Installs a fresh headless backend for the lifetime of the object.
class ScopedHeadlessBackend {
public:
    ScopedHeadlessBackend();
    ~ScopedHeadlessBackend();
    ScopedHeadlessBackend(const ScopedHeadlessBackend&) = delete;
    ScopedHeadlessBackend& operator=(const ScopedHeadlessBackend&) = delete;

    HeadlessBackend backend;

private:
    Backend* previous_;
};

}  // namespace vcl
