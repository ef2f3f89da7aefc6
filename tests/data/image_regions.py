#!/usr/bin/env python3
"""Writes image_regions.kvr: a configuration file with a value in every region.

Reserved bytes and the areas other layers own (messages, event codes, event log)
hold the pattern (31 * offset + 7) mod 256, so any write to them shows. The
fields hold the cases the image tests expect, including the values that one load
and write-back normalise. Model byte 0 (KVR 508 RF, 24 zones).
"""
import pathlib

img = bytearray(((31 * i + 7) & 0xFF) for i in range(8096))


def put(offset, *values):
    img[offset:offset + len(values)] = bytes(values)


def text(offset, width, s):
    data = s.encode("cp1252") if isinstance(s, str) else s
    assert len(data) <= width
    img[offset:offset + width] = data + bytes(width - len(data))


# Users: 64 code slots, permission bitmaps (reserved bits 62-63 set).
put(0, *([0] * 192))
put(0, 0x83, 0xA6, 0xAA)        # slot 0 "8306" "00"
put(3, 0x12, 0x34, 0x56)        # slot 1 "1234" "56"
put(6, 0x00, 0x12, 0x34)        # slot 2: first nibble 0, empty
put(9, 0x12, 0x30, 0x00)        # slot 3: "123"
put(12, 0x1C, 0x23, 0x45)       # slot 4: letter C inside
put(183, 0x99, 0x99, 0x99)      # slot 61 (duress)
put(186, 0x84, 0x62, 0xAA)      # slot 62 "8462"
put(189, 0x5A, 0x24, 0x13)      # slot 63 "502413"
for base in (192, 200, 224, 232):
    put(base, *([0] * 8))
put(192, 0x01)                  # slot 1 partition A
put(199, 0xE0)                  # slot 62 partition A, reserved bits 6-7
put(200, 0x02)                  # slot 2 (no code) partition B
put(207, 0xC0)
put(231, 0xD0)                  # slot 61 arm only, reserved bits
put(232, 0x01)                  # slot 1 bypass
put(239, 0xC0)

# Zones: bitmaps for zones 1-48, bytes 6-7 of each (zones 49-64) reserved 0xFF.
for base in (256, 264) + tuple(range(288, 376, 8)):
    put(base, *([0] * 6), 0xFF, 0xFF)
put(256, 0x01); put(264, 0x01)  # zone 1 in A and B
put(328, 0x02); put(368, 0x02)  # zone 2 delayed and fire
put(336, 0x04)                  # zone 3 follower
put(304, 0x04)                  # zone 3 silent
put(289, 0x40); put(297, 0x40); put(313, 0x40)  # zone 15 fast, smart, N/A
put(290, 0x04); put(298, 0x04); put(314, 0x04)  # zone 19 fast, smart, N/A
put(267, 0x20); put(363, 0x20)  # zone 30 (above 24): B, medical
put(320, 0x05, 0x00, 0x80, 0xFF, 0xFF, 0xFF)    # enabled: 1, 3, 24, 25-48
put(529, 0x04, 0x00, 0x80, 0x00, 0xFF, 0x00)    # chime: 3, 24, 33-40

# Communication, timers, PGM.
put(512, 0x1B, 0xAF, 0x00, 0x00)  # accounts "1B0F", "0000"
put(535, 1, 5)                    # protocols (5 is beyond the list)
put(544, 0x19, 0x00, 50, 2)       # auto-arm 25:00, inactivity, DTMF
put(552, 6, 0x03, 0x1C, 200, 0, 45, 255, 25, 240, 0x0C, 0x1E, 5, 0x5B, 0xAF)
put(584, 0)                       # dial attempts
put(585, *([0] * 90))
put(585, 0xAD, 0xEF)              # slot 1 "0,*#"
put(595, 0x1B, 0x20)              # slot 2 "1B2"
put(605, 0x12, 0x03, 0x45)        # slot 3 "12" then digits after the end
put(665, 0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56, 0x78, 0x9A)  # slot 9, 20 digits

# Options (reserved bits set), event enable lists.
put(675, 0xA5, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF)
put(685, 0x00, 0x12, 0x34, 0x56, 0x80)
put(693, 0xFF, 0x00, 0xAA, 0xFE)

# Network block.
put(1024, 192, 168, 0, 10); put(1028, 0x23, 0x31)
text(1030, 40, "abcdefghijklmnopqrstuvwxyz0123456789wxyz")
put(1070, 10, 0, 0, 1); put(1074, 0x00, 0x50)
text(1076, 40, b"abc\0de")
put(1156, 9)
put(1164, 0xF9)
put(1171, 10, 1, 2, 3, 255, 255, 255, 0, 10, 1, 2, 254, 8, 8, 8, 8, 1, 1, 1, 1)
put(1192, 7)
put(1201, 0xFF)
text(1222, 16, "claro"); text(1238, 16, "senha-secreta-16"); text(1254, 34, "claro.com.br")
put(1288, 0xFF, 0xFF, 0xFF, 0xFF)
text(1318, 16, "vivo"); text(1334, 16, "vivo"); text(1350, 34, "zap.vivo.com.br")
put(1384, ord("1"), ord("2"), 0, 0)
put(1395, 3)
put(1476, 8, 8, 8, 8, 8, 8, 4, 4, 30, 5)
put(1492, 0xFB)

# A keypad name in the message area (another layer's; must stay as it is).
text(0x800, 16, "Zona Entrada")

pathlib.Path(__file__).with_name("image_regions.kvr").write_bytes(bytes(img) + bytes([0]))
