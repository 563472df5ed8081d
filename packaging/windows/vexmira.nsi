; The setup program of the Windows programs, made on Linux with makensis (Debian package nsis) by the
; cross build's target windows_setup:
;     makensis -DVERSION=1.0.0 -DBIN=<folder of the .exe> -DSOURCE=<work tree> -DOUTFILE=<setup.exe> vexmira.nsi
; Installs for every user into Program Files (vexmsim keeps each user's own files in %APPDATA%\vexmsim),
; with a Start menu entry; .asm sources open in the Editor and .vxm object files in the Simulator (vexmsim
; tells them apart by their names). A lab installs silently with  setup.exe /S  (and /D=<folder> as the
; last argument for another folder) and removes it with  "<folder>\desinstalar.exe" /S.
; A 64-bit setup, as the programs it carries (and Wine without its 32-bit half runs it too).
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif

Name "Vexmira ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vexmira"
InstallDirRegKey HKLM "Software\Vexmira" "InstallDir"
RequestExecutionLevel admin
BrandingText "Vexmira ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexmira"
!define MUI_ICON "${SOURCE}\packaging\windows\vexmira.ico"
!define MUI_UNICON "${SOURCE}\packaging\windows\vexmira.ico"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "Vexmira"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalação do Vexmira"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "LegalCopyright" "Vexmira toolchain developers"

; A file type of the program: its class with icon and open command, and the extension pointing at it.
!macro FileType EXT CLASS DESCRIPTION
  WriteRegStr HKLM "Software\Classes\${CLASS}" "" "${DESCRIPTION}"
  WriteRegStr HKLM "Software\Classes\${CLASS}\DefaultIcon" "" "$INSTDIR\vexmsim.exe,0"
  WriteRegStr HKLM "Software\Classes\${CLASS}\shell\open\command" "" '"$INSTDIR\vexmsim.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\${EXT}" "" "${CLASS}"
!macroend

; Taken back only while the extension is still ours: another program may have claimed it since.
!macro RemoveFileType EXT CLASS
  ReadRegStr $0 HKLM "Software\Classes\${EXT}" ""
  StrCmp $0 "${CLASS}" 0 +2
    DeleteRegKey HKLM "Software\Classes\${EXT}"
  DeleteRegKey HKLM "Software\Classes\${CLASS}"
!macroend

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Vexmira"
  SetOutPath "$INSTDIR"
  File "${BIN}\vexmsim.exe"
  File "${BIN}\vexmasm.exe"
  File "${BIN}\vexmrun.exe"
  ; The practice board: vexmsim finds its download tool and runner beside itself.
  File "${BIN}\xsload.exe"
  File "${BIN}\ZUDIZ40I.exe"
  File "/oname=LEIAME.txt" "${SOURCE}\README.md"
  SetOutPath "$INSTDIR\exemplos"
  File "${SOURCE}\examples\multiplica.asm"
  File "${SOURCE}\examples\relativo.asm"
  File "${SOURCE}\examples\soma.asm"
  File "${SOURCE}\examples\subrotina.asm"
  File "${SOURCE}\examples\tabela.asm"
  SetOutPath "$INSTDIR"

  CreateDirectory "$SMPROGRAMS\Vexmira"
  CreateShortCut "$SMPROGRAMS\Vexmira\Vexmira.lnk" "$INSTDIR\vexmsim.exe" "" "$INSTDIR\vexmsim.exe" 0
  CreateShortCut "$SMPROGRAMS\Vexmira\Exemplos.lnk" "$INSTDIR\exemplos"

  !insertmacro FileType ".asm" "Vexmira.Fonte" "Programa em linguagem de montagem do Vexmira"
  !insertmacro FileType ".vxm" "Vexmira.Objeto" "Programa montado do Vexmira"
  ; Explorer reads the new types at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteRegStr HKLM "Software\Vexmira" "InstallDir" "$INSTDIR"
  WriteUninstaller "$INSTDIR\desinstalar.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vexmira ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Vexmira toolchain developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vexmsim.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the setup put there goes: the users' own files (in %APPDATA%\vexmsim, or sources they saved
; into the program's folder) stay, and so does the folder then.
Section "Uninstall"
  Delete "$INSTDIR\vexmsim.exe"
  Delete "$INSTDIR\vexmasm.exe"
  Delete "$INSTDIR\vexmrun.exe"
  Delete "$INSTDIR\xsload.exe"
  Delete "$INSTDIR\ZUDIZ40I.exe"
  Delete "$INSTDIR\LEIAME.txt"
  Delete "$INSTDIR\exemplos\multiplica.asm"
  Delete "$INSTDIR\exemplos\relativo.asm"
  Delete "$INSTDIR\exemplos\soma.asm"
  Delete "$INSTDIR\exemplos\subrotina.asm"
  Delete "$INSTDIR\exemplos\tabela.asm"
  RMDir "$INSTDIR\exemplos"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Vexmira\Vexmira.lnk"
  Delete "$SMPROGRAMS\Vexmira\Exemplos.lnk"
  RMDir "$SMPROGRAMS\Vexmira"

  !insertmacro RemoveFileType ".asm" "Vexmira.Fonte"
  !insertmacro RemoveFileType ".vxm" "Vexmira.Objeto"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Vexmira"
SectionEnd
