# Sound tests that need the assembled test programs or the display library:
# the tone cartridge run through the machine, and the audio device tests.
if(CV_CORE_ONLY)
  return()
endif()
set(SOUND_CART_DIR ${CMAKE_CURRENT_BINARY_DIR}/carts_sound)
file(MAKE_DIRECTORY ${SOUND_CART_DIR})
cv_assemble(sound_boot_rom SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/machine/carts_sound/boot.asm
  OUTPUT ${SOUND_CART_DIR}/boot.rom PAD 8192)
cv_assemble(sound_tone_rom SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/machine/carts_sound/tone.asm
  OUTPUT ${SOUND_CART_DIR}/tone.rom PAD 8192)
foreach(cart pulses noise sgm_detect ay_play)
  cv_assemble(sound_${cart}_rom SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/machine/carts_sound/${cart}.asm
    OUTPUT ${SOUND_CART_DIR}/${cart}.rom PAD 8192)
endforeach()

cv_add_gtest(machine_audio_cart
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/audio_cart.cpp
  LIBS cv_frontend
  DEPENDS sound_boot_rom sound_tone_rom sound_pulses_rom sound_noise_rom)
target_compile_definitions(machine_audio_cart PRIVATE SOUND_CART_DIR="${SOUND_CART_DIR}")

# The Super Game Module's test cartridges: detection, the AY, states.
cv_add_gtest(machine_module_cart
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/machine/module_cart.cpp
  LIBS cv_machine
  DEPENDS sound_boot_rom sound_sgm_detect_rom sound_ay_play_rom cv_bios cv_default_rom)
target_compile_definitions(machine_module_cart PRIVATE SOUND_CART_DIR="${SOUND_CART_DIR}")

