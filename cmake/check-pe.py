#!/usr/bin/python3
"""Fails unless each Windows program given is marked dynamic-base (ASLR) and
NX-compatible (DEP), and, unless --marks-only, has the relocations that
dynamic base needs: the mark without them moves nothing. NSIS's stubs are
built without relocations, so for setup programs the mark is all there is.

    cmake/check-pe.py [--marks-only] PROGRAM.exe...
"""
import sys

import pefile

DYNAMIC_BASE = pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE"]
NX_COMPAT = pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_NX_COMPAT"]
RELOCS_STRIPPED = pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"]
BASERELOC = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]


def problems(path, marks_only):
    pe = pefile.PE(path, fast_load=True)
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[BASERELOC].Size
    found = []
    if not flags & DYNAMIC_BASE:
        found.append("not dynamic-base")
    if not flags & NX_COMPAT:
        found.append("not NX-compatible")
    stripped = pe.FILE_HEADER.Characteristics & RELOCS_STRIPPED or relocations == 0
    if stripped and not marks_only:
        found.append("no relocations")
    print(f"{path}: DllCharacteristics 0x{flags:04x}, {relocations} bytes of relocations")
    return found


def main(arguments):
    marks_only = arguments[:1] == ["--marks-only"]
    paths = arguments[1:] if marks_only else arguments
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failed = False
    for path in paths:
        for problem in problems(path, marks_only):
            print(f"{path}: {problem}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
