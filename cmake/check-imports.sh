#!/bin/sh
# Fails, naming the DLL, when a Windows executable imports a DLL that
# Windows does not ship: the program must run from its folder alone.
set -eu
status=0
for exe in "$@"; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
        case $(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]') in
        kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | msvcrt.dll | shell32.dll | \
            advapi32.dll | ole32.dll | api-ms-win-*) ;;
        *)
            echo "$(basename "$exe") needs $dll, which Windows does not have" >&2
            status=1
            ;;
        esac
    done
done
exit $status
