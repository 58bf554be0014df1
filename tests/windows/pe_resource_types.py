# SPDX-License-Identifier: MIT
"""The resource types at the top of a PE file's resource tree (14 an icon group, 16 a version), on one
line, blank-separated; nothing when the file has no resource directory.

Usage: pe_resource_types.py FILE
"""
import struct
import sys

PE32_PLUS = 0x20B
RESOURCE_DIRECTORY = 2


def resource_types(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == PE32_PLUS else 96)
    rva = struct.unpack_from("<I", data, directories + RESOURCE_DIRECTORY * 8)[0]
    root = None
    for i in range(sections):
        _, size, address, _, raw = struct.unpack_from("<8sIIII", data, optional + optional_size + 40 * i)
        if address <= rva < address + size:
            root = raw + rva - address
    if root is None:
        return []
    named, numbered = struct.unpack_from("<HH", data, root + 12)
    return [struct.unpack_from("<I", data, root + 16 + 8 * j)[0] for j in range(named + numbered)]


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        types = resource_types(f.read())
    if types:
        print(" ".join(str(t) for t in types))
