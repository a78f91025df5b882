; RAND_GEN test: from the seed 0x0033 (as one library seeds it), 64 calls;
; each call's HL and A go to results + 4 n (HL low first, then A). Then
; from the seed 0: results + 0x100 (HL, A).
        include "cart.inc"

main:
        ld hl, 0x0033
        ld (RAND_NUM), hl
        ld ix, results
        ld b, 64
random_next:
        push bc
        call RAND_GEN
        pop bc
        ld (ix + 0), l
        ld (ix + 1), h
        ld (ix + 2), a
        ld de, 4
        add ix, de
        djnz random_next
        ld hl, 0
        ld (RAND_NUM), hl
        call RAND_GEN
        ld (results + 0x100), hl
        ld (results + 0x102), a
        ld a, 0xA5
        ld (done), a
stop:
        jr stop

frame_hook:
        ret
