#!/bin/sh
# Makes the tiny DLLs the PE version reader is tested on: no C runtime, one VERSIONINFO resource
# each, stripped, no time stamp (so a rebuild gives the same bytes). orbitrt-2b.dll has the same
# file version as orbitrt-2.dll but other bytes; orbitrt-32.dll is a 32-bit image. Needs the
# mingw-w64 cross compilers (x86_64 and i686) and their windres.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > entry.c <<'C'
int __stdcall DllMainCRTStartup(void* module, unsigned reason, void* reserved) {
  (void)module; (void)reason; (void)reserved;
  return 1;
}
C

# make_dll ARCH NAME "MAJOR,MINOR,BUILD,REVISION" DESCRIPTION
make_dll() {
  arch=$1 name=$2 version=$3 description=$4
  dotted=$(echo "$version" | tr ',' '.')
  cat > "$name.rc" <<RC
1 VERSIONINFO
FILEVERSION $version
PRODUCTVERSION $version
FILEOS 0x40004
FILETYPE 0x2
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "FileDescription", "$description"
      VALUE "FileVersion", "$dotted"
      VALUE "OriginalFilename", "$name.dll"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1200
  END
END
RC
  "$arch-w64-mingw32-windres" "$name.rc" -o "$name.res.o"
  "$arch-w64-mingw32-gcc" -shared -nostdlib -s -Os -Wl,--no-insert-timestamp \
    -o "$here/$name.dll" entry.c "$name.res.o"
  chmod a-x "$here/$name.dll"
}

make_dll x86_64 orbitrt-1 1,0,0,0 "Orbit runtime"
make_dll x86_64 orbitrt-2 2,0,0,0 "Orbit runtime"
make_dll x86_64 orbitrt-2b 2,0,0,0 "Orbit runtime, second build"
make_dll x86_64 orbitrt-3 3,0,0,0 "Orbit runtime"
make_dll i686 orbitrt-32 1,5,0,0 "Orbit runtime (32-bit)"
ls -l "$here"/*.dll
