# `cmake --install` lays the programs out as they expect to find each other:
#   <prefix>/table/   the client and the files it reads from its own folder
#                     (whatever assets/program holds)
#   <prefix>/common/  the sound tree: the client reads "../common" from its folder
#   <prefix>/hall/    the hall stand-in, which launches ../table/tableclient
#   <prefix>/server/  the table server
set(TC_INSTALL_PROGRAM_DIR table)
set(TC_INSTALL_COMMON_DIR common)
set(TC_INSTALL_HALL_DIR hall)
set(TC_INSTALL_SERVER_DIR server)

if(TARGET tableclient)
  install(TARGETS tableclient RUNTIME DESTINATION ${TC_INSTALL_PROGRAM_DIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/program/ DESTINATION ${TC_INSTALL_PROGRAM_DIR} OPTIONAL)

# The target `sounds` writes the tree into the build folder; a build without
# it installs no sounds.
install(DIRECTORY ${CMAKE_BINARY_DIR}/common/ DESTINATION ${TC_INSTALL_COMMON_DIR} OPTIONAL)

if(TARGET hallstandin)
  install(TARGETS hallstandin RUNTIME DESTINATION ${TC_INSTALL_HALL_DIR})
endif()
if(TARGET tableserver)
  install(TARGETS tableserver RUNTIME DESTINATION ${TC_INSTALL_SERVER_DIR})
endif()
