; Test cartridge: presses of fire 1 (keypad mode) counted in one RAM byte
; and printed in hexadecimal every frame. Nothing else in RAM moves from 0
; to a small number, so a RAM search finds the count, and a cheat on it
; shows at once.
        include "header.inc"
        include "lib.inc"

count:          equ vars            ; presses counted
held:           equ vars + 1        ; fire 1 was down at the last frame

main:
        call init
        ld hl, registers
        ld e, 0xF0
        call graphics1_screen
        ld hl, 0x2000 + 6           ; digits and letters: light yellow
        ld bc, 6
        ld e, 0xB0
        call vram_fill
        ld hl, labels
        call print_list
        xor a
        ld (count), a
        ld (held), a
        ld bc, 0x01E0
        call set_reg

frame:
        call wait_frame
        out (0x80), a               ; keypad mode: bit 6 is fire 1
        in a, (0xFC)
        cpl
        and 0x40                    ; fire 1, active low
        ld b, a
        ld a, (held)
        or a
        jr nz, counted              ; still held from the last frame
        ld a, b
        or a
        jr z, counted
        ld hl, count
        inc (hl)
counted:
        ld a, b
        ld (held), a
        ld hl, 0x1800 + 10 * 32 + 16
        call vram_write
        ld a, (count)
        call print_hex
        jr frame

nmi:
        jp nmi_count

registers:
        defb 0x00, 0xA0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04
labels:
        defw 0x1800 + 6 * 32 + 10
        defb "FIRE COUNTER", 0
        defw 0x1800 + 10 * 32 + 8
        defb "PRESSES", 0
        defw 0x1800 + 14 * 32 + 3
        defb "fire 1 adds one; the count", 0
        defw 0x1800 + 15 * 32 + 3
        defb "is kept in RAM at 7010", 0
        defw 0
