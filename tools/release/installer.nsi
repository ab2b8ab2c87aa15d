; The Windows installer: the VST3 bundle into the common VST3 folder (the
; 64-bit one), the licences and an uninstaller into the product's own folder,
; and its entry in the system's list of programs. Its pages: a welcome naming
; the product, its version and maker, the licence, where the plug-in goes (the
; format fixes the folder, so it is shown, not chosen), the progress and the
; end. It removes exactly the files it installed. A 64-bit program itself, so
; that a 32-bit Windows refuses to start it; /S installs and uninstalls
; silently. Made by package-windows.sh, which defines PRODUCT, COMPANY,
; VERSION, OUTFILE, BUNDLEKB, LICENCE (the licence page's text), ICON and SIDE
; (the first and last pages' picture), and
; includes the lists of the bundle's and the licences' files.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; File times are not stored, so the same bundle makes the same installer.
SetDateSave off
RequestExecutionLevel admin

!include "x64.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
BrandingText "${COMPANY} ${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show
Var PluginFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "${PRODUCT} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION} by ${COMPANY}: a masking analyzer for every track of a mix, as a VST3 plug-in for 64-bit hosts.$\r$\n$\r$\nPut it on every track; on one of them, set it to ANALYZER. Nothing in it changes your sound but its AUDITION key.$\r$\n$\r$\nClose your audio host before you go on."
!insertmacro MUI_PAGE_WELCOME
!define MUI_LICENSEPAGE_TEXT_TOP "${PRODUCT} is free software, under the GNU General Public License, version 3 or later."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The licences of what it holds (JUCE, FFTW, libjpeg-turbo, libpng, zlib and its typefaces) are installed beside it. Click I Agree to go on."
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!define MUI_PAGE_HEADER_TEXT "Where ${PRODUCT} goes"
!define MUI_PAGE_HEADER_SUBTEXT "The folder where every VST3 host looks for 64-bit plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "The plug-in goes into the common VST3 folder below, where your hosts find it on their next scan: the VST3 format fixes this folder. Its licences and uninstaller go into $INSTDIR."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Common VST3 folder"
!define MUI_DIRECTORYPAGE_VARIABLE $PluginFolder
!define MUI_PAGE_CUSTOMFUNCTION_SHOW showFixedFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${PRODUCT} ${VERSION} is installed"
!define MUI_FINISHPAGE_TEXT "Open your audio host and let it scan for plug-ins: ${PRODUCT} is listed by ${COMPANY}, under Fx / Analyzer."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer (VST3 plug-in)"
VIAddVersionKey "LegalCopyright" "${COMPANY}, GPL-3.0-or-later"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} is a 64-bit plug-in and this Windows is 32-bit: no host on it can load it." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    StrCpy $PluginFolder "$COMMONFILES64\VST3"
FunctionEnd

; The folder is shown as it is: neither typed over nor browsed for.
Function showFixedFolder
    FindWindow $0 "#32770" "" $HWNDPARENT
    GetDlgItem $1 $0 1019
    SendMessage $1 ${EM_SETREADONLY} 1 0
    GetDlgItem $1 $0 1001
    EnableWindow $1 0
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "${PRODUCT} VST3"
    !insertmacro INSTALL_BUNDLE "$COMMONFILES64\VST3\${PRODUCT}.vst3"

    !insertmacro INSTALL_LICENCES "$INSTDIR\Licences"

    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\Uninstall.exe",0'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://tessaloom.invalid/"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${BUNDLEKB}
SectionEnd

Section "Uninstall"
    !insertmacro REMOVE_BUNDLE "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    RMDir "$COMMONFILES64\VST3"

    !insertmacro REMOVE_LICENCES "$INSTDIR\Licences"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${COMPANY}"
SectionEnd
