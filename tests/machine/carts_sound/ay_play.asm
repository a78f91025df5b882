; Sound test cartridge for the Super Game Module's AY-3-8910:
;   frames 0-29:  tones A (TP 254, level 15), B (TP 127, level 10),
;                 C (TP 508, level 8)
;   frames 30-59: noise (NP 10) on A instead of its tone, B and C go on
;   then each envelope shape 0-15 on channel A alone (EP 64: a ramp of
;   256 x 64 clocks, 9.2 ms), 8 frames each
;   then silence, forever.
; Frames are counted on the video chip's frame flag.

select: equ 0x50
write:  equ 0x51
status: equ 0xBF

        org 0x8000
        defb 0x55, 0xAA
        defs 0x800A - $, 0
        defw start

start:  ld a, 0x01              ; the module's RAM on, as module games do
        out (0x53), a
        ld hl, tones
        call send
        ld b, 30
        call wait_frames
        ld hl, noise
        call send
        ld b, 30
        call wait_frames
        ld hl, envelope
        call send
        ld c, 0                 ; shape
shapes: ld a, 13
        out (select), a
        ld a, c
        out (write), a
        ld b, 8
        call wait_frames
        inc c
        ld a, c
        cp 16
        jr nz, shapes
        ld hl, silence
        call send
done:   jr done

; Register / value pairs at hl, up to register 0xFF.
send:   ld a, (hl)
        cp 0xFF
        ret z
        out (select), a
        inc hl
        ld a, (hl)
        out (write), a
        inc hl
        jr send

wait_frames:
        in a, (status)
wf_loop:
        in a, (status)
        and 0x80
        jr z, wf_loop
        djnz wf_loop
        ret

tones:    defb 0, 254, 1, 0, 2, 127, 3, 0, 4, 0xFC, 5, 1
          defb 7, 0xB8, 8, 15, 9, 10, 10, 8, 0xFF
noise:    defb 6, 10, 7, 0xB7, 0xFF
envelope: defb 7, 0xBE, 9, 0, 10, 0, 11, 64, 12, 0, 8, 0x10, 0xFF
silence:  defb 7, 0xBF, 8, 0, 9, 0, 10, 0, 0xFF
