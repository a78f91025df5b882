; Test cartridge: multicolour mode. 64 x 48 blocks of 4 x 4 pixels, two
; per pattern byte; each character row uses two bytes of its patterns,
; chosen by the line (bits 2-4).
        include "header.inc"

main:
        call init
        ld hl, registers
        call set_regs
        ; Names: row r, column c → (r / 4) * 32 + c, the usual layout that
        ; gives every block of the screen its own byte.
        ld hl, 0x1800
        call vram_write
        ld d, 0                     ; row
names_row:
        ld a, d
        and 0xFC
        rlca
        rlca
        rlca                        ; (row / 4) * 32
        ld e, 32
names_col:
        out (VDP_DATA), a
        inc a
        dec e
        jr nz, names_col
        inc d
        ld a, d
        cp 24
        jr nz, names_row
        ; Patterns: block colour = (column / 4 + row / 8) AND 15, so the
        ; screen shows diagonal steps of 16 x 32 pixels through the palette;
        ; the right block of every eighth block row is colour 0 (backdrop).
        ld hl, 0x0000
        call vram_write
        ld bc, 0x0600
        ld hl, 0
patterns_loop:
        ld a, l
        rrca
        rrca
        rrca
        rrca
        and 0x0F                    ; character column / 2
        add a, h                    ; + character row / 4
        and 0x0F
        ld d, a
        rlca
        rlca
        rlca
        rlca
        ld e, a                     ; left block
        ld a, l
        and 7
        cp 7
        ld a, d
        jr nz, patterns_right
        xor a
patterns_right:
        or e
        out (VDP_DATA), a
        inc hl
        dec bc
        ld a, b
        or c
        jr nz, patterns_loop
done:
        halt
        jr done

nmi:
        retn

registers:
        defb 0x00, 0xC8, 0x06, 0x00, 0x00, 0x36, 0x07, 0x0E

        include "lib.inc"
