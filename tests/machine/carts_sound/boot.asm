; Boot ROM for the sound test programs (our own, not the console's): sets
; a stack and starts the cartridge at the address in its header, as the
; console does. The frame interrupt is not used by the tests; its entry
; returns at once.

        org 0x0000
        di
        ld sp, 0x7400
        ld hl, (0x800A)
        jp (hl)

        defs 0x0066 - $, 0xFF
nmi:    retn
