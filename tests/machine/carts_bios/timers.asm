; Timer test. Before the frame interrupt starts: INIT_TIMERP, then
; signals A (one-shot, 10 frames), B (repeating, 7), C (one-shot, 3,
; freed at once), D (one-shot, 5: takes C's entry), E (repeating, 4, by
; the parameter block). Each frame interrupt calls TIME_MGR and then
; tests the signals; frame n is the n-th TIME_MGR call.
;   results + 0-4   the numbers REQUEST_SIGNAL gave A-E
;   results + 5     frames at which A reported elapsed (one a frame, up to 3)
;   results + 8     frames at which B reported elapsed (up to 4)
;   results + 12    frame at which D elapsed; it is then freed the way
;                   one game does it, with A as TEST_SIGNAL left it
;   results + 13    TEST_SIGNAL of D the frame after (0: freed)
;   results + 14    frames at which E reported elapsed (up to 4)
;   results + 18    number of a signal requested at frame 20, right after
;                   A was freed by its number through the parameter block
        include "cart.inc"

timer_table:    equ 0x7040          ; 16 bytes
timer_data:     equ 0x7050          ; 58 bytes
a_n:            equ 0x7030          ; counts of the lists
b_n:            equ 0x7031
e_n:            equ 0x7032
d_state:        equ 0x7033          ; 0 counting, 1 freed, 2 checked

main:
        ld hl, results
        ld de, results + 1
        ld bc, 31
        ld (hl), 0
        ldir
        xor a
        ld (a_n), a
        ld (b_n), a
        ld (e_n), a
        ld (d_state), a
        ld hl, 0
        ld (frames), hl
        ld hl, timer_table          ; by the parameter block
        ld (PARAM_AREA), hl
        ld hl, timer_data
        ld (PARAM_AREA + 2), hl
        call INIT_TIMERP
        ld hl, 10
        xor a
        call REQUEST_SIGNAL
        ld (results + 0), a
        ld hl, 7
        ld a, 1
        call REQUEST_SIGNAL
        ld (results + 1), a
        ld hl, 3
        xor a
        call REQUEST_SIGNAL
        ld (results + 2), a
        call FREE_SIGNAL
        ld hl, 5
        xor a
        call REQUEST_SIGNAL
        ld (results + 3), a
        ld hl, 4
        ld (PARAM_AREA), hl
        ld a, 1
        ld (PARAM_AREA + 2), a
        call REQUEST_SIGNALP
        ld (results + 4), a
        call display_on
        ld a, 0xA5
        ld (done), a
stop:
        jr stop

; Records frame (low byte) at list HL + count (HL2), up to C entries.
record:
        ld a, (de)
        cp c
        ret nc
        inc a
        ld (de), a
        dec a
        add a, l
        ld l, a
        ld a, (frames)
        ld (hl), a
        ret

frame_hook:
        call TIME_MGR
        ld a, (results + 0)         ; A
        call TEST_SIGNAL
        or a
        ld hl, results + 5
        ld de, a_n
        ld c, 3
        call nz, record
        ld a, (results + 1)         ; B
        call TEST_SIGNAL
        or a
        ld hl, results + 8
        ld de, b_n
        ld c, 4
        call nz, record
        ld a, (results + 4)         ; E, by the parameter block
        ld (PARAM_AREA), a
        call TEST_SIGNALP
        or a
        ld hl, results + 14
        ld de, e_n
        ld c, 4
        call nz, record
        ld a, (d_state)             ; D
        or a
        jr nz, frame_d_freed
        ld a, (results + 3)
        call TEST_SIGNAL
        or a
        jr z, frame_a_free
        ld b, a
        ld a, (frames)
        ld (results + 12), a
        ld a, b
        call FREE_SIGNAL            ; A as TEST_SIGNAL left it
        ld a, 1
        ld (d_state), a
        jr frame_a_free
frame_d_freed:
        dec a
        jr nz, frame_a_free
        ld a, (results + 3)
        call TEST_SIGNAL
        ld (results + 13), a
        ld a, 2
        ld (d_state), a
frame_a_free:
        ld a, (frames)
        cp 20
        ret nz
        ld a, (results + 0)
        ld (PARAM_AREA), a
        call FREE_SIGNALP
        ld hl, 100
        xor a
        call REQUEST_SIGNAL
        ld (results + 18), a
        ret
