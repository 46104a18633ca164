; The Windows installer, made by makensis in the Windows build (cmake/installer.cmake),
; which defines VERSION, EXE, LISEZMOI, LICENCE, ICON and OUTFILE. It installs for the
; current user alone, without administrator rights: the program, a Start menu entry,
; the "Envoyer vers" shortcut, the Explorer verb on files and the uninstaller, all
; under the user's own folders and keys. /S installs and uninstalls silently.
Unicode True
!include "MUI2.nsh"

!define APPKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zerkane"
!define VERBKEY "Software\Classes\*\shell\Zerkane"
!define UNINSTALLER "Désinstaller Zerkane.exe"

Name "Zerkane"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zerkane"
RequestExecutionLevel user
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "Zerkane ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Zerkane"
VIAddVersionKey /LANG=1036 "CompanyName" "Atelier Zerkane"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Zerkane"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "Licence MIT, Atelier Zerkane"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Zerkane.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Section "Zerkane"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=Zerkane.exe" "${EXE}"
  File "/oname=LISEZMOI.txt" "${LISEZMOI}"
  File "/oname=LICENCE.txt" "${LICENCE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\Zerkane.lnk" "$INSTDIR\Zerkane.exe" "" "$INSTDIR\Zerkane.exe" 0 \
    SW_SHOWNORMAL "" "Rend un fichier irrécupérable avant de l'envoyer à la Corbeille"
  CreateShortcut "$SENDTO\Zerkane.lnk" "$INSTDIR\Zerkane.exe" "" "$INSTDIR\Zerkane.exe" 0

  ; The verb on files, offered for one file at a time; %1 is that file, quoted.
  WriteRegStr HKCU "${VERBKEY}" "" "Détruire avec Zerkane"
  WriteRegStr HKCU "${VERBKEY}" "Icon" "$INSTDIR\Zerkane.exe,0"
  WriteRegStr HKCU "${VERBKEY}" "MultiSelectModel" "Single"
  WriteRegStr HKCU "${VERBKEY}\command" "" '"$INSTDIR\Zerkane.exe" "%1"'

  ; "Applications et fonctionnalités", for this user.
  WriteRegStr HKCU "${APPKEY}" "DisplayName" "Zerkane"
  WriteRegStr HKCU "${APPKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${APPKEY}" "Publisher" "Atelier Zerkane"
  WriteRegStr HKCU "${APPKEY}" "DisplayIcon" "$INSTDIR\Zerkane.exe,0"
  WriteRegStr HKCU "${APPKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${APPKEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${APPKEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${APPKEY}" "NoModify" 1
  WriteRegDWORD HKCU "${APPKEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${APPKEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Zerkane.lnk"
  Delete "$SENDTO\Zerkane.lnk"
  DeleteRegKey HKCU "${VERBKEY}"
  DeleteRegKey HKCU "${APPKEY}"
  Delete "$INSTDIR\Zerkane.exe"
  Delete "$INSTDIR\LISEZMOI.txt"
  Delete "$INSTDIR\LICENCE.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
SectionEnd
