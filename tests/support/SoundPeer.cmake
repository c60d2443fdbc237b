# Another client of the private sound server (SoundPeer.cpp): its monitor
# recorded as a desktop's level meter records it, and a reference played as
# the sound device plays. The tests and the benchmarks that play on such a
# server link sound_peer_path, which names it to SoundRecording.h.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PEER_PULSE REQUIRED IMPORTED_TARGET libpulse)
add_executable(sound_peer ${CMAKE_CURRENT_LIST_DIR}/SoundPeer.cpp)
target_link_libraries(sound_peer PRIVATE PkgConfig::PEER_PULSE)
set_target_properties(sound_peer PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
add_library(sound_peer_path INTERFACE)
target_compile_definitions(sound_peer_path INTERFACE TC_SOUND_PEER="$<TARGET_FILE:sound_peer>")
add_dependencies(sound_peer_path sound_peer)
