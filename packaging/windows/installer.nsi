; The Windows installer of VelmoraMaker (scripts/package-windows, when makensis is at hand):
; the packaged folder into Program Files, a Start menu entry and an uninstaller that
; "Apps & features" lists. makensis -DVERSION=... -DSTAGE=<packaged folder> -DOUT=<setup.exe>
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
  ; Only what the installer put there: the user's routes and settings stay.
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\translations"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\*.txt"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
