; Controller routines test: every frame (after the first few) the
; controllers are read through the BIOS and the latest results kept:
;   results + 0   CONTROLLER_SCAN's four bytes (joystick 1, 2, keypad 1, 2)
;   results + 4   POLLER's map bytes 2-11 (both players enabled: 0x9B,
;                 not the spinner)
;   results + 14  DECODER: H, L for controller 0 joystick, 0 keypad,
;                 1 joystick, 1 keypad
        include "cart.inc"

main:
        ld hl, controller_map + 2   ; map bytes 0 (the spinner bytes stay 0)
        ld de, controller_map + 3
        ld bc, 9
        ld (hl), 0
        ldir
        ld a, 0x9B                  ; controller, keypad, arm, joystick, fire
        ld (controller_map), a
        ld (controller_map + 1), a
        call display_on
loop:
        call wait_frame
        call CONTROLLER_SCAN
        ld hl, 0x73EE
        ld de, results
        ld bc, 4
        ldir
        call POLLER
        ld hl, controller_map + 2
        ld de, results + 4
        ld bc, 10
        ldir
        ld ix, results + 14
        ld hl, 0x0000
        call decode
        ld hl, 0x0001
        call decode
        ld hl, 0x0100
        call decode
        ld hl, 0x0101
        call decode
        ld a, 0xA5
        ld (done), a
        jr loop

decode:
        call DECODER
        ld (ix + 0), h
        ld (ix + 1), l
        inc ix
        inc ix
        ret

frame_hook:
        ret
