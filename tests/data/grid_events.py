#!/usr/bin/env python3
"""Writes grid_events.evm: a small event log of a week at a shop, 2049 bytes.

Slots 0-33 hold events in date order (slot 33 the newest), the rest are empty.
Alarms are marked (drawn in red). Dates use the packed 32-bit layout.
Run from this folder: python3 grid_events.py
"""

ARM, DISARM = 0x01, 0x81
TRIGGER, RESTORE = 0x83, 0x03
AC_LOSS, AC_BACK = 0x8E, 0x0E
BYPASS = 0x8C
PERIODIC_TEST = 0x80 + 36
REMOTE_ACCESS = 0x80 + 33
PROGRAM_CHANGED = 0x80 + 30
AUDIBLE_PANIC = 0x80 + 28
FIRE = 0x80 + 25
LOW_BATTERY, BATTERY_OK = 0x8F, 0x0F

# (day, hour, minute, second, code, zone or user, partition, marked)
EVENTS = [
    (14, 7, 58, 12, DISARM, 3, 0, False),
    (14, 12, 1, 40, ARM, 3, 0, False),
    (14, 13, 30, 5, DISARM, 3, 0, False),
    (14, 19, 2, 33, ARM, 7, 0, False),
    (15, 2, 14, 51, TRIGGER, 5, 0, True),
    (15, 2, 15, 30, RESTORE, 5, 0, False),
    (15, 7, 45, 0, DISARM, 7, 0, False),
    (15, 8, 0, 0, PERIODIC_TEST, 0, 0, False),
    (15, 18, 55, 17, BYPASS, 12, 1, False),
    (15, 18, 56, 2, ARM, 1, 1, False),
    (16, 3, 20, 44, AC_LOSS, 0, 0, False),
    (16, 5, 41, 9, AC_BACK, 0, 0, False),
    (16, 7, 50, 26, DISARM, 1, 1, False),
    (16, 10, 12, 3, REMOTE_ACCESS, 0, 0, False),
    (16, 10, 14, 58, PROGRAM_CHANGED, 0, 0, False),
    (16, 19, 5, 10, ARM, 3, 0, False),
    (17, 1, 33, 7, TRIGGER, 18, 0, True),
    (17, 1, 33, 59, RESTORE, 18, 0, False),
    (17, 7, 59, 30, DISARM, 3, 0, False),
    (17, 11, 20, 0, AUDIBLE_PANIC, 112, 0, True),
    (17, 11, 24, 41, DISARM, 112, 0, False),
    (17, 19, 10, 8, ARM, 7, 0, False),
    (18, 4, 2, 19, LOW_BATTERY, 0, 0, False),
    (18, 7, 48, 50, DISARM, 7, 0, False),
    (18, 8, 0, 0, PERIODIC_TEST, 0, 0, False),
    (18, 9, 15, 0, BATTERY_OK, 0, 0, False),
    (18, 16, 37, 22, FIRE, 24, 0, True),
    (18, 16, 40, 3, RESTORE, 24, 0, False),
    (18, 16, 41, 0, DISARM, 1, 0, False),
    (18, 19, 30, 15, ARM, 1, 0, False),
    (19, 8, 5, 47, DISARM, 3, 0, False),
    (19, 12, 0, 2, ARM, 3, 1, False),
    (19, 13, 29, 31, DISARM, 3, 1, False),
    (19, 19, 0, 45, ARM, 7, 0, False),
]

MONTH, YEAR = 12, 2026


def record(day, hour, minute, second, code, number, partition, marked):
    t = second | minute << 6 | hour << 12 | day << 17 | MONTH << 22 | (YEAR - 2000) << 26
    return bytes([0x80 | (0x10 if marked else 0) | partition, code, number % 100,
                  number // 100]) + t.to_bytes(4, "little")


def main():
    ring = bytearray(2048)
    for slot, event in enumerate(EVENTS):
        ring[8 * slot:8 * slot + 8] = record(*event)
    with open("grid_events.evm", "wb") as f:
        f.write(bytes(ring) + bytes([len(EVENTS) - 1]))


if __name__ == "__main__":
    main()
