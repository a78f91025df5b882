; Video routines test: calls each routine once with known arguments and
; stops; the test reads the results from RAM, VRAM and the registers.
;   results + 0x00  copies of registers 0/1 after MODE_1 (2 bytes)
;   results + 0x02  table addresses after MODE_1 (10 bytes)
;   results + 0x0C  copies of registers 0/1 at the end (2 bytes)
;   results + 0x0E  table addresses at the end (10 bytes)
;   results + 0x18  status from READ_REGISTER, and VDP_STATUS after it
;   read_1, read_255, read_256, read_p: READ_VRAM of 1, 255, 256 bytes of
;   the 1000 copied to 0x0400, and READ_VRAMP of 8, in RAM filled with
;   0xEE first; get_names: GET_VRAM of names 5-7, get_names + 4: GET_VRAMP
;   of names 0-1; results + 0x1A: the order table after INIT_SPR_ORDER,
;   order_p: after INIT_SPR_ORDERP of 2 over 3, 2, 1, 0.
; VRAM: fills at 0x3001 (1 byte 0x11), 0x3010 (255, 0x22), 0x3200 (256,
; 0x33), 0x3400 (1000, 0x44), none at 0x3900 (count 0), the rest of
; 0x3000-0x3FFF 0; copies of the cartridge from 0x8000 to 0x0001 (1),
; 0x0010 (255), 0x0200 (256), 0x0400 (1000), counts given as the library
; that adds 256 gives them, 0x0C00 (0x0020 given plainly), 0x0D00
; (WRITE_VRAMP, 16); the font by LOAD_ASCII at 0x0800; sprites 5-6 by
; PUT_VRAM and four sprites in reverse order by WR_SPR_NM_TBL.
        include "cart.inc"

read_1:         equ 0x7120
read_255:       equ 0x7130
read_256:       equ 0x7230
read_p:         equ 0x7340
get_names:      equ 0x7350
order_p:        equ 0x7370

