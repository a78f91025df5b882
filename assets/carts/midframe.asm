; Test cartridge: changes in the middle of a frame. A frame loop paced by
; the frame interrupt sets up the top of the picture, then, timed by busy
; waits, changes the backdrop (register 7), a colour-table byte in VRAM,
; display enable (register 1) and finally the screen mode, so that each
; band of lines shows the state in force when it was drawn.
        include "header.inc"

; T-states from the frame interrupt to the end of display line k are
; about 14930 + 233 * k (NTSC); delay() takes 26 T-states per count.
        include "lib.inc"

main:
        call init
        ld hl, registers
        call set_regs
        ld hl, 0x0000
        call load_font
        ld hl, 0x2000               ; colours: white on transparent
        ld bc, 32
        ld e, 0xF0
        call vram_fill
        ld hl, 0x1000               ; no sprites (attribute table at 0x1000)
        call vram_write
        ld a, 0xD0
        out (VDP_DATA), a
        ld hl, 0x1800               ; names: a repeating text, 960 for text mode
        call vram_write
        ld bc, 960
        ld hl, message
fill_names:
        ld a, (hl)
        or a
        jr nz, fill_names_out
        ld hl, message
        ld a, (hl)
fill_names_out:
        out (VDP_DATA), a
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, fill_names
        ld bc, 0x01E0               ; display on, frame interrupt on
        call set_reg

frame:
        call wait_frame
        ; Top band: Graphics I, backdrop dark blue, letters white.
        ld bc, 0x01E0
        call set_reg
        ld bc, 0x0704
        call set_reg
        ld hl, 0x2000 + 8           ; colour group of 0x40-0x47
        call vram_write
        ld a, 0xF0
        out (VDP_DATA), a
        ld bc, 1000                 ; → about line 48
        call delay
        ld bc, 0x0706               ; backdrop dark red
        call set_reg
        ld bc, 430                  ; → about line 96
        call delay
        ld hl, 0x2000 + 8           ; letters 0x40-0x47 yellow on green
        call vram_write
        ld a, 0xBC
        out (VDP_DATA), a
        ld bc, 0x070D               ; backdrop magenta
        call set_reg
        ld bc, 360                  ; → about line 136
        call delay
        ld bc, 0x01A0               ; display off for a band
        call set_reg
        ld bc, 180                  ; → about line 156
        call delay
        ld bc, 0x01E0
        call set_reg
        ld bc, 0x07F2               ; backdrop green, text white
        call set_reg
        ld bc, 200                  ; → about line 178
        call delay
        ld bc, 0x01F0               ; text mode for the last lines
        call set_reg
        jr frame

nmi:
        jp nmi_count

registers:
        defb 0x00, 0xA0, 0x06, 0x80, 0x00, 0x20, 0x07, 0x04
message:
        defb "MID-FRAME CHANGES @ABCDEFG ", 0
