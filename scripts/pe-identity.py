#!/usr/bin/python3
"""Prints what a Windows executable shows of itself: the product's version
information and a digest of its icon images, one line each, so that two
executables can be compared (scripts/test-setup.sh)."""
import hashlib
import sys

import pefile

SHOWN = ("ProductName", "ProductVersion", "CompanyName", "LegalCopyright")


def version_strings(pe):
    strings = {}
    for info in (pe.FileInfo[0] if hasattr(pe, "FileInfo") else []):
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def icon_digest(pe):
    images = []
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return "none"
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != pefile.RESOURCE_TYPE["RT_ICON"]:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                images.append(pe.get_data(data.OffsetToData, data.Size))
    return hashlib.sha256(b"".join(sorted(images))).hexdigest() if images else "none"


pe = pefile.PE(sys.argv[1])
strings = version_strings(pe)
for key in SHOWN:
    print(f"{key}={strings.get(key, '')}")
print(f"icon={icon_digest(pe)}")
