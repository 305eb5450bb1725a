#!/usr/bin/env python3
"""The extension's identity and package, from its RSA signing key (PEM), with openssl only.

  crx.py id KEY.pem                 prints the Chromium id and the public key for the manifest's "key"
  crx.py pack KEY.pem FOLDER OUT    writes FOLDER (manifest.json at its root) as a CRX3 file signed with KEY
  crx.py zip FOLDER OUT             writes FOLDER as a zip (Firefox's add-on file, unsigned)

The id is the first 16 bytes of the SHA-256 of the public key (DER), each hexadecimal digit written
as a letter from a to p: the one place the build learns it."""
import base64
import hashlib
import io
import os
import struct
import subprocess
import sys
import zipfile


def public_key(key):
    return subprocess.run(["openssl", "pkey", "-in", key, "-pubout", "-outform", "DER"], check=True,
                          capture_output=True).stdout


def raw_id(der):
    return hashlib.sha256(der).digest()[:16]


def chromium_id(der):
    return "".join(chr(ord("a") + int(digit, 16)) for digit in raw_id(der).hex())


def field(number, payload):
    """A length-delimited protobuf field."""
    def varint(value):
        out = bytearray()
        while True:
            byte = value & 0x7F
            value >>= 7
            out.append(byte | (0x80 if value else 0))
            if not value:
                return bytes(out)
    return varint(number << 3 | 2) + varint(len(payload)) + payload


def archive(folder):
    """The folder's files in a zip, in a fixed order and with fixed times: the same files give the same bytes."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as zipped:
        for root, _, files in sorted(os.walk(folder)):
            for name in sorted(files):
                path = os.path.join(root, name)
                info = zipfile.ZipInfo(os.path.relpath(path, folder), date_time=(2020, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as data:
                    zipped.writestr(info, data.read())
    return buffer.getvalue()


def pack(key, folder, out):
    der = public_key(key)
    signed_data = field(1, raw_id(der))
    zipped = archive(folder)
    message = b"CRX3 SignedData\x00" + struct.pack("<I", len(signed_data)) + signed_data + zipped
    signature = subprocess.run(["openssl", "dgst", "-sha256", "-sign", key], input=message, check=True,
                               capture_output=True).stdout
    header = field(2, field(1, der) + field(2, signature)) + field(10000, signed_data)
    with open(out, "wb") as crx:
        crx.write(b"Cr24" + struct.pack("<II", 3, len(header)) + header + zipped)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "id":
        der = public_key(sys.argv[2])
        print(chromium_id(der), base64.b64encode(der).decode())
    elif len(sys.argv) == 5 and sys.argv[1] == "pack":
        pack(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "zip":
        with open(sys.argv[3], "wb") as out:
            out.write(archive(sys.argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
