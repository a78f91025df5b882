; "Not provided" test: the key held on controller 1's keypad at the start
; picks what the cartridge does:
;   1  calls ACTIVATE (an entry not provided)
;   2  jumps to 0x0295 (inside unused BIOS space)
;   3  calls 0x1319 (unused space, named exactly from the call)
; With no key it sets `done` and waits.
        include "cart.inc"

main:
        ld a, 0x9F                  ; a tone on, to see it silenced
        out (0xFF), a
        ld a, 0x90
        out (0xFF), a
        call display_on
        call wait_frame
        out (0x80), a
        in a, (0xFC)
        and 0x0F
        cp 13                       ; key 1
        jp z, ACTIVATE
        cp 7                        ; key 2
        jp z, 0x0295
        cp 12                       ; key 3
        call z, 0x1319
        ld a, 0xA5
        ld (done), a
stop:
        jr stop

frame_hook:
        ret
