; Title screen test: a cartridge with the full-boot signature and a name
; string; its start marks `done` and counts the frames until it started.
        org 0x8000
        defb 0xAA, 0x55
        defw 0, 0, 0, 0
        defw main
        ds 0x8021 - $, 0xC9
        retn
        ds 0x8024 - $, 0
        defb "OUR TEST GAME/A TITLE LINE/2026"

main:
        ld a, 0xA5
        ld (0x7004), a
        ld (0x7006), sp
stop:
        jr stop
