; The Windows installer: for me (into the user's programs folder, no administrator
; rights) or for everyone (into Program Files, asking for administrator rights), with
; Start-menu entries for the window and the burst view and an uninstaller listed in the
; Apps list. Installing again removes the copy there was first, wherever it was.
; scripts/build-windows passes VERSION, SOURCE (the folder to install), FILES (the
; uninstaller's list of what it installed) and OUTFILE.
; Its command line: /S silent; /AllUsers or /CurrentUser, the mode (else the previous
; copy's, else for me); /D=FOLDER, last, the folder.
; A 64-bit installer for 64-bit programs: it writes the 64-bit registry and Program Files.
Target amd64-unicode
SetCompressor /SOLID lzma
; Administrator rights only when installing for everyone, asked for then.
RequestExecutionLevel user
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"
!define WINDOW_LINK "$SMPROGRAMS\Vantrel.lnk"
!define VIEW_LINK "$SMPROGRAMS\Vantrel Burst view.lnk"

Name "Vantrel ${VERSION}"
OutFile "${OUTFILE}"

Var ForEveryone   ; 1 for everyone, 0 for me
Var ModeGiven     ; 1 when the command line chose the mode
Var FolderGiven   ; the /D folder, if any
Var ForMeButton
Var ForEveryoneButton

!insertmacro MUI_PAGE_LICENSE "${SOURCE}\licenses\Vantrel.txt"
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run Vantrel"
!define MUI_FINISHPAGE_RUN_FUNCTION RunVantrel
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Vantrel will be removed from the folder below. Your logs are kept, wherever they are. Your settings and the burst view's cache are kept too, unless you choose on the next page to remove them."
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Tick what else to remove. Your logs are always kept."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Whether this process has administrator rights: under UAC, only once elevated.
!macro IS_ADMIN Prefix
  Function ${Prefix}IsAdmin
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
    Push $0
  FunctionEnd
!macroend
!insertmacro IS_ADMIN ""
!insertmacro IS_ADMIN "un."

; Starts this program again with administrator rights, Windows asking for them, with
; the command line given plus Extra; quits when it started.
!macro ELEVATE Prefix
  Function ${Prefix}Elevate
    Exch $1
    ${${Prefix}GetParameters} $0
    ClearErrors
    ExecShell "runas" "$EXEPATH" "$1 $0"
    ${IfNot} ${Errors}
      Quit
    ${EndIf}
    Pop $1
  FunctionEnd
!macroend
!insertmacro ELEVATE ""
!insertmacro ELEVATE "un."

Function .onInit
  StrCpy $FolderGiven $INSTDIR
  ${GetParameters} $R0
  StrCpy $ModeGiven 1
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $ForEveryone 1
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $R1
    ${IfNot} ${Errors}
      StrCpy $ForEveryone 0
    ${Else}
      StrCpy $ModeGiven 0
      ; Upgrading: the mode of the copy there is.
      ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
      ReadRegStr $R2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
      ${If} $R1 == ""
      ${AndIf} $R2 != ""
        StrCpy $ForEveryone 1
      ${Else}
        StrCpy $ForEveryone 0
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Call UseMode
  ; Else the mode page asks, after the licence.
  ${If} ${Silent}
  ${OrIf} $ModeGiven = 1
    Call ElevateForEveryone
  ${EndIf}
FunctionEnd

; The shell folders and the registry of the mode, and its folder: the one given, else
; where this mode's copy is (an upgrade in place), else the mode's own.
Function UseMode
  ${If} $ForEveryone = 1
    SetShellVarContext all
    ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $R2 "$PROGRAMFILES64\Vantrel"
  ${Else}
    SetShellVarContext current
    ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $R2 "$LOCALAPPDATA\Programs\Vantrel"
  ${EndIf}
  ${If} $FolderGiven != ""
    StrCpy $INSTDIR $FolderGiven
  ${ElseIf} $R1 != ""
    StrCpy $INSTDIR $R1
  ${Else}
    StrCpy $INSTDIR $R2
  ${EndIf}
FunctionEnd

Function ElevateForEveryone
  ${If} $ForEveryone = 1
    Call IsAdmin
    Pop $0
    ${If} $0 = 0
      Push "/AllUsers"
      Call Elevate
      MessageBox MB_ICONSTOP "Installing Vantrel for everyone needs administrator rights." /SD IDOK
      SetErrorLevel 740
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

Function ModePage
  ${If} $ModeGiven = 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose who uses Vantrel" "Install it for you alone, or for everyone who uses this computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 0 100% 12u "For me"
  Pop $ForMeButton
  ${NSD_CreateLabel} 12u 13u 90% 20u "Into your own programs folder. No administrator rights needed."
  Pop $0
  ${NSD_CreateRadioButton} 0 40u 100% 12u "For everyone"
  Pop $ForEveryoneButton
  ${NSD_CreateLabel} 12u 53u 90% 20u "Into Program Files, for every user of this computer. Windows asks for administrator rights."
  Pop $0
  ${If} $ForEveryone = 1
    ${NSD_Check} $ForEveryoneButton
  ${Else}
    ${NSD_Check} $ForMeButton
  ${EndIf}
  nsDialogs::Show
FunctionEnd

; For everyone, the installer starts again with administrator rights from here on; if
; Windows does not give them, the choice stays open.
Function ModePageLeave
  ${NSD_GetState} $ForEveryoneButton $0
  ${If} $0 = ${BST_CHECKED}
    StrCpy $ForEveryone 1
  ${Else}
    StrCpy $ForEveryone 0
  ${EndIf}
  Call UseMode
  ${If} $ForEveryone = 1
    Call IsAdmin
    Pop $0
    ${If} $0 = 0
      Push "/AllUsers"
      Call Elevate
      MessageBox MB_ICONEXCLAMATION "Installing Vantrel for everyone needs administrator rights. Choose For me to install without them."
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

; Removes the copy that the registry entry under Root names, with its own uninstaller,
; run in place so that it can be waited for. A copy for everyone needs administrator
; rights: Windows asks for them; without them the installation stops, naming the copy.
!macro REMOVE_COPY Root
  ReadRegStr $R1 ${Root} "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R1 != ""
    DetailPrint "Removing the previous copy in $R1"
    ${If} ${FileExists} "$R1\Uninstall.exe"
      Call IsAdmin
      Pop $0
      !if ${Root} == HKLM
      ${If} $0 = 0
        ExecShellWait "runas" "$R1\Uninstall.exe" "/S _?=$R1"
      ${Else}
        ExecWait '"$R1\Uninstall.exe" /S _?=$R1'
      ${EndIf}
      !else
      ExecWait '"$R1\Uninstall.exe" /S _?=$R1'
      !endif
      ; Run in place, the uninstaller leaves itself and its folder.
      Delete "$R1\Uninstall.exe"
      RMDir "$R1"
    ${Else}
      ; The folder is gone already; only its entry is left.
      DeleteRegKey ${Root} "${UNINSTALL_KEY}"
    ${EndIf}
    ReadRegStr $R2 ${Root} "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R2 != ""
      !if ${Root} == HKLM
      MessageBox MB_ICONSTOP "Vantrel is installed for everyone in $R1, and removing that copy needs administrator rights. Uninstall it first, or install for everyone." /SD IDOK
      !else
      MessageBox MB_ICONSTOP "The previous copy of Vantrel in $R1 could not be removed. Uninstall it first." /SD IDOK
      !endif
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
!macroend

Section
  !insertmacro REMOVE_COPY HKCU
  !insertmacro REMOVE_COPY HKLM
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; The logs go to the working folder: the user's documents, or for everyone the shared
  ; documents, which every user may write.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "${WINDOW_LINK}" "$INSTDIR\vantrel.exe"
  CreateShortcut "${VIEW_LINK}" "$INSTDIR\vantrel-view.exe"
  ; SHCTX: HKLM for everyone, HKCU for me.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Vantrel"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Vantrel developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vantrel.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size in the Apps list, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Through the shell and its entry: as the user who is logged on, not with the
; installer's administrator rights, and in the entry's working folder.
Function RunVantrel
  Exec '"$WINDIR\explorer.exe" "${WINDOW_LINK}"'
FunctionEnd

; The mode is the one whose registry entry names this folder; a copy for everyone is
; removed with administrator rights, asked for here.
Function un.onInit
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
    Call un.IsAdmin
    Pop $0
    ${If} $0 = 0
      Push ""
      Call un.Elevate
      MessageBox MB_ICONSTOP "Removing Vantrel for everyone needs administrator rights." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; Only what was installed goes, so a folder the user chose keeps what else it holds.
Section "-un.Vantrel"
  Delete "${WINDOW_LINK}"
  Delete "${VIEW_LINK}"
  !include "${FILES}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd

; The settings (window places, folders, lanes) and the burst view's cache, of the user
; who uninstalls.
Section /o "un.Settings and cache"
  DeleteRegKey HKCU "Software\Vantrel"
  SetShellVarContext current
  RMDir /r "$LOCALAPPDATA\vantrel"
SectionEnd
