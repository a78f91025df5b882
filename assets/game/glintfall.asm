; Glintfall: the bundled default cartridge. A dodge-and-collect arcade game
; in Graphics II: catch the falling glints, shoot or dodge the rocks, clear
; a level every GLINTS_PER_LEVEL glints. It calls no BIOS routine; it needs
; only the BIOS's jumps to the start address and to the frame-interrupt
; slot of the header.
;
; Frame design: everything runs in the frame interrupt (NMI). The handler
; first copies the frame's shadow data (sprite table, star patterns, status
; row, queued text rows) into VRAM while the chip is in vertical blank, then
; steps the sound and the game, which only write RAM. The main program
; idles at `idle`. Whole-screen changes switch the display and the frame
; interrupt off, draw, and switch both on again.

        include "defs.inc"

        org 0x8000
        defb 0x55, 0xAA             ; signature: straight to the start address
        defw 0, 0, 0, 0             ; 0x8002-0x8009: BIOS tables (unused)
        defw start                  ; 0x800A: start address
        ret                         ; 0x800C: RST 0x08
        defb 0, 0
        ret                         ; 0x800F: RST 0x10
        defb 0, 0
        ret                         ; 0x8012: RST 0x18
        defb 0, 0
        ret                         ; 0x8015: RST 0x20
        defb 0, 0
        ret                         ; 0x8018: RST 0x28
        defb 0, 0
        ret                         ; 0x801B: RST 0x30
        defb 0, 0
        ei                          ; 0x801E: mode-1 interrupt (never raised)
        reti
        jp nmi                      ; 0x8021: frame interrupt

; 0x8024: the main program waits here between frames (tests look for it).
idle:
        halt
        jr idle

start:
        di
        ld sp, STACK_TOP
        xor a                       ; until set up, a frame interrupt left
        ld (nmi_ready), a           ; enabled by a BIOS only acknowledges
        im 1
        call psg_mute
        call vdp_init               ; display and interrupt off, tables loaded
        call ram_init
        ld a, NMI_READY
        ld (nmi_ready), a
        call go_title               ; switches display and interrupt on
        jp idle

; The frame interrupt: VRAM phase, sound, game.
nmi:
        push af
        ld a, (nmi_ready)
        cp NMI_READY
        jr z, nmi_frame
        in a, (VDP_CTRL)
        pop af
        retn
nmi_frame:
        push bc
        push de
        push hl
        push ix
        push iy
        in a, (VDP_CTRL)            ; acknowledge the interrupt
        ld a, (vram_live)
        or a
        call nz, vram_phase
        call sound_frame
        call game_frame
        pop iy
        pop ix
        pop hl
        pop de
        pop bc
        pop af
        retn

; One frame of the game: input, then the current state's step.
game_frame:
        ld hl, (frames)
        inc hl
        ld (frames), hl
        call read_input
        ld a, (state)
        cp ST_PLAY
        jp z, play_frame
        cp ST_PAUSE
        jp z, pause_frame
        cp ST_OVER
        jp z, over_frame
        jp title_frame

        include "vdp.inc"
        include "input.inc"
        include "text.inc"
        include "title.inc"
        include "play.inc"
        include "objects.inc"
        include "sound.inc"
        include "tune.inc"
        include "art.inc"
        include "font.inc"          ; our BIOS's font, built in
