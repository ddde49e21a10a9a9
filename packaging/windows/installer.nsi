; The Windows installer of VelmoraMaker (scripts/package-windows, when makensis is at hand):
; the packaged folder into Program Files, a Start menu entry and an uninstaller that
; "Apps & features" lists. makensis -DVERSION=... -DSTAGE=<packaged folder> -DOUT=<setup.exe>
;   -DUNINSTALL_LIST=<the packaged folder's files and folders, one Delete or RMDir line each>
Unicode true
; A 64-bit installer for the 64-bit programs (it needs no 32-bit Windows layer).
Target amd64-unicode
!include "MUI2.nsh"

Name "VelmoraMaker ${VERSION}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\VelmoraMaker"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmoraMaker"

; The editor's own licence (MIT) before anything is copied; the others are in the folder's licences.
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Section "VelmoraMaker"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\VelmoraMaker"
  CreateShortcut "$SMPROGRAMS\VelmoraMaker\VelmoraMaker.lnk" "$INSTDIR\velmora-maker.exe"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "VelmoraMaker"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\velmora-maker.exe"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\VelmoraMaker\VelmoraMaker.lnk"
  RMDir "$SMPROGRAMS\VelmoraMaker"
  ; Exactly the files the installer wrote, listed when the package was made; each folder only
  ; when it is empty then: the user's routes, notes and settings stay.
  !include /CHARSET=UTF8 "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
