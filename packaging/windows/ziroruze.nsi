; The Windows setup of Ziroruze, in Italian: it installs the files of the
; Windows archive for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Ziroruze (a folder the user may write, so that a
; layout copied beside the program is listed), with a Start-menu shortcut and
; an entry in the installed programs. /S installs silently. An upgrade writes
; the same files again and leaves the layouts the user added; the uninstaller
; removes what the setup installed, and the user's layouts and data stay.
;
; scripts/release.sh makes it:
;   makensis -DVERSION=<x.y.z> -DFILES=<files.nsh> -DICON=<.ico> -DLICENSE=<LICENSE.txt>
;            -DOUTFILE=<setup.exe> ziroruze.nsi
; FILES defines the macros InstallFiles (File for each file of the archive)
; and DeleteFiles (Delete for each).

Unicode true
; 64-bit, as the programs are.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include "${FILES}"

!define PUBLISHER "Gli sviluppatori di Ziroruze"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ziroruze"
!define UNINSTALLER "Disinstalla.exe"
!define SHORTCUT "$SMPROGRAMS\Ziroruze.lnk"

Name "Ziroruze ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Ziroruze"
; An upgrade goes where the earlier version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Ziroruze ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1040 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1040 "FileDescription" "Installazione di Ziroruze"
VIAddVersionKey /LANG=1040 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "LegalCopyright" "Copyright (C) gli sviluppatori di Ziroruze"
VIAddVersionKey /LANG=1040 "ProductName" "Ziroruze"
VIAddVersionKey /LANG=1040 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\ziroruze.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ; Installed, the window's "Scegli" opens in the user's documents.
    FileOpen $0 "$INSTDIR\installato.txt" w
    FileWrite $0 "Segno dell'installazione di Ziroruze: con questo file $\"Scegli$\" apre la cartella Documenti.$\r$\n"
    FileClose $0
    CreateShortcut "${SHORTCUT}" "$INSTDIR\ziroruze.exe" "" "$INSTDIR\ziroruze.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Ziroruze"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ziroruze.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    !insertmacro DeleteFiles
    Delete "$INSTDIR\installato.txt"
    Delete "${SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when empty: the layouts the user added stay.
    RMDir "$INSTDIR"
    ; NSIS ends a removal, as an install, with the installer's own
    ; "Installazione completata": the uninstaller says its own and nothing
    ; after it.
    SetDetailsPrint both
    DetailPrint "Disinstallazione completata"
    SetDetailsPrint none
SectionEnd
