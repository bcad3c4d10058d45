# The man page, made from the same manual as --help.
add_custom_command(OUTPUT logarix.1
  COMMAND logarix_man_page ${CMAKE_CURRENT_BINARY_DIR}/logarix.1
  DEPENDS logarix_man_page
  COMMENT "Writing the man page")
add_custom_target(logarix_man_page_file ALL DEPENDS logarix.1)
