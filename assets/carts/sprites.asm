; Test cartridge: 8x8 sprites in Graphics I. On screen, from the top:
;   - a sprite at Y 0xFC entering from the top edge, and one at Y 0 (first
;     drawn on line 1);
;   - an overlapping pair, entry 0 (red) in front of entry 1 (blue): the
;     collision flag is set, and the status read at each frame interrupt
;     is printed in hexadecimal ("STATUS E6": frame, fifth sprite, collision,
;     fifth sprite number 6);
;   - five sprites on one line: entries 2-5 are drawn, entry 6, the
;     leftmost, is not, and sets the fifth-sprite flag;
;   - early-clock sprites 32 pixels further left, one cut at the left edge,
;     and a sprite cut at the right edge;
;   - a transparent sprite (not drawn), then the 0xD0 terminator, then a
;     sprite that is not drawn because it comes after it.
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
        ld bc, 0x01E0
        call set_reg
        jp status_loop

nmi:
        jp nmi_count

registers:
        defb 0x00, 0xA0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x01
labels:
        defw 0x1800 + 4 * 32 + 16
        defb "overlap", 0
        defw 0x1800 + 7 * 32 + 1
        defb "5 on a line, 4 drawn", 0
        defw 0x1800 + 12 * 32 + 1
        defb "early clock / edges", 0
        defw 0x1800 + 17 * 32 + 1
        defb "transparent, D0, hidden", 0
        defw 0

sprite_patterns:
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF   ; 0 solid
        defb 0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF   ; 1 frame
        defb 0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18   ; 2 arrow up
        defb 0x3C, 0x7E, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E, 0x3C   ; 3 ball
sprite_patterns_end:

sprite_table:
        ; Y, X, pattern, colour (bit 7: early clock)
        defb 30, 96, 0, 0x08        ; 0: red, in front
        defb 34, 100, 0, 0x04       ; 1: blue, behind entry 0
        defb 64, 120, 3, 0x02       ; 2-5: four on a line
        defb 64, 140, 3, 0x03
        defb 64, 160, 3, 0x05
        defb 64, 180, 3, 0x07
        defb 64, 20, 3, 0x0F        ; 6: fifth on the line, not drawn
        defb 110, 28, 1, 0x8F       ; 7: early clock at X 28: at -4, cut to 4 columns
        defb 110, 100, 1, 0x8A      ; 8: early clock at X 100: at 68
        defb 110, 100, 1, 0x0A      ; 9: the same without early clock
        defb 110, 252, 1, 0x09      ; 10: cut at the right edge
        defb 0xFC, 40, 2, 0x0D      ; 11: enters from the top edge (rows 3-7 on lines 0-4)
        defb 0x00, 60, 2, 0x0E      ; 12: Y 0: first drawn on line 1
        defb 150, 40, 0, 0x00       ; 13: transparent: not drawn
        defb 0xD0, 0, 0, 0          ; 14: end of the table
        defb 150, 100, 0, 0x0F      ; 15: after the end: not drawn
sprite_table_end:
