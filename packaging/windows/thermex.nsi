; The thermex installer: one installation per machine under Program Files, a Start-menu entry for
; each program, and an uninstaller that removes exactly the files it installed.
; makensis -DBUILD=DIR -DOUTFILE=FILE thermex.nsi, as scripts/windows runs it: DIR holds
; installer.nsh (version, icon) from the build, and files.nsh and unfiles.nsh, the lists of the
; installed tree.

Unicode true
; "setup" in the name is what users look for; the manifest asks for administrator rights itself,
; so the name-based installer detection it warns about changes nothing.
!pragma warning disable 9000
; The programs are 64-bit; so is the installer, and Program Files is the 64-bit one.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "${BUILD}\installer.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\thermex"

Name "thermex"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\thermex"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "thermex"
VIAddVersionKey "FileDescription" "thermex installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "thermex developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\thermex.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start thermex"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "thermex"
  ; Shortcuts for every user of the machine.
  SetShellVarContext all
  !include "${BUILD}\files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Started from the Start menu, the programs work in the user's Documents.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$SMPROGRAMS\thermex.lnk" "$INSTDIR\thermex.exe" "" "$INSTDIR\thermex.exe" 0 \
                 SW_SHOWNORMAL "" "Evaluate Peltier and Seebeck measurements"
  CreateShortcut "$SMPROGRAMS\thermex (apparatus).lnk" "$INSTDIR\thermex-live.exe" "" "$INSTDIR\thermex-live.exe" 0 \
                 SW_SHOWNORMAL "" "Record Peltier and Seebeck runs from the apparatus"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "thermex"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "thermex developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\thermex.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_KB}
SectionEnd

; The user's measurements in Documents\thermex stay: they are theirs, not the program's.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\thermex.lnk"
  Delete "$SMPROGRAMS\thermex (apparatus).lnk"
  !include "${BUILD}\unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
