; Test cartridge: 16x16 sprites in Graphics I. The pattern number is used
; AND 0xFC (entry 0 names pattern 5 and shows pattern 4). A sprite at
; Y 0xF1 shows only its rows 14 and 15 on lines 0 and 1; two sprites whose
; squares overlap but whose lit pixels do not meet leave the collision flag
; clear ("STATUS 86": frame flag, the terminator's entry number 6); sprites
; are cut at both side edges.
        include "header.inc"
        include "lib.inc"

main:
        call init
        ld hl, registers
        ld e, 0xF0
        call graphics1_screen
        ld hl, title
        ld de, 0x1800 + 22 * 32 + 2
        call print
        ld hl, sprite_patterns
        ld de, 0x3800 + 4 * 8
        ld bc, sprite_patterns_end - sprite_patterns
        call vram_copy
        ld hl, sprite_table
        ld de, 0x1B00
        ld bc, sprite_table_end - sprite_table
        call vram_copy
        ld bc, 0x01E2               ; display, interrupt, 16x16
        call set_reg
        jp status_loop

nmi:
        jp nmi_count

registers:
        defb 0x00, 0xA2, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04
title:  defb "16x16 SPRITES", 0

sprite_patterns:
        ; pattern 4: four quadrants (left half bytes 0-15, right half 16-31)
        defb 0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80   ; top left: frame corner
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF   ; bottom left: solid
        defb 0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01   ; top right
        defb 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55   ; bottom right: checks
        ; pattern 8: left column lit only
        defb 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0
        defb 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0
        defb 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
        defb 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
        ; pattern 12: right column lit only
        defb 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
        defb 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
        defb 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03
        defb 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03
sprite_patterns_end:

sprite_table:
        defb 40, 40, 5, 0x08        ; 0: pattern 5 → 4
        defb 0xF1, 100, 4, 0x0B     ; 1: top edge, rows 14-15 only
        defb 80, 120, 12, 0x0F      ; 2: right column only...
        defb 80, 128, 8, 0x0E       ; 3: ...left column only, 8 to the right: no pixel meets
        defb 120, 248, 4, 0x03      ; 4: cut at the right edge
        defb 120, 20, 4, 0x8D       ; 5: early clock at X 20: 4 columns show
        defb 0xD0, 0, 0, 0
sprite_table_end:
