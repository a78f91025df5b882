; Open replacement BIOS for the emulated console, 8192 bytes at 0x0000.
;
; It provides the console BIOS's documented interface, so that cartridges
; built with the common homebrew libraries, and assembly games written
; against the BIOS, run without the original file:
;   - reset: stack, interrupt mode 1, sound muted, cartridge header check
;     at 0x8000: 0x55 0xAA jumps straight to the start address at 0x800A,
;     0xAA 0x55 shows our title screen with the cartridge's name lines and
;     year first (bios_title.inc); anything else shows a message screen.
;     SP is 0x73B9 at the jump to the cartridge;
;   - RST 0x08-0x30, the mode-1 interrupt (0x38) and the NMI (0x66) jump to
;     the cartridge's vector slots 0x800C-0x8021 (to the slot itself, as
;     some cartridges put code there rather than a JP);
;   - fixed data: 0x0069 frame rate (60, or 50 when assembled with PAL = 1),
;     0x006A/0x006C pointers to the glyphs of 'A' and '0', the font placed
;     so that the glyph of character 29 is at 0x158B (character c at
;     0x158B + (c - 29) * 8), 0x1D43/0x1D47 the video chip's control and
;     data port numbers;
;   - the jump table at 0x1F61-0x1FFF (jump_table.inc): video (video.inc),
;     controllers (controllers.inc), timers (timers.inc), sound
;     (bios_sound.inc), RAND_GEN, and the parameter-block entries (pascal.inc).
;     The entries of the object-graphics system and the game-option and
;     writer routines are not provided: they stop on a screen naming the
;     routine (missing.inc), as does a jump into any unused part of the
;     BIOS, which is filled with NOPs that run into that screen.
;
; The routines may change every register except IX and IY (and the
; alternate set), which they keep.
;
; Assembled through bios_ntsc.asm or bios_pal.asm, which set PAL.

CART:           equ 0x8000
CART_START:     equ 0x800A
CART_SPR_TBL:   equ 0x8002          ; pointer to the RAM sprite table
CART_SPR_ORDER: equ 0x8004          ; pointer to the sprite order table
CART_CTRL_MAP:  equ 0x8008          ; pointer to the controller map (POLLER)
CART_TITLE:     equ 0x8024          ; "LINE3/LINE2/YYYY"
VDP_DATA:       equ 0xBE
VDP_CTRL:       equ 0xBF
PSG:            equ 0xFF
PORT_KEYPAD:    equ 0x80
PORT_JOYSTICK:  equ 0xC0
PORT_CTRL_1:    equ 0xFC
PORT_CTRL_2:    equ 0xFF

; BIOS RAM, where software expects it.
SND_TABLE:      equ 0x7020          ; song table pointer
SND_CHANNELS:   equ 0x7022          ; area playing on noise, tone 1, 2, 3
SND_NOISE_CTRL: equ 0x702A          ; noise control last sent
STACK:          equ 0x73B9          ; stack top at the jump to the cartridge
PARAM_AREA:     equ 0x73BA          ; parameter block of the Pascal entries
TEST_SIG_NUM:   equ 0x73C2          ; signal last given to TEST_SIGNAL
VDP_MODE_WORD:  equ 0x73C3          ; copies of video registers 0 and 1
VDP_STATUS:     equ 0x73C5          ; status read by READ_REGISTER
RAND_NUM:       equ 0x73C8
TIMER_TABLE:    equ 0x73D3          ; timer table base (INIT_TIMER)
TIMER_DATA:     equ 0x73D5          ; timer data block base
SPIN_COUNT:     equ 0x73EB          ; spinner counters, controller 1 and 2
CTRL_SCAN:      equ 0x73EE          ; joystick 1, joystick 2, keypad 1, keypad 2
VRAM_TABLES:    equ 0x73F2          ; sprite attr, sprite gen, names, patterns, colours
SAVED_COUNT:    equ 0x73FE          ; item count of the last GET_VRAM/PUT_VRAM

        org 0x0000
