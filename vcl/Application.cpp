#include "vcl/Application.h"

#include "vcl/HeadlessBackend.h"

namespace {
vcl::HeadlessBackend& DefaultBackend() {
    static vcl::HeadlessBackend backend;
    return backend;
}
TApplication& TheApplication() {
    static TApplication application;
    return application;
}
}  // namespace

TApplication* Application = &TheApplication();

TApplication::TApplication() : FBackend(&DefaultBackend()) {}

int TApplication::MessageBox(const std::wstring& text, const std::wstring& caption,
                             unsigned flags) {
    return FBackend->MessageBox(text, caption, flags);
}

void TApplication::ProcessMessages() { FBackend->ProcessMessages(); }

void TApplication::SetBackend(vcl::Backend* backend) {
    FBackend = backend != nullptr ? backend : &DefaultBackend();
}
