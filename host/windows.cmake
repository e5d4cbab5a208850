# The parts of host/ that belong to the Windows build: the clicker that the
# native round-trip tests start under wine.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/clicker ${CMAKE_BINARY_DIR}/host/clicker)
# And the holder that plays a virus scanner for them and for the e2e tests.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/holder ${CMAKE_BINARY_DIR}/host/holder)
