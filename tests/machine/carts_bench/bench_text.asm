; Benchmark cartridge: text mode, 40 x 24 characters; the 32 sprites move
; in VRAM as in the other modes but text mode shows none (bench.inc).
name_count:     equ 960
pattern_bytes:  equ 0x0800
colour_table:   equ 0x2000              ; not used in this mode
colour_bytes:   equ 32
registers_on:   equ 0xF0                ; display on, frame interrupt, text
sat_address:    equ 0x3F00
flip_names:     equ 0
        include "bench.inc"
registers:
        defb 0x00, 0x90, 0x06, 0x80, 0x00, 0x7E, 0x07, 0xF4
