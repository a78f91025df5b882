; Test cartridge: finds the Super Game Module the way module software does
; and leaves its verdict at 0x7F00:
;   0x01 module found: no RAM at 0x2000 before port 0x53, RAM at every page
;        of 0x2000-0x7FFF after it, 0x6100 no longer mirrored at 0x6500,
;        RAM in place of the BIOS through port 0x7F and the BIOS back
;   0xE0 no module (no RAM after port 0x53)
;   0xE1-0xE6 a step that went wrong (see below)
; No subroutine calls: the stack's page changes under it when the RAM
; appears.

result: equ 0x7F00

        org 0x8000
        defb 0x55, 0xAA
        defs 0x800A - $, 0
        defw start

start:  ld hl, 0x2000           ; 1. open bus before the module's RAM is on
        ld b, 0x40
before: ld (hl), h
        ld a, (hl)
        cp h
        jr nz, enable
        inc h
        djnz before
        ld a, 0xE1              ; RAM answered before port 0x53
        jr report
enable: ld a, 0x01
        out (0x53), a
        ld hl, 0x2000           ; 2. every page of 0x2000-0x7FFF keeps its byte
        ld b, 0x60
fill:   ld (hl), h
        inc h
        djnz fill
        ld hl, 0x2000
        ld b, 0x60
check:  ld a, (hl)
        cp h
        jr nz, absent
        inc h
        djnz check
        ld a, 0x5A              ; 3. 0x6100 and 0x6500 are different bytes
        ld (0x6100), a
        ld a, 0xA5
        ld (0x6500), a
        ld a, (0x6100)
        cp 0x5A
        ld a, 0xE3
        jr nz, report
        ld a, (0x0000)          ; 4. RAM in place of the BIOS
        ld c, a
        ld a, 0x0D
        out (0x7F), a
        ld a, 0x3C
        ld (0x0100), a
        ld a, (0x0100)
        cp 0x3C
        ld a, 0xE4
        jr nz, report
        ld a, 0x0F              ; 5. and the BIOS back
        out (0x7F), a
        ld a, (0x0000)
        cp c
        ld a, 0xE5
        jr nz, report
        ld a, (0x0100)
        cp 0x3C
        ld a, 0xE6
        jr z, report
        ld a, 0x01
        jr report
absent: ld a, 0xE0
report: ld (result), a
done:   jr done
