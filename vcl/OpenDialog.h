#pragma once

#include <string>
#include <vector>

#include "vcl/Component.h"
#include "vcl/Set.h"

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden
};
using TOpenOptions = vcl::Set<TOpenOption>;

// The open-file dialog, configured before each Execute. Filter is VCL's
// "description|patterns|description|patterns", patterns separated by ';';
// FilterIndex counts the pairs from 1.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

    // Shows the dialog; true when the user chose a file, now in FileName.
    bool Execute();

    std::wstring InitialDir;
    std::wstring Title;
    std::wstring Filter;
    int FilterIndex = 1;
    std::wstring FileName;
    TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
};

namespace vcl {

struct FilterEntry {
    std::wstring description;
    std::wstring patterns;  // as written, separated by ';'
};
// The pairs of a VCL filter text; a description without patterns is dropped.
std::vector<FilterEntry> ParseFilter(const std::wstring& filter);

}  // namespace vcl
