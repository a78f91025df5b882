; Sound engine test: two songs in two areas, started before the frame
; interrupt, which calls PLAY_SONGS then SOUND_MAN, as games do.
;   song 1, tone channel 1: a simple note, a frequency sweep, a volume
;   sweep, both sweeps, a rest, a simple note, the end;
;   song 2, noise: a simple noise, a volume-swept noise, repeat.
; The test reads the sound chip frame by frame.
        include "cart.inc"

area_1:         equ 0x702B
area_2:         equ area_1 + 10

main:
        ld a, 2                     ; by the parameter block: 2 areas, the table
        ld (PARAM_AREA), a
        ld hl, songs
        ld (PARAM_AREA + 1), hl
        call SOUND_INITP
        ld b, 1
        call PLAY_IT
        ld a, 2                     ; song 2 by the parameter block
        ld (PARAM_AREA), a
        call PLAY_ITP
        call display_on
stop:
        jr stop

frame_hook:
        call PLAY_SONGS
        jp SOUND_MAN

songs:
        defw song_1, area_1
        defw song_2, area_2

song_1:
        defb 0x40, 0x54, 0x21, 3          ; simple: period 0x154, att 2, 3 frames
        defb 0x41, 0x00, 0x41, 3, 0x21, 0x10
                                          ; sweep: 0x100 att 4, 3 steps, first 1
                                          ; frame then 2 each, +16 a step
        defb 0x42, 0x80, 0x00, 6, 0x13, 0x12
                                          ; volume sweep: 0x080, att 0, 6 frames,
                                          ; +1 three times, first after 2 frames
                                          ; then every frame
        defb 0x43, 0x00, 0xF2, 2, 0x22, 0xE0, 0xE4, 0x11
                                          ; both: 0x200 att 15, 2 steps of 2
                                          ; frames, -32; att -2 every frame
        defb 0x63                         ; rest, 3 frames
        defb 0x40, 0xFE, 0x00, 2          ; simple: 0x0FE, att 0, 2 frames
        defb 0x50                         ; end

song_2:
        defb 0x00, 0x35, 2                ; noise: att 3, white, rate 1, 2 frames
        defb 0x02, 0x12, 4, 0x22, 0x11    ; swept: att 1, periodic, rate 2,
                                          ; 4 frames, +2 twice, every frame
        defb 0x18                         ; repeat
