; Test cartridge of 128 KB (8 pages of 16 KB): a byte copied from every
; page into VRAM and shown (bankcopy.inc).
PAGES:  equ 8
        include "banked.inc"
        bank_page 0
        bank_page 1
        bank_page 2
        bank_page 3
        bank_page 4
        bank_page 5
        bank_page 6
        include "bankcopy.inc"
        fixed_page_end 7
