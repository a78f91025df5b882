; Test cartridge: magnified 16x16 sprites in Graphics I (register 1 bits 1
; and 0): a sprite covers 32 x 32. On screen, from the top:
;   - at the top edge, Y 0xE8 shows the sprite's last 9 lines (lines 0-8);
;   - a quadrant sprite (frame corner, solid, frame corner, checks);
;   - a sprite cut at the right edge (16 columns), one with early clock at
;     X 40 (at 8, whole) and one with early clock at X 20 (at -12, 20
;     columns);
;   - two sprites side by side, 32 apart: they touch but do not meet;
;   "STATUS 87": frame flag, no collision, the terminator's number 7.
        include "header.inc"
        include "lib.inc"

main:
        call init
        ld hl, registers
        ld e, 0xF0
        call graphics1_screen
        ld hl, labels
        call print_list
        ld hl, sprite_patterns
        ld de, 0x3800
        ld bc, sprite_patterns_end - sprite_patterns
        call vram_copy
        ld hl, sprite_table
        ld de, 0x1B00
        ld bc, sprite_table_end - sprite_table
        call vram_copy
        ld bc, 0x01E3               ; display on, frame interrupt, magnified 16x16
        call set_reg
        jp status_loop

nmi:
        jp nmi_count

registers:
        defb 0x00, 0xA3, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04
labels:
        defw 0x1800 + 22 * 32 + 2
        defb "MAGNIFIED 16x16", 0
        defw 0

sprite_patterns:
        ; 0: quadrants (top left, bottom left, top right, bottom right)
        defb 0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        defb 0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01
        defb 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55
        ; 4: solid
        defs 32, 0xFF
sprite_patterns_end:

sprite_table:
        ; Y, X, pattern, colour (bit 7: early clock)
        defb 0xE8, 60, 0, 0x0B      ; 0: last 9 lines at the top
        defb 40, 100, 0, 0x08       ; 1: quadrants
        defb 90, 240, 4, 0x03       ; 2: cut at the right edge: 16 columns
        defb 90, 40, 4, 0x8D        ; 3: early clock at X 40: at 8
        defb 130, 20, 4, 0x8E       ; 4: early clock at X 20: at -12, 20 columns
        defb 130, 100, 4, 0x09      ; 5: side by side with 6, 32 apart
        defb 130, 132, 4, 0x0A
        defb 0xD0, 0, 0, 0          ; 7: end of the table
sprite_table_end:
