# qisort.exe's resources: the application's icon, drawn from the SVG the
# .deb ships at the sizes Windows shows, and its version information, whose
# copyright line is LICENSE's.
find_program(QISORT_RSVG_CONVERT rsvg-convert)
find_program(QISORT_ICOTOOL icotool)
if(NOT QISORT_RSVG_CONVERT OR NOT QISORT_ICOTOOL)
  message(FATAL_ERROR "The program's icon needs rsvg-convert (librsvg2-bin) and icotool (icoutils); "
                      "scripts/setup.sh installs them")
endif()
set(qisort_svg ${PROJECT_SOURCE_DIR}/packaging/io.github.qisort.bench.svg)
# The setup program wears it too (cmake/packaging.cmake).
set(QISORT_ICO ${PROJECT_BINARY_DIR}/packaging/qisort.ico CACHE INTERNAL "")
# Each size drawn from the vector on its own: scaled-down bitmaps blur. The
# 256-pixel image stays PNG inside the icon, as Windows expects.
set(qisort_icon_sizes 16 24 32 48 64)
set(render)
set(images)
foreach(size IN LISTS qisort_icon_sizes ITEMS 256)
  set(png ${PROJECT_BINARY_DIR}/packaging/qisort-${size}.png)
  list(APPEND render COMMAND ${QISORT_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${qisort_svg})
  if(size EQUAL 256)
    list(APPEND images -r ${png})
  else()
    list(APPEND images ${png})
  endif()
endforeach()
add_custom_command(OUTPUT ${QISORT_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  ${render}
  COMMAND ${QISORT_ICOTOOL} -c -o ${QISORT_ICO} ${images}
  DEPENDS ${qisort_svg} VERBATIM)

file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QISORT_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
configure_file(${PROJECT_SOURCE_DIR}/src/ui/qisort.rc.in ${CMAKE_CURRENT_BINARY_DIR}/qisort.rc @ONLY)
target_sources(qisort PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/qisort.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/qisort.rc PROPERTIES OBJECT_DEPENDS ${QISORT_ICO})
