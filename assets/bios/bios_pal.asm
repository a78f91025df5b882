; PAL build of the replacement BIOS (50 frames per second).
PAL: equ 1
        include "bios.asm"
