# Precompiles cmake/precompiled_libraries.h once and lets every static library
# and program of the given folders reuse it. Used by the ASan + UBSan build: each
# of their files spent a second or two parsing the same standard headers.
# A target reusing the header must be compiled with the same flags as it; they
# all are (the project's flags are global), except the fuzzer's instrumented
# libraries, so fuzzing builds do not use this.
add_library(library_precompiled STATIC "${CMAKE_CURRENT_LIST_DIR}/precompiled_libraries.cpp")
target_link_libraries(library_precompiled PRIVATE glm::glm nlohmann_json::nlohmann_json)
target_precompile_headers(library_precompiled PRIVATE "${CMAKE_CURRENT_LIST_DIR}/precompiled_libraries.h")

function(reedwater_reuse_library_pch dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE")
      target_precompile_headers(${t} REUSE_FROM library_precompiled)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(s ${subdirs})
    reedwater_reuse_library_pch("${s}")
  endforeach()
endfunction()