reset:
        di
        ld sp, STACK
        jp start

        ds 0x0008 - $, 0xFF
        jp 0x800C                   ; RST 0x08
        ds 0x0010 - 2 - $, 0x00
        jr low_gap
        jp 0x800F                   ; RST 0x10
        ds 0x0018 - 2 - $, 0x00
        jr low_gap
        jp 0x8012                   ; RST 0x18
        ds 0x0020 - 2 - $, 0x00
        jr low_gap
        jp 0x8015                   ; RST 0x20
        ds 0x0028 - 2 - $, 0x00
        jr low_gap
        jp 0x8018                   ; RST 0x28
        ds 0x0030 - 2 - $, 0x00
        jr low_gap
        jp 0x801B                   ; RST 0x30
        ds 0x0038 - 2 - $, 0x00
        jr low_gap
        jp 0x801E                   ; mode-1 interrupt

; Sets the VRAM write address to HL.
vdp_write_address:
        ld a, l
        out (VDP_CTRL), a
        ld a, h
        or 0x40
        out (VDP_CTRL), a
        ret

; Sets the VRAM read address to HL.
vdp_read_address:
        ld a, l
        out (VDP_CTRL), a
        ld a, h
        and 0x3F
        out (VDP_CTRL), a
        ret

; Unused bytes among the vectors slide into the screen naming them.
        ds 0x0066 - 6 - $, 0x00
low_gap:
        ld hl, low_gap_range
        jp stray_jump
        jp 0x8021                   ; non-maskable interrupt (frame interrupt)

        if PAL
frame_rate:     defb 50             ; 0x0069
        else
frame_rate:     defb 60             ; 0x0069
        endif
font_letters:   defw font_A         ; 0x006A: glyph of 'A'
font_digits:    defw font_0         ; 0x006C: glyph of '0'

start:
        im 1
        call turn_off_sound
        ld a, (CART)                ; 55 AA first: the straight path takes
        cp 0x55                     ; the time the earlier BIOS took, so
        jr nz, check_aa             ; cartridges see their first frames as
        ld a, (CART + 1)            ; before
        cp 0xAA
        jr z, run_cartridge
        jp no_cartridge
check_aa:
        cp 0xAA
        jp nz, no_cartridge
        ld a, (CART + 1)
        cp 0x55
        jp nz, no_cartridge
        call title_screen
        ld sp, STACK
run_cartridge:
        ld hl, (CART_START)
        jp (hl)

        include "pascal.inc"
        include "random.inc"

; Unused space: a jump anywhere into it slides into the screen naming it
; (missing.inc). The first two cover the addresses where the console's
; own BIOS keeps the internal routines that homebrew is known to name
; (0x0190-0x0EA2 and 0x1105-0x131F), so that a jump to one of them says
; so.
unused_1:
        ds 0x0EA8 - $, 0x00
unused_1_end:
        ld hl, unused_1_range
        jp stray_jump

        include "missing.inc"

unused_5:
        ds 0x1320 - $, 0x00
unused_5_end:
        ld hl, unused_5_range
        jp stray_jump

        include "video.inc"
        include "controllers.inc"

unused_2:
        ds 0x158B - 6 - $, 0x00
unused_2_end:
        ld hl, unused_2_range
        jp stray_jump

; Font: characters 29-31 blank, then 0x20-0x7F (font.inc). Programs copy
; it from 0x158B (character 29) or reach it through 0x006A and 0x006C.
font_29:
        defs 3 * 8, 0x00
        include "font.inc"
font_A:         equ font + ('A' - 0x20) * 8
font_0:         equ font + ('0' - 0x20) * 8

        include "bios_sound.inc"
        include "timers.inc"

unused_3:
        ds 0x1D43 - $, 0x00
        defb VDP_CTRL               ; 0x1D43: control port (executes as CP A)
        defb 0x00, 0x00, 0x00
        defb VDP_DATA               ; 0x1D47: data port (executes as CP (HL))
unused_3_end:
        ld hl, unused_3_range
        jp stray_jump

        include "spinner.inc"
        include "bios_title.inc"

unused_4:
        ds 0x1F61 - 6 - $, 0x00
unused_4_end:
        ld hl, unused_4_range
        jp stray_jump

        include "jump_table.inc"
