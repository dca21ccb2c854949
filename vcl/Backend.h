#pragma once

#include <string>

namespace vcl {

// What the application object asks of the platform's user interface. The
// headless backend answers for tests and the batch tool; the Qt backend
// realises the real window.
class Backend {
public:
    virtual ~Backend() = default;
    virtual int MessageBox(const std::wstring& text, const std::wstring& caption,
                           unsigned flags) = 0;
    virtual void ProcessMessages() = 0;
};

}  // namespace vcl
