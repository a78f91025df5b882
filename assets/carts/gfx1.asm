; Test cartridge: Graphics I. 32 x 24 characters of 8 x 8 pixels; every
; group of 8 characters has its own colour pair from the colour table.
; The backdrop is light blue and colour 0 (transparent) in the table shows
; it; the frame's border has the backdrop colour too.
        include "header.inc"

main:
        call init
        ld hl, registers
        call set_regs
        ld hl, 0x0000
        call load_font
        ; Characters 0-31: test patterns (solid, stripes, checks, frames).
        ld hl, patterns
        ld de, 0x0000
        ld bc, patterns_end - patterns
        call vram_copy
        ; Colour table: 32 groups.
        ld hl, colours
        ld de, 0x2000
        ld bc, 32
        call vram_copy
        ; Names: rows 0-7 show all 256 characters, the rest spaces.
        ld hl, 0x1800
        call vram_write
        xor a
names_all:
        out (VDP_DATA), a
        inc a
        jr nz, names_all
        ld hl, 0x1800 + 256
        ld bc, 512
        ld e, ' '
        call vram_fill
        ld hl, text1
        ld de, 0x1800 + 10 * 32 + 2
        call print
        ld hl, text2
        ld de, 0x1800 + 12 * 32 + 2
        call print
        ld hl, text3
        ld de, 0x1800 + 14 * 32 + 2
        call print
        ld hl, 0x1800 + 17 * 32 + 4  ; a band of the test patterns
        call vram_write
        ld b, 24
        xor a
band:
        out (VDP_DATA), a
        inc a
        djnz band
done:
        halt
        jr done

nmi:
        retn

registers:
        defb 0x00, 0xC0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x05
patterns:
        defb 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF   ; 0 solid
        defb 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00   ; 1 empty
        defb 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55   ; 2 checks
        defb 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00   ; 3 lines
        defb 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC   ; 4 columns
        defb 0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF   ; 5 frame
        defb 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01   ; 6 diagonal
        defb 0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F   ; 7 quarters
        defb 0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18   ; 8 diamond
        defb 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF   ; 9 ramp
patterns_end:
colours:
        ; fg << 4 | bg; group n covers characters 8n .. 8n+7
        defb 0xF1, 0x4F, 0x2A, 0x8E, 0xF0, 0x3D, 0x1F, 0x0F
        defb 0xF4, 0x1E, 0x6B, 0xC3, 0xD1, 0x0A, 0x7C, 0x92
        defb 0xB6, 0xE4, 0x58, 0xA1, 0x3F, 0xF9, 0x17, 0x2E
        defb 0x4B, 0xD5, 0x86, 0x0C, 0x69, 0xE1, 0x73, 0x5D
text1:  defb "GRAPHICS I: 32 X 24", 0
text2:  defb "Colour table per 8 characters", 0
text3:  defb "Colour 0 shows the backdrop", 0

        include "lib.inc"
