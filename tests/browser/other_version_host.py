#!/usr/bin/env python3
"""A card host of another major version, as an old package would leave: it greets and answers nothing."""
import json
import struct
import sys

hello = json.dumps({"type": "hello", "host": "com.corvane.bank", "version": "9.0.0.0", "module": "9.0.0.0"}).encode()
sys.stdout.buffer.write(struct.pack("<I", len(hello)) + hello)
sys.stdout.buffer.flush()
while sys.stdin.buffer.read(4096):
    pass
