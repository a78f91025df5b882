; Test cartridge of 1 MB (64 pages of 16 KB): a byte copied from every page
; into VRAM and shown (bankcopy.inc).
PAGES:  equ 64
        include "banked.inc"
        bank_eight 0
        bank_eight 8
        bank_eight 16
        bank_eight 24
        bank_eight 32
        bank_eight 40
        bank_eight 48
        bank_page 56
        bank_page 57
        bank_page 58
        bank_page 59
        bank_page 60
        bank_page 61
        bank_page 62
        include "bankcopy.inc"
        fixed_page_end 63
