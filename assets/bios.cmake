# Our open replacement BIOS, assembled at build time: coleco.rom (NTSC,
# 60 frames per second) into the data directory, and a PAL variant (50)
# beside the build's assets.
cv_assemble(cv_bios
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/bios/bios_ntsc.asm
  OUTPUT ${CV_DATA_DIR}/coleco.rom
  PAD 8192)
cv_assemble(cv_bios_pal
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/bios/bios_pal.asm
  OUTPUT ${CMAKE_BINARY_DIR}/assets/coleco_pal.rom
  PAD 8192)
