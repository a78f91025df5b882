; Z80 self-check workload: data generation, block copy, CRC-16, bubble sort,
; a multiplication table through a subroutine and index registers, packed
; BCD sums and differences with DAA, a CPIR search, and an interrupt
; counter running alongside. The host repeats every computation and compares.
;
; Results:
;   8000h-80FFh  256 bytes x(n+1) = 5*x(n) + 17, x(0) = 1
;   8100h-81FFh  the same bytes, the first 64 sorted ascending
;   9000h        CRC-16 (polynomial 1021h, start FFFFh) of 8000h-80FFh, word
;   9100h-92FFh  256 words: v * (255 - v) for v = 0..255
;   9400h        3 bytes packed BCD: 1 + 2 + ... + 999, low byte first
;   9404h        word, packed BCD: 9999 - 10 * 0123
;   9406h        word: address of the first 42h in 8000h-80FFh
;   9410h        interrupt count (mode 1 handler)
;   9411h        1 when finished
;   9412h        set by the host: nonzero = start over instead of finishing
;   9414h        word: rounds completed

block:       equ 8000h
sorted:      equ 8100h
crc_out:     equ 9000h
table:       equ 9100h
bcd_sum:     equ 9400h
bcd_diff:    equ 9404h
found:       equ 9406h
irq_count:   equ 9410h
done:        equ 9411h
repeat:      equ 9412h
rounds:      equ 9414h

            org 0
            jp start

            defs 38h - $  ; z80asm does not pad at org
            push af
            ld a,(irq_count)
            inc a
            ld (irq_count),a
            pop af
            ei
            reti

            defs 66h - $
            retn

start:      ld sp,0F000h
            im 1
            ei

; ---- fill the block ----------------------------------------------------
again:      ld hl,block
            ld a,1
            ld b,0
fill:       ld (hl),a
            inc hl
            ld c,a
            add a,a
            add a,a
            add a,c
            add a,17
            djnz fill

; ---- copy it for sorting -----------------------------------------------
            ld hl,block
            ld de,sorted
            ld bc,256
            ldir

; ---- CRC-16 --------------------------------------------------------------
            ld de,block
            ld bc,256
            ld hl,0FFFFh
crc_byte:   ld a,(de)
            inc de
            xor h
            ld h,a
            push bc
            ld b,8
crc_bit:    add hl,hl
            jr nc,crc_next
            ld a,h
            xor 10h
            ld h,a
            ld a,l
            xor 21h
            ld l,a
crc_next:   djnz crc_bit
            pop bc
            dec bc
            ld a,b
            or c
            jr nz,crc_byte
            ld (crc_out),hl

; ---- bubble sort ---------------------------------------------------------
sort_pass:  ld c,0
            ld hl,sorted
            ld b,63
sort_step:  ld a,(hl)
            inc hl
            cp (hl)
            jr c,sort_keep
            jr z,sort_keep
            ld d,(hl)
            ld (hl),a
            dec hl
            ld (hl),d
            inc hl
            ld c,1
sort_keep:  djnz sort_step
            ld a,c
            or a
            jr nz,sort_pass

; ---- multiplication table ------------------------------------------------
            ld ix,table
            ld c,0
mt_loop:    ld a,c
            cpl
            ld e,a
            ld a,c
            call mul8
            ld (ix+0),l
            ld (ix+1),h
            inc ix
            inc ix
            inc c
            jr nz,mt_loop

; ---- BCD sum of 1..999 ---------------------------------------------------
            ld iy,bcd_sum
            xor a
            ld (iy+0),a
            ld (iy+1),a
            ld (iy+2),a
            ld bc,0
bcd_loop:   ld a,c
            add a,1
            daa
            ld c,a
            ld a,b
            adc a,0
            daa
            ld b,a
            ld a,(iy+0)
            add a,c
            daa
            ld (iy+0),a
            ld a,(iy+1)
            adc a,b
            daa
            ld (iy+1),a
            ld a,(iy+2)
            adc a,0
            daa
            ld (iy+2),a
            ld a,b
            cp 09h
            jr nz,bcd_loop
            ld a,c
            cp 99h
            jr nz,bcd_loop

; ---- BCD differences -----------------------------------------------------
            ld hl,9999h
            ld b,10
bcd_sub:    ld a,l
            sub 23h
            daa
            ld l,a
            ld a,h
            sbc a,01h
            daa
            ld h,a
            djnz bcd_sub
            ld (bcd_diff),hl

; ---- search ----------------------------------------------------------------
            ld hl,block
            ld bc,256
            ld a,42h
            cpir
            dec hl
            ld (found),hl

; ---- round done ----------------------------------------------------------
            ld hl,(rounds)
            inc hl
            ld (rounds),hl
            ld a,(repeat)
            or a
            jp nz,again

wait_irq:   halt
            ld a,(irq_count)
            cp 3
            jr c,wait_irq
            ld a,1
            ld (done),a
            di
            halt

; HL = A * E (8 x 8 bits); uses B, D.
mul8:       ld hl,0
            ld d,0
            ld b,8
mul_bit:    add hl,hl
            add a,a
            jr nc,mul_skip
            add hl,de
mul_skip:   djnz mul_bit
            ret
