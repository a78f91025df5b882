; Sound test cartridge: one-frame pulses. The frame interrupt switches
; channel 0 between a tone of period 0x040 (1748 Hz) at its loudest and off
; at every frame, so the tone sounds for one frame and rests for the next,
; forever. Each pulse starts its tone afresh (the period goes to 0, which
; stops the counter, while it rests), so every pulse has the same shape and
; a pulse's measured length tells only where its ends fall, never where the
; tone's own edges happen to lie near them.

sound:  equ 0xFF                ; sound chip port
vdp:    equ 0xBF                ; video chip control port
flag:   equ 0x7000              ; bit 0: the tone is on

        org 0x8000
        defb 0x55, 0xAA         ; cartridge signature
        defs 0x800A - $, 0
        defw start
        defs 0x8021 - $, 0
        jp nmi                  ; the frame interrupt's entry

start:  ld a, 0x9F              ; channel 0 off
        out (sound), a
        ld a, 0x80              ; period 0: stopped
        out (sound), a
        xor a
        out (sound), a
        ld (flag), a
        ld a, 0xE0              ; video: 16 KB, display on, frame interrupt on
        out (vdp), a
        ld a, 0x81
        out (vdp), a
idle:   jr idle

nmi:    push af
        in a, (vdp)             ; takes the interrupt's flag
        ld a, (flag)
        xor 1
        ld (flag), a
        jr z, off
        ld a, 0x80              ; period 0x040: the counter starts now
        out (sound), a
        ld a, 0x04
        out (sound), a
        ld a, 0x90              ; loudest
        out (sound), a
        pop af
        retn
off:    ld a, 0x9F              ; off
        out (sound), a
        ld a, 0x80              ; period 0: the counter stops
        out (sound), a
        xor a
        out (sound), a
        pop af
        retn
