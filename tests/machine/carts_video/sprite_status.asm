; Test cartridge: the status read in the middle of a frame. Graphics I,
; display on, no frame interrupt. Entries 0 and 1 overlap on lines
; 101-108; entries 2-6 are five sprites on lines 141-148. After set-up the
; program reads the status port for ever and keeps:
;   seen (0x7010):        every status read, ORed together
;   first_fifth (0x7011): the first read with the fifth-sprite flag set
;   ready (0x7012):       1 once the tables are set up
; The test clears `seen` at a known line and looks at it later.
        include "header.inc"
        include "lib.inc"

seen:           equ vars
first_fifth:    equ vars + 1
ready:          equ vars + 2

main:
        call init
        ld hl, registers
        ld e, 0xF1
        call graphics1_screen
        ld hl, sprite_patterns
        ld de, 0x3800
        ld bc, 8
        call vram_copy
        ld hl, sprite_table
        ld de, 0x1B00
        ld bc, sprite_table_end - sprite_table
        call vram_copy
        ld bc, 0x01C0               ; display on, no interrupt, 8x8
        call set_reg
        xor a
        ld (seen), a
        ld (first_fifth), a
        inc a
        ld (ready), a
poll:
        in a, (VDP_CTRL)
        ld b, a
        ld a, (seen)
        or b
        ld (seen), a
        bit 6, b
        jr z, poll
        ld a, (first_fifth)
        or a
        jr nz, poll
        ld a, b
        ld (first_fifth), a
        jr poll

nmi:
        retn

registers:
        defb 0x00, 0x80, 0x06, 0x80, 0x00, 0x36, 0x07, 0x01

sprite_patterns:
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF

sprite_table:
        defb 100, 50, 0, 0x0F       ; 0, 1: overlap on lines 101-108
        defb 100, 52, 0, 0x0F
        defb 140, 0, 0, 0x02        ; 2-6: five on lines 141-148
        defb 140, 40, 0, 0x03
        defb 140, 80, 0, 0x04
        defb 140, 120, 0, 0x05
        defb 140, 160, 0, 0x06
        defb 0xD0, 0, 0, 0
sprite_table_end:
