; Test cartridge: magnified 8x8 sprites in Graphics I (register 1 bit 0):
; every pattern pixel is drawn 2 x 2, so a sprite covers 16 x 16. On
; screen, from the top:
;   - at the top edge, Y 0xF0 shows only the last line of the sprite (on
;     line 0) and Y 0xF8 its last 8 lines (lines 0-7);
;   - an overlapping pair, red in front of blue: collision;
;   - a sprite cut at the right edge (8 columns), one with early clock at
;     X 20 (4 columns at the left edge) and one with early clock at X 120
;     (at 88);
;   - five sprites on one line: entries 7-10 drawn, entry 11 not, and the
;     fifth-sprite flag with number 11: "STATUS EB" (frame, fifth,
;     collision, 11).
        include "header.inc"
        include "lib.inc"

main:
        call init
        ld hl, registers
        ld e, 0xB0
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
        ld bc, 0x01E1               ; display on, frame interrupt, magnified 8x8
        call set_reg
        jp status_loop

nmi:
        jp nmi_count

registers:
        defb 0x00, 0xA1, 0x06, 0x80, 0x00, 0x36, 0x07, 0x01
labels:
        defw 0x1800 + 4 * 32 + 18
        defb "overlap", 0
        defw 0x1800 + 11 * 32 + 1
        defb "edges, early clock", 0
        defw 0x1800 + 16 * 32 + 1
        defb "5 on a line, 4 drawn", 0
        defw 0

sprite_patterns:
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF   ; 0 solid
        defb 0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF   ; 1 frame
        defb 0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18   ; 2 arrow up
        defb 0x3C, 0x7E, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E, 0x3C   ; 3 ball
sprite_patterns_end:

sprite_table:
        ; Y, X, pattern, colour (bit 7: early clock)
        defb 0xF0, 40, 2, 0x0D      ; 0: last line only, on line 0
        defb 0xF8, 80, 2, 0x0E      ; 1: last 8 lines on lines 0-7
        defb 30, 100, 0, 0x08       ; 2: red, in front
        defb 36, 108, 0, 0x04       ; 3: blue, behind entry 2
        defb 80, 248, 1, 0x09       ; 4: cut at the right edge: 8 columns
        defb 80, 20, 1, 0x8F        ; 5: early clock at X 20: at -12, 4 columns
        defb 80, 120, 1, 0x8A       ; 6: early clock at X 120: at 88
        defb 140, 40, 3, 0x02       ; 7-10: four on a line
        defb 140, 80, 3, 0x03
        defb 140, 120, 3, 0x05
        defb 140, 160, 3, 0x07
        defb 140, 200, 3, 0x0F      ; 11: fifth on the line, not drawn
        defb 0xD0, 0, 0, 0          ; 12: end of the table
sprite_table_end:
