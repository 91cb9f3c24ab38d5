; The per-user installer of Tarvik for Windows, built by scripts/build-windows:
;   makensis -INPUTCHARSET UTF8 -DVALUES=values.nsh -DFILES=files.nsh -DOUTFILE=setup.exe installer.nsi
; values.nsh (made by CMake) names the version, the publisher and the icon;
; files.nsh (made by the script) installs the packed folder's files and removes
; them again, one by one. It needs no administrator rights: everything goes
; under the user's own profile. The menus are never touched: an installed
; copy keeps them in %APPDATA%\Tarvik, which only the user removes.

Unicode true
Target amd64-unicode
!include /CHARSET=UTF8 "${VALUES}"
!include /CHARSET=UTF8 "${FILES}"
!include MUI2.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvik"

Name "Tarvik"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Tarvik"
; Packed by the compressor alone, not by an executable packer.
SetCompressor /SOLID lzma
ManifestSupportedOS all
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${TARVIK_FILE_VERSION}"
VIAddVersionKey /LANG=1036 "ProductName" "Tarvik"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Tarvik"
VIAddVersionKey /LANG=1036 "FileVersion" "${TARVIK_FILE_VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${TARVIK_VERSION}"
VIAddVersionKey /LANG=1036 "CompanyName" "${TARVIK_PUBLISHER}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "${TARVIK_COPYRIGHT}"

!define MUI_ICON "${TARVIK_ICON}"
!define MUI_UNICON "${TARVIK_ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tarvik.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Ouvrir Tarvik"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

; A running menu holds tarvik.exe open: its files could be neither replaced
; nor removed. Asks the user to close the menus, as long as one runs.
!macro REQUIRE_CLOSED_MENUS un
Function ${un}RequireClosedMenus
  ${IfNot} ${FileExists} "$INSTDIR\tarvik.exe"
    Return
  ${EndIf}
  ClearErrors
  ${Do}
    FileOpen $0 "$INSTDIR\tarvik.exe" a
    ${IfNot} ${Errors}
      FileClose $0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Tarvik est ouvert : fermez tous ses menus, puis cliquez sur Réessayer." /SD IDCANCEL IDRETRY again
    SetErrorLevel 2
    Quit
  again:
    ClearErrors
  ${Loop}
FunctionEnd
!macroend
!insertmacro REQUIRE_CLOSED_MENUS ""
!insertmacro REQUIRE_CLOSED_MENUS "un."

Section
  Call RequireClosedMenus
  ; An upgrade: the previous version removes the files it installed first,
  ; so that none of them outlives it; the menus are not among them.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  ${EndIf}
  !insertmacro TARVIK_INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Tarvik.lnk" "$INSTDIR\tarvik.exe" "" "$INSTDIR\tarvik.exe" 0 SW_SHOWNORMAL "" "${TARVIK_DESCRIPTION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tarvik"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarvik.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${TARVIK_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${TARVIK_PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${TARVIK_SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section Uninstall
  Call un.RequireClosedMenus
  !insertmacro TARVIK_REMOVE_FILES
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the user put there stay, and their folder with them.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Tarvik.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
