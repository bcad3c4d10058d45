# What Windows users download: a zip of the program, the README and the
# licence, build-windows/logarix-1.0-windows-x86_64.zip.
set(zip_name logarix-${PROJECT_VERSION}-windows-x86_64)
set(zip_folder ${CMAKE_BINARY_DIR}/${zip_name})
set(zip_file ${CMAKE_BINARY_DIR}/${zip_name}.zip)
add_custom_command(OUTPUT ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_folder} ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:logarix> ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/LICENSE ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E chdir ${zip_folder}
    ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip logarix.exe README.md LICENSE
  DEPENDS logarix ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Packing ${zip_name}.zip")
add_custom_target(logarix_windows_zip ALL DEPENDS ${zip_file})
