; Benchmark cartridge: multicolour, 32 moving magnified 8x8 sprites
; (bench.inc).
name_count:     equ 768
pattern_bytes:  equ 0x0800
colour_table:   equ 0x2000              ; not shown in this mode
colour_bytes:   equ 32
registers_on:   equ 0xE9                ; display on, frame interrupt, multicolour, magnified
sat_address:    equ 0x1B00
flip_names:     equ 0
        include "bench.inc"
registers:
        defb 0x00, 0x88, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04
