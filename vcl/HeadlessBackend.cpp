#include "vcl/HeadlessBackend.h"

#include "vcl/Application.h"

namespace vcl {

int HeadlessBackend::MessageBox(const std::wstring& text, const std::wstring& caption,
                                unsigned flags) {
    messageBoxes.push_back({text, caption, flags});
    return IDOK;
}

void HeadlessBackend::ProcessMessages() {
    if (onProcessMessages) onProcessMessages();
}

ScopedHeadlessBackend::ScopedHeadlessBackend() : previous_(&Application->GetBackend()) {
    Application->SetBackend(&backend);
}

ScopedHeadlessBackend::~ScopedHeadlessBackend() { Application->SetBackend(previous_); }

}  // namespace vcl
