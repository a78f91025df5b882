; Test cartridge of 128 KB that switches pages inside the frame interrupt.
; Every second frame the main loop selects page ((frame count / 2) AND 7)
; once, then reads its marker back again and again until the page changes,
; counting the reads that found another page's marker; so a page stays
; selected across a frame interrupt and a save state made there.
; The frame interrupt selects page 2, keeps its marker, and selects back
; the page that was shown, found from the byte at 0xFFBF (the low byte of
; the shown page's select address). It shows, from row 4: the marker the
; main loop saw last, page 2's marker, the count of wrong reads (16 bits)
; and the frame count. Wrong reads stay 0 only if the interrupt's page
; change is undone before the main loop reads again.
        include "banked.inc"
        bank_page 0
        bank_page 1
        bank_page 2
        bank_page 3
        bank_page 4
        bank_page 5
        bank_page 6
        include "header.inc"
        include "lib.inc"

shown:          equ vars            ; marker the main loop read last
nmi_marker:     equ vars + 1        ; page 2's marker, read in the interrupt
wrong:          equ vars + 2        ; reads that found another marker (word)
saved:          equ vars + 4        ; select byte of the page shown

main:
        call init
        ld hl, registers
        ld e, 0xF0
        call graphics1_screen
        ld hl, title
        ld de, 0x1800 + 1 * 32 + 2
        call print
        xor a
        ld (shown), a
        ld (nmi_marker), a
        ld (wrong), a
        ld (wrong + 1), a
        ld bc, 0x01E0               ; display and frame interrupt on
        call set_reg
main_loop:
        call page_now               ; a new page: select it
        ld e, a
        ld d, 0
        or 0xC0
        ld l, a
        ld h, 0xFF
        ld a, (hl)                  ; selects page E
        ld hl, markers
        add hl, de
main_read:                          ; then, while it is the page, only reads
        ld a, (0xC000)
        cp (hl)
        jr z, main_right
        push hl
        ld hl, (wrong)
        inc hl
        ld (wrong), hl
        pop hl
main_right:
        ld (shown), a
        call page_now
        cp e
        jr z, main_read
        jr main_loop

; A := the page of this frame, (frame count / 2) AND 7: each page stays
; selected across one frame interrupt.
page_now:
        ld a, (frame_count)
        rrca
        and 7
        ret

nmi:
        push af
        push hl
        in a, (VDP_CTRL)
        ld a, (0xFFBF)
        ld (saved), a
        ld a, (0xFFC2)              ; page 2
        ld a, (0xC000)
        ld (nmi_marker), a
        ld hl, 0x1800 + 4 * 32 + 2
        call vram_write
        ld a, (shown)
        call print_hex
        ld a, ' '
        out (VDP_DATA), a
        ld a, (nmi_marker)
        call print_hex
        ld a, ' '
        out (VDP_DATA), a
        ld a, (wrong + 1)
        call print_hex
        ld a, (wrong)
        call print_hex
        ld a, ' '
        out (VDP_DATA), a
        ld a, (frame_count)
        inc a
        ld (frame_count), a
        call print_hex
        ld a, (saved)
        ld l, a
        ld h, 0xFF
        ld a, (hl)                  ; the page shown before the interrupt
        pop hl
        pop af
        retn

registers:                          ; frame interrupt off until the screen is set up
        defb 0x00, 0x80, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04
title:
        defb "PAGES SWITCHED IN THE NMI", 0
markers:
        defb 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x55  ; page 7 starts with the header
        fixed_page_end 7
