; Demo cartridge, bundled as default.rom: eight bouncing balls (16x16
; sprites), a title whose colours cycle, and a scrolling message, all in a
; frame loop paced by the frame interrupt.
        include "header.inc"
        include "lib.inc"

BALLS:          equ 8
balls:          equ vars            ; BALLS x (x, y, dx, dy)
scroll:         equ vars + 40       ; message offset
ticks:          equ vars + 41       ; frames since start

main:
        call init
        ld hl, registers
        ld e, 0xF0
        call graphics1_screen
        ld hl, 0x0000               ; character 0: solid, for the bars
        ld bc, 8
        ld e, 0xFF
        call vram_fill
        ; Colour bars on rows 0 and 23 (character 0 in groups 0..).
        ld hl, 0x1800
        ld bc, 32
        ld e, 0
        call vram_fill
        ld hl, 0x1800 + 23 * 32
        ld bc, 32
        ld e, 0
        call vram_fill
        ld hl, title
        ld de, 0x1800 + 4 * 32 + 6
        call print
        ld hl, subtitle
        ld de, 0x1800 + 6 * 32 + 4
        call print
        ld hl, ball_pattern
        ld de, 0x3800
        ld bc, 32
        call vram_copy
        ld hl, ball_start
        ld de, balls
        ld bc, BALLS * 4
        ldir
        xor a
        ld (scroll), a
        ld (ticks), a
        ld bc, 0x01E2               ; display, interrupt, 16x16 sprites
        call set_reg

frame:
        call wait_frame
        ld hl, ticks
        inc (hl)
        call move_balls
        call draw_balls
        call cycle_colours
        call scroll_message
        jr frame

; x += dx, y += dy, bouncing off the edges of the picture.
move_balls:
        ld ix, balls
        ld b, BALLS
move_one:
        ld a, (ix + 0)
        add a, (ix + 2)
        cp 4
        jr c, bounce_x
        cp 236
        jr c, keep_x
bounce_x:
        ld a, (ix + 2)
        neg
        ld (ix + 2), a
        ld a, (ix + 0)
        add a, (ix + 2)
keep_x:
        ld (ix + 0), a
        ld a, (ix + 1)
        add a, (ix + 3)
        cp 12
        jr c, bounce_y
        cp 160
        jr c, keep_y
bounce_y:
        ld a, (ix + 3)
        neg
        ld (ix + 3), a
        ld a, (ix + 1)
        add a, (ix + 3)
keep_y:
        ld (ix + 1), a
        ld de, 4
        add ix, de
        djnz move_one
        ret

; Sprite table: one entry per ball, then the terminator.
draw_balls:
        ld hl, 0x1B00
        call vram_write
        ld ix, balls
        ld b, BALLS
        ld c, 2                     ; first colour
draw_one:
        ld a, (ix + 1)
        out (VDP_DATA), a
        ld a, (ix + 0)
        out (VDP_DATA), a
        xor a
        out (VDP_DATA), a
        ld a, c
        out (VDP_DATA), a
        inc c
        ld de, 4
        add ix, de
        djnz draw_one
        ld a, 0xD0
        out (VDP_DATA), a
        ret

; Every 4 frames the letters' colour groups and the bars take the next
; colours of the cycle.
cycle_colours:
        ld a, (ticks)
        and 3
        ret nz
        ld a, (ticks)
        rrca
        rrca
        and 0x0F
        ld e, a
        ld hl, 0x2000 + 8           ; groups 8-11: 0x40-0x5F (capitals)
        call vram_write
        ld b, 4
cycle_letters:
        ld a, e
        add a, b
        and 0x07
        ld hl, cycle
        add a, l
        ld l, a
        ld a, 0
        adc a, h
        ld h, a
        ld a, (hl)
        out (VDP_DATA), a
        djnz cycle_letters
        ld hl, 0x2000               ; group 0: the bars
        call vram_write
        ld a, e
        and 0x07
        ld hl, cycle
        add a, l
        ld l, a
        ld a, 0
        adc a, h
        ld h, a
        ld a, (hl)
        out (VDP_DATA), a
        ret

; Row 20 shows 32 characters of the message from the scroll offset on,
; moving one character every 8 frames.
scroll_message:
        ld a, (ticks)
        and 7
        ret nz
        ld a, (scroll)
        inc a
        cp message_end - message
        jr c, scroll_keep
        xor a
scroll_keep:
        ld (scroll), a
        ld hl, 0x1800 + 20 * 32
        call vram_write
        ld a, (scroll)
        ld e, a
        ld d, 0
        ld hl, message
        add hl, de
        ld b, 32
scroll_out:
        ld a, (hl)
        out (VDP_DATA), a
        inc hl
        ld a, l
        cp message_end & 0xFF
        jr nz, scroll_next
        ld a, h
        cp message_end >> 8
        jr nz, scroll_next
        ld hl, message
scroll_next:
        djnz scroll_out
        ret

nmi:
        jp nmi_count

registers:
        defb 0x00, 0xA2, 0x06, 0x80, 0x00, 0x36, 0x07, 0x01
title:  defb "C V E M U   D E M O", 0
subtitle:
        defb "open BIOS  -  open demo", 0
message:
        defb "Welcome!  This demo cartridge and the BIOS it runs on are "
        defb "our own.  Load a game from the menu with SELECT.    "
message_end:
cycle:  defb 0x80, 0x90, 0xB0, 0x30, 0x70, 0x50, 0xD0, 0xF0
ball_pattern:
        defb 0x07, 0x1F, 0x3F, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF
        defb 0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x3F, 0x1F, 0x07
        defb 0xE0, 0xF8, 0xFC, 0xFE, 0xFE, 0xFF, 0xFF, 0xFF
        defb 0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFC, 0xF8, 0xE0
ball_start:
        ; x, y, dx, dy
        defb 20, 30, 1, 1
        defb 60, 90, 2, 0xFF
        defb 100, 50, 0xFE, 1
        defb 140, 120, 1, 0xFE
        defb 180, 70, 0xFF, 0xFF
        defb 200, 140, 2, 2
        defb 40, 150, 0xFD, 1
        defb 120, 100, 3, 0xFE
