# What `cmake --install` puts under the prefix: the program, its man page
# (made from the same manual as --help), the shell completions (made from
# the same option table), and the README with its pictures and the licence.
include(GNUInstallDirs)

add_custom_command(OUTPUT logarix.1
  COMMAND logarix_man_page ${CMAKE_CURRENT_BINARY_DIR}/logarix.1
  DEPENDS logarix_man_page
  COMMENT "Writing the man page")
add_custom_target(logarix_man_page_file ALL DEPENDS logarix.1)

set(completions ${CMAKE_CURRENT_BINARY_DIR}/completions)
add_custom_command(OUTPUT ${completions}/logarix.bash ${completions}/_logarix
  COMMAND ${CMAKE_COMMAND} -E make_directory ${completions}
  COMMAND logarix_completions ${completions}/logarix.bash ${completions}/_logarix
  DEPENDS logarix_completions
  COMMENT "Writing the bash and zsh completions")
add_custom_target(logarix_completion_files ALL
  DEPENDS ${completions}/logarix.bash ${completions}/_logarix)

install(TARGETS logarix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET logarix-pixels)
  install(TARGETS logarix-pixels RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/logarix)
endif()
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/logarix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${completions}/logarix.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME logarix)
install(FILES ${completions}/_logarix DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
