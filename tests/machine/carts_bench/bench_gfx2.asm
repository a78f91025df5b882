; Benchmark cartridge: Graphics II, three thirds with their own patterns
; and colours, 32 moving 16x16 sprites (bench.inc).
name_count:     equ 768
pattern_bytes:  equ 0x1800
colour_table:   equ 0x2000
colour_bytes:   equ 0x1800
registers_on:   equ 0xE2                ; display on, frame interrupt, 16x16
sat_address:    equ 0x1B00
flip_names:     equ 0
        include "bench.inc"
registers:
        defb 0x02, 0x80, 0x06, 0xFF, 0x03, 0x36, 0x07, 0x04
