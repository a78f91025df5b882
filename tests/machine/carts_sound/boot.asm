; Boot ROM for the sound test programs (our own, not the console's): sets
; a stack and starts the cartridge at the address in its header, as the
; console does. The frame interrupt goes to the cartridge's own entry at
; 0x8021, as on the console; programs that leave the interrupt off never
; get there.

        org 0x0000
        di
        ld sp, 0x7400
        ld hl, (0x800A)
        jp (hl)

        defs 0x0066 - $, 0xFF
nmi:    jp 0x8021
