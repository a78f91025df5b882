; Test cartridge: Graphics II. The screen is three thirds of 8 character
; rows, each with its own 256 patterns and colours. All three show the
; same names, but the top third has the font, the middle third the font
; inverted, the bottom third the font mirrored upside down; every line of
; every character has its own colours, in stripes that differ per third.
        include "header.inc"

main:
        call init
        ld hl, registers
        call set_regs
        ; Names: in each third, characters 0x20-0x7F then 0x20-0x5F.
        ld hl, 0x1800
        call vram_write
        ld d, 3                     ; thirds
names_third:
        ld e, 0x80                  ; 0x20-0x7F twice, then 0x20-0x5F
        call names_run
        call names_run
        ld e, 0x60
        call names_run
        dec d
        jr nz, names_third
        jr names_done
names_run:
        ld a, 0x20
names_loop:
        out (VDP_DATA), a
        inc a
        cp e
        jr nz, names_loop
        ret
names_done:
        ; Pattern tables of the three thirds.
        ld de, 0x0000
        call load_font_at
        ld de, 0x0800
        call load_font_at
        ld de, 0x1000
        call load_font_at
        ld hl, 0x0800 + 0x20 * 8    ; middle third: inverted
        ld bc, 96 * 8
invert_loop:
        push bc
        call vram_read
        in a, (VDP_DATA)
        cpl
        ld c, a
        call vram_write
        ld a, c
        out (VDP_DATA), a
        inc hl
        pop bc
        dec bc
        ld a, b
        or c
        jr nz, invert_loop
        ld hl, 0x1000 + 0x20 * 8    ; bottom third: rows in reverse order
        ld b, 96
flip_char:
        push bc
        call vram_read
        ld de, vars
        ld b, 8
flip_read:
        in a, (VDP_DATA)
        ld (de), a
        inc de
        djnz flip_read
        call vram_write
        ld b, 8
flip_write:
        dec de
        ld a, (de)
        out (VDP_DATA), a
        djnz flip_write
        ld de, 8
        add hl, de
        pop bc
        djnz flip_char
        ; Colours: third t, line l of any character → stripe colour
        ; (l + 3t) of the table, on black.
        ld hl, 0x2000
        call vram_write
        ld c, 0                     ; third
colour_third:
        ld de, 256                  ; characters
colour_char:
        ld b, 0                     ; line
colour_line:
        ld a, b
        add a, c
        add a, c
        add a, c
        and 0x0F
        push hl
        ld hl, stripes
        add a, l
        ld l, a
        ld a, 0
        adc a, h
        ld h, a
        ld a, (hl)
        pop hl
        out (VDP_DATA), a
        inc b
        ld a, b
        cp 8
        jr nz, colour_line
        dec de
        ld a, d
        or e
        jr nz, colour_char
        inc c
        ld a, c
        cp 3
        jr nz, colour_third
done:
        halt
        jr done

; The BIOS font to the pattern table starting at DE.
load_font_at:
        ex de, hl
        jp load_font

nmi:
        retn

registers:
        defb 0x02, 0xC0, 0x06, 0xFF, 0x03, 0x36, 0x07, 0x01
stripes:
        defb 0x81, 0x91, 0xB1, 0x31, 0x21, 0x71, 0x51, 0x41
        defb 0xD1, 0xF1, 0xE1, 0xA1, 0xC1, 0x61, 0x91, 0x81

        include "lib.inc"
