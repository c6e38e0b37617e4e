; The Windows installer, made by scripts/windows-package.sh with makensis:
;   makensis -DVERSION=... -DSTAGE=<the portable folder> -DICON=<program icon> -DOUTFILE=... zorbicide.nsi
; For every user of the machine, as a program under Program Files is: the
; folder, the Start menu entry, the .zra file type and the uninstaller's
; entry are the machine's (HKLM). The uninstaller removes exactly these and
; nothing of the user's: ide.ini and default.tmp of an installed copy live
; in %APPDATA%\zorbicide and %LOCALAPPDATA%\zorbicide, which it leaves, and
; the program folder goes only when nothing else is left in it.
; /S installs or uninstalls silently; /D=FOLDER (last) chooses the folder.

; A 64-bit installer, as the programs are: it also runs under a Wine that
; has no 32-bit part.
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"

!define PRODUCT "ZORBICIDE"
!define PROGID "ZORBICIDE.Source"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\COPYING.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  File "${STAGE}\zorbicide.exe"
  File "${STAGE}\zorbic-format.exe"
  File "${STAGE}\zorbic-memblock.exe"
  File "${STAGE}\zra.ico"
  File "${STAGE}\README.txt"
  File "${STAGE}\COPYING.txt"
  SetOutPath "$INSTDIR\standin"
  File "${STAGE}\standin\zr.exe"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\zorbicide.exe"

  ; The file type. An extension another program holds is only offered
  ; ("Open with"), not taken.
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "ZORBIC source"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\zra.ico"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\zorbicide.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.zra\OpenWithProgids" "${PROGID}" ""
  ReadRegStr $0 HKLM "Software\Classes\.zra" ""
  ${If} $0 == ""
    WriteRegStr HKLM "Software\Classes\.zra" "" "${PROGID}"
  ${EndIf}
  ; Explorer shows the new icon without a new login.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorbicide.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\zorbicide.exe"
  Delete "$INSTDIR\zorbic-format.exe"
  Delete "$INSTDIR\zorbic-memblock.exe"
  Delete "$INSTDIR\zra.ico"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\COPYING.txt"
  Delete "$INSTDIR\standin\zr.exe"
  ; The stand-in writes ZRCompile.log beside a source, never here; a folder
  ; that still holds something is the user's and stays.
  RMDir "$INSTDIR\standin"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  DeleteRegValue HKLM "Software\Classes\.zra\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\.zra\OpenWithProgids"
  ReadRegStr $0 HKLM "Software\Classes\.zra" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKLM "Software\Classes\.zra" ""
  ${EndIf}
  DeleteRegKey /ifempty HKLM "Software\Classes\.zra"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
