# engine_window: the SDL2 window and its OpenGL 3.3 core context (loaded through libepoxy).
# Kept apart from engine_app so tools that never open a display need not link SDL.
if(NOT TARGET SDL2::SDL2)
  find_package(SDL2 CONFIG REQUIRED)
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

add_library(engine_window STATIC ${CMAKE_CURRENT_LIST_DIR}/window.cpp)
target_include_directories(engine_window PUBLIC ${PROJECT_SOURCE_DIR})
if(TARGET engine_log)
  target_link_libraries(engine_window PUBLIC engine_log)
else()
  target_link_libraries(engine_window PUBLIC engine_core)
endif()
target_link_libraries(engine_window PUBLIC SDL2::SDL2 PkgConfig::EPOXY glm::glm)
