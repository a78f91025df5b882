; Benchmark cartridge: a busy Graphics II screen. Every pattern and colour
; byte of the three thirds is set (stripes), the name table shows all 256
; patterns in each third, and 32 sprites of 16x16 pixels move every frame
; (the whole attribute table is written again each frame), several on each
; line. Nothing to read on screen: it is there to cost the renderer the
; most a frame can.
        include "header.inc"
        include "lib.inc"

SPRITES:        equ 32
table:          equ vars            ; SPRITES x (y, x, pattern, colour)

main:
        call init
        ld hl, registers
        call set_regs
        ; Patterns 0x0000-0x17FF and colours 0x2000-0x37FF, in stripes.
        ld hl, 0x0000
        call vram_write
        ld bc, 0x1800
        ld d, 0
patterns:
        ld a, d
        out (VDP_DATA), a
        add a, 0x3B
        ld d, a
        dec bc
        ld a, b
        or c
        jr nz, patterns
        ld hl, 0x2000
        call vram_write
        ld bc, 0x1800
        ld d, 0x14
colours:
        ld a, d
        out (VDP_DATA), a
        add a, 0x23
        or 0x11                     ; never transparent on both sides
        ld d, a
        dec bc
        ld a, b
        or c
        jr nz, colours
        ; Names: 0x00-0xFF in each third.
        ld hl, 0x1800
        call vram_write
        ld d, 3
names:
        xor a
names_loop:
        out (VDP_DATA), a
        inc a
        jr nz, names_loop
        dec d
        jr nz, names
        ; Sprite pattern 0 (16x16, 32 bytes): a filled square with a hole.
        ld hl, 0x3800
        ld bc, 32
        ld e, 0xE7
        call vram_fill
        ; The attribute table in RAM: sprite i at y = 5 i, x = 7 i.
        ld hl, table
        ld b, SPRITES
        xor a
        ld c, a
fill_table:
        ld (hl), a                  ; y
        inc hl
        ld (hl), c                  ; x
        inc hl
        ld (hl), 0                  ; pattern
        inc hl
        push af
        ld a, b
        and 0x0F
        or 0x02                     ; a visible colour
        ld (hl), a
        pop af
        inc hl
        add a, 5
        push af
        ld a, c
        add a, 7
        ld c, a
        pop af
        djnz fill_table
        ld bc, 0x01E2               ; display on, frame interrupt on, 16x16 sprites
        call set_reg
frame:
        call wait_frame
        ; Every sprite one pixel right and (odd ones) one line down.
        ld hl, table
        ld b, SPRITES
move:
        ld a, b
        and 1
        add a, (hl)
        cp 0xD0                     ; the end-of-table value is skipped
        jr nz, move_y
        inc a
move_y:
        cp 0xC0                     ; below the screen: back to the top
        jr c, move_store
        xor a
move_store:
        ld (hl), a
        inc hl
        inc (hl)
        inc hl
        inc hl
        inc hl
        djnz move
        ld hl, table
        ld de, 0x1B00
        ld bc, SPRITES * 4
        call vram_copy
        jr frame

nmi:
        jp nmi_count

registers:
        defb 0x02, 0xA2, 0x06, 0xFF, 0x03, 0x36, 0x07, 0x01