main:
        call MODE_1
        ld hl, VDP_MODE_WORD
        ld de, results
        ld bc, 2
        ldir
        ld hl, 0x73F2
        ld de, results + 2
        ld bc, 10
        ldir

        ld bc, 0x0000               ; Graphics I
        call WRITE_REGISTER
        ld bc, 0x01C0               ; 16 KB, display on, no interrupt
        call WRITE_REGISTER
        ld a, 7                     ; register 7 := 0x17 by the parameter block
        ld (PARAM_AREA), a
        ld a, 0x17
        ld (PARAM_AREA + 1), a
        call WRITE_REGISTERP
        ld a, 0
        ld hl, 0x1F80
        call INIT_TABLE
        ld a, 1                     ; sprite patterns by the parameter block
        ld (PARAM_AREA), a
        ld hl, 0x1800
        ld (PARAM_AREA + 1), hl
        call INIT_TABLEP
        ld a, 2
        ld hl, 0x1400
        call INIT_TABLE
        ld a, 3
        ld hl, 0x0800
        call INIT_TABLE
        ld a, 4
        ld hl, 0x2FC0
        call INIT_TABLE
        ld a, 5                     ; no such table: nothing
        ld hl, 0x1234
        call INIT_TABLE

        ld hl, 0x3000               ; fills
        ld de, 0x1000
        xor a
        call FILL_VRAM
        ld hl, 0x3001
        ld de, 1
        ld a, 0x11
        call FILL_VRAM
        ld hl, 0x3010
        ld de, 255
        ld a, 0x22
        call FILL_VRAM
        ld hl, 0x3200
        ld de, 256
        ld a, 0x33
        call FILL_VRAM
        ld hl, 0x3400
        ld de, 1000
        ld a, 0x44
        call FILL_VRAM
        ld hl, 0x3900
        ld de, 0
        ld a, 0x55
        call FILL_VRAM

        ld hl, 0x0000               ; copies
        ld de, 0x1400
        xor a
        call FILL_VRAM
        ld hl, 0x8000
        ld de, 0x0001
        ld bc, 0x0101               ; 1
        call WRITE_VRAM
        ld hl, 0x8000
        ld de, 0x0010
        ld bc, 0x01FF               ; 255
        call WRITE_VRAM
        ld hl, 0x8000
        ld de, 0x0200
        ld bc, 0x0100               ; 256
        call WRITE_VRAM
        ld hl, 0x8000
        ld de, 0x0400
        ld bc, 0x04E8               ; 1000
        call WRITE_VRAM
        ld hl, 0x8000
        ld de, 0x0C00
        ld bc, 0x0020               ; 32, given plainly
        call WRITE_VRAM
        ld hl, 0x8000
        ld (PARAM_AREA), hl
        ld hl, 0x0D00
        ld (PARAM_AREA + 2), hl
        ld hl, 0x0110               ; 16
        ld (PARAM_AREA + 4), hl
        call WRITE_VRAMP

        ld hl, read_1               ; reads
        ld de, read_1 + 1
        ld bc, get_names + 16 - read_1 - 1
        ld (hl), 0xEE
        ldir
        ld hl, read_1
        ld de, 0x0400
        ld bc, 0x0101
        call READ_VRAM
        ld hl, read_255
        ld de, 0x0400
        ld bc, 0x01FF
        call READ_VRAM
        ld hl, read_256
        ld de, 0x0400
        ld bc, 0x0100
        call READ_VRAM
        ld hl, read_p
        ld (PARAM_AREA), hl
        ld hl, 0x0400
        ld (PARAM_AREA + 2), hl
        ld hl, 0x0108
        ld (PARAM_AREA + 4), hl
        call READ_VRAMP

        call LOAD_ASCII

        ld hl, 0x1F80               ; sprite attributes all 0
        ld de, 0x80
        xor a
        call FILL_VRAM
        ld hl, sprites              ; sprites 5 and 6 of the attribute table
        ld de, 5
        ld iy, 2
        xor a
        call PUT_VRAM
        ld hl, sprites              ; names 0-7 := 0x81-0x88
        ld de, 0x1400
        ld bc, 0x0108
        call WRITE_VRAM
        ld hl, get_names            ; names 5, 6, 7
        ld de, 5
        ld iy, 3
        ld a, 2
        call GET_VRAM

        ld a, 2                     ; names 0 and 1 by the parameter block
        ld (PARAM_AREA), a
        ld hl, 0
        ld (PARAM_AREA + 1), hl
        ld hl, get_names + 4
        ld (PARAM_AREA + 3), hl
        ld a, 2
        ld (PARAM_AREA + 5), a
        call GET_VRAMP

        ld a, 4                     ; four sprites, written in reverse order
        call INIT_SPR_ORDER
        ld hl, sprite_order
        ld de, results + 0x1A       ; the order table as INIT_SPR_ORDER made it
        ld bc, 4
        ldir
        ld hl, sprite_order
        ld (hl), 3
        inc hl
        ld (hl), 2
        inc hl
        ld (hl), 1
        inc hl
        ld (hl), 0
        ld hl, sprite_table
        xor a
sprite_bytes:
        ld (hl), a
        inc hl
        inc a
        cp 16
        jr nz, sprite_bytes
        ld a, 4
        call WR_SPR_NM_TBL
        ld a, 2                     ; the first two by the parameter block
        ld (PARAM_AREA), a
        call INIT_SPR_ORDERP
        ld hl, sprite_order
        ld de, order_p
        ld bc, 4
        ldir

        ld hl, VDP_MODE_WORD
        ld de, results + 0x0C
        ld bc, 2
        ldir
        ld hl, 0x73F2
        ld de, results + 0x0E
        ld bc, 10
        ldir
        call READ_REGISTER
        ld (results + 0x18), a
        ld a, (VDP_STATUS)
        ld (results + 0x19), a
        ld a, 0xA5
        ld (done), a
stop:
        jr stop

sprites:
        defb 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88

frame_hook:
        ret
