; Sound test cartridge: the console chip's noise, loudest, 30 frames each:
;   periodic noise at rate 0 (3579545 / 512 clocks a second, a pulse every
;   16 clocks: 437 Hz), then white noise at rate 0, then periodic noise
;   clocked by tone channel 2 (period 100, itself silent: 69.9 Hz), then
;   silence, forever.

sound:  equ 0xFF
status: equ 0xBF

        org 0x8000
        defb 0x55, 0xAA
        defs 0x800A - $, 0
        defw start

start:  ld hl, periodic
        call send
        ld b, 30
        call wait_frames
        ld hl, white
        call send
        ld b, 30
        call wait_frames
        ld hl, by_tone
        call send
        ld b, 30
        call wait_frames
        ld hl, silence
        call send
done:   jr done

send:   ld a, (hl)
        or a
        ret z
        out (sound), a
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

periodic: defb 0x9F, 0xBF, 0xDF, 0xE0, 0xF0, 0
white:    defb 0xE4, 0
by_tone:  defb 0xC4, 0x06, 0xE3, 0
silence:  defb 0xFF, 0
