# zelvox_window_link_order(<target>)
#
# Puts Qt's window libraries and the C++ runtime first in the program's list of needed
# libraries, before the libraries of the connection, the serial port, the keyring, the cipher
# and the INI file. The dynamic loader looks every symbol up through that list in its order,
# and nearly all of them (in the program and in every library it loads) are Qt's or the
# runtimes'; with the five others in front each lookup tried them first (about 1 M
# instructions of every start). Symbols resolve to the same definitions either way: those
# libraries define none of Qt's or the runtimes' symbols.
function(zelvox_window_link_order target)
  # The first mention of a library on the link line fixes its place. CMake moves a library
  # target to its last mention, so Qt's files are named to the linker directly; --as-needed
  # (the compiler's default here) still drops any the program does not use.
  target_link_libraries(${target} PRIVATE
    "-Wl,$<TARGET_LINKER_FILE:Qt6::Widgets>,$<TARGET_LINKER_FILE:Qt6::Gui>,$<TARGET_LINKER_FILE:Qt6::Core>"
    -lstdc++ -lgcc_s)
endfunction()
