; Test cartridge: the controller ports in both modes. Every frame it
; selects keypad mode (port 0x80), reads ports 0xFC and 0xFF, selects
; joystick mode (port 0xC0), reads them again, and prints the four values
; in hexadecimal and binary.
        include "header.inc"
        include "lib.inc"

values:         equ vars            ; keypad FC, FF, joystick FC, FF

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
        ld bc, 0x01E0
        call set_reg

frame:
        call wait_frame
        out (0x80), a               ; keypad mode
        in a, (0xFC)
        ld (values + 0), a
        in a, (0xFF)
        ld (values + 1), a
        out (0xC0), a               ; joystick mode
        in a, (0xFC)
        ld (values + 2), a
        in a, (0xFF)
        ld (values + 3), a
        ld ix, values
        ld hl, 0x1800 + 6 * 32 + 12
        ld d, 4
print_values:
        call vram_write
        ld a, (ix + 0)
        call print_hex
        ld a, ' '
        out (VDP_DATA), a
        ld a, (ix + 0)
        call print_bin
        ld bc, 64
        add hl, bc
        inc ix
        dec d
        jr nz, print_values
        jr frame

; A as eight binary digits, bit 7 first.
print_bin:
        ld b, 8
        ld c, a
print_bin_loop:
        ld a, '0'
        rlc c
        adc a, 0
        out (VDP_DATA), a
        djnz print_bin_loop
        ret

nmi:
        jp nmi_count

registers:
        defb 0x00, 0xA0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04
labels:
        defw 0x1800 + 2 * 32 + 8
        defb "CONTROLLER PORTS", 0
        defw 0x1800 + 6 * 32 + 1
        defb "KEYPAD  FC", 0
        defw 0x1800 + 8 * 32 + 1
        defb "KEYPAD  FF", 0
        defw 0x1800 + 10 * 32 + 1
        defb "JOYSTK  FC", 0
        defw 0x1800 + 12 * 32 + 1
        defb "JOYSTK  FF", 0
        defw 0x1800 + 16 * 32 + 1
        defb "keypad: bit 6 fire, 0-3 key", 0
        defw 0x1800 + 17 * 32 + 1
        defb "joystick: 6 fire, 0-3 U R D L", 0
        defw 0
