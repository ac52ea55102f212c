; The per-user Windows installer (makensis, run by cmake/windows-packages.cmake). Without
; administrator rights it installs into %LOCALAPPDATA%\Programs\<product> (FOLDERID_UserProgramFiles)
; in the layout the self-update shares:
;   versions\<version>\   this build's files; versions installed before stay beside it
;   current               the version folder's name that runs, replaced in one step
;   hollowmere.exe        the window's starter, which runs the window of that version
;   hollowmere-cli.exe    the terminal's starter, which runs its terminal front end
;   uninstall.exe
; with two Start-menu shortcuts, «Hollowmere» (the window) and «Hollowmere (терминал)» (a console
; for the terminal front end), and an entry in the user's installed apps. The uninstaller removes
; all of it, the versions a self-update added too; the settings and the game client stay where
; they are.
; Defined on makensis' command line: PRODUCT, PUBLISHER, APP_ID, VERSION, VERSION_QUAD (four
; numbers), WINDOW_STARTER and TERMINAL_STARTER (their file names), ICON (the programs' .ico, the
; installer's and the uninstaller's too), STAGE (the folder whose files go into the install folder)
; and OUTFILE.

Unicode true
; A 64-bit installer: a 32-bit one installs nothing where Windows runs no 32-bit programs.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!include MUI2.nsh
!include LogicLib.nsh

!define UNINSTALL_KEYS "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_KEYS}\${APP_ID}"
!define WINDOW_SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define TERMINAL_SHORTCUT "$SMPROGRAMS\${PRODUCT} (терминал).lnk"
!define MOVEFILE_REPLACE_EXISTING_WRITE_THROUGH 9

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "${PUBLISHER}"

; The current user's folders and registry, also for a user who is an administrator.
Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  ClearErrors
  File /r "${STAGE}/*"
  ${If} ${Errors}
    SetErrorLevel 2
    Abort "Не удалось записать файлы в $INSTDIR."
  ${EndIf}

  ; The new marker beside the old one, then moved over it: a starter that reads it meanwhile
  ; finds the old version or the new one.
  FileOpen $0 "$INSTDIR\current.new" w
  FileWrite $0 "${VERSION}"
  FileClose $0
  System::Call 'kernel32::MoveFileExW(w "$INSTDIR\current.new", w "$INSTDIR\current", \
                                      i ${MOVEFILE_REPLACE_EXISTING_WRITE_THROUGH}) i .r0'
  ${If} $0 == 0
    SetErrorLevel 2
    Abort "Не удалось записать $INSTDIR\current."
  ${EndIf}

  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Both start in the install folder (the output folder above).
  CreateShortCut "${WINDOW_SHORTCUT}" "$INSTDIR\${WINDOW_STARTER}" "" \
                 "$INSTDIR\${WINDOW_STARTER}" 0 SW_SHOWNORMAL "" "Лаунчер ${PRODUCT}"
  ; The terminal front end ends once it has answered, so its shortcut opens a console in the
  ; install folder that shows its help and stays, where the player types the next command.
  CreateShortCut "${TERMINAL_SHORTCUT}" "$SYSDIR\cmd.exe" \
                 '/k ""$INSTDIR\${TERMINAL_STARTER}" --help"' "$INSTDIR\${TERMINAL_STARTER}" 0 \
                 SW_SHOWNORMAL "" "Лаунчер ${PRODUCT} в терминале"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${WINDOW_STARTER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section Uninstall
  Delete "${WINDOW_SHORTCUT}"
  Delete "${TERMINAL_SHORTCUT}"
  RMDir /r "$INSTDIR\versions"
  Delete "$INSTDIR\current"
  Delete "$INSTDIR\current.new"
  ; What a self-update keeps beside the versions: its download and unpacking when they were cut
  ; short, and the version to skip after a failed first start.
  Delete "$INSTDIR\.package-*"
  FindFirst $0 $1 "$INSTDIR\.staging-*"
  ${DoWhile} $1 != ""
    RMDir /r "$INSTDIR\$1"
    FindNext $0 $1
  ${Loop}
  FindClose $0
  Delete "$INSTDIR\skip"
  Delete "$INSTDIR\${WINDOW_STARTER}"
  Delete "$INSTDIR\${TERMINAL_STARTER}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The user's Programs folder and list of uninstall entries too, when this install was all they
  ; held (the install made them where they were missing).
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey /ifempty HKCU "${UNINSTALL_KEYS}"
SectionEnd
