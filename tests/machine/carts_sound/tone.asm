; Sound test cartridge: two known tones, one after the other.
;   after start: channel 0, period 0x0FE, loudest volume       (40 frames)
;   then:        channel 0 silent; channel 1, period 0x07F,
;                attenuation 4                                  (40 frames)
;   then:        all channels silent, forever.
; Frames are counted on the video chip's frame flag (status bit 7), which
; the machine sets at every frame end; reading the status clears it.

sound:  equ 0xFF                ; sound chip port
status: equ 0xBF                ; video chip status port

        org 0x8000
        defb 0x55, 0xAA         ; cartridge signature
        defs 0x800A - $, 0
        defw start

start:  ld hl, silence
        call send
        ld hl, tone_a
        call send
        ld b, 40
        call wait_frames
        ld hl, tone_b
        call send
        ld b, 40
        call wait_frames
        ld hl, silence
        call send
done:   jr done

; Sends the bytes at hl to the sound chip, up to a 0 byte.
send:   ld a, (hl)
        or a
        ret z
        out (sound), a
        inc hl
        jr send

; Waits for b frame ends.
wait_frames:
        in a, (status)          ; clears a flag left from before
wf_loop:
        in a, (status)
        and 0x80
        jr z, wf_loop
        djnz wf_loop
        ret

silence: defb 0x9F, 0xBF, 0xDF, 0xFF, 0
tone_a:  defb 0x8E, 0x0F, 0x90, 0
tone_b:  defb 0x9F, 0xAF, 0x07, 0xB4, 0
