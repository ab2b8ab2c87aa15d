#!/usr/bin/env bash
# A Windows plug-in DLL loads in any host only if it exports the VST3 entry
# points and imports nothing but Windows' own DLLs (no MinGW runtime DLLs
# beside it); it exports nothing else. Usage: check-windows-dll.sh FILE.dll
set -euo pipefail
dll="$1"
table="$(x86_64-w64-mingw32-objdump -p "$dll")"

status=0
for symbol in GetPluginFactory InitDll ExitDll; do
    if ! grep -Eq "^[[:space:]]+\[ *[0-9]+\] \+?base\[ *[0-9]+\] [0-9a-f]+ $symbol\$|[[:space:]]$symbol\$" <<< "$(sed -n '/Export Address Table/,/^$/p; /\[Ordinal\/Name Pointer\] Table/,/^$/p' <<< "$table")"; then
        echo "$dll: does not export $symbol"
        status=1
    fi
done

others="$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<< "$table" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' \
          | grep -vxE 'GetPluginFactory|InitDll|ExitDll' || true)"
if [ -n "$others" ]; then
    echo "$dll: exports more than its entry points: $(tr '\n' ' ' <<< "$others")"
    status=1
fi

system='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|imm32|shlwapi|version|winmm|ws2_32|wsock32|wininet|mpr|winspool|psapi|userenv|winhttp|secur32|oleacc|usp10|dbghelp|d3d11|crypt32|rpcrt4|dwmapi|uxtheme|setupapi|opengl32|dxgi|d2d1|dwrite|msimg32|msvcrt|ucrtbase|bcrypt|ntdll|iphlpapi|api-ms-win-[a-z0-9-]+)\.dll$'
while read -r name; do
    if ! grep -Eqi "$system" <<< "$name"; then
        echo "$dll: imports $name, which is not a Windows system DLL"
        status=1
    fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$table")

echo "$dll imports: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$table" | tr '\n' ' ')"
exit $status
