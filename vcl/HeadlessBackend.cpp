/*
 * Stands in for a display: calls that would ask the user something are logged in public vectors
 * and answered at once from queues filled beforehand. Text and choice questions draw on the same
 * queue, so their answers must be queued in the order the questions come. Run returns as soon as
 * its hook does, since there is no event loop here. The scoped class swaps such a backend into the
 * global Application and later puts the earlier one back.
 */
#include "vcl/HeadlessBackend.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "vcl/Application.h"
#include "vcl/Form.h"

namespace vcl {

namespace {
std::wstring RunningProgram() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return platform::ExecutableFolder() + L"ziroruze";
    return platform::PathToWide(path.string());
}
}  // namespace

HeadlessBackend::HeadlessBackend() : exeName(RunningProgram()) {}

int HeadlessBackend::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned flags) {
    // Logged before an answer is picked; a queued answer is returned as is, without checking it
    // against the buttons in flags.
    messageBoxes.push_back({text, caption, flags});
    if (!messageBoxAnswers.empty()) {
        const int answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
        return answer;
    }
    if ((flags & MB_TYPEMASK) != MB_YESNO) return IDOK;
    return flags & MB_DEFBUTTON2 ? IDNO : IDYES;
}

bool HeadlessBackend::InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value) {
    inputs.push_back({caption, prompt, value, {}});
    if (inputAnswers.empty()) return true;
    // Copied, because pop_front destroys the queued element.
    const std::optional<std::wstring> answer = inputAnswers.front();
    inputAnswers.pop_front();
    if (!answer) return false;
    value = *answer;
    return true;
}

bool HeadlessBackend::InputChoice(const std::wstring& caption, const std::wstring& prompt,
                                  const std::vector<std::wstring>& items, int& index) {
    // Checked before items is indexed: with index -1 an empty text is logged, and an empty queue
    // then yields false.
    const bool proposed = index >= 0 && index < static_cast<int>(items.size());
    inputs.push_back({caption, prompt, proposed ? items[index] : std::wstring(), items});
    if (inputAnswers.empty()) return proposed;
    const std::optional<std::wstring> answer = inputAnswers.front();
    inputAnswers.pop_front();
    if (!answer) return false;
    // With duplicate texts the first match wins; on failure index keeps its value.
    const auto found = std::find(items.begin(), items.end(), *answer);
    if (found == items.end()) return false;
    index = static_cast<int>(found - items.begin());
    return true;
}

void HeadlessBackend::ProcessMessages() {
    if (onProcessMessages) onProcessMessages();
}

void HeadlessBackend::Realize(TForm&) {}

void HeadlessBackend::Run(TForm& mainForm) {
    mainForm.Visible = true;
    mainForm.Activate();
    // An OnActivate handler may already have ended the application, in which case onRun is
    // skipped.
    if (!Application->Terminated && onRun) onRun();
}

void HeadlessBackend::Terminate() { ++terminateRequests; }

bool HeadlessBackend::ExecuteOpenDialog(TOpenDialog& dialog) {
    OpenDialogCall call{dialog.Title,       dialog.InitialDir, dialog.Filter,
                        dialog.FilterIndex, dialog.Options,    std::nullopt};
    if (!openDialogAnswers.empty()) {
        call.answer = openDialogAnswers.front();
        openDialogAnswers.pop_front();
    }
    // A folder is refused as well as a missing path. This comes before the call is logged, so the
    // log shows the refusal as no answer and FileName stays untouched.
    if (call.answer && dialog.Options.Contains(ofFileMustExist) &&
        platform::KindOf(platform::WideToPath(*call.answer)) != platform::PathKind::File)
        call.answer.reset();
    if (call.answer) dialog.FileName = *call.answer;
    openDialogs.push_back(call);
    return call.answer.has_value();
}

ScopedHeadlessBackend::ScopedHeadlessBackend() : previous_(&Application->GetBackend()) {
    Application->Reset();
    Application->SetBackend(&backend);
}

// Runs before the backend member is destroyed, so Application is not left pointing at it.
ScopedHeadlessBackend::~ScopedHeadlessBackend() {
    Application->Reset();
    Application->SetBackend(previous_);
}

}  // namespace vcl
