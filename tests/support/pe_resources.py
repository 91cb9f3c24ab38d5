#!/usr/bin/python3
"""Prints the resources of a Windows executable as one JSON object: its
manifest, its version information and the images of its first icon group.
The Tarvik tests read it to check what the executable says of itself.
Needs Debian's python3-pefile."""
import json
import struct
import sys

import pefile

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24


def resources(pe, kind):
    """The data of every resource of that kind, by its id."""
    found = {}
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for entry in root.entries if root else []:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            for language in named.directory.entries:
                data = language.data.struct
                found[named.id if named.id is not None else str(named.name)] = pe.get_data(
                    data.OffsetToData, data.Size)
    return found


def icon_images(pe):
    """The images the first icon group names: width, height, bits per pixel
    and the bytes of the image (hex), in the group's order."""
    groups = resources(pe, RT_GROUP_ICON)
    if not groups:
        return []
    group = groups[sorted(groups, key=str)[0]]
    icons = resources(pe, RT_ICON)
    _, _, count = struct.unpack_from("<HHH", group, 0)
    images = []
    for i in range(count):
        width, height, _, _, _, bits, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        data = icons.get(icon_id, b"")
        images.append({"width": width or 256, "height": height or 256, "bits": bits,
                       "png": data.startswith(b"\x89PNG"), "data": data.hex()})
    return images


def version_strings(pe):
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                for key, value in table.entries.items():
                    strings[table.LangID.decode().lower() + "/" + key.decode()] = value.decode()
    return strings


def main():
    pe = pefile.PE(sys.argv[1])
    manifests = resources(pe, RT_MANIFEST)
    fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, "VS_FIXEDFILEINFO") else None
    json.dump({
        "manifest": manifests[sorted(manifests, key=str)[0]].decode("utf-8") if manifests else "",
        "strings": version_strings(pe),
        "fileVersion": "%d.%d.%d.%d" % (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                                         fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF) if fixed else "",
        "icons": icon_images(pe),
    }, sys.stdout)


if __name__ == "__main__":
    main()
