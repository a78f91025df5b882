; A cartridge in the style of a game built with a homebrew library: its
; start-up sets the video chip up through MODE_1, WRITE_REGISTER,
; INIT_TABLE, FILL_VRAM, WRITE_VRAM and LOAD_ASCII, starts two songs and a
; repeating signal and turns the frame interrupt on through the copy of
; register 1. Its frame interrupt calls PLAY_SONGS, SOUND_MAN, TIME_MGR
; and POLLER, draws the frame count and player 1's key, and ends with
; READ_REGISTER, which lets the next frame interrupt come. The main loop
; draws random numbers and counts the signal.
;   0x7000  frames (16 bits)      0x7002  signals seen (16 bits)
;   0x7004  0xA5 once started     0x7006  last RAND_GEN value
        include "bios_entries.inc"

VDP_DATA:       equ 0xBE
VDP_CTRL:       equ 0xBF
frames:         equ 0x7000
ticks:          equ 0x7002
started:        equ 0x7004
random:         equ 0x7006
signal:         equ 0x7008
controller_map: equ 0x7010
timer_table:    equ 0x7040
timer_data:     equ 0x7050
area_1:         equ 0x702B

        org 0x8000
        defb 0x55, 0xAA
        defw 0, 0, 0, controller_map
        defw main
        ds 0x8021 - $, 0xC9
        jp nmi

main:
        ld hl, 0x7000               ; the library's RAM clear
        ld de, 0x7001
        ld bc, 0x03B8
        ld (hl), 0
        ldir
        ld hl, 0x0033
        ld (RAND_NUM), hl
        call MODE_1
        ld bc, 0x0000               ; Graphics I
        call WRITE_REGISTER
        ld a, 2
        ld hl, 0x1800
        call INIT_TABLE
        ld a, 3
        ld hl, 0x0000
        call INIT_TABLE
        ld a, 4
        ld hl, 0x2000
        call INIT_TABLE
        ld hl, 0x2000
        ld de, 32
        ld a, 0xF4
        call FILL_VRAM
        ld hl, 0x1800
        ld de, 768
        ld a, ' '
        call FILL_VRAM
        call LOAD_ASCII
        ld hl, message
        ld de, 0x1800 + 2 * 32 + 4
        ld bc, 0x0100 + message_end - message
        call WRITE_VRAM
        ld b, 2
        ld hl, songs
        call SOUND_INIT
        ld b, 1
        call PLAY_IT
        ld b, 2
        call PLAY_IT
        ld hl, timer_table
        ld de, timer_data
        call INIT_TIMER
        ld hl, 30
        ld a, 1
        call REQUEST_SIGNAL
        ld (signal), a
        ld a, 0x9B
        ld (controller_map), a
        ld (controller_map + 1), a
        ld a, 0xA5
        ld (started), a
        ld a, (VDP_MODE_WORD + 1)   ; display and frame interrupt on
        or 0x60
        ld c, a
        ld b, 1
        call WRITE_REGISTER
loop:
        ld hl, frames
        ld a, (hl)
loop_wait:
        cp (hl)
        jr z, loop_wait
        call RAND_GEN
        ld (random), hl
        ld a, (signal)
        call TEST_SIGNAL
        or a
        jr z, loop
        ld hl, (ticks)
        inc hl
        ld (ticks), hl
        jr loop

nmi:
        push af
        push bc
        push de
        push hl
        push ix
        push iy
        call PLAY_SONGS
        call SOUND_MAN
        call TIME_MGR
        call POLLER
        ld hl, (frames)
        inc hl
        ld (frames), hl
        ld hl, 0x1800 + 4 * 32 + 4  ; frame count low byte and key as digits
        ld a, l
        out (VDP_CTRL), a
        ld a, h
        or 0x40
        out (VDP_CTRL), a
        ld a, (frames)
        and 0x0F
        add a, 'A'
        out (VDP_DATA), a
        ld a, (controller_map + 6)
        and 0x0F
        add a, 'A'
        out (VDP_DATA), a
        call READ_REGISTER
        pop iy
        pop ix
        pop hl
        pop de
        pop bc
        pop af
        retn

message:
        defb "LIBRARY STYLE"
message_end:

songs:
        defw song_1, area_1
        defw song_2, area_1 + 10

song_1:
        defb 0x40, 0x54, 0x21, 20
        defb 0x41, 0x00, 0x41, 8, 0x23, 0x04
        defb 0x62
        defb 0x18
song_2:
        defb 0x02, 0x34, 12, 0x14, 0x22
        defb 0x30
        defb 0x10
