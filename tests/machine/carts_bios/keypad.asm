; Keypad test: every frame the reading of port 0xFC in keypad mode goes to
; results + frame number (low byte), so an input script holding one key
; after another shows the code of each key.
        include "cart.inc"

main:
        ld sp, 0x7300
        call display_on
        ei
loop:
        call wait_frame
        out (0x80), a               ; keypad mode
        in a, (0xFC)
        ld hl, (frames)
        ld h, results / 256
        ld (hl), a
        jr loop

frame_hook:
        ret
