; Test cartridge of under 1 KB (not padded): a whole program with a valid
; header, shown as text, to check that small images load and run.
        include "header.inc"
        include "lib.inc"

main:
        call init
        ld hl, registers
        ld e, 0xF0
        call graphics1_screen
        ld hl, title
        ld de, 0x1800 + 11 * 32 + 6
        call print
        ld bc, 0x01E0
        call set_reg
frame:
        call wait_frame
        jr frame

nmi:
        jp nmi_count

registers:
        defb 0x00, 0xA0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04
title:
        defb "A PROGRAM UNDER 1 KB", 0
