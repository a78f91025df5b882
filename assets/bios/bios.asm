; Open replacement BIOS for the emulated console, 8192 bytes at 0x0000.
;
; It provides the parts of the console's documented BIOS interface that a
; cartridge driving the video and sound chips itself relies on:
;   - reset: stack, interrupt mode 1, sound muted, cartridge header check
;     (0xAA 0x55 or 0x55 0xAA at 0x8000), jump to the start address at
;     0x800A; without a cartridge a message screen of its own;
;   - RST 0x08-0x30, the mode-1 interrupt (0x38) and the NMI (0x66) jump to
;     the cartridge's vector slots 0x800C-0x8021 (to the slot itself, as
;     some cartridges put code there rather than a JP);
;   - 0x0069: frame rate (60, or 50 when assembled with PAL = 1);
;   - 0x006C: address of the glyph of '0' in the 8x8 font of the characters
;     0x20-0x7F, which starts 128 bytes before it;
;   - 0x1FD6: mute all four sound channels.
; The console's other BIOS routines are not provided; a cartridge that
; calls them needs the original BIOS file.
;
; Assembled through bios_ntsc.asm or bios_pal.asm, which set PAL.

CART:           equ 0x8000
CART_START:     equ 0x800A
STACK_TOP:      equ 0x7400          ; top of the first RAM mirror above 0x7000
VDP_DATA:       equ 0xBE
VDP_CTRL:       equ 0xBF
PSG:            equ 0xFF

        org 0x0000
reset:
        di
        ld sp, STACK_TOP
        jp start

        ds 0x0008 - $, 0xFF
        jp 0x800C                   ; RST 0x08
        ds 0x0010 - $, 0xFF
        jp 0x800F                   ; RST 0x10
        ds 0x0018 - $, 0xFF
        jp 0x8012                   ; RST 0x18
        ds 0x0020 - $, 0xFF
        jp 0x8015                   ; RST 0x20
        ds 0x0028 - $, 0xFF
        jp 0x8018                   ; RST 0x28
        ds 0x0030 - $, 0xFF
        jp 0x801B                   ; RST 0x30
        ds 0x0038 - $, 0xFF
        jp 0x801E                   ; mode-1 interrupt

; Writes register B with value C.
vdp_register:
        ld a, c
        out (VDP_CTRL), a
        ld a, b
        or 0x80
        out (VDP_CTRL), a
        ret

; Sets the VRAM write address to HL.
vdp_write_address:
        ld a, l
        out (VDP_CTRL), a
        ld a, h
        or 0x40
        out (VDP_CTRL), a
        ret

        ds 0x0066 - $, 0xFF
        jp 0x8021                   ; non-maskable interrupt (frame interrupt)

        if PAL
frame_rate:     defb 50             ; 0x0069
        else
frame_rate:     defb 60             ; 0x0069
        endif
        defb 0xFF, 0xFF
font_digits:    defw font + 128     ; 0x006C: glyph of '0'

start:
        im 1
        call mute_sound
        ld a, (CART)
        cp 0xAA
        jr nz, check_55
        ld a, (CART + 1)
        cp 0x55
        jr z, run_cartridge
        jr no_cartridge
check_55:
        cp 0x55
        jr nz, no_cartridge
        ld a, (CART + 1)
        cp 0xAA
        jr nz, no_cartridge
run_cartridge:
        ld hl, (CART_START)
        jp (hl)

; Copies BC bytes from HL to VRAM at the current write address.
vdp_copy:
        ld a, (hl)
        out (VDP_DATA), a
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, vdp_copy
        ret

; Writes A to BC bytes of VRAM at the current write address.
vdp_fill:
        ld d, a
vdp_fill_loop:
        ld a, d
        out (VDP_DATA), a
        dec bc
        ld a, b
        or c
        jr nz, vdp_fill_loop
        ret

; Message screen: text mode, white on dark blue, the font at 0x0800.
no_cartridge:
        ld hl, screen_registers
        ld b, 0
set_registers:
        ld c, (hl)
        call vdp_register
        inc hl
        inc b
        ld a, b
        cp 8
        jr nz, set_registers

        ld hl, 0x0800 + 0x20 * 8    ; patterns of 0x20-0x7F
        call vdp_write_address
        ld hl, font
        ld bc, 96 * 8
        call vdp_copy

        ld hl, 0x0000               ; name table: all spaces
        call vdp_write_address
        ld a, 0x20
        ld bc, 40 * 24
        call vdp_fill

        ld hl, messages
next_message:
        ld e, (hl)                  ; VRAM address of the line, 0 ends
        inc hl
        ld d, (hl)
        inc hl
        ld a, d
        or e
        jr z, idle
        ex de, hl
        call vdp_write_address
        ex de, hl
message_char:
        ld a, (hl)
        inc hl
        or a
        jr z, next_message
        out (VDP_DATA), a
        jr message_char

idle:
        halt                        ; interrupts stay disabled: wait here
        jr idle

screen_registers:
        defb 0x00                   ; 0: no external video, not Graphics II
        defb 0xD0                   ; 1: 16 KB, display on, text mode, no interrupt
        defb 0x00                   ; 2: names at 0x0000
        defb 0x00                   ; 3: (no colour table in text mode)
        defb 0x01                   ; 4: patterns at 0x0800
        defb 0x00                   ; 5
        defb 0x00                   ; 6
        defb 0xF4                   ; 7: white on dark blue

messages:
        defw 8 * 40 + 14
        defb "NO CARTRIDGE", 0
        defw 11 * 40 + 5
        defb "Insert a cartridge image and", 0
        defw 12 * 40 + 5
        defb "reset the console.", 0
        defw 20 * 40 + 2
        defb "Open replacement BIOS", 0
        defw 0

        include "font.inc"

        ds 0x1FD6 - $, 0xFF
; Silences the four sound channels (volume bytes with attenuation 15).
mute_sound:
        ld a, 0x9F
        out (PSG), a
        ld a, 0xBF
        out (PSG), a
        ld a, 0xDF
        out (PSG), a
        ld a, 0xFF
        out (PSG), a
        ret

        ds 0x2000 - $, 0xFF
