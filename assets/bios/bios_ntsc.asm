; NTSC build of the replacement BIOS (60 frames per second).
PAL: equ 0
        include "bios.asm"
