/* Walks a setup program's pages as a user would, and prints what each page
 * shows. Runs under wine, built by scripts/test-setup.sh:
 *
 *   setup-pages.exe TITLE PROGRAM [ARGUMENTS]
 *
 * Starts PROGRAM, waits for its dialog (a top-level window whose caption
 * holds TITLE: an uninstaller goes on in a copy of itself, another process),
 * and on every page, once its main button is enabled, prints the page's
 * texts, one a line, after "== page N": the caption, the header's title and
 * subtitle, the main button, every visible text of the page itself and the
 * lines of its details list, shown or not, after "-- details"; then
 * presses the main button (BM_CLICK). Ends with status 0 when the dialog has
 * closed, 1 when it did not appear, a page stayed busy or the dialog did not
 * close within a minute. */
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <wchar.h>

enum { kNext = 1, kDetails = 1016, kHeaderTitle = 1037, kHeaderSubtitle = 1038 };

static const wchar_t* title;
static HWND found;

static void Print(const wchar_t* text) {
    char bytes[4096];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL) > 1) printf("%s\n", bytes);
}

static void TextOf(HWND window, wchar_t* text, int size) {
    DWORD_PTR result;
    text[0] = 0;
    if (window && !SendMessageTimeoutW(window, WM_GETTEXT, size, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &result))
        text[0] = 0;
}

static BOOL CALLBACK FindDialog(HWND window, LPARAM unused) {
    wchar_t caption[512], kind[64];
    (void)unused;
    GetClassNameW(window, kind, 64);
    TextOf(window, caption, 512);
    if (IsWindowVisible(window) && wcscmp(kind, L"#32770") == 0 && wcsstr(caption, title)) {
        found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND Dialog(void) {
    found = NULL;
    EnumWindows(FindDialog, 0);
    return found;
}

/* The texts of the page's own dialog, inside the outer one. */
static BOOL CALLBACK AppendText(HWND window, LPARAM page) {
    wchar_t text[1024], kind[64];
    GetClassNameW(window, kind, 64);
    if (!IsWindowVisible(window) || wcscmp(kind, L"Edit") == 0 || wcscmp(kind, WC_LISTVIEWW) == 0) return TRUE;
    TextOf(window, text, 1024);
    if (GetParent(window) == (HWND)page) Print(text);
    return TRUE;
}

/* The lines of a list view of another process: its items are read through
 * memory lent in that process. */
static void PrintList(HWND list) {
    DWORD id;
    GetWindowThreadProcessId(list, &id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (!process) return;
    const SIZE_T size = sizeof(LVITEMW) + 1024 * sizeof(wchar_t);
    char* lent = VirtualAllocEx(process, NULL, size, MEM_COMMIT, PAGE_READWRITE);
    const LRESULT count = lent ? SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        LVITEMW item;
        ZeroMemory(&item, sizeof item);
        item.pszText = (wchar_t*)(lent + sizeof item);
        item.cchTextMax = 1024;
        wchar_t text[1024];
        SIZE_T moved;
        if (!WriteProcessMemory(process, lent, &item, sizeof item, &moved)) break;
        SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)i, (LPARAM)lent);
        if (!ReadProcessMemory(process, lent + sizeof item, text, sizeof text, &moved)) break;
        text[1023] = 0;
        Print(text);
    }
    if (lent) VirtualFreeEx(process, lent, 0, MEM_RELEASE);
    CloseHandle(process);
}

static void Snapshot(HWND dialog, wchar_t* into, int size) {
    wchar_t title_text[512], subtitle[512];
    TextOf(GetDlgItem(dialog, kHeaderTitle), title_text, 512);
    TextOf(GetDlgItem(dialog, kHeaderSubtitle), subtitle, 512);
    _snwprintf(into, size, L"%ls|%ls", title_text, subtitle);
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fprintf(stderr, "setup-pages.exe TITLE PROGRAM [ARGUMENTS]\n");
        return 2;
    }
    title = argv[1];
    wchar_t line[4096] = L"";
    for (int i = 2; i < argc; ++i) {
        wcscat(line, L"\"");
        wcscat(line, argv[i]);
        wcscat(line, i + 1 < argc ? L"\" " : L"\"");
    }
    STARTUPINFOW start;
    ZeroMemory(&start, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &start, &process)) {
        fprintf(stderr, "setup-pages.exe: cannot start the program (error %lu)\n", GetLastError());
        return 1;
    }
    HWND dialog = NULL;
    for (int i = 0; i < 600 && !(dialog = Dialog()); ++i) Sleep(100);
    if (!dialog) {
        fprintf(stderr, "setup-pages.exe: no dialog whose caption holds the title\n");
        return 1;
    }
    for (int page = 1; IsWindow(dialog); ++page) {
        HWND next = GetDlgItem(dialog, kNext);
        int waited = 0;
        for (; waited < 600 && IsWindow(dialog) && !IsWindowEnabled(next); ++waited) Sleep(100);
        if (!IsWindow(dialog)) break;
        if (waited == 600) {
            fprintf(stderr, "setup-pages.exe: page %d stayed busy for a minute\n", page);
            return 1;
        }
        Sleep(300); /* what the page's leave function writes into the header */
        wchar_t text[1024], before[2048];
        printf("== page %d\n", page);
        TextOf(dialog, text, 1024);
        Print(text);
        TextOf(GetDlgItem(dialog, kHeaderTitle), text, 1024);
        Print(text);
        TextOf(GetDlgItem(dialog, kHeaderSubtitle), text, 1024);
        Print(text);
        TextOf(next, text, 1024);
        Print(text);
        HWND inner = FindWindowExW(dialog, NULL, L"#32770", NULL);
        if (inner) EnumChildWindows(inner, AppendText, (LPARAM)inner);
        HWND details = inner ? GetDlgItem(inner, kDetails) : NULL;
        if (details) {
            printf("-- details\n");
            PrintList(details);
        }
        fflush(stdout);
        Snapshot(dialog, before, 2048);
        PostMessageW(next, BM_CLICK, 0, 0);
        /* The next page shows another header, or the dialog closes. */
        wchar_t after[2048];
        int i = 0;
        for (; i < 600 && IsWindow(dialog); ++i) {
            Sleep(100);
            Snapshot(dialog, after, 2048);
            if (wcscmp(before, after) != 0) break;
        }
        if (i == 600) {
            fprintf(stderr, "setup-pages.exe: page %d did not give way within a minute\n", page);
            return 1;
        }
    }
    return 0;
}
