; Test cartridge: text mode. 40 x 24 characters of 6 x 8 pixels with the
; BIOS font, white on dark blue; a ruler, every character 0x20-0x7F, and a
; line that fills column 39 to check the right edge, and a bar of
; characters whose pattern bytes are 0xFF: 6 of the 8 bits show, so the
; bar is 60 pixels wide and unbroken.
        include "header.inc"

main:
        call init
        ld hl, registers
        call set_regs
        ld hl, 0x0800
        call load_font
        ld hl, 0x0000               ; names: spaces
        ld bc, 960
        ld e, ' '
        call vram_fill

        ld hl, title
        ld de, 0 * 40 + 12
        call print
        ld hl, ruler
        ld de, 2 * 40
        call print
        ; Characters 0x20-0x7F, 32 per line, rows 4-6.
        ld hl, 4 * 40 + 4
        ld c, 0x20
chars_row:
        call vram_write
        ld b, 32
chars_col:
        ld a, c
        out (VDP_DATA), a
        inc c
        djnz chars_col
        ld de, 40
        add hl, de
        ld a, c
        cp 0x80
        jr nz, chars_row
chars_done:
        ld hl, edge
        ld de, 10 * 40
        call print
        ld hl, sample
        ld de, 14 * 40 + 2
        call print
        ld hl, 0x0800 + 0x80 * 8    ; character 0x80: all eight bits set
        ld bc, 8
        ld e, 0xFF
        call vram_fill
        ld hl, sample2
        ld de, 22 * 40 + 1
        call print
        ld hl, 23 * 40 + 10         ; ten of them: one unbroken bar, 6 pixels each
        ld bc, 10
        ld e, 0x80
        call vram_fill
done:
        halt
        jr done

nmi:
        retn

registers:
        defb 0x00, 0xD0, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF4
title:  defb "TEXT MODE 40x24", 0
ruler:  defb "0123456789012345678901234567890123456789", 0
edge:   defb "<--------------- 40 columns ----------->", 0
sample: defb "The quick brown fox jumps over a dog.", 0
sample2:
        defb "Bytes 0xFF below: bits 1, 0 not shown", 0

        include "lib.inc"
